// The operations each transfer kind registers in its converter table.
#pragma once
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"

#include <cstddef>
#include <cstdint>

// Booleans are stored as a byte; every reading kind makes any non-zero byte true, as the native reader does, so a
// damaged byte never leaves a managed bool holding a bit pattern that is neither (where `b` and `!b` could both hold).
inline void NormaliseBooleans(uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = bytes[i] != 0;
}

const ManagedFieldKindOperations& StreamReadFieldOperations();
const ManagedFieldKindOperations& SwappedStreamReadFieldOperations();
const ManagedFieldKindOperations& StreamWriteFieldOperations();
const ManagedFieldKindOperations& TypeTreeGenerateFieldOperations();
const ManagedFieldKindOperations& ReferenceRemapFieldOperations();
const ManagedFieldKindOperations& TypeTreeReadFieldOperations();
