/*
 * Owns the playable graphs and runs them stage by stage. Play, stop and destroy requests go onto a
 * lock-free stack and take effect in ProcessPendingRequests, which moves graphs between the
 * playing and idle rings and then rebuilds the schedule from the playing ones. RunStage handles
 * requests, traverses the stage's graphs (on worker jobs where allowed) and then calls the stage's
 * output callbacks. BeginFrame and BeginFixedStep must come before the stages they serve, since
 * they refresh the time records and frame ids. The schedule holds raw graph and output pointers,
 * so it has to be rebuilt after requests are handled.
 */
#include "Runtime/Animation/Director/DirectorManager.h"
#include <cmath>
#include <cstdlib>
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/BaseClasses/IAudio.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

namespace
{
DirectorManager* g_Director = nullptr;

// The link has to stay the first member: nodes popped from the stack are cast straight to
// GraphRequest, and the destructor frees a request through its node pointer.
struct GraphRequest
{
    LockFreeNode link;
    PlayableGraph* graph;
    int32_t kind;
};
}  // namespace

void DirectorManager::Create()
{
    if (g_Director != nullptr)
        return;
    // The connection pool and handle free lists are set up before the manager and torn down after
    // it, because the manager's destructor still destroys graph contents.
    PlayableConnectionPool::Instance().Setup();
    SetupHandleFreeLists();
    g_Director = VELMO_NEW(DirectorManager, kMemDirector)();
}

void DirectorManager::Destroy()
{
    if (g_Director == nullptr)
        return;
    // Handled while g_Director is still set, so callbacks run by these requests can reach the
    // manager through Instance.
    g_Director->ProcessPendingRequests();
    VELMO_DELETE(g_Director, kMemDirector);
    g_Director = nullptr;
    PlayableConnectionPool::Instance().Teardown();
    TeardownHandleFreeLists();
}

DirectorManager* DirectorManager::Instance()
{
    return g_Director;
}

DirectorManager::DirectorManager() : m_Requests(LockFreeNodeStack::Create())
{
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
    {
        m_WorkerEntries[stage].set_memory_label(kMemDirector);
        m_MainEntries[stage].set_memory_label(kMemDirector);
        m_StageCallbacks[stage].set_memory_label(kMemDirector);
    }
    m_EvaluationRequests.reserve(10);
}

DirectorManager::~DirectorManager()
{
    // Graphs nobody destroyed go with the manager, contents first.
    for (DirectorList<PlayableGraph>* list : {&m_Playing, &m_Idle})
        while (PlayableGraph* graph = list->first())
        {
            graph->link.Unlink();
            graph->DestroyContents();
            FreeGraph(graph);
        }
    ClearSchedule();
    // Requests still queued here are freed without being handled, since the graphs they point to
    // are already gone.
    for (LockFreeNode* node = m_Requests->PopAll(); node != nullptr;)
    {
        LockFreeNode* next = node->next;
        VELMO_FREE(kMemTempJobAlloc, node);
        node = next;
    }
    LockFreeNodeStack::Destroy(m_Requests);
}

PlayableGraph* DirectorManager::CreateGraph()
{
    PlayableGraph* graph = VELMO_NEW(PlayableGraph, kMemDirector)();
    // A new graph starts idle and is not scheduled until a play request for it has been handled.
    m_Idle.push_back(*graph);
    return graph;
}

void DirectorManager::FreeGraph(PlayableGraph* graph)
{
    VELMO_DELETE(graph, kMemDirector);
}

void DirectorManager::DestroyGraph(PlayableGraphHandle handle)
{
    PlayableGraph* graph = static_cast<PlayableGraph*>(handle.Target());
    if (graph == nullptr)
        return;
    graph->ReleaseResolver();
    // The handle goes invalid at once, but the graph's memory stays until the destroy request is
    // handled.
    graph->InvalidateHandle();
    QueueRequest(*graph, kRequestDestroy);
}

// Nothing happens to the graph here; the request waits for ProcessPendingRequests. It carries a
// raw pointer, so a graph may be freed only after its queued requests have been cleared.
void DirectorManager::QueueRequest(PlayableGraph& graph, GraphRequestKind kind)
{
    GraphRequest* request = static_cast<GraphRequest*>(VELMO_MALLOC(kMemTempJobAlloc, sizeof(GraphRequest)));
    request->link.next = nullptr;
    request->graph = &graph;
    request->kind = kind;
    m_Requests->Push(&request->link);
}

