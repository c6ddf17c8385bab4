/*
 * Applies look-at, limb goals and limb hints to a humanoid skeleton pose. The look-at turns the
 * spine bones, neck, head and eyes in that order; then each limb is stretched, solved and turned
 * to its hint, and a second pass sets the goal rotations. Local and global poses are kept in step
 * by hand: a step changes rotations, then recomputes the chain that the next step reads. The
 * global pose must match the local one on entry, because the look-at reads it before recomputing
 * anything. Limb nodes are used without a presence check, so HumanConstantIsUsable must have
 * accepted the human.
 */
#include "Runtime/Animation/Records/HumanIK.h"

#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Records/SkeletonPoseChains.h"

#include <algorithm>
#include <cmath>

namespace movrel
{
using namespace math;

namespace
{
// A node without axes, or with an index outside the axes array, gets the identity, so callers can
// multiply by the result without asking.
float4 PostOf(const Skeleton& skeleton, int32_t node)
{
    const int32_t a = skeleton.nodes[node].axesId;
    return a >= 0 && static_cast<uint32_t>(a) < skeleton.axes.size() ? skeleton.axes[a].postQ : QuatIdentity();
}
float4 PreOf(const Skeleton& skeleton, int32_t node)
{
    const int32_t a = skeleton.nodes[node].axesId;
    return a >= 0 && static_cast<uint32_t>(a) < skeleton.axes.size() ? skeleton.axes[a].preQ : QuatIdentity();
}
// The node's global rotation carried into its axes frame. Multiplying by the conjugate of PostOf
// leads back, as the goal rotation pass does.
float4 Frame(const Skeleton& skeleton, const SkeletonPose& global, int32_t node)
{
    return QuatNormalize(QuatMul(global.transforms[node].q, PostOf(skeleton, node)));
}
// The parent's global rotation must be current, since the local one is derived from it. A root has
// no parent and takes the global rotation unchanged.
void LocalRotationFromGlobal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node)
{
    const int32_t p = skeleton.nodes[node].parentId;
    local.transforms[node].q = p < 0 ? global.transforms[node].q
                                     : QuatNormalize(QuatMul(QuatConj(global.transforms[p].q), global.transforms[node].q));
}
// NaN has to be caught first because std::clamp would pass it through; as 0 it switches the step
// off.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// The look-at reference: the head, or the eyes' centre when both eyes exist.
float4 LookReference(const HumanConstant& human, const SkeletonPose& global)
{
    const xform& head = global.transforms[human.Node(kHead)];
    if (!human.Has(kLeftEye) || !human.Has(kRightEye))
        return head.t;
    const SkeletonPose& defaults = *human.defaultPose;
    // The eye positions come from the default pose, not the current one, so an animated eye offset
    // does not move the reference. They are scaled and rotated by the head's current transform.
    const float4 eyes =
        (defaults.transforms[human.Node(kLeftEye)].t + defaults.transforms[human.Node(kRightEye)].t) * 0.5f;
    return head.t + QuatRotate(head.q, head.s * eyes);
}

// The twist of a node about its axes' x, in degrees.
float TwistDegrees(const Skeleton& skeleton, const float4& rotation, int32_t node)
{
    const float4 m = QuatNormalize(QuatMul(QuatMul(QuatConj(PreOf(skeleton, node)), rotation), PostOf(skeleton, node)));
    const float w = std::fabs(m.w) < 0.000001f ? 0.000001f : m.w;
    return std::fabs(2.0f * std::atan(m.x / w)) * 57.29578f;
}

// The poses are held by reference and changed in place. The target is a copy, because the look
// limit may move it.
struct LookContext
{
    const HumanConstant& human;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;
    float4 target;
};

// Turns one bone towards the target, then recomputes the chain from the head up to it.
void TurnBone(LookContext& look, int bone, float weight, const float4& reference, const float4& frame,
              const float4& axis, int chainFrom)
{
    const int32_t node = look.human.Node(bone);
    const float4 turn = LookAtRotation(look.global.transforms[node].t, reference, frame, axis, look.target, weight);
    look.global.transforms[node].q = QuatNormalize(QuatMul(turn, look.global.transforms[node].q));
    LocalRotationFromGlobal(look.skeleton, look.global, look.local, node);
    ComputeGlobalChain(look.skeleton, look.local, look.global, look.human.Node(chainFrom), node);
}
} // namespace

