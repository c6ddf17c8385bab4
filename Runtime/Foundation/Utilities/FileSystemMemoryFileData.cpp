/*
 * Stores file bytes either in one contiguous buffer or in a table of equal blocks whose empty
 * slots stand for zeros. Reads are cut at the length; writes past the end extend it, except over
 * memory the data does not own. Both kinds keep the same promise: bytes that become part of the
 * file without being written read as zeros, also after a shrink and regrowth. Helpers that resize
 * storage take no lock themselves and rely on the caller holding the mutex, which is recursive so
 * that locked methods can call each other.
 */
#include "Runtime/Foundation/Utilities/FileSystemMemoryFileData.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include <cstring>

namespace
{
// The end of a transfer, or false when position plus size does not fit in 64 bits.
bool TransferEnd(uint64_t position, uint64_t size, uint64_t* end)
{
    // Comparing with the room left avoids a sum that wraps: at position UINT64_MAX - 3, size 3
    // passes and size 4 is refused.
    if (size > UINT64_MAX - position)
        return false;
    *end = position + size;
    return true;
}
} // namespace

void MemoryFileData::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last reference. The
    // acquire-release order makes writes done by other threads before their own release visible to
    // the thread that destroys the data.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        MemoryFileData* self = this;
        VELMO_DELETE(self, m_Label);
    }
}

// ---- single block ----

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemoryLabel label)
    : MemoryFileData(label), m_Bytes(nullptr), m_Length(0), m_Capacity(0), m_Owned(true)
{
}

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemoryLabel label, uint64_t length) : SingleBlockMemoryFileData(label)
{
    // If the buffer can't be had, the object stays empty with length 0.
    if (length != 0 && Reserve(length))
    {
        memset(m_Bytes, 0, length);
        m_Length = length;
    }
}

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemoryLabel label, void* bytes, uint64_t length, bool takeOwnership)
    : MemoryFileData(label), m_Bytes(static_cast<uint8_t*>(bytes)), m_Length(length), m_Capacity(length), m_Owned(takeOwnership)
{
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Bytes != nullptr)
        VELMO_FREE(m_Label, m_Bytes);
}

bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    // Memory that is not owned goes on even when its capacity would do, because this method must
    // end with an owned buffer.
    if (capacity <= m_Capacity && m_Owned)
        return true;
    // The new buffer must hold all current bytes, or the copy below would run past it.
    if (capacity < m_Length)
        capacity = m_Length;
    uint8_t* grown;
    if (m_Owned)
        grown = static_cast<uint8_t*>(ReallocateWithLabel(m_Bytes, capacity, VELMO_DEFAULT_ALIGNMENT, m_Label,
                                                          kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    else
    {
        // Growing a window over caller memory makes an owned copy of it.
        grown = static_cast<uint8_t*>(VELMO_MALLOC_NULL(m_Label, capacity));
        if (grown != nullptr && m_Length != 0)
            memcpy(grown, m_Bytes, m_Length);
    }
    // The fields change only once a buffer is there, so a failure leaves the object describing its
    // old bytes.
    if (grown == nullptr)
        return false;
    m_Bytes = grown;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

void* SingleBlockMemoryFileData::Lock()
{
    m_Mutex.Lock();
    // The mutex is held even when null is returned, so Unlock is needed then too. The locking
    // thread can still call other methods, but one that grows the buffer may leave this pointer
    // stale.
    return m_Length != 0 ? m_Bytes : nullptr;
}

void SingleBlockMemoryFileData::Unlock(void*)
{
    m_Mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::ReadAt(uint64_t position, uint64_t size, void* destination)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    if (position >= m_Length)
        return 0;
    const uint64_t count = size < m_Length - position ? size : m_Length - position;
    if (count != 0)
        memcpy(destination, m_Bytes + position, count);
    return count;
}

uint64_t SingleBlockMemoryFileData::WriteAt(uint64_t position, uint64_t size, const void* source)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    uint64_t end;
    if (size == 0 || !TransferEnd(position, size, &end))
        return 0;
    if (!m_Owned)
    {
        // A window of 10 bytes takes 2 of 5 bytes written at position 8, and none at position 10.
        if (position >= m_Length)
            return 0;
        if (end > m_Length)
        {
            size = m_Length - position;
            end = m_Length;
        }
    }
    else if (end > m_Length)
    {
        // Doubling keeps many small appends from reallocating each time: with capacity 100, an end
        // of 130 reserves 200 and an end of 500 reserves 500.
        const uint64_t doubled = m_Capacity > UINT64_MAX / 2 ? UINT64_MAX : m_Capacity * 2;
        if (end > m_Capacity && !Reserve(doubled > end ? doubled : end))
            return 0;
        // This must run before the length changes, as the gap starts at the old length. Spare
        // capacity may still hold bytes from before a shrink.
        if (position > m_Length)
            memset(m_Bytes + m_Length, 0, position - m_Length);  // a gap reads as zeros
        m_Length = end;
    }
    memcpy(m_Bytes + position, source, size);
    return size;
}

void SingleBlockMemoryFileData::SetSize(uint64_t size)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    // A window shrunk from 100 to 40 bytes and then set to 60 still has the capacity, but goes
    // through Reserve so that the zeros land in an owned copy and not in the caller's memory.
    if (size > m_Capacity || (!m_Owned && size > m_Length))
    {
        if (!Reserve(size))
            return;
    }
    if (size > m_Length)
        memset(m_Bytes + m_Length, 0, size - m_Length);
    // Shrinking only lowers the length; the buffer keeps its capacity for later growth.
    m_Length = size;
}

uint64_t SingleBlockMemoryFileData::GetSize()
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    return m_Length;
}

