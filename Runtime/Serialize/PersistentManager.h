// PersistentManager: the process-wide owner of serialized files. It names every file by its path
// and by a file index, opens a file when one of its objects, classes or object lists is first
// needed, gives every stored object a positive instance identifier and converts between those
// identifiers and stored references, remembers destroyed stored objects, unloads idle files, and
// loads and integrates objects (PersistentManagerLoading.cpp).
//
// Lock order: the load mutex, then the integration mutex, then the object-registry mutex.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/OpenHashTable.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/FileObjectRemap.h"
#include "Runtime/Serialize/PendingObjectTable.h"
#include "Runtime/Serialize/SerializedFile.h"

class Object;
class PostLoadQueue;
class TypeTree;
struct TypeRecord;


// What the batch loads report their progress to.
struct LoadProgress
{
    struct Callback
    {
        void (*function)(Object* object, void* userData);
        void* userData;
    };
    float* progress = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
    dynamic_array<Callback> callbacks;

    void Step();
    void ObjectRead(Object* object);
};

struct StoredObjectInfo
{
    int64_t localIdentifier;
    const TypeRecord* type;
};

class PersistentManager
{
public:
    struct FileEntry
    {
        SerializedFile* file;
        dynamic_array<int64_t>* destroyed;  // made on first use
        int32_t openResult;                 // 0 read or not tried, -1 invalid, 1 too new, 2 too large
    };

    explicit PersistentManager(MemoryLabel label);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    virtual int32_t GetFileIndex(const core::string& path, bool create) { return InsertPathName(path, create); }
    virtual int32_t InsertPathName(const core::string& path, bool create) = 0;
    virtual core::string PathNameForIndex(int32_t index) const = 0;
    virtual SerializedExternalReference ExternalReferenceForIndex(int32_t index) const = 0;

    void Lock() { m_LoadMutex.Lock(); }
    void Unlock() { m_LoadMutex.Unlock(); }
    RecursiveMutex& GetLoadMutex() { return m_LoadMutex; }
    RecursiveMutex& GetIntegrationMutex() { return m_IntegrationMutex; }
    // An empty target removes the path's redirection.
    void SetPathRedirect(const core::string& path, const core::string& target);

    // Identifiers ---------------------------------------------------------------------------
    int32_t InstanceIdForFileObject(const core::string& path, int64_t localIdentifier);
    // A stored reference of the file being read; 0 for local identifier 0, an unknown file number
    // or no file being read.
    int32_t FileObjectRefToInstanceID(const FileObjectRef& stored);
    // {file number, local identifier} in the file being written; {0, 0} when not known.
    FileObjectRef InstanceIDToFileObjectRef(int32_t instanceID);
    FileObjectRemap& GetRemap() { return m_Remap; }
    void SetFileBeingRead(int32_t fileIndex) { m_FileBeingRead = fileIndex; }
    int32_t GetFileBeingRead() const { return m_FileBeingRead; }
    void SetFileBeingWritten(int32_t fileIndex) { m_FileBeingWritten = fileIndex; }

    // Files ---------------------------------------------------------------------------------
    FileEntry* OpenFile(int32_t fileIndex);
    // The path an external reference of the file at filePath names (see OpenFile).
    core::string ExternalPathBesideFile(const core::string& filePath, const core::string& externalPath) const;
    // The player's data folder: a bare external name that is no sibling of its file (a file of a mounted bundle
    // archive naming the player's own files) names the data folder's file of that name when there is one.
    void SetDataFolder(const core::string& folder) { m_DataFolder = folder; }
    SerializedFile* GetSerializedFile(const core::string& path);
    core::string GetLoadErrorMessage(const core::string& path);
    SerializedFile* FindFileForObject(int32_t fileIndex, int64_t localIdentifier);
    void ReleaseIdleFiles();
    void UnloadFile(const core::string& path, bool freeDestroyedList);
    size_t OpenFileCount() const;
    bool IsFileOpen(int32_t fileIndex) const;
    // The local file number of global index in file's tables, -1 when absent (for tests).
    int32_t LocalFileNumber(int32_t fileIndex, int32_t globalIndex) const;

    // Queries -------------------------------------------------------------------------------
    const TypeRecord* GetStoredClass(int32_t instanceID);
    void GetStoredClassesAndRefs(const dynamic_array<int32_t>& instanceIDs, dynamic_array<const TypeRecord*>& classes,
                                 dynamic_array<FileObjectRef>& references);
    void GetLocalIDsInFile(const core::string& path, dynamic_array<int64_t>& localIdentifiers);
    void GetObjectsInFile(const core::string& path, dynamic_array<StoredObjectInfo>& objects);
    bool IsObjectStoredInLoadedFile(int32_t instanceID);

    // Objects -------------------------------------------------------------------------------
    // Mode 1 also records the stored object as destroyed.
    void MakeObjectUnpersistent(int32_t instanceID, int mode);

