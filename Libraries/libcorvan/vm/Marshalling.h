// String conversions of platform invoke: managed strings to native blocks and buffers, native text to managed
// strings. Blocks come from MarshalAllocate and go back through FreeMarshalBlock.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstddef>

namespace corvan::vm
{
// NUL-terminated UTF-8; null for a null string. A surrogate without its partner is written as its own value.
char* StringToNewUtf8Block(ManagedStringHeader* string);
// The UTF-16 units and a zero unit; null for a null string.
char16_t* StringToNewUtf16Block(ManagedStringHeader* string);
// The UTF-8 form of at most the first `bufferSize` - 1 units, cut before a character whose bytes would not fit (a
// surrogate pair is never split), NUL-terminated: never more than `bufferSize` bytes in all. A null string writes an
// empty string; a null buffer or a size of 0 writes nothing.
void StringToUtf8Buffer(ManagedStringHeader* string, char* buffer, size_t bufferSize);
// Null text gives null; invalid UTF-8 the empty string.
ManagedStringHeader* ManagedStringFromUtf8OrNull(const char* text);
// Zero-terminated UTF-16; null gives null.
ManagedStringHeader* ManagedStringFromUtf16OrNull(const char16_t* text);
// A null block is left alone.
void FreeMarshalBlock(void* block);
} // namespace corvan::vm
