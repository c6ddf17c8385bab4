// The kit's 128-bit identifier of systems, probe sets, lights and environments: two 64-bit words,
// ordered as unsigned numbers, first word first (the byte layout of a Hash128).
#pragma once
#include <cstdint>
#include <cstring>

namespace Geo
{
struct GeoGuid
{
    uint64_t A = 0;
    uint64_t B = 0;

    static GeoGuid FromBytes(const void* bytes16)
    {
        GeoGuid guid;
        std::memcpy(&guid, bytes16, 16);
        return guid;
    }
    bool operator==(const GeoGuid& other) const = default;
    bool operator<(const GeoGuid& other) const { return A != other.A ? A < other.A : B < other.B; }
};
static_assert(sizeof(GeoGuid) == 16);
} // namespace Geo
