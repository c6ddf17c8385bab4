#include "Runtime/Foundation/Utilities/GUID.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace
{
// The platform's UUID service hands out random (version 4) UUIDs; this is its equivalent over
// the kernel's random source.
bool NewUuidBytes(uint8_t (&bytes)[16])
{
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return true;
}
}  // namespace

void GUID::Generate()
{
    uint8_t bytes[16];
    if (!NewUuidBytes(bytes))
    {
        // An empty GUID is recognisably invalid, unlike a made-up one that might collide.
        ReportLogMessage("Could not generate a GUID: no random bytes from the system", 0, __FILE__, __LINE__, kLogModeError);
        Clear();
        return;
    }
    memcpy(data, bytes, sizeof(data));
}

core::string GUID::ToText() const
{
    static const char kHexDigits[] = "0123456789abcdef";
    char text[32];
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kHexDigits[(data[word] >> (nibble * 4)) & 0xF];
    return core::string(text, sizeof(text), kMemString);
}
