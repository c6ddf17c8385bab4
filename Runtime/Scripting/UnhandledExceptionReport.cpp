/*
 * Keeps the texts of the managed exception that ends the process, and ends it through an installed
 * terminator or a plain abort.
 */
#include "Runtime/Scripting/UnhandledExceptionReport.h"

#include <atomic>
#include <cstdlib>

namespace
{
std::atomic<CrashTerminator> s_Terminator{nullptr};

ManagedCrashInfo& Info()
{
    // Built on first use, so it does not depend on static initialisation order.
    static ManagedCrashInfo s_Info;
    return s_Info;
}
} // namespace

void InstallCrashTerminator(CrashTerminator terminator)
{
    s_Terminator.store(terminator, std::memory_order_release);
}

void SetCrashManagedExceptionInfo(const char* name, const char* reason, const char* stackTrace)
{
    Info().name = name != nullptr ? name : "";
    Info().reason = reason != nullptr ? reason : "";
    Info().stackTrace = stackTrace != nullptr ? stackTrace : "";
}

const ManagedCrashInfo& GetCrashManagedExceptionInfo()
{
    return Info();
}

void TerminateWithCrashReport()
{
    if (CrashTerminator terminator = s_Terminator.load(std::memory_order_acquire))
        terminator();
    // Also reached when the terminator returns, which keeps the noreturn promise.
    std::abort();
}
