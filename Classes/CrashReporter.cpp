#include "Classes/CrashReporter.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include "Classes/Velmo/ShellPaths.h"
#include "Platform/Host/HostCrashCapture.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Scripting/UnhandledExceptionReport.h"

namespace
{
std::mutex s_ReportLock;
bool s_CallbackInstalled = false;
std::terminate_handler s_PreviousHandler = nullptr;
bool s_HandlerInstalled = false;

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void TerminateHandler()
{
    const char* reason = "unknown";
    std::string text;
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            text = e.what();
            reason = text.c_str();
        }
        catch (...)
        {
        }
    }
    ShellUncaughtExceptionHandler("std::exception", reason, "");
    abort();
}
}

void SubmitNativeCrashReport()
{
}

void InstallCrashReportCallback()
{
    if (s_CallbackInstalled)
    {
        printf("Crash callback already added!\n");
        return;
    }
    s_CallbackInstalled = true;
}

std::string CrashReportsDirectory()
{
    const char* caches = ShellCachesPath();
    return caches ? std::string(caches) + "/CrashReports" : std::string();
}

void WaitForCrashReportLock()
{
    std::lock_guard<std::mutex> hold(s_ReportLock);
}

std::string CrashReportFileName(const std::string& folder, unsigned long long seconds)
{
    char name[64];
    snprintf(name, sizeof(name), "crash-%llu.plcrash", seconds);
    // Two reports in one second must not overwrite each other.
    for (int n = 1; Exists(folder + "/" + name) && n < 1000; ++n)
        snprintf(name, sizeof(name), "crash-%llu-%d.plcrash", seconds, n);
    return name;
}

void InitCrashReporting()
{
    InstallCrashReportCallback();
    // An unhandled managed exception on the main thread ends the process here, after its report is written.
    InstallCrashTerminator(&CrashAfterUnhandledException);
    std::string error;
    if (HostCrashCapture::Enable(error))
        printf("CrashReporter: initialized\n");
    else
        fprintf(stderr, "CrashReporter: could not enable crash reporter: %s\n", error.c_str());

    if (HostCrashCapture::HasPendingReport())
    {
        const std::string folder = CrashReportsDirectory();
        if (folder.empty() || !CreateDirectoryRecursive(core::string(folder.c_str())))
            printf("CrashReporter: could not create crash report directory: %s\n", folder.empty() ? "no caches folder" : strerror(errno));
        else
        {
            std::string data;
            if (!HostCrashCapture::LoadPendingReport(data, error))
                printf("CrashReporter: failed to load crash report data: %s\n", error.c_str());
            else
            {
                const std::string path = folder + "/" + CrashReportFileName(folder, static_cast<unsigned long long>(time(nullptr)));
                const std::string temporary = path + ".part";
                bool written = false;
                {
                    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                    written = out && (out << data) && (out.flush(), bool(out));
                }
                if (!written || rename(temporary.c_str(), path.c_str()) != 0)
                {
                    remove(temporary.c_str());
                    printf("CrashReporter: couldn't save crash report.\n");
                }
                else
                {
                    printf("CrashReporter: saved pending crash report.\n");
                    if (!HostCrashCapture::PurgePendingReport(error))
                        printf("CrashReporter: couldn't remove pending report: %s\n", error.c_str());
                }
            }
        }
    }
    if (!s_HandlerInstalled)
    {
        s_PreviousHandler = std::get_terminate();
        std::set_terminate(&TerminateHandler);
        s_HandlerInstalled = true;
    }
}

void ShellUncaughtExceptionHandler(const char* name, const char* reason, const char* callStack)
{
    fprintf(stderr, "Uncaught exception: %s: %s\n%s\n", name, reason, callStack);
    fflush(stderr);
    if (s_PreviousHandler && s_PreviousHandler != &TerminateHandler)
        s_PreviousHandler();
}

void CrashAfterUnhandledException()
{
    WaitForCrashReportLock();
    __builtin_trap();
}

void ResetCrashReporting()
{
    s_CallbackInstalled = false;
    InstallCrashTerminator(nullptr);
    HostCrashCapture::Reset();
}
