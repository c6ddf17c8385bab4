// A humanoid pose in muscle space: body root, four IK goals, look-at, two hands of finger values, 55 muscles and
// eight translation values, with its 70-bit mask, the bone and muscle tables, and the arithmetic that blending needs
// (copy, mask, add, subtract, scale, accumulate and complete, masked blend and add, left/right mirror).
#pragma once

#include "Runtime/Animation/Records/Skeleton.h"

#include <cstdint>

namespace movrel
{
// The numbers index the mass and muscle tables and are written as plain literals in GetGoalChain
// and kTranslationBones, so reordering the names breaks those. kLastHumanBone is the count, 25,
// not a bone.
enum HumanBone
{
    kHips = 0, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kLeftFoot, kRightFoot, kSpine, kChest,
    kUpperChest, kNeck, kHead, kLeftShoulder, kRightShoulder, kLeftUpperArm, kRightUpperArm, kLeftLowerArm,
    kRightLowerArm, kLeftHand, kRightHand, kLeftToes, kRightToes, kLeftEye, kRightEye, kJaw, kLastHumanBone
};
// Feet before hands and left before right: MirrorHumanPose depends on both.
enum HumanGoalIndex
{
    kLeftFootGoal = 0, kRightFootGoal, kLeftHandGoal, kRightHandGoal, kGoalCount
};
// Nine body muscles, twelve for neck, head, eyes and jaw, eight per leg and nine per arm: 9 + 12 +
// 16 + 18 = 55.
constexpr int kMuscleCount = 55;
// Five fingers with four values each.
constexpr int kFingerValueCount = 20;
constexpr int kTranslationValueCount = 8;

// Mirroring, masking and blending work on x alone; InitHumanPose zeroes the weights and hint, and
// Transfer passes them on.
struct HumanGoal
{
    xform x;
    float weightT = 0.0f;
    float weightR = 0.0f;
    float4 hintT;
    float hintWeightT = 0.0f;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferStruct(x);
        transfer.TransferValue(weightT);
        transfer.TransferValue(weightR);
        transfer.TransferStruct(hintT);
        transfer.TransferValue(hintWeightT);
    }
};

struct HandPose
{
    xform grab;
    // Finger f starts at f * 4: first phalanx z, first phalanx y, second phalanx z, third phalanx
    // z, as ApplyHumanMuscles reads them.
    float values[kFingerValueCount] = {};
    float further[4] = {};

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferStruct(grab);
        for (float& value : values)
            transfer.TransferValue(value);
        for (float& value : further)
            transfer.TransferValue(value);
    }
};

struct HumanPose
{
    xform root;
    float4 lookAtPosition;
    float4 lookAtWeight; // clamp, body, head, eyes
    HumanGoal goals[kGoalCount];
    HandPose leftHand;
    HandPose rightHand;
    // Ranges: 0 to 8 spine to upper chest, 9 to 20 neck to jaw, 21 to 28 left leg, 29 to 36 right
    // leg, 37 to 45 left arm, 46 to 54 right arm.
    float muscles[kMuscleCount] = {};
    // Stored without the skeleton's size; RetargetToSkeleton multiplies them by the human's scale.
    float4 translations[kTranslationValueCount];

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferStruct(root);
        transfer.TransferStruct(lookAtPosition);
        transfer.TransferStruct(lookAtWeight);
        for (HumanGoal& goal : goals)
            transfer.TransferStruct(goal);
        transfer.TransferStruct(leftHand);
        transfer.TransferStruct(rightHand);
        for (float& muscle : muscles)
            transfer.TransferValue(muscle);
        for (float4& translation : translations)
            transfer.TransferStruct(translation);
    }
};
// Counts the padding from 16-byte alignment: 80 for root and look-at, 4 * 96 for goals, 2 * 144
// for hands, 220 for muscles padded to 224, and 128 for translations.
static_assert(sizeof(HumanPose) == 1104);

// Starts with no bits set, which selects nothing.
struct HumanPoseMask
{
    uint32_t words[3] = {};

    // Bit 62 is bit 30 of word 1. The index is not checked and must stay below 96.
    bool Test(int bit) const { return (words[bit / 32] >> (bit % 32)) & 1u; }
    void Set(int bit, bool value = true)
    {
        const uint32_t flag = 1u << (bit % 32);
        words[bit / 32] = value ? (words[bit / 32] | flag) : (words[bit / 32] & ~flag);
    }
    // Compares exact words, so a bit set beyond 69 makes a mask with everything selected count as
    // not full.
    bool IsFull() const { return words[0] == 0xFFFFFFFFu && words[1] == 0xFFFFFFFFu && words[2] == 63u; }
};
// Mask bits.
constexpr int kMaskRoot = 0;
constexpr int kMaskFirstMuscle = 1;
// Each range starts where the one before ends: 1 + 55 muscles = 56, 56 + 4 goals = 60, two hand
// bits, then 62 + 8 translations = 70.
constexpr int kMaskFirstGoal = 56;
constexpr int kMaskLeftHand = 60;
constexpr int kMaskRightHand = 61;
constexpr int kMaskFirstTranslation = 62;

const char* GetFingerName(int i);
const char* GetPhalangeName(int i);
const char* GetFingerValueName(int i);
const char* GetBoneName(int i);
const char* GetMuscleName(int i);
int32_t GetTranslationBone(int i);
HumanPoseMask GetFullHumanPoseMask();
bool MaskHasLeftFootGoal(const HumanPoseMask& mask);
bool MaskHasRightFootGoal(const HumanPoseMask& mask);
float4 GetGoalAxis(int goal);
// (goal bone, top, middle, end) of a goal's limb.
struct GoalChain
{
    // The bone whose axes length shifts a foot goal in RetargetToSkeleton; in the current table it
    // equals end.
    int goal;
    int top;
    int middle;
    int end;
};
GoalChain GetGoalChain(int goal);

void InitHumanPose(HumanPose& pose);
void ResetHumanPoseValues(HumanPose& pose);
void ClearHumanPoseForAccumulation(HumanPose& pose);
// Bit 0 of `valuesOnly`: leave the root and goal transforms.
void CopyHumanPose(HumanPose& destination, const HumanPose& source, uint32_t valuesOnly = 0);
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void ApplyHumanPoseMask(HumanPose& pose, const HumanPoseMask& mask);
void AddHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b);
void SubtractHumanPose(HumanPose& destination, const HumanPose& a, const HumanPose& b);
void ScaleHumanPose(HumanPose& destination, const HumanPose& source, float weight);
void AccumulateHumanPose(HumanPose& destination, const HumanPose& source, float weight);
// weightSum is the total of the weights given to AccumulateHumanPose since the pose was cleared.
void CompleteHumanPoseRotations(HumanPose& pose, float weightSum);
void BlendHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight);
void AddHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight);
void MirrorHumanPose(HumanPose& pose);
} // namespace movrel
