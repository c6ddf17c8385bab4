/*
 * Passes formatted text to an optional handler and then to standard output. The handler is stored
 * with release and loaded with acquire order, so a thread that sees it also sees what was written
 * before it was installed.
 */
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogMode.h"
#include <atomic>
#include <cstdio>

namespace
{
// Constant-initialised so console output works during static initialisation.
constinit std::atomic<ConsoleOutputHandler> s_ConsoleOutputHandler{nullptr};
}

void SetConsoleOutputHandler(ConsoleOutputHandler handler)
{
    s_ConsoleOutputHandler.store(handler, std::memory_order_release);
}

ConsoleOutputHandler GetConsoleOutputHandler()
{
    return s_ConsoleOutputHandler.load(std::memory_order_acquire);
}

void WriteConsoleOutput(int kind, const char* format, va_list args)
{
    if (format == nullptr)
        return;
    // Loaded once, so removing the handler meanwhile cannot turn this call into one through null.
    if (ConsoleOutputHandler handler = GetConsoleOutputHandler())
    {
        // The handler consumes its own copy: the arguments are still needed for standard output.
        va_list handlerArgs;
        va_copy(handlerArgs, args);
        const bool passOn = handler(kind, format, handlerArgs);
        va_end(handlerArgs);
        if (!passOn)
            return;
    }
    vfprintf(stdout, format, args);
    // Flushed each time, so the text does not wait in the stdio buffer.
    fflush(stdout);
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteConsoleOutput(kConsoleKindPlain, format, args);
    va_end(args);
}
