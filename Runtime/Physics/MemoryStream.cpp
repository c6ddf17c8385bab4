/*
 * Serves as both ends of a cooked-data transfer: writes append at the written size and reads
 * advance a position of their own, so data can be written and then read back without rewinding.
 * The first write that outgrows the caller's buffer moves the stream to one it owns.
 */
#include "Runtime/Physics/MemoryStream.h"
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"

MemoryStream::MemoryStream(uint8_t* buffer, uint32_t capacity, MemoryLabel label)
    : m_OwnsBuffer(buffer == nullptr), m_Label(label), m_Capacity(capacity), m_Buffer(buffer)
{
    if (m_OwnsBuffer)
        m_Buffer = static_cast<uint8_t*>(VELMO_MALLOC_ALIGNED(m_Label, capacity, 16));
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer)
        VELMO_FREE(m_Label, m_Buffer);
}

uint32_t MemoryStream::write(const void* source, uint32_t count)
{
    if (count == 0)
        return 0;
    // Summed in 64 bits so it cannot wrap. A write that would exactly fill the buffer grows it
    // too: 90 bytes written of 100 plus 10 more gives a capacity of 4196.
    if (!(uint64_t(m_WrittenSize) + count < m_Capacity))
    {
        const uint64_t growth = count <= 4096 ? 4096u : 2ull * count;
        const uint64_t newCapacity = m_Capacity + growth;
        // A 32-bit size is the kit's limit; a larger stream is refused rather than wrapped.
        if (newCapacity > UINT32_MAX)
            return 0;
        uint8_t* grown = static_cast<uint8_t*>(VELMO_MALLOC_ALIGNED(m_Label, size_t(newCapacity), 16));
        if (m_WrittenSize != 0)
            std::memcpy(grown, m_Buffer, m_WrittenSize);
        // A caller's buffer is left to the caller; from here on the stream frees its own.
        if (m_OwnsBuffer)
            VELMO_FREE(m_Label, m_Buffer);
        m_Buffer = grown;
        m_OwnsBuffer = true;
        m_Capacity = uint32_t(newCapacity);
    }
    std::memcpy(m_Buffer + m_WrittenSize, source, count);
    m_WrittenSize += count;
    return count;
}

uint32_t MemoryStream::read(void* destination, uint32_t count)
{
    // An owned buffer holds only what was written; the caller's bytes are readable to their length.
    const uint32_t end = m_OwnsBuffer ? m_WrittenSize : m_Capacity;
    const uint32_t available = end > m_ReadPosition ? end - m_ReadPosition : 0;
    if (count > available)
        count = available;
    if (count != 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, count);
    m_ReadPosition += count;
    return count;
}
