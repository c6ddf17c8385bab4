// Crash-report set-up at process start: capture is enabled, a report left by an earlier crash is
// moved into the caches folder "CrashReports", and uncaught exceptions are logged before the
// previous handler runs.
#pragma once
#include <string>

// The folder the capture library keeps its live report in, under the caches folder.
inline constexpr const char* kCrashCaptureDataFolder = "CrashCapture";

// Uploads a report left by an earlier run (Classes/CrashReportSubmission.cpp).
void SubmitNativeCrashReport();
// Fills the application-information record and gives the capture library its post-crash callback.
void InstallCrashReportCallback();
std::string CrashReportsDirectory();
// Caches/CrashCapture/<bundle identifier, "/" as "_">/live_report.plcrash.
std::string CrashReportLivePath();

void InitCrashReporting();
// The saved report's name for a time: "crash-<seconds>.plcrash", with "-<n>" before the
// extension when a report of the same second exists already.
std::string CrashReportFileName(const std::string& folder, unsigned long long seconds);
// Logs an uncaught exception and runs the previous handler.
void ShellUncaughtExceptionHandler(const char* name, const char* reason, const char* callStack);
[[noreturn]] void CrashAfterUnhandledException();
void ResetCrashReporting();
