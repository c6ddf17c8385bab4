// The avatar mask a layer of a layer mixer takes: weighted Transform paths (the skeleton part) and the body parts it
// lets through (the human part). The avatar mask asset (AvatarMask.h) holds one, as the engine or a test
// may; the layer mixer keeps what the two conversions make of it.
#pragma once
#include <cstdint>
#include <vector>
#include "Runtime/Animation/Records/HumanPose.h"
#include "Runtime/Animation/Records/SkeletonPoseChains.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

enum AvatarMaskBodyPart : int32_t
{
    kMaskPartRoot,
    kMaskPartBody,
    kMaskPartHead,
    kMaskPartLeftLeg,
    kMaskPartRightLeg,
    kMaskPartLeftArm,
    kMaskPartRightArm,
    kMaskPartLeftFingers,
    kMaskPartRightFingers,
    kMaskPartLeftFootIK,
    kMaskPartRightFootIK,
    kMaskPartLeftHandIK,
    kMaskPartRightHandIK,
    kMaskPartCount
};

struct AvatarMaskElement
{
    // A Transform's path below the Animator ("" is its own).
    core::string path;
    float weight = 0.0f;
};

struct AvatarMaskRecord
{
    std::vector<AvatarMaskElement> elements;
    // 1 where the body part is let through; every part by default.
    uint8_t bodyParts[kMaskPartCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// The human pose mask of the body parts: root bit 0; body 1 to 9 and 62 to 64; head 10 to 21 and 65; left leg 22 to
// 29 and 66; right leg 30 to 37 and 67; left arm 38 to 46 and 68; right arm 47 to 55 and 69; the four IK goals 56 to
// 59; left fingers 60, right fingers 61.
movrel::HumanPoseMask ConvertAvatarMaskToHumanMask(const AvatarMaskRecord& mask);
// One entry {CRC-32 of the path, weight} per element; null for a mask without elements (or when allocation fails).
movrel::MaskCopy* ConvertAvatarMaskToTransformMask(const AvatarMaskRecord& mask, movrel::memory::Allocator& allocator);

// An entry of a skeleton mask copy: the path hash in the low word, the weight's bits in the high one.
struct SkeletonMaskEntry
{
    uint32_t pathHash = 0;
    float weight = 0.0f;
};
uint64_t PackSkeletonMaskEntry(const SkeletonMaskEntry& entry);
SkeletonMaskEntry UnpackSkeletonMaskEntry(uint64_t element);
