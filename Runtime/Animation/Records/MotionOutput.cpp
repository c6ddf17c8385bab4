/*
 * Blends, copies and converts root motion, and manages the node outputs that hold it. A weighted
 * blend runs in three steps: ClearMotionOutputForBlend zeroes the sums, AddMotionOutputWeighted
 * runs once per source, and CompleteMotionOutputBlend turns the sums into usable rotations and
 * averages. Copy, add, complete and interpolate go through ForParts, so the same flags select the
 * same fields in each. Velocities are per unit of timeStep, and the delta functions convert
 * between them and one frame's movement. Node outputs are created and destroyed through an
 * allocator the caller passes in.
 */
#include "Runtime/Animation/Records/MotionOutput.h"

#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Records/SkeletonPoseChains.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <new>

namespace movrel
{
using namespace math;

namespace
{
// The root mask bit counts even without the motion flag, but ForParts first requires motion or
// human, so the bit alone selects nothing.
bool MotionPart(const MotionFlags& f) { return f.motion || f.mask.Test(kMaskRoot); }
bool LeftFootPart(const MotionFlags& f) { return f.human && f.mask.Test(kMaskFirstGoal + kLeftFootGoal); }
bool RightFootPart(const MotionFlags& f) { return f.human && f.mask.Test(kMaskFirstGoal + kRightFootGoal); }
bool AnyPart(const MotionFlags& f) { return f.motion || f.human; }

template <class F>
void ForEachMotionTransform(MotionOutput& output, F f)
{
    for (xform& x : output.motion)
        f(x);
    f(output.motion4);
}
template <class F>
void ForEachMotionTransformPair(MotionOutput& d, const MotionOutput& s, F f)
{
    for (int i = 0; i < 4; ++i)
        f(d.motion[i], s.motion[i]);
    f(d.motion4, s.motion4);
}

// Member pointers to one foot's fields, so that a single step written against FootPart serves both
// feet.
struct FootPart
{
    xform MotionOutput::*transform;
    xform MotionOutput::*motion;
    float (MotionOutput::*values)[2];
};
constexpr FootPart kLeft = {&MotionOutput::leftFoot, &MotionOutput::leftFootMotion, &MotionOutput::leftFootValues};
constexpr FootPart kRight = {&MotionOutput::rightFoot, &MotionOutput::rightFootMotion,
                             &MotionOutput::rightFootValues};

// Adds to a running sum and leaves the rotation unnormalised; CompleteMotionOutputBlend normalises
// it. Since q and -q are the same rotation, the sign is aligned first, or two nearly equal
// rotations could cancel out. Scale is not blended.
void AddTransformWeighted(xform& d, const xform& s, float w)
{
    d.t = d.t + s.t * w;
    d.q = d.q + AlignSign(d.q, s.q * w);
}
void LerpTransform(xform& d, const xform& s, float t)
{
    d.t = d.t + (s.t - d.t) * t;
    d.s = d.s + (s.s - d.s) * t;
    // Aligning the sign makes the interpolation take the shorter way round; the normalisation
    // after it restores unit length.
    const float4 q = AlignSign(d.q, s.q);
    d.q = QuatNormalize(d.q + (q - d.q) * t);
}

// Runs the part steps the flags select: motion, then (unless only the motion flag) feet and pivot.
template <class Motion, class Foot, class Pivot>
void ForParts(const MotionFlags& flags, Motion motion, Foot foot, Pivot pivot)
{
    if (!AnyPart(flags))
        return;
    if (MotionPart(flags))
        motion();
    if (!flags.human)
        return;
    if (LeftFootPart(flags))
        foot(kLeft);
    if (RightFootPart(flags))
        foot(kRight);
    // The pivot step depends on the human flag alone, whatever the foot and root mask bits are.
    pivot();
}
} // namespace

void InitMotionOutput(MotionOutput& output)
{
    // Constructs in place, so the storage may be raw memory, as it is when
    // CreateAnimationNodeOutput calls this. The empty parentheses zero the object before the
    // member initialisers run, which matters for the velocities, as they have no initialiser.
    new (&output) MotionOutput();
    ForEachMotionTransform(output, [](xform& x) { x = IdentityTransform(); });
    output.leftFoot = output.rightFoot = output.leftFootMotion = output.rightFootMotion = IdentityTransform();
}

// A partial reset: motion[0], motion[1], gravityWeight and pivotWeightScale keep their values.
void ResetMotionOutputTail(MotionOutput& output)
{
    output.timeStep = 0.0f;
    output.velocity = F4(0, 0, 0, 0);
    output.angularVelocity = F4(0, 0, 0, 0);
    output.motion[2] = output.motion[3] = IdentityTransform();
    output.leftFoot = output.rightFoot = output.leftFootMotion = output.rightFootMotion = IdentityTransform();
    output.motion4 = IdentityTransform();
    output.leftFootValues[0] = output.leftFootValues[1] = 0.0f;
    output.rightFootValues[0] = output.rightFootValues[1] = 0.0f;
}

// Prepares for weighted adds, so rotations become all zero instead of identity; an identity here
// would enter the sum as an extra source of weight 1. Scale is set to one because the adds never
// touch it. Until the blend is completed the rotations are not valid to use, and timeStep is left
// alone.
void ClearMotionOutputForBlend(MotionOutput& output)
{
    auto clear = [](xform& x) {
        x.t = F4(0, 0, 0, 0);
        x.q = F4(0, 0, 0, 0);
        x.s = F4(1, 1, 1, 1);
    };
    ForEachMotionTransform(output, clear);
    for (xform* x : {&output.leftFoot, &output.rightFoot, &output.leftFootMotion, &output.rightFootMotion})
        clear(*x);
    output.velocity = F4(0, 0, 0, 0);
    output.angularVelocity = F4(0, 0, 0, 0);
    output.leftFootValues[0] = output.leftFootValues[1] = 0.0f;
    output.rightFootValues[0] = output.rightFootValues[1] = 0.0f;
    output.gravityWeight = 0.0f;
    output.pivotWeightScale = 0.0f;
}

// Fields outside the selected parts keep the destination's values, and timeStep is not copied
// under any flags.
void CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, const MotionFlags& flags)
{
    ForParts(
        flags,
        [&] {
            destination.velocity = source.velocity;
            destination.angularVelocity = source.angularVelocity;
            destination.gravityWeight = source.gravityWeight;
            ForEachMotionTransformPair(destination, source, [](xform& d, const xform& s) { d = s; });
        },
        [&](const FootPart& foot) {
            destination.*foot.transform = source.*foot.transform;
            destination.*foot.motion = source.*foot.motion;
            for (int i = 0; i < 2; ++i)
                (destination.*foot.values)[i] = (source.*foot.values)[i];
        },
        [&] { destination.pivotWeightScale = source.pivotWeightScale; });
}

