#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Foundation/Utilities/StringComparison.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/RemapFunctors.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TransferReferenceHooks.h"

namespace
{
PersistentManager* s_Instance = nullptr;

core::string LowerAscii(const core::string& text)
{
    core::string lower(text.c_str(), text.size());
    for (size_t i = 0; i < lower.size(); ++i)
        lower[i] = ToLowerAscii(lower[i]);
    return lower;
}

bool IsBuiltinResourcesPath(const core::string& path)
{
    core::string lower = LowerAscii(path);
    return lower == "library/velmo default resources" || lower == "library/velmo editor resources";
}

bool CanProduce(const TypeRecord* type)
{
    return type != nullptr && type->factory != nullptr && !type->isAbstract;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Progress

void LoadProgress::Step()
{
    done = done + 1.0f < total ? done + 1.0f : total;
    if (progress != nullptr)
        *progress = total == 0.0f ? 1.0f : done * scale / total;
}

void LoadProgress::ObjectRead(Object* object)
{
    for (const Callback& callback : callbacks)
        callback.function(object, callback.userData);
}

// ---------------------------------------------------------------------------------------------
// Construction

PersistentManager::PersistentManager(MemoryLabel label)
    : m_Label(label), m_Files(label), m_FileBeingRead(-1), m_FileBeingWritten(-1), m_Pending(label)
{
}

PersistentManager::~PersistentManager()
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    for (FileEntry& entry : m_Files)
    {
        if (entry.file != nullptr)
            entry.file->Release();
        entry.file = nullptr;
        if (entry.destroyed != nullptr)
            VELMO_DELETE(entry.destroyed, kMemSerialization);
        entry.destroyed = nullptr;
    }
}

void PersistentManager::AppendFileEntry()
{
    m_Files.push_back(FileEntry{nullptr, nullptr, 0});
    m_Tables.emplace_back();
}

void PersistentManager::SetPathRedirect(const core::string& path, const core::string& target)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    // Keyed like the path index, without regard to ASCII case.
    const core::string key = LowerAscii(path);
    if (target.empty())
        m_PathRedirects.erase(key);
    else
        m_PathRedirects[key] = target;
}

// ---------------------------------------------------------------------------------------------
// Identifiers

int32_t PersistentManager::InstanceIdForFileObject(const core::string& path, int64_t localIdentifier)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    int32_t fileIndex = InsertPathName(path, true);
    return m_Remap.FileObjectRefToInstanceID(FileObjectRef{fileIndex, localIdentifier});
}

int32_t PersistentManager::FileObjectRefToInstanceID(const FileObjectRef& stored)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    if (stored.localIdentifier == 0 || m_FileBeingRead < 0 || size_t(m_FileBeingRead) >= m_Tables.size())
        return 0;
    int32_t globalIndex = m_FileBeingRead;
    if (stored.fileIndex != 0)
    {
        const std::map<int32_t, int32_t>& localToGlobal = m_Tables[m_FileBeingRead].localToGlobal;
        std::map<int32_t, int32_t>::const_iterator found = localToGlobal.find(stored.fileIndex);
        if (found == localToGlobal.end())
            return 0;
        globalIndex = found->second;
    }
    return m_Remap.FileObjectRefToInstanceID(FileObjectRef{globalIndex, stored.localIdentifier});
}

FileObjectRef PersistentManager::InstanceIDToFileObjectRef(int32_t instanceID)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    FileObjectRef global;
    if (instanceID == 0 || m_FileBeingWritten < 0 || !m_Remap.InstanceIDToFileObjectRef(instanceID, global))
        return FileObjectRef{0, 0};
    FileTables& tables = m_Tables[m_FileBeingWritten];
    std::map<int32_t, int32_t>::const_iterator found = tables.globalToLocal.find(global.fileIndex);
    int32_t fileNumber;
    if (found != tables.globalToLocal.end())
        fileNumber = found->second;
    else
    {
        SerializedFile* written = m_Files[m_FileBeingWritten].file;
        if (written == nullptr)
            return FileObjectRef{0, 0};
        // The written file's external list is the reader's; this path serves writers only.
        fileNumber = static_cast<int32_t>(tables.localToGlobal.size());
        tables.globalToLocal[global.fileIndex] = fileNumber;
        tables.localToGlobal[fileNumber] = global.fileIndex;
    }
    return FileObjectRef{fileNumber, global.localIdentifier};
}

// ---------------------------------------------------------------------------------------------
// Files

