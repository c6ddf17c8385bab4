// The prepare pass's evaluation of an Animator: its root motion reset, the avatar transform read from its Transform,
// and, when its clips drive the root or carry root motion, the trees evaluated so the root-motion step finds the
// root's values and the motion in world space; then the root's own values written by that step.
#include "Runtime/Animation/Animator/AnimatorAvatar.h"
#include "Runtime/Animation/Animator/AnimatorBoundValues.h"
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <cmath>

namespace
{
Vector3f V3(const movrel::float4& v) { return Vector3f(v.x, v.y, v.z); }

Vector3f Scaled(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
}  // namespace

Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(lengthSquared > 1e-30f))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return Quaternionf(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
}

bool RootNeedsPrepareEvaluation(const AnimatorBoundValues& values)
{
    const BoundTransforms& t = values.transforms;
    const bool rootValues = t.rootPosition >= 0 || t.rootRotation >= 0 || t.rootScale >= 0;
    const bool motion = values.set != nullptr && values.set->clipSet != nullptr && (values.set->clipSet->further & 1u) != 0;
    return rootValues || motion;
}

void EvaluateAnimatorPrepare(const AnimatorJob& job, float timeStep)
{
    Animator& animator = *job.animator;
    AnimatorMotion& motion = animator.Motion();
    motion = AnimatorMotion();
    GameObject* go = animator.GetGameObject();
    auto* transform = go != nullptr ? static_cast<Transform*>(go->GetTransformComponent()) : nullptr;
    if (transform == nullptr)
        return;
    transform->ComputeWorldPositionAndRotation(motion.avatarPosition, motion.avatarRotation);
    motion.avatarScale = transform->ComputeApproximateWorldScale();
    motion.movedPosition = motion.avatarPosition;
    motion.movedRotation = motion.avatarRotation;
    AnimatorBoundValues* values = animator.GetBoundValues();
    if (values == nullptr || animator.ValuesNeedRebuilding() || !RootNeedsPrepareEvaluation(*values))
        return;
    EvaluateAnimatorRootValues(job, *values);
    movrel::MotionOutput* m = values->rootOutput->motion;
    if (m == nullptr)
        return;
    // The motion's velocities over the frame's step, turned and scaled into the world by the avatar transform; a
    // human's motion is in units of its scale.
    m->timeStep = timeStep;
    const Quaternionf& r = motion.avatarRotation;
    const float k = AvatarHumanScale(animator);
    motion.deltaPosition = RotateVectorByQuat(r, Scaled(V3(movrel::GetMotionDeltaPosition(*m)) * k, motion.avatarScale));
    const movrel::float4 dq = movrel::GetMotionDeltaRotation(*m);
    motion.deltaRotation = NormalizedOrIdentity(Quaternionf(dq.x, dq.y, dq.z, dq.w));
    motion.velocity = RotateVectorByQuat(r, Scaled(V3(m->velocity) * k, motion.avatarScale));
    motion.angularVelocity = RotateVectorByQuat(r, V3(m->angularVelocity));
    motion.gravityWeight = m->gravityWeight;
    motion.evaluated = true;
    // The avatar transform carried by the motion: where built-in root motion places the Transform.
    motion.movedPosition = motion.avatarPosition + motion.deltaPosition;
    motion.movedRotation = NormalizedOrIdentity(r * motion.deltaRotation);
}

void WriteRootTransform(const AnimatorBoundValues& values, Transform& root, bool applyRootMotion)
{
    const movrel::ValueArray& v = *values.output->values;
    const BoundTransforms& t = values.transforms;
    // No root value: nothing to write or commit (a motion that moved the Transform committed itself).
    if (t.rootPosition < 0 && t.rootRotation < 0 && t.rootScale < 0)
        return;
    if (!applyRootMotion && t.rootPosition >= 0 && uint32_t(t.rootPosition) < v.positions.size())
        root.WriteLocalPositionSilently(V3(v.positions[uint32_t(t.rootPosition)]));
    if (!applyRootMotion && t.rootRotation >= 0 && uint32_t(t.rootRotation) < v.quaternions.size())
    {
        const movrel::float4& q = v.quaternions[uint32_t(t.rootRotation)];
        root.WriteLocalRotationSilently(Quaternionf(q.x, q.y, q.z, q.w));
    }
    if (t.rootScale >= 0 && uint32_t(t.rootScale) < v.scales.size())
        root.WriteLocalScaleSilently(V3(v.scales[uint32_t(t.rootScale)]));
    root.FlushPendingChanges();
}