// The gaze runs from the reference along the negative axis of the frame, and the arc turns its end
// point, seen from the bone, onto the line to the target. With the bone at the origin, reference
// (1,0,0), identity frame, axis (0,1,0) and target (4,0,0), from is (1,-3,0) and to is (4,0,0).
// That is a turn of about 72 degrees, although the gaze itself is 90 degrees off: the reference
// moves along with the bone, so one turn does not aim exactly.
float4 LookAtRotation(const float4& bonePosition, const float4& reference, const float4& frame, const float4& axis,
                      const float4& target, float weight)
{
    const float length = Length3(target - reference);
    const float4 from = reference - QuatRotate(frame, axis * length) - bonePosition;
    const float4 to = target - bonePosition;
    const float4 q = QuatArc(from, to);
    return QuatWeight(q, weight);
}

// Moves twist from the end bone to the middle bone while the end bone keeps its rotation relative
// to the middle bone's parent. That rotation is saved as H, and each pass ends by deriving the
// end's local rotation from it again.
void HandOverTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& workGlobal, int middleBone,
                   int endBone, int iterations, float thresholdDegrees)
{
    const Skeleton& skeleton = *human.skeleton;
    const int32_t M = human.Node(middleBone);
    const int32_t N = human.Node(endBone);
    const int32_t parent = skeleton.nodes[M].parentId;
    // An identity parent makes the middle bone's work rotation equal to its local one, so a
    // correction found in work space can be multiplied straight onto the local rotation. The work
    // pose therefore does not hold real global rotations afterwards.
    if (parent >= 0)
        workGlobal.transforms[parent].q = QuatIdentity();
    ComputeGlobalRotationChain(skeleton, local, workGlobal, N, M);
    const float4 H = workGlobal.transforms[N].q;
    const float4 zeroM = AxesRotation(skeleton, F4(0, 0, 0, 0), M);
    const float4 zeroN = AxesRotation(skeleton, F4(0, 0, 0, 0), N);
    float previous = 0.0f;
    for (int i = 0; i < iterations; ++i)
    {
        const float twist = TwistDegrees(skeleton, local.transforms[N].q, N);
        // Stops when little twist is left or, from the third pass on, when the last pass made it
        // larger.
        if (twist < thresholdDegrees || (i > 1 && twist > previous))
            break;
        previous = twist;
        const float4 middleBefore = local.transforms[M].q;
        if (i == 0)
        {
            // The first pass starts from the zero-angle rotations of both bones; later passes keep
            // the middle bone and take just the twist out of the end bone.
            local.transforms[M].q = zeroM;
            local.transforms[N].q = zeroN;
            ComputeGlobalRotationChain(skeleton, local, workGlobal, N, M);
        }
        else
        {
            const float4 pre = PreOf(skeleton, N);
            const float4 post = PostOf(skeleton, N);
            const float4 m = QuatNormalize(QuatMul(QuatMul(QuatConj(pre), local.transforms[N].q), post));
            const float w = std::fabs(m.w) < 0.000001f ? 0.000001f : m.w;
            const float tx = m.x / w, ty = m.y / w, tz = m.z / w;
            const float d = 1.0f + tx * tx;
            // This is m times the inverse of its x twist, which leaves the swing. With tx 1, ty
            // 0.5 and tz 0, d is 2 and the swing before normalizing is (0, 0.25, 0.25, 1); a pure
            // twist leaves the identity.
            const float4 swing = QuatNormalize(F4(0, (ty - tz * tx) / d, (tz + ty * tx) / d, 1.0f));
            local.transforms[N].q = QuatNormalize(QuatMul(QuatMul(pre, swing), QuatConj(post)));
            ComputeGlobalRotationChain(skeleton, local, workGlobal, N, N);
        }
        const float4 V = workGlobal.transforms[N].q;
        // H times the inverse of V is what the end bone lacks after its reset, and the middle bone
        // is turned by that amount.
        const float4 turned = QuatNormalize(QuatMul(QuatMul(H, QuatConj(V)), local.transforms[M].q));
        local.transforms[M].q = AlignAxisDirection(skeleton, middleBefore, turned, M);
        ComputeGlobalRotationChain(skeleton, local, workGlobal, N, M);
        workGlobal.transforms[N].q = H;
        LocalRotationFromGlobal(skeleton, workGlobal, local, N);
    }
}

