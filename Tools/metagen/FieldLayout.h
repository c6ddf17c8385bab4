// The runtime's field layout rule: natural alignment of each field in order, the total rounded to the largest
// alignment met. Packing (alignment capped at the packing size) and explicit offsets extend it for declared types.
#pragma once

#include <cstdint>
#include <vector>

namespace metagen
{
struct FieldSizeAndAlignment
{
    uint32_t size = 0;
    uint32_t alignment = 0;
};

struct FieldLayoutResult
{
    std::vector<uint64_t> offsets;  // one per field, in input order
    uint64_t classSize = 0;         // actual size rounded up to the minimum alignment
    uint64_t actualSize = 0;        // end of the last field
    uint8_t minimumAlignment = 0;   // largest alignment met, at least the initial one
};

// Size and alignment of a field of the given element type code; value types and generic instances are resolved
// by the caller (their sizes come from their own layouts). Unknown codes give 0 and 0.
FieldSizeAndAlignment ElementSizeAndAlignment(uint8_t elementType, bool byRef);

// `packing` 0 applies the rule exactly; otherwise each field's alignment is capped at `packing`.
FieldLayoutResult LayoutFields(uint64_t startOffset, uint8_t initialAlignment,
                               const std::vector<FieldSizeAndAlignment>& fields, uint32_t packing = 0);

// Explicit layout: field i sits at startOffset + explicitOffsets[i]; the size is the furthest field end.
FieldLayoutResult LayoutExplicitFields(uint64_t startOffset, uint8_t initialAlignment,
                                       const std::vector<FieldSizeAndAlignment>& fields,
                                       const std::vector<uint32_t>& explicitOffsets, uint32_t packing = 0);
} // namespace metagen
