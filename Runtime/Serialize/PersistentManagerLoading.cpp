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
// Gives null both when there is no registry map and when the ID is not in it, so callers need not
// tell the two apart. Callers that already hold m_IntegrationMutex take the registry lock second;
// taking the two in the opposite order elsewhere could deadlock.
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
    // The old value is read in the initialiser list, before the body replaces it, so scopes can
    // nest: with -1 at rest, reading file 3 and, from inside that, file 5 gives -1, 3, 5, 3, -1.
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

// Searches the file's object table by local identifier and gives null when it is not there. A
// caller that already has the table entry skips this search and goes to ProduceObjectFromEntry.
Object* PersistentManager::ProduceObject(SerializedFile& file, int32_t fileIndex, int64_t localIdentifier, int32_t instanceID)
{
    const SerializedObjectEntry* entry = file.FindObject(localIdentifier);
    return entry != nullptr ? ProduceObjectFromEntry(file, *entry, fileIndex, instanceID) : nullptr;
}

// The object comes back without its stored data and unregistered; ReadPendingSlot fills it and
// integration registers it. FindOrProducePendingSlot holds m_IntegrationMutex around this call,
// which also guards the m_AwaitingScript entry made at the end.
Object* PersistentManager::ProduceObjectFromEntry(SerializedFile& file, const SerializedObjectEntry& objectEntry, int32_t fileIndex, int32_t instanceID)
{
    const SerializedObjectEntry* entry = &objectEntry;
    const SerializedType& type = file.GetTypes()[entry->typeIndex];
    // A local identifier of 0 stands for "no script". It stays 0 when the type has no script index
    // or one beyond the end of the file's script table.
    FileObjectRef script{-1, 0};
    if (type.scriptTypeIndex >= 0 && size_t(type.scriptTypeIndex) < file.GetScriptTypes().size())
    {
        const SerializedScriptType& stored = file.GetScriptTypes()[type.scriptTypeIndex];
        script = FileObjectRef{stored.localFileIndex, stored.localIdentifier};
    }
    // Deferred registration keeps the unread object out of the registry, so FindRegistered cannot
    // hand it out before its fields are there.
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
    if (script.localIdentifier != 0 && object->GetTypeRecord() == FindTypeByName("ZiviDozavadod"))
    {
        int32_t scriptInstanceID;
        {
            // The stored script index is relative to this file, so the reference is translated
            // while this file is marked as the one being read.
            FileBeingReadScope reading(*this, fileIndex);
            scriptInstanceID = FileObjectRefToInstanceID(script);
        }
        // A script produced by a lookup but not read yet has no class names: bound now, the behaviour would get no
        // class and drop its stored fields. It is bound when it is read itself, after its script (BindAwaitedScript).
        Object* scriptObject = FindReadPendingObject(scriptInstanceID);
        // A script that has been read but not integrated is in the pending table and not yet in
        // the registry, so both places are asked.
        if (scriptObject == nullptr)
            scriptObject = FindRegistered(scriptInstanceID);
        // An ID of 0 names no script that a later load could bring, so the behaviour is bound at
        // once with a null script instead of waiting.
        if (scriptObject != nullptr || scriptInstanceID == 0)
            BindScriptBehaviour(*object, scriptInstanceID, scriptObject);
        else
            m_AwaitingScript[instanceID] = scriptInstanceID;
    }
    return object;
}

// ReadPendingSlot calls this just before it reads the behaviour, because the stored fields need
// the class that binding supplies. An object without an entry in m_AwaitingScript is left as it
// is.
void PersistentManager::BindAwaitedScript(Object& behaviour)
{
    int32_t scriptInstanceID = 0;
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        auto awaited = m_AwaitingScript.find(behaviour.GetInstanceID());
        if (awaited == m_AwaitingScript.end())
            return;
        scriptInstanceID = awaited->second;
        // Taking the entry out makes the binding happen once. The lock ends here as well, so that
        // other threads can still look up pending objects while the script is read from its file.
        m_AwaitingScript.erase(awaited);
    }
    // The script is read first (a script reads no other object); one that cannot be read binds as missing.
    Object* scriptObject = FindRegistered(scriptInstanceID);
    if (scriptObject == nullptr)
    {
        LoadObjectNow(scriptInstanceID);
        // The result of LoadObjectNow is not used, since it may be an object whose read has not
        // finished. FindReadPendingObject gives null for such a one.
        scriptObject = FindReadPendingObject(scriptInstanceID);
    }
    BindScriptBehaviour(behaviour, scriptInstanceID, scriptObject);
}

