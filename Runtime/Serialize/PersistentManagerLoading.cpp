// The loading half of the persistent manager: producing objects for file objects, reading them
// (on demand, in batches, on the main thread or a loading thread) and integrating them.
#include <algorithm>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PostLoadQueue.h"

namespace
{
Object* FindRegistered(int32_t instanceID)
{
    RecursiveMutex::AutoLock registry(GetObjectRegistryMutex());
    InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr ? map->Find(instanceID) : nullptr;
}

// Restores the file being read when a read ends, whichever way it ends.
class FileBeingReadScope
{
public:
    FileBeingReadScope(PersistentManager& manager, int32_t fileIndex) : m_Manager(manager), m_Previous(manager.GetFileBeingRead())
    {
        manager.SetFileBeingRead(fileIndex);
    }
    ~FileBeingReadScope() { m_Manager.SetFileBeingRead(m_Previous); }

private:
    PersistentManager& m_Manager;
    int32_t m_Previous;
};
}  // namespace

Object* PersistentManager::ProduceObject(SerializedFile& file, int32_t fileIndex, int64_t localIdentifier, int32_t instanceID)
{
    const SerializedObjectEntry* entry = file.FindObject(localIdentifier);
    if (entry == nullptr)
        return nullptr;
    const SerializedType& type = file.GetTypes()[entry->typeIndex];
    FileObjectRef script{-1, 0};
    if (type.scriptTypeIndex >= 0 && size_t(type.scriptTypeIndex) < file.GetScriptTypes().size())
    {
        const SerializedScriptType& stored = file.GetScriptTypes()[type.scriptTypeIndex];
        script = FileObjectRef{stored.localFileIndex, stored.localIdentifier};
    }
    Object* object = Object::Produce(type.type, instanceID, file.GetObjectMemoryLabel(), ObjectCreationMode::DeferRegistration);
    if (object == nullptr)
    {
        if (type.type != nullptr)
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                                   "Could not produce class with ID %d.\nThis could be caused by a class being stripped from the build even "
                                   "though it is needed. Try disabling 'Strip Engine Code' in Player Settings.",
                                   type.classID);
        else
            VELMO_LOG_ERROR("Could not produce class with NULL type.");
        return nullptr;
    }
    const TypeRecord* scriptBehaviour = FindTypeByName("ZiviDozavadod");
    if (script.localIdentifier != 0 && scriptBehaviour != nullptr && object->GetTypeRecord() == scriptBehaviour)
    {
        int32_t scriptInstanceID;
        {
            FileBeingReadScope reading(*this, fileIndex);
            scriptInstanceID = FileObjectRefToInstanceID(script);
        }
        Object* scriptObject = FindPendingObject(scriptInstanceID);
        if (scriptObject == nullptr)
            scriptObject = FindRegistered(scriptInstanceID);
        BindScriptBehaviour(*object, scriptInstanceID, scriptObject);
    }
    return object;
}

PendingObject* PersistentManager::FindOrProducePending(SerializedFile& file, int32_t fileIndex, int64_t localIdentifier, int32_t instanceID,
                                                       bool readRequested)
{
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        auto found = m_Pending.find(instanceID);
        if (found != m_Pending.end())
        {
            if (readRequested)
                found->second.readRequested = true;
            return &found->second;
        }
    }
    Object* object = ProduceObject(file, fileIndex, localIdentifier, instanceID);
    if (object == nullptr)
        return nullptr;
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    auto inserted = m_Pending.insert({instanceID, PendingObject{instanceID, nullptr, object, false, false, readRequested}});
    return &inserted.first->second;
}

void PersistentManager::CompletePendingRead(int32_t instanceID, const TypeTree* storedTree, bool readByTypeTree)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    auto found = m_Pending.find(instanceID);
    if (found == m_Pending.end())
        return;
    found->second.object->PostLoadThreaded();
    found->second.storedTypeTree = storedTree;
    found->second.readByTypeTree = readByTypeTree;
    found->second.readComplete = true;
}

