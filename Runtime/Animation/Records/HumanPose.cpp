/*
 * Carries out the arithmetic on muscle-space poses that blending is built from, over five
 * transforms (the root and four goals), the muscles, finger values and translation values.
 * Look-at, goal weights, hints and each hand's grab and further values are written by
 * InitHumanPose alone; the other operations here leave them as they were. A weighted average needs
 * a fixed order: ClearHumanPoseForAccumulation, AccumulateHumanPose for each source, then
 * CompleteHumanPoseRotations with the sum of the weights. Until that last step the rotations are
 * plain sums, not unit quaternions. SubtractHumanPose makes a difference pose that AddHumanPose or
 * AddHumanPoseMasked can lay over another pose.
 */
#include "Runtime/Animation/Records/HumanPose.h"

#include "Runtime/Animation/Records/AnimationNameTables.h"
#include "Runtime/Animation/Records/RecordMath.h"

#include <algorithm>
#include <initializer_list>
#include <bit>
#include <utility>

namespace movrel
{
using namespace math;

namespace
{
// HumanBone values in the order of HumanPose::translations: spine, chest, upper chest, neck, both
// upper legs, both shoulders. kTranslationPairs in HumanRetargeting.cpp repeats this order and
// MirrorHumanPose swaps 4 with 5 and 6 with 7, so the three must change together.
constexpr int32_t kTranslationBones[kTranslationValueCount] = {7, 8, 9, 10, 1, 2, 12, 13};
const float kHalfSqrt2 = std::bit_cast<float>(0x3F3504F7u);

// The root (index 0) and the four goal transforms, handled alike.
xform& TransformAt(HumanPose& pose, int i) { return i == 0 ? pose.root : pose.goals[i - 1].x; }
const xform& TransformAt(const HumanPose& pose, int i) { return i == 0 ? pose.root : pose.goals[i - 1].x; }
// Index 0 gives bit 0; indices 1 to 4 give the goal bits 56 to 59.
int TransformMaskBit(int i) { return i == 0 ? kMaskRoot : kMaskFirstGoal + i - 1; }

// Every plain value of the pose: muscles, both hands' finger values; translation values separately (vectors).
template <class F>
void ForEachValue(HumanPose& destination, const HumanPose& source, F f)
{
    for (int i = 0; i < kMuscleCount; ++i)
        f(destination.muscles[i], source.muscles[i]);
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        f(destination.leftHand.values[i], source.leftHand.values[i]);
        f(destination.rightHand.values[i], source.rightHand.values[i]);
    }
}

// Unlike ForEachValue this covers the translations too, so callers need no loop of their own for
// them.
void ResetValues(HumanPose& pose)
{
    std::fill(std::begin(pose.muscles), std::end(pose.muscles), 0.0f);
    std::fill(std::begin(pose.leftHand.values), std::end(pose.leftHand.values), 0.0f);
    std::fill(std::begin(pose.rightHand.values), std::end(pose.rightHand.values), 0.0f);
    std::fill(std::begin(pose.translations), std::end(pose.translations), F4(0, 0, 0, 0));
}
} // namespace

const char* GetFingerName(int i) { return HumanNameText(kFingerNames, i); }
const char* GetPhalangeName(int i) { return HumanNameText(kPhalangeNames, i); }
const char* GetFingerValueName(int i) { return HumanNameText(kFingerMotionNames, i); }
const char* GetBoneName(int i) { return HumanNameText(kHumanBoneNames, i); }
const char* GetMuscleName(int i) { return HumanNameText(kMuscleNames, i); }
// An index outside 0 to 7 gives -1, which is no bone.
int32_t GetTranslationBone(int i) { return i >= 0 && i < kTranslationValueCount ? kTranslationBones[i] : -1; }

