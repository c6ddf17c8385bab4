/*
 * Turns 16 raw bytes into hex text or a 32-bit fold, and adapts Hash128 to the two-word SpookyHash
 * call.
 */
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/SpookyHash.h"
#include <cstring>

core::string HashToHexString(const void* bytes16)
{
    static const char kHexDigits[] = "0123456789abcdef";
    const uint8_t* bytes = static_cast<const uint8_t*>(bytes16);
    char text[32];
    for (int i = 0; i < 16; ++i)
    {
        // High nibble first, so byte 0x3A gives "3a"; GUID::ToText writes the low nibble first.
        text[i * 2] = kHexDigits[bytes[i] >> 4];
        text[i * 2 + 1] = kHexDigits[bytes[i] & 0xF];
    }
    return core::string(text, sizeof(text), kMemString);
}

uint32_t FoldHash128(const void* bytes16)
{
    uint32_t words[4];
    // Copying into words lets bytes16 have any alignment.
    memcpy(words, bytes16, sizeof(words));
    return words[0] ^ words[1] ^ words[2] ^ words[3];
}

void ComputeSpookyHash128(const void* message, size_t length, Hash128& hashInOut)
{
    ComputeSpookyHash128(message, length, hashInOut.u64[0], hashInOut.u64[1]);
}
