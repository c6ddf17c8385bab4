// What the process keeps of the managed exception that ends it, and how it ends. The app shell installs its
// crash reporter's termination at start-up; until then (tests, tools) the process aborts.
#pragma once
#include <string>

struct ManagedCrashInfo
{
    std::string name;
    std::string reason;
    std::string stackTrace;
};

using CrashTerminator = void (*)();
// Null restores the plain abort.
void InstallCrashTerminator(CrashTerminator terminator);

// Copies the three texts for the crash report (null texts stay empty).
void SetCrashManagedExceptionInfo(const char* name, const char* reason, const char* stackTrace);
const ManagedCrashInfo& GetCrashManagedExceptionInfo();

// Ends the process through the installed terminator; never returns.
[[noreturn]] void TerminateWithCrashReport();