// Gives the table slot of an ID, producing the object if the ID is new, or kNoSlot when it cannot
// be produced. It reads no fields; a caller that passes readRequested as true takes on the read
// itself.
uint32_t PersistentManager::FindOrProducePendingSlot(SerializedFile& file, int32_t fileIndex, int64_t localIdentifier, int32_t instanceID,
                                                     bool readRequested, const SerializedObjectEntry* entry)
{
    // One lookup under one lock: the entry is placed first and produced in place (producing may
    // look up the script's pending entry; the mutex is recursive and the registry lock comes after).
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    bool inserted = false;
    // The new entry has a null object until producing ends. The lock is held all that time, so
    // other threads do not see it, and CollectPendingIDs can use the object of an entry without a
    // check.
    uint32_t slot = m_Pending.FindOrInsert(PendingObject{instanceID, nullptr, nullptr, false, false, readRequested}, inserted);
    if (!inserted)
    {
        // The mark is raised and not lowered: a plain lookup passes false, and clearing the mark
        // would make ReadPendingObjects read the object a second time.
        if (readRequested)
            m_Pending.At(slot).readRequested = true;
        return slot;
    }
    Object* object = entry != nullptr ? ProduceObjectFromEntry(file, *entry, fileIndex, instanceID)
                                      : ProduceObject(file, fileIndex, localIdentifier, instanceID);
    if (object == nullptr)
    {
        // The placeholder must not outlive a failed production, or later lookups would find an
        // entry with no object.
        m_Pending.Erase(instanceID);
        return PendingObjectTable::kNoSlot;
    }
    m_Pending.At(slot).object = object;
    return slot;
}

PendingObject* PersistentManager::FindOrProducePending(SerializedFile& file, int32_t fileIndex, int64_t localIdentifier, int32_t instanceID,
                                                       bool readRequested)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    uint32_t slot = FindOrProducePendingSlot(file, fileIndex, localIdentifier, instanceID, readRequested);
    return slot != PendingObjectTable::kNoSlot ? &m_Pending.At(slot) : nullptr;
}

// Runs the object's threaded post-load step and sets readComplete last, all under one lock.
// Another thread in FindReadPendingObject or IntegrateObjectIfReady therefore sees the entry
// either unread or wholly finished.
void PersistentManager::CompletePendingReadAt(uint32_t slot, const TypeTree* storedTree, bool readByTypeTree)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    PendingObject& pending = m_Pending.At(slot);
    pending.object->PostLoadThreaded();
    pending.storedTypeTree = storedTree;
    pending.readByTypeTree = readByTypeTree;
    pending.readComplete = true;
}

// The same step for a caller that knows the ID and not the slot. An ID that is no longer pending
// is ignored.
void PersistentManager::CompletePendingRead(int32_t instanceID, const TypeTree* storedTree, bool readByTypeTree)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    uint32_t slot = m_Pending.Find(instanceID);
    if (slot != PendingObjectTable::kNoSlot)
        CompletePendingReadAt(slot, storedTree, readByTypeTree);
}

// Binds an awaited script, reads the fields and marks the entry complete, in that order. The slot
// must hold a produced object marked readRequested, and the callers hold m_LoadMutex, so one
// thread at a time reads files.
Object* PersistentManager::ReadPendingSlot(SerializedFile& file, int32_t fileIndex, int64_t localIdentifier, uint32_t slot, bool persistent)
{
    Object* object;
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        // The pointer is copied out so that m_IntegrationMutex is free during the file read, which
        // may take long.
        object = m_Pending.At(slot).object;
    }
    BindAwaitedScript(*object);
    const TypeTree* storedTree = nullptr;
    bool readByTypeTree = false;
    {
        FileBeingReadScope reading(*this, fileIndex);
        // The read may add entries (threaded lookups); the slot stays the object's.
        file.ReadObject(localIdentifier, 1, persistent, &storedTree, &readByTypeTree, *object);
    }
    CompletePendingReadAt(slot, storedTree, readByTypeTree);
    return object;
}

