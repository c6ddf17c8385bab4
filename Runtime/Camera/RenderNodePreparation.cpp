#include "Runtime/Camera/RenderNodePreparation.h"
#include <atomic>
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/ProjectorNodes.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderNodeCompaction.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Graphics/Mesh/Renderer.h"

namespace
{
RendererTypeCallbacks s_TypeCallbacks[kRendererTypeCallbackCount];

// From the node, not its renderer: the renderer of a node waiting for removal may be gone already (destroyed by
// "OnWillRenderObject").
int TypeIndexAt(const RenderNodePrepareContext& context, int position)
{
    const SceneNode& node = context.nodeList.nodes[context.indices[position]];
    return node.renderer != nullptr ? node.rendererType & 0x3F : 0;
}

// The end of the run of consecutive nodes from the context's position whose renderers share its type.
int RunEnd(const RenderNodePrepareContext& context)
{
    const int type = TypeIndexAt(context, context.position);
    int end = context.position + 1;
    while (end < context.end && TypeIndexAt(context, end) == type)
        ++end;
    return end;
}

int ListBase(const RenderNodePreparation& preparation, int list)
{
    int base = 0;
    for (int l = 0; l < list; ++l)
        base += preparation.visibleLists[l].count;
    return base;
}

void SelectList(RenderNodePrepareContext& context, const RenderNodePreparation& preparation, int list)
{
    context.listIndex = list;
    context.listBase = ListBase(preparation, list);
    context.nodeList = preparation.nodeLists[list];
    context.indices = preparation.visibleLists[list].indices;
    context.listExtra = preparation.visibleLists[list].extra;
}

RenderNodeFillFunction FillOf(int type, bool inJob)
{
    if (type < 0 || type >= kRendererTypeCallbackCount || s_TypeCallbacks[type].mainThreadFill == nullptr)
        return inJob ? &DefaultPrepareInJob : &DefaultPrepareOnMainThread;
    if (!inJob)
        return s_TypeCallbacks[type].mainThreadFill;
    return s_TypeCallbacks[type].jobFill != nullptr ? s_TypeCallbacks[type].jobFill : &DefaultPrepareInJob;
}

RenderNodeRequest RequestFor(RenderNodePrepareContext& context, Renderer& renderer, bool inJob)
{
    RenderNodeRequest request;
    request.renderer = &renderer;
    // No LOD groups are built, so no pass has LOD data and every renderer draws unfaded.
    request.lodFade = 0.0f;
    request.nodeIndex = context.outputIndex;
    request.scratch = &context.scratch;
    request.visibleOrder = uint32_t(context.listBase + context.position);
    request.strictMaterials = inJob;
    return request;
}

// Renderers without materials draw nothing, so they get no record.
bool HasSomethingToDraw(const Renderer* renderer)
{
    return renderer != nullptr && renderer->GetMaterialCount() > 0;
}

void EmitOnMainThread(RenderNodePrepareContext& context, Renderer& renderer)
{
    // Follow-ups are appended after the prepared records and a renderer may write several (one per
    // sorting entry), so the main thread makes room as it goes.
    RenderNodeQueue& queue = *context.preparation->queue;
    const size_t needed = size_t(context.outputIndex) + size_t(renderer.GetSortingEntryCount());
    if (queue.nodes.size() < needed)
        queue.nodes.resize_uninitialized(needed);
    context.nodes = queue.nodes.data();
    const int written = renderer.EmitRenderNode(queue, RequestFor(context, renderer, false));
    if (written >= 0)
        context.outputIndex = written + 1;
}

void RunPreparationInline(RenderNodePreparation& preparation)
{
    for (int j = 0; j < preparation.jobCount; ++j)
        PrepareRenderNodesJob(&preparation, unsigned(j));
    CompactRenderNodesJob(&preparation);
}

// One preparation is kept from pass to pass, so that a steady frame's passes reuse its contexts' follow-up lists
// and scratch bookkeeping; a pass scheduled while it is out (another pass not finished yet) gets a fresh one. It
// lives under the renderer's label: the temporary job allocator's blocks must not outlive a few frames.
RenderNodePreparation* s_KeptPreparation = nullptr;
std::atomic<bool> s_KeptPreparationOut{false};

RenderNodePreparation* TakePreparation()
{
    bool out = false;
    if (!s_KeptPreparationOut.compare_exchange_strong(out, true, std::memory_order_acquire))
        return VELMO_NEW(RenderNodePreparation, kMemTempJobAlloc)();
    if (s_KeptPreparation == nullptr)
    {
        s_KeptPreparation = VELMO_NEW(RenderNodePreparation, kMemRenderer)();
        for (RenderNodePrepareContext& context : s_KeptPreparation->contexts)
            context.followUps.set_memory_label(kMemRenderer);
    }
    return s_KeptPreparation;
}

// The kept one goes back as a fresh one would start, its arrays' storage kept (the finish gave every scratch
// block to the queue already).
void GiveBackPreparation(RenderNodePreparation* preparation)
{
    if (preparation != s_KeptPreparation)
    {
        VELMO_DELETE(preparation, kMemTempJobAlloc);
        return;
    }
    for (RenderNodePrepareContext& context : preparation->contexts)
        context.ResetKeepingStorage();
    preparation->queue = nullptr;
    preparation->previousCount = 0;
    preparation->lodData = nullptr;
    preparation->jobCount = 0;
    preparation->waitHandle = JobWaitHandle();
    preparation->flags = 0;
    s_KeptPreparationOut.store(false, std::memory_order_release);
}
}  // namespace