// The rotation is a global one for the goal node, whose parent must be current in the global pose.
// Handing twist to the middle bone changes local rotations above the node, so the global chain is
// recomputed from the middle bone down.
void SetGoalRotation(const HumanConstant& human, const float4& rotation, int goal, SkeletonPose& local,
                     SkeletonPose& global, SkeletonPose& workGlobal)
{
    const Skeleton& skeleton = *human.skeleton;
    const GoalChain chain = GetGoalChain(goal);
    const int32_t node = human.Node(chain.goal);
    const int32_t parent = skeleton.nodes[node].parentId;
    const float4 parentRotation = parent >= 0 ? global.transforms[parent].q : QuatIdentity();
    local.transforms[node].q = QuatNormalize(QuatMul(QuatConj(parentRotation), rotation));
    HandOverTwist(human, local, workGlobal, chain.middle, chain.goal, 1, 0.05f);
    ComputeGlobalChain(skeleton, local, global, node, human.Node(chain.middle));
}

void SolveHumanIK(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& workGlobal)
{
    const Skeleton& skeleton = *human.skeleton;
    const float c = Clamp01(pose.lookAtWeight.x);
    const float b = Clamp01(pose.lookAtWeight.y);
    const float h = Clamp01(pose.lookAtWeight.z);
    const float e = Clamp01(pose.lookAtWeight.w);
    const int32_t headNode = human.Has(kHead) ? human.Node(kHead) : -1;
    LookContext look{human, skeleton, local, global, pose.lookAtPosition};
    look.target.w = 0.0f;
    if (headNode != -1 && (b > 0.0f || h > 0.0f || e > 0.0f))
    {
        const float4 R = LookReference(human, global);
        const float L = Length3(look.target - R);
        const float4 lookVector = QuatRotate(Frame(skeleton, global, headNode), F4(0, -L, 0, 0));
        if (c > 0.0f)
        {
            float4 q = QuatArc(lookVector, look.target - R);
            // Of the two signs of the same rotation, the one with positive w is the shorter arc.
            // It also ensures that K is above 0 whenever the branch below divides by it.
            if (q.w < 0.0f)
                q = -q;
            float sine, K;
            PolySinCosHalf((1.0f - c) * 180.0f * 0.017453292f, sine, K);
            if (K > q.w)
            {
                // Beyond the limit the target is drawn back towards the present gaze, more
                // strongly the further off it is. With K 0.707 and a target 120 degrees away, q.w
                // is 0.5, t is 0.29 and the arc left is about 75 degrees. Straight behind, q.w is
                // 0, t is 1 and the new target lies straight ahead.
                const float t = (K - q.w) / K;
                q = F4((1.0f - t) * q.x, (1.0f - t) * q.y, (1.0f - t) * q.z, K + t * (1.0f - K));
                look.target = R + QuatRotate(q, lookVector);
            }
        }
        const float4 up = F4(0, 1, 0, 0);
        if (b > 0.0f)
        {
            // A bone takes half the weight when the next one in the list exists to continue the
            // turn. With all three and b at 1 the weights are 0.5, 0.5 and 1; a spine without a
            // chest takes 1.
            const struct
            {
                int bone;
                float weight;
            } body[3] = {{kSpine, human.Has(kChest) ? b * 0.5f : b},
                         {kChest, human.Has(kUpperChest) ? b * 0.5f : b},
                         {kUpperChest, b}};
            for (const auto& step : body)
                if (human.Has(step.bone))
                    TurnBone(look, step.bone, step.weight, global.transforms[headNode].t,
                             Frame(skeleton, global, headNode), up, kHead);
        }
        if (h > 0.0f)
        {
            if (human.Has(kSpine))
                ComputeGlobalChain(skeleton, local, global, headNode, human.Node(kSpine));
            if (human.Has(kNeck))
                TurnBone(look, kNeck, h * 0.5f, LookReference(human, global), Frame(skeleton, global, headNode), up,
                         kHead);
            // Turning the head also moves the reference between its eyes, so the aim is taken
            // afresh in each round. With h at 0.8 the neck turns by 0.4 and each head round by
            // 0.64.
            for (int k = 0; k < 3; ++k)
                TurnBone(look, kHead, h * h, LookReference(human, global), Frame(skeleton, global, headNode), up,
                         kHead);
        }
        if (e > 0.0f)
        {
            for (int eye : {kLeftEye, kRightEye})
            {
                if (!human.Has(eye))
                    continue;
                const int32_t eyeNode = human.Node(eye);
                // Earlier turns refreshed the chain no further than the head, so the eye's own
                // chain is brought up to date first.
                if (human.Has(kSpine))
                    ComputeGlobalChain(skeleton, local, global, eyeNode, human.Node(kSpine));
                TurnBone(look, eye, e, global.transforms[eyeNode].t, Frame(skeleton, global, eyeNode),
                         F4(-1, 0, 0, 0), eye);
            }
        }
    }

    const int32_t hips = human.Node(kHips);
    for (int g = 0; g < kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.goals[g];
        const GoalChain chain = GetGoalChain(g);
        const int32_t top = human.Node(chain.top), middle = human.Node(chain.middle), end = human.Node(chain.end);
        const float wT = Clamp01(goal.weightT);
        if (wT > 0.0f)
        {
            // The look-at may have turned bones between the hips and this limb, so the end
            // position is recomputed before it is measured.
            ComputeGlobalChain(skeleton, local, global, end, hips);
            const float4 endAt = global.transforms[end].t;
            const float4 target = endAt + (goal.x.t - endAt) * wT;
            const float stretch = g < kLeftHandGoal ? human.legStretch : human.armStretch;
            // Stretching gets a target already moved by the weight, while SolveLimb below gets the
            // full goal position and the weight separately. For an end at x 1, a goal at x 3 and
            // wT 0.5, the stretch aims at x 2 with half the stretch allowance.
            StretchLimb(top, middle, end, target, wT * stretch, local, global);
            ComputeGlobalChain(skeleton, local, global, end, top);
            SolveLimb(skeleton, top, middle, end, goal.x.t, local, global, wT);
        }
        const float wH = Clamp01(goal.hintWeightT);
        if (wH > 0.0f)
        {
            ComputeGlobalChain(skeleton, local, global, end, top);
            TurnLimbToHint(skeleton, top, middle, end, goal.hintT, local, global, wH, 0.05f);
        }
    }
    // Rotations come after the positions and hints, since those steps turn the limb bones and
    // would carry the goal node away from a rotation set earlier.
    for (int g = 0; g < kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.goals[g];
        const float wR = Clamp01(goal.weightR);
        if (!(wR > 0.0f))
            continue;
        const GoalChain chain = GetGoalChain(g);
        const int32_t node = human.Node(chain.goal);
        ComputeGlobalChain(skeleton, local, global, node, hips);
        const float4 a = Frame(skeleton, global, node);
        // A quaternion and its negative are the same rotation, but blending between opposite signs
        // takes the long way round and can pass through zero. The sign is therefore matched before
        // the weighted sum.
        const float4 target = AlignSign(a, goal.x.q);
        const float4 desired =
            QuatNormalize(QuatMul(QuatNormalize(a + (target - a) * wR), QuatConj(PostOf(skeleton, node))));
        SetGoalRotation(human, desired, g, local, global, workGlobal);
    }
}
} // namespace movrel
