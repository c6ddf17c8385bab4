/*
 * Hashes message and stack trace separately, each cut to its limit, so 5,000-byte traces differing
 * only after byte 4,096 get equal keys.
 */
#include "Runtime/CrashReporting/ExceptionKey.h"
#include "Runtime/Foundation/Utilities/CityHash.h"

ExceptionKey MakeExceptionKey(const char* message, size_t messageLength, const char* stackTrace, size_t stackLength)
{
    ExceptionKey key;
    key.messageHash = CityHash64(message, messageLength < kExceptionKeyMessageBytes ? messageLength : kExceptionKeyMessageBytes);
    key.stackHash = CityHash64(stackTrace, stackLength < kExceptionKeyStackBytes ? stackLength : kExceptionKeyStackBytes);
    return key;
}
