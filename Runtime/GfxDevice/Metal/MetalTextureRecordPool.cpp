/*
 * Hands out texture records from a linked list of fixed-size blocks. Allocate picks a block with
 * room, or appends one, and takes the record from it; Free finds the owning block by address and
 * gives the record back. The last block used by each is tried first, and these shortcuts cannot
 * dangle because blocks go only with the pool.
 */
#include "Runtime/GfxDevice/Metal/MetalTextureRecordPool.h"
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"

struct MetalTextureRecordPool::Block
{
    // The record size is a multiple of its alignment, so aligning the first row aligns every row.
    alignas(16) unsigned char storage[kRecordsPerBlock][sizeof(MetalTextureRecord)];
    Block* next = nullptr;
    uint8_t firstFree = 0;
    uint8_t freeCount = kRecordsPerBlock;

    Block()
    {
        // Each free record's first byte names the next free one.
        for (int i = 0; i < kRecordsPerBlock; ++i)
            storage[i][0] = uint8_t(i + 1);
    }
    // Needs freeCount above 0, or firstFree is the end mark. The next index is read before the
    // constructor overwrites the byte that holds it.
    MetalTextureRecord* Take()
    {
        const uint8_t index = firstFree;
        firstFree = storage[index][0];
        --freeCount;
        return new (storage[index]) MetalTextureRecord();
    }
    // A record's offset into the block, by address: the rows are arrays of their own, so pointer arithmetic from the
    // first row may not reach the others (nor compare with a record of another block).
    uintptr_t OffsetOf(const MetalTextureRecord* record) const
    {
        return reinterpret_cast<uintptr_t>(record) - reinterpret_cast<uintptr_t>(&storage[0][0]);
    }
    bool Holds(const MetalTextureRecord* record) const
    {
        // For a record below the block the unsigned subtraction wraps to a huge offset, so the one
        // upper bound rejects both sides.
        const uintptr_t offset = OffsetOf(record);
        return offset < sizeof(storage) && offset % sizeof(MetalTextureRecord) == 0;
    }
    // Expects a record that Take handed out and that is not back yet. The link byte is written
    // after the destructor, and the record becomes the next one taken from this block. Its texture
    // is not released here: the record holds a raw pointer and has no destructor of its own.
    void Give(MetalTextureRecord* record)
    {
        const size_t index = size_t(OffsetOf(record) / sizeof(MetalTextureRecord));
        record->~MetalTextureRecord();
        storage[index][0] = firstFree;
        firstFree = uint8_t(index);
        ++freeCount;
    }
};

static_assert(sizeof(MetalTextureRecord) >= 1, "a free record holds the next free index");

MetalTextureRecordPool::~MetalTextureRecordPool()
{
    while (m_First != nullptr)
    {
        Block* next = m_First->next;
        VELMO_DELETE(m_First, kMemGfxDevice);
        m_First = next;
    }
}

MetalTextureRecord* MetalTextureRecordPool::Allocate()
{
    Block* block = m_LastAllocated != nullptr && m_LastAllocated->freeCount > 0 ? m_LastAllocated : nullptr;
    Block* last = nullptr;
    // When the loop finds no room, last is the tail to append to, or null for an empty list;
    // otherwise last is not used.
    for (Block* b = m_First; block == nullptr && b != nullptr; b = b->next)
    {
        if (b->freeCount > 0)
            block = b;
        last = b;
    }
    if (block == nullptr)
    {
        block = VELMO_NEW(Block, kMemGfxDevice)();
        if (last != nullptr)
            last->next = block;
        else
            m_First = block;
    }
    m_LastAllocated = block;
    return block->Take();
}

MetalTextureRecordPool::Block* MetalTextureRecordPool::BlockOf(const MetalTextureRecord* record)
{
    if (m_LastFreed != nullptr && m_LastFreed->Holds(record))
        return m_LastFreed;
    for (Block* b = m_First; b != nullptr; b = b->next)
        if (b->Holds(record))
            return b;
    return nullptr;
}

void MetalTextureRecordPool::Free(MetalTextureRecord* record)
{
    if (record == nullptr)
        return;
    Block* block = BlockOf(record);
    if (block == nullptr)
        return;
    block->Give(record);
    m_LastFreed = block;
}

size_t MetalTextureRecordPool::BlockCount() const
{
    size_t count = 0;
    for (const Block* b = m_First; b != nullptr; b = b->next)
        ++count;
    return count;
}

MetalTextureRecordPool& MetalTextureRecordPool::Instance()
{
    static MetalTextureRecordPool pool;
    return pool;
}
