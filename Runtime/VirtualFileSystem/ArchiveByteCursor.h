// A big-endian cursor over bytes already in memory (a decoded blocks-info record, a directory): every read is
// checked against the bytes left, so a count or string that claims more than is present fails instead of overreading.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Foundation/Utilities/EngineString.h"

class ArchiveByteCursor
{
public:
    ArchiveByteCursor(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size), m_Position(0) {}

    size_t Remaining() const { return m_Size - m_Position; }
    size_t Position() const { return m_Position; }

    bool Skip(size_t count)
    {
        if (count > Remaining())
            return false;
        m_Position += count;
        return true;
    }
    bool U16(uint16_t& value) { return Unsigned(value, 2); }
    bool U32(uint32_t& value) { return Unsigned(value, 4); }
    bool U64(uint64_t& value) { return Unsigned(value, 8); }
    // A NUL-ended string; false when no NUL is left.
    bool Text(core::string& text)
    {
        const void* end = memchr(m_Bytes + m_Position, 0, Remaining());
        if (end == nullptr)
            return false;
        const size_t length = static_cast<const uint8_t*>(end) - (m_Bytes + m_Position);
        text.assign(reinterpret_cast<const char*>(m_Bytes + m_Position), length);
        m_Position += length + 1;
        return true;
    }

private:
    template<class T>
    bool Unsigned(T& value, size_t count)
    {
        if (count > Remaining())
            return false;
        T result = 0;
        for (size_t i = 0; i < count; ++i)
            result = static_cast<T>((result << 8) | m_Bytes[m_Position + i]);
        m_Position += count;
        value = result;
        return true;
    }

    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Position;
};