HumanPoseMask GetFullHumanPoseMask()
{
    HumanPoseMask mask;
    mask.words[0] = 0xFFFFFFFFu;
    mask.words[1] = 0xFFFFFFFFu;
    // The 70 bits fill two words and the low six bits of the third. The upper 26 bits stay clear
    // because IsFull compares whole words.
    mask.words[2] = 63u;
    return mask;
}
bool MaskHasLeftFootGoal(const HumanPoseMask& mask) { return mask.Test(kMaskFirstGoal + kLeftFootGoal); }
bool MaskHasRightFootGoal(const HumanPoseMask& mask) { return mask.Test(kMaskFirstGoal + kRightFootGoal); }

// Both feet share one unit quaternion, while the hands have one each. The right hand is the
// default case, so an index outside the goals also gets its value.
float4 GetGoalAxis(int goal)
{
    switch (goal)
    {
    case kLeftFootGoal:
    case kRightFootGoal: return F4(0.5f, -0.5f, 0.5f, 0.5f);
    case kLeftHandGoal: return F4(kHalfSqrt2, 0, kHalfSqrt2, 0);
    default: return F4(0, kHalfSqrt2, 0, kHalfSqrt2);
    }
}

GoalChain GetGoalChain(int goal)
{
    // Rows follow HumanGoalIndex and hold HumanBone values: the first is left foot, left upper
    // leg, left lower leg, left foot. The index is not checked, so it must be 0 to 3.
    static constexpr GoalChain kChains[kGoalCount] = {{5, 1, 3, 5}, {6, 2, 4, 6}, {18, 14, 16, 18}, {19, 15, 17, 19}};
    return kChains[goal];
}

// Sets every field to its neutral value, including the look-at, weights, hints and grab transforms
// that ResetHumanPoseValues leaves alone.
void InitHumanPose(HumanPose& pose)
{
    pose.root = IdentityTransform();
    pose.lookAtPosition = F4(0, 0, 0, 0);
    pose.lookAtWeight = F4(0, 0, 0, 0);
    for (HumanGoal& goal : pose.goals)
    {
        goal.x = IdentityTransform();
        goal.weightT = goal.weightR = goal.hintWeightT = 0.0f;
        goal.hintT = F4(0, 0, 0, 0);
    }
    for (HandPose* hand : {&pose.leftHand, &pose.rightHand})
    {
        hand->grab = IdentityTransform();
        std::fill(std::begin(hand->further), std::end(hand->further), 0.0f);
    }
    ResetValues(pose);
}

// Goal weights, hints and look-at survive, so a pose can be emptied of motion without losing its
// IK settings.
void ResetHumanPoseValues(HumanPose& pose)
{
    for (int i = 0; i < 5; ++i)
        TransformAt(pose, i) = IdentityTransform();
    ResetValues(pose);
}

void ClearHumanPoseForAccumulation(HumanPose& pose)
{
    for (int i = 0; i < 5; ++i)
    {
        xform& x = TransformAt(pose, i);
        x.t = F4(0, 0, 0, 0);
        // A zero quaternion is no rotation, only the empty start of a sum; an identity here would
        // count as an extra source of weight 1.
        x.q = F4(0, 0, 0, 0);
        // AccumulateHumanPose never touches scale, so the value set here is the one the finished
        // pose has.
        x.s = F4(1, 1, 1, 1);
    }
    ResetValues(pose);
}

void CopyHumanPose(HumanPose& destination, const HumanPose& source, uint32_t valuesOnly)
{
    // With bit 0 set the destination keeps its own root and goals. RetargetToSkeleton relies on
    // this to take over muscles after it has already placed the transforms.
    if ((valuesOnly & 1u) == 0)
        for (int i = 0; i < 5; ++i)
            TransformAt(destination, i) = TransformAt(source, i);
    ForEachValue(destination, source, [](float& d, float s) { d = s; });
    std::copy(std::begin(source.translations), std::end(source.translations), std::begin(destination.translations));
}

