// The single path for errors, warnings, assertions, exceptions and log lines.
#pragma once
#include <cstdarg>
#include <cstdint>

enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
    LogType_NumLevels
};

struct LogEntry
{
    const char* message;
    const char* strippedStacktrace;
    const char* stacktrace;
    int32_t errorNum;
    const char* file;
    int32_t line;
    int32_t mode;
    int32_t instanceID;
    int32_t identifier;
    void* extra;
};

// Reports one entry; mode bits select its LogType (see LogTypeFromMode).
void ReportLogMessage(const char* message, int errorNum, const char* file, int line, int mode,
                      int instanceID = 0, int identifier = 0, void* extra = nullptr);

// printf-style console output of the plain kind.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
