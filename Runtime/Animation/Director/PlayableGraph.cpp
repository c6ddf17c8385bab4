/*
 * Links playables into a graph, evaluates it for a list of outputs and takes it down again.
 * Connect and Disconnect work on both ends of a link, the source's output port and the
 * destination's input port. Destroying takes two steps: DestroyPlayable cuts the links, flags the
 * playable and queues its handle, and FlushDestroyedPlayables, which Evaluate and DestroyContents
 * call, frees it. Evaluate prepares the playables behind the outputs through Traverse, then runs
 * the stage callbacks the outputs ask for. Play and Stop change the playing flag at once and queue
 * requests with the DirectorManager.
 */
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/Animation/Director/PlayableTraversal.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

#include <algorithm>

PlayableGraph::PlayableGraph() : m_PendingDestroy(kMemDirector) {}

PlayableGraph::~PlayableGraph()
{
    ReleaseResolver();
    ReleaseHandleNode(kGraphHandleKind, m_HandleNode);
}

void PlayableGraph::ReleaseResolver()
{
    if (m_Resolver.HasHandle() || m_Resolver.cachedWrapper != nullptr)
        if (PlayableScriptHost* host = GetPlayableScriptHost())
            host->Release(m_Resolver);
    m_Resolver = ManagedObjectHandle();
}

void PlayableGraph::AddPlayable(PlayableGraph& graph, Playable& playable)
{
    // The list, the count and the back pointer change together: FlushDestroyedPlayables unlinks
    // and counts down, and the checks in Connect and DestroyPlayable compare the back pointer.
    graph.m_Playables.push_back(playable);
    ++graph.m_PlayableCount;
    graph.SetFlag(kGraphDirty, true);
    playable.SetGraph(&graph);
}

Playable* PlayableGraph::CreatePlayable(PlayableGraph& graph, ScriptClass klass, void* instance)
{
    Playable* playable = VELMO_NEW(Playable, kMemDirector)(kPlayableDataScript, klass, instance);
    AddPlayable(graph, *playable);
    return playable;
}

void PlayableGraph::LinkOutput(PlayableOutput& output)
{
    m_Outputs.push_back(output);
    SetFlag(kGraphDirty, true);
}

namespace
{
// Whether the target is the playable or lies below it along its inputs. Graphs hold no cycle (Connect refuses the
// link that would close one), so the walk ends; a playable reached twice is walked once.
bool ReachesThroughInputs(Playable* from, const Playable* target)
{
    dynamic_array<Playable*> pending(kMemTempAlloc);
    dynamic_array<Playable*> seen(kMemTempAlloc);
    pending.push_back(from);
    while (!pending.empty())
    {
        Playable* p = pending.back();
        pending.pop_back();
        // Tested on the starting playable too, so connecting a playable to itself counts as a
        // cycle.
        if (p == target)
            return true;
        if (std::find(seen.begin(), seen.end(), p) != seen.end())
            continue;
        seen.push_back(p);
        for (int32_t i = 0; i < p->GetInputCount(); ++i)
            if (Playable* input = p->GetInput(i))
                pending.push_back(input);
    }
    return false;
}
}  // namespace

