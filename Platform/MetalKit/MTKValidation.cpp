/*
 * Formats misuse reports and call lines into stack buffers and keeps them for later reading. One
 * mutex guards both strings; the error count and the logging switch are atomics, read without it.
 * Readers get copies, and taking the call log also empties it.
 */
#include "Platform/MetalKit/MTKValidation.h"
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"

namespace
{
std::atomic<int32_t> s_ErrorCount{0};
std::mutex s_Mutex;
std::string s_LastError;
std::atomic<bool> s_CallLogging{false};
std::string s_CallLog;
}

void MTKReportValidationError(const char* format, ...)
{
    // Longer text is cut to 1023 characters and the terminator.
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    {
        // The lock ends before the console write, so printing does not hold up readers.
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_LastError = text;
    }
    s_ErrorCount.fetch_add(1, std::memory_order_relaxed);
    ConsolePrintf("MetalKit validation: %s\n", text);
}

int32_t MTKValidationErrorCount()
{
    return s_ErrorCount.load(std::memory_order_relaxed);
}

std::string MTKLastValidationError()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_LastError;
}

void MTKSetCallLogging(bool enabled)
{
    s_CallLogging.store(enabled, std::memory_order_relaxed);
}

bool MTKCallLoggingEnabled()
{
    return s_CallLogging.load(std::memory_order_relaxed);
}

void MTKLogCall(const char* format, ...)
{
    // Tested before formatting, so with logging off this costs one atomic load.
    if (!MTKCallLoggingEnabled())
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_CallLog += text;
    s_CallLog += '\n';
}

std::string MTKTakeCallLog()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    std::string log;
    log.swap(s_CallLog);
    return log;
}