void PersistentManager::ReadIntoPending(SerializedFile& file, int32_t fileIndex, int64_t localIdentifier, PendingObject& pending, bool persistent)
{
    int32_t instanceID = pending.instanceID;
    Object* object = pending.object;
    const TypeTree* storedTree = nullptr;
    bool readByTypeTree = false;
    {
        FileBeingReadScope reading(*this, fileIndex);
        // The read may add pending entries (threaded lookups), so the entry is not held across it.
        file.ReadObject(localIdentifier, 1, persistent, &storedTree, &readByTypeTree, *object);
    }
    CompletePendingRead(instanceID, storedTree, readByTypeTree);
}

Object* PersistentManager::FindReadPendingObject(int32_t instanceID)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    auto found = m_Pending.find(instanceID);
    return found != m_Pending.end() && found->second.readComplete ? found->second.object : nullptr;
}

Object* PersistentManager::FindPendingObject(int32_t instanceID)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    auto found = m_Pending.find(instanceID);
    return found != m_Pending.end() ? found->second.object : nullptr;
}

size_t PersistentManager::PendingCount()
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    return m_Pending.size();
}

Object* PersistentManager::LoadObjectNow(int32_t instanceID)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        auto found = m_Pending.find(instanceID);
        if (found != m_Pending.end() && found->second.readRequested)
            return found->second.object;
    }
    FileObjectRef reference;
    if (!m_Remap.InstanceIDToFileObjectRef(instanceID, reference))
        return nullptr;
    SerializedFile* file = FindFileForObject(reference.fileIndex, reference.localIdentifier);
    if (file == nullptr)
        return nullptr;
    PendingObject* pending = FindOrProducePending(*file, reference.fileIndex, reference.localIdentifier, instanceID, true);
    if (pending == nullptr)
        return nullptr;
    Object* object = pending->object;
    ReadIntoPending(*file, reference.fileIndex, reference.localIdentifier, *pending, true);
    return object;
}

Object* PersistentManager::IntegrateObjectIfReady(int32_t instanceID)
{
    auto found = m_Pending.find(instanceID);
    if (found == m_Pending.end() || !found->second.readComplete)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    Object* object = found->second.object;
    m_Pending.erase(found);
    Object::RegisterExisting(object);
    m_IntegrationMutex.Unlock();
    PostLoadSingle(*object, 3);
    return object;
}

Object* PersistentManager::LoadObjectOnDemand(int32_t instanceID)
{
    m_IntegrationMutex.Lock();
    if (Object* object = IntegrateObjectIfReady(instanceID))
        return object;
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    if (m_FileBeingRead != -1)
    {
        VELMO_LOG_ERROR("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# classes may "
                        "not load objects either. See stacktrace.)");
        return nullptr;
    }
    Object* object = LoadObjectNow(instanceID);
    if (object != nullptr)
        IntegratePending();
    return object;
}

void PersistentManager::ReadPendingObjects()
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    dynamic_array<int32_t> unread(kMemTempAlloc);
    for (;;)
    {
        unread.clear_elements();
        {
            RecursiveMutex::AutoLock integration(m_IntegrationMutex);
            for (const auto& pending : m_Pending)
                if (!pending.second.readRequested)
                    unread.push_back(pending.first);
        }
        if (unread.empty())
            return;
        size_t before = unread.size();
        size_t failed = 0;
        for (int32_t instanceID : unread)
            if (LoadObjectNow(instanceID) == nullptr)
                ++failed;
        // An entry that can no longer be read (its file went away) is given up, not retried forever.
        if (failed == before)
        {
            RecursiveMutex::AutoLock integration(m_IntegrationMutex);
            for (int32_t instanceID : unread)
            {
                auto found = m_Pending.find(instanceID);
                if (found != m_Pending.end() && !found->second.readRequested)
                {
                    found->second.readRequested = true;
                    found->second.readComplete = true;
                }
            }
        }
    }
}

