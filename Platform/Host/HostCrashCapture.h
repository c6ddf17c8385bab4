// In place of the crash-capture library: a report left by an earlier run waits as one file
// ("pending.plcrash") in the capture folder until it is loaded and purged.
#pragma once
#include <string>

namespace HostCrashCapture
{
void SetFolder(const std::string& folder);
const std::string& Folder();
bool Enable(std::string& error);
bool IsEnabled();
bool HasPendingReport();
bool LoadPendingReport(std::string& data, std::string& error);
bool PurgePendingReport(std::string& error);
// Leaves a report for the next run (tests; a real crash handler would).
bool WritePendingReport(const std::string& data);
void Reset();
}