void RenderNodePrepareContext::ResetKeepingStorage()
{
    nodes = nullptr;
    outputIndex = listIndex = listBase = position = end = listExtra = 0;
    indices = nullptr;
    nodeList = RenderNodeList();
    followUps.clear_elements();
    preparation = nullptr;
}

void FreeKeptRenderNodePreparation()
{
    bool out = false;
    if (!s_KeptPreparationOut.compare_exchange_strong(out, true, std::memory_order_acquire))
        return;
    if (s_KeptPreparation != nullptr)
        VELMO_DELETE(s_KeptPreparation, kMemRenderer);
    s_KeptPreparation = nullptr;
    s_KeptPreparationOut.store(false, std::memory_order_release);
}

void RenderNodePrepareContext::RecordFollowUp()
{
    if (followUps.size() == followUps.capacity())
        followUps.reserve(followUps.capacity() < 1 ? 1 : followUps.capacity() * 2);
    followUps.push_back(RenderNodeFollowUp{listIndex, position});
}

void RegisterRendererTypeCallbacks(int typeIndex, RenderNodeFillFunction mainThreadFill, RenderNodeFillFunction jobFill,
                                   RendererTypeBeginFunction begin, RendererTypeEndFunction end)
{
    if (typeIndex < 0 || typeIndex >= kRendererTypeCallbackCount)
        return;
    RendererTypeCallbacks& entry = s_TypeCallbacks[typeIndex];
    entry.mainThreadFill = mainThreadFill;
    entry.jobFill = jobFill;
    entry.begin = begin;
    entry.end = end;
}

const RendererTypeCallbacks& GetRendererTypeCallbacks(int typeIndex)
{
    static const RendererTypeCallbacks none;
    return typeIndex >= 0 && typeIndex < kRendererTypeCallbackCount ? s_TypeCallbacks[typeIndex] : none;
}

