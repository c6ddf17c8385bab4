/*
 * Packs values into a byte vector bit by bit and reads them back through a separate cursor. Two
 * counters drive it: m_WriteBit marks the written end and m_ReadBit the next bit to read. Writers
 * keep two things true: the vector holds just enough bytes for m_WriteBit, and the unused low bits
 * of the last byte are zero, so new bits can be ORed in. Readers check what is left before they
 * move the cursor.
 */
#include "Platform/NetKit/BitStream.h"

namespace netkit
{
BitStream::BitStream(const uint8_t* data, uint32_t byteCount)
{
    SetData(data, byteCount);
}

void BitStream::Reset()
{
    m_Bytes.clear();
    m_WriteBit = 0;
    m_ReadBit = 0;
}

void BitStream::SetData(const uint8_t* data, uint32_t byteCount)
{
    m_Bytes.assign(data, data + byteCount);
    m_WriteBit = byteCount * 8;
    m_ReadBit = 0;
}

void BitStream::WriteBit(bool bit)
{
    if (m_WriteBit % 8 == 0)
        m_Bytes.push_back(0);
    if (bit)
        m_Bytes[m_WriteBit / 8] |= static_cast<uint8_t>(0x80u >> (m_WriteBit % 8));
    ++m_WriteBit;
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadBit >= m_WriteBit)
        return false;
    bit = (m_Bytes[m_ReadBit / 8] & (0x80u >> (m_ReadBit % 8))) != 0;
    ++m_ReadBit;
    return true;
}

void BitStream::WriteBits(const uint8_t* input, uint32_t bitCount)
{
    for (uint32_t byteIndex = 0; bitCount > 0; ++byteIndex)
    {
        const uint32_t bits = bitCount >= 8 ? 8 : bitCount;
        // The field's bits, moved to the top of a byte, then laid over the stream's last byte and the next.
        const uint8_t value = static_cast<uint8_t>(input[byteIndex] << (8 - bits));
        const uint32_t offset = m_WriteBit % 8;
        if (offset == 0)
            m_Bytes.push_back(value);
        else
        {
            // With the 3 bits 101 at offset 6, value is 0xA0: value >> 6 adds 10 to the last byte,
            // and value << 2 starts the next one with 0x80.
            m_Bytes.back() = static_cast<uint8_t>(m_Bytes.back() | (value >> offset));
            if (offset + bits > 8)
                m_Bytes.push_back(static_cast<uint8_t>(value << (8 - offset)));
        }
        m_WriteBit += bits;
        bitCount -= bits;
    }
}

bool BitStream::ReadBits(uint8_t* output, uint32_t bitCount)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    for (uint32_t byteIndex = 0; bitCount > 0; ++byteIndex)
    {
        const uint32_t bits = bitCount >= 8 ? 8 : bitCount;
        const uint32_t offset = m_ReadBit % 8;
        const size_t at = m_ReadBit / 8;
        // A 16-bit window holds the current byte and, only if the field crosses into it, the next,
        // which may not exist otherwise. For 3 bits at offset 6 the shift is 16 - 6 - 3 = 7.
        uint32_t window = static_cast<uint32_t>(m_Bytes[at]) << 8;
        if (offset + bits > 8)
            window |= m_Bytes[at + 1];
        output[byteIndex] = static_cast<uint8_t>((window >> (16 - offset - bits)) & ((1u << bits) - 1u));
        m_ReadBit += bits;
        bitCount -= bits;
    }
    return true;
}

void BitStream::WriteBytes(const void* bytes, uint32_t count)
{
    const uint8_t* input = static_cast<const uint8_t*>(bytes);
    if (m_WriteBit % 8 == 0)
    {
        m_Bytes.insert(m_Bytes.end(), input, input + count);
        m_WriteBit += count * 8;
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        WriteByte(input[i]);
}

bool BitStream::ReadBytes(void* bytes, uint32_t count)
{
    // Widened to 64 bits, because 0x20000000 * 8 wraps to 0 in 32 bits and would pass the check.
    if (static_cast<uint64_t>(count) * 8 > GetNumberOfUnreadBits())
        return false;
    return ReadBits(static_cast<uint8_t*>(bytes), count * 8);
}

void BitStream::WriteStream(const BitStream& other)
{
    const uint32_t whole = other.m_WriteBit / 8;
    WriteBytes(other.m_Bytes.data(), whole);
    if (other.m_WriteBit % 8 != 0)
    {
        const uint32_t rest = other.m_WriteBit % 8;
        // Moves the used bits down to where WriteBits expects them: in a stream of 11 bits, a last
        // byte of 0xA0 becomes 5.
        const uint8_t last = static_cast<uint8_t>(other.m_Bytes[whole] >> (8 - rest));
        WriteBits(&last, rest);
    }
}

void BitStream::WriteString(const char* text, uint32_t length)
{
    // Longer text is cut to what the 16-bit length can state: 70000 bytes become 65535.
    const uint16_t clipped = static_cast<uint16_t>(length > 0xFFFFu ? 0xFFFFu : length);
    Write(clipped);
    WriteBytes(text, clipped);
}

bool BitStream::ReadString(std::string& text, uint32_t maxLength)
{
    const uint32_t start = m_ReadBit;
    uint16_t length = 0;
    if (!Read(length) || length > maxLength || static_cast<uint32_t>(length) * 8 > GetNumberOfUnreadBits())
    {
        // Puts the cursor back before the length, so a failed read consumes nothing.
        m_ReadBit = start;
        return false;
    }
    text.resize(length);
    ReadBytes(text.data(), length);
    return true;
}
}  // namespace netkit