void AddMotionOutputWeighted(MotionOutput& destination, const MotionOutput& source, const MotionFlags& flags,
                             float weight)
{
    ForParts(
        flags,
        [&] {
            destination.velocity = destination.velocity + source.velocity * weight;
            destination.angularVelocity = destination.angularVelocity + source.angularVelocity * weight;
            destination.gravityWeight += weight * source.gravityWeight;
            ForEachMotionTransformPair(destination, source,
                                       [weight](xform& d, const xform& s) { AddTransformWeighted(d, s, weight); });
        },
        [&](const FootPart& foot) {
            AddTransformWeighted(destination.*foot.transform, source.*foot.transform, weight);
            AddTransformWeighted(destination.*foot.motion, source.*foot.motion, weight);
            // Foot values take the maximum and ignore the weight: 0.2 in the destination and 0.9
            // in a source give 0.9 even at weight 0.1.
            for (int i = 0; i < 2; ++i)
                (destination.*foot.values)[i] = std::max((destination.*foot.values)[i], (source.*foot.values)[i]);
        },
        [&] { destination.pivotWeightScale += weight * source.pivotWeightScale; });
}

// Takes the sum of the weights passed to AddMotionOutputWeighted. Only gravityWeight and
// pivotWeightScale are divided by it; translations and velocities stay plain weighted sums, so a
// total below 1 leaves them proportionally smaller.
void CompleteMotionOutputBlend(MotionOutput& output, const MotionFlags& flags, float weightSum)
{
    if (!AnyPart(flags))
        return;
    if ((flags.motion || (flags.human && flags.mask.Test(kMaskRoot))) && weightSum > 0.0f)
        output.gravityWeight /= weightSum;
    // The weight still lacking is filled with identity rotation. A sum of 0.6 adds 0.4 to w,
    // pulling the result towards no rotation. With no sources the zero quaternion becomes (0, 0,
    // 0, 1), which can be normalised.
    const float4 completion = F4(0, 0, 0, std::clamp(1.0f - weightSum, 0.0f, 1.0f));
    auto complete = [&completion](xform& x) { x.q = QuatNormalize(x.q + completion); };
    ForParts(
        flags, [&] { ForEachMotionTransform(output, complete); },
        [&](const FootPart& foot) {
            complete(output.*foot.transform);
            complete(output.*foot.motion);
        },
        [&] {
            if (weightSum > 0.0f)
                output.pivotWeightScale /= weightSum;
        });
}