RenderNodePreparation* ScheduleRenderNodePreparation(RenderNodeQueue& queue, const RenderNodeList nodeLists[kRenderNodeListCount],
                                                     const VisibleNodeList visibleLists[kRenderNodeListCount], const void* lodData,
                                                     int32_t flags, const JobWaitHandle* dependency)
{
    int total = 0;
    for (int l = 0; l < kRenderNodeListCount; ++l)
        total += visibleLists[l].count;
    if (total == 0)
        return nullptr;

    RenderNodePreparation* preparation = TakePreparation();
    for (RenderNodePrepareContext& context : preparation->contexts)
        context.scratch.SetLabel(queue.scratch.GetLabel());
    for (int t = 0; t < kRendererTypeCallbackCount; ++t)
        preparation->typeStates[t] = s_TypeCallbacks[t].begin != nullptr ? s_TypeCallbacks[t].begin() : nullptr;
    preparation->flags = flags;
    preparation->queue = &queue;
    for (int l = 0; l < kRenderNodeListCount; ++l)
    {
        preparation->nodeLists[l] = nodeLists[l];
        preparation->visibleLists[l] = visibleLists[l];
    }
    preparation->lodData = lodData;
    // No projectors are built, so a request to append them adds no room.
    queue.nodes.resize_uninitialized(size_t(total));

    const int wanted = IsJobSystemInitialized() ? CalculateJobCountWithMinIndicesPerJob(total, kMinRenderNodesPerPrepareJob) : 1;
    preparation->jobCount = SplitJobRanges(preparation->ranges, total, wanted < 1 ? 1 : wanted);
    for (int j = 0; j < preparation->jobCount; ++j)
    {
        RenderNodePrepareContext& context = preparation->contexts[j];
        context.nodes = queue.nodes.data();
        context.outputIndex = preparation->ranges[j].start;
        context.position = 0;
        context.preparation = preparation;
    }
    // A queue kept from the last frame has the blocks its jobs used then: all of them go to the jobs, dealt in
    // turn (a job's share of the nodes needs about its share of the blocks), and what a job leaves unused comes
    // back at the finish. Lending fewer would make a job that needs more take a new block every frame, and the
    // queue would keep each one as another spare.
    int lendTo = 0;
    while (queue.scratch.LendSpareTo(preparation->contexts[lendTo].scratch))
        lendTo = (lendTo + 1) % preparation->jobCount;
    preparation->previousCount = queue.preparedCount;

    if (preparation->jobCount == 1 && dependency == nullptr)
    {
        // One job is not worth a worker's wake-up: the calling thread fills the records itself.
        RunPreparationInline(*preparation);
        return preparation;
    }
    if (dependency != nullptr)
        SubmitJobForEachAfter(preparation->waitHandle, &PrepareRenderNodesJob, preparation, preparation->jobCount, &CompactRenderNodesJob,
                              *dependency);
    else
        SubmitJobForEach(preparation->waitHandle, &PrepareRenderNodesJob, preparation, preparation->jobCount, &CompactRenderNodesJob);
    return preparation;
}

void PrepareRenderNodesJob(void* userData, unsigned jobIndex)
{
    RenderNodePreparation& preparation = *static_cast<RenderNodePreparation*>(userData);
    RenderNodeFillFunction fills[kRendererTypeCallbackCount];
    for (int t = 0; t < kRendererTypeCallbackCount; ++t)
        fills[t] = FillOf(t, true);
    RenderNodePrepareContext& context = preparation.contexts[jobIndex];
    const JobRange& range = preparation.ranges[jobIndex];
    const int rangeEnd = range.start + range.count;
    int base = 0;
    for (int l = 0; l < kRenderNodeListCount && base < rangeEnd; ++l)
    {
        const int count = preparation.visibleLists[l].count;
        if (count > 0 && base + count > range.start)
        {
            SelectList(context, preparation, l);
            context.position = range.start - base > 0 ? range.start - base : 0;
            context.end = count < rangeEnd - base ? count : rangeEnd - base;
            while (context.position < context.end)
                fills[TypeIndexAt(context, context.position)](context);
        }
        base += count;
    }
}

void CompactRenderNodesJob(void* userData)
{
    RenderNodePreparation& preparation = *static_cast<RenderNodePreparation*>(userData);
    int produced[kMaxRenderNodePrepareJobs];
    for (int j = 0; j < preparation.jobCount; ++j)
        produced[j] = preparation.contexts[j].outputIndex - preparation.ranges[j].start;
    preparation.queue->preparedCount =
        CompactRenderNodeRanges(preparation.queue->nodes.data(), preparation.ranges, produced, preparation.jobCount);
}

void DefaultPrepareInJob(RenderNodePrepareContext& context)
{
    const int end = RunEnd(context);
    for (; context.position < end; ++context.position)
        if ((context.CurrentNode().flags & kSceneNodeRemovalPending) == 0)
            context.RecordFollowUp();
}

void DefaultPrepareOnMainThread(RenderNodePrepareContext& context)
{
    const int end = RunEnd(context);
    for (; context.position < end; ++context.position)
    {
        Renderer* renderer = context.CurrentNode().renderer;
        if (HasSomethingToDraw(renderer))
            EmitOnMainThread(context, *renderer);
    }
}

