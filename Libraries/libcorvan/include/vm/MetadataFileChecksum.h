// The checksum of a metadata file's bytes, kept in its header: the writer seals a finished image with it and the
// loader refuses a file whose bytes no longer give it. Header-only so the producer and the runtime share one copy.
#pragma once

#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace corvan::metadata_checksum_detail
{
constexpr uint64_t kPrime1 = 0x9e3779b185ebca87ull;
constexpr uint64_t kPrime2 = 0xc2b2ae3d27d4eb4full;
constexpr uint64_t kPrime3 = 0x165667b19e3779f9ull;

inline uint64_t Rotate(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

inline uint64_t Load64(const uint8_t* p)
{
    uint64_t value;
    memcpy(&value, p, sizeof(value));
    return value;
}

inline uint64_t Round(uint64_t lane, uint64_t word) { return Rotate(lane + word * kPrime2, 31) * kPrime1; }

// Four independent lanes over 32-byte stripes (the loop runs at memory speed), then the tail word by word.
inline uint64_t HashBytes(const uint8_t* bytes, size_t length, uint64_t seed)
{
    uint64_t lanes[4] = {seed + kPrime1 + kPrime2, seed + kPrime2, seed, seed - kPrime1};
    size_t at = 0;
    for (; at + 32 <= length; at += 32)
        for (int lane = 0; lane < 4; ++lane)
            lanes[lane] = Round(lanes[lane], Load64(bytes + at + 8 * lane));
    uint64_t hash = Rotate(lanes[0], 1) + Rotate(lanes[1], 7) + Rotate(lanes[2], 12) + Rotate(lanes[3], 18) + length;
    for (; at + 8 <= length; at += 8)
        hash = Rotate(hash ^ Round(0, Load64(bytes + at)), 27) * kPrime1 + kPrime3;
    for (; at < length; ++at)
        hash = Rotate(hash ^ (bytes[at] * kPrime3), 11) * kPrime1;
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    return hash ^ (hash >> 32);
}
} // namespace corvan::metadata_checksum_detail

// The checksum of a whole image, its own header word read as 0. Zero for a buffer too short for a header.
inline uint32_t MetadataImageChecksum(const uint8_t* bytes, size_t length)
{
    using namespace corvan::metadata_checksum_detail;
    if (bytes == nullptr || length < sizeof(MetadataHeader))
        return 0;
    MetadataHeader header;
    memcpy(&header, bytes, sizeof(header));
    header.checksum = 0;
    const uint64_t head = HashBytes(reinterpret_cast<const uint8_t*>(&header), sizeof(header), 0);
    const uint64_t body = HashBytes(bytes + sizeof(header), length - sizeof(header), head);
    return static_cast<uint32_t>(body ^ (body >> 32));
}

// Writes the image's checksum into its header; the last step of writing an image (and of a test that changes one
// on purpose and wants the later checks to see the change).
inline void SealMetadataImage(uint8_t* bytes, size_t length)
{
    if (bytes == nullptr || length < sizeof(MetadataHeader))
        return;
    const uint32_t checksum = MetadataImageChecksum(bytes, length);
    memcpy(bytes + offsetof(MetadataHeader, checksum), &checksum, sizeof(checksum));
}
