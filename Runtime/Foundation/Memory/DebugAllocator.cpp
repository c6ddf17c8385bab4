/*
 * Gives each block its own mapping, whose last page is the guard, and writes a 16-byte header just
 * below the user pointer. Free, Realloc and BlockSize work from that header alone, so there is no
 * table of blocks. The address hint is atomic and only moves forward; the mutex covers just the
 * counters.
 */
#include "Runtime/Foundation/Memory/DebugAllocator.h"
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
const uint32_t kDebugBlockMarker = 0xDEB6A110u;
const size_t kHeaderSize = 16;

struct DebugHeader
{
    uint64_t size;
    uint16_t offset;        // mapping start to user pointer
    uint16_t extra;         // mapping length minus size
    uint32_t marker;
};
static_assert(sizeof(DebugHeader) == kHeaderSize);

inline DebugHeader ReadHeader(const void* user)
{
    DebugHeader h;
    // Copied rather than cast, because an alignment of 1 can leave the header at an odd address.
    memcpy(&h, (const char*)user - kHeaderSize, sizeof(h));
    return h;
}
inline size_t RoundUp(size_t x, size_t a) { return (x + a - 1) / a * a; }
}  // namespace

DebugAllocator::DebugAllocator(const char* name)
    : BaseAllocator(name)
{
    m_PageSize = size_t(getpagesize());
    m_Granularity = m_PageSize;
    // Finds where the kernel places mappings now; hints start one page above it, or at 0 if this
    // fails.
    void* probe = mmap(nullptr, m_PageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    uintptr_t hint = 0;
    if (probe != MAP_FAILED)
    {
        hint = (uintptr_t)probe + m_PageSize;
        munmap(probe, m_PageSize);
    }
    m_NextAddressHint.store(hint);
}

void* DebugAllocator::Alloc(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (size > SIZE_MAX / 2 || alignment > 8192)
        return nullptr;
    // With 4096-byte pages, size 100 and alignment 16 need 8323 bytes, so 12288 are mapped. The
    // guard starts at 8192 and the block at (8192 - 100) & ~15 = 8080, leaving 12 bytes before the
    // guard.
    const size_t length = RoundUp(size + alignment + 2 * m_PageSize + 15, m_PageSize);
    char* mapping = nullptr;
    for (int attempt = 0; attempt < 33 && mapping == nullptr; ++attempt)
    {
        // Each retry skips further ahead: 0, 1, 3, then 7 extra pages.
        const size_t advance = RoundUp(length + ((size_t(1) << attempt) - 1) * m_PageSize, m_Granularity);
        const uintptr_t hint = m_NextAddressHint.fetch_add(advance);
        void* p = mmap((void*)hint, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            continue;
        // The kernel may ignore the hint; a mapping more than one granule below it is dropped and
        // tried again.
        if ((uintptr_t)p + m_Granularity < hint)
        {
            munmap(p, length);
            continue;
        }
        mapping = (char*)p;
    }
    if (mapping == nullptr)
        return nullptr;

    char* guard = mapping + length - m_PageSize;
    if (m_GuardMode == 2)
    {
        mprotect(guard, m_PageSize, PROT_NONE);
        madvise(guard, m_PageSize, MADV_DONTNEED);
    }
    else if (m_GuardMode == 1)
    {
        mprotect(guard, m_PageSize, PROT_READ);
    }
    char* user = (char*)(((uintptr_t)guard - size) & ~uintptr_t(alignment - 1));
    const size_t offset = size_t(user - mapping);
    // Both values must fit the header's 16-bit fields.
    if (offset > 0xFFFF || length - size > 0xFFFF)
    {
        munmap(mapping, length);
        return nullptr;
    }
    DebugHeader header{uint64_t(size), uint16_t(offset), uint16_t(length - size), kDebugBlockMarker};
    memcpy(user - kHeaderSize, &header, sizeof(header));
    RecursiveMutex::AutoLock lock(m_Mutex);
    RegisterAllocation(size, length - size);
    return user;
}

void DebugAllocator::Free(void* block)
{
    if (!Owns(block))
        return;
    // The header lies inside the mapping, so it is copied out before munmap.
    const DebugHeader header = ReadHeader(block);
    {
        RecursiveMutex::AutoLock lock(m_Mutex);
        RegisterDeallocation(size_t(header.size), header.extra);
    }
    munmap((char*)block - header.offset, size_t(header.size) + header.extra);
}

void* DebugAllocator::Realloc(void* block, size_t size, size_t alignment)
{
    void* moved = Alloc(size, alignment);
    // The old block is untouched and still the caller's.
    if (moved == nullptr)
        return nullptr;
    if (block != nullptr)
    {
        const size_t old = BlockSize(block);
        memcpy(moved, block, old < size ? old : size);
        Free(block);
    }
    return moved;
}

bool DebugAllocator::Owns(const void* pointer) const
{
    return pointer != nullptr && ReadHeader(pointer).marker == kDebugBlockMarker;
}

size_t DebugAllocator::BlockSize(const void* block) const
{
    return size_t(ReadHeader(block).size);
}
