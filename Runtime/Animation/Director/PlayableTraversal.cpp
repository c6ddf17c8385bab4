/*
 * Walks a playable tree depth first and carries the accumulated weight, speed and play state in
 * one DirectorFrameInfo shared by the nodes of the walk. TraversePlayables fills that record for a
 * node, asks the visitor's callback whether to descend, then repeats this for each connected
 * input. The prepare visitor advances time and sends notifications through NotifyPlayState, while
 * the process visitor hands on the visit's process pointer. News of changed topology travels back
 * up through the visits.
 */
#include "Runtime/Animation/Director/PlayableTraversal.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableConnections.h"
#include "Runtime/Animation/Director/ScriptMethodCache.h"

void TraversePlayables(PlayableVisitor& visitor, PlayableVisit& visit)
{
    Playable* playable = visit.playable;
    if (playable == nullptr)
        return;
    DirectorFrameInfo& info = *visit.info;
    if (visit.parent == nullptr)
    {
        visitor.allThreadSafe = 1;
        info.time = playable->GetTime();
        // A state that comes in as not playing is kept, so the root's own state can turn playing
        // into paused but not the reverse.
        if (info.effectivePlayState == kPlayStatePlaying)
            info.effectivePlayState = playable->GetPlayState();
        info.effectiveSpeed = float(playable->GetSpeed());
        info.effectiveWeight = info.weight = visit.weight;
    }
    visitor.allThreadSafe &= playable->IsThreadSafe() ? 1 : 0;
    // A leaf (most script playables) ends here, before its children's visit is made.
    if (!visitor.callback(visit, visitor) || playable->GetInputCount() == 0)
        return;
    // The info is shared and the recursion below overwrites it, so this node's values are saved
    // here for use with every input. With an effective weight of 0.5 and input weights of 0.5 and
    // 0.25 the children get 0.25 and 0.125.
    const float weight = info.effectiveWeight;
    const float speed = info.effectiveSpeed;
    const int32_t playState = info.effectivePlayState;
    // The children's visit is made once and the changes below gathered in a local: copying the whole visit per
    // child right after a byte of it was written stalls each copy on that store.
    PlayableVisit childVisit = visit;
    childVisit.parent = playable;
    uint8_t changedBelow = 0;
    // The count is read again each round because a callback below may resize this node's inputs.
    for (int32_t i = 0; i < playable->GetInputCount(); ++i)
    {
        // One read of the port gives the child and its weight.
        const PlayablePort& inputPort = *playable->GetInputPort(i);
        Playable* child = inputPort.playable != kOutputMarker ? inputPort.playable : nullptr;
        if (child == nullptr)
            continue;
        const float w = inputPort.weight;
        childVisit.playable = child;
        childVisit.weight = w;
        childVisit.topologyChangedBelow = 0;
        info.weight = w;
        info.effectiveWeight = weight * w;
        info.effectiveSpeed = float(double(speed) * child->GetSpeed());
        info.effectivePlayState = (playState == kPlayStatePlaying && child->GetPlayState() == kPlayStatePlaying) ? 1 : 0;
        TraversePlayables(visitor, childVisit);
        changedBelow |= childVisit.topologyChangedBelow;
    }
    visit.topologyChangedBelow |= changedBelow;
}

// Start comes before the play-state change and stop after it, so a behaviour sees OnGraphStart,
// OnBehaviourPlay and later OnBehaviourPause, OnGraphStop. The flags and the last notified state
// keep repeated calls silent.
void NotifyPlayState(Playable& playable, const DirectorFrameInfo& info)
{
    if ((info.kind == kTraversalGraphStart || info.kind == kTraversalEvaluate) && !playable.HasFlag(kPlayableGraphStarted))
    {
        playable.CallScriptMethod(kMethodOnGraphStart);
        playable.SetFlag(kPlayableGraphStarted, true);
        playable.SetFlag(kPlayableGraphStopped | kPlayableDone, false);
    }
    const int32_t state = info.effectivePlayState;
    if (state != playable.GetLastNotifiedPlayState())
    {
        playable.SetLastNotifiedPlayState(state);
        playable.OnPlayStateChanged(state);
        playable.ResolveScriptMethods();
        if (playable.GetScriptMethodIndex() > 0)
            playable.CallScriptMethodWithFrame(state == kPlayStatePlaying ? kMethodOnBehaviourPlay : kMethodOnBehaviourPause,
                                               playable.MakeFrameData(info));
    }
    if (info.kind == kTraversalGraphStop && playable.HasFlag(kPlayableGraphStarted) && !playable.HasFlag(kPlayableGraphStopped))
    {
        playable.CallScriptMethod(kMethodOnGraphStop);
        playable.SetFlag(kPlayableGraphStopped, true);
        playable.SetFlag(kPlayableGraphStarted, false);
    }
}

bool PrepareFrameVisitor(PlayableVisit& visit, PlayableVisitor&)
{
    Playable& playable = *visit.playable;
    DirectorFrameInfo& info = *visit.info;
    if (playable.IsDestroyed())
        return false;
    if (info.kind != kTraversalUpdate && info.kind != kTraversalEvaluate)
    {
        NotifyPlayState(playable, info);
        return true;
    }
    // A second path to the same node ends here within one frame, so neither its time nor its
    // subtree advances twice.
    if (playable.GetLastFrameId() == info.frameId)
        return false;
    playable.SetLastFrameId(info.frameId);
    if (info.effectivePlayState == kPlayStatePlaying)
    {
        playable.AdvanceTime(info.deltaTime * double(info.effectiveSpeed));
        if (visit.parent == nullptr)
            info.time = playable.GetTime();
    }
    NotifyPlayState(playable, info);
    if (info.effectivePlayState == kPlayStatePlaying)
        playable.PrepareFrame(visit);
    if (playable.HasFlag(kPlayableTopologyChanged))
    {
        visit.topologyChangedBelow = 1;
        playable.SetFlag(kPlayableTopologyChanged, false);
    }
    // A paused node still returns true, so that the nodes below learn of their effective pause.
    return true;
}

bool ProcessFrameVisitor(PlayableVisit& visit, PlayableVisitor&)
{
    Playable& playable = *visit.playable;
    // Only the node's own state is tested; stopping the descent at a paused node covers everything
    // below it.
    if (playable.IsDestroyed() || playable.GetPlayState() != kPlayStatePlaying)
        return false;
    playable.ProcessFrame(visit.port, *visit.info, visit.processPointer);
    return true;
}
