#include "Runtime/UI/CanvasBatchShares.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Threads/WorkerJobQueue.h"

namespace UI
{
namespace
{
// The slot found for the calling thread and the queue it was found in (a new job system has new workers).
struct KeptSlot
{
    const WorkerJobQueue* queue = nullptr;
    int workers = -1;
    int slot = 0;
};
thread_local KeptSlot t_Slot;
}  // namespace

int CanvasShareSlot()
{
    const WorkerJobQueue* queue = GetMainJobQueue();
    if (queue == nullptr)
        return 0;
    const int workers = queue->GetWorkerCount();
    if (t_Slot.queue == queue && t_Slot.workers == workers)
        return t_Slot.slot;
    int slot = workers;
    for (int w = 0; w < workers; ++w)
        if (queue->GetWorkerThread(w).IsCurrentThread())
        {
            slot = w;
            break;
        }
    t_Slot.queue = queue;
    t_Slot.workers = workers;
    t_Slot.slot = slot;
    return slot;
}

int CanvasShareClaims::Claim(int count)
{
    if (count <= 1)
    {
        taken[0].store(1, std::memory_order_relaxed);
        return 0;
    }
    const int own = CanvasShareSlot() % count;
    for (int k = 0; k < count; ++k)
    {
        const int share = (own + k) % count;
        if (taken[share].load(std::memory_order_relaxed) == 0 && taken[share].exchange(1, std::memory_order_relaxed) == 0)
            return share;
    }
    // More calls than shares: a caller's fault; the first share is the least harmful answer.
    return 0;
}
}  // namespace UI