// Gives null also for an entry that is unread or in the middle of its read. Use it where the
// fields must be there, as for a script's class names.
Object* PersistentManager::FindReadPendingObject(int32_t instanceID)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    PendingObject* pending = m_Pending.FindEntry(instanceID);
    return pending != nullptr && pending->readComplete ? pending->object : nullptr;
}

// Finds the object in any state of reading, so the caller may keep the pointer but must not count
// on its fields.
Object* PersistentManager::FindPendingObject(int32_t instanceID)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    PendingObject* pending = m_Pending.FindEntry(instanceID);
    return pending != nullptr ? pending->object : nullptr;
}

size_t PersistentManager::PendingCount()
{
    // The count is a snapshot: another thread may add or integrate entries as soon as the lock is
    // released.
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    return m_Pending.Size();
}

// Reads one object but leaves it pending; registering it is up to the caller, as in
// LoadObjectOnDemand. It gives null when the ID maps to no file object, the file cannot be found
// or the class cannot be made.
Object* PersistentManager::LoadObjectNow(int32_t instanceID)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        PendingObject* pending = m_Pending.FindEntry(instanceID);
        // This ends reference cycles. If A is being read and asks for B, and B asks for A, the
        // inner call finds A marked and returns it partly read instead of reading it again.
        if (pending != nullptr && pending->readRequested)
            return pending->object;
    }
    FileObjectRef reference;
    if (!m_Remap.InstanceIDToFileObjectRef(instanceID, reference))
        return nullptr;
    SerializedFile* file = FindFileForObject(reference.fileIndex, reference.localIdentifier);
    if (file == nullptr)
        return nullptr;
    // Passing true marks the entry before its read starts, which the check above relies on when
    // the read comes back to the same ID.
    uint32_t slot = FindOrProducePendingSlot(*file, reference.fileIndex, reference.localIdentifier, instanceID, true);
    if (slot == PendingObjectTable::kNoSlot)
        return nullptr;
    return ReadPendingSlot(*file, reference.fileIndex, reference.localIdentifier, slot, true);
}

// Serves a reference met during a read, when the target's own fields are needed at once. Unlike
// LoadObjectOnDemand it works while a file is being read, and it integrates nothing.
Object* PersistentManager::ReadReferencedObjectNow(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        if (Object* registered = FindRegistered(instanceID))
            return registered;
        // Read already, or being read further up this thread's reads.
        PendingObject* pending = m_Pending.FindEntry(instanceID);
        if (pending != nullptr && (pending->readComplete || pending->readRequested))
            return pending->object;
    }
    // Not produced yet, or produced by a lookup and left unread: produced (when needed) and read in place. Each such
    // read nests inside the one that asked, so a long chain of references is cut off: the deeper object is left
    // unread here, as before, and read when it is asked for.
    if (m_ReferencedReadDepth >= kMaxReferencedReadDepth)
        return nullptr;
    ++m_ReferencedReadDepth;
    Object* object = LoadObjectNow(instanceID);
    --m_ReferencedReadDepth;
    return object;
}

// The caller must have locked m_IntegrationMutex, and both paths unlock it here. A caller that
// unlocks it again, or returns early before this call, breaks the pairing.
Object* PersistentManager::IntegrateObjectIfReady(int32_t instanceID)
{
    PendingObject* pending = m_Pending.FindEntry(instanceID);
    if (pending == nullptr || !pending->readComplete)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    Object* object = pending->object;
    m_Pending.Erase(instanceID);
    // Erasing and registering happen under the same lock, so a lookup that holds it, such as
    // FindOrProduceThreaded, finds the object in one place or the other and does not produce a
    // second one.
    Object::RegisterExisting(object);
    m_IntegrationMutex.Unlock();
    // The post-load step runs after the unlock, since it may call code that loads further objects.
    PostLoadSingle(*object, 3);
    return object;
}

