#include "Tools/metagen/FieldLayout.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <algorithm>

namespace metagen
{
namespace
{
uint64_t RoundUp(uint64_t value, uint64_t alignment)
{
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

uint32_t Capped(uint32_t alignment, uint32_t packing)
{
    return packing != 0 ? std::min(alignment, packing) : alignment;
}
} // namespace

FieldSizeAndAlignment ElementSizeAndAlignment(uint8_t elementType, bool byRef)
{
    if (byRef)
        return {8, 8};
    switch (elementType)
    {
        case kElementBoolean:
        case kElementI1:
        case kElementU1:
            return {1, 1};
        case kElementChar:
        case kElementI2:
        case kElementU2:
            return {2, 2};
        case kElementI4:
        case kElementU4:
        case kElementR4:
            return {4, 4};
        case kElementI8:
        case kElementU8:
        case kElementR8:
        case kElementString:
        case kElementPtr:
        case kElementClass:
        case kElementVar:
        case kElementArray:
        case kElementI:
        case kElementU:
        case kElementFnPtr:
        case kElementObject:
        case kElementSzArray:
        case kElementMVar:
            return {8, 8};
        default:
            return {0, 0};
    }
}

FieldLayoutResult LayoutFields(uint64_t startOffset, uint8_t initialAlignment,
                               const std::vector<FieldSizeAndAlignment>& fields, uint32_t packing)
{
    FieldLayoutResult result;
    result.actualSize = startOffset;
    uint32_t minimumAlignment = initialAlignment;
    for (const FieldSizeAndAlignment& field : fields)
    {
        const uint32_t alignment = Capped(field.alignment, packing);
        const uint64_t offset = RoundUp(result.actualSize, alignment);
        result.offsets.push_back(offset);
        result.actualSize = offset + field.size;
        minimumAlignment = std::max(minimumAlignment, alignment);
    }
    result.minimumAlignment = static_cast<uint8_t>(minimumAlignment);
    result.classSize = RoundUp(result.actualSize, minimumAlignment);
    return result;
}

FieldLayoutResult LayoutExplicitFields(uint64_t startOffset, uint8_t initialAlignment,
                                       const std::vector<FieldSizeAndAlignment>& fields,
                                       const std::vector<uint32_t>& explicitOffsets, uint32_t packing)
{
    FieldLayoutResult result;
    result.actualSize = startOffset;
    uint32_t minimumAlignment = initialAlignment;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const uint64_t offset = startOffset + explicitOffsets[i];
        result.offsets.push_back(offset);
        result.actualSize = std::max(result.actualSize, offset + fields[i].size);
        minimumAlignment = std::max(minimumAlignment, Capped(fields[i].alignment, packing));
    }
    result.minimumAlignment = static_cast<uint8_t>(minimumAlignment);
    result.classSize = RoundUp(result.actualSize, minimumAlignment);
    return result;
}
} // namespace metagen