core::string PersistentManager::ExternalPathBesideFile(const core::string& filePath, const core::string& externalPath) const
{
    // A bare name stored in a file of a data folder names a sibling of that file: resolved beside it,
    // a level and the managers' file that refer to "globalgamemanagers.assets" reach the same file as
    // the loader that opened it by its full path. Redirected (virtual) paths stay as they are.
    if (externalPath.empty() || IsAbsolutePath(externalPath) || m_PathRedirects.find(LowerAscii(externalPath)) != m_PathRedirects.end())
        return externalPath;
    // A file opened by a path relative to the working folder has siblings too; only a bare file name
    // has no folder to look in.
    const core::string folder = ParentDirectory(filePath);
    if (!folder.empty())
    {
        const core::string beside = JoinPaths(folder, externalPath);
        if (FileExistsAt(beside))
            return beside;
    }
    // A bundle's file names the player's files it shares by their bare names: they are in the data folder.
    if (!m_DataFolder.empty() && folder != m_DataFolder)
    {
        const core::string inData = JoinPaths(m_DataFolder, externalPath);
        if (FileExistsAt(inData))
            return inData;
    }
    return externalPath;
}

PersistentManager::FileEntry* PersistentManager::OpenFile(int32_t fileIndex)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    if (fileIndex < 0 || size_t(fileIndex) >= m_Files.size())
        return nullptr;
    if (m_Files[fileIndex].file != nullptr)
        return &m_Files[fileIndex];
    core::string path = PathNameForIndex(fileIndex);
    if (path.empty())
        return &m_Files[fileIndex];
    std::map<core::string, core::string>::const_iterator redirect = m_PathRedirects.find(LowerAscii(path));
    core::string resolved = redirect != m_PathRedirects.end() ? redirect->second : ResolveAbsolutePath(path);
    if (!FileExistsAt(resolved))
        return &m_Files[fileIndex];

    uint32_t options = IsBuiltinResourcesPath(path) ? uint32_t(kSerializedFileBuiltinResourcesOption) : 0u;
    SerializedFile* file = VELMO_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
    ResourceImage* images[3] = {nullptr, nullptr, nullptr};
    const char* extensions[2] = {"resG", "res"};
    for (int i = 0; i < 2; ++i)
    {
        core::string imagePath = AppendPathExtension(resolved, extensions[i]);
        if (FileExistsAt(imagePath))
            images[i] = VELMO_NEW(ResourceImage, kMemSerialization)(imagePath);
    }
    int32_t result = file->OpenForRead(resolved, images, 7168, false, options, 0, 0xFFFFFFFFu);
    FileEntry& entry = m_Files[fileIndex];
    entry.openResult = result;
    if (result != kSerializedFileRead)
    {
        file->Release();
        return &entry;
    }
    entry.file = file;

    // Build the file-number tables; registering external paths may grow the entry array.
    const dynamic_array<SerializedExternalReference>& externals = file->GetExternalReferences();
    for (size_t n = 0; n < externals.size(); ++n)
    {
        int32_t globalIndex = GetFileIndex(ExternalPathBesideFile(path, externals[n].path), true);
        int32_t fileNumber = static_cast<int32_t>(n + 1);
        m_Tables[fileIndex].localToGlobal[fileNumber] = globalIndex;
        m_Tables[fileIndex].globalToLocal[globalIndex] = fileNumber;
    }
    m_Tables[fileIndex].localToGlobal[0] = fileIndex;
    m_Tables[fileIndex].globalToLocal[fileIndex] = 0;
    return &m_Files[fileIndex];
}

SerializedFile* PersistentManager::GetSerializedFile(const core::string& path)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    FileEntry* entry = OpenFile(InsertPathName(path, true));
    return entry != nullptr ? entry->file : nullptr;
}

core::string PersistentManager::GetLoadErrorMessage(const core::string& path)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    FileEntry* entry = OpenFile(InsertPathName(path, true));
    core::string message;
    if (entry == nullptr)
        return message;
    if (entry->openResult == kSerializedFileTooNew)
        message = FormatString("Failed to load '%s' because its serialized file version is higher than what this version of Velmo supports.", path.c_str());
    else if (entry->openResult == kSerializedFileInvalid)
        message = FormatString("Unknown error occurred while loading '%s'.", path.c_str());
    return message;
}

bool PersistentManager::IsDestroyed(const FileEntry& entry, int64_t localIdentifier) const
{
    if (entry.destroyed == nullptr)
        return false;
    for (int64_t destroyed : *entry.destroyed)
        if (destroyed == localIdentifier)
            return true;
    return false;
}

SerializedFile* PersistentManager::FindFileForObject(int32_t fileIndex, int64_t localIdentifier)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    FileEntry* entry = OpenFile(fileIndex);
    if (entry == nullptr || entry->file == nullptr)
        return nullptr;
    if (entry->file->FindObject(localIdentifier) == nullptr || IsDestroyed(*entry, localIdentifier))
        return nullptr;
    return entry->file;
}