// Returns an integrated object. One that is already read is handed over without m_LoadMutex, so
// the caller need not wait for a long load on another thread; anything else is read here.
Object* PersistentManager::LoadObjectOnDemand(int32_t instanceID)
{
    m_IntegrationMutex.Lock();
    if (Object* object = IntegrateObjectIfReady(instanceID))
        return object;
    // The integration lock has been released by now. Waiting for m_LoadMutex while holding it
    // could deadlock with a loader, which takes m_LoadMutex first and m_IntegrationMutex second.
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    // A value other than -1 means this thread is inside a read further up: the recursive
    // m_LoadMutex lets the same thread through, but would have kept another one waiting.
    if (m_FileBeingRead != -1)
    {
        VELMO_LOG_ERROR("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# classes may "
                        "not load objects either. See stacktrace.)");
        return nullptr;
    }
    Object* object = LoadObjectNow(instanceID);
    // Reading the object may have produced others that it refers to. The whole pending set is
    // integrated, so the object is returned with its references loaded too.
    if (object != nullptr)
        IntegratePending();
    return object;
}

// Reads entries that lookups produced and left unread, in passes, because each read can add new
// ones. On return no entry is without a read request.
void PersistentManager::ReadPendingObjects()
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    dynamic_array<int32_t> unread(kMemTempAlloc);
    for (;;)
    {
        // The IDs are gathered first and read after the lock is released, since reading adds
        // entries to the table that ForEach walks.
        unread.clear_elements();
        {
            RecursiveMutex::AutoLock integration(m_IntegrationMutex);
            m_Pending.ForEach([&](const PendingObject& pending) {
                if (!pending.readRequested)
                    unread.push_back(pending.instanceID);
            });
        }
        if (unread.empty())
            return;
        // With three unread entries of which one cannot be read, the first pass fails for 1 of 3
        // and goes round again; the second fails for 1 of 1 and gives that entry up. A pass with
        // some success is worth repeating, one with none is not.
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
                PendingObject* pending = m_Pending.FindEntry(instanceID);
                if (pending != nullptr && !pending->readRequested)
                {
                    // Both marks are set without a read: the first keeps the entry out of the next
                    // pass, the second lets it be integrated with the fields it was produced with.
                    pending->readRequested = true;
                    pending->readComplete = true;
                }
            }
        }
    }
}

// Takes every pending entry without looking at readComplete, so ReadPendingObjects must have run
// before, as it has in IntegratePending and LoadFileCompletely.
void PersistentManager::IntegrateAll()
{
    PostLoadQueue queue(kMemTempAlloc);
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        queue.Reserve(m_Pending.Size());
        m_Pending.ForEach([&](const PendingObject& pending) { queue.Add(pending.object); });
        // The table is emptied before any post-load step runs, so entries that those steps add are
        // kept for the next round.
        m_Pending.Clear();
    }
    // The whole batch is registered before the first post-load step, so an object can find the
    // others of its batch whatever their order.
    queue.RegisterAll();
    queue.PostLoadAll();
}

void PersistentManager::IntegratePending()
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    // Post-load steps may ask for more objects and so fill the table again; the loop ends when a
    // round leaves it empty.
    for (;;)
    {
        {
            RecursiveMutex::AutoLock integration(m_IntegrationMutex);
            if (m_Pending.Empty())
                return;
        }
        ReadPendingObjects();
        IntegrateAll();
    }
}

// Turns a reference met while reading into an object pointer without reading the target. The new
// entry is left with readRequested false, and ReadPendingObjects reads it later, so long reference
// chains do not nest here.
Object* PersistentManager::FindOrProduceThreaded(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        if (Object* registered = FindRegistered(instanceID))
            return registered;
        if (PendingObject* pending = m_Pending.FindEntry(instanceID))
            return pending->object;
    }
    // The integration lock has ended before this one is taken, to keep the order of load lock
    // first. If another thread made the entry in between, FindOrProducePending finds it and
    // returns the same object.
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

// Overwrites with 0 the IDs that need no load; 0 is the mark the loading loops skip. With 4 and 9
// pending, the list 9, 12, 0 becomes 0, 12, 0, and then loaded IDs are dropped likewise.
void PersistentManager::DropLoadedOrPendingIDs(int32_t* instanceIDs, size_t count)
{
    if (instanceIDs == nullptr || count == 0)
        return;
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        if (!m_Pending.Empty())
        {
            dynamic_array<int32_t> pending(kMemTempAlloc);
            pending.reserve(m_Pending.Size());
            m_Pending.ForEach([&](const PendingObject& entry) { pending.push_back(entry.instanceID); });
            // Sorted once, the pending IDs are searched by halving for each listed ID.
            std::sort(pending.begin(), pending.end());
            for (size_t i = 0; i < count; ++i)
                if (instanceIDs[i] != 0 && std::binary_search(pending.begin(), pending.end(), instanceIDs[i]))
                    instanceIDs[i] = 0;
        }
    }
    RecursiveMutex::AutoLock registry(GetObjectRegistryMutex());
    DropLoadedInstanceIDs(instanceIDs, count);
}

