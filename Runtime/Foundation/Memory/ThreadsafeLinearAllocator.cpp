/*
 * Hands out short-lived memory to many threads by claiming ranges of a current block with one
 * atomic add. Alloc claims a range, Finish writes a 16-byte header in front of the user pointer,
 * and Free reads that header to find which counters to lower. When a block is full, the mutex
 * guards the switch to a drained or new block; if there is none, the current index becomes -1 and
 * requests go to the overflow label until Free revives a drained block. FrameMaintenance moves
 * through four counters to report allocations that live too long.
 */
#include "Runtime/Foundation/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Foundation/Memory/LowLevelAllocator.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstring>
#include <new>

namespace
{
const uint64_t kLiveMarker = 0x7A11C0Du;   // 28 bits
const uint64_t kFreedMarker = 0x0DEAD5Eu;  // 28 bits
const uint64_t kMarkerMask = 0xFFFFFFFu;
const uint64_t kOneLive = uint64_t(1) << 32;
// The largest value that fits the 23 distance bits of the header word.
const size_t kMaxDistance = (size_t(1) << 23) - 1;

// Sits in the 16 bytes before each user pointer. The word holds all that Free needs, so freeing
// takes neither a search nor a lock in the usual case.
struct AllocationHeader
{
    uint64_t size;
    uint64_t word;  // block index 0..7, overflow bit 8, distance 9..31, marker 32..59, frame slot 60..63
};

inline AllocationHeader* HeaderOf(const void* block) { return (AllocationHeader*)((char*)block - 16); }
inline uint64_t MarkerOf(uint64_t word) { return (word >> 32) & kMarkerMask; }
inline int BlockIndexOf(uint64_t word) { return int(word & 0xFF); }
inline bool IsOverflow(uint64_t word) { return (word >> 8) & 1; }
inline size_t DistanceOf(uint64_t word) { return size_t((word >> 9) & 0x7FFFFF); }
inline int FrameSlotOf(uint64_t word) { return int(word >> 60); }
inline uint32_t UsedOf(uint64_t v) { return uint32_t(v); }
inline uint32_t LiveOf(uint64_t v) { return uint32_t(v >> 32); }
// The alignment must be a power of two, or the mask is wrong.
inline uintptr_t AlignUp(uintptr_t x, size_t a) { return (x + a - 1) & ~uintptr_t(a - 1); }
}  // namespace

// The block index has 8 bits in the header, hence the cap of 256. If either allocation here fails,
// m_CurrentBlock stays -1 and requests are served by the overflow label.
ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlockCount, const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize), m_MaxBlockCount(maxBlockCount > 256 ? 256 : maxBlockCount)
{
    m_Blocks = (Block*)LowLevelAllocator::Malloc(sizeof(Block) * size_t(m_MaxBlockCount));
    if (m_Blocks == nullptr)
        return;
    // The table is raw memory, so each entry is constructed in place; further block memory is
    // obtained when a switch needs it.
    for (int i = 0; i < m_MaxBlockCount; ++i)
        new (&m_Blocks[i]) Block{nullptr, {0}};
    char* first = (char*)LowLevelAllocator::Malloc(size_t(m_BlockSize));
    if (first != nullptr)
    {
        m_Blocks[0].memory = first;
        m_NumBlocks.store(1);
        m_CurrentBlock.store(0);
    }
}

// Pointers into the blocks are dead after this. Nulling the table makes InBlocks answer false
// instead of reading freed memory.
ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    if (m_Blocks == nullptr)
        return;
    for (int i = 0; i < m_NumBlocks.load(); ++i)
        LowLevelAllocator::Free(m_Blocks[i].memory);
    LowLevelAllocator::Free(m_Blocks);
    m_Blocks = nullptr;
}

bool ThreadsafeLinearAllocator::IsOverflowAllocation(const void* block)
{
    return IsOverflow(HeaderOf(block)->word);
}

