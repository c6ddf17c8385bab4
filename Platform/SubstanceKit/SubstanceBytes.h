// Little-endian reading and writing with bounds checks, for the kit's assemblies and linked blocks.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Gives the reason of a failed read and answers false.
inline bool SubstanceReadFailure(std::string* reason, const char* text)
{
    if (reason != nullptr)
        *reason = text;
    return false;
}

// Reads forward through memory it does not own, which must outlive it. The offset never passes the
// size, and a failed read leaves it where it was.
class SubstanceByteReader
{
public:
    // Null data counts as empty, whatever size was given.
    SubstanceByteReader(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(data ? size : 0) {}

    bool Bytes(void* out, size_t count)
    {
        // Subtracting avoids the overflow that offset plus count could have. With size 10 and
        // offset 8, a count of 3 exceeds the 2 left and fails.
        if (count > m_Size - m_Offset)
            return false;
        if (count != 0)
            std::memcpy(out, m_Data + m_Offset, count);
        m_Offset += count;
        return true;
    }
    bool U8(uint8_t& v) { return Bytes(&v, 1); }
    bool U16(uint16_t& v)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        // The low byte comes first: 0x34, 0x12 reads as 0x1234.
        v = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(uint32_t& v)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of an
        // int.
        v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        return true;
    }
    bool F32(float& v)
    {
        uint32_t bits;
        if (!U32(bits))
            return false;
        std::memcpy(&v, &bits, 4);
        return true;
    }
    bool String(std::string& out, size_t length)
    {
        // Checked before assigning, so a false length never causes an allocation.
        if (length > m_Size - m_Offset)
            return false;
        out.assign(reinterpret_cast<const char*>(m_Data + m_Offset), length);
        m_Offset += length;
        return true;
    }
    bool AtEnd() const { return m_Offset == m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

class SubstanceByteWriter
{
public:
    void Bytes(const void* data, size_t count)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), p, p + count);
    }
    void U8(uint8_t v) { m_Bytes.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    // A reference to the live buffer, so the caller can move it out.
    std::vector<uint8_t>& Result() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};