void PersistentManager::IntegrateAll()
{
    PostLoadQueue queue(kMemTempAlloc);
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        queue.Reserve(m_Pending.size());
        for (const auto& pending : m_Pending)
            queue.Add(pending.second.object);
        m_Pending.clear();
    }
    queue.RegisterAll();
    queue.PostLoadAll();
}

void PersistentManager::IntegratePending()
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    for (;;)
    {
        {
            RecursiveMutex::AutoLock integration(m_IntegrationMutex);
            if (m_Pending.empty())
                return;
        }
        ReadPendingObjects();
        IntegrateAll();
    }
}

Object* PersistentManager::FindOrProduceThreaded(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        if (Object* registered = FindRegistered(instanceID))
            return registered;
        auto found = m_Pending.find(instanceID);
        if (found != m_Pending.end())
            return found->second.object;
    }
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    FileObjectRef reference;
    if (!m_Remap.InstanceIDToFileObjectRef(instanceID, reference))
        return nullptr;
    SerializedFile* file = FindFileForObject(reference.fileIndex, reference.localIdentifier);
    if (file == nullptr)
        return nullptr;
    PendingObject* pending = FindOrProducePending(*file, reference.fileIndex, reference.localIdentifier, instanceID, false);
    return pending != nullptr ? pending->object : nullptr;
}

void PersistentManager::DropLoadedOrPendingIDs(int32_t* instanceIDs, size_t count)
{
    if (instanceIDs == nullptr || count == 0)
        return;
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        if (!m_Pending.empty())
        {
            dynamic_array<int32_t> pending(kMemTempAlloc);
            pending.reserve(m_Pending.size());
            for (const auto& entry : m_Pending)
                pending.push_back(entry.first);
            std::sort(pending.begin(), pending.end());
            for (size_t i = 0; i < count; ++i)
                if (instanceIDs[i] != 0 && std::binary_search(pending.begin(), pending.end(), instanceIDs[i]))
                    instanceIDs[i] = 0;
        }
    }
    RecursiveMutex::AutoLock registry(GetObjectRegistryMutex());
    DropLoadedInstanceIDs(instanceIDs, count);
}

void PersistentManager::LoadObjects(const int32_t* instanceIDs, size_t count, LoadProgress& progress)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    ids.resize_uninitialized(count);
    std::copy(instanceIDs, instanceIDs + count, ids.begin());
    DropLoadedOrPendingIDs(ids.data(), ids.size());
    for (int32_t instanceID : ids)
    {
        progress.Step();
        if (instanceID == 0)
            continue;
        FileObjectRef reference;
        if (!m_Remap.InstanceIDToFileObjectRef(instanceID, reference))
            continue;
        SerializedFile* file = FindFileForObject(reference.fileIndex, reference.localIdentifier);
        if (file == nullptr)
            continue;
        PendingObject* pending = FindOrProducePending(*file, reference.fileIndex, reference.localIdentifier, instanceID, true);
        if (pending == nullptr)
            continue;
        Object* object = pending->object;
        ReadIntoPending(*file, reference.fileIndex, reference.localIdentifier, *pending, true);
        progress.ObjectRead(object);
    }
    ReadPendingObjects();
}

