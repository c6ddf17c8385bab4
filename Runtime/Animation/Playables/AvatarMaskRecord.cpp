/*
 * Converts an avatar mask into the two forms poses are masked with: a bit set for the human pose,
 * and a list of 64-bit entries for the Transforms. The two conversions are independent and keep no
 * state between calls. The Transform one passes each element through the packing function, whose
 * layout the unpacking function reverses bit for bit.
 */
#include "Runtime/Animation/Playables/AvatarMaskRecord.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include <cstring>

namespace
{
void SetRange(movrel::HumanPoseMask& mask, int first, int last, bool on)
{
    // Both ends are included, so 1 to 9 writes nine bits; off clears them as well.
    for (int bit = first; bit <= last; ++bit)
        mask.Set(bit, on);
}
}  // namespace

movrel::HumanPoseMask ConvertAvatarMaskToHumanMask(const AvatarMaskRecord& mask)
{
    auto on = [&](AvatarMaskBodyPart part) { return mask.bodyParts[part] != 0; };
    movrel::HumanPoseMask human;
    human.Set(movrel::kMaskRoot, on(kMaskPartRoot));
    SetRange(human, 1, 9, on(kMaskPartBody));
    SetRange(human, 62, 64, on(kMaskPartBody));
    SetRange(human, 10, 21, on(kMaskPartHead));
    human.Set(65, on(kMaskPartHead));
    SetRange(human, 22, 29, on(kMaskPartLeftLeg));
    human.Set(66, on(kMaskPartLeftLeg));
    SetRange(human, 30, 37, on(kMaskPartRightLeg));
    human.Set(67, on(kMaskPartRightLeg));
    SetRange(human, 38, 46, on(kMaskPartLeftArm));
    human.Set(68, on(kMaskPartLeftArm));
    SetRange(human, 47, 55, on(kMaskPartRightArm));
    human.Set(69, on(kMaskPartRightArm));
    human.Set(movrel::kMaskLeftHand, on(kMaskPartLeftFingers));
    human.Set(movrel::kMaskRightHand, on(kMaskPartRightFingers));
    human.Set(movrel::kMaskFirstGoal + movrel::kLeftFootGoal, on(kMaskPartLeftFootIK));
    human.Set(movrel::kMaskFirstGoal + movrel::kRightFootGoal, on(kMaskPartRightFootIK));
    human.Set(movrel::kMaskFirstGoal + movrel::kLeftHandGoal, on(kMaskPartLeftHandIK));
    human.Set(movrel::kMaskFirstGoal + movrel::kRightHandGoal, on(kMaskPartRightHandIK));
    return human;
}

movrel::MaskCopy* ConvertAvatarMaskToTransformMask(const AvatarMaskRecord& mask, movrel::memory::Allocator& allocator)
{
    if (mask.elements.empty())
        return nullptr;
    std::vector<uint64_t> entries;
    entries.reserve(mask.elements.size());
    // Entries keep the order of the elements; zero weights and repeated paths are kept too.
    for (const AvatarMaskElement& element : mask.elements)
        entries.push_back(PackSkeletonMaskEntry(
            SkeletonMaskEntry{CRC32Table::Of(element.path.c_str(), element.path.size()), element.weight}));
    return movrel::CreateMaskCopy(uint32_t(entries.size()), entries.data(), allocator);
}

uint64_t PackSkeletonMaskEntry(const SkeletonMaskEntry& entry)
{
    uint32_t weight = 0;
    // Copies the float's bits; a numeric conversion would turn 0.5 into 0.
    std::memcpy(&weight, &entry.weight, sizeof weight);
    // The weight is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Hash 0x12345678 with weight 1.0 (bits 0x3F800000) gives 0x3F80000012345678.
    return uint64_t(entry.pathHash) | uint64_t(weight) << 32;
}

SkeletonMaskEntry UnpackSkeletonMaskEntry(uint64_t element)
{
    SkeletonMaskEntry entry;
    // The narrowing cast drops the weight's half.
    entry.pathHash = uint32_t(element);
    const uint32_t weight = uint32_t(element >> 32);
    std::memcpy(&entry.weight, &weight, sizeof weight);
    return entry;
}
