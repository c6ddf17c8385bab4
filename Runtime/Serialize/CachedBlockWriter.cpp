/*
 * Carries writes over block ends. Init must come first and locks block 0; WriteAcrossBlocks swaps
 * the lock as blocks fill, and CompleteWriting releases it and reports the final position. A
 * negative m_Block means nothing is locked.
 */
#include "Runtime/Serialize/CachedBlockWriter.h"

CachedBlockWriter::~CachedBlockWriter()
{
    if (m_Block >= 0)
        m_Cache->UnlockCacheBlock(m_Block);
}

void CachedBlockWriter::Init(CacheWriterBase* cache)
{
    if (m_Block >= 0)
        m_Cache->UnlockCacheBlock(m_Block);
    m_Cache = cache;
    m_Block = 0;
    m_BlockPosition = 0;
    m_BlockSize = cache->GetCacheSize();
    m_Cache->LockCacheBlock(0, &m_BlockStart, &m_BlockEnd);
    m_Cursor = m_BlockStart;
}

void CachedBlockWriter::WriteAcrossBlocks(const void* source, size_t count)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (count != 0)
    {
        size_t available = static_cast<size_t>(m_BlockEnd - m_Cursor);
        size_t take = available < count ? available : count;
        memcpy(m_Cursor, in, take);
        m_Cursor += take;
        in += take;
        count -= take;
        // With 4 bytes left and 10 to write, 4 are copied, the next block is locked and the other
        // 6 start it.
        if (m_Cursor == m_BlockEnd)
        {
            m_Cache->UnlockCacheBlock(m_Block);
            ++m_Block;
            m_BlockPosition += m_BlockSize;
            m_Cache->LockCacheBlock(m_Block, &m_BlockStart, &m_BlockEnd);
            m_Cursor = m_BlockStart;
        }
    }
}

bool CachedBlockWriter::CompleteWriting()
{
    uint64_t position = GetPosition();
    m_Cache->UnlockCacheBlock(m_Block);
    // Keeps the destructor from unlocking this block again.
    m_Block = -1;
    return m_Cache->CompleteWriting(position);
}