    // Loading (PersistentManagerLoading.cpp) ------------------------------------------------
    Object* LoadObjectOnDemand(int32_t instanceID);
    Object* LoadObjectNow(int32_t instanceID);
    Object* FindOrProduceThreaded(int32_t instanceID);
    // The object read now, produced first when no lookup has (for a read of this batch that needs it whole: a
    // behaviour's script); a registered or read object as it is; null when no loaded file lists it.
    Object* ReadReferencedObjectNow(int32_t instanceID);
    Object* FindReadPendingObject(int32_t instanceID);
    Object* FindPendingObject(int32_t instanceID);
    Object* ProduceObject(SerializedFile& file, int32_t fileIndex, int64_t localIdentifier, int32_t instanceID);
    PendingObject* FindOrProducePending(SerializedFile& file, int32_t fileIndex, int64_t localIdentifier, int32_t instanceID, bool readRequested);
    void CompletePendingRead(int32_t instanceID, const TypeTree* storedTree, bool readByTypeTree);
    void LoadObjects(const int32_t* instanceIDs, size_t count, LoadProgress& progress);
    // Local identifiers and identifiers may be null; count -1 loads every object of the file.
    // True when the file could not be opened.
    bool LoadFileObjects(const core::string& path, const int64_t* localIdentifiers, int32_t* instanceIDs, int64_t count, bool freshRange,
                         LoadProgress& progress);
    // Every object of the file, integrated; true when the file could not be opened.
    bool LoadFileCompletely(const core::string& path);
    bool ReloadObjectFromDisk(Object& object);
    void ReadPendingObjects();
    void IntegrateAll();
    void IntegratePending();
    // Call with the integration mutex held; it is released before returning.
    Object* IntegrateObjectIfReady(int32_t instanceID);
    void CollectPendingIDs(dynamic_array<int32_t>& instanceIDs);
    void MovePendingToPostLoadQueue(const int32_t* instanceIDs, size_t count, PostLoadQueue& queue);
    void DropLoadedOrPendingIDs(int32_t* instanceIDs, size_t count);
    size_t PendingCount();

protected:
    MemoryLabel m_Label;
    void AppendFileEntry();

private:
    // The slot of the identifier's entry (made when absent), kNoSlot when nothing could be produced.
    // entry: the object's table entry when the caller has it (saves the search).
    uint32_t FindOrProducePendingSlot(SerializedFile& file, int32_t fileIndex, int64_t localIdentifier, int32_t instanceID, bool readRequested,
                                      const SerializedObjectEntry* entry = nullptr);
    Object* ProduceObjectFromEntry(SerializedFile& file, const SerializedObjectEntry& entry, int32_t fileIndex, int32_t instanceID);
    void CompletePendingReadAt(uint32_t slot, const TypeTree* storedTree, bool readByTypeTree);
    // Reads the object of the slot; returns it.
    Object* ReadPendingSlot(SerializedFile& file, int32_t fileIndex, int64_t localIdentifier, uint32_t slot, bool persistent);
    // A behaviour produced before its script was read: the script is read now and the behaviour bound to it.
    void BindAwaitedScript(Object& behaviour);
    struct FileTables
    {
        std::map<int32_t, int32_t> globalToLocal;
        std::map<int32_t, int32_t> localToGlobal;
    };
    bool FindFileObject(int32_t instanceID, FileObjectRef& reference);
    bool IsDestroyed(const FileEntry& entry, int64_t localIdentifier) const;
    void ReleaseFileLocked(int32_t fileIndex);

    dynamic_array<FileEntry> m_Files;
    std::vector<FileTables> m_Tables;
    FileObjectRemap m_Remap;
    std::map<core::string, core::string> m_PathRedirects;
    core::string m_DataFolder;
    int32_t m_FileBeingRead;
    int32_t m_FileBeingWritten;
    RecursiveMutex m_LoadMutex;
    RecursiveMutex m_IntegrationMutex;
    PendingObjectTable m_Pending;
    // Behaviours produced while their script was unread (behaviour instance id to script instance id).
    std::map<int32_t, int32_t> m_AwaitingScript;
    // Reads of referenced objects nested inside other reads (under the load mutex).
    static constexpr int32_t kMaxReferencedReadDepth = 32;
    int32_t m_ReferencedReadDepth = 0;
};

// Tracks files by path, compared without ASCII case; the first spelling is kept.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(MemoryLabel label);
    ~PathNamePersistentManager() override;

    int32_t InsertPathName(const core::string& path, bool create) override;
    core::string PathNameForIndex(int32_t index) const override;
    SerializedExternalReference ExternalReferenceForIndex(int32_t index) const override;

private:
    std::map<core::string, int32_t> m_IndexByLowerPath;
    std::vector<core::string> m_Paths;
};

// Every object reachable from the object through fields under meta flag 0x40 (the object too);
// referenced objects not in memory are loaded.
void CollectDependencies(Object& object, core::open_hash_set<int32_t>& instanceIDs);

// Makes the process-wide instance and installs its hooks into the object model and the transfers.
void CreatePersistentManager();
void DestroyPersistentManager();
PersistentManager* PersistentManagerInstance();