MemoryFileData* SingleBlockMemoryFileData::Clone()
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    // The clone owns its buffer even when this object is a window, so writes to it never reach the
    // caller's memory.
    SingleBlockMemoryFileData* copy = VELMO_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, m_Length);
    if (m_Length != 0)
        memcpy(copy->m_Bytes, m_Bytes, m_Length);
    return copy;
}

// ---- multiple blocks ----

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize != 0 ? blockSize : kDefaultBlockSize), m_Blocks(label), m_Length(0)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
        if (block != nullptr)
            VELMO_FREE(m_Label, block);
}

void MultiBlocksMemoryFileData::ResizeTable(size_t count)
{
    // Blocks beyond the new count are freed first, since the resize below drops their pointers.
    for (size_t i = count; i < m_Blocks.size(); ++i)
        if (m_Blocks[i] != nullptr)
            VELMO_FREE(m_Label, m_Blocks[i]);
    if (count > m_Blocks.capacity())
    {
        // With room for 64 slots, a request for 65 reserves 128.
        const size_t doubled = m_Blocks.capacity() * 2;
        m_Blocks.reserve(doubled > count ? doubled : count);
    }
    m_Blocks.resize_initialized(count, nullptr);
}

void* MultiBlocksMemoryFileData::Lock()
{
    m_Mutex.Lock();
    if (m_Length == 0)
        return nullptr;
    // A file that fits in one block hands out the block itself, so changes through the pointer
    // stay. A longer one hands out a temporary copy, and changes to that are lost at Unlock.
    if (m_Length <= m_BlockSize)
    {
        if (m_Blocks[0] == nullptr)
        {
            m_Blocks[0] = static_cast<uint8_t*>(VELMO_MALLOC(m_Label, m_BlockSize));
            memset(m_Blocks[0], 0, m_BlockSize);
        }
        return m_Blocks[0];
    }
    void* copy = VELMO_MALLOC(m_Label, m_Length);
    ReadAt(0, m_Length, copy);
    return copy;
}

void MultiBlocksMemoryFileData::Unlock(void* bytes)
{
    // Only a pointer other than the first block is a temporary copy to free.
    if (bytes != nullptr && (m_Blocks.empty() || bytes != m_Blocks[0]))
        VELMO_FREE(m_Label, bytes);
    m_Mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::ReadAt(uint64_t position, uint64_t size, void* destination)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    if (position >= m_Length)
        return 0;
    if (size > m_Length - position)
        size = m_Length - position;
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    // Each pass stays within one block: with 8192-byte blocks, 10 bytes at position 8190 take 2
    // from block 0 and 8 from block 1.
    while (done < size)
    {
        const uint64_t at = position + done;
        const size_t index = static_cast<size_t>(at / m_BlockSize);
        const uint64_t offset = at % m_BlockSize;
        uint64_t count = m_BlockSize - offset;
        if (count > size - done)
            count = size - done;
        const uint8_t* block = index < m_Blocks.size() ? m_Blocks[index] : nullptr;
        if (block != nullptr)
            memcpy(out + done, block + offset, count);
        else
            memset(out + done, 0, count);
        done += count;
    }
    return done;
}

uint64_t MultiBlocksMemoryFileData::WriteAt(uint64_t position, uint64_t size, const void* source)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    uint64_t end;
    if (size == 0 || !TransferEnd(position, size, &end))
        return 0;
    // An end exactly on a block boundary gets one spare slot: 8192 gives 2 slots, though only the
    // first is written.
    const size_t slots = static_cast<size_t>(end / m_BlockSize + 1);
    if (slots > m_Blocks.size())
        ResizeTable(slots);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < size)
    {
        const uint64_t at = position + done;
        const size_t index = static_cast<size_t>(at / m_BlockSize);
        const uint64_t offset = at % m_BlockSize;
        uint64_t count = m_BlockSize - offset;
        if (count > size - done)
            count = size - done;
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = static_cast<uint8_t*>(VELMO_MALLOC(m_Label, m_BlockSize));
            // The write may fill only part of the block, and the rest must read as zeros.
            memset(m_Blocks[index], 0, m_BlockSize);
        }
        memcpy(m_Blocks[index] + offset, in + done, count);
        done += count;
    }
    // Writing inside the file leaves its length alone.
    if (position + done > m_Length)
        m_Length = position + done;
    return done;
}

void MultiBlocksMemoryFileData::SetSize(uint64_t size)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    // The extra slot keeps the index size / m_BlockSize valid below, even for size 0.
    ResizeTable(static_cast<size_t>(size / m_BlockSize + 1));
    // Bytes cut off in the last kept block must read as zeros if the file grows again.
    const size_t last = static_cast<size_t>(size / m_BlockSize);
    // Shrinking from 10000 to 8200 with 8192-byte blocks keeps block 1 and clears its 8184 bytes
    // from offset 8.
    if (size < m_Length && m_Blocks[last] != nullptr)
        memset(m_Blocks[last] + size % m_BlockSize, 0, m_BlockSize - size % m_BlockSize);
    m_Length = size;
}

uint64_t MultiBlocksMemoryFileData::GetSize()
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    return m_Length;
}

MemoryFileData* MultiBlocksMemoryFileData::Clone()
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    MultiBlocksMemoryFileData* copy = VELMO_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, m_BlockSize);
    // The new slots start null and stay so where this table has no block, so holes take no block
    // memory in the copy either.
    copy->ResizeTable(m_Blocks.size());
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] != nullptr)
        {
            copy->m_Blocks[i] = static_cast<uint8_t*>(VELMO_MALLOC(kMemFile, m_BlockSize));
            memcpy(copy->m_Blocks[i], m_Blocks[i], m_BlockSize);
        }
    }
    copy->m_Length = m_Length;
    return copy;
}