bool PlayableGraph::Connect(Playable* source, int32_t sourceOutputPort, Playable* destination, int32_t destinationInputPort)
{
    // Only a graph that is playing with the worker flag set refuses here. In a stopped graph the
    // link is allowed, and Play drops the worker flag when it finds a playable that is not
    // thread-safe.
    if (source != nullptr && source->GetGraph() != nullptr && source->GetGraph()->HasFlag(kGraphPlaying) &&
        source->GetGraph()->HasFlag(kGraphMayRunOnWorkers) && !source->IsThreadSafe())
    {
        const char* message = "Connecting a single-threaded Playable to a running multi-threaded PlayableGraph is not supported.  Stop the PlayableGraph first, then connect the Playable.";
        if (PlayableScriptHost* host = GetPlayableScriptHost())
            host->RaiseInvalidOperationException(message);
        VELMO_LOG_ERROR(message);
        return false;
    }
    if (destination == nullptr)
        return true;
    // The marker is a bare pointer value, not an object, so this case has to be settled before
    // anything below calls a method on destination. Only the source's side is recorded.
    if (destination == kOutputMarker)
        return source == nullptr || source->SetOutputConnection(kOutputMarker, sourceOutputPort);
    // A link between two graphs would let one graph's traversals, destroys and evaluation reach into the other, which
    // frees its playables on its own schedule.
    if (source != nullptr && source->GetGraph() != destination->GetGraph())
    {
        VELMO_LOG_ERROR("Cannot connect the Playable: the source and the destination belong to different PlayableGraphs.");
        return false;
    }
    // Every traversal follows the inputs down: a cycle would be followed for ever.
    if (source != nullptr && ReachesThroughInputs(source, destination))
    {
        VELMO_LOG_ERROR("Cannot connect the Playable: it is one of the source's own inputs, the graph would hold a cycle.");
        return false;
    }
    // The source may already feed this very input port through another of its output ports: the overwrite below
    // replaces that link, so that port lets it go, or it would keep pointing here once the input is cut (and dangle
    // once the destination is freed).
    const PlayablePort* before = destination->GetInputPort(destinationInputPort);
    // Decided before the two calls below, because the port that before points at is about to be
    // overwritten.
    const bool replacesOwnLink = source != nullptr && before != nullptr && before->playable == source;
    // The source's port is set first, so a refusal here leaves the destination untouched. If the
    // destination then refuses, the source's port is cleared again and no half link stays.
    if (source != nullptr && !source->SetOutputConnection(destination, sourceOutputPort))
        return false;
    if (!destination->SetInputConnection(source, destinationInputPort))
    {
        if (source != nullptr)
            source->SetOutputConnection(nullptr, sourceOutputPort);
        return false;
    }
    if (replacesOwnLink)
    {
        // Output port -1 counts as port 0 here. Example: output 0 already feeds this input and
        // Connect is called with output 2, so kept is 2, the loop finds port 0 still pointing at
        // the destination and clears it.
        const int32_t kept = sourceOutputPort == -1 ? 0 : sourceOutputPort;
        for (int32_t o = 0; o < source->GetOutputCount(); ++o)
            if (o != kept && source->GetOutputPort(o)->playable == destination)
            {
                source->ClearOutputConnection(o);
                break;
            }
    }
    return true;
}

void PlayableGraph::Disconnect(Playable* playable, int32_t inputPort)
{
    if (playable == nullptr)
        return;
    if (inputPort < 0 || inputPort >= playable->GetInputCount())
    {
        VELMO_LOG_ERROR_FORMAT("Attempt to disconnect invalid input (%d)", inputPort);
        return;
    }
    // Read before the port is emptied, since the source is needed afterwards to clear its own end
    // of the link.
    Playable* source = playable->GetInput(inputPort);
    playable->ClearInputConnection(inputPort);
    // The source's port that points here is the one to clear, whichever it is, through the source's own hook, so a
    // playable that keeps state for its output (an audio playable's group) lets it go.
    if (source != nullptr)
        source->ClearOutputPortTo(playable);
    if (PlayablePort* port = playable->MutableInputPort(inputPort))
        port->playable = nullptr;
    playable->MarkTopologyChanged();
}

void PlayableGraph::DisconnectAllInputs(Playable* playable)
{
    if (playable == nullptr)
        return;
    for (int32_t i = 0; i < playable->GetInputCount(); ++i)
        if (playable->GetInput(i) != nullptr)
            Disconnect(playable, i);
}

void PlayableGraph::DisconnectAllOutputs(Playable* playable)
{
    if (playable == nullptr)
        return;
    for (int32_t o = 0; o < playable->GetOutputCount(); ++o)
    {
        const PlayablePort* port = playable->GetOutputPort(o);
        Playable* target = port->playable;
        // An empty port has nothing to cut, and the output marker must not be dereferenced by the
        // loop below.
        if (target == nullptr || target == kOutputMarker)
            continue;
        // Cutting from the target's side lets Disconnect handle both ends. One output port
        // accounts for one input, hence the break: if two ports feed the same target, the second
        // finds the next input that still holds this playable.
        for (int32_t j = 0; j < target->GetInputCount(); ++j)
            if (target->GetInput(j) == playable)
            {
                Disconnect(target, j);
                break;
            }
        // A port left pointing at a target that has no link back is cleared too, so no dangling link stays.
        if (const PlayablePort* left = playable->GetOutputPort(o); left->playable == target)
            playable->ClearOutputConnection(o);
    }
}

