// The Animator's root-motion step: "OnAnimatorMove" to the scripts that move the object themselves, the states'
// move messages, then, with root motion applied and nobody else moving it, the frame's motion offered as built-in
// motion ("OnAnimatorMoveBuiltin", which a body takes) and applied to the Transform when nobody took it; last the
// root's own values. No tree is ready here (IsReady is false for every tree), so the evaluated root never replaces
// the built-in motion. A recording played back places the root from its frame's avatar memory instead.
#include "Runtime/Animation/Animator/Animator.h"

#include <algorithm>
#include "Runtime/Animation/Animator/AnimatorBoundValues.h"
#include "Runtime/Animation/Animator/AnimatorMessages.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"

namespace
{
Transform* TransformOf(Animator& animator)
{
    GameObject* go = animator.GetGameObject();
    return go != nullptr ? dynamic_cast<Transform*>(go->GetTransformComponent()) : nullptr;
}

// The Transform placed at a world position and rotation (normalised); set, and so marked changed, only when either
// differs.
void PlaceTransform(Transform& transform, const Vector3f& position, const Quaternionf& rotation)
{
    Vector3f current;
    Quaternionf turned;
    transform.ComputeWorldPositionAndRotation(current, turned);
    const Quaternionf normalised = NormalizedOrIdentity(rotation);
    if (!(current == position) || !(turned == normalised))
        transform.SetWorldPositionAndRotation(position, normalised);
}
} // namespace

void Animator::PlaceRootFromRecording()
{
    Transform* transform = TransformOf(*this);
    if (transform == nullptr || m_AvatarMemory == nullptr)
        return;
    // The recorded frame's avatar transform places the root when root motion is applied; the root's own values are
    // written as outside playback.
    if (m_ApplyRootMotion != 0)
    {
        const movrel::xform& x = m_AvatarMemory->avatarX;
        PlaceTransform(*transform, Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
    }
    if (m_Values != nullptr && !m_ValuesDirty)
        WriteRootTransform(*m_Values, m_ApplyRootMotion != 0);
}

void Animator::RootMotionStep()
{
    SetGuardFlag(kAnimatorGuardRootMotion, true);
    // A recording played back holds the root already: no script, behaviour or built-in motion moves it.
    if (IsPlayingBack())
    {
        PlaceRootFromRecording();
        SetGuardFlag(kAnimatorGuardRootMotion, false);
        return;
    }
    bool scriptMoved = false;
    if (GameObject* go = GetGameObject(); go != nullptr && go->CanHandleMessage(kOnAnimatorMove))
    {
        // No DestroyImmediate while scripts answer.
        ObjectGuardScope guard(ReadObjectGuardFlags() | kObjectGuardForbidImmediateDestroy);
        MessageData none;
        go->SendMessageAny(kOnAnimatorMove, none);
        scriptMoved = true;
    }
    // The states' behaviours may move the object too.
    bool behaviourMoved = false;
    if (IsBound())
    {
        ObjectGuardScope guard(ReadObjectGuardFlags() | kObjectGuardForbidImmediateDestroy);
        behaviourMoved = DispatchBehaviourMessages(8);
    }
    // A script or behaviour that moved the object stops the built-in motion; the root's values are written still.
    if (IsBound() && !scriptMoved && !behaviourMoved && m_ApplyRootMotion != 0)
        ApplyBuiltinRootMotion();
    // The callbacks may have unbound the Animator or taken its values away.
    if (IsBound() && m_Values != nullptr && !m_ValuesDirty)
        WriteRootTransform(*m_Values, m_ApplyRootMotion != 0);
    SetGuardFlag(kAnimatorGuardRootMotion, false);
}

void Animator::ApplyBuiltinRootMotion()
{
    if ((m_GuardFlags & kAnimatorGuardRootMotion) == 0 || !IsBound() || IsPlayingBack())
        return;
    GameObject* go = GetGameObject();
    Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    RootMotionData data{m_Motion.deltaPosition, NormalizedOrIdentity(m_Motion.movedRotation), m_Motion.gravityWeight, false};
    MessageData message;
    message.type = RootMotionDataValueType();
    message.pointerValue = &data;
    ++m_Counts.builtinRootMotions;
    go->SendMessageAny(kOnAnimatorMoveBuiltin, message);
    // A handler (a body) applied it, or there is no motion: the Transform stays where it is.
    if (data.didApply)
        return;
    const Vector3f& v = m_Motion.velocity;
    const Vector3f& w = m_Motion.angularVelocity;
    if (!m_Motion.matched && v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && w.x == 0.0f && w.y == 0.0f && w.z == 0.0f)
        return;
    // The handler may have destroyed the object's Transform (deferred) or unbound the Animator.
    if (!IsBound() || TransformOf(*this) != transform)
        return;
    PlaceTransform(*transform, m_Motion.movedPosition, m_Motion.movedRotation);
}

bool Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int32_t bodyPart,
                           const Vector3f& positionWeights, float rotationWeight, float startNormalizedTime,
                           float targetNormalizedTime)
{
    const char* refusal = nullptr;
    movrel::ClipStateInfo state;
    AnimatorControllerPlayable* controller = GetOwnedControllerPlayable();
    if (controller == nullptr || !controller->IsInitialised() || !controller->GetStateInfo(0, 0, state))
        refusal = "the Animator plays no controller";
    else if (controller->IsInTransition(0))
        refusal = "the base layer is in a transition";
    else if (HasHumanAvatar())
        refusal = "a human avatar's body parts are not matched in this engine";
    else if (bodyPart != 0)
        refusal = "only the root (0) is matched without a human avatar";
    else if (!(startNormalizedTime <= targetNormalizedTime))
        refusal = "the start normalized time is past the target normalized time";
    if (refusal != nullptr)
    {
        ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__, "Animator.MatchTarget: %s; nothing is matched.", refusal);
        return false;
    }
    m_TargetMatch = AnimatorTargetMatch();
    m_TargetMatch.startNormalizedTime = startNormalizedTime;
    m_TargetMatch.targetNormalizedTime = targetNormalizedTime;
    m_TargetMatch.lastNormalizedTime = state.normalizedTime;
    m_TargetMatch.bodyPart = bodyPart;
    m_TargetMatch.stateID = int32_t(state.fullNameID);
    m_TargetMatch.targetPosition = position;
    m_TargetMatch.targetRotation = NormalizedOrIdentity(rotation);
    m_TargetMatch.positionWeights = positionWeights;
    m_TargetMatch.rotationWeight = rotationWeight;
    return true;
}

