// MemoryFileSystem: a handler that keeps a tree of named in-memory files and directories under a
// prefix ("mem:" for the root's instance). Names are case-insensitive; a listing shows the case a
// name was first created with. Copies share their bytes until the first write to either side.
#pragma once
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/FileSystemHandler.h"
#include "Runtime/Foundation/Utilities/MemoryFileMap.h"

class MemoryFileData;

// Whether the path lies in the folder (or is it): its first folder-length bytes equal the folder's with only 'A'-'Z'
// folded to lower case (so UTF-8 sequences compare exactly), and the path ends there, goes on with '/', or the folder
// ends in '/'. Every path lies in the empty folder. The directory walk stops at the first entry for which it is false.
bool IsPathPrefixIgnoringCase(const core::string& path, const core::string& folder);

// A file or directory of the memory file system.
struct MemoryFileEntry
{
    enum State { kOpenForReading = 1, kOpenForWriting = 2, kClosed = 8 };
    MemoryFileData* data = nullptr;  // null for a directory
    FileTicks modificationTime = 0;
    int state = kClosed;
    uint32_t flags = 0;
    bool shared = false;             // clone the data before the first write
    core::string name{kMemString};   // the created text when it differs from the key
};

class MemoryFileSystem : public FileSystemHandler
{
public:
    // The prefix is kept without one trailing '/'.
    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;

    bool Open(FilePathEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FilePathEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* read) override;
    bool Read(FilePathEntry& entry, uint64_t size, void* destination, uint64_t* read) override;
    bool WriteAt(FilePathEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* written) override;
    bool Write(FilePathEntry& entry, uint64_t size, const void* source, uint64_t* written) override;
    bool Close(FilePathEntry& entry) override;
    bool Seek(FilePathEntry& entry, int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition(FilePathEntry& entry) override;
    bool SetSize(FilePathEntry& entry, uint64_t size) override;
    uint64_t GetSize(FilePathEntry& entry) override;

    bool HandlesPath(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void BindEntry(FilePathEntry& entry) override;
    void UnbindEntry(FilePathEntry& entry) override;
    const char* GetName() override { return "Memory"; }
    bool GetParentDirectory(const char* path, core::string& out) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDirectory(FilePathEntry& entry) override;
    bool IsFlag4Set(FilePathEntry& entry) override;
    bool IsSymbolicLink(FilePathEntry&) override { return false; }
    FileTicks GetModificationTime(FilePathEntry& entry) override;
    bool IsLocked(FilePathEntry& entry) override;
    bool ReservedQuery(FilePathEntry&, uint32_t) override { return false; }
    bool SetFileFlags(FilePathEntry& entry, uint32_t mask, uint32_t flags) override;
    bool CreateFile(FilePathEntry& entry) override;
    bool CreateDirectory(FilePathEntry& entry) override;
    bool Delete(FilePathEntry& entry, bool recursive) override;
    bool DeleteTree(FilePathEntry&) override { return false; }
    bool GetRealPath(FilePathEntry&, FilePathEntry&) override { return false; }
    bool LockFile(FilePathEntry&, int) override { return false; }
    bool Copy(FilePathEntry& from, FilePathEntry& to) override;
    bool Move(FilePathEntry& from, FilePathEntry& to) override;
    FileExtendedInfo QueryExtendedInfo(FilePathEntry&) override { return FileExtendedInfo{{0, 0}}; }
    bool IsAvailable(FilePathEntry&, uint32_t) override { return false; }
    bool Enumerate(FilePathEntry& directory, dynamic_array<FileEntryInfo>& out, bool recursive, uint64_t* reserved,
                   uint32_t filter) override;
    bool Touch(FilePathEntry&) override { return false; }
    bool Exists(FilePathEntry& entry) override;

    const core::string& GetPrefix() const { return m_Prefix; }
    // The node key of a path: the text after the prefix and its slashes, without one trailing '/',
    // in ASCII lower case.
    core::string KeyOf(const char* path) const;

private:
    typedef MemoryFileEntry Node;
    enum NodeState { kNodeOpenForReading = Node::kOpenForReading, kNodeOpenForWriting = Node::kOpenForWriting, kNodeClosed = Node::kClosed };

    core::string NameOf(const char* path) const;
    Node* FindNode(const core::string& key);
    Node* CreateNode(const core::string& key, const char* path, bool withData);
    void DestroyNode(Node* node);

    MemoryFileMap m_Nodes;
    RecursiveMutex m_Mutex;
    core::string m_Prefix;
};
