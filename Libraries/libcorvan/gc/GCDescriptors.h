// Layout descriptors for typed allocation, built from a class's bitmap of reference words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvan::gc
{
// Longest bitmap that gets a descriptor of its own; longer layouts are allocated untyped.
inline constexpr size_t kMaxDescriptorBits = 29;

// bitmap: bit i (of consecutive pointer-sized words, least significant bit first) set when word i of the object
// holds a managed reference. Answers 0 (untyped) for longer bitmaps or a null bitmap.
uintptr_t MakeDescriptor(const uintptr_t* bitmap, size_t bitCount);
} // namespace corvan::gc
