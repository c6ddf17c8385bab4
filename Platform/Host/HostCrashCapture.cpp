/*
 * Puts the crash-capture library behind a folder setting and manages the single report file kept
 * there. The folder has to be set before Enable, which passes the report's path to the library. At
 * a later launch the caller checks for a pending report, loads it and then purges it, as loading
 * leaves the file in place.
 */
#include "Platform/Host/HostCrashCapture.h"
#include "Platform/CrashCapture/CrashCapture.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{
std::string s_Folder;
bool s_Enabled = false;

std::string PendingPath()
{
    return s_Folder + "/live_report.plcrash";
}
}

void HostCrashCapture::SetFolder(const std::string& folder)
{
    s_Folder = folder;
}

const std::string& HostCrashCapture::Folder()
{
    return s_Folder;
}

bool HostCrashCapture::Enable(std::string& error)
{
    if (s_Folder.empty())
    {
        error = "no folder for crash capture";
        return false;
    }
    CreateDirectoryRecursive(core::string(s_Folder.c_str()));
    const char* refusal = nullptr;
    // The path is handed over before the capture is enabled, so it is already known when the
    // handlers start.
    if (!CrashCapture::SetLiveReportPath(PendingPath().c_str()))
    {
        error = "the crash capture folder's path is too long";
        return false;
    }
    if (!CrashCapture::Enable(&refusal))
    {
        error = refusal;
        return false;
    }
    s_Enabled = true;
    return true;
}

void HostCrashCapture::SetPostCrashCallback(void (*callback)(void* context), void* context)
{
    CrashCapture::SetPostCrashCallback(callback, context);
}

std::string HostCrashCapture::LiveReportPath()
{
    return s_Folder.empty() ? std::string() : PendingPath();
}

bool HostCrashCapture::IsEnabled()
{
    return s_Enabled;
}

bool HostCrashCapture::HasPendingReport()
{
    struct stat st;
    // A folder of the same name does not count as a report.
    return !s_Folder.empty() && stat(PendingPath().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HostCrashCapture::LoadPendingReport(std::string& data, std::string& error)
{
    std::ifstream in(PendingPath(), std::ios::binary);
    if (!in)
    {
        error = PendingPath() + ": " + strerror(errno);
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    data = all.str();
    // Streaming an empty file inserts nothing and leaves an empty string, so a zero-byte report
    // ends here as a failure even though it opened.
    if (data.empty())
    {
        error = PendingPath() + ": the report is empty";
        return false;
    }
    return true;
}

bool HostCrashCapture::PurgePendingReport(std::string& error)
{
    // A report that is not there also counts as a failure, with the system's reason in the error.
    if (remove(PendingPath().c_str()) != 0)
    {
        error = PendingPath() + ": " + strerror(errno);
        return false;
    }
    return true;
}

bool HostCrashCapture::WritePendingReport(const std::string& data)
{
    CreateDirectoryRecursive(core::string(s_Folder.c_str()));
    std::ofstream out(PendingPath(), std::ios::binary | std::ios::trunc);
    return out && (out << data);
}

void HostCrashCapture::Reset()
{
    // The folder and any report in it are kept, so Enable can be called again without setting the
    // folder.
    CrashCapture::Disable();
    CrashCapture::SetPostCrashCallback(nullptr, nullptr);
    s_Enabled = false;
}
