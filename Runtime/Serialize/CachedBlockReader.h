// CachedBlockReader: the read cursor of every stream transfer. It keeps one block of a cache reader
// locked, so a value inside the block is one comparison and a copy; values that cross a block, leave
// the allowed range or the file, or sit in a block that could not be read go through the slow path,
// which reports the file as corrupted once, sets the error flag and hands out zeros from then on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Serialize/CacheReaderBase.h"

class ResourceImage;

class CachedBlockReader
{
public:
    enum { kResourceImageCount = 3 };

    CachedBlockReader();
    ~CachedBlockReader();
    CachedBlockReader(const CachedBlockReader&) = delete;
    CachedBlockReader& operator=(const CachedBlockReader&) = delete;

    // Allows reading [position, position + size) of the cache and places the cursor at position.
    void Init(CacheReaderBase* cache, uint64_t position, uint64_t size);
    void Seek(uint64_t position);

    void Read(void* destination, size_t count)
    {
        if (count <= static_cast<size_t>(m_BlockEnd - m_Cursor))
        {
            memcpy(destination, m_Cursor, count);
            m_Cursor += count;
        }
        else
            ReadSlow(destination, count);
    }
    // Raw data of any length: whole blocks inside the file are read in one direct read.
    void ReadLarge(void* destination, size_t count);
    void Skip(uint64_t count);
    void Align();

    uint8_t ReadUInt8At(uint64_t position);
    uint16_t ReadUInt16At(uint64_t position);
    uint32_t ReadUInt32At(uint64_t position);
    uint64_t ReadUInt64At(uint64_t position);
    // count bytes at an absolute position; the cursor ends after them.
    void ReadAt(uint64_t position, void* destination, size_t count);
    // The same for raw data of any length.
    void ReadLargeAt(uint64_t position, void* destination, size_t count);

    // Checks the position, unlocks the block and returns the position.
    uint64_t End();

    uint64_t GetPosition() const
    {
        return static_cast<uint64_t>(m_Cursor - m_BlockStart) + static_cast<uint64_t>(m_Block) * m_BlockSize;
    }
    // Bytes between the cursor and the range end (0 at or past it).
    uint64_t GetBytesLeft() const
    {
        uint64_t position = GetPosition();
        return position < m_RangeEnd ? m_RangeEnd - position : 0;
    }
    uint64_t GetRangeStart() const { return m_RangeStart; }
    uint64_t GetRangeEnd() const { return m_RangeEnd; }
    bool HasError() const { return m_Error; }
    // Reports the source as corrupted (once per reader) and sets the error flag; for callers that
    // find stored data inconsistent, such as an array count larger than the bytes left.
    void ReportCorruption();
    CacheReaderBase* GetCacheReader() const { return m_Cache; }

    void SetResourceImages(ResourceImage* const images[kResourceImageCount]);
    ResourceImage* GetResourceImage(int index) const { return m_ResourceImages[index]; }

private:
    // Bounds check of (position, count) against the file and the range; reports each failing test.
    bool CheckBounds(uint64_t position, uint64_t count);
    void ReadSlow(void* destination, size_t count);
    void ReadAcrossBlocks(void* destination, size_t count);
    // Locks block `block`, limiting its end to the range end; false (reported) when unreadable.
    bool LockBlock(int32_t block);
    void UnlockBlock();
    void LogCorruption();

    uint8_t* m_Cursor;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;
    CacheReaderBase* m_Cache;
    int32_t m_Block;
    uint64_t m_BlockSize;
    uint64_t m_RangeStart;
    uint64_t m_RangeEnd;
    uint64_t m_FileLength;  // the cache's file length, asked once per Init
    bool m_Error;
    bool m_Locked;
    ResourceImage* m_ResourceImages[kResourceImageCount];
};
