/*
 * Checks that a value array and its constant agree: an element's index must lie inside the array
 * of its kind, and the array sizes must equal the element counts.
 */
#include "Runtime/Animation/RecordMemory/ValueArray.h"

namespace movrel
{
bool ValueArrayMatchesConstant(const ValueArray& values, const ValueArrayConstant& constant)
{
    uint32_t counts[11] = {};
    for (const ValueConstant& element : constant.values)
    {
        // Triggers live in the bool array, so they are bounded and counted as bools.
        const uint32_t type = element.type == kTriggerType ? kBoolType : element.type;
        if (type >= 11)
            return false;
        uint32_t limit = 0;
        switch (type)
        {
        case kFloatType: limit = static_cast<uint32_t>(values.floats.size()); break;
        case kIntType: limit = static_cast<uint32_t>(values.ints.size()); break;
        case kBoolType: limit = static_cast<uint32_t>(values.bools.size()); break;
        case kPositionType: limit = static_cast<uint32_t>(values.positions.size()); break;
        case kQuaternionType: limit = static_cast<uint32_t>(values.quaternions.size()); break;
        case kScaleType: limit = static_cast<uint32_t>(values.scales.size()); break;
        // Kinds without an array, such as the unset type, are neither bounded nor counted.
        default: continue;
        }
        if (element.index >= limit)
            return false;
        ++counts[type];
    }
    // Sizes must match exactly: three floats for two float elements is a mismatch, even with both
    // indices in range.
    return counts[kFloatType] == values.floats.size() && counts[kIntType] == values.ints.size() &&
           counts[kBoolType] == values.bools.size() && counts[kPositionType] == values.positions.size() &&
           counts[kQuaternionType] == values.quaternions.size() && counts[kScaleType] == values.scales.size();
}
} // namespace movrel
