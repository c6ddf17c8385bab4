// Field offsets and sizes from field types, for the classes the runtime lays out itself (generic instances): the
// size and alignment of each type kind, then the rule of FieldLayoutRule.h.
#pragma once

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Libraries/libcorvan/vm/FieldLayoutRule.h"

#include <cstdint>
#include <vector>

namespace corvan::vm
{
struct FieldLayoutData
{
    std::vector<uint64_t> offsets;  // one per field type, in input order
    uint64_t classSize = 0;
    uint64_t actualSize = 0;
    uint8_t minimumAlignment = 0;
};

// Sets up a value type's class first unless its set-up is under way. Codes without a size (void, typed
// references, unassigned codes) give 0 and 0.
FieldSizeAndAlignment GetFieldSizeAndAlignment(const TypeDescriptor* type);

// `initialClassSize` is replaced by the computed size; it is kept for callers that pass the parent's size.
void LayoutFields(uint64_t initialClassSize, uint64_t startOffset, uint8_t initialAlignment,
                  const std::vector<const TypeDescriptor*>& fieldTypes, FieldLayoutData* data);
} // namespace corvan::vm
