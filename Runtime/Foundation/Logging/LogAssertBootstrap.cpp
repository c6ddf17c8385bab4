// Temporary console-only logging until the full dispatch lands.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstdio>

void ReportLogMessage(const char* message, int, const char*, int, int, int, int, void*)
{
    fprintf(stdout, "%s\n", message);
    fflush(stdout);
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(stdout, format, args);
    va_end(args);
    fflush(stdout);
}