// Places the user pointer at the first aligned address that leaves 16 bytes for the header. With
// alignment 16 and a range starting at offset 131 of an aligned block, 147 rounds up to 160, so
// the distance stored is 29. The frame slot is read once, so the header and the counter raised
// name the same slot.
void* ThreadsafeLinearAllocator::Finish(char* rangeStart, size_t size, size_t alignment, int blockIndex, bool overflow)
{
    char* user = (char*)AlignUp((uintptr_t)rangeStart + kHeaderSize, alignment);
    const int slot = m_FrameSlot.load();
    AllocationHeader* h = HeaderOf(user);
    h->size = size;
    h->word = uint64_t(blockIndex & 0xFF) | (uint64_t(overflow ? 1 : 0) << 8) | (uint64_t(user - rangeStart) << 9) |
              (kLiveMarker << 32) | (uint64_t(slot) << 60);
    m_FrameCounters[slot].fetch_add(1);
    return user;
}

void* ThreadsafeLinearAllocator::AllocOverflow(size_t range, size_t alignment, size_t size)
{
    // Counted before the allocation, so a live overflow block is never seen with a count of zero;
    // a failure takes the count back.
    m_OverflowLive.fetch_add(1);
    // The range is aligned like the block, so the user pointer sits exactly `alignment` bytes
    // into it: ownership of an overflow block can then be asked of label 3 without reading
    // memory in front of an arbitrary pointer.
    char* start = (char*)AllocateWithLabel(range, alignment, kMemTempOverflow, kAllocateOptionNone, "", 178);
    if (start == nullptr)
    {
        m_OverflowLive.fetch_sub(1);
        return nullptr;
    }
    // The block index 0 has no meaning here, because the overflow bit sends Free down the other
    // path.
    return Finish(start, size, alignment, 0, true);
}

// Empties a block if nothing in it is live. Used bytes and live count share one word, so a claim
// made by another thread in between makes the exchange fail; v is then loaded afresh and the live
// count tested again.
bool ThreadsafeLinearAllocator::TryReset(int index)
{
    std::atomic<uint64_t>& word = m_Blocks[index].usedAndLive;
    uint64_t v = word.load();
    while (LiveOf(v) == 0)
    {
        if (word.compare_exchange_weak(v, 0))
            return true;
    }
    return false;
}

// Prefers a drained block to a new one, so memory grows when no other block could be reset.
// Returns false when the table is full or memory runs out, and the caller then turns to overflow.
bool ThreadsafeLinearAllocator::MakeNextBlockCurrent(int oldIndex)
{
    RecursiveMutex::AutoLock lock(m_Mutex);
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
    {
        if (i != oldIndex && TryReset(i))
        {
            int expected = oldIndex;
            m_CurrentBlock.compare_exchange_strong(expected, i);
            return true;
        }
    }
    if (count < m_MaxBlockCount)
    {
        char* memory = (char*)LowLevelAllocator::Malloc(size_t(m_BlockSize));
        if (memory != nullptr)
        {
            m_Blocks[count].memory = memory;
            m_Blocks[count].usedAndLive.store(0);
            // The count is raised after the memory and the counter word are set, because InBlocks
            // and other readers use the entries below it without taking the mutex.
            m_NumBlocks.store(count + 1);
            int expected = oldIndex;
            m_CurrentBlock.compare_exchange_strong(expected, count);
            return true;
        }
    }
    return false;
}

