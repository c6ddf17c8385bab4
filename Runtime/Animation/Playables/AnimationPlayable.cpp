/*
 * Carries binding state and the collecting, capturing and evaluating passes through a tree of
 * playables. A changed connection raises a flag that NeedsRebinding gathers from the top down and
 * CapturePose clears again, while MarkNeedsRebinding climbs the other way and leaves its request
 * on the root. On a playable without inputs the passes do nothing, so whatever a tree yields comes
 * from overrides.
 */
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

AnimationPlayable::AnimationPlayable() : Playable(kPlayableDataAnimation) {}

bool AnimationPlayable::SetInputConnection(Playable* source, int32_t index)
{
    // The flag goes up whatever the base call returns, so a refused connection also reports a
    // change.
    const bool result = Playable::SetInputConnection(source, index);
    m_ConnectionsChanged = 1;
    return result;
}

void AnimationPlayable::Bind(const AnimatorBindingSnapshot*)
{
    // Marks only this playable as bound and drops its own rebinding request; it does not recurse,
    // and connections-changed stays set until CapturePose or ClearConnectionsChanged.
    FinishBind();
}

void AnimationPlayable::EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                                          movrel::AnimationNodeOutput& output)
{
    // Each input writes into the same output and the port weights are not applied; blending is
    // left to the overrides.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* in = AnimationInput(i))
            in->EvaluateAnimation(snapshot, input, output);
}

void AnimationPlayable::CollectClips(dynamic_array<const AnimationClipObject*>& out)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(i))
            input->CollectClips(out);
}

void AnimationPlayable::Destroy()
{
    // Unbind is virtual and runs first, so an override gives up its bound data before the base
    // teardown.
    Unbind();
    Playable::Destroy();
}

AnimationPlayable* AnimationPlayable::AnimationInput(int32_t port) const
{
    Playable* p = GetInput(port);
    while (p != nullptr && p->GetDataType() != kPlayableDataAnimation)
        p = p->GetInput(port);
    return static_cast<AnimationPlayable*>(p);
}

bool AnimationPlayable::NeedsRebinding()
{
    bool needs = m_ConnectionsChanged != 0;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(i))
            needs |= input->NeedsRebinding();
    return needs;
}

bool AnimationPlayable::IsReady()
{
    bool ready = false;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(i))
            ready |= input->IsReady();
    return ready;
}

void AnimationPlayable::CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& out)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(i))
            input->CollectClipPlayables(out);
}

void AnimationPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& out)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(i))
            input->CollectControllerPlayables(out);
}

void AnimationPlayable::CollectAnimationEvents(dynamic_array<AnimationEventRange>& out, float weight)
{
    // Weights multiply on the way down: 0.5 passed in and a port weight of 0.4 hand 0.2 to that
    // input.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(i))
            input->CollectAnimationEvents(out, weight * GetInputWeight(i));
}

void AnimationPlayable::CapturePose(const AnimatorBindingSnapshot* snapshot, const movrel::AnimationNodeOutput* current)
{
    m_ConnectionsChanged = 0;
    m_SubtreeCaptureRequested = 0;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = AnimationInput(i))
            input->CapturePose(snapshot, current);
}

AnimationPlayable* AnimationPlayable::ChainRoot()
{
    Playable* p = this;
    // The chain has a bounded length; the limit only guards against a malformed cycle.
    for (int steps = 0; steps < 4096; ++steps)
    {
        // Only an unambiguous way up is followed: no output, or more than one, gives null. Unlike
        // AnimationInput, the climb does not look through playables of other data types; the last
        // animation playable below one is the root.
        if (p->GetOutputCount() != 1)
            return nullptr;
        Playable* consumer = p->GetOutputPort(0)->playable;
        if (consumer == kOutputMarker)
            return nullptr;
        if (consumer == nullptr)
            return p->GetDataType() == kPlayableDataAnimation ? static_cast<AnimationPlayable*>(p) : nullptr;
        if (consumer->GetDataType() != kPlayableDataAnimation)
            return p->GetDataType() == kPlayableDataAnimation ? static_cast<AnimationPlayable*>(p) : nullptr;
        p = consumer;
    }
    return nullptr;
}

void AnimationPlayable::MarkNeedsRebinding()
{
    m_NeedsRebinding = 1;
    if (AnimationPlayable* root = ChainRoot())
        root->SetSubtreeNeedsRebinding(true);
}