void DirectorManager::DropQueuedRequestsFor(const PlayableGraph* graph)
{
    LockFreeNode* queued = m_Requests->PopAll();
    LockFreeNode* last = nullptr;
    for (LockFreeNode* n = queued; n != nullptr; n = n->next)
    {
        // Clearing the pointer instead of unlinking the node keeps the chain intact;
        // ProcessPendingRequests frees such a request and skips it.
        if (reinterpret_cast<GraphRequest*>(n)->graph == graph)
            reinterpret_cast<GraphRequest*>(n)->graph = nullptr;
        last = n;
    }
    if (queued != nullptr)
        m_Requests->PushChain(queued, last);
}

size_t DirectorManager::PendingRequestCount() const
{
    // Counting walks a snapshot taken off the stack and pushed back in the same order.
    LockFreeNode* chain = m_Requests->PopAll();
    size_t count = 0;
    LockFreeNode* last = nullptr;
    for (LockFreeNode* n = chain; n != nullptr; n = n->next)
    {
        ++count;
        last = n;
    }
    if (chain != nullptr)
        m_Requests->PushChain(chain, last);
    return count;
}

void DirectorManager::ProcessPendingRequests()
{
    // A callback that calls back in returns here at once. What it queued is taken by a later pass
    // of the outer call, or stays on the stack for the next call once kRequestPassLimit passes are
    // used up.
    if (m_ProcessingRequests != 0)
        return;
    m_ProcessingRequests = 1;
    bool handled = false;
    for (int pass = 0; pass < kRequestPassLimit; ++pass)
    {
        LockFreeNode* chain = m_Requests->PopAll();
        if (chain == nullptr)
            break;
        // The stack gives newest first; requests are handled oldest first.
        dynamic_array<GraphRequest*> ordered(kMemTempAlloc);
        for (LockFreeNode* n = chain; n != nullptr; n = n->next)
            ordered.push_back(reinterpret_cast<GraphRequest*>(n));
        // Play followed by stop pops as stop, play; walking from the last index down handles play
        // first, and the graph ends up idle.
        for (size_t i = ordered.size(); i-- > 0;)
        {
            GraphRequest* request = ordered[i];
            PlayableGraph* graph = request->graph;
            const int32_t kind = request->kind;
            // Graph and kind are copied out above because the request is freed before any callback
            // can run.
            VELMO_FREE(kMemTempJobAlloc, request);
            handled = true;
            if (graph == nullptr)
                continue;
            graph->link.Unlink();
            graph->IncrementFrameId();
            if (kind == kRequestPlay)
            {
                graph->Traverse(kTraversalGraphStart, 0, 0, 0.0);
                m_Playing.push_back(*graph);
            }
            else if (kind == kRequestStop)
            {
                graph->Traverse(kTraversalGraphStop, 0, 0, 0.0);
                m_Idle.push_back(*graph);
            }
            else
            {
                // Later requests for the graph being freed must not reach it: those of this pass, and those queued
                // before or by its destroy callbacks (a callback may still play or stop the graph it is told of),
                // so the queue is searched once the contents are gone.
                for (size_t j = i; j-- > 0;)
                    if (ordered[j]->graph == graph)
                        ordered[j]->graph = nullptr;
                graph->DestroyContents();
                DropQueuedRequestsFor(graph);
                FreeGraph(graph);
            }
        }
    }
    // One rebuild serves all passes. It cannot be left out, as the old schedule may still point to
    // graphs freed above.
    if (handled)
        RebuildSchedule();
    m_ProcessingRequests = 0;
}

void DirectorManager::ClearSchedule()
{
    // Tells a RunStageCallbacks walk in progress that the callbacks it iterates over have been
    // deleted.
    ++m_ScheduleGeneration;
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
    {
        m_WorkerEntries[stage].clear_elements();
        m_MainEntries[stage].clear_elements();
        for (StageCallback* callback : m_StageCallbacks[stage])
            VELMO_DELETE(callback, kMemDirector);
        m_StageCallbacks[stage].clear_elements();
    }
}

