// The names the animation runtime refers to by 32-bit identifier (the CRC-32 of the name's bytes): the binding-name
// table of evaluation inputs and outputs, and the 161 human attribute names in the order of a clip's human attribute
// index table, with their identifiers sorted for lookup. Also the human bone, finger and muscle name texts.
#pragma once

#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <cstdint>

namespace movrel
{
struct BindingName
{
    uint32_t id = 0;
    const char* name = nullptr;
};
constexpr int kBindingNameCount = 103;
// Entry numbers the runtime asks for.
constexpr int kBindingGravityWeight = 43;

// Built once on first use, from any thread.
const BindingName* GetBindingNameTable();

uint32_t AnimationNameId(const char* name);

constexpr int kHumanAttributeCount = 161;
constexpr int kHumanBoneCount = 25;
constexpr int kHumanMuscleCount = 55;
struct HumanAttributeId
{
    uint32_t index = 0;
    uint32_t id = 0;
};

// Made at module start, released at module shutdown.
void BuildHumanAttributeNames();
void ReleaseHumanAttributeNames();
// Empty while not built.
const dynamic_array<core::string>& HumanAttributeNames();
// Sorted by identifier (unsigned).
const dynamic_array<HumanAttributeId>& HumanAttributeIds();
// The attribute index bound to `id`, -1 when none (or not built).
int32_t FindHumanAttribute(uint32_t id);

// The name texts: fingers (5), phalanges (3), finger motions (4), human bones (25), muscles (55).
enum HumanNameKind
{
    kFingerNames = 0,
    kPhalangeNames = 5,
    kFingerMotionNames = 8,
    kHumanBoneNames = 12,
    kMuscleNames = 37,
};
const char* HumanNameText(HumanNameKind kind, int index);
} // namespace movrel
