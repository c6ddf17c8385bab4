// Headed blocks: a system block of size + alignment + 7 bytes whose user pointer is preceded
// by an 8-byte header (requested size << 1 | has-padding); padding before the header is
// filled with 0xAA and, when present, its length sits in the 4 bytes before the header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace HeadedBlock
{
const size_t kHeaderSize = 8;
const uint8_t kPaddingFill = 0xAA;

inline size_t SystemSize(size_t size, size_t alignment) { return size + alignment + kHeaderSize - 1; }
inline bool SystemSizeOverflows(size_t size, size_t alignment) { return size > SIZE_MAX - alignment - kHeaderSize; }

inline uint64_t& Header(void* user) { return *((uint64_t*)user - 1); }
inline uint64_t Header(const void* user) { return *((const uint64_t*)user - 1); }
inline size_t RequestedSize(const void* user) { return size_t(Header(user) >> 1); }

inline size_t Padding(const void* user)
{
    if ((Header(user) & 1) == 0)
        return 0;
    int32_t padding;
    memcpy(&padding, (const char*)user - kHeaderSize - sizeof(int32_t), sizeof(padding));
    return size_t(padding);
}

inline void* SystemBlock(const void* user) { return (char*)user - Padding(user) - kHeaderSize; }

inline size_t PaddingFor(const void* systemBlock, size_t alignment)
{
    const uintptr_t first = (uintptr_t)systemBlock + kHeaderSize;
    return size_t(((first + alignment - 1) & ~uintptr_t(alignment - 1)) - first);
}

// Writes padding and header into a system block; returns the user pointer.
inline void* Format(void* systemBlock, size_t size, size_t alignment)
{
    const size_t padding = PaddingFor(systemBlock, alignment);
    char* user = (char*)systemBlock + kHeaderSize + padding;
    if (padding)
    {
        memset(systemBlock, kPaddingFill, padding);
        if (padding >= sizeof(int32_t))
        {
            const int32_t stored = int32_t(padding);
            memcpy(user - kHeaderSize - sizeof(int32_t), &stored, sizeof(stored));
        }
    }
    Header(user) = (uint64_t(size) << 1) | (padding ? 1 : 0);
    return user;
}
// Format(systemBlock, size, 16) for a 16-byte aligned system block, whose padding is always 8:
// four fill bytes, the padding length, the header.
inline void* FormatAligned16(void* systemBlock, size_t size)
{
    char* system = (char*)systemBlock;
    const uint32_t fill = 0xAAAAAAAAu;
    const int32_t padding = 8;
    memcpy(system, &fill, sizeof(fill));
    memcpy(system + sizeof(fill), &padding, sizeof(padding));
    char* user = system + kHeaderSize + 8;
    Header(user) = (uint64_t(size) << 1) | 1;
    return user;
}
}  // namespace HeadedBlock
