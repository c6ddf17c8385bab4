// The Animator's root-motion step. No playable tree of this system is ready and none evaluates motion yet, so the
// motion offered is none: delta position zero, the object's own rotation, no gravity weight, velocities zero.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"

#include <cmath>

namespace
{
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (lengthSquared <= 1e-30f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return Quaternionf(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
}
} // namespace

void Animator::RootMotionStep()
{
    SetGuardFlag(kAnimatorGuardRootMotion, true);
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
    // With no tree ready the evaluated root motion never replaces the built-in one. A script or behaviour that moved
    // the object stops the built-in motion.
    if (IsBound() && !scriptMoved && !behaviourMoved && m_ApplyRootMotion != 0)
        ApplyBuiltinRootMotion();
    SetGuardFlag(kAnimatorGuardRootMotion, false);
}

void Animator::ApplyBuiltinRootMotion()
{
    if ((m_GuardFlags & kAnimatorGuardRootMotion) == 0 || !IsBound())
        return;
    GameObject* go = GetGameObject();
    auto* transform = go != nullptr ? dynamic_cast<Transform*>(go->GetTransformComponent()) : nullptr;
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->ComputeWorldPositionAndRotation(position, rotation);
    RootMotionData motion{Vector3f(0.0f, 0.0f, 0.0f), NormalizedOrIdentity(rotation), 0.0f, false};
    MessageData data;
    data.type = RootMotionDataValueType();
    data.pointerValue = &motion;
    ++m_Counts.builtinRootMotions;
    go->SendMessageAny(kOnAnimatorMoveBuiltin, data);
    // Whether a handler applied it or not, zero velocities leave the Transform where it is.
}
