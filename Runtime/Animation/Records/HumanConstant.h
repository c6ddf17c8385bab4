// The read-only description of one humanoid avatar: which skeleton node plays each human bone, the bone masses, the
// default pose, the hands, the scale, and how limb twist is shared and limbs stretch.
#pragma once

#include "Runtime/Animation/Records/HumanPose.h"
#include "Runtime/Animation/Records/Skeleton.h"

#include <cstdint>
#include <initializer_list>

namespace movrel
{
// Finger-major, three phalanges per finger; -1 for a missing phalange.
struct HandConstant
{
    int32_t bones[15];

    template <class T>
    void Transfer(T& transfer)
    {
        for (int32_t& bone : bones)
            transfer.TransferValue(bone);
    }
};

struct HumanConstant
{
    xform root;
    OffsetPtr<Skeleton> skeleton;
    OffsetPtr<SkeletonPose> defaultPose;
    OffsetPtr<HandConstant> leftHand;
    OffsetPtr<HandConstant> rightHand;
    int32_t bones[kLastHumanBone];
    float masses[kLastHumanBone];
    float scale = 1.0f;
    float armTwist = 0.5f;
    float foreArmTwist = 0.5f;
    float upperLegTwist = 0.5f;
    float legTwist = 0.5f;
    float armStretch = 0.05f;
    float legStretch = 0.05f;
    float feetSpacing = 0.0f;
    uint8_t hasLeftHand = 0;
    uint8_t hasRightHand = 0;
    uint8_t hasTranslation = 0;

    bool Has(int bone) const { return bones[bone] != -1; }
    int32_t Node(int bone) const { return bones[bone]; }

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferStruct(root);
        transfer.TransferOffsetPtr(skeleton);
        transfer.TransferOffsetPtr(defaultPose);
        transfer.TransferOffsetPtr(leftHand);
        transfer.TransferOffsetPtr(rightHand);
        for (int32_t& bone : bones)
            transfer.TransferValue(bone);
        for (float& mass : masses)
            transfer.TransferValue(mass);
        for (float* value : {&scale, &armTwist, &foreArmTwist, &upperLegTwist, &legTwist, &armStretch, &legStretch,
                             &feetSpacing})
            transfer.TransferValue(*value);
        transfer.TransferValue(hasLeftHand);
        transfer.TransferValue(hasRightHand);
        transfer.TransferValue(hasTranslation);
    }
};

// Whether the human operations can run on it: a sound skeleton with its default pose, every bone index -1 or a node,
// Hips and every limb bone (upper and lower legs and arms, feet, hands) present, the hands it says it has there with
// their phalanges -1 or nodes, and masses of the present bones with a positive sum. An avatar whose human fails
// this is not human: the twist, hint and goal steps would index missing bones.
bool HumanConstantIsUsable(const HumanConstant& human);
} // namespace movrel
