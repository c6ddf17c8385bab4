// The kit's bit stream: bits packed from the most significant bit of each byte down, whole integers and floats in
// big-endian byte order, and reads that never pass the written end (a short read fails and leaves the output alone).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace netkit
{
class BitStream
{
public:
    BitStream() = default;
    // A stream over a copy of the bytes, positioned at their start for reading.
    BitStream(const uint8_t* data, uint32_t byteCount);

    // Empties the stream and rewinds it; the buffer keeps its capacity, so a reused stream stops allocating.
    void Reset();
    void ResetReadPointer() { m_ReadBit = 0; }
    void SetData(const uint8_t* data, uint32_t byteCount);

    // n bits of a little-endian value: its bytes lowest first, whole bytes most significant bit first, of the last
    // partial byte only its n mod 8 low-order bits (most significant of them first).
    void WriteBits(const uint8_t* input, uint32_t bitCount);
    bool ReadBits(uint8_t* output, uint32_t bitCount);
    void WriteBit(bool bit);
    bool ReadBit(bool& bit);
    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }

    // Raw bytes, not realigned.
    void WriteBytes(const void* bytes, uint32_t count);
    bool ReadBytes(void* bytes, uint32_t count);
    void WriteStream(const BitStream& other);  // every used bit of the other stream

    template<class T>
    void Write(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            WriteByte(bytes[sizeof(T) - 1 - i]);
    }
    template<class T>
    bool Read(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if (GetNumberOfUnreadBits() < sizeof(T) * 8)
            return false;
        uint8_t bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            ReadBits(&bytes[sizeof(T) - 1 - i], 8);
        std::memcpy(&value, bytes, sizeof(T));
        return true;
    }

    // The kit's string form: uint16 length, then the bytes; a decode fails on a short stream or a length over the
    // caller's limit.
    void WriteString(const char* text, uint32_t length);
    bool ReadString(std::string& text, uint32_t maxLength);

    void IgnoreBits(uint32_t bits) { m_ReadBit = bits > GetNumberOfUnreadBits() ? m_WriteBit : m_ReadBit + bits; }
    void IgnoreBytes(uint32_t bytes) { IgnoreBits(bytes * 8); }
    uint32_t GetNumberOfBitsUsed() const { return m_WriteBit; }
    uint32_t GetNumberOfBytesUsed() const { return (m_WriteBit + 7) / 8; }
    uint32_t GetReadOffset() const { return m_ReadBit; }
    void SetReadOffset(uint32_t bit) { m_ReadBit = bit > m_WriteBit ? m_WriteBit : bit; }
    uint32_t GetNumberOfUnreadBits() const { return m_WriteBit - m_ReadBit; }
    const uint8_t* GetData() const { return m_Bytes.data(); }

private:
    void WriteByte(uint8_t byte) { WriteBits(&byte, 8); }
    std::vector<uint8_t> m_Bytes;
    uint32_t m_WriteBit = 0;
    uint32_t m_ReadBit = 0;
};
}  // namespace netkit
