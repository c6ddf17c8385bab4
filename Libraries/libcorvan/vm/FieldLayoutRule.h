// The field layout rule on plain sizes and alignments: each field at the next multiple of its alignment, in order,
// the class size the end rounded up to the largest alignment met. The metadata tool shares it.
#pragma once

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <cstddef>
#include <cstdint>

namespace corvan::vm
{
struct FieldSizeAndAlignment
{
    uint32_t size;
    uint32_t alignment;  // 0 is treated as 1
};

struct FieldLayoutSizes
{
    uint64_t classSize;     // actualSize rounded up to minimumAlignment
    uint64_t actualSize;    // end of the last field
    uint8_t minimumAlignment;
};

// Size and alignment of a field by its element type code alone; 0 and 0 for codes whose size depends on a class
// (value types, generic instances) or that have no size (void, typed references, unassigned codes).
inline FieldSizeAndAlignment ElementCodeSizeAndAlignment(uint8_t elementType, bool byRef)
{
    if (byRef)
        return {8, 8};
    switch (elementType)
    {
        case kElementBoolean: case kElementI1: case kElementU1:
            return {1, 1};
        case kElementChar: case kElementI2: case kElementU2:
            return {2, 2};
        case kElementI4: case kElementU4: case kElementR4:
            return {4, 4};
        case kElementI8: case kElementU8: case kElementR8: case kElementString: case kElementPtr:
        case kElementClass: case kElementVar: case kElementArray: case kElementI: case kElementU:
        case kElementFnPtr: case kElementObject: case kElementSzArray: case kElementMVar:
            return {8, 8};
        default:
            return {0, 0};
    }
}

// Writes one offset per field into `offsets` (count entries; may be null when count is 0).
inline FieldLayoutSizes LayoutFieldSizes(uint64_t startOffset, uint8_t initialAlignment,
                                         const FieldSizeAndAlignment* fields, size_t count, uint64_t* offsets)
{
    uint64_t end = startOffset;
    uint32_t alignment = initialAlignment;
    for (size_t i = 0; i < count; ++i)
    {
        const uint64_t fieldAlignment = fields[i].alignment == 0 ? 1 : fields[i].alignment;
        const uint64_t offset = (end + fieldAlignment - 1) / fieldAlignment * fieldAlignment;
        offsets[i] = offset;
        end = offset + fields[i].size;
        if (fields[i].alignment > alignment)
            alignment = fields[i].alignment;
    }
    FieldLayoutSizes sizes{end, end, static_cast<uint8_t>(alignment)};
    if (alignment > 1 && end % alignment != 0)
        sizes.classSize = (end / alignment + 1) * alignment;
    return sizes;
}
} // namespace corvan::vm
