#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"

namespace
{
// Each pass run has its own serial; an Animator marked with it was collected already, so one Animator listed through
// several outputs runs once. The list is kept from run to run, so the passes allocate nothing once it has grown.
dynamic_array<Animator*>& CollectTargets(const dynamic_array<PlayableOutput*>& outputs)
{
    static dynamic_array<Animator*> targets(kMemAnimation);
    static uint32_t serial = 0;
    ++serial;
    targets.clear_elements();
    for (PlayableOutput* output : outputs)
    {
        Animator* target = output != nullptr ? static_cast<AnimationPlayableOutput*>(output)->GetTarget() : nullptr;
        if (target == nullptr || !target->IsAddedToManager() || target->PassMark() == serial)
            continue;
        target->PassMark() = serial;
        targets.push_back(target);
    }
    return targets;
}
}  // namespace

bool AnimatorTakesPreparePass(Animator& animator)
{
    if (!animator.EnsureBound())
        return false;
    // A completely culled Animator neither evaluates nor writes while invisible.
    return animator.GetCullingMode() != kCullingComplete || animator.IsVisible();
}

bool AnimatorTakesWritePass(Animator& animator)
{
    if (!animator.IsBound())
        return false;
    return animator.GetCullingMode() == kCullingNone || animator.IsVisible();
}

void AnimatorPreparePass(const dynamic_array<PlayableOutput*>& outputs)
{
    for (Animator* animator : CollectTargets(outputs))
        if (AnimatorTakesPreparePass(*animator))
            ++animator->Counts().prepares;
}

void AnimatorWritePass(const dynamic_array<PlayableOutput*>& outputs)
{
    for (Animator* animator : CollectTargets(outputs))
        if (AnimatorTakesWritePass(*animator))
            ++animator->Counts().writes;
}
