/*
 * Hands out one bit per engine system and keeps a queue of hierarchies that may hold changes those
 * systems have not read. Changes sit in the hierarchies at two levels: changedSystems summarises
 * the whole tree and changedBits marks single nodes. A gather splits the queue into ranges, lets
 * jobs report and clear one system's bits, then closes the gaps left by hierarchies with nothing
 * more to report. Outside a gather, a queued hierarchy's queuePosition is its index in m_Queue,
 * and -1 means it is not queued.
 */
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include <atomic>
#include <cstring>
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"

TransformChangeDispatch* TransformChangeDispatch::s_Instance = nullptr;

namespace
{
// The dispatchers exist from start-up to shutdown; the Transform class's has-changed system is
// registered with them (again harmless when the class registration does it too).
void CreateTransformDispatchers(void*)
{
    // The instances come first, because the class set-up registers its has-changed system with the
    // change dispatch; tear-down runs in the reverse order.
    TransformChangeDispatch::CreateInstance();
    TransformHierarchyChangeDispatch::CreateInstance();
    Transform::InitializeClass();
}

void DestroyTransformDispatchers(void*)
{
    Transform::CleanupClass();
    TransformHierarchyChangeDispatch::DestroyInstance();
    TransformChangeDispatch::DestroyInstance();
}

RegisterRuntimeInitializeAndCleanup gTransformDispatchersRegistration(&CreateTransformDispatchers, &DestroyTransformDispatchers);

// For bits 0b1011 the result is 2, so the bit of an unregistered system is the next one handed out
// once it is the lowest free. Gives -1 when all 32 are taken.
int LowestClearBit(uint32_t bits)
{
    for (int i = 0; i < 32; ++i)
        if ((bits & (1u << i)) == 0)
            return i;
    return -1;
}
}

void TransformChangeDispatch::CreateInstance()
{
    if (s_Instance == nullptr)
        s_Instance = VELMO_NEW(TransformChangeDispatch, kMemManager)();
}

void TransformChangeDispatch::DestroyInstance()
{
    // Hierarchies that outlive the dispatcher must not think they are still queued.
    if (s_Instance != nullptr)
        for (TransformHierarchy* h : s_Instance->m_Queue)
            h->queuePosition = -1;
    VELMO_DELETE(s_Instance, kMemManager);
    s_Instance = nullptr;
}

TransformChangeDispatch::TransformChangeDispatch()
    : m_Queue(kMemDynamicArray), m_KindMasks{0, 0, 0, 0}, m_UsedSystems(0), m_UnqueuedSystems(0), m_HasChangedSystem(-1)
{
}

// The new bit is entered in the mask of each requested kind. With kindMask 5 (position and scale)
// and index 3, m_KindMasks[0] and m_KindMasks[2] both gain 0x8. Hierarchies work from their own
// copies of these masks, which CopyKindMasksTo refreshes.
TransformChangeDispatch::SystemHandle TransformChangeDispatch::RegisterSystem(uint32_t kindMask)
{
    const int index = LowestClearBit(m_UsedSystems);
    if (index < 0)
    {
        VELMO_LOG_ERROR("Only up to 32 systems are supported in TransformChangeDispatch");
        return -1;
    }
    const uint32_t bit = 1u << index;
    m_UsedSystems |= bit;
    for (int kind = 0; kind < 4; ++kind)
        if (kindMask & (1u << kind))
            m_KindMasks[kind] |= bit;
    return index;
}

// Resets the caller's handle to -1, so a second call with the same variable does nothing.
void TransformChangeDispatch::UnregisterSystem(SystemHandle& handle)
{
    if (handle == -1)
        return;
    const uint32_t bit = 1u << handle;
    m_UsedSystems &= ~bit;
    m_UnqueuedSystems &= ~bit;
    for (uint32_t& mask : m_KindMasks)
        mask &= ~bit;
    if (handle == m_HasChangedSystem)
        m_HasChangedSystem = -1;
    handle = -1;
}