void LerpMotionOutput(MotionOutput& destination, const MotionOutput& source, const MotionFlags& flags, float t)
{
    // From 1 upwards the result is an exact copy, so t never overshoots the source. The foot
    // values are then the source's own, not the maximum used below. A negative t is not clamped.
    if (t >= 1.0f)
        return CopyMotionOutput(destination, source, flags);
    ForParts(
        flags,
        [&] {
            destination.velocity = destination.velocity + (source.velocity - destination.velocity) * t;
            destination.angularVelocity =
                destination.angularVelocity + (source.angularVelocity - destination.angularVelocity) * t;
            destination.gravityWeight += (source.gravityWeight - destination.gravityWeight) * t;
            ForEachMotionTransformPair(destination, source, [t](xform& d, const xform& s) { LerpTransform(d, s, t); });
        },
        [&](const FootPart& foot) {
            LerpTransform(destination.*foot.transform, source.*foot.transform, t);
            LerpTransform(destination.*foot.motion, source.*foot.motion, t);
            for (int i = 0; i < 2; ++i)
                (destination.*foot.values)[i] = std::max((destination.*foot.values)[i], (source.*foot.values)[i]);
        },
        [&] { destination.pivotWeightScale += (source.pivotWeightScale - destination.pivotWeightScale) * t; });
}

float4 GetMotionDeltaPosition(const MotionOutput& output)
{
    float4 d = output.velocity * output.timeStep;
    d.w = 0.0f;
    return d;
}

// Treats angular velocity times timeStep as a rotation vector, whose direction is the axis and
// whose length is the angle in radians. An angular velocity of (0, 2, 0) over 0.5 gives an angle
// of 1 and a quaternion of about (0, 0.479, 0, 0.878).
float4 GetMotionDeltaRotation(const MotionOutput& output)
{
    const float4 v = output.angularVelocity * output.timeStep;
    const float angle = Length3(v);
    // Written as a negation so that a NaN angle also returns identity; a zero angle would divide
    // by zero below.
    if (!(angle > 0.0f))
        return QuatIdentity();
    float s, c;
    PolySinCosHalf(angle, s, c);
    const float k = s / angle;
    return F4(v.x * k, v.y * k, v.z * k, c);
}

xform GetMotionDeltaTransform(const MotionOutput& output)
{
    xform x;
    x.t = GetMotionDeltaPosition(output);
    x.q = GetMotionDeltaRotation(output);
    x.s = F4(1, 1, 1, 1);
    return x;
}

