#include "Runtime/Foundation/Utilities/OpenHashTable.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstring>

namespace core
{
// 64-bit FNV-1a over 8-byte words, finished with a 64-bit mix so short keys spread over the low bits.
size_t HashBytes(const void* data, size_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint64_t h = 0xcbf29ce484222325ull ^ length;
    while (length >= 8)
    {
        uint64_t word;
        memcpy(&word, p, 8);
        h = (h ^ word) * 0x100000001b3ull;
        h ^= h >> 29;
        p += 8;
        length -= 8;
    }
    uint64_t tail = 0;
    if (length != 0)
        memcpy(&tail, p, length);
    h = (h ^ tail) * 0x100000001b3ull;
    return static_cast<size_t>(HashInteger64(h));
}

void ReportHashTableMisuse(const char* message)
{
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
}
}  // namespace core
