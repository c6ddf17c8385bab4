// The prepare pass's evaluation of an Animator: its root motion reset, the avatar transform read from its Transform,
// and, when its clips drive the root or carry root motion, the trees evaluated so the root-motion step finds the
// root's values and the motion in world space; then the root's own values written by that step. Clips that animate
// the controllers' parameters have the trees evaluated too: the controllers read their curves in this pass.
#include "Runtime/Animation/Animator/AnimatorAvatar.h"
#include "Runtime/Animation/Animator/AnimatorBoundValues.h"
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Records/AvatarEvaluation.h"
#include "Runtime/Animation/Records/AvatarRecords.h"
#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <cmath>

namespace
{
Vector3f V3(const movrel::float4& v) { return Vector3f(v.x, v.y, v.z); }

Vector3f Scaled(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }

using movrel::math::F4;

movrel::float4 Times(const movrel::float4& v, float k) { return F4(v.x * k, v.y * k, v.z * k, v.w * k); }

// The avatar transform the motion starts from and the one it was carried to, to and from the avatar memory's record.
void ReadAvatarTransform(const movrel::xform& x, AnimatorMotion& motion)
{
    motion.avatarPosition = V3(x.t);
    motion.avatarRotation = NormalizedOrIdentity(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
    motion.avatarScale = V3(x.s);
}

void WriteAvatarTransform(const AnimatorMotion& motion, movrel::xform& x)
{
    const Vector3f& p = motion.movedPosition;
    const Quaternionf& q = motion.movedRotation;
    const Vector3f& s = motion.avatarScale;
    x.t = F4(p.x, p.y, p.z, 0.0f);
    x.q = F4(q.x, q.y, q.z, q.w);
    x.s = F4(s.x, s.y, s.z, 1.0f);
}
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

void EvaluateAnimatorPrepare(const AnimatorJob& job)
{
    Animator& animator = *job.animator;
    AnimatorMotion& motion = animator.Motion();
    motion = AnimatorMotion();
    GameObject* go = animator.GetGameObject();
    auto* transform = go != nullptr ? static_cast<Transform*>(go->GetTransformComponent()) : nullptr;
    if (transform == nullptr)
        return;
    movrel::AvatarMemory* memory = animator.GetAvatarMemory();
    // A recording played back brings the avatar transform of its frame: the root-motion step places the Transform
    // there, so it is not read over from the Transform. Otherwise the avatar memory follows the Transform, so a
    // recorded frame holds where the root stood.
    const bool recorded = memory != nullptr && animator.IsPlayingBack();
    if (recorded)
        ReadAvatarTransform(memory->avatarX, motion);
    else
    {
        transform->ComputeWorldPositionAndRotation(motion.avatarPosition, motion.avatarRotation);
        motion.avatarScale = transform->ComputeApproximateWorldScale();
    }
    motion.movedPosition = motion.avatarPosition;
    motion.movedRotation = motion.avatarRotation;
    if (memory != nullptr && !recorded)
        WriteAvatarTransform(motion, memory->avatarX);
    AnimatorBoundValues* values = animator.GetBoundValues();
    if (values == nullptr || animator.ValuesNeedRebuilding())
        return;
    const bool root = RootNeedsPrepareEvaluation(*values);
    if (!root && (values->set == nullptr || !values->set->animatesParameters))
        return;
    EvaluateAnimatorRootValues(job, *values);
    // Evaluated for the parameter curves only: no root moves.
    if (!root)
        return;
    movrel::MotionOutput* m = values->rootOutput->motion;
    if (m == nullptr)
        return;
    // Clips handed on what they move in their own steps (blended as displacements): over the frame's step that is
    // a velocity again, none without a step. Blended linearly, the velocities stand as the clips gave them. Turned
    // and scaled into the world by the avatar transform below; a human's motion is in units of its scale.
    const movrel::AvatarInput& input = animator.GetAvatarInput();
    m->timeStep = input.timeStep;
    if (input.linearVelocityBlending == 0)
    {
        const float inverse = input.timeStep != 0.0f ? 1.0f / input.timeStep : 0.0f;
        m->velocity = Times(m->velocity, inverse);
        m->angularVelocity = Times(m->angularVelocity, inverse);
    }
    // A human's root motion: the point between the feet kept from sliding, the body transform in units of its scale.
    const float k = AvatarHumanScale(animator);
    AnimatorAvatarRecords* records = animator.GetAvatarRecords();
    const bool human = animator.HasHumanAvatar() && memory != nullptr;
    movrel::AvatarOutput avatarOutput;
    if (human)
    {
        avatarOutput = *records->output;
        avatarOutput.motion = m;
        movrel::AvatarRootStep(*records->constant, input, *memory, *records->workspace, avatarOutput);
        m->motion4.t = Times(m->motion4.t, k);
    }
    const Quaternionf& r = motion.avatarRotation;
    motion.deltaPosition = RotateVectorByQuat(r, Scaled(V3(movrel::GetMotionDeltaPosition(*m)) * k, motion.avatarScale));
    const movrel::float4 dq = movrel::GetMotionDeltaRotation(*m);
    motion.deltaRotation = NormalizedOrIdentity(Quaternionf(dq.x, dq.y, dq.z, dq.w));
    motion.velocity = RotateVectorByQuat(r, Scaled(V3(m->velocity) * k, motion.avatarScale));
    motion.angularVelocity = RotateVectorByQuat(r, V3(m->angularVelocity));
    motion.gravityWeight = m->gravityWeight;
    motion.evaluated = true;
    if (recorded)
        return;
    if (human)
    {
        // The avatar's transform step carries the avatar transform; the body and the pivot stand in what it reached.
        movrel::AvatarTransformStep(*records->constant, input, avatarOutput, *memory);
        const movrel::xform& x = memory->avatarX;
        motion.movedPosition = V3(x.t);
        motion.movedRotation = NormalizedOrIdentity(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
        const Vector3f s = V3(x.s);
        const Quaternionf& moved = motion.movedRotation;
        motion.bodyPosition = motion.movedPosition + RotateVectorByQuat(moved, Scaled(V3(m->motion4.t), s));
        const movrel::float4& b = m->motion4.q;
        motion.bodyRotation = NormalizedOrIdentity(moved * Quaternionf(b.x, b.y, b.z, b.w));
        motion.pivotPosition = motion.movedPosition + RotateVectorByQuat(moved, Scaled(V3(memory->pivot) * k, s));
        return;
    }
    // A target-matching request moves the motion toward its target before it places anything.
    animator.ApplyTargetMatching(motion);
    // The avatar transform carried by the motion: where built-in root motion places the Transform, and what the
    // avatar memory keeps (the generic stand-in for the avatar's transform step).
    motion.movedPosition = motion.avatarPosition + motion.deltaPosition;
    motion.movedRotation = NormalizedOrIdentity(r * motion.deltaRotation);
    if (memory != nullptr)
        WriteAvatarTransform(motion, memory->avatarX);
}

void WriteRootTransform(const AnimatorBoundValues& values, bool applyRootMotion)
{
    const movrel::ValueArray& v = *values.output->values;
    const BoundTransforms& t = values.transforms;
    // No root value (or the root is gone): nothing to write or commit (a motion that moved the Transform committed
    // itself). Root motion moves the Animator's own Transform; the root values are the bound root's.
    if ((t.rootPosition < 0 && t.rootRotation < 0 && t.rootScale < 0) || values.root == nullptr)
        return;
    Transform& root = *values.root;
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