// The reverse of GetMotionDeltaTransform, using the timeStep already stored in the output, so that
// must be set first. The delta's scale is ignored.
void SetMotionVelocityFromDelta(MotionOutput& output, const xform& delta)
{
    // Without elapsed time no velocity can be derived, and the divisions below would fail.
    if (output.timeStep == 0.0f)
    {
        output.velocity = F4(0, 0, 0, 0);
        output.angularVelocity = F4(0, 0, 0, 0);
        return;
    }
    output.velocity = delta.t * (1.0f / output.timeStep);
    output.velocity.w = 0.0f;
    const float4 q = QuatNormalize(delta.q);
    // For a unit quaternion this length is the sine of half the angle. Zero means no rotation and
    // leaves no axis to divide by; 1, or slightly more through rounding, is a half turn, where the
    // tangent below has no finite value, so pi is used directly.
    const float s = Length3(q);
    if (!(s > 0.0f) || s >= 1.0f)
    {
        output.angularVelocity = F4(0, 0, 0, 0);
        if (s >= 1.0f)
            output.angularVelocity = F4(q.x, q.y, q.z, 0) * (3.14159265f / output.timeStep);
        return;
    }
    // Sine over cosine is the tangent of the half angle. With s = 0.5 the ratio is 0.577, the half
    // angle 0.524 and the angle 1.047 radians, or 60 degrees. Dividing by s on the next line makes
    // the axis unit length.
    const float angle = 2.0f * PolyAtan(s / std::sqrt(1.0f - s * s));
    output.angularVelocity = F4(q.x, q.y, q.z, 0) * (angle / s / output.timeStep);
    output.angularVelocity.w = 0.0f;
}

// Each step moves in the frame reached so far. A step of (0, 0, 1) with a 90 degree turn about y,
// repeated twice, ends at (1, 0, 1) turned by 180 degrees. The scale of x is ignored, and a count
// of zero or less gives identity.
xform RepeatTransform(const xform& x, int count)
{
    xform r = IdentityTransform();
    for (int i = 0; i < count; ++i)
    {
        r.t = r.t + QuatRotate(r.q, x.t);
        r.q = QuatMul(r.q, x.q);
    }
    return r;
}

// Moves x by the displacement of whole loop cycles, so that motion carries on across the loop seam
// instead of jumping back to the start.
xform ApplyLoopCycles(const xform& x, const xform& start, const xform& stop, int cycles, float speed)
{
    if (cycles == 0)
        return x;
    // The cycle runs from stop to start when the signs of cycles and speed differ: -1 cycle at
    // speed 1 is reversed, -1 cycle at speed -1 is not. A speed of zero counts as forward.
    const bool reversed = (cycles < 0) != (speed < 0.0f);
    const xform& from = reversed ? stop : start;
    const xform& to = reversed ? start : stop;
    xform delta;
    // Expresses one cycle's movement in the frame of its first pose, with that pose's scale
    // divided out, so that it can be chained by RepeatTransform.
    delta.t = QuatRotate(QuatConj(from.q), to.t - from.t) * ScaleReciprocal(from.s);
    delta.t.w = 0.0f;
    delta.q = QuatMul(QuatConj(from.q), to.q);
    delta.s = F4(1, 1, 1, 1);
    // Only the number of cycles is passed on, because their direction is already in delta.
    const xform r = RepeatTransform(delta, cycles < 0 ? -cycles : cycles);
    xform result;
    // The repeated cycles are the parent and x the child, so x's translation is turned by the
    // accumulated rotation before it is added.
    result.t = r.t + QuatRotate(r.q, r.s * x.t);
    result.q = QuatMul(r.q, x.q);
    result.s = r.s * x.s;
    return result;
}

// Applies the frame's delta first and then overwrites the locked components with the reference,
// which discards the delta on those axes only. The position delta is added as it is, without being
// turned by the root's rotation.
void ApplyRootMotionLocks(xform& root, const float4& deltaPosition, const float4& deltaRotation,
                          const xform& reference, bool lockRotation, bool lockHeight, bool lockHorizontal)
{
    root.t = root.t + deltaPosition;
    root.q = lockRotation ? reference.q : QuatNormalize(QuatMul(deltaRotation, root.q));
    if (lockHeight)
        root.t.y = reference.t.y;
    if (lockHorizontal)
    {
        root.t.x = reference.t.x;
        root.t.z = reference.t.z;
    }
}