void PersistentManager::ReleaseFileLocked(int32_t fileIndex)
{
    FileEntry& entry = m_Files[fileIndex];
    entry.file->Release();
    entry.file = nullptr;
    m_Tables[fileIndex].globalToLocal.clear();
    m_Tables[fileIndex].localToGlobal.clear();
}

void PersistentManager::ReleaseIdleFiles()
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    int released = 0;
    int stillOpen = 0;
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        FileEntry& entry = m_Files[i];
        if (entry.file == nullptr)
            continue;
        if (entry.destroyed == nullptr || entry.destroyed->empty())
        {
            ReleaseFileLocked(static_cast<int32_t>(i));
            ++released;
        }
        else
            ++stillOpen;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", released, stillOpen);
}

void PersistentManager::UnloadFile(const core::string& path, bool freeDestroyedList)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    int32_t fileIndex = InsertPathName(path, false);
    if (fileIndex < 0 || m_Files[fileIndex].file == nullptr)
        return;
    ReleaseFileLocked(fileIndex);
    if (freeDestroyedList && m_Files[fileIndex].destroyed != nullptr)
    {
        VELMO_DELETE(m_Files[fileIndex].destroyed, kMemSerialization);
        m_Files[fileIndex].destroyed = nullptr;
    }
}

size_t PersistentManager::OpenFileCount() const
{
    size_t count = 0;
    for (const FileEntry& entry : m_Files)
        count += entry.file != nullptr;
    return count;
}

bool PersistentManager::IsFileOpen(int32_t fileIndex) const
{
    return fileIndex >= 0 && size_t(fileIndex) < m_Files.size() && m_Files[fileIndex].file != nullptr;
}

int32_t PersistentManager::LocalFileNumber(int32_t fileIndex, int32_t globalIndex) const
{
    if (fileIndex < 0 || size_t(fileIndex) >= m_Tables.size())
        return -1;
    std::map<int32_t, int32_t>::const_iterator found = m_Tables[fileIndex].globalToLocal.find(globalIndex);
    return found != m_Tables[fileIndex].globalToLocal.end() ? found->second : -1;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool PersistentManager::FindFileObject(int32_t instanceID, FileObjectRef& reference)
{
    return m_Remap.InstanceIDToFileObjectRef(instanceID, reference);
}

const TypeRecord* PersistentManager::GetStoredClass(int32_t instanceID)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    FileObjectRef reference;
    if (!FindFileObject(instanceID, reference))
        return nullptr;
    SerializedFile* file = FindFileForObject(reference.fileIndex, reference.localIdentifier);
    if (file == nullptr)
        return nullptr;
    return file->GetTypes()[file->FindObject(reference.localIdentifier)->typeIndex].type;
}

void PersistentManager::GetStoredClassesAndRefs(const dynamic_array<int32_t>& instanceIDs, dynamic_array<const TypeRecord*>& classes,
                                                dynamic_array<FileObjectRef>& references)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    classes.resize_uninitialized(instanceIDs.size());
    references.resize_uninitialized(instanceIDs.size());
    for (size_t i = 0; i < instanceIDs.size(); ++i)
    {
        FileObjectRef reference;
        if (!FindFileObject(instanceIDs[i], reference))
            reference = FileObjectRef{-1, 0};
        references[i] = reference;
        classes[i] = reference.fileIndex >= 0 ? GetStoredClass(instanceIDs[i]) : nullptr;
    }
}

void PersistentManager::GetObjectsInFile(const core::string& path, dynamic_array<StoredObjectInfo>& objects)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    FileEntry* entry = OpenFile(InsertPathName(path, true));
    if (entry == nullptr || entry->file == nullptr)
        return;
    const SerializedFile& file = *entry->file;
    for (const SerializedObjectEntry& object : file.GetObjects())
    {
        const TypeRecord* type = file.GetTypes()[object.typeIndex].type;
        if (!CanProduce(type) || IsDestroyed(*entry, object.localIdentifier))
            continue;
        objects.push_back(StoredObjectInfo{object.localIdentifier, type});
    }
}

void PersistentManager::GetLocalIDsInFile(const core::string& path, dynamic_array<int64_t>& localIdentifiers)
{
    dynamic_array<StoredObjectInfo> objects(kMemTempAlloc);
    GetObjectsInFile(path, objects);
    localIdentifiers.reserve(localIdentifiers.size() + objects.size());
    for (const StoredObjectInfo& object : objects)
        localIdentifiers.push_back(object.localIdentifier);
}

bool PersistentManager::IsObjectStoredInLoadedFile(int32_t instanceID)
{
    const TypeRecord* type = GetStoredClass(instanceID);
    return type != nullptr && !type->isAbstract;
}