namespace
{
// Another graph's playable would be freed by this graph's flush: unlinked from its own list behind its graph's back,
// and counted off this one.
bool DestroysInGraph(const PlayableGraph& graph, const Playable& playable)
{
    if (playable.GetGraph() == &graph)
        return true;
    VELMO_LOG_ERROR("Cannot destroy the Playable: it belongs to another PlayableGraph.");
    return false;
}
}  // namespace

// The playable stays in memory and in the graph's list until the next flush, so code that is
// walking the list can call this. From here on it counts as destroyed, and
// PlayableOutput::GetSourcePlayable no longer returns it.
void PlayableGraph::DestroyPlayable(PlayableGraph& graph, PlayableHandle handle)
{
    Playable* playable = static_cast<Playable*>(handle.Target());
    if (playable == nullptr || !DestroysInGraph(graph, *playable))
        return;
    DisconnectAllInputs(playable);
    DisconnectAllOutputs(playable);
    playable->SetFlag(kPlayableDestroyed, true);
    graph.m_PendingDestroy.push_back(handle);
    graph.SetFlag(kGraphDirty, true);
}

void PlayableGraph::DestroySubgraph(PlayableGraph& graph, PlayableHandle handle)
{
    Playable* playable = static_cast<Playable*>(handle.Target());
    if (playable == nullptr || playable->IsDestroyed() || !DestroysInGraph(graph, *playable))
        return;
    DisconnectAllOutputs(playable);
    // The inputs are read before their ports are cleared: DestroyPlayable disconnects as it goes. A playable reached
    // along several paths (a diamond) is taken once, where the first path reaches it, so shared inputs cost no second
    // walk (a lattice of diamonds would otherwise be walked once per path).
    dynamic_array<PlayableHandle> reached(kMemTempAlloc);
    dynamic_array<Playable*> seen(kMemTempAlloc);
    struct Walker
    {
        static void Collect(Playable& p, dynamic_array<PlayableHandle>& out, dynamic_array<Playable*>& seen)
        {
            // An input is added after its own inputs, so the deepest come first: if A takes B and
            // B takes C, reached holds C, B, and A itself is destroyed last. Other users of an
            // input are not looked at, so one that also feeds a playable outside this subtree is
            // destroyed as well.
            for (int32_t i = 0; i < p.GetInputCount(); ++i)
                if (Playable* input = p.GetInput(i); input != nullptr && !input->IsDestroyed() &&
                                                     std::find(seen.begin(), seen.end(), input) == seen.end())
                {
                    seen.push_back(input);
                    Collect(*input, out, seen);
                    out.push_back(input->GetHandle());
                }
        }
    };
    seen.push_back(playable);
    Walker::Collect(*playable, reached, seen);
    for (const PlayableHandle& h : reached)
        if (Playable* p = static_cast<Playable*>(h.Target()); p != nullptr && !p->IsDestroyed())
            DestroyPlayable(graph, h);
    DestroyPlayable(graph, handle);
    graph.SetFlag(kGraphDirty, true);
}

void PlayableGraph::FlushDestroyedPlayables(PlayableGraph& graph)
{
    // Outputs let go of their sources before anything is freed. A handle with a node that no
    // longer resolves, or that resolves to a flagged playable, is reset; a null handle has no node
    // and is left alone.
    for (PlayableOutput* output = graph.m_Outputs.first(); output != nullptr; output = graph.m_Outputs.NextOf(*output))
    {
        const PlayableHandle& source = output->GetSourceHandle();
        Playable* playable = static_cast<Playable*>(source.Target());
        if (source.node != nullptr && (playable == nullptr || playable->IsDestroyed()))
            output->SetSourcePlayable(nullptr);
    }
    dynamic_array<PlayableHandle> pending(kMemDirector);
    // Swapping leaves the graph with an empty queue, so a playable queued while Destroy runs waits
    // for the next flush instead of changing the array being walked.
    pending.swap(graph.m_PendingDestroy);
    for (const PlayableHandle& handle : pending)
    {
        // A handle whose playable is already gone resolves to null and is skipped, which keeps the
        // count from dropping twice.
        Playable* playable = static_cast<Playable*>(handle.Target());
        if (playable == nullptr)
            continue;
        playable->Destroy();
        playable->link.Unlink();
        --graph.m_PlayableCount;
        VELMO_DELETE(playable, kMemDirector);
    }
}