TransformChangeDispatch::SystemHandle TransformChangeDispatch::RegisterHasChangedSystem()
{
    if (m_HasChangedSystem >= 0)
        return m_HasChangedSystem;
    // A has-changed system is put in m_UnqueuedSystems as well: its bits are still recorded on
    // nodes, but they alone never bring a hierarchy into the queue.
    m_HasChangedSystem = RegisterSystem(kTransformChangePosition | kTransformChangeRotation | kTransformChangeScale);
    if (m_HasChangedSystem >= 0)
        m_UnqueuedSystems |= 1u << m_HasChangedSystem;
    return m_HasChangedSystem;
}

void TransformChangeDispatch::UnregisterHasChangedSystem()
{
    // A copy is enough here, since UnregisterSystem resets the member itself when the handle
    // matches it, and returns at once for -1.
    SystemHandle handle = m_HasChangedSystem;
    UnregisterSystem(handle);
}

void TransformChangeDispatch::SetNodeInterest(TransformHierarchy& hierarchy, int32_t node, SystemHandle system, bool on)
{
    // The masks are refreshed even when the handle turns out to be -1.
    if (s_Instance != nullptr)
        s_Instance->CopyKindMasksTo(hierarchy);
    if (system < 0)
        return;
    const uint32_t bit = 1u << system;
    if (on)
    {
        hierarchy.interestBits[node] |= bit;
    }
    else
    {
        hierarchy.interestBits[node] &= ~bit;
        // Dropping the pending change too keeps a node from being reported to a system that has
        // just stopped following it.
        hierarchy.changedBits[node] &= ~bit;
    }
}

bool TransformChangeDispatch::IsNodeTracked(const TransformHierarchy& hierarchy, int32_t node, SystemHandle system)
{
    return system >= 0 && (hierarchy.interestBits[node] & (1u << system)) != 0;
}

uint32_t TransformChangeDispatch::KindMask(uint32_t kindMask) const
{
    uint32_t mask = 0;
    for (int kind = 0; kind < 4; ++kind)
        if (kindMask & (1u << kind))
            mask |= m_KindMasks[kind];
    return mask;
}

// The fourth mask, for the extra kind, is not copied; it is reachable only through KindMask.
void TransformChangeDispatch::CopyKindMasksTo(TransformHierarchy& hierarchy) const
{
    hierarchy.positionSystems = m_KindMasks[0];
    hierarchy.rotationSystems = m_KindMasks[1];
    hierarchy.scaleSystems = m_KindMasks[2];
}

void TransformChangeDispatch::QueueHierarchy(TransformHierarchy& hierarchy)
{
    // Comparing with -1 rather than testing for a negative value also turns away hierarchies
    // marked -2 in the middle of a gather, so none is entered twice.
    if (hierarchy.queuePosition != -1 || (hierarchy.changedSystems & ~m_UnqueuedSystems) == 0)
        return;
    hierarchy.queuePosition = static_cast<int32_t>(m_Queue.size());
    m_Queue.push_back(&hierarchy);
}

void TransformChangeDispatch::RemoveFromQueue(TransformHierarchy& hierarchy)
{
    const int32_t position = hierarchy.queuePosition;
    // The entry is checked against the hierarchy itself, so a stale or negative position leaves
    // the queue untouched.
    if (position < 0 || static_cast<size_t>(position) >= m_Queue.size() || m_Queue[position] != &hierarchy)
        return;
    TransformHierarchy* last = m_Queue.back();
    m_Queue[position] = last;
    last->queuePosition = position;
    m_Queue.pop_back();
    // Must come after the last entry's position is written: when the hierarchy is itself the last
    // one, that write hits the same field.
    hierarchy.queuePosition = -1;
}

