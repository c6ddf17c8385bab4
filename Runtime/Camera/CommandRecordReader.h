// Reads a command buffer's records back in the order they were written. Every operand starts on a
// 4-byte boundary; a read that would pass the end of the stream fails and leaves the position, so a
// truncated record is found before any of its operands is used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

class CommandRecordReader
{
public:
    CommandRecordReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool AtEnd() const { return m_Position >= m_Size; }
    size_t GetPosition() const { return m_Position; }

    template<class T>
    bool Read(T& value)
    {
        if (m_Position > m_Size || sizeof(T) > m_Size - m_Position)
            return false;
        std::memcpy(&value, m_Data + m_Position, sizeof(T));
        m_Position += Padded(sizeof(T));
        return true;
    }
    // A view of count elements of the given size (no copy); false when the count does not fit.
    bool ReadBytes(const uint8_t*& bytes, uint64_t count, size_t elementBytes = 1)
    {
        const uint64_t total = count * elementBytes;
        if (elementBytes != 0 && total / elementBytes != count)
            return false;
        if (m_Position > m_Size || total > m_Size - m_Position)
            return false;
        bytes = m_Data + m_Position;
        m_Position += Padded(size_t(total));
        return true;
    }

    static size_t Padded(size_t bytes) { return (bytes + 3) & ~size_t(3); }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};
