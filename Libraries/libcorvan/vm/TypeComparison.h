// Hashes and the total order of type descriptors: a type is identified by its code, its by-reference flag and what
// its data names, never by attributes, custom modifiers or the pinned flag. No locks, no allocation.
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <cstdint>

namespace corvan::vm
{
// Arithmetic is unsigned 64-bit with wrap-around.
inline constexpr uint64_t kTypeHashMultiplier = 486187739u;

// Equal types (TypeEquals) hash equal. A null descriptor hashes to 0.
uint64_t TypeHash(const TypeDescriptor* type);

// -1, 0 or 1. A null descriptor (or a null element or array shape) sorts before every real one.
int TypeCompare(const TypeDescriptor* a, const TypeDescriptor* b);

inline bool TypeEquals(const TypeDescriptor* a, const TypeDescriptor* b)
{
    return TypeCompare(a, b) == 0;
}

// The strict weak order the interop table is sorted and searched by.
inline bool TypeLess(const TypeDescriptor* a, const TypeDescriptor* b)
{
    return TypeCompare(a, b) < 0;
}

// Fold of the argument hashes seeded with the argument count; a null list hashes to 0.
uint64_t GenericInstHash(const GenericInstRecord* list);

// The same fold seeded with 0, over a plain list of descriptors.
uint64_t TypeListHash(const TypeDescriptor* const* types, uint32_t count);
} // namespace corvan::vm