namespace
{
struct GatherJobBlock;

// Carries both the shared block and the range number through a job function's single pointer
// argument.
struct GatherJobSlot
{
    GatherJobBlock* block;
    int jobIndex;
};

// One temporary block per gather: the shared parameters, the ranges, a survivor count per range.
struct GatherJobBlock
{
    int32_t system;
    TransformHierarchy** queue;
    void* userData;
    TransformChangeDispatch::BatchCallback callback;
    int rangeCount;
    uint32_t unqueuedSystems;
    JobRange ranges[kMaxJobsPerParallelFor];
    int survivors[kMaxJobsPerParallelFor];
    GatherJobSlot slots[kMaxJobsPerParallelFor];
};

// Runs on one range of the queue and writes only to entries of that range. Batches may mix nodes
// of several hierarchies, because the batch is flushed only when full and once after the last
// hierarchy.
void GatherRange(GatherJobBlock& block, int jobIndex)
{
    const JobRange& range = block.ranges[jobIndex];
    const uint32_t bit = 1u << block.system;
    TransformAccess batch[TransformChangeDispatch::kBatchSize];
    int batchCount = 0;
    int survivors = 0;
    for (int q = range.start; q < range.start + range.count; ++q)
    {
        TransformHierarchy& h = *block.queue[q];
        // Unqueued systems are masked out before the test, so they get nothing from a gather and
        // cannot keep a hierarchy in the queue. Their per-node bits stay as they are.
        uint32_t c = h.changedSystems & ~block.unqueuedSystems;
        if (c & bit)
        {
            uint32_t* changed = h.changedBits;
            const int32_t* next = h.nextIndices;
            // Follows the tree's next links from node 0 until -1, since slot order need not be
            // tree order.
            for (int32_t i = 0; i != -1; i = next[i])
            {
                if ((changed[i] & bit) == 0)
                    continue;
                changed[i] &= ~bit;
                batch[batchCount].hierarchy = &h;
                batch[batchCount].index = i;
                if (++batchCount == TransformChangeDispatch::kBatchSize)
                {
                    block.callback(block.userData, jobIndex, batch, batchCount);
                    batchCount = 0;
                }
            }
            c &= ~bit;
        }
        h.changedSystems = c;
        if (c != 0)
        {
            // The final index is unknown until the ranges are compacted, so -2 stands in until
            // GatherChanges renumbers the queue.
            h.queuePosition = -2;
            // Survivors are packed at the front of the range in place; their number never exceeds
            // the entries already read, so no unread entry is overwritten.
            block.queue[range.start + survivors++] = &h;
        }
        else
        {
            h.queuePosition = -1;
        }
    }
    if (batchCount != 0)
        block.callback(block.userData, jobIndex, batch, batchCount);
    block.survivors[jobIndex] = survivors;
}

void GatherRangeJob(void* userData)
{
    GatherJobSlot* slot = static_cast<GatherJobSlot*>(userData);
    GatherRange(*slot->block, slot->jobIndex);
}

void GatherRangeForEach(void* userData, unsigned index)
{
    GatherJobBlock* block = static_cast<GatherJobBlock*>(userData);
    GatherRange(*block, static_cast<int>(index));
}

// Fills the gap behind each range's survivors with survivors from the end of the last non-empty
// later range, so the survivors end up contiguous from the start; returns their number.
int CompactSurvivors(GatherJobBlock& block)
{
    const int n = block.rangeCount;
    int lastNonEmpty = n - 1;
    for (int r = 0; r < n; ++r)
    {
        int position = block.ranges[r].start + block.survivors[r];
        const int end = block.ranges[r].start + block.ranges[r].count;
        while (position < end)
        {
            while (lastNonEmpty > r && block.survivors[lastNonEmpty] == 0)
                --lastNonEmpty;
            if (lastNonEmpty <= r)
                return position;
            const int from = block.ranges[lastNonEmpty].start + --block.survivors[lastNonEmpty];
            block.queue[position++] = block.queue[from];
        }
        block.survivors[r] = block.ranges[r].count;
    }
    // Reached only when every range is full, or when there are no ranges.
    return n == 0 ? 0 : block.ranges[n - 1].start + block.survivors[n - 1];
}
}

