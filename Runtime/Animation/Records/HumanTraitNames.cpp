/*
 * Fills one shared set of name and order tables, which the getters hand out by reference. A build
 * empties the tables first and then appends, so the position of each push is the muscle or bone
 * index that callers use. The order and its inverse come last because they are derived from the
 * finished bone list. Until a build, and again after a release, the getters return empty arrays.
 */
#include "Runtime/Animation/Records/HumanTraitNames.h"

#include "Runtime/Animation/Records/AnimationNameTables.h"

namespace movrel
{
namespace
{
constexpr int kFingerValuesPerHand = 20;
constexpr int kPhalangesPerHand = 15;
const char* const kHands[2] = {"Left ", "Right "};

struct TraitTables
{
    dynamic_array<core::string> muscles{kMemDynamicArray};
    dynamic_array<core::string> bones{kMemDynamicArray};
    dynamic_array<int32_t> order{kMemDynamicArray};
    dynamic_array<int32_t> inverse{kMemDynamicArray};
    dynamic_array<core::string> orderedBones{kMemDynamicArray};
};

// The tables are constructed on the first call and shared by all the functions below; nothing here
// locks them.
TraitTables& Tables()
{
    static TraitTables tables;
    return tables;
}
} // namespace

void BuildHumanTraitNames()
{
    // Building only appends, so without this a second build would double the names and shift the
    // indices.
    ReleaseHumanTraitNames();
    TraitTables& tables = Tables();
    for (int m = 0; m < kHumanMuscleCount; ++m)
        tables.muscles.push_back(core::string(HumanNameText(kMuscleNames, m)));
    // The left hand comes first, with four motions per finger: n = 6 is finger 1, motion 2.
    for (const char* hand : kHands)
        for (int n = 0; n < kFingerValuesPerHand; ++n)
            tables.muscles.push_back(core::string(hand) + HumanNameText(kFingerNames, n / 4) + " " +
                                     HumanNameText(kFingerMotionNames, n % 4));

    for (int b = 0; b < kHumanBoneCount; ++b)
        tables.bones.push_back(core::string(HumanNameText(kHumanBoneNames, b)));
    for (const char* hand : kHands)
        for (int n = 0; n < kPhalangesPerHand; ++n)
            tables.bones.push_back(core::string(hand) + HumanNameText(kFingerNames, n / 3) + " " +
                                   HumanNameText(kPhalangeNames, n % 3));

    // Bone 9 (the upper chest, the optional spine bone) goes last.
    for (int b = 0; b < kHumanTraitBoneCount; ++b)
        if (b != 9)
            tables.order.push_back(b);
    tables.order.push_back(9);
    // The inverse is written by bone index, out of sequence, so it needs its full size first. Bone
    // 10 lands at position 9 and bone 9 at position 54.
    tables.inverse.resize_initialized(kHumanTraitBoneCount, 0);
    for (int i = 0; i < kHumanTraitBoneCount; ++i)
    {
        tables.inverse[tables.order[i]] = i;
        tables.orderedBones.push_back(tables.bones[tables.order[i]]);
    }
}

void ReleaseHumanTraitNames()
{
    // clear frees the storage, not only the elements.
    TraitTables& tables = Tables();
    tables.muscles.clear();
    tables.bones.clear();
    tables.order.clear();
    tables.inverse.clear();
    tables.orderedBones.clear();
}

const dynamic_array<core::string>& HumanTraitMuscleNames() { return Tables().muscles; }
const dynamic_array<core::string>& HumanTraitBoneNames() { return Tables().bones; }
const dynamic_array<int32_t>& HumanTraitBoneOrder() { return Tables().order; }
const dynamic_array<int32_t>& HumanTraitBoneOrderInverse() { return Tables().inverse; }
const dynamic_array<core::string>& HumanTraitOrderedBoneNames() { return Tables().orderedBones; }
} // namespace movrel
