// The per-thread buffer of captured managed frames: a growable array of method records that every capture on the
// thread refills instead of allocating.
#pragma once

#include <cstdint>

struct VmMethodRecord;

namespace corvan::vm
{
struct FrameBuffer
{
    const VmMethodRecord** frames;  // the malloc hook's memory
    uint32_t count;
    uint32_t capacity;
};

inline constexpr uint32_t kFrameBufferInitialCapacity = 64;

// The calling thread's buffer, made when the thread has none (with room for 64 frames). It is freed by
// FreeFrameBuffer or, at the latest, when the thread ends.
FrameBuffer* CreateFrameBuffer();
// The calling thread's buffer, or null.
FrameBuffer* CurrentFrameBuffer();
void FreeFrameBuffer();

// False, changing nothing, when the buffer cannot grow.
bool AppendFrame(FrameBuffer* buffer, const VmMethodRecord* method);
} // namespace corvan::vm
