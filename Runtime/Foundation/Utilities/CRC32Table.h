// CRC32Table: the engine's table-driven CRC-32 (the published one: reflected polynomial 0xEDB88320, initial value all
// ones, final complement). The table is built at compile time, so no caller races to build it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace CRC32Detail
{
constexpr std::array<uint32_t, 256> BuildTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1u)));
        table[i] = value;
    }
    return table;
}
inline constexpr std::array<uint32_t, 256> kTable = BuildTable();
}  // namespace CRC32Detail

class CRC32Table
{
public:
    static constexpr uint32_t kInitial = 0xFFFFFFFFu;

    // One table step per byte; start from kInitial and complement the end value (Finish).
    static uint32_t Update(uint32_t crc, const void* data, size_t length)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < length; ++i)
            crc = CRC32Detail::kTable[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
        return crc;
    }
    static uint32_t Finish(uint32_t crc) { return ~crc; }
    // The CRC-32 of a whole block, and of a text's bytes up to its NUL.
    static uint32_t Of(const void* data, size_t length) { return Finish(Update(kInitial, data, length)); }
    static uint32_t OfText(const char* text);
};