// Parts outside the mask become neutral (zero or identity) instead of keeping the destination's
// values; BlendHumanPoseMasked is the one that leaves them untouched.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (mask.IsFull())
        return CopyHumanPose(destination, source, 0);
    for (int i = 0; i < kMuscleCount; ++i)
        destination.muscles[i] = mask.Test(kMaskFirstMuscle + i) ? source.muscles[i] : 0.0f;
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        // One mask bit governs all twenty values of a hand; single fingers cannot be masked.
        destination.leftHand.values[i] = mask.Test(kMaskLeftHand) ? source.leftHand.values[i] : 0.0f;
        destination.rightHand.values[i] = mask.Test(kMaskRightHand) ? source.rightHand.values[i] : 0.0f;
    }
    for (int i = 0; i < 5; ++i)
        TransformAt(destination, i) = mask.Test(TransformMaskBit(i)) ? TransformAt(source, i) : IdentityTransform();
    for (int i = 0; i < kTranslationValueCount; ++i)
        destination.translations[i] = mask.Test(kMaskFirstTranslation + i) ? source.translations[i] : F4(0, 0, 0, 0);
}

// Does in place what CopyHumanPoseMasked does while copying: what the mask lacks is neutralised,
// the rest is not written.
void ApplyHumanPoseMask(HumanPose& pose, const HumanPoseMask& mask)
{
    for (int i = 0; i < kMuscleCount; ++i)
        if (!mask.Test(kMaskFirstMuscle + i))
            pose.muscles[i] = 0.0f;
    if (!mask.Test(kMaskLeftHand))
        std::fill(std::begin(pose.leftHand.values), std::end(pose.leftHand.values), 0.0f);
    if (!mask.Test(kMaskRightHand))
        std::fill(std::begin(pose.rightHand.values), std::end(pose.rightHand.values), 0.0f);
    for (int i = 0; i < 5; ++i)
        if (!mask.Test(TransformMaskBit(i)))
            TransformAt(pose, i) = IdentityTransform();
    for (int i = 0; i < kTranslationValueCount; ++i)
        if (!mask.Test(kMaskFirstTranslation + i))
            pose.translations[i] = F4(0, 0, 0, 0);
}

void AddHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    for (int i = 0; i < 5; ++i)
    {
        const xform& x = TransformAt(a, i);
        const xform& y = TransformAt(b, i);
        xform r;
        // b is taken as a movement inside a's frame, so swapping a and b changes the result. With
        // a at x = 1, scale 2 and no rotation, a b at x = 1 ends at 1 + 1 * 2 = 3.
        r.t = x.t + QuatRotate(x.q, y.t * x.s);
        r.q = QuatMul(x.q, y.q);
        r.s = x.s * y.s;
        // The result is built in r first, so the destination may be the same object as a or b.
        TransformAt(destination, i) = r;
    }
    for (int i = 0; i < kMuscleCount; ++i)
        destination.muscles[i] = a.muscles[i] + b.muscles[i];
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        destination.leftHand.values[i] = a.leftHand.values[i] + b.leftHand.values[i];
        destination.rightHand.values[i] = a.rightHand.values[i] + b.rightHand.values[i];
    }
    for (int i = 0; i < kTranslationValueCount; ++i)
        destination.translations[i] = a.translations[i] + b.translations[i];
}

void SubtractHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    for (int i = 0; i < 5; ++i)
    {
        const xform& x = TransformAt(a, i);
        const xform& y = TransformAt(b, i);
        xform r;
        // Expresses a in b's frame, so that adding the difference onto b with AddHumanPose gives
        // a's position and rotation back when b's scale is 1.
        r.t = QuatRotate(QuatConj(y.q), x.t - y.t);
        r.q = QuatMul(QuatConj(y.q), x.q);
        // Scale takes no part in a difference; 1 leaves the scale of the pose it is added to
        // unchanged.
        r.s = F4(1, 1, 1, 1);
        TransformAt(destination, i) = r;
    }
    for (int i = 0; i < kMuscleCount; ++i)
        destination.muscles[i] = a.muscles[i] - b.muscles[i];
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        destination.leftHand.values[i] = a.leftHand.values[i] - b.leftHand.values[i];
        destination.rightHand.values[i] = a.rightHand.values[i] - b.rightHand.values[i];
    }
    for (int i = 0; i < kTranslationValueCount; ++i)
        destination.translations[i] = a.translations[i] - b.translations[i];
}

