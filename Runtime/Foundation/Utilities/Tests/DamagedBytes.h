// Test helper for the fuzz-style tests of readers of stored bytes: every cut copy shorter than the whole, and copies
// with bits flipped at random. Each sequence draws its random numbers in one fixed order, so a seed names the same
// damaged copies in every test and every run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// Calls read with the prefixes of bytes shorter than the whole: the empty one, then one every `step` bytes.
template<class Read>
void ForEachTruncation(const dynamic_array<uint8_t>& bytes, size_t step, Read read)
{
    for (size_t n = 0; n < bytes.size(); n += step)
    {
        dynamic_array<uint8_t> cut(kMemTempAlloc);
        cut.resize_uninitialized(n);
        if (n != 0)
            std::memcpy(cut.data(), bytes.data(), n);
        read(cut);
    }
}

template<class Read>
void ForEachTruncation(const std::vector<uint8_t>& bytes, size_t step, Read read)
{
    for (size_t n = 0; n < bytes.size(); n += step)
        read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
}

// Calls read with `rounds` copies of bytes, round r with 1 + r % 3 bits flipped at random (possibly one bit twice).
template<class Read>
void ForEachBitFlip(const dynamic_array<uint8_t>& bytes, std::mt19937& random, int rounds, Read read)
{
    for (int round = 0; round < rounds; ++round)
    {
        dynamic_array<uint8_t> flipped(kMemTempAlloc);
        flipped.resize_uninitialized(bytes.size());
        std::memcpy(flipped.data(), bytes.data(), bytes.size());
        for (int i = 0; i <= round % 3; ++i)
        {
            const size_t bit = random() % (flipped.size() * 8);
            flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        }
        read(flipped);
    }
}

// A copy of bytes (not empty) with one to four bytes, chosen at random, each with one random bit flipped.
inline std::vector<uint8_t> WithRandomByteFlips(const std::vector<uint8_t>& bytes, std::mt19937& random)
{
    std::vector<uint8_t> flipped = bytes;
    const size_t flips = 1 + random() % 4;
    for (size_t f = 0; f < flips; ++f)
        flipped[random() % flipped.size()] ^= uint8_t(1u << (random() % 8));
    return flipped;
}
