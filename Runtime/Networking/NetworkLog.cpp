/*
 * Formats the networking's printf-style messages and hands them to the engine's log, filtered by
 * one level shared by the whole process. A macro generates each public log function with its own
 * minimum level and log mode, and all of them end in Report.
 */
#include "Runtime/Networking/NetworkLog.h"
#include <cstdarg>
#include <cstdio>
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
int s_DebugLevel = 0;

void Report(int mode, const char* format, va_list arguments)
{
    // vsnprintf cuts a longer message to 1023 characters and still terminates it.
    char text[1024];
    vsnprintf(text, sizeof(text), format, arguments);
    ReportLogMessage(text, 0, __FILE__, __LINE__, mode);
}
}  // namespace

void SetNetworkDebugLevel(int level)
{
    s_DebugLevel = level;
}

int GetNetworkDebugLevel()
{
    return s_DebugLevel;
}

// The level is tested before any formatting, so a suppressed message costs one comparison.
#define VELMO_NETWORK_LOG(name, minimum, mode)       \
    void name(const char* format, ...)                \
    {                                                 \
        if (s_DebugLevel < (minimum))                 \
            return;                                   \
        va_list arguments;                            \
        va_start(arguments, format);                  \
        Report((mode), format, arguments);            \
        va_end(arguments);                            \
    }
VELMO_NETWORK_LOG(NetworkError, 0, kLogModeError)
VELMO_NETWORK_LOG(NetworkInfo, 1, kLogModeLog)
VELMO_NETWORK_LOG(NetworkLog, 2, kLogModeLog)
VELMO_NETWORK_LOG(NetworkAlwaysError, -0x7fffffff, kLogModeError)
VELMO_NETWORK_LOG(NetworkAlwaysLog, -0x7fffffff, kLogModeLog)
