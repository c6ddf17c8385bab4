// Bodies of VelmoEngine.VelmoSynchronizationContext: any thread posts into the queue under its monitor; the main
// thread's ExecuteTasks takes the requests out one at a time under the monitor and runs each outside it, so a worker
// that posts while callbacks run never waits for them, and a callback may post again (it runs in the same call).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Monitor.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace
{
using WorkQueue = VelmoEngine_VelmoSynchronizationContext_WorkQueue;
using WorkRequest = VelmoEngine_VelmoSynchronizationContext_WorkRequest;

constexpr int32_t kInitialCapacity = 20;

// The queue's monitor, released on every way out (a callback's exception included).
class QueueLock
{
public:
    explicit QueueLock(WorkQueue* queue) : m_Object(&queue->object) { corvan::vm::MonitorEnter(m_Object); }
    ~QueueLock() { corvan::vm::MonitorExit(m_Object); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    CorvanObject* m_Object;
};

// Under the lock: room for one more, the waiting requests moved to the front of a ring twice the size.
void Grow(WorkQueue* queue, VmClassRecord* requestArray)
{
    const int32_t capacity = int32_t(corvan::vm::ArrayLength(queue->m_Items));
    ManagedArrayHeader* items = corvan::vm::CodegenNewVector(requestArray, int64_t(capacity) * 2);
    for (int32_t i = 0; i < queue->m_Count; ++i)
        corvan::vm::ArrayElementAt<WorkRequest>(items, i) =
            corvan::vm::ArrayElementAt<WorkRequest>(queue->m_Items, (queue->m_Head + i) % capacity);
    queue->m_Items = items;
    queue->m_Head = 0;
}

// Under the lock: the oldest request, its slot cleared so the queue keeps nothing it no longer needs alive.
bool TakeOldest(WorkQueue* queue, WorkRequest& out)
{
    QueueLock lock(queue);
    if (queue->m_Count == 0)
        return false;
    WorkRequest& slot = corvan::vm::ArrayElementAt<WorkRequest>(queue->m_Items, queue->m_Head);
    out = slot;
    slot = WorkRequest{};
    queue->m_Head = (queue->m_Head + 1) % int32_t(corvan::vm::ArrayLength(queue->m_Items));
    --queue->m_Count;
    return true;
}

VelmoEngine_VelmoSynchronizationContext* CurrentVelmoContext(VmClassRecord* contextClass)
{
    System_Threading_SynchronizationContext* current = System_Threading_SynchronizationContext_get_Current(nullptr);
    if (current == nullptr || corvan::vm::ObjectClass(&current->object) != contextClass)
        return nullptr;
    return reinterpret_cast<VelmoEngine_VelmoSynchronizationContext*>(current);
}
} // namespace

void VelmoEngine_VelmoSynchronizationContext_WorkRequest_Invoke(WorkRequest* receiver, const VmMethodRecord*)
{
    System_Threading_SendOrPostCallback_Invoke(corvan::vm::CodegenNullCheck(receiver->m_Callback), receiver->m_State, nullptr);
}

void VelmoEngine_VelmoSynchronizationContext_ctor(VelmoEngine_VelmoSynchronizationContext* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_VelmoSynchronizationContext_ctor_Uses();
    auto* queue = corvan::vm::NewObject<WorkQueue>(uses.WorkQueue);
    queue->m_Items = corvan::vm::CodegenNewVector(uses.WorkRequest_Array, kInitialCapacity);
    receiver->m_WorkQueue = queue;
    System_Threading_SynchronizationContext_ctor(corvan::vm::AsBase<System_Threading_SynchronizationContext>(receiver), nullptr);
}

// Returns at once; a null callback is accepted and fails when it is run.
void VelmoEngine_VelmoSynchronizationContext_Post(VelmoEngine_VelmoSynchronizationContext* receiver, System_Threading_SendOrPostCallback* d,
                                                  CorvanObject* state, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_VelmoSynchronizationContext_Post_Uses();
    WorkQueue* queue = receiver->m_WorkQueue;
    QueueLock lock(queue);
    const int32_t capacity = int32_t(corvan::vm::ArrayLength(queue->m_Items));
    if (queue->m_Count == capacity)
        Grow(queue, uses.WorkRequest_Array);
    const int32_t slot = (queue->m_Head + queue->m_Count) % int32_t(corvan::vm::ArrayLength(queue->m_Items));
    corvan::vm::ArrayElementAt<WorkRequest>(queue->m_Items, slot) = WorkRequest{d, state, nullptr};
    ++queue->m_Count;
}

// In posting order until the queue is empty, work posted meanwhile included. A callback's exception ends the run
// with the failed request already out; the ones behind it wait for the next run.
void VelmoEngine_VelmoSynchronizationContext_RunQueued(VelmoEngine_VelmoSynchronizationContext* receiver, const VmMethodRecord*)
{
    WorkRequest request{};
    while (TakeOldest(receiver->m_WorkQueue, request))
        VelmoEngine_VelmoSynchronizationContext_WorkRequest_Invoke(&request, nullptr);
}

// A context of any kind already set on the thread stays.
void VelmoEngine_VelmoSynchronizationContext_InitializeSynchronizationContext(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_VelmoSynchronizationContext_InitializeSynchronizationContext_Uses();
    if (System_Threading_SynchronizationContext_get_Current(nullptr) != nullptr)
        return;
    auto* context = corvan::vm::NewObject<VelmoEngine_VelmoSynchronizationContext>(uses.VelmoSynchronizationContext);
    VelmoEngine_VelmoSynchronizationContext_ctor(context, nullptr);
    System_Threading_SynchronizationContext_SetSynchronizationContext(corvan::vm::AsBase<System_Threading_SynchronizationContext>(context), nullptr);
}

void VelmoEngine_VelmoSynchronizationContext_ExecuteTasks(const VmMethodRecord*)
{
    if (auto* context = CurrentVelmoContext(VelmoEngine_VelmoSynchronizationContext_ExecuteTasks_Uses().VelmoSynchronizationContext))
        VelmoEngine_VelmoSynchronizationContext_RunQueued(context, nullptr);
}
