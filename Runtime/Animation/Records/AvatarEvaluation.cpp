/*
 * Evaluates a human avatar in steps that pass data through the memory kept between evaluations, a
 * scratch workspace and the output. The root step corrects the motion with the kept pivot and
 * writes the predicted avatar transform to the workspace, where the feet step reads it as this
 * step's movement. The human step retargets the human pose onto the workspace skeleton pose and
 * may run the feet step for both feet. The goal step then solves the weighted goals on that pose,
 * and the skeleton step copies the result to the avatar's own skeleton. The transform step is what
 * moves the kept avatar transform.
 */
#include "Runtime/Animation/Records/AvatarEvaluation.h"

#include "Runtime/Animation/Records/HumanIK.h"
#include "Runtime/Animation/Records/HumanRetargeting.h"
#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Records/SkeletonPoseChains.h"

#include <algorithm>
#include <cmath>

namespace movrel
{
using namespace math;

namespace
{
constexpr float kPi = 3.14159265f;

// What every step needs: a human with nodes, and the records the step reads.
bool Ready(const AvatarConstant& constant) { return constant.IsHuman(); }

float4 Displacement(const MotionOutput& motion)
{
    float4 d = motion.velocity * motion.timeStep;
    d.w = 0.0f;
    return d;
}

// The translation of foot combined with the inverse of footMotion, that is, the foot's point
// before its motion. A foot at x = 1 that moved by 0.2 without turning gives 0.8.
float4 FootPoint(const xform& foot, const xform& footMotion)
{
    float4 a = QuatRotate(QuatConj(footMotion.q), -footMotion.t);
    // An axis with zero scale has no extent, so the motion adds nothing along it.
    if (std::fabs(foot.s.x) < 1e-9f)
        a.x = 0.0f;
    if (std::fabs(foot.s.y) < 1e-9f)
        a.y = 0.0f;
    if (std::fabs(foot.s.z) < 1e-9f)
        a.z = 0.0f;
    return foot.t + QuatRotate(foot.q, a);
}

float4 HalfAngleTangents(const float4& q)
{
    // Keeps a half turn, where w is 0, from dividing by zero; the tangent becomes large but
    // finite.
    const float w = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
    return F4(q.x / w, q.y / w, q.z / w, 0);
}
// One angle for each axis, exact when the rotation is about a single axis: 90 degrees about y has
// y = w, tangent 1, and gives 2 * atan(1), or pi / 2.
float4 Angles(const float4& q)
{
    const float4 t = HalfAngleTangents(q);
    return F4(2.0f * std::atan(t.x), 2.0f * std::atan(t.y), 2.0f * std::atan(t.z), 0);
}

// Brings the angle into -pi to pi and halves it. For 3 * pi / 2 the wrapped angle is -pi / 2 and
// the result -pi / 4.
float WrapHalfClamp(float angle)
{
    float wrapped = std::fmod(angle + kPi, 2.0f * kPi);
    // fmod keeps the sign of its first argument, so negative remainders are moved up one turn.
    if (wrapped < 0.0f)
        wrapped += 2.0f * kPi;
    return std::clamp((wrapped - kPi) * 0.5f, -kPi * 0.5f, kPi * 0.5f);
}

float PolyTangentOfHalf(float half)
{
    float s, c;
    PolySinCosHalf(half * 2.0f, s, c);
    return c != 0.0f ? s / c : 0.0f;
}

// Goal weights serve one evaluation. The human step clears them before the feet step sets its own,
// and the goal step clears them after solving, so old weights cannot start another solve.
void ClearGoalWeights(HumanPose& pose)
{
    for (HumanGoal& goal : pose.goals)
        goal.weightT = goal.weightR = goal.hintWeightT = 0.0f;
    pose.lookAtWeight = F4(0, 0, 0, 0);
}
} // namespace

void AvatarTransformStep(const AvatarConstant& constant, const AvatarInput& input, const AvatarOutput& output,
                         AvatarMemory& memory)
{
    (void)input;
    if (!Ready(constant) || output.motion == nullptr)
        return;
    const MotionOutput& motion = *output.motion;
    const float4 d = Displacement(motion) * constant.human->scale * memory.avatarX.s;
    // The displacement is relative to the rotation before this step's turn, so the position has to
    // move before the rotation changes.
    memory.avatarX.t = memory.avatarX.t + QuatRotate(memory.avatarX.q, d);
    memory.avatarX.q = QuatMul(memory.avatarX.q, GetMotionDeltaRotation(motion));
}

void AvatarRootStep(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                    AvatarWorkspace& workspace, AvatarOutput& output)
{
    if (!Ready(constant) || output.motion == nullptr)
        return;
    MotionOutput& motion = *output.motion;
    const float step = motion.timeStep;
    // Speed of the foot's own motion; a zero time step counts as standing still.
    const float left = step != 0.0f ? Length3(motion.leftFootMotion.t) / step : 0.0f;
    const float right = step != 0.0f ? Length3(motion.rightFootMotion.t) / step : 0.0f;
    float4 displacement = Displacement(motion);
    const float4 delta = GetMotionDeltaRotation(motion);
    // With firstEval set, the kept pivot and pivot weight are not used and the displacement stays
    // as it came.
    if (memory.firstEval == 0)
    {
        const float4 L = displacement + QuatRotate(delta, FootPoint(motion.leftFoot, motion.leftFootMotion));
        const float4 R = displacement + QuatRotate(delta, FootPoint(motion.rightFoot, motion.rightFootMotion));
        // A pivot weight of 0 selects the left foot's point, 1 the right's, and values between
        // blend them.
        const float4 predicted = L + (R - L) * memory.pivotWeight;
        float4 c = memory.pivot - predicted;
        // The vertical gap to the kept pivot is corrected in full, the horizontal gap by this
        // factor: 0.5 closes half of it.
        const float horizontal = input.pivotFactor * motion.pivotWeightScale;
        c.x *= horizontal;
        c.z *= horizontal;
        c.w = 0.0f;
        displacement = displacement + QuatRotate(delta, c);
        // Written back so that a later reader of the motion, such as the transform step, moves by
        // the corrected displacement.
        motion.velocity = step != 0.0f ? displacement * (1.0f / step) : F4(0, 0, 0, 0);
        motion.velocity.w = 0.0f;
    }
    float w = 0.5f;
    if (right + left > 0.0f)
    {
        // The faster foot gives up the pivot. Left speed 3 and right speed 1 give 0.75, towards
        // the right foot; a scale of 0.5 pulls that to 0.625. With both feet still the weight is
        // the middle, 0.5.
        w = std::max(left / (right + left), 0.0f);
        w = (std::min(w, 1.0f) - 0.5f) * motion.pivotWeightScale + 0.5f;
    }
    memory.pivotWeight = w;
    // Stored after the correction above has used the old pivot; the next evaluation compares
    // against this one.
    memory.pivot = motion.leftFoot.t + (motion.rightFoot.t - motion.leftFoot.t) * w;
    memory.pivot.w = 0.0f;
    // The same advance as in the transform step, but into the workspace, so the kept avatar
    // transform still holds the start of the movement.
    workspace.x.t = memory.avatarX.t +
                    QuatRotate(memory.avatarX.q, displacement * constant.human->scale * memory.avatarX.s);
    workspace.x.q = QuatMul(memory.avatarX.q, delta);
    workspace.x.s = memory.avatarX.s;
}

void AvatarHumanStep(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                     AvatarMemory& memory, AvatarWorkspace& workspace, bool useSecondPose)
{
    if (!Ready(constant) || output.humanPose == nullptr || output.secondHumanPose == nullptr ||
        workspace.humanPoses[0] == nullptr)
        return;
    const xform x = memory.avatarX;
    HumanPose extra;
    InitHumanPose(extra);
    const HumanPose* second = nullptr;
    if (useSecondPose)
    {
        // The second pose replaces the first, and retargeting gets no separate second pose.
        CopyHumanPose(*output.humanPose, *output.secondHumanPose, 0);
    }
    else
    {
        // secondHumanPose is handed to the retargeting again as a later argument, so the second
        // input has to be a separate copy.
        CopyHumanPose(extra, *output.secondHumanPose, 0);
        second = &extra;
    }
    RetargetToSkeleton(*constant.human, *output.humanPose, second, x, *output.secondHumanPose,
                       *workspace.humanPoses[0], *workspace.humanPoses[1]);
    // The weights are cleared before the feet pass, which sets the foot weights to 1.
    ClearGoalWeights(*output.secondHumanPose);
    if (input.feetPass)
    {
        AvatarFeetStep(1, constant, input, memory, workspace, output);
        AvatarFeetStep(0, constant, input, memory, workspace, output);
    }
}

void AvatarFeetStep(int foot, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                    AvatarWorkspace& workspace, AvatarOutput& output)
{
    if (!Ready(constant) || output.secondHumanPose == nullptr)
        return;
    // 1 selects the left foot, other values the right.
    const bool isLeft = foot == 1;
    HumanGoal& goal = output.secondHumanPose->goals[isLeft ? kLeftFootGoal : kRightFootGoal];
    xform& kept = isLeft ? memory.leftFootX : memory.rightFootX;
    goal.weightT = 1.0f;
    goal.weightR = 1.0f;
    const float step = input.timeStep;
    // Limiting needs a foot transform from an earlier evaluation and a time step to divide by;
    // otherwise the goal is taken as it is.
    if (input.feetSpeedLimit && memory.firstEval == 0 && step > 0.0f)
    {
        const float* values = nullptr;
        if (output.motion != nullptr)
            values = isLeft ? output.motion->leftFootValues : output.motion->rightFootValues;
        const float first = values != nullptr ? values[0] : 0.0f;
        const float secondValue = values != nullptr ? values[1] : 0.0f;

        float4 d = QuatRotate(QuatConj(kept.q), goal.x.t - kept.t);
        const float distance = Length3(d);
        if (distance > 0.0f)
        {
            // The foot may move as fast as the avatar plus its own motion value. Up to 0.1 it is
            // held in place, and above 1 the allowance doubles. An allowance of 0.7 against a
            // needed speed of 1.4 covers half the distance.
            float a = Length3(workspace.x.t - memory.avatarX.t) / step + first;
            if (a <= 0.1f)
                a = 0.0f;
            if (a > 1.0f)
                a *= 2.0f;
            const float speed = distance / step;
            d = d * (std::min(a, speed) / speed);
        }
        const float4 relative = QuatMul(QuatConj(kept.q), goal.x.q);
        float4 g = Angles(relative);
        const float r = Length3(g);
        // Used unchanged when there is no angle to limit, which also avoids dividing by a zero
        // speed.
        float4 limited = relative;
        if (r > 0.0f)
        {
            // The same limit for turning, in radians per second: held up to about 10 degrees per
            // second, doubled above about 100.
            float b = Length3(Angles(QuatMul(QuatConj(memory.avatarX.q), workspace.x.q))) / step + secondValue;
            if (b <= 0.17453292f)
                b = 0.0f;
            if (b > 1.7453293f)
                b *= 2.0f;
            const float angularSpeed = r / step;
            g = g * (std::min(b, angularSpeed) / angularSpeed);
            // Reverses Angles: half-angle tangents with w = 1, once normalized, are the
            // quaternion. A tangent of 1 on y gives (0, 0.707, 0, 0.707).
            limited = QuatNormalize(F4(PolyTangentOfHalf(WrapHalfClamp(g.x)), PolyTangentOfHalf(WrapHalfClamp(g.y)),
                                       PolyTangentOfHalf(WrapHalfClamp(g.z)), 1.0f));
        }
        // d is in the frame of the old kept rotation, so the position is updated before the
        // rotation.
        kept.t = kept.t + QuatRotate(kept.q, kept.s * d);
        kept.q = QuatMul(kept.q, limited);
        goal.x = kept;
    }
    // Spreads the feet along their own z axis, left negative and right positive. Just x and z of
    // the turned offset are added, so the goal height does not change.
    const float side = (isLeft ? -1.0f : 1.0f) * constant.human->scale * constant.human->feetSpacing;
    const float4 offset = QuatRotate(goal.x.q, F4(0, 0, side, 0));
    goal.x.t.x += memory.avatarX.s.x * offset.x;
    goal.x.t.z += memory.avatarX.s.z * offset.z;
}

void AvatarGoalStep(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory,
                    AvatarWorkspace& workspace, bool force)
{
    if (!Ready(constant) || output.secondHumanPose == nullptr || workspace.humanPoses[0] == nullptr)
        return;
    HumanPose& pose = *output.secondHumanPose;
    bool active = pose.lookAtWeight.x > 0 || pose.lookAtWeight.y > 0 || pose.lookAtWeight.z > 0 ||
                  pose.lookAtWeight.w > 0;
    for (const HumanGoal& goal : pose.goals)
        active = active || goal.weightT > 0 || goal.weightR > 0 || goal.hintWeightT > 0;
    SkeletonPose& local = *workspace.humanPoses[0];
    SkeletonPose& global = *workspace.humanPoses[1];
    // The pose's root replaces the skeleton's first node before global transforms are computed
    // from it.
    if (local.transforms.size() > 0)
        local.transforms[0] = pose.root;
    if (active || force)
    {
        ComputeGlobalPose(*constant.human->skeleton, local, global);
        // Hints are read from the global pose, so they come after it is computed and before the
        // solver uses them.
        if (force)
            for (int g = 0; g < kGoalCount; ++g)
                pose.goals[g].hintT = GetHintPosition(*constant.human, global, g);
        if (active)
            SolveHumanIK(*constant.human, pose, local, global, *workspace.humanPoses[2]);
    }
    // Kept even when nothing was solved, because the feet step of the next evaluation measures
    // from these transforms.
    memory.leftFootX = pose.goals[kLeftFootGoal].x;
    memory.rightFootX = pose.goals[kRightFootGoal].x;
    ClearGoalWeights(pose);
}

void AvatarSkeletonStep(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory,
                        AvatarWorkspace& workspace)
{
    if (!Ready(constant) || output.skeletonPose == nullptr || workspace.humanPoses[0] == nullptr ||
        constant.avatarSkeleton.IsNull() || constant.humanSkeletonIndices.empty())
        return;
    const Skeleton& humanSkeleton = *constant.human->skeleton;
    const Skeleton& avatarSkeleton = *constant.avatarSkeleton;
    SkeletonPose& P = *workspace.humanPoses[1];
    SkeletonPose& O = *output.skeletonPose;
    // Twist is distributed on a copy, which overwrites the global pose that the goal step left in
    // this buffer.
    CopySkeletonPose(*workspace.humanPoses[0], P);
    DistributeTwist(*constant.human, P, *workspace.humanPoses[2]);
    // Filled first so that nodes outside the human map keep the avatar's default pose.
    if (!constant.avatarSkeletonPose.IsNull())
        CopySkeletonPose(*constant.avatarSkeletonPose, O);
    if (O.transforms.size() > 0)
        O.transforms[0] = memory.avatarX;
    const int32_t r = constant.humanSkeletonIndices[0];
    // Human node 0 may map to an avatar node below the root. This block re-expresses human node 1
    // under that node, so that nodes in between do not displace it.
    if (r >= 0 && static_cast<uint32_t>(r) < O.transforms.size() && humanSkeleton.NodeCount() > 1)
    {
        ComputeGlobalChain(humanSkeleton, P, P, 1, 1);
        ComputeGlobalChain(avatarSkeleton, O, O, r, 0);
        // Must read the avatar node while it is still global, before the next call makes the chain
        // local again.
        P.transforms[0] = O.transforms[r];
        ComputeLocalChain(avatarSkeleton, O, O, r, 0);
        ComputeLocalChain(humanSkeleton, P, P, 1, 1);
        // Node 1 is local to the new parent by now, so the root can take the avatar node's local
        // transform; the map copy below then writes that same value back.
        P.transforms[0] = O.transforms[r];
    }
    CopySkeletonPoseByMap(P, O, constant.humanSkeletonIndices.count, constant.humanSkeletonIndices.begin());
}
} // namespace movrel
