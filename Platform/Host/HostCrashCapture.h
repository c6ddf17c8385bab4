// The crash-capture library's reporter: enabling it catches fatal signals (Platform/CrashCapture), whose handler
// writes the live report "live_report.plcrash" in the capture folder and then calls the post-crash callback. A
// live report found at launch is the pending report of an earlier run until it is loaded and purged.
#pragma once
#include <string>

namespace HostCrashCapture
{
void SetFolder(const std::string& folder);
const std::string& Folder();
bool Enable(std::string& error);
// Runs in the crashed process, in signal context, after the live report is written.
void SetPostCrashCallback(void (*callback)(void* context), void* context);
// Empty without a folder.
std::string LiveReportPath();
bool IsEnabled();
bool HasPendingReport();
bool LoadPendingReport(std::string& data, std::string& error);
bool PurgePendingReport(std::string& error);
// Leaves a report for the next run, as a crash would (tests).
bool WritePendingReport(const std::string& data);
void Reset();
}