void PrepareReadyNodesInJob(RenderNodePrepareContext& context, RendererCheckFunction isReady)
{
    const int end = RunEnd(context);
    for (; context.position < end; ++context.position)
    {
        const SceneNode& node = context.CurrentNode();
        if ((node.flags & kSceneNodeRemovalPending) != 0 || !HasSomethingToDraw(node.renderer))
            continue;
        Renderer& renderer = *node.renderer;
        // A renderer with several sorting entries would write past this job's range.
        if (renderer.GetSortingEntryCount() == 1 && isReady(renderer))
        {
            RenderNodeQueue& queue = *context.preparation->queue;
            const int written = renderer.EmitRenderNode(queue, RequestFor(context, renderer, true));
            if (written >= 0)
                context.outputIndex = written + 1;
            if (written != kRenderNodeLeftToMainThread)
                continue;
        }
        context.RecordFollowUp();
    }
}

bool FinishRenderNodePreparation(RenderNodePreparation* preparation, dynamic_array<Renderer*>* followedUp)
{
    if (followedUp != nullptr)
        followedUp->resize_uninitialized(0);
    if (preparation == nullptr)
        return false;
    if (!IsJobComplete(preparation->waitHandle))
        WaitForJobCompletion(preparation->waitHandle);
    RenderNodeFillFunction fills[kRendererTypeCallbackCount];
    for (int t = 0; t < kRendererTypeCallbackCount; ++t)
        fills[t] = FillOf(t, false);

    RenderNodeQueue& queue = *preparation->queue;
    int count = queue.preparedCount;
    for (int j = 0; j < preparation->jobCount; ++j)
    {
        RenderNodePrepareContext& context = preparation->contexts[j];
        context.outputIndex = count;
        for (const RenderNodeFollowUp& followUp : context.followUps)
        {
            SelectList(context, *preparation, followUp.listIndex);
            context.position = followUp.position;
            context.end = followUp.position + 1;
            context.nodes = queue.nodes.data();
            if (followUp.position == -1)
                continue;
            if (followedUp != nullptr)
                followedUp->push_back(context.CurrentNode().renderer);
            fills[TypeIndexAt(context, context.position)](context);
        }
        count = context.outputIndex;
    }
    queue.preparedCount = count;
    queue.projectorCount = 0;
    const dynamic_array<ProjectorEntry>& projectors = GetProjectors();
    if ((preparation->flags & kPrepareAppendProjectors) != 0 && !projectors.empty())
    {
        // One record per projector at most, after the prepared ones, in key order.
        queue.nodes.resize_uninitialized(size_t(count) + projectors.size());
        const Camera* camera = GetCurrentCamera();
        for (const ProjectorEntry& entry : projectors)
            if (entry.projector != nullptr)
                count += AppendProjectorNode(entry.key, count, *entry.projector, queue, camera);
        queue.projectorCount = count - queue.preparedCount;
    }
    queue.nodes.resize_uninitialized(size_t(queue.preparedCount + queue.projectorCount));

    for (int t = 0; t < kRendererTypeCallbackCount; ++t)
        if (s_TypeCallbacks[t].end != nullptr)
            s_TypeCallbacks[t].end(preparation->typeStates[t]);
    for (int j = 0; j < preparation->jobCount; ++j)
        queue.scratch.Adopt(preparation->contexts[j].scratch);
    const bool changed = int(queue.nodes.size()) != preparation->previousCount;
    GiveBackPreparation(preparation);
    return changed;
}

bool PrepareRenderNodes(CullResults& results, int32_t flags, RenderNodeQueue& queue, dynamic_array<Renderer*>* followedUp)
{
    return PrepareRenderNodes(results.visibleDynamic.data(), int32_t(results.visibleDynamic.size()), flags, queue, followedUp);
}

bool PrepareRenderNodes(const int32_t* visibleDynamic, int32_t count, int32_t flags, RenderNodeQueue& queue,
                        dynamic_array<Renderer*>* followedUp)
{
    RendererRegistry& registry = GetRendererRegistry();
    RenderNodeList lists[kRenderNodeListCount];
    VisibleNodeList visible[kRenderNodeListCount];
    // The culling here yields the dynamic list only.
    lists[1].bounds = registry.GetDynamicNodeBounds();
    lists[1].nodes = registry.GetDynamicNodes();
    lists[1].count = registry.GetDynamicNodeCount();
    visible[1].indices = visibleDynamic;
    visible[1].count = count;
    RenderNodePreparation* preparation = ScheduleRenderNodePreparation(queue, lists, visible, nullptr, flags);
    if (preparation == nullptr && followedUp != nullptr)
        followedUp->resize_uninitialized(0);
    return FinishRenderNodePreparation(preparation, followedUp);
}
