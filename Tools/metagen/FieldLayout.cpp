#include "Tools/metagen/FieldLayout.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Libraries/libcorvan/vm/FieldLayoutRule.h"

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
    const corvan::vm::FieldSizeAndAlignment plain = corvan::vm::ElementCodeSizeAndAlignment(elementType, byRef);
    return {plain.size, plain.alignment};
}

FieldLayoutResult LayoutFields(uint64_t startOffset, uint8_t initialAlignment,
                               const std::vector<FieldSizeAndAlignment>& fields, uint32_t packing)
{
    // The runtime lays out generic instances with the same rule; sharing it keeps the two in step.
    std::vector<corvan::vm::FieldSizeAndAlignment> capped;
    capped.reserve(fields.size());
    for (const FieldSizeAndAlignment& field : fields)
        capped.push_back({field.size, Capped(field.alignment, packing)});
    FieldLayoutResult result;
    result.offsets.resize(fields.size());
    const corvan::vm::FieldLayoutSizes sizes =
        corvan::vm::LayoutFieldSizes(startOffset, initialAlignment, capped.data(), capped.size(), result.offsets.data());
    result.actualSize = sizes.actualSize;
    result.classSize = sizes.classSize;
    result.minimumAlignment = sizes.minimumAlignment;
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
