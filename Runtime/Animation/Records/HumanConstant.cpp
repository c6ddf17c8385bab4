/*
 * Decides whether a humanoid description can be used, by checking its skeleton, bone indices,
 * masses and hands before other code indexes nodes through them.
 */
#include "Runtime/Animation/Records/HumanConstant.h"

#include <cmath>

namespace movrel
{
bool HumanConstantIsUsable(const HumanConstant& human)
{
    const Skeleton* skeleton = human.skeleton.Get();
    const SkeletonPose* pose = human.defaultPose.Get();
    if (skeleton == nullptr || pose == nullptr || !SkeletonIsSound(*skeleton) ||
        pose->transforms.size() != skeleton->NodeCount())
        return false;
    const int32_t count = static_cast<int32_t>(skeleton->NodeCount());
    float massSum = 0.0f;
    // With 24 nodes, -1 marks an absent bone, 0 to 23 are valid and 24 is rejected. The mass of an
    // absent bone is neither checked nor added.
    for (int bone = 0; bone < kLastHumanBone; ++bone)
    {
        const int32_t node = human.bones[bone];
        if (node < -1 || node >= count)
            return false;
        if (node != -1)
        {
            if (!std::isfinite(human.masses[bone]))
                return false;
            massSum += human.masses[bone];
        }
    }
    // Bones outside this list, such as the head, spine and eyes, may be missing, so code using
    // them has to ask Has first.
    static constexpr int kRequired[] = {kHips,         kLeftUpperLeg,  kRightUpperLeg, kLeftLowerLeg,
                                        kRightLowerLeg, kLeftFoot,     kRightFoot,     kLeftUpperArm,
                                        kRightUpperArm, kLeftLowerArm, kRightLowerArm, kLeftHand,
                                        kRightHand};
    for (int bone : kRequired)
        if (!human.Has(bone))
            return false;
    // The flag decides, not the pointer: a hand record whose flag is 0 is ignored and its indices
    // go unchecked.
    const HandConstant* hands[2] = {human.hasLeftHand ? human.leftHand.Get() : nullptr,
                                    human.hasRightHand ? human.rightHand.Get() : nullptr};
    if ((human.hasLeftHand && hands[0] == nullptr) || (human.hasRightHand && hands[1] == nullptr))
        return false;
    for (const HandConstant* hand : hands)
        if (hand != nullptr)
            for (int32_t node : hand->bones)
                if (node < -1 || node >= count)
                    return false;
    return massSum > 0.0f && std::isfinite(human.scale);
}
} // namespace movrel