// Entries follow the order of the playing ring. Outputs that ask for the same function in the same
// stage share one StageCallback: if two outputs both request F in stage 3, F is called once with
// both of them.
void DirectorManager::RebuildSchedule()
{
    ClearSchedule();
    dynamic_array<StageCallbackRequest> requests(kMemTempAlloc);
    for (PlayableGraph* graph = m_Playing.first(); graph != nullptr; graph = m_Playing.NextOf(*graph))
    {
        // The time is a placeholder; EvaluateStage fills it in just before the traversal.
        GraphScheduleEntry entry{DirectorTimeRecord(), graph};
        const int stage = graph->GetStage();
        (graph->HasFlag(kGraphMayRunOnWorkers) ? m_WorkerEntries : m_MainEntries)[stage].push_back(entry);
        const DirectorList<PlayableOutput>& outputs = graph->GetOutputs();
        for (PlayableOutput* output = outputs.first(); output != nullptr; output = outputs.NextOf(*output))
        {
            requests.clear_elements();
            output->CollectStageCallbacks(requests);
            for (const StageCallbackRequest& request : requests)
            {
                // A request for a stage out of range is dropped, as the stage indexes a fixed-size
                // array.
                if (request.stage < 0 || request.stage >= kDirectorStageCount)
                    continue;
                StageCallback* found = nullptr;
                for (StageCallback* callback : m_StageCallbacks[request.stage])
                    if (callback->function == request.function)
                        found = callback;
                if (found == nullptr)
                {
                    found = VELMO_NEW(StageCallback, kMemDirector)();
                    found->function = request.function;
                    m_StageCallbacks[request.stage].push_back(found);
                }
                found->outputs.push_back(output);
            }
        }
    }
}

void DirectorManager::TraverseEntry(GraphScheduleEntry& entry)
{
    const DirectorTimeRecord& t = entry.time;
    double dt = 0.0;
    switch (entry.graph->GetUpdateMode())
    {
        case kUpdateDSPClock: dt = t.dspDelta; break;
        case kUpdateGameTime: dt = t.frameDelta; break;
        case kUpdateUnscaledGameTime: dt = t.unscaledDelta; break;
        // Graphs in any other update mode are still traversed, but with a zero step.
        default: dt = 0.0; break;
    }
    const uint64_t position = entry.graph->GetUpdateMode() == kUpdateDSPClock ? t.dspSamplePosition : t.gameSamplePosition;
    entry.graph->Traverse(kTraversalUpdate, position, t.sampleRate, dt);
}

void DirectorManager::TraverseEntryJob(void* userData, unsigned index)
{
    dynamic_array<GraphScheduleEntry>& entries = *static_cast<dynamic_array<GraphScheduleEntry>*>(userData);
    // The job receives only the entry array and an index, so the manager is reached through the
    // global.
    g_Director->TraverseEntry(entries[index]);
}

void DirectorManager::EvaluateStage(int stage)
{
    if (stage < 0 || stage >= kDirectorStageCount)
        return;
    // Stages 0 and 1 run on the fixed-step record, later ones on the frame record.
    const DirectorTimeRecord& time = stage <= 1 ? m_FixedTime : m_GameTime;
    dynamic_array<GraphScheduleEntry>& workers = m_WorkerEntries[stage];
    for (GraphScheduleEntry& entry : workers)
        entry.time = time;
    if (!workers.empty())
    {
        if (m_UseJobs && IsJobSystemInitialized())
        {
            JobWaitHandle handle;
            SubmitJobForEach(handle, &TraverseEntryJob, &workers, int(workers.size()), nullptr);
            // The jobs hold a pointer to the entry array, so it must not change before they
            // finish; main-thread graphs start only after this wait.
            WaitForJobCompletion(handle);
        }
        else
            for (GraphScheduleEntry& entry : workers)
                TraverseEntry(entry);
    }
    // Main-thread traversals may run managed code that changes the list: walk by index over a fresh size.
    dynamic_array<GraphScheduleEntry>& mains = m_MainEntries[stage];
    for (size_t i = 0; i < mains.size(); ++i)
    {
        mains[i].time = time;
        // Copied because the traversal may change the list, which could leave a reference into it
        // dangling.
        GraphScheduleEntry entry = mains[i];
        TraverseEntry(entry);
    }
    // Outputs are notified on the calling thread, once all traversals of the stage are done.
    for (GraphScheduleEntry& entry : workers)
        entry.graph->NotifyDirtyOutputs();
    for (size_t i = 0; i < mains.size(); ++i)
        mains[i].graph->NotifyDirtyOutputs();
}