void Animator::ApplyTargetMatching(AnimatorMotion& motion)
{
    m_TargetMatch.targetReached = 0;
    if (!m_TargetMatch.IsRequested())
        return;
    movrel::ClipStateInfo state;
    AnimatorControllerPlayable* controller = GetOwnedControllerPlayable();
    // The request is the state's: once the base layer plays another, it is over unmatched.
    if (controller == nullptr || !controller->GetStateInfo(0, 0, state) || int32_t(state.fullNameID) != m_TargetMatch.stateID)
    {
        InterruptMatchTarget();
        return;
    }
    AnimatorTargetMatch& match = m_TargetMatch;
    const float t = state.normalizedTime;
    const float from = std::max(match.lastNormalizedTime, match.startNormalizedTime);
    match.lastNormalizedTime = t;
    if (t < match.startNormalizedTime)
        return;
    // The part of the way left that this frame covers: the whole of it once the window ends.
    const float span = match.targetNormalizedTime - from;
    const float portion = t >= match.targetNormalizedTime || span <= 0.0f ? 1.0f : std::clamp((t - from) / span, 0.0f, 1.0f);
    const Vector3f moved = motion.avatarPosition + motion.deltaPosition;
    const Vector3f left = match.targetPosition - moved;
    const Vector3f& w = match.positionWeights;
    motion.deltaPosition = motion.deltaPosition + Vector3f(left.x * w.x, left.y * w.y, left.z * w.z) * portion;
    const Quaternionf turned = NormalizedOrIdentity(motion.avatarRotation * motion.deltaRotation);
    const Quaternionf aimed = Slerp(turned, match.targetRotation, std::clamp(match.rotationWeight, 0.0f, 1.0f) * portion);
    motion.deltaRotation = NormalizedOrIdentity(Inverse(motion.avatarRotation) * aimed);
    motion.matched = true;
    if (t >= match.targetNormalizedTime)
    {
        InterruptMatchTarget();
        match.targetReached = 1;
    }
}
