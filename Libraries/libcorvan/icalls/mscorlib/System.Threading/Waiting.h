// System.Threading.WaitHandle's waits: on one handle through its own wait, and on any of several by polling.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;

namespace corvan::os
{
class Handle;
}

namespace corvan::icalls::mscorlib::System::Threading
{
// WaitHandle.WaitTimeout: what Any answers when no handle was signalled in time.
inline constexpr int32_t kWaitTimeout = 258;

class Waiting
{
public:
    // Waits on `handle` (the native handle of `waitHandle`) for `timeoutMs` (negative: without limit); true when it
    // was acquired. A pending interruption of the calling thread raises System.Threading.ThreadInterruptedException.
    // `exitContext` is ignored. A null handle raises System.ArgumentNullException("waitHandle").
    static bool One(CorvanObject* waitHandle, os::Handle* handle, int32_t timeoutMs, bool exitContext);
    // The index of the first wait handle of the array that can be acquired, polled every 10 ms until `timeoutMs`
    // (negative: without limit) has passed; kWaitTimeout then. A null array or element raises
    // System.ArgumentNullException("waitHandles"), an element without a native handle System.ArgumentException.
    static int32_t Any(ManagedArrayHeader* waitHandles, int32_t timeoutMs, bool exitContext);
};
} // namespace corvan::icalls::mscorlib::System::Threading