void ScaleHumanPose(HumanPose& destination, const HumanPose& source, float weight)
{
    for (int i = 0; i < 5; ++i)
    {
        const xform& x = TransformAt(source, i);
        xform r;
        r.t = x.t * weight;
        // A rotation cannot be multiplied by the weight like the translation, since scaling all
        // four parts of a quaternion leaves the rotation it stands for unchanged.
        r.q = QuatWeight(x.q, weight);
        r.s = F4(1, 1, 1, 1);
        TransformAt(destination, i) = r;
    }
    ForEachValue(destination, source, [weight](float& d, float s) { d = s * weight; });
    for (int i = 0; i < kTranslationValueCount; ++i)
        destination.translations[i] = source.translations[i] * weight;
}

void AccumulateHumanPose(HumanPose& destination, const HumanPose& source, float weight)
{
    for (int i = 0; i < 5; ++i)
    {
        xform& d = TransformAt(destination, i);
        const xform& s = TransformAt(source, i);
        d.t = d.t + s.t * weight;
        // A quaternion and its negative are the same rotation, so the sign is matched to the
        // running sum first; otherwise two nearly equal rotations could cancel out. The sum is
        // left unnormalised so that each source keeps its share.
        d.q = d.q + AlignSign(d.q, s.q * weight);
    }
    ForEachValue(destination, source, [weight](float& d, float s) { d += weight * s; });
    for (int i = 0; i < kTranslationValueCount; ++i)
        destination.translations[i] = destination.translations[i] + source.translations[i] * weight;
}

void CompleteHumanPoseRotations(HumanPose& pose, float weightSum)
{
    // The weight still missing from 1 is filled with identity rotation: a sum of 0.75 adds 0.25 to
    // w, a sum of 1.2 adds nothing. With no sources at all the cleared zero becomes identity.
    // Translations and values need no such step, as their missing share is already zero.
    const float rest = std::clamp(1.0f - weightSum, 0.0f, 1.0f);
    for (int i = 0; i < 5; ++i)
    {
        xform& x = TransformAt(pose, i);
        x.q = QuatNormalize(x.q + F4(0, 0, 0, rest));
    }
}

void BlendHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight)
{
    // Written as a negated comparison so that a NaN weight also leaves the destination unchanged.
    if (!(weight > 0.0f))
        return;
    // From 1 upwards the source is copied exactly, so larger weights do not overshoot. Below that,
    // a weight of 0.25 takes 2 towards 6 as 0.75 * 2 + 0.25 * 6 = 3.
    const bool copy = weight >= 1.0f;
    auto blend = [copy, weight](float& d, float s) { d = copy ? s : (1.0f - weight) * d + weight * s; };
    for (int i = 0; i < kMuscleCount; ++i)
        if (mask.Test(kMaskFirstMuscle + i))
            blend(destination.muscles[i], source.muscles[i]);
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        if (mask.Test(kMaskLeftHand))
            blend(destination.leftHand.values[i], source.leftHand.values[i]);
        if (mask.Test(kMaskRightHand))
            blend(destination.rightHand.values[i], source.rightHand.values[i]);
    }
    for (int i = 0; i < kTranslationValueCount; ++i)
        if (mask.Test(kMaskFirstTranslation + i))
            destination.translations[i] = copy ? source.translations[i]
                                               : destination.translations[i] * (1.0f - weight) +
                                                     source.translations[i] * weight;
    for (int i = 0; i < 5; ++i)
    {
        if (!mask.Test(TransformMaskBit(i)))
            continue;
        xform& d = TransformAt(destination, i);
        const xform& s = TransformAt(source, i);
        if (copy)
        {
            d = s;
            continue;
        }
        d.t = d.t + (s.t - d.t) * weight;
        d.s = d.s + (s.s - d.s) * weight;
        const float4 q = AlignSign(d.q, s.q);
        // Mixes the sign-matched quaternions linearly and normalises, which takes the shorter way
        // round but does not turn at an even rate as the weight grows.
        d.q = QuatNormalize(d.q + (q - d.q) * weight);
    }
}