void DirectorManager::RunStageCallbacks(int stage)
{
    if (stage < 0 || stage >= kDirectorStageCount)
        return;
    // A callback that leads to a schedule rebuild frees the list being walked: the walk stops there, without copying
    // the list every frame.
    const uint32_t generation = m_ScheduleGeneration;
    dynamic_array<StageCallback*>& callbacks = m_StageCallbacks[stage];
    for (size_t i = 0; i < callbacks.size() && generation == m_ScheduleGeneration; ++i)
        callbacks[i]->function(callbacks[i]->outputs);
}

void DirectorManager::RunStage(int stage)
{
    // Requests come first so the stage sees a current schedule, and callbacks last so they see
    // outputs already evaluated for this stage.
    ProcessPendingRequests();
    EvaluateStage(stage);
    RunStageCallbacks(stage);
}

void DirectorManager::BeginFrame()
{
    PlayableConnectionPool::Instance().Refill();
    if (m_Clock.timeScale != nullptr)
    {
        m_GameTime.timeScale = m_Clock.timeScale();
        m_GameTime.frameDelta = m_Clock.frameDelta();
        m_GameTime.unscaledDelta = m_Clock.unscaledDelta();
    }
    // Has to follow the clock reads, as it derives its sample advance from unscaledDelta.
    UpdateDSPTime(m_GameTime, m_Clock.audio != nullptr ? m_Clock.audio() : nullptr);
    // Stages 0 and 1 are left to BeginFixedStep, so their frame ids advance per fixed step and not
    // per frame.
    for (int stage = 2; stage < kDirectorStageCount; ++stage)
    {
        for (GraphScheduleEntry& entry : m_WorkerEntries[stage])
            entry.graph->IncrementFrameId();
        for (GraphScheduleEntry& entry : m_MainEntries[stage])
            entry.graph->IncrementFrameId();
    }
}

void DirectorManager::BeginFixedStep()
{
    if (m_Clock.timeScale != nullptr)
    {
        m_FixedTime.timeScale = m_Clock.timeScale();
        // The fixed step's length takes the place of the frame delta, so game-time graphs in
        // stages 0 and 1 advance by it.
        m_FixedTime.frameDelta = m_Clock.fixedDelta();
        m_FixedTime.unscaledDelta = m_Clock.unscaledDelta();
    }
    for (int stage = 0; stage < 2; ++stage)
    {
        for (GraphScheduleEntry& entry : m_WorkerEntries[stage])
            entry.graph->IncrementFrameId();
        for (GraphScheduleEntry& entry : m_MainEntries[stage])
            entry.graph->IncrementFrameId();
    }
}

void DirectorManager::EvaluateRequestedGraphs()
{
    dynamic_array<PlayableGraphHandle> requests(kMemTempAlloc);
    // Taking the whole list lets an evaluation add new requests without disturbing this loop; they
    // wait for the next call.
    requests.swap(m_EvaluationRequests);
    // The member now has the local's temporary label, which must not stay on an array that
    // outlives this call.
    m_EvaluationRequests.set_memory_label(kMemDirector);
    // Handles are stored instead of pointers, so a graph destroyed since its request resolves to
    // null and is skipped.
    for (const PlayableGraphHandle& handle : requests)
        if (PlayableGraph* graph = static_cast<PlayableGraph*>(handle.Target()); graph != nullptr && graph->HasFlag(kGraphEvaluationRequested))
            PlayableGraph::Evaluate(*graph, 0.0);
    ProcessPendingRequests();
}

void DirectorManager::FlushPlayingGraphs()
{
    for (PlayableGraph* graph = m_Playing.first(); graph != nullptr; graph = m_Playing.NextOf(*graph))
        PlayableGraph::FlushDestroyedPlayables(*graph);
}

