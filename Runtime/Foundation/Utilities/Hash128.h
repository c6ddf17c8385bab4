// A 128-bit hash value, its hex text and its 32-bit fold.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

struct Hash128
{
    // A SpookyHash result keeps its first word in bytes 0-7 and its second in 8-15, little-endian.
    uint64_t u64[2] = {0, 0};

    Hash128() = default;
    Hash128(uint64_t first, uint64_t second) : u64{first, second} {}

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(u64); }
    bool IsValid() const { return (u64[0] | u64[1]) != 0; }
    bool operator==(const Hash128& other) const = default;
    bool operator<(const Hash128& other) const
    {
        return u64[0] != other.u64[0] ? u64[0] < other.u64[0] : u64[1] < other.u64[1];
    }
};
static_assert(sizeof(Hash128) == 16);

// 32 lowercase hex digits, two per byte in memory order (a new string under the string label).
core::string HashToHexString(const void* bytes16);
inline core::string HashToHexString(const Hash128& hash) { return HashToHexString(hash.u64); }

// The XOR of the four 32-bit words of 16 bytes: a 32-bit hash of a Hash128 or a GUID.
uint32_t FoldHash128(const void* bytes16);
inline uint32_t FoldHash128(const Hash128& hash) { return FoldHash128(hash.u64); }

// SpookyHash V2 of the message, seeded with (and written back to) the hash's two words.
void ComputeSpookyHash128(const void* message, size_t length, Hash128& hashInOut);