// The weight has no upper limit here: 2 adds the source twice over, whereas BlendHumanPoseMasked
// stops at a full copy.
void AddHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight)
{
    if (!(weight > 0.0f))
        return;
    for (int i = 0; i < kMuscleCount; ++i)
        if (mask.Test(kMaskFirstMuscle + i))
            destination.muscles[i] += weight * source.muscles[i];
    for (int i = 0; i < kFingerValueCount; ++i)
    {
        if (mask.Test(kMaskLeftHand))
            destination.leftHand.values[i] += weight * source.leftHand.values[i];
        if (mask.Test(kMaskRightHand))
            destination.rightHand.values[i] += weight * source.rightHand.values[i];
    }
    for (int i = 0; i < kTranslationValueCount; ++i)
        if (mask.Test(kMaskFirstTranslation + i))
            destination.translations[i] = destination.translations[i] + source.translations[i] * weight;
    for (int i = 0; i < 5; ++i)
    {
        if (!mask.Test(TransformMaskBit(i)))
            continue;
        xform& d = TransformAt(destination, i);
        const xform& s = TransformAt(source, i);
        // The translation must come before the rotation, because the offset is turned by the
        // destination's rotation as it was before the addition.
        d.t = d.t + QuatRotate(d.q, s.t * weight * d.s);
        d.q = QuatMul(d.q, QuatWeight(s.q, weight));
    }
}

void MirrorHumanPose(HumanPose& pose)
{
    // Of each three spine, chest and upper chest muscles, the first feeds the bone's z input and
    // keeps its sign; the other two, y and x, change theirs. kHead does the same for neck and
    // head, then keeps z and negates y for eyes and jaw.
    static constexpr float kBody[9] = {1, -1, -1, 1, -1, -1, 1, -1, -1};
    static constexpr float kHead[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int i = 0; i < 9; ++i)
        pose.muscles[i] *= kBody[i];
    for (int i = 0; i < 12; ++i)
        pose.muscles[9 + i] *= kHead[i];
    // Nine arm muscles per side, 37 to 45 left and 46 to 54 right, then eight leg muscles, 21 to
    // 28 and 29 to 36. They change sides without a change of sign.
    for (int i = 0; i < 9; ++i)
        std::swap(pose.muscles[37 + i], pose.muscles[46 + i]);
    for (int i = 0; i < 8; ++i)
        std::swap(pose.muscles[21 + i], pose.muscles[29 + i]);
    // Only the transforms change sides; goal weights and hints stay with their index.
    std::swap(pose.goals[0].x, pose.goals[1].x);
    std::swap(pose.goals[2].x, pose.goals[3].x);
    // Reflection in the plane x = 0: a position loses the sign of x, so (0.3, 1, 2) becomes (-0.3,
    // 1, 2), and a rotation has its y and z parts negated.
    const float4 mirrorT = F4(-1, 1, 1, 0);
    const float4 mirrorQ = F4(1, -1, -1, 1);
    for (int g = 0; g < kGoalCount; ++g)
    {
        xform& x = pose.goals[g].x;
        x.t = x.t * mirrorT;
        x.q = x.q * mirrorQ;
        // After the reflection a goal gets a half turn in its own frame, about y for feet and
        // about z for hands. The g < 2 test depends on the feet coming first in HumanGoalIndex.
        x.q = QuatNormalize(QuatMul(x.q, g < 2 ? F4(0, 1, 0, 0) : F4(0, 0, 1, 0)));
    }
    pose.root.t = pose.root.t * mirrorT;
    pose.root.q = pose.root.q * mirrorQ;
    for (int i = 0; i < kFingerValueCount; ++i)
        std::swap(pose.leftHand.values[i], pose.rightHand.values[i]);
    for (float4& t : pose.translations)
        t = t * mirrorT;
    // Upper legs and shoulders are the paired entries; the first four lie on the body's midline
    // and only have x negated.
    std::swap(pose.translations[4], pose.translations[5]);
    std::swap(pose.translations[6], pose.translations[7]);
}
} // namespace movrel
