// Queries about the current process.
#pragma once

#include <cstdint>

namespace corvan::os
{
class OsProcess
{
public:
    static int32_t GetCurrentProcessId();
    // The process id itself, sign-extended to a pointer-sized handle.
    static intptr_t GetProcessHandle(int32_t processId) { return static_cast<intptr_t>(processId); }
};

// The calling thread's system error, read right after a platform invoke that asks for it.
class OsLastError
{
public:
    static int32_t Get();
};
} // namespace corvan::os
