// Crash-report set-up at process start: capture is enabled, a report left by an earlier crash is
// moved into the caches folder "CrashReports", and uncaught exceptions are logged before the
// previous handler runs.
#pragma once
#include <string>

// The crash-reporting service's side (submission of saved reports is the service's; here it has
// nothing to send to).
void SubmitNativeCrashReport();
void InstallCrashReportCallback();
std::string CrashReportsDirectory();
void WaitForCrashReportLock();

void InitCrashReporting();
// The saved report's name for a time: "crash-<seconds>.plcrash", with "-<n>" before the
// extension when a report of the same second exists already.
std::string CrashReportFileName(const std::string& folder, unsigned long long seconds);
// Logs an uncaught exception and runs the previous handler.
void ShellUncaughtExceptionHandler(const char* name, const char* reason, const char* callStack);
[[noreturn]] void CrashAfterUnhandledException();
void ResetCrashReporting();