// ---------------------------------------------------------------------------------------------
// Objects

void PersistentManager::MakeObjectUnpersistent(int32_t instanceID, int mode)
{
    Object* object = nullptr;
    {
        RecursiveMutex::AutoLock registry(GetObjectRegistryMutex());
        if (InstanceIdMap* map = GetInstanceIdMap())
            object = map->Find(instanceID);
    }
    if (object != nullptr && !object->IsPersistent())
        return;
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    FileObjectRef reference;
    if (mode == 1 && FindFileObject(instanceID, reference))
    {
        FileEntry* entry = OpenFile(reference.fileIndex);
        if (entry != nullptr && entry->file != nullptr)
        {
            if (entry->destroyed == nullptr)
                entry->destroyed = VELMO_NEW(dynamic_array<int64_t>, kMemSerialization)(kMemSerialization);
            entry->destroyed->push_back(reference.localIdentifier);
        }
    }
    m_Remap.Remove(instanceID);
    if (object != nullptr)
        object->SetPersistentFlag(false);
}

// ---------------------------------------------------------------------------------------------
// Paths

PathNamePersistentManager::PathNamePersistentManager(MemoryLabel label) : PersistentManager(label) {}

PathNamePersistentManager::~PathNamePersistentManager() = default;

int32_t PathNamePersistentManager::InsertPathName(const core::string& path, bool create)
{
    RecursiveMutex::AutoLock lock(GetLoadMutex());
    core::string lower = LowerAscii(path);
    std::map<core::string, int32_t>::const_iterator found = m_IndexByLowerPath.find(lower);
    if (found != m_IndexByLowerPath.end())
        return found->second;
    if (!create)
        return -1;
    int32_t index = static_cast<int32_t>(m_Paths.size());
    m_Paths.emplace_back(path.c_str(), path.size(), m_Label);
    m_IndexByLowerPath.emplace(lower, index);
    AppendFileEntry();
    return index;
}

core::string PathNamePersistentManager::PathNameForIndex(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_Paths.size())
        return core::string();
    return core::string(m_Paths[index].c_str(), m_Paths[index].size(), m_Label);
}

SerializedExternalReference PathNamePersistentManager::ExternalReferenceForIndex(int32_t index) const
{
    SerializedExternalReference reference;
    reference.path = PathNameForIndex(index).c_str();
    reference.type = 0;
    for (uint32_t& word : reference.guid)
        word = 0;
    return reference;
}

void CollectDependencies(Object& object, core::open_hash_set<int32_t>& instanceIDs)
{
    IDCollectorFunctor collector;
    collector.CollectFrom(object);
    for (int32_t instanceID : collector.GetCollected())
        instanceIDs.insert(instanceID);
}

// ---------------------------------------------------------------------------------------------
// The process-wide instance

void CreatePersistentManager()
{
    if (s_Instance != nullptr)
        return;
    // Keeps the build settings' class (and its binding) in every program that reads serialized files.
    LinkBuildSettingsClass();
    s_Instance = VELMO_NEW(PathNamePersistentManager, kMemManager)(kMemManager);

    PersistentObjectHooks hooks = {};
    hooks.loadObjectOnDemand = [](int32_t id) { return s_Instance->LoadObjectOnDemand(id); };
    hooks.resolveThreaded = [](int32_t id) { return s_Instance->FindOrProduceThreaded(id); };
    hooks.readReferencedObject = [](int32_t id) { return s_Instance->ReadReferencedObjectNow(id); };
    hooks.findProducedUnregistered = [](int32_t id) { return s_Instance->FindReadPendingObject(id); };
    hooks.isInstanceIDAvailable = [](int32_t id) { return s_Instance->IsObjectStoredInLoadedFile(id); };
    hooks.forgetObject = [](Object* object) { s_Instance->MakeObjectUnpersistent(object->GetInstanceID(), 1); };
    SetPersistentObjectHooks(&hooks);

    TransferReferenceHooks references = {};
    references.fileObjectRefToInstanceID = [](const FileObjectRef& stored) { return s_Instance->FileObjectRefToInstanceID(stored); };
    references.instanceIDToFileObjectRef = [](int32_t id) { return s_Instance->InstanceIDToFileObjectRef(id); };
    SetTransferReferenceHooks(&references);
}

void DestroyPersistentManager()
{
    if (s_Instance == nullptr)
        return;
    SetPersistentObjectHooks(nullptr);
    SetTransferReferenceHooks(nullptr);
    VELMO_DELETE(s_Instance, kMemManager);
    s_Instance = nullptr;
}

PersistentManager* PersistentManagerInstance()
{
    return s_Instance;
}
