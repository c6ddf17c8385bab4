/*
 * Stores written data in separately allocated blocks of one fixed size, added when a block is
 * first locked, and reads such a block list back through bounded windows. Writer and reader both
 * hand out a start and end pointer per block index; a direct read walks those windows to copy a
 * range that may cross blocks.
 */
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label)
    : m_CompletedSize(0), m_LockCount(0), m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(kInitialBlockListCapacity);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        FreeWithLabel(block, m_Label);
}

bool BlockMemoryCacheWriter::CompleteWriting(uint64_t size)
{
    m_CompletedSize = size;
    // The division rounds down and one is added, so a partly filled last block is kept; a size of
    // exactly two blocks keeps up to three.
    size_t keep = static_cast<size_t>(size / kBlockSize) + 1;
    while (m_Blocks.size() > keep)
    {
        FreeWithLabel(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    // Fills every gap up to the requested index. Growing the list moves only the block pointers,
    // so ranges handed out earlier stay valid.
    while (m_Blocks.size() <= static_cast<size_t>(block))
        m_Blocks.push_back(static_cast<uint8_t*>(AllocateWithLabel(kBlockSize, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__)));
    *start = m_Blocks[static_cast<size_t>(block)];
    *end = *start + kBlockSize;
    ++m_LockCount;
}

void BlockMemoryCacheWriter::UnlockCacheBlock(int32_t)
{
    --m_LockCount;
}

bool MemoryCacherReadBlocks::LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    uint64_t offset = static_cast<uint64_t>(block) * m_BlockSize;
    // A negative index turns into a huge unsigned one and is refused here too.
    if (static_cast<size_t>(block) >= m_Blocks.size() || offset > m_Length)
    {
        *start = *end = nullptr;
        return false;
    }
    uint64_t available = m_Length - offset;
    *start = m_Blocks[static_cast<size_t>(block)];
    *end = *start + (available < m_BlockSize ? available : m_BlockSize);
    return true;
}

bool MemoryCacherReadBlocks::DirectRead(void* destination, uint64_t position, uint64_t count)
{
    // Comparing with the remaining length avoids the overflow that position + count could cause.
    if (position > m_Length || count > m_Length - position)
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    while (count != 0)
    {
        int32_t block = static_cast<int32_t>(position / m_BlockSize);
        uint8_t* start;
        uint8_t* end;
        if (!LockCacheBlock(block, &start, &end))
            return false;
        uint64_t inBlock = position - static_cast<uint64_t>(block) * m_BlockSize;
        // Limits the copy to this block: 30 bytes from position 90 with blocks of 100 take 10,
        // then 20.
        uint64_t take = static_cast<uint64_t>(end - start) - inBlock;
        if (take > count)
            take = count;
        // A step of zero bytes would never end the loop.
        if (take == 0)
            return false;
        memcpy(out, start + inBlock, take);
        UnlockCacheBlock(block);
        out += take;
        position += take;
        count -= take;
    }
    return true;
}