void DirectorManager::BroadcastApplicationPause(bool paused)
{
    // Playables of idle graphs are not told.
    for (PlayableGraph* graph = m_Playing.first(); graph != nullptr; graph = m_Playing.NextOf(*graph))
    {
        const DirectorList<Playable>& playables = graph->GetPlayables();
        for (Playable* p = playables.first(); p != nullptr; p = playables.NextOf(*p))
            p->OnApplicationPause(paused);
    }
}

void DirectorManager::ClearDSPState()
{
    m_GameTime.ClearDSPState();
    m_FixedTime.ClearDSPState();
}

namespace
{
// Adds a whole and fractional sample advance, carrying the fraction above 1 into the position.
void AdvanceSamples(uint64_t& position, double& fraction, double advance)
{
    // With fraction 0.75 and advance 800.5, the position gains 800, the fraction reaches 1.25, and
    // the carry makes that 801 and 0.25. Both parts are below 1, so one carry is enough. The
    // advance must not be negative, as it is converted to unsigned.
    const double whole = std::floor(advance);
    position += uint64_t(whole);
    fraction += advance - whole;
    if (fraction >= 1.0)
    {
        position += 1;
        fraction -= 1.0;
    }
}
}  // namespace

// Keeps two sample positions against the audio clock. The game position follows the unscaled delta
// and snaps to the clock when it strays too far; the DSP position is never snapped once started,
// but is steered gradually by a smoothed drift, so its delta stays even though the clock may move
// in steps.
void UpdateDSPTime(DirectorTimeRecord& r, IAudio* audio)
{
    if (audio == nullptr)
    {
        r.ClearDSPState();
        return;
    }
    if (r.sampleRate == 0)
        r.sampleRate = audio->GetOutputSampleRate();
    if (r.dspBufferSize == 0)
        r.dspBufferSize = audio->GetDSPBufferSize();
    const uint64_t d = audio->GetDSPClock();
    if (r.lastDSPClock == 0)
        r.lastDSPClock = d;
    // Samples expected for this frame: 48000 Hz and 1/60 s give 800.
    const double e = double(r.sampleRate) * double(r.unscaledDelta);
    AdvanceSamples(r.gameSamplePosition, r.gameSampleFraction, e);
    // The unsigned difference wraps and the cast restores its sign: position 1000 against clock
    // 1500 gives -500. With a buffer of 1024 the position snaps once it is more than 2048 samples
    // off in either direction.
    const int64_t gap = int64_t(r.gameSamplePosition - d);
    if (std::llabs(gap) > 2 * int64_t(r.dspBufferSize))
    {
        r.gameSamplePosition = d;
        r.gameSampleFraction = 0.0;
    }
    double advance = e;
    // Zero means not started: the position takes the clock's value and does not advance in this
    // call, so dspDelta comes out as 0.
    if (r.dspSamplePosition == 0)
    {
        r.dspSamplePosition = d;
        r.dspSampleFraction = 0.0;
        r.smoothedDrift = 0.0;
        advance = 0.0;
    }
    // The drift is taken in 64 bits: positions past 2^31 samples (about 12 hours at 48 kHz) stay exact.
    if (d != r.lastDSPClock)
        r.smoothedDrift = r.smoothedDrift * 0.5 + double(int64_t(d) - int64_t(r.dspSamplePosition)) * 0.5;
    // Small drift is tolerated up to half a buffer; beyond it, half the drift is made up per
    // second. With a buffer of 1024, a drift of 400 is ignored, while 600 at 1/60 s adds 5
    // samples, turning an advance of 800 into 805.
    const double correction = std::fabs(r.smoothedDrift) > double(r.dspBufferSize / 2)
                                  ? r.smoothedDrift * double(r.unscaledDelta) * 0.5 : 0.0;
    // Keeps the position from running backwards when the drift is below minus two seconds of
    // samples, where the correction would outweigh the advance.
    const double u = std::max(advance + correction, 0.0);
    AdvanceSamples(r.dspSamplePosition, r.dspSampleFraction, u);
    // Includes the correction, so DSP-clock graphs step by what the position really moved: 805
    // samples at 48000 Hz give about 16.77 ms instead of 16.67.
    r.dspDelta = r.sampleRate != 0 ? float(u / double(r.sampleRate)) : 0.0f;
    // The drift average changes only when the clock differs from this value, so frames in which
    // the clock stood still do not distort it.
    r.lastDSPClock = d;
}
