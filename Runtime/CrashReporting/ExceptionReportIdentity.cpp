/*
 * Fills a report's identity through the installed reader, or from uname when none is installed.
 * The reader pointer is atomic, so it can be replaced while another thread builds a report.
 */
#include "Runtime/CrashReporting/ExceptionReportIdentity.h"
#include <atomic>
#include <sys/utsname.h>

namespace
{
std::atomic<ExceptionReportIdentityReader> s_Reader{nullptr};
}

void SetExceptionReportIdentityReader(ExceptionReportIdentityReader reader)
{
    s_Reader.store(reader);
}

void ReadHostExceptionReportIdentity(ExceptionReportIdentity& identity)
{
    identity.platformId = 8;
    utsname names{};
    if (uname(&names) == 0)
    {
        identity.os = ConcatStrings(names.sysname, " ");
        identity.os += names.release;
        identity.cpu = names.machine[0] != '\0' ? names.machine : "UNKNOWN";
    }
    else
    {
        identity.os = " ";
        identity.cpu = "UNKNOWN";
    }
}

void ReadExceptionReportIdentity(ExceptionReportIdentity& identity)
{
    // Loaded once, so the null test and the call see the same reader.
    if (ExceptionReportIdentityReader reader = s_Reader.load())
        reader(identity);
    else
        ReadHostExceptionReportIdentity(identity);
}
