// The human trait name tables: the muscle names (the 55 body muscles, then 20 finger values per hand), the bone
// names (the 25 human bones, then 15 phalanges per hand) and the bone order (body bones 0 to 8, 10 to 54, then 9)
// with its inverse and the bone names in that order. Built when the Animator class is initialised, released when it
// is cleaned up; empty otherwise.
#pragma once

#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <cstdint>

namespace movrel
{
constexpr int kHumanTraitMuscleCount = 95;
constexpr int kHumanTraitBoneCount = 55;

void BuildHumanTraitNames();
void ReleaseHumanTraitNames();

const dynamic_array<core::string>& HumanTraitMuscleNames();
const dynamic_array<core::string>& HumanTraitBoneNames();
// Entry i of the order is the bone index at position i; the inverse maps a bone index to its position.
const dynamic_array<int32_t>& HumanTraitBoneOrder();
const dynamic_array<int32_t>& HumanTraitBoneOrderInverse();
const dynamic_array<core::string>& HumanTraitOrderedBoneNames();
} // namespace movrel
