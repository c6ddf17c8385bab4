#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"

namespace
{
// Each pass run has its own serial; an Animator marked with it was visited already, so one Animator listed through
// several outputs runs once. The walk allocates nothing.
uint32_t g_PassSerial = 0;

template<class Step>
void ForEachTarget(const dynamic_array<PlayableOutput*>& outputs, Step step)
{
    const uint32_t serial = ++g_PassSerial;
    for (PlayableOutput* output : outputs)
    {
        Animator* target = output != nullptr ? static_cast<AnimationPlayableOutput*>(output)->GetTarget() : nullptr;
        if (target == nullptr || target->PassMark() == serial || !target->IsAddedToManager())
            continue;
        target->PassMark() = serial;
        step(*target);
    }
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
    ForEachTarget(outputs, [](Animator& animator) {
        if (AnimatorTakesPreparePass(animator))
            ++animator.Counts().prepares;
    });
}

void AnimatorWritePass(const dynamic_array<PlayableOutput*>& outputs)
{
    ForEachTarget(outputs, [](Animator& animator) {
        if (AnimatorTakesWritePass(animator))
            ++animator.Counts().writes;
    });
}