// The callback must cope with running on several threads at once when there is more than one
// range; jobIndex tells the ranges apart. Returns only after all ranges are done, which is why the
// block can be freed at the end.
void TransformChangeDispatch::GatherChanges(SystemHandle system, BatchCallback callback, void* userData)
{
    if (m_Queue.empty() || system < 0 || system >= kMaxSystems || callback == nullptr)
        return;

    const int queueLength = static_cast<int>(m_Queue.size());
    GatherJobBlock* block = static_cast<GatherJobBlock*>(VELMO_MALLOC(kMemTempJobAlloc, sizeof(GatherJobBlock)));
    block->system = system;
    block->queue = m_Queue.data();
    block->userData = userData;
    block->callback = callback;
    block->unqueuedSystems = m_UnqueuedSystems;
    const int jobCount = CalculateJobCountWithMinIndicesPerJob(queueLength, 1);
    block->rangeCount = SplitJobRanges(block->ranges, queueLength, jobCount);
    for (int r = 0; r < block->rangeCount; ++r)
    {
        block->survivors[r] = 0;
        block->slots[r] = GatherJobSlot{block, r};
    }

    // A single range is not worth a job, and without a job system the ranges run one after another
    // on the calling thread.
    if (block->rangeCount == 1 || !IsJobSystemInitialized())
    {
        for (int r = 0; r < block->rangeCount; ++r)
            GatherRangeJob(&block->slots[r]);
    }
    else
    {
        // One job per range in one group; the wait helps with the jobs on this thread.
        JobWaitHandle handle;
        SubmitJobForEach(handle, &GatherRangeForEach, block, block->rangeCount, nullptr, kJobSubmitDirectlyReady);
        WaitForJobCompletion(handle);
    }

    const int survivors = CompactSurvivors(*block);
    m_Queue.resize_uninitialized(static_cast<size_t>(survivors));
    // Replaces the -2 marks and restores the rule that each queued hierarchy knows its own index,
    // which RemoveFromQueue relies on.
    for (int i = 0; i < survivors; ++i)
        m_Queue[i]->queuePosition = i;
    VELMO_FREE(kMemTempJobAlloc, block);
}

namespace
{
struct ChangedTransformsCollector
{
    TransformAccess* out;
    std::atomic<size_t> count;
};

void CollectChangedBatch(void* userData, int, const TransformAccess* nodes, int count)
{
    ChangedTransformsCollector* collector = static_cast<ChangedTransformsCollector*>(userData);
    // The atomic add reserves a separate stretch of the output for each batch, so jobs can copy
    // without a lock. Relaxed order is enough because the add only has to hand out distinct
    // offsets; the order of the results depends on how the jobs run.
    const size_t at = collector->count.fetch_add(static_cast<size_t>(count), std::memory_order_relaxed);
    std::memcpy(collector->out + at, nodes, static_cast<size_t>(count) * sizeof(TransformAccess));
}
}

void TransformChangeDispatch::GetChangedTransforms(SystemHandle system, dynamic_array<TransformAccess>& out)
{
    out.resize_uninitialized(0);
    if (system < 0 || system >= kMaxSystems)
        return;
    const uint32_t bit = 1u << system;
    size_t total = 0;
    // Sizes the output for the worst case, every node of each marked hierarchy, since the jobs
    // cannot grow it. Two marked trees of 10 and 5 nodes reserve 15 entries; if 3 nodes changed,
    // the last resize cuts the array to 3.
    for (TransformHierarchy* h : m_Queue)
        if (h->changedSystems & bit)
            total += h->NodeCount();
    out.resize_uninitialized(total);
    ChangedTransformsCollector collector{out.data(), {0}};
    GatherChanges(system, &CollectChangedBatch, &collector);
    out.resize_uninitialized(collector.count.load());
}
