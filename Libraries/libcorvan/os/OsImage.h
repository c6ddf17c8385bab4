// The load bias of the image that holds the translated code, and the native stack walk.
#pragma once

#include <cstdint>

namespace corvan::os
{
class OsImage
{
public:
    // The bias of the last loaded image named like "UserAssembly" when there is one, else of the
    // program itself; 0 when neither is found.
    static uintptr_t GetImageBase();
};

// Called for each return address; returning false stops the walk.
using OsStackWalkCallback = bool (*)(void* address, void* context);

class OsStackTrace
{
public:
    // At most 128 return addresses of the calling thread; direction 0 delivers them outermost first.
    static void WalkStack(OsStackWalkCallback callback, void* context, int direction);
    // The return addresses of the calling thread's frames, innermost first (the caller's own frame excluded), by
    // following the frame-pointer chain: a few loads per frame, where the unwinder costs microseconds. The walk
    // stays inside the thread's stack and ends where the chain does (at the outermost frame, or at code built
    // without frame pointers). Writes at most `capacity` and answers how many it wrote.
    static uint32_t CaptureReturnAddresses(void** addresses, uint32_t capacity);
};
} // namespace corvan::os