void* ThreadsafeLinearAllocator::Alloc(size_t size, size_t alignment)
{
    if (alignment < 16)
        alignment = 16;
    // Limits the alignment so that the distance, at most alignment + 15, fits its 23 bits, and
    // refuses sizes whose range would wrap around.
    if (alignment > kMaxDistance / 2 || size > SIZE_MAX - alignment - 15)
        return nullptr;
    // The worst case is a range starting one byte past an aligned address: 16 header bytes plus 15
    // bytes of padding for alignment 16. A request of 100 bytes therefore claims 131.
    const size_t range = size + alignment + 15;
    if (range >= size_t(m_BlockSize) || m_Blocks == nullptr)
        return AllocOverflow(range, alignment, size);
    while (true)
    {
        const int index = m_CurrentBlock.load();
        if (index < 0)
            return AllocOverflow(range, alignment, size);
        Block& block = m_Blocks[index];
        // The range is below the block size, so it stays in the low 32 bits and one add raises
        // both the used bytes and the live count.
        const uint64_t add = kOneLive | range;
        const uint64_t prior = block.usedAndLive.fetch_add(add);
        const uint64_t used = uint64_t(UsedOf(prior)) + range;
        // With 1024-byte blocks, a claim of 131 on top of 900 gives 1031 and fails, while one on
        // top of 893 ends exactly at 1024 and fits.
        if (used <= uint64_t(m_BlockSize))
            return Finish(block.memory + (used - range), size, alignment, index, false);
        // Only the live count is given back. Taking the range back too would let `used` fall below an allocation
        // that another thread placed after this failed claim, and the next allocation would overlap it; the block
        // is full for this request anyway and starts from zero when it is reset.
        block.usedAndLive.fetch_sub(kOneLive);
        bool exhausted = false;
        {
            RecursiveMutex::AutoLock lock(m_Mutex);
            // Another thread may have switched blocks while this one waited for the mutex; in that
            // case the loop just tries the new current block. MakeNextBlockCurrent locks again,
            // which the recursive mutex permits.
            if (m_CurrentBlock.load() == index && !MakeNextBlockCurrent(index))
            {
                int expected = index;
                m_CurrentBlock.compare_exchange_strong(expected, -1);
                exhausted = true;
            }
        }
        if (exhausted)
            return AllocOverflow(range, alignment, size);
    }
}

