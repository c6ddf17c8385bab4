/*
 * Turns a muscle-space pose into a skeleton pose and evens out limb twist on the result.
 * RetargetToSkeleton drives the work: it places root and goals in the avatar's space, folds the
 * muscles of absent bones into their neighbours, applies them over the default pose, and uses
 * ComputeBodyTransform to hang the hips from the body's mass centre before the root goes into node
 * 0. The local pose is the real result along the way, while the global pose serves as scratch
 * space and is rebuilt at the end. DistributeTwist works on such a finished pose and also uses
 * global as scratch before rebuilding it.
 */
#include "Runtime/Animation/Records/HumanRetargeting.h"

#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Records/SkeletonPoseChains.h"

#include <algorithm>

namespace movrel
{
using namespace math;

namespace
{
// Muscle indices of each bone's (x, y, z) axes inputs; -1 for an input of 0.
constexpr int8_t kBoneMuscles[kLastHumanBone][3] = {
    {-1, -1, -1}, // Hips
    {23, 22, 21}, {31, 30, 29}, {25, -1, 24}, {33, -1, 32}, {-1, 27, 26}, {-1, 35, 34},
    {2, 1, 0},    {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {14, 13, 12},
    {-1, 38, 37}, {-1, 47, 46}, {41, 40, 39}, {50, 49, 48}, {43, -1, 42}, {52, -1, 51},
    {-1, 45, 44}, {-1, 54, 53}, {-1, -1, 28}, {-1, -1, 36}, {-1, 16, 15}, {-1, 18, 17},
    {-1, 20, 19}, // Jaw
};

// A translation value moves bone along the axes of reference, which must be an ancestor of it for
// the chain computation to reach.
struct TranslationPair
{
    int bone;
    int reference;
};
constexpr TranslationPair kTranslationPairs[kTranslationValueCount] = {
    {kSpine, kHips},          {kChest, kSpine},         {kUpperChest, kChest},
    {kNeck, kUpperChest},     {kLeftUpperLeg, kHips},   {kRightUpperLeg, kHips},
    {kLeftShoulder, kUpperChest}, {kRightShoulder, kUpperChest}};

// Gives null for a node without axes and for an index beyond the axes list; callers then fall back
// to a zero length or an identity rotation.
const LimitedAxes* AxesOfNode(const Skeleton& skeleton, int32_t node)
{
    const int32_t a = skeleton.nodes[node].axesId;
    return a >= 0 && static_cast<uint32_t>(a) < skeleton.axes.size() ? &skeleton.axes[a] : nullptr;
}
float4 PostRotation(const Skeleton& skeleton, int32_t node)
{
    const LimitedAxes* axes = AxesOfNode(skeleton, node);
    return axes != nullptr ? axes->postQ : QuatIdentity();
}

// Places b inside a's frame: b's offset is scaled by a, turned by a, then added. Scales multiply
// per component.
xform Follow(const xform& a, const xform& b)
{
    xform r;
    r.t = a.t + QuatRotate(a.q, b.t * a.s);
    r.q = QuatMul(a.q, b.q);
    r.s = a.s * b.s;
    return r;
}

// Takes the three columns of a rotation matrix. The branch picks the largest quaternion component
// to divide by, so s stays well away from zero. A half turn about y has diagonal (-1, 1, -1) and
// trace -1, takes the m11 branch with s = 4, and gives (0, 1, 0, 0).
float4 QuatFromColumns(const float4& x, const float4& y, const float4& z)
{
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    const float trace = m00 + m11 + m22;
    float4 q;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = F4((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = F4(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = F4((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    else
    {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = F4((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    return QuatNormalize(q);
}
} // namespace

// Moves the muscles of bones the skeleton lacks to a neighbour that can show them, and zeroes the
// source. It changes the pose it is given, so RetargetToSkeleton passes a copy.
void FoldMissingBoneMuscles(const HumanConstant& human, HumanPose& pose)
{
    float* m = pose.muscles;
    auto fold = [m](int to, int from, float factor) {
        m[to] += factor * m[from];
    };
    if (!human.Has(kNeck))
        for (int i = 0; i < 3; ++i)
        {
            fold(12 + i, 9 + i, 1.0f);
            m[9 + i] = 0.0f;
        }
    // Must run before the chest step, so that with both bones missing the upper chest's share
    // travels on to the spine. With 0.8 on the upper chest and 0.2 on the chest, the chest gets
    // 0.2 + 0.4 = 0.6, and that goes to the spine.
    if (!human.Has(kUpperChest))
        for (int i = 0; i < 3; ++i)
        {
            fold(3 + i, 6 + i, 0.5f);
            m[6 + i] = 0.0f;
        }
    if (!human.Has(kChest))
        for (int i = 0; i < 3; ++i)
        {
            fold(0 + i, 3 + i, 1.0f);
            m[3 + i] = 0.0f;
        }
    if (!human.Has(kLeftShoulder))
    {
        // Shoulder z goes to upper arm z and shoulder y to upper arm y, each by its own factor:
        // 0.4 in muscle 37 adds 0.06 to muscle 39.
        fold(39, 37, 0.15f);
        fold(40, 38, 0.28125f);
        m[37] = m[38] = 0.0f;
    }
    if (!human.Has(kRightShoulder))
    {
        fold(48, 46, 0.15f);
        fold(49, 47, 0.28125f);
        m[46] = m[47] = 0.0f;
    }
}

// Writes only the nodes of bones the human has. All other nodes keep what local already holds, so
// it must be filled beforehand, for instance with the default pose.
void ApplyHumanMuscles(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local)
{
    const Skeleton& skeleton = *human.skeleton;
    auto value = [&pose](int index) { return index < 0 ? 0.0f : pose.muscles[index]; };
    // Starts after the hips, which have no muscles. The hips offset set by RetargetToSkeleton
    // therefore survives a second call.
    for (int bone = 1; bone < kLastHumanBone; ++bone)
    {
        if (!human.Has(bone))
            continue;
        const int8_t* inputs = kBoneMuscles[bone];
        RotationFromAxesParameters(skeleton, local, F4(value(inputs[0]), value(inputs[1]), value(inputs[2]), 0),
                                   human.Node(bone));
    }
    const HandConstant* hands[2] = {human.hasLeftHand ? human.leftHand.Get() : nullptr,
                                    human.hasRightHand ? human.rightHand.Get() : nullptr};
    const HandPose* handPoses[2] = {&pose.leftHand, &pose.rightHand};
    for (int h = 0; h < 2; ++h)
    {
        if (hands[h] == nullptr)
            continue;
        const float* v = handPoses[h]->values;
        for (int finger = 0; finger < 5; ++finger)
        {
            // The first phalanx takes two values, the others one each. Finger 2 reads 8 as z and 9
            // as y of its first phalanx, then 10 and 11 as z of the next two.
            const float4 phalanges[3] = {F4(0, v[finger * 4 + 1], v[finger * 4 + 0], 0),
                                         F4(0, 0, v[finger * 4 + 2], 0), F4(0, 0, v[finger * 4 + 3], 0)};
            for (int p = 0; p < 3; ++p)
            {
                const int32_t node = hands[h]->bones[finger * 3 + p];
                // A finger may lack phalanges; -1 marks one without a node.
                if (node != -1)
                    RotationFromAxesParameters(skeleton, local, phalanges[p], node);
            }
        }
    }
}

// Finds the mass centre and facing of the body from joint positions. Upper and lower limbs, hands
// and feet are read without a Has test, so the human must have them.
xform ComputeBodyTransform(const HumanConstant& human, const SkeletonPose& global)
{
    auto P = [&](int bone) { return global.transforms[human.Node(bone)].t; };
    auto mid = [&](int a, int b) { return (P(a) + P(b)) * 0.5f; };
    const float third = 0.33333334f;
    auto centre = [&](int bone) -> float4 {
        switch (bone)
        {
        case kHips:
            // Without a spine the average has no third point, so the hips joint itself is used.
            return human.Has(kSpine) ? (P(kLeftUpperLeg) + P(kRightUpperLeg) + P(kSpine)) * third : P(kHips);
        case kLeftUpperLeg: return mid(kLeftUpperLeg, kLeftLowerLeg);
        case kLeftLowerLeg: return mid(kLeftLowerLeg, kLeftFoot);
        case kRightUpperLeg: return mid(kRightUpperLeg, kRightLowerLeg);
        case kRightLowerLeg: return mid(kRightLowerLeg, kRightFoot);
        case kSpine:
            return human.Has(kChest) ? mid(kSpine, kChest)
                                     : P(kSpine) * 0.1f + (P(kLeftUpperArm) + P(kRightUpperArm)) * 0.45f;
        case kChest:
        case kUpperChest:
        {
            // A chest below an upper chest ends at that bone. Whichever of the two is topmost is
            // averaged with neck and shoulders, or with the upper arms if one of those is missing.
            if (bone == kChest && human.Has(kUpperChest))
                return mid(kChest, kUpperChest);
            if (human.Has(kNeck) && human.Has(kLeftShoulder) && human.Has(kRightShoulder))
                return (P(bone) + P(kNeck) + P(kLeftShoulder) + P(kRightShoulder)) * 0.25f;
            return (P(bone) + P(kLeftUpperArm) + P(kRightUpperArm)) * third;
        }
        case kNeck: return human.Has(kHead) ? mid(kNeck, kHead) : P(kNeck);
        case kLeftShoulder: return mid(kLeftShoulder, kLeftUpperArm);
        case kRightShoulder: return mid(kRightShoulder, kRightUpperArm);
        case kLeftUpperArm: return mid(kLeftUpperArm, kLeftLowerArm);
        case kRightUpperArm: return mid(kRightUpperArm, kRightLowerArm);
        // Both forearms at the midpoint with their hand: a mirrored pose keeps its mass centre mirrored.
        case kLeftLowerArm: return mid(kLeftLowerArm, kLeftHand);
        case kRightLowerArm: return mid(kRightLowerArm, kRightHand);
        default: return P(bone);
        }
    };
    float4 sum = F4(0, 0, 0, 0);
    float massSum = 0.0f;
    for (int bone = 0; bone < kLastHumanBone; ++bone)
    {
        if (!human.Has(bone))
            continue;
        sum = sum + centre(bone) * human.masses[bone];
        // Summing only the masses of bones that exist keeps the centre a true average on skeletons
        // with missing bones.
        massSum += human.masses[bone];
    }
    xform body;
    // With no mass at all the centre falls back to the origin instead of dividing by zero.
    body.t = massSum > 0.0f ? sum * (1.0f / massSum) : F4(0, 0, 0, 0);
    body.t.w = 0.0f;
    const float4 up = Normalize3(mid(kLeftUpperArm, kRightUpperArm) - mid(kLeftUpperLeg, kRightUpperLeg));
    // Adding the hip line and the shoulder line gives a sideways direction between the two when
    // the torso is twisted.
    const float4 right =
        Normalize3((P(kRightUpperLeg) - P(kLeftUpperLeg)) + (P(kRightUpperArm) - P(kLeftUpperArm)));
    const float4 z = Cross3(right, up);
    // The sideways direction need not be perpendicular to up, so x is rebuilt from up and z; up
    // keeps its direction and right gives way.
    const float4 x = Cross3(up, z);
    // Taking off the human's root rotation makes the result relative to it: a body whose axes
    // match human.root.q comes out as identity.
    body.q = QuatNormalize(QuatMul(QuatFromColumns(x, up, z), QuatConj(human.root.q)));
    body.s = F4(1, 1, 1, 1);
    return body;
}

void RetargetToSkeleton(const HumanConstant& human, const HumanPose& pose, const HumanPose* second,
                        const xform& avatar, HumanPose& work, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.skeleton;
    const float s = human.scale;
    CopyHumanPose(work, pose, 0);
    // Poses are stored without size, so the scale is applied before the avatar transform and the
    // avatar's own position is not scaled by it.
    work.root.t = work.root.t * s;
    work.root = Follow(avatar, work.root);
    // When a second pose is given, its goals replace those of the first, while the root still
    // comes from the first.
    const HumanPose& goalSource = second != nullptr ? *second : pose;
    for (int g = 0; g < kGoalCount; ++g)
    {
        xform goal = goalSource.goals[g].x;
        goal.t = goal.t * s;
        goal = Follow(avatar, goal);
        if (g == kLeftFootGoal || g == kRightFootGoal)
        {
            const LimitedAxes* axes = AxesOfNode(skeleton, human.Node(GetGoalChain(g).goal));
            const float length = axes != nullptr ? axes->length : 0.0f;
            // Moves a foot goal back along its own x axis by the length of the foot's axes. With
            // both scales at 1 and a length of 0.1, the goal shifts by -0.1 on that axis. A foot
            // without axes does not move.
            goal.t = goal.t + QuatRotate(goal.q, F4(-length * avatar.s.x * goal.s.x, 0, 0, 0));
        }
        work.goals[g].x = goal;
    }

    // Starting from the default pose gives every node without muscles a defined transform.
    CopySkeletonPose(*human.defaultPose, local);
    // Folding happens on a copy, so work keeps the muscles as the pose gave them.
    HumanPose folded = work;
    FoldMissingBoneMuscles(human, folded);
    ApplyHumanMuscles(human, folded, local);
    ComputeGlobalPose(skeleton, local, global);

    const xform body = ComputeBodyTransform(human, global);
    const int32_t hips = human.Node(kHips);
    const xform hipsGlobal = global.transforms[hips];
    // Stores the hips relative to the measured body frame, so that the body's centre, not the
    // hips, lands on the root later. With the centre at height 1, the hips at 0.9 and no rotation,
    // the hips get an offset of -0.1.
    local.transforms[hips].t = QuatRotate(QuatConj(body.q), hipsGlobal.t - body.t);
    local.transforms[hips].q = QuatMul(QuatConj(body.q), hipsGlobal.q);
    local.transforms[hips].s = hipsGlobal.s;

    if (second != nullptr)
    {
        // Takes muscles, fingers and translations from the second pose; bit 0 protects the root
        // and goals placed above. The hips offset still comes from the first pose's body.
        CopyHumanPose(work, *second, 1);
        folded = work;
        FoldMissingBoneMuscles(human, folded);
        ApplyHumanMuscles(human, folded, local);
    }

    if (human.hasTranslation)
    {
        for (int i = 0; i < kTranslationValueCount; ++i)
        {
            const TranslationPair pair = kTranslationPairs[i];
            if (!human.Has(pair.bone) || !human.Has(pair.reference))
                continue;
            const int32_t b = human.Node(pair.bone);
            const int32_t r = human.Node(pair.reference);
            const int32_t parent = skeleton.nodes[r].parentId;
            if (parent >= 0)
                global.transforms[parent] = IdentityTransform();
            global.transforms[r] = local.transforms[r];
            ComputeGlobalChain(skeleton, local, global, b, r);
            const xform& reference = global.transforms[r];
            // The offset is read along the reference bone's axes, its rotation combined with the
            // post rotation, and grows with both the reference's scale and the human's.
            global.transforms[b].t = global.transforms[b].t +
                                     QuatRotate(QuatMul(reference.q, PostRotation(skeleton, r)),
                                                work.translations[i] * reference.s * s);
            const int32_t bParent = skeleton.nodes[b].parentId;
            // Turns the moved global position back into a local one, as only local feeds the final
            // rebuild and the pairs that follow.
            if (bParent >= 0)
                local.transforms[b] = RelativeTransform(global.transforms[bParent], global.transforms[b]);
        }
    }
    if (local.transforms.size() > 0)
        local.transforms[0] = work.root;
    ComputeGlobalPose(skeleton, local, global);
}

// Scales the twist of each limb bone by its factor and lets the child make up the difference, so
// the child's rotation in space does not change. A factor of 1 keeps the twist, 0 removes it from
// the bone.
void DistributeTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.skeleton;
    // Lower bones come before upper ones. The twist an upper arm gives up goes into the lower
    // arm's local rotation; were the order reversed, the lower arm's own factor would then scale
    // it again and pass part on to the hand.
    const struct
    {
        int bone;
        int child;
        float factor;
    } pairs[8] = {{kLeftLowerArm, kLeftHand, human.foreArmTwist},   {kLeftUpperArm, kLeftLowerArm, human.armTwist},
                  {kRightLowerArm, kRightHand, human.foreArmTwist}, {kRightUpperArm, kRightLowerArm, human.armTwist},
                  {kLeftLowerLeg, kLeftFoot, human.legTwist},       {kLeftUpperLeg, kLeftLowerLeg, human.upperLegTwist},
                  {kRightLowerLeg, kRightFoot, human.legTwist},     {kRightUpperLeg, kRightLowerLeg, human.upperLegTwist}};
    for (const auto& pair : pairs)
    {
        const int32_t bone = human.Node(pair.bone);
        const int32_t child = human.Node(pair.child);
        const int32_t parent = skeleton.nodes[bone].parentId;
        // Only rotations relative to this parent matter below, so identity will do.
        if (parent >= 0)
            global.transforms[parent].q = QuatIdentity();
        ComputeGlobalRotationChain(skeleton, local, global, child, bone);
        const float4 kept = global.transforms[child].q;

        // Saved first, because RotationFromAxesParameters writes the bone's local rotation as well
        // as returning it.
        const float4 before = local.transforms[bone].q;
        float4 values = AxesParametersFromRotation(skeleton, local, bone);
        // x is the twist input: with a factor of 0.5, a twist of 0.6 becomes 0.3.
        values.x *= pair.factor;
        const float4 twisted = RotationFromAxesParameters(skeleton, local, values, bone);
        local.transforms[bone].q = AlignAxisDirection(skeleton, before, twisted, bone);

        ComputeGlobalRotationChain(skeleton, local, global, child, bone);
        // The chain computation has just overwritten the child with its changed rotation, so the
        // kept one is put back.
        global.transforms[child].q = kept;
        // The child's direct parent may be a node between it and the bone, so its refreshed
        // rotation is used instead of the bone's.
        const int32_t childParent = skeleton.nodes[child].parentId;
        local.transforms[child].q = QuatNormalize(QuatMul(QuatConj(global.transforms[childParent].q), kept));
    }
    ComputeGlobalPose(skeleton, local, global);
}

// Uses the pose's own elbow or knee as the hint. The knee is shifted against the y axis of the
// foot's frame by a quarter of the human's scale, so 0.25 units at scale 1.
float4 GetHintPosition(const HumanConstant& human, const SkeletonPose& global, int goal)
{
    if (goal == kLeftHandGoal || goal == kRightHandGoal)
        return global.transforms[human.Node(goal == kLeftHandGoal ? kLeftLowerArm : kRightLowerArm)].t;
    const int foot = goal == kLeftFootGoal ? kLeftFoot : kRightFoot;
    const int leg = goal == kLeftFootGoal ? kLeftLowerLeg : kRightLowerLeg;
    const int32_t footNode = human.Node(foot);
    const float4 frame =
        QuatNormalize(QuatMul(global.transforms[footNode].q, PostRotation(*human.skeleton, footNode)));
    return global.transforms[human.Node(leg)].t - QuatRotate(frame, F4(0, 1, 0, 0)) * (0.25f * human.scale);
}
} // namespace movrel
