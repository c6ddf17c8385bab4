// The 128-bit identifier of assets and installations, with its own text form.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};  // all zero: the empty GUID

    GUID() = default;
    GUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d) : data{a, b, c, d} {}

    // 16 new random bytes, laid out as a version-4 UUID in byte order.
    void Generate();
    void Clear() { data[0] = data[1] = data[2] = data[3] = 0; }
    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }

    // 32 lowercase hex digits: 8 per word from data[0] to data[3], each word's lowest nibble
    // first (a new string under the string label).
    core::string ToText() const;

    bool operator==(const GUID& other) const = default;
    bool operator<(const GUID& other) const
    {
        for (int i = 0; i < 4; ++i)
            if (data[i] != other.data[i])
                return data[i] < other.data[i];
        return false;
    }
};
static_assert(sizeof(GUID) == 16);

inline uint32_t FoldHash128(const GUID& guid) { return guid.data[0] ^ guid.data[1] ^ guid.data[2] ^ guid.data[3]; }
