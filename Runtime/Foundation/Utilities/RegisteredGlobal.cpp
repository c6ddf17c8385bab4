/*
 * Measures the source up to the array's limit before copying, so a 40-character name keeps its
 * first 31 characters plus the terminator.
 */
#include "Runtime/Foundation/Utilities/RegisteredGlobal.h"
#include <cstring>

void CopyRegisteredGlobalName(char (&destination)[kRegisteredGlobalNameSize], const char* source)
{
    size_t length = 0;
    if (source != nullptr)
    {
        while (length < kRegisteredGlobalNameSize - 1 && source[length] != '\0')
            ++length;
        memcpy(destination, source, length);
    }
    destination[length] = '\0';
}
