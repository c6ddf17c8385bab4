// The size of a type's marshalled form, for the types whose native form is their managed value byte for byte: value
// types and sequential or explicit classes whose instance fields are all numbers, native integers, pointers,
// enums or such value types. Every other type has no marshalled form the runtime can copy (-1).
#pragma once

#include "Tools/metagen/Program.h"

#include <cstdint>

namespace metagen
{
int32_t NativeSizeOf(const Program& program, const ResolvedType& type);

// Numbers, native integers and pointers: element types whose native form is their value's bytes.
bool IsNumberOrPointerElement(uint8_t elementType);
} // namespace metagen