// Reads the listed objects and whatever they refer to, but leaves them pending for the caller to
// integrate. IDs that cannot be resolved, opened or produced are passed over without an error.
void PersistentManager::LoadObjects(const int32_t* instanceIDs, size_t count, LoadProgress& progress)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    // A copy is needed because dropping IDs writes zeros into the list, and the caller's list is
    // const.
    dynamic_array<int32_t> ids(kMemTempAlloc);
    ids.resize_uninitialized(count);
    std::copy(instanceIDs, instanceIDs + count, ids.begin());
    DropLoadedOrPendingIDs(ids.data(), ids.size());
    for (int32_t instanceID : ids)
    {
        // Skipped IDs count as a step too, so the progress still reaches its end when some objects
        // are loaded already.
        progress.Step();
        if (instanceID == 0)
            continue;
        FileObjectRef reference;
        if (!m_Remap.InstanceIDToFileObjectRef(instanceID, reference))
            continue;
        SerializedFile* file = FindFileForObject(reference.fileIndex, reference.localIdentifier);
        if (file == nullptr)
            continue;
        uint32_t slot = FindOrProducePendingSlot(*file, reference.fileIndex, reference.localIdentifier, instanceID, true);
        if (slot == PendingObjectTable::kNoSlot)
            continue;
        progress.ObjectRead(ReadPendingSlot(*file, reference.fileIndex, reference.localIdentifier, slot, true));
    }
    ReadPendingObjects();
}

// Returns true on failure, that is when the file cannot be opened, and false otherwise, even if
// single objects were skipped. A negative count means the whole file. The objects stay pending,
// and instanceIDs, when given, receives the IDs, with 0 for those dropped as loaded or pending.
bool PersistentManager::LoadFileObjects(const core::string& path, const int64_t* localIdentifiers, int32_t* instanceIDs, int64_t count,
                                        bool freshRange, LoadProgress& progress)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    int32_t fileIndex = InsertPathName(path, true);
    FileEntry* entry = OpenFile(fileIndex);
    if (entry == nullptr || entry->file == nullptr)
        return true;
    SerializedFile& file = *entry->file;
    // The extra reference keeps the file alive through the reads below, and so the table entries
    // that listedEntries points to. It is given back at the end.
    file.Retain();

    dynamic_array<int64_t> listed(kMemTempAlloc);
    dynamic_array<const SerializedObjectEntry*> listedEntries(kMemTempAlloc);
    dynamic_array<int32_t> ownIDs(kMemTempAlloc);
    if (count < 0)
    {
        // Every object of the file whose class can be made, less the destroyed ones; their table
        // entries are at hand, so producing them needs no search.
        const dynamic_array<SerializedObjectEntry>& objects = file.GetObjects();
        listed.reserve(objects.size());
        listedEntries.reserve(objects.size());
        for (const SerializedObjectEntry& object : objects)
        {
            const TypeRecord* type = file.GetTypes()[object.typeIndex].type;
            if (type == nullptr || type->factory == nullptr || type->isAbstract || IsDestroyed(*entry, object.localIdentifier))
                continue;
            // A copy: push_back takes a reference, and the entry's field is packed (not 8-byte aligned).
            const int64_t localIdentifier = object.localIdentifier;
            listed.push_back(localIdentifier);
            listedEntries.push_back(&object);
        }
        localIdentifiers = listed.data();
        count = static_cast<int64_t>(listed.size());
        // The caller could not know the number of objects beforehand, so it is added to the total
        // here.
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
        // Any negative identifier rules the range out, and SetRange is then not called at all. The
        // largest one tells SetRange how far the range must reach.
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
    {
        RecursiveMutex::AutoLock integration(m_IntegrationMutex);
        m_Pending.Reserve(static_cast<size_t>(count));
    }
    // In a range the ID follows from the local identifier: with a base of 1000, identifier 7 gets
    // 1000 + 2 * 7 = 1014. The sum is made in 64 bits before it is narrowed.
    for (int64_t i = 0; i < count; ++i)
        instanceIDs[i] = useRange ? static_cast<int32_t>(int64_t(base) + 2 * localIdentifiers[i])
                                  : m_Remap.FileObjectRefToInstanceID(FileObjectRef{fileIndex, localIdentifiers[i]});
    if (!useRange)
        DropLoadedOrPendingIDs(instanceIDs, static_cast<size_t>(count));

    for (int64_t i = 0; i < count; ++i)
    {
        progress.Step();
        if (instanceIDs[i] == 0)
            continue;
        // The entry is looked up again in each round instead of being kept across the reads. A
        // list from the caller has not been checked for destroyed objects before this point.
        if (entry = &m_Files[fileIndex]; IsDestroyed(*entry, localIdentifiers[i]))
            continue;
        // listedEntries runs parallel to listed, so one index serves both. It is empty for a
        // caller's own list, and the object is then searched by its identifier.
        const SerializedObjectEntry* known = listedEntries.empty() ? nullptr : listedEntries[size_t(i)];
        uint32_t slot = FindOrProducePendingSlot(file, fileIndex, localIdentifiers[i], instanceIDs[i], true, known);
        if (slot == PendingObjectTable::kNoSlot)
            continue;
        progress.ObjectRead(ReadPendingSlot(file, fileIndex, localIdentifiers[i], slot, !useRange));
    }
    ReadPendingObjects();
    // The range must last until the left-over reads are done, since LoadObjectNow maps their IDs
    // back to file objects through m_Remap.
    if (useRange)
        m_Remap.ClearRange();
    file.Release();
    return false;
}

