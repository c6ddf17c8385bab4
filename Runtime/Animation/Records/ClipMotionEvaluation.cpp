/*
 * Turns two sampled frames of a clip's values into the motion between them, and reads the clip's
 * human pose. SampleClipAtTime fills an output for one time. ComputeClipMotion takes the values of
 * a current and a previous sample, uses dedicated motion curves or else the root as its source,
 * and works in a fixed order: offsets and locks, loop correction, delta, mirroring, velocity,
 * feet. ReadClipHumanPose uses the resulting motion output and can re-root the pose through
 * data.motionX, which its caller fills in beforehand.
 */
#include "Runtime/Animation/Records/ClipMotionEvaluation.h"

#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Records/SkeletonPoseChains.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>

namespace movrel
{
using namespace math;

namespace
{
struct NormalizedTime
{
    float value = 0.0f;
    int32_t cycles = 0;
};

// Runs over the range 0 to 1 instead of the clip's start and stop, so the value can serve directly
// as the loop correction's weight. A clip that does not loop reports zero cycles.
NormalizedTime Normalize(const ClipConstant& clip, const ClipSampleInput& input, float time)
{
    const ClipTime t = ComputeClipTime(clip.loopTime != 0, time, 0.0f, 1.0f, clip.cycleOffset + input.cycleOffset,
                                       input.speed, input.time < 0.0f);
    return NormalizedTime{t.normalizedTime, clip.loopTime ? t.cycles : 0};
}

// The rotation about the vertical axis that carries forward (z) onto the transform's forward projected on the
// horizontal plane.
float4 YawOf(const float4& q)
{
    float4 forward = QuatRotate(q, F4(0, 0, 1, 0));
    forward.y = 0.0f;
    // A forward pointing straight up or down has no horizontal part to normalise, so it counts as
    // no yaw.
    if (Dot3(forward, forward) == 0.0f)
        return QuatIdentity();
    return QuatArc(F4(0, 0, 1, 0), Normalize3(forward));
}

// Expresses to in the frame of from, undoing translation, rotation and scale in that order. With
// from at x = 1 and scale 2, unrotated, and to at x = 3, the result has x = (3 - 1) / 2 = 1.
xform Relative(const xform& from, const xform& to)
{
    const float4 inverseScale = ScaleReciprocal(from.s);
    xform x;
    x.t = QuatRotate(QuatConj(from.q), to.t - from.t) * inverseScale;
    x.t.w = 0.0f;
    x.q = QuatMul(QuatConj(from.q), to.q);
    x.s = to.s * inverseScale;
    return x;
}

// A reflection across x = 0 keeps turns about x and reverses those about y and z, hence the sign
// changes.
xform MirrorTransform(const xform& x)
{
    xform m = x;
    m.t.x = -m.t.x;
    m.q.y = -m.q.y;
    m.q.z = -m.q.z;
    return m;
}

float4 YawRotation(float degrees)
{
    float half = degrees * 3.14159265f / 180.0f * 0.5f;
    half = std::fmod(half + 3.14159265f, 2.0f * 3.14159265f);
    // fmod keeps the sign of its dividend, so a negative remainder is moved up by a full turn
    // before pi is taken off again.
    if (half < 0.0f)
        half += 2.0f * 3.14159265f;
    half = std::clamp(half - 3.14159265f, -1.5707964f, 1.5707964f);
    return F4(0, std::sin(half), 0, std::cos(half));
}

// Loop pose correction of a motion transform at normalised time v: the stop-to-start difference, a fraction v of it,
// added (position linearly, rotation by the weighted difference applied before the transform's own), so the
// transform at the cycle's end (v = 1, the stop) is the one at its start and the loop joins there.
xform CorrectLoopPose(const xform& x, const xform& start, const xform& stop, float v)
{
    xform corrected = x;
    corrected.t = x.t + (start.t - stop.t) * F4(v, v, v, 0);
    float4 difference = QuatMul(start.q, QuatConj(stop.q));
    // q and -q are the same rotation; the one with non-negative w makes the weighted correction
    // turn the short way round.
    if (difference.w < 0.0f)
        difference = F4(-difference.x, -difference.y, -difference.z, -difference.w);
    corrected.q = QuatNormalize(QuatMul(QuatWeight(difference, v), x.q));
    return corrected;
}

// A foot's two values from its motion: a speed and the rotation's angle.
void FootValues(const xform& footMotion, float timeStep, float* values)
{
    values[0] = Length3(footMotion.t) / timeStep;
    const float4 q = QuatNormalize(footMotion.q);
    values[1] = 2.0f * std::atan2(Length3(q), std::fabs(q.w)) / timeStep;
}
} // namespace

// Samples between the clip's own start and stop. Without curves the output stays as it was, but
// the normalised time is still returned.
float SampleClipAtTime(const ClipConstant& clip, const ClipSampleInput& input, ClipMemory& memory, ClipOutput& output,
                       float time)
{
    const ClipTime t = ComputeClipTime(clip.loopTime != 0, time, clip.startTime, clip.stopTime,
                                       clip.cycleOffset + input.cycleOffset, input.speed, input.time < 0.0f);
    if (!clip.curves.IsNull())
        SampleClipCurves(*clip.curves, memory, output, t.time);
    return t.normalizedTime;
}

void ComputeClipMotion(const ClipConstant& clip, const ClipSampleInput& input, const float* current,
                       const float* previous, MotionOutput& motion, bool human)
{
    InitMotionOutput(motion);
    const bool motionCurves = HasMotionCurves(clip);
    const bool rootCurves = HasRootCurves(clip);
    if (!motionCurves && !rootCurves && !human)
        return;
    const NormalizedTime now = Normalize(clip, input, input.time);
    const NormalizedTime before = Normalize(clip, input, input.previousTime);

    // The last argument is where a transform begins in the values: 0 for motion, 7 for the root,
    // 14 and 21 for the left and right foot.
    const xform rootNow = ReadTransform(clip, current, 7);
    const xform rootBefore = ReadTransform(clip, previous, 7);
    xform leftNow = IdentityTransform(), rightNow = IdentityTransform();
    xform leftBefore = IdentityTransform(), rightBefore = IdentityTransform();
    if (human)
    {
        leftNow = ReadTransform(clip, current, 14);
        rightNow = ReadTransform(clip, current, 21);
        leftBefore = ReadTransform(clip, previous, 14);
        rightBefore = ReadTransform(clip, previous, 21);
    }
    else if (const float* reference = clip.referenceValues.Get())
    {
        // Without a human the feet are the clip's reference feet, at both times.
        leftNow = leftBefore = ReadTransform(clip, reference, 14);
        rightNow = rightBefore = ReadTransform(clip, reference, 21);
    }

    xform start, stop, x, p;
    if (motionCurves)
    {
        start = ReadStartTransform(clip, 0);
        stop = ReadStopTransform(clip, 0);
        x = ReadTransform(clip, current, 0);
        p = ReadTransform(clip, previous, 0);
    }
    else
    {
        start = rootCurves ? ReadStartTransform(clip, 7) : IdentityTransform();
        stop = rootCurves ? ReadStopTransform(clip, 7) : IdentityTransform();
        x = rootNow;
        p = rootBefore;
        const xform startRoot = start;
        // A root can lean with the body, so just its heading is kept as motion, and its scale is
        // dropped.
        for (xform* t : {&start, &stop, &x, &p})
        {
            t->q = YawOf(t->q);
            t->s = F4(1, 1, 1, 1);
        }
        if (clip.footHeightCorrection && human)
        {
            // The root kept no higher than the feet it places, each time by its own feet.
            x.t.y = std::min({x.t.y, leftNow.t.y, rightNow.t.y});
            p.t.y = std::min({p.t.y, leftBefore.t.y, rightBefore.t.y});
        }
        // The offset is worked out before the loop below overwrites start. With a level of 0.1 and
        // a start height of 1, keepStartHeight gives 0.1 - 1 = -0.9.
        xform offset = IdentityTransform();
        float4 offsetPosition = F4(0, clip.level, 0, 0);
        float4 offsetRotation = YawRotation(clip.orientationOffset);
        if (clip.keepStartHeight)
            offsetPosition.y -= startRoot.t.y;
        if (clip.keepStartHorizontal)
        {
            offsetPosition.x = -start.t.x;
            offsetPosition.z = -start.t.z;
        }
        if (clip.keepStartOrientation)
            offsetRotation = QuatNormalize(QuatMul(offsetRotation, QuatConj(start.q)));
        for (xform* t : {&start, &stop, &x, &p})
        {
            xform locked = *t;
            // The clip's locks hold the offset transforms as they hold the delta below.
            ApplyRootMotionLocks(locked, offsetPosition, offsetRotation, offset, clip.lockRotation != 0,
                                 clip.lockHeight != 0, clip.lockHorizontal != 0);
            *t = locked;
        }
        motion.pivotWeightScale = 1.0f - static_cast<float>(clip.lockHorizontal != 0);
    }
    if (motionCurves)
        motion.pivotWeightScale = 1.0f;
    // Each sample is corrected by its own place in the cycle. The corrected cycle ends where it
    // began, so stop becomes start and the cycle steps below do not add the difference again.
    if (clip.loopTime && clip.loopPoseCorrection)
    {
        x = CorrectLoopPose(x, start, stop, now.value);
        p = CorrectLoopPose(p, start, stop, before.value);
        stop = start;
    }

    xform delta;
    // At a loop end x jumps back, so it is first carried over the cycles between the samples:
    // cycle 3 now and 2 before make one. Without looping, equal times mean no motion, whatever the
    // two value arrays hold.
    if (clip.loopTime)
    {
        const xform advanced = ApplyLoopCycles(x, start, stop, now.cycles - before.cycles, input.speed);
        delta = Relative(p, advanced);
    }
    else if (input.time == input.previousTime)
    {
        delta = IdentityTransform();
    }
    else
    {
        delta = Relative(p, x);
        delta.s = F4(1, 1, 1, 1);
    }
    if (!motionCurves && rootCurves)
    {
        if (clip.lockHeight)
            delta.t.y = 0.0f;
        if (clip.lockHorizontal)
            delta.t.x = delta.t.z = 0.0f;
        if (clip.lockRotation)
        {
            delta.q = QuatIdentity();
        }
        else
        {
            // Keeps just the turn about y, as y / w is the tangent of half the yaw. A y of 0.6 and
            // a w of 0.8 give 0.75, which normalises to (0, 0.6, 0, 0.8). The floor on w avoids a
            // division by zero at a half turn.
            const float w = std::fabs(delta.q.w) < 0.000001f ? 0.000001f : delta.q.w;
            delta.q = QuatNormalize(F4(0, delta.q.y / w, 0, 1));
        }
    }
    // Has to follow the delta, which already counts the cycles between the samples and needs x
    // within its cycle.
    if (clip.loopTime && input.accumulateCycles)
        x = ApplyLoopCycles(x, start, stop, now.cycles, 0.0f);
    // The clip's mirror setting and the input's cancel out, so a reflection is due just when they
    // differ. A reflected left foot takes the right one's place, hence the swaps.
    if (human && ((input.mirror ? 1 : 0) != (clip.mirror ? 1 : 0)))
    {
        for (xform* t : {&x, &p, &start, &stop, &delta, &leftNow, &rightNow, &leftBefore, &rightBefore})
            *t = MirrorTransform(*t);
        std::swap(leftNow, rightNow);
        std::swap(leftBefore, rightBefore);
    }
    const float length = clip.stopTime - clip.startTime;
    // Sample times are fractions of the clip: going from 0.25 to 0.5 in a clip of length 2 at
    // speed 2 gives a step of 0.25. The step is negative when time runs backwards.
    motion.timeStep = input.speed != 0.0f ? (input.time - input.previousTime) * length / std::fabs(input.speed) : 0.0f;
    SetMotionVelocityFromDelta(motion, delta);
    motion.motion[0] = rootNow;
    if (!input.keepMotionFrame)
    {
        motion.motion[1] = x;
        motion.motion[2] = start;
        motion.motion[3] = stop;
    }
    else
    {
        motion.motion[1] = Relative(x, x);
        motion.motion[2] = Relative(x, start);
        motion.motion[3] = Relative(x, stop);
    }
    motion.leftFoot = leftNow;
    motion.rightFoot = rightNow;
    // A zero step would make FootValues divide by zero.
    if (motion.timeStep != 0.0f && human)
    {
        // Compares a foot with its previous transform carried along by the delta; when the two
        // match, the foot has no motion.
        auto footMotion = [&delta](const xform& before, const xform& now) {
            const xform carried = ComposeTransform(delta, before);
            xform relative = Relative(now, carried);
            relative.t = relative.t * ScaleReciprocal(now.s);
            return relative;
        };
        motion.leftFootMotion = footMotion(leftBefore, leftNow);
        motion.rightFootMotion = footMotion(rightBefore, rightNow);
        const float step = std::fabs(motion.timeStep);
        FootValues(motion.leftFootMotion, step, motion.leftFootValues);
        FootValues(motion.rightFootMotion, step, motion.rightFootValues);
    }
}

void ReadClipHumanPose(const ClipConstant& clip, const ClipSampleInput& input, const ClipOutput& output,
                       const MotionOutput& motion, ClipEvaluationData& data, bool withBodyTransform)
{
    if (data.humanPose == nullptr)
        return;
    HumanPose& pose = *data.humanPose;
    SampleHumanPose(clip, input, output, motion, pose);
    if (withBodyTransform)
    {
        HumanPose startPose;
        InitHumanPose(startPose);
        if (!clip.referenceValues.IsNull())
            ReadHumanPose(clip, clip.referenceValues.Get(), startPose);
        else if (!clip.startStopValues.IsNull())
            ReadHumanPoseFromPairs(clip, clip.startStopValues.Get(), startPose);
        xform body = startPose.root;
        if (clip.mirror)
            body = MirrorTransform(body);
        // Composes motionX with the pose's root and expresses the result relative to the body, so
        // a root that lands exactly on the body becomes identity.
        const xform& m = data.motionX;
        xform root;
        root.t = m.t + QuatRotate(m.q, pose.root.t * m.s);
        root.q = QuatMul(m.q, pose.root.q);
        root.s = m.s * pose.root.s;
        pose.root = Relative(body, root);
        for (HumanGoal& goal : pose.goals)
            goal.x = IdentityTransform();
    }
    // Copied last, so the second pose receives the re-rooted result.
    if (data.secondHumanPose != nullptr)
        CopyHumanPose(*data.secondHumanPose, pose, 0);
}
} // namespace movrel
