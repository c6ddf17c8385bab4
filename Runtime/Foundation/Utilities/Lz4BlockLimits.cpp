/*
 * Checks both sizes before callers narrow them to int: a size equal to the limit passes, a larger
 * one logs both sizes and returns false.
 */
#include "Runtime/Foundation/Utilities/Lz4BlockLimits.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstdio>

bool Lz4BlockSizesSupported(size_t sourceSize, size_t destinationSize)
{
    if (sourceSize <= kLz4MaxBlockSize && destinationSize <= kLz4MaxBlockSize)
        return true;
    char message[160];
    snprintf(message, sizeof(message), "LZ4 block sizes %zu and %zu exceed the limit of %zu bytes",
             sourceSize, destinationSize, kLz4MaxBlockSize);
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
    return false;
}
