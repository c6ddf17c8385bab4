#include "Classes/CrashReporter.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <sys/utsname.h>
#include "Classes/CrashReportSubmission.h"
#include "Classes/Velmo/ShellPaths.h"
#include "Platform/Host/HostCrashCapture.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Runtime/CrashReporting/CrashAppInfo.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Scripting/UnhandledExceptionReport.h"

namespace
{
std::terminate_handler s_PreviousHandler = nullptr;
bool s_HandlerInstalled = false;

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The crash record names the renderer once the graphics capabilities are known ("Unknown" before).
void OnGraphicsCapsFinished()
{
    UpdateCrashAppInfoRenderer(GraphicsCapsInstance().rendererString.c_str());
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

void InstallCrashReportCallback()
{
    if (IsCrashAppInfoInstalled())
    {
        printf("Crash callback already added!\n");
        return;
    }
    const HostKeyValueFile& plist = HostInfoPlist();
    auto text = [&plist](const char* key) {
        const std::string* value = plist.Find(key);
        return value != nullptr ? *value : std::string();
    };
    const std::string identifier = text("CFBundleIdentifier"), display = text("CFBundleDisplayName"),
                      shortVersion = text("CFBundleShortVersionString"), project = text("VelmoCloudProjectID"),
                      version = text("CFBundleVersion");
    utsname names{};
    uname(&names);
    const std::string os = std::string(names.sysname) + " " + names.release;
    const CrashAppInfoBundle bundle = {identifier.c_str(), display.c_str(), shortVersion.c_str(), project.c_str(),
                                       version.c_str(), os.c_str(), names.machine, names.machine};
    InstallCrashAppInfo(CrashReportLivePath().c_str(), bundle);
    HostCrashCapture::SetPostCrashCallback(&AppendCrashAppInfo, nullptr);
    GetEngineCallbacks().graphicsCapsFinished.Register(&OnGraphicsCapsFinished);
}

std::string CrashReportLivePath()
{
    const char* caches = ShellCachesPath();
    if (caches == nullptr)
        return std::string();
    const std::string* identifier = HostInfoPlist().Find("CFBundleIdentifier");
    std::string folder = identifier != nullptr && !identifier->empty() ? *identifier : std::string("velmo-player");
    for (char& c : folder)
        if (c == '/')
            c = '_';
    return std::string(caches) + "/" + kCrashCaptureDataFolder + "/" + folder + "/live_report.plcrash";
}

std::string CrashReportsDirectory()
{
    const char* caches = ShellCachesPath();
    return caches ? std::string(caches) + "/CrashReports" : std::string();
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
                    // An upload in flight decides itself whether the pending report goes (a refused one stays).
                    if (!IsCrashSubmissionInFlight() && !HostCrashCapture::PurgePendingReport(error))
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
    // The native crash report that the trap leaves carries the managed exception's texts.
    const ManagedCrashInfo& info = GetCrashManagedExceptionInfo();
    RecordManagedCrashInfo(info.name.c_str(), info.reason.c_str(), info.stackTrace.c_str());
    WaitForCrashSubmission();
    __builtin_trap();
}

void ResetCrashReporting()
{
    FinishCrashSubmission();
    ResetCrashAppInfo();
    GetEngineCallbacks().graphicsCapsFinished.Unregister(&OnGraphicsCapsFinished);
    InstallCrashTerminator(nullptr);
    HostCrashCapture::Reset();
}