void ThreadsafeLinearAllocator::Free(void* block)
{
    if (block == nullptr)
        return;
    AllocationHeader* h = HeaderOf(block);
    const uint64_t word = h->word;
    if (MarkerOf(word) != kLiveMarker)
    {
        ReportLogMessage("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 0, "", 224, 1);
        return;
    }
    // The freed marker must be written before the live count drops: once it reaches zero the block
    // can be reset and this header may belong to another allocation.
    h->word = (word & ~(kMarkerMask << 32)) | (kFreedMarker << 32);
    m_FrameCounters[FrameSlotOf(word)].fetch_sub(1);
    if (IsOverflow(word))
    {
        FreeWithLabel((char*)block - DistanceOf(word), kMemTempOverflow);
        m_OverflowLive.fetch_sub(1);
        return;
    }
    const int index = BlockIndexOf(word);
    const uint64_t after = m_Blocks[index].usedAndLive.fetch_sub(kOneLive) - kOneLive;
    // A drained block is put back into service here when no block is current. Otherwise it waits
    // for the next switch. The index is tested again under the mutex because another thread may
    // have revived a block first.
    if (LiveOf(after) == 0 && m_CurrentBlock.load() < 0)
    {
        RecursiveMutex::AutoLock lock(m_Mutex);
        if (m_CurrentBlock.load() < 0 && TryReset(index))
        {
            int expected = -1;
            m_CurrentBlock.compare_exchange_strong(expected, index);
        }
    }
}

bool ThreadsafeLinearAllocator::InBlocks(const void* pointer) const
{
    if (m_Blocks == nullptr)
        return false;
    const char* p = (const char*)pointer;
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
        if (p >= m_Blocks[i].memory && p < m_Blocks[i].memory + m_BlockSize)
            return true;
    return false;
}

// Finds out whether a pointer came from the overflow label without trusting the bytes before it.
// It tries each power of two as the distance and reads the header once the overflow allocator
// confirms that the memory is its own. A 1-byte request with alignment 16 has a range of 32,
// exactly the 16 + 16 bytes tested for.
bool ThreadsafeLinearAllocator::IsLiveOverflowBlock(const void* pointer) const
{
    if (m_OverflowLive.load() <= 0)
        return false;
    BaseAllocator* overflow = MemorySystem::GetAllocator(kMemTempOverflow);
    if (overflow == nullptr)
        return false;
    const char* p = (const char*)pointer;
    for (size_t distance = 16; distance <= kMaxDistance / 2; distance *= 2)
    {
        const char* start = p - distance;
        if (!overflow->Owns(start) || overflow->BlockSize(start) < distance + kHeaderSize)
            continue;
        // The header now lies inside a label-3 block that starts `distance` before the pointer.
        const uint64_t word = HeaderOf(pointer)->word;
        return MarkerOf(word) == kLiveMarker && IsOverflow(word) && DistanceOf(word) == distance;
    }
    return false;
}

// Null counts as handled. Unlike Free, a block without the live marker is turned down silently, so
// the caller can ask another allocator.
bool ThreadsafeLinearAllocator::FreeIfOwned(void* block)
{
    if (block == nullptr)
        return true;
    if (!InBlocks(block) && !IsLiveOverflowBlock(block))
        return false;
    if (MarkerOf(HeaderOf(block)->word) != kLiveMarker)
        return false;
    Free(block);
    return true;
}

// A block that is large and aligned enough is returned as it is, and its header keeps the old
// size, so growing back to that size also stays in place. It keeps its frame slot too, whereas a
// moved block gets the current one. If the new allocation fails, the old block remains valid.
void* ThreadsafeLinearAllocator::Realloc(void* block, size_t size, size_t alignment)
{
    if (block != nullptr)
    {
        const size_t old = size_t(HeaderOf(block)->size);
        if (old >= size && ((uintptr_t)block & (alignment - 1)) == 0)
            return block;
    }
    void* moved = Alloc(size, alignment);
    if (moved == nullptr)
        return nullptr;
    if (block != nullptr)
    {
        const size_t old = size_t(HeaderOf(block)->size);
        memcpy(moved, block, old < size ? old : size);
        Free(block);
    }
    return moved;
}

bool ThreadsafeLinearAllocator::Owns(const void* pointer) const
{
    return pointer != nullptr && (InBlocks(pointer) || IsLiveOverflowBlock(pointer));
}

size_t ThreadsafeLinearAllocator::BlockSize(const void* block) const
{
    return size_t(HeaderOf(block)->size);
}

// Counts claimed ranges, so headers, padding and failed claims are included: a 100-byte request
// adds 131. Drained blocks and overflow allocations add nothing.
size_t ThreadsafeLinearAllocator::BytesRequested() const
{
    size_t sum = 0;
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
    {
        const uint64_t v = m_Blocks[i].usedAndLive.load();
        if (LiveOf(v) > 0)
            sum += UsedOf(v);
    }
    return sum;
}

size_t ThreadsafeLinearAllocator::BytesReserved() const
{
    return size_t(m_BlockSize) * size_t(m_NumBlocks.load());
}

// Each call moves to the next of four slots. An allocation made in slot 0 passes slots 1, 2 and 3,
// and the fourth call comes back to 0 and reports it if it is still live.
void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    const int next = (m_FrameSlot.load() + 1) % kFrameSlots;
    // The counter is cleared before the slot becomes current, so new allocations are not taken for
    // old ones.
    if (m_FrameCounters[next].exchange(0) > 0)
        ReportLogMessage("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak", 0, "", 371, 0x200);
    m_FrameSlot.store(next);
    if (!cleanup)
        return;
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
    {
        if (LiveOf(m_Blocks[i].usedAndLive.load()) > 0)
        {
            ReportLogMessage("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance", 0, "", 383, 0x200);
            break;
        }
    }
}