bool PersistentManager::LoadFileObjects(const core::string& path, const int64_t* localIdentifiers, int32_t* instanceIDs, int64_t count,
                                        bool freshRange, LoadProgress& progress)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    int32_t fileIndex = InsertPathName(path, true);
    FileEntry* entry = OpenFile(fileIndex);
    if (entry == nullptr || entry->file == nullptr)
        return true;
    SerializedFile& file = *entry->file;
    file.Retain();

    dynamic_array<int64_t> listed(kMemTempAlloc);
    dynamic_array<int32_t> ownIDs(kMemTempAlloc);
    if (count < 0)
    {
        GetLocalIDsInFile(path, listed);
        localIdentifiers = listed.data();
        count = static_cast<int64_t>(listed.size());
        progress.total += static_cast<float>(count);
    }
    if (instanceIDs == nullptr)
    {
        ownIDs.resize_initialized(static_cast<size_t>(count), 0);
        instanceIDs = ownIDs.data();
    }

    // A fresh range only when every listed local identifier fits it; otherwise the maps serve.
    bool useRange = false;
    int32_t base = 0;
    if (freshRange && count > 0)
    {
        int64_t largest = 0;
        bool allFit = true;
        for (int64_t i = 0; i < count; ++i)
        {
            if (localIdentifiers[i] < 0)
                allFit = false;
            largest = std::max(largest, localIdentifiers[i]);
        }
        useRange = allFit && m_Remap.SetRange(fileIndex, largest, base);
    }
    for (int64_t i = 0; i < count; ++i)
        instanceIDs[i] = useRange ? static_cast<int32_t>(int64_t(base) + 2 * localIdentifiers[i])
                                  : m_Remap.FileObjectRefToInstanceID(FileObjectRef{fileIndex, localIdentifiers[i]});
    if (!useRange)
        DropLoadedOrPendingIDs(instanceIDs, static_cast<size_t>(count));

    for (int64_t i = 0; i < count; ++i)
    {
        progress.Step();
        if (instanceIDs[i] == 0 || file.FindObject(localIdentifiers[i]) == nullptr)
            continue;
        if (entry = &m_Files[fileIndex]; IsDestroyed(*entry, localIdentifiers[i]))
            continue;
        PendingObject* pending = FindOrProducePending(file, fileIndex, localIdentifiers[i], instanceIDs[i], true);
        if (pending == nullptr)
            continue;
        Object* object = pending->object;
        ReadIntoPending(file, fileIndex, localIdentifiers[i], *pending, !useRange);
        progress.ObjectRead(object);
    }
    ReadPendingObjects();
    if (useRange)
        m_Remap.ClearRange();
    file.Release();
    return false;
}

bool PersistentManager::LoadFileCompletely(const core::string& path)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    LoadProgress progress;
    bool failed = LoadFileObjects(path, nullptr, nullptr, -1, false, progress);
    IntegrateAll();
    return failed;
}

bool PersistentManager::ReloadObjectFromDisk(Object& object)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    FileObjectRef reference;
    if (!m_Remap.InstanceIDToFileObjectRef(object.GetInstanceID(), reference))
    {
        VELMO_LOG_ERROR_OBJECT("Trying to reload asset from disk that is not stored on disk", object.GetInstanceID());
        return false;
    }
    SerializedFile* file = FindFileForObject(reference.fileIndex, reference.localIdentifier);
    if (file == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT("Trying to reload asset but can't find object on disk", object.GetInstanceID());
        return false;
    }
    {
        FileBeingReadScope reading(*this, reference.fileIndex);
        file->ReadObject(reference.localIdentifier, 1, true, nullptr, nullptr, object);
        object.PostLoadThreaded();
    }
    PostLoadSingle(object, 3);
    IntegratePending();
    return true;
}

void PersistentManager::CollectPendingIDs(dynamic_array<int32_t>& instanceIDs)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    dynamic_array<int32_t> groups[kPostLoadGroupCount];
    for (const auto& pending : m_Pending)
        groups[GetPostLoadGroup(pending.second.object->GetTypeRecord())].push_back(pending.first);
    for (const dynamic_array<int32_t>& group : groups)
        for (int32_t instanceID : group)
            instanceIDs.push_back(instanceID);
}

void PersistentManager::MovePendingToPostLoadQueue(const int32_t* instanceIDs, size_t count, PostLoadQueue& queue)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    for (size_t i = 0; i < count; ++i)
    {
        auto found = m_Pending.find(instanceIDs[i]);
        if (found == m_Pending.end())
            continue;
        queue.Add(found->second.object);
        m_Pending.erase(found);
    }
}