// Returns either a complete output or null; when an allocation fails, whatever was already made is
// released. The caller owns the result and must give it to DestroyAnimationNodeOutput with the
// same allocator.
AnimationNodeOutput* CreateAnimationNodeOutput(const ValueArrayConstant& constant, bool motion, bool human,
                                               bool singlePose, memory::Allocator& allocator)
{
    auto* output = static_cast<AnimationNodeOutput*>(allocator.Allocate(sizeof(AnimationNodeOutput), 8));
    if (output == nullptr)
        return nullptr;
    // Sets the pointers to null before anything can fail, so the cleanup below never reads an
    // indeterminate pointer.
    new (output) AnimationNodeOutput();
    output->values = CreateValueArray(constant, allocator);
    output->mask = CreateValueArrayMask(constant, allocator);
    bool ok = output->values != nullptr && output->mask != nullptr;
    // Human outputs get a motion output even without root motion, because the foot transforms and
    // pivot weight are stored in it.
    if (ok && (motion || human))
    {
        output->motion = static_cast<MotionOutput*>(allocator.Allocate(sizeof(MotionOutput), 16));
        ok = output->motion != nullptr;
        if (ok)
            InitMotionOutput(*output->motion);
    }
    for (HumanPose** pose : {&output->humanPose, &output->secondHumanPose})
    {
        // After a failure the remaining poses are skipped. With singlePose the second pose stays
        // null, which the copy and reset functions check for.
        if (!ok || !human || (pose == &output->secondHumanPose && singlePose))
            continue;
        *pose = static_cast<HumanPose*>(allocator.Allocate(sizeof(HumanPose), 16));
        ok = *pose != nullptr;
        if (ok)
            InitHumanPose(*new (*pose) HumanPose());
    }
    if (!ok)
    {
        DestroyAnimationNodeOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyAnimationNodeOutput(AnimationNodeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->values, allocator);
    DestroyValueArrayMask(output->mask, allocator);
    allocator.Deallocate(output->motion);
    allocator.Deallocate(output->humanPose);
    allocator.Deallocate(output->secondHumanPose);
    allocator.Deallocate(output);
}

// Values and mask are copied whatever the flags say and must exist on both sides, while motion and
// poses are skipped if either side lacks them. motionState, humanState and footIK stay the
// destination's own.
void CopyAnimationNodeOutput(const AnimationNodeOutput& source, AnimationNodeOutput& destination,
                             const MotionFlags& flags)
{
    CopyValues(*source.values, *destination.values);
    CopyMask(*source.mask, *destination.mask);
    CopyNodeMotion(source, destination, flags);
    if (!flags.human)
        return;
    if (source.humanPose != nullptr && destination.humanPose != nullptr)
        CopyHumanPoseMasked(*destination.humanPose, *source.humanPose, flags.mask);
    if (source.secondHumanPose != nullptr && destination.secondHumanPose != nullptr)
        CopyHumanPoseMasked(*destination.secondHumanPose, *source.secondHumanPose, flags.mask);
}

void CopyNodeMotion(const AnimationNodeOutput& source, AnimationNodeOutput& destination, const MotionFlags& flags)
{
    if (source.motion != nullptr && destination.motion != nullptr)
        CopyMotionOutput(*destination.motion, *source.motion, flags);
}

void ResetNodeMotion(AnimationNodeOutput& output)
{
    if (output.motion != nullptr)
        InitMotionOutput(*output.motion);
    // The state is cleared even when the node has no motion output.
    output.motionState = 0;
}

void ResetNodeHumanPoses(AnimationNodeOutput& output)
{
    for (HumanPose* pose : {output.humanPose, output.secondHumanPose})
        if (pose != nullptr)
            ResetHumanPoseValues(*pose);
    output.humanState = 0;
    output.footIK = 0;
}
} // namespace movrel
