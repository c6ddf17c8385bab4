#include "Libraries/libcorvan/icalls/System/System.Diagnostics/Process.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"
#include "Libraries/libcorvan/os/OsProcess.h"

namespace corvan::icalls::System::Diagnostics
{
int32_t Process::GetCurrentProcessId()
{
    return os::OsProcess::GetCurrentProcessId();
}

intptr_t Process::GetProcessHandle(int32_t processId)
{
    return os::OsProcess::GetProcessHandle(processId);
}

ManagedStringHeader* Process::GetProcessName(intptr_t)
{
    // The message names the place of the platform's process layer, where this call is refused.
    RaiseUnsupportedInternalCall("libcorvan/os/OSX/Process", 55, "Process::GetProcessName",
                                 "GetProcessName is not supported for non-Windows/OSX desktop platforms", true);
}

ManagedArrayHeader* Process::GetProcesses()
{
    return nullptr;
}

int64_t Process::StartTime(intptr_t)
{
    return 0;
}

int32_t Process::ExitCode(intptr_t)
{
    return 0;
}

int64_t Process::Times(intptr_t, int32_t)
{
    return 0;
}

bool Process::CreateProcess(CorvanObject*, intptr_t, intptr_t, intptr_t, void*)
{
    return false;
}

intptr_t Process::ProcessHandleOf(CorvanObject*, intptr_t processHandle)
{
    return processHandle;
}
} // namespace corvan::icalls::System::Diagnostics
