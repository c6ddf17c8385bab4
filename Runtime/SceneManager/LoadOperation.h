// LoadOperation: a preload operation that loads objects on the loading thread and hands them to
// the main thread through two queues without locks: textures waiting for their GPU upload, and
// instance identifiers of objects ready to be integrated. The main thread integrates both in time
// slices within the frame's budget; textures, meshes, audio clips and animation clips are
// integrated while the rest of the load still runs.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/SceneManager/IntegrationQueue.h"
#include "Runtime/SceneManager/PreloadManager.h"

class Object;
struct LoadProgress;
struct TypeRecord;

class LoadOperation : public PreloadManagerOperation
{
public:
    explicit LoadOperation(MemoryLabel label);

    // The instance identifiers to load (filled before the operation is queued).
    dynamic_array<int32_t>& GetObjectsToLoad() { return m_ObjectsToLoad; }
    void SetPath(const core::string& path) { m_Path = path; }
    const core::string& GetPath() const { return m_Path; }

    void Perform() override;
    bool IntegrateTimeSliced(int32_t budgetMs) override;
    void IntegrateMainThread() override;
    core::string GetDebugName() override { return m_Path; }
    void CollectHeldObjects(dynamic_array<Object*>& objects, dynamic_array<int32_t>& instanceIDs) override;

    struct UploadEntry
    {
        void* uploadRecord;
        uint64_t fence;
        int32_t instanceID;
    };

protected:
    // The progress of a load on the loading thread: scale 0.9, the total given, and the hook that
    // queues early-integrated objects and publishes the progress.
    void BeginProgress(LoadProgress& progress, float total);
    // The identifiers of every object that waits for integration go to the identifier queue.
    void QueuePendingObjects();
    void FreeQueues();

private:
    static void ObjectProduced(Object* object, void* self);
    // Textures, meshes, audio clips and animation clips need not wait for the rest of the load.
    bool IntegratesEarly(const Object& object) const;
    enum { kEarlyTypeCount = 4 };
    const TypeRecord* m_EarlyTypes[kEarlyTypeCount];
    // Integrates from the queue while the budget lasts; false when it had to stop early.
    template<class Queue, class Ready, class IdOf>
    bool IntegrateFrom(Queue& queue, uint64_t startNs, int32_t budgetMs, Ready ready, IdOf idOf);

    dynamic_array<int32_t> m_ObjectsToLoad;
    IntegrationQueue<UploadEntry> m_UploadQueue;
    IntegrationQueue<int32_t> m_IntegrationIds;
    core::string m_Path;
    float m_LoadProgress;
};