// Loads and integrates a whole file; like LoadFileObjects it returns true on failure. Objects left
// pending by earlier loads are integrated along with it, also when the file could not be opened.
bool PersistentManager::LoadFileCompletely(const core::string& path)
{
    RecursiveMutex::AutoLock lock(m_LoadMutex);
    LoadProgress progress;
    bool failed = LoadFileObjects(path, nullptr, nullptr, -1, false, progress);
    IntegrateAll();
    return failed;
}

// Reads the stored fields over a live object, which keeps its address and ID. Here true means
// success, the opposite of LoadFileObjects.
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
        // The scope ends before PostLoadSingle, so that a post-load step which loads an object on
        // demand is not refused because of this read.
        FileBeingReadScope reading(*this, reference.fileIndex);
        file->ReadObject(reference.localIdentifier, 1, true, nullptr, nullptr, object);
        object.PostLoadThreaded();
    }
    PostLoadSingle(object, 3);
    // The new field values may refer to objects that were not loaded; the read has produced them
    // as pending, and they are finished here.
    IntegratePending();
    return true;
}

// Appends the pending IDs ordered by post-load group, so a caller can integrate them in slices and
// still keep the group order. Within a group they stay in table order.
void PersistentManager::CollectPendingIDs(dynamic_array<int32_t>& instanceIDs)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    dynamic_array<int32_t> groups[kPostLoadGroupCount];
    m_Pending.ForEach([&](const PendingObject& pending) { groups[GetPostLoadGroup(pending.object->GetTypeRecord())].push_back(pending.instanceID); });
    for (const dynamic_array<int32_t>& group : groups)
        for (int32_t instanceID : group)
            instanceIDs.push_back(instanceID);
}

// Moves one slice of IDs from the table to the queue. The objects are then neither pending nor
// registered until the caller has the queue register them. IDs no longer pending, or listed twice,
// are skipped.
void PersistentManager::MovePendingToPostLoadQueue(const int32_t* instanceIDs, size_t count, PostLoadQueue& queue)
{
    RecursiveMutex::AutoLock integration(m_IntegrationMutex);
    for (size_t i = 0; i < count; ++i)
    {
        PendingObject* pending = m_Pending.FindEntry(instanceIDs[i]);
        if (pending == nullptr)
            continue;
        queue.Add(pending->object);
        m_Pending.Erase(instanceIDs[i]);
    }
}