void PlayableGraph::Play(PlayableGraph& graph)
{
    if (graph.HasFlag(kGraphPlaying))
        return;
    // A single playable that is not thread-safe takes the whole graph off the workers. The flag is
    // only ever cleared here, so it stays off for later plays unless it is set elsewhere.
    if (graph.HasFlag(kGraphMayRunOnWorkers))
    {
        for (Playable* p = graph.m_Playables.first(); p != nullptr; p = graph.m_Playables.NextOf(*p))
            if (!p->IsThreadSafe())
            {
                graph.SetFlag(kGraphMayRunOnWorkers, false);
                break;
            }
    }
    // A graph in manual mode queues no request, yet still counts as playing, so SetStage and the
    // thread check in Connect treat it like the others.
    if (graph.m_UpdateMode != kUpdateManual)
        DirectorManager::Instance()->QueueRequest(graph, kRequestPlay);
    graph.SetFlag(kGraphPlaying, true);
}

void PlayableGraph::Stop(PlayableGraph& graph)
{
    if (!graph.HasFlag(kGraphPlaying))
        return;
    DirectorManager::Instance()->QueueRequest(graph, kRequestStop);
    graph.SetFlag(kGraphPlaying, false);
}

void PlayableGraph::SetUpdateMode(PlayableGraph& graph, int32_t mode)
{
    // Going manual queues a stop request whether or not the graph is playing. Other modes are just
    // stored.
    if (mode == kUpdateManual)
        DirectorManager::Instance()->QueueRequest(graph, kRequestStop);
    graph.m_UpdateMode = mode;
}

void PlayableGraph::SetStage(PlayableGraph& graph, int32_t stage)
{
    // The stage can change only while the graph is not playing. A call during play, or with a
    // stage outside 0 to kDirectorStageCount - 1, is ignored without a message.
    if (!graph.HasFlag(kGraphPlaying) && stage >= 0 && stage < kDirectorStageCount)
        graph.m_Stage = stage;
}

void PlayableGraph::SetResolver(PlayableGraph& graph, void* resolver)
{
    // The old resolver is let go first, so a null argument simply leaves the graph without one.
    graph.ReleaseResolver();
    if (resolver != nullptr)
        if (PlayableScriptHost* host = GetPlayableScriptHost())
            graph.m_Resolver = host->HoldStrong(resolver);
}

PlayableGraphHandle PlayableGraph::GetHandle(PlayableGraph& graph)
{
    return HandleFor<PlayableGraphHandle>(graph.m_HandleNode, kGraphHandleKind, &graph);
}

void PlayableGraph::Traverse(int32_t kind, uint64_t samplePosition, int32_t sampleRate, double dt)
{
    DirectorFrameInfo info;
    info.frameId = m_FrameId;
    info.deltaTime = dt;
    info.samplePosition = samplePosition;
    info.sampleRate = sampleRate;
    info.effectivePlayState = (kind == kTraversalGraphStop || kind == kTraversalGraphDestroy) ? kPlayStatePaused : kPlayStatePlaying;
    info.kind = kind;
    // Stored ahead of the early return, so it is up to date even without outputs.
    // ScriptOutputProcessFrame reads it back as its delta time.
    m_LastDeltaTime = dt;
    if (m_Outputs.empty())
    {
        VELMO_LOG_WARNING("PlayableGraph being evaluated with no outputs. Playables will not be updated");
        return;
    }
    for (PlayableOutput* output = m_Outputs.first(); output != nullptr; output = m_Outputs.NextOf(*output))
    {
        Playable* source = output->GetSourcePlayable();
        // The hook runs for outputs without a source too; only the walk is skipped for them.
        output->OnPreTraversal(info);
        if (source == nullptr)
            continue;
        // Each output's walk gets its own copy, so whatever is written through visit.info for one
        // source does not carry over to the next.
        DirectorFrameInfo own = info;
        PlayableVisitor visitor{&PrepareFrameVisitor};
        PlayableVisit visit;
        visit.info = &own;
        visit.playable = source;
        TraversePlayables(visitor, visit);
        // The mark stays on the output until NotifyDirtyOutputs reports it and clears it, so
        // several traversals in between lead to a single report.
        if (visit.topologyChangedBelow != 0)
            output->SetDirty(true);
    }
}

