/*
 * Loads a list of objects on the loading thread and integrates them on the main thread in slices.
 * While Perform runs, ObjectProduced sorts what arrives: textures with a pending upload go to one
 * queue, other early types to the identifier queue. QueuePendingObjects then adds what still waits
 * in the persistent manager. IntegrateTimeSliced drains both queues, and IntegrateMainThread frees
 * them, so by then neither thread may still be using them.
 */
#include "Runtime/SceneManager/LoadOperation.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"

namespace
{
bool IsOfType(const Object& object, const TypeRecord* type)
{
    return type != nullptr && object.IsDerivedFrom(type);
}
}  // namespace

LoadOperation::LoadOperation(MemoryLabel label)
    : PreloadManagerOperation(label), m_ObjectsToLoad(label), m_UploadQueue(32 * 1024, label), m_IntegrationIds(4 * 1024, label), m_LoadProgress(0.0f)
{
    // Looked up here, on the main thread; the texture first.
    const char* const earlyClasses[kEarlyTypeCount] = {"Texture", "Mesh", "AudioClip", "AnimationClip"};
    // The order matters: ObjectProduced takes entry 0 for the texture type. A null record matches
    // no object in IsOfType.
    for (int i = 0; i < kEarlyTypeCount; ++i)
        m_EarlyTypes[i] = FindTypeByName(earlyClasses[i]);
}

bool LoadOperation::IntegratesEarly(const Object& object) const
{
    for (const TypeRecord* type : m_EarlyTypes)
        if (IsOfType(object, type))
            return true;
    return false;
}

void LoadOperation::ObjectProduced(Object* object, void* self)
{
    LoadOperation& operation = *static_cast<LoadOperation*>(self);
    // Published before the null test, so a call without an object still moves the progress.
    operation.SetProgress(operation.m_LoadProgress);
    if (object == nullptr)
        return;
    const SceneManagerHooks& hooks = GetSceneManagerHooks();
    UploadEntry upload = {nullptr, 0, object->GetInstanceID()};
    // A texture without a pending upload falls through to the second branch and is queued by
    // identifier, as texture is an early type too.
    if (IsOfType(*object, operation.m_EarlyTypes[0]) && hooks.pendingTextureUpload != nullptr &&
        hooks.pendingTextureUpload(*object, &upload.uploadRecord, &upload.fence))
        operation.m_UploadQueue.Push(upload);
    else if (operation.IntegratesEarly(*object))
        operation.m_IntegrationIds.Push(object->GetInstanceID());
}

void LoadOperation::BeginProgress(LoadProgress& progress, float total)
{
    progress.progress = &m_LoadProgress;
    progress.scale = 0.9f;
    progress.total = total;
    progress.callbacks.push_back(LoadProgress::Callback{&ObjectProduced, this});
}

void LoadOperation::QueuePendingObjects()
{
    PersistentManager* manager = PersistentManagerInstance();
    if (manager == nullptr)
        return;
    dynamic_array<int32_t> pending(kMemTempAlloc);
    manager->CollectPendingIDs(pending);
    // Identifiers that ObjectProduced has already queued are not filtered out here, so the same
    // one may be in the queue twice.
    for (int32_t instanceID : pending)
        m_IntegrationIds.Push(instanceID);
}

void LoadOperation::Perform()
{
    PersistentManager* manager = PersistentManagerInstance();
    if (manager != nullptr)
    {
        LoadProgress progress;
        BeginProgress(progress, static_cast<float>(m_ObjectsToLoad.size()));
        manager->LoadObjects(m_ObjectsToLoad.data(), m_ObjectsToLoad.size(), progress);
        QueuePendingObjects();
    }
    m_ObjectsToLoad.clear();
    SetProgress(1.0f);
}

void LoadOperation::CollectHeldObjects(dynamic_array<Object*>&, dynamic_array<int32_t>& instanceIDs)
{
    // Cleared once performed; what it produced then waits in the persistent manager's pending table.
    for (int32_t instanceID : m_ObjectsToLoad)
        instanceIDs.push_back(instanceID);
}

template<class Queue, class Ready, class IdOf>
bool LoadOperation::IntegrateFrom(Queue& queue, uint64_t startNs, int32_t budgetMs, Ready ready, IdOf idOf)
{
    PersistentManager* manager = PersistentManagerInstance();
    // The time is checked before an entry, not during it, so one slow object can overrun the
    // budget. A budget of 0 integrates nothing; -1 turns into a huge unsigned number and in effect
    // sets no limit.
    while (SceneClockNanoseconds() - startNs < uint64_t(budgetMs) * 1000000u)
    {
        auto* entry = queue.Front();
        if (entry == nullptr)
            break;
        // The entry stays at the front for the next call, and those behind it wait as well, even
        // if they are ready.
        if (!ready(*entry))
            return false;
        if (manager != nullptr)
        {
            // The loading thread may hold the mutex for a while; the integration waits a frame then.
            if (!manager->GetIntegrationMutex().TryLock())
                return false;
            manager->IntegrateObjectIfReady(idOf(*entry));
        }
        // Popped only now, because the entry pointer refers to memory inside the queue. Without a
        // manager, entries are dropped unintegrated.
        queue.Pop();
    }
    // Also reached when the time ran out with entries left, which is why IntegrateTimeSliced ends
    // by testing both queues.
    return true;
}

bool LoadOperation::IntegrateTimeSliced(int32_t budgetMs)
{
    // One start time serves both queues: if uploads use 3 ms of a 4 ms budget, the identifiers get
    // the remaining 1 ms.
    const uint64_t start = SceneClockNanoseconds();
    const SceneManagerHooks& hooks = GetSceneManagerHooks();
    auto uploadDone = [&](const UploadEntry& entry) {
        return hooks.isTextureUploadDone == nullptr || hooks.isTextureUploadDone(entry.uploadRecord, entry.fence);
    };
    if (!IntegrateFrom(m_UploadQueue, start, budgetMs, uploadDone, [](const UploadEntry& entry) { return entry.instanceID; }))
        return false;
    if (!IntegrateFrom(m_IntegrationIds, start, budgetMs, [](int32_t) { return true; }, [](int32_t id) { return id; }))
        return false;
    return m_UploadQueue.Empty() && m_IntegrationIds.Empty();
}

void LoadOperation::IntegrateMainThread()
{
    FreeQueues();
}

void LoadOperation::FreeQueues()
{
    m_UploadQueue.FreeChunks();
    m_IntegrationIds.FreeChunks();
}
