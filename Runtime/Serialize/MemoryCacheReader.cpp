/*
 * Lends out pointers straight into a byte array, block by block, so locking copies nothing. The
 * reader cuts a block short at the end of the data, while the writer grows the array to whole
 * blocks and CompleteWriting sets the final size.
 */
#include "Runtime/Serialize/MemoryCacheReader.h"
#include <cstring>

bool MemoryCacheReader::DirectRead(void* destination, uint64_t position, uint64_t count)
{
    // The block reader's bounds check runs first; this guard only keeps a direct caller inside.
    if (position > m_Data.size() || count > m_Data.size() - position)
        return false;
    // An empty array may give a null pointer, which memcpy must not get even for 0 bytes.
    if (count != 0)
        memcpy(destination, m_Data.data() + position, count);
    return true;
}

bool MemoryCacheReader::LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    uint64_t length = m_Data.size();
    uint64_t offset = static_cast<uint64_t>(block) * kMemoryCacheBlockSize;
    // With 600 bytes, block 2 spans 512 to 600, and block 5 is clamped to an empty span at 600.
    if (offset > length)
        offset = length;
    uint64_t available = length - offset;
    uint8_t* base = const_cast<uint8_t*>(m_Data.data()) + offset;
    *start = base;
    *end = base + (available < kMemoryCacheBlockSize ? available : kMemoryCacheBlockSize);
    ++m_LockCount;
    return true;
}

void MemoryCacheReader::UnlockCacheBlock(int32_t)
{
    --m_LockCount;
}

bool MemoryCacheWriter::CompleteWriting(uint64_t size)
{
    m_Data.resize_uninitialized(size);
    if (m_Data.owns_data() && m_Data.capacity() != size)
    {
        dynamic_array<uint8_t> exact(m_Data.get_memory_label());
        exact.reserve(size);
        exact.resize_uninitialized(size);
        if (size != 0)
            memcpy(exact.data(), m_Data.data(), size);
        m_Data.swap(exact);
    }
    return true;
}

void MemoryCacheWriter::LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    size_t needed = (static_cast<size_t>(block) + 1) * kMemoryCacheBlockSize;
    if (needed > m_Data.size())
    {
        if (needed > m_Data.capacity())
        {
            // From capacity 768, block 3 needs 1024 but 1536 is reserved. Growing can move the
            // array, so pointers from an earlier lock must not be used afterwards.
            size_t doubled = m_Data.capacity() * 2;
            m_Data.reserve(needed > doubled ? needed : doubled);
        }
        m_Data.resize_uninitialized(needed);
    }
    uint8_t* base = m_Data.data() + static_cast<size_t>(block) * kMemoryCacheBlockSize;
    *start = base;
    *end = base + kMemoryCacheBlockSize;
    ++m_LockCount;
}

void MemoryCacheWriter::UnlockCacheBlock(int32_t)
{
    --m_LockCount;
}