void PlayableGraph::NotifyDirtyOutputs()
{
    for (PlayableOutput* output = m_Outputs.first(); output != nullptr; output = m_Outputs.NextOf(*output))
        if (output->IsDirty())
        {
            output->OnTopologyChanged();
            output->SetDirty(false);
        }
}

namespace
{
// The outputs that share one function at one stage. The same function requested at two stages gets
// two buckets. The output pointers are borrowed and last only for one Evaluate.
struct StageBucket
{
    int32_t stage;
    StageCallbackFunction function;
    dynamic_array<PlayableOutput*> outputs{kMemTempAlloc};
};
}  // namespace

void PlayableGraph::Evaluate(PlayableGraph& graph, double dt)
{
    // Raised before the traversal, so that everything prepared in this pass carries the new id.
    graph.IncrementFrameId();
    graph.Traverse(kTraversalEvaluate, 0, 0, dt);
    // Each function runs once per stage with all its outputs, in the order the functions first appear.
    dynamic_array<StageBucket> buckets(kMemTempAlloc);
    dynamic_array<StageCallbackRequest> requests(kMemTempAlloc);
    for (PlayableOutput* output = graph.m_Outputs.first(); output != nullptr; output = graph.m_Outputs.NextOf(*output))
    {
        requests.clear_elements();
        output->CollectStageCallbacks(requests);
        for (const StageCallbackRequest& request : requests)
        {
            // Looked up afresh for every request, since emplace_back may move the buckets and
            // leave an earlier pointer dangling.
            StageBucket* bucket = nullptr;
            for (StageBucket& b : buckets)
                if (b.stage == request.stage && b.function == request.function)
                    bucket = &b;
            if (bucket == nullptr)
            {
                bucket = &buckets.emplace_back();
                bucket->stage = request.stage;
                bucket->function = request.function;
            }
            bucket->outputs.push_back(output);
        }
    }
    // Stages run in ascending order, and within a stage the buckets keep the order they were made
    // in. Three script outputs, for instance, share one bucket at kDefaultDirectorStage and get
    // one call with all three.
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
        for (StageBucket& bucket : buckets)
            if (bucket.stage == stage)
                bucket.function(bucket.outputs);
    graph.SetFlag(kGraphEvaluationRequested, false);
    // Comes last because the callbacks still work on the playables; one destroyed during the
    // traversal or a callback is freed here.
    FlushDestroyedPlayables(graph);
}

void PlayableGraph::DestroyContents()
{
    // Runs while the links are still whole, so the walk can reach the playables behind each
    // output. They see a paused play state.
    Traverse(kTraversalGraphDestroy, 0, 0, 0.0);
    // The list can be walked while destroying because DestroyPlayable only queues; the flush below
    // does the unlinking.
    for (Playable* p = m_Playables.first(); p != nullptr; p = m_Playables.NextOf(*p))
        if (!p->IsDestroyed())
            DestroyPlayable(*this, p->GetHandle());
    FlushDestroyedPlayables(*this);
    // Each round takes the head of the list, so the loop ends only because Unlink removes that
    // output.
    while (PlayableOutput* output = m_Outputs.first())
    {
        output->OnDestroy();
        output->ReleaseResources();
        output->link.Unlink();
        VELMO_DELETE(output, kMemDirector);
    }
}
