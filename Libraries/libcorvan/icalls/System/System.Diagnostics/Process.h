// The process calls of System.Diagnostics.Process: the current process is known; other processes are not.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::icalls::System::Diagnostics
{
class Process
{
public:
    static int32_t GetCurrentProcessId();
    static intptr_t GetProcessHandle(int32_t processId);
    // Raises System.NotSupportedException.
    [[noreturn]] static ManagedStringHeader* GetProcessName(intptr_t processHandle);

    // Queries this system does not answer: each gives 0, false or null.
    static ManagedArrayHeader* GetProcesses();
    static int64_t StartTime(intptr_t processHandle);
    static int32_t ExitCode(intptr_t processHandle);
    static int64_t Times(intptr_t processHandle, int32_t kind);
    static bool CreateProcess(CorvanObject* startInfo, intptr_t standardInput, intptr_t standardOutput,
                              intptr_t standardError, void* processInformation);
    // The handle it is given.
    static intptr_t ProcessHandleOf(CorvanObject* process, intptr_t processHandle);
};
} // namespace corvan::icalls::System::Diagnostics
