// CachedBlockReader: the read cursor of every stream transfer. It keeps one block of a cache reader
// locked, so a value inside the block is one comparison and a copy; values that cross a block, leave
// the allowed range or the file, or sit in a block that could not be read go through the slow path,
// which reports the file as corrupted once, sets the error flag and hands out zeros from then on.
// A reader may be kept across ranges of one cache (EndKeepingBlock, then Init again): a range that
// starts inside the block still locked needs no new lock, which is what reading the objects of a
// file in table order mostly meets.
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
    // A block of the same cache still locked and holding position is used again.
    void Init(CacheReaderBase* cache, uint64_t position, uint64_t size)
    {
        // A block end is only known while the block is locked; a position before the block wraps
        // round to a large offset.
        if (m_BlockDataEnd != nullptr && cache == m_Cache && position - m_BlockPosition < static_cast<uint64_t>(m_BlockDataEnd - m_BlockStart))
        {
            // The kept block holds the position, so the position lies inside the file and the range.
            m_Error = false;
            m_RangeStart = position;
            m_RangeEnd = size > UINT64_MAX - position ? UINT64_MAX : position + size;
            uint64_t limit = m_RangeEnd - m_BlockPosition;
            uint64_t available = static_cast<uint64_t>(m_BlockDataEnd - m_BlockStart);
            m_BlockEnd = m_BlockStart + (available < limit ? available : limit);
            m_Cursor = m_BlockStart + (position - m_BlockPosition);
        }
        else
            InitLockingBlock(cache, position, size);
    }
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
    // One value, returned rather than copied into the caller's field: a byte copy into the field could
    // alias the cursor, so every read would reload and store it; a typed store lets the reads of one
    // object keep the cursor in a register.
    template<class T>
    T ReadValue()
    {
        T value;
        if (sizeof(T) <= static_cast<size_t>(m_BlockEnd - m_Cursor))
        {
            memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            ReadSlow(&value, sizeof(T));
        return value;
    }
    // Raw data of any length: whole blocks inside the file are read in one direct read.
    void ReadLarge(void* destination, size_t count)
    {
        if (count <= static_cast<size_t>(m_BlockEnd - m_Cursor))
        {
            if (count <= 32)
                CopyShort(static_cast<uint8_t*>(destination), m_Cursor, count);
            else
                memcpy(destination, m_Cursor, count);
            m_Cursor += count;
        }
        else
            ReadLargeSlow(destination, count);
    }
    void Skip(uint64_t count);
    // The cursor when `count` bytes lie inside the locked block's part of the range, else null: a caller reads a value
    // there in place (a string compared, a matrix turned) and moves past it with Advance.
    const uint8_t* Peek(size_t count) const { return count <= static_cast<size_t>(m_BlockEnd - m_Cursor) ? m_Cursor : nullptr; }
    // Moves the cursor past bytes read through Peek (at most the peeked count).
    void Advance(size_t count) { m_Cursor += count; }
    // Moves the cursor to the next multiple of 4 of the stream position.
    void Align()
    {
        size_t aligned = (static_cast<size_t>(m_Cursor - m_BlockStart) + 3) & ~size_t(3);
        if (aligned <= static_cast<size_t>(m_BlockEnd - m_BlockStart))
            m_Cursor = m_BlockStart + aligned;
        else
            Seek(m_BlockPosition + aligned);
    }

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
    // The same, but the block stays locked for the next Init over the same cache; Release (or the
    // destructor) unlocks it. Only for a reader that is the cache's one user between ranges.
    uint64_t EndKeepingBlock()
    {
        uint64_t position = GetPosition();
        if (m_Error || position < m_RangeStart || position > m_RangeEnd || position > m_FileLength)
            CheckBounds(position, 0);
        return position;
    }
    // Unlocks a block kept by EndKeepingBlock.
    void Release();

    uint64_t GetPosition() const { return static_cast<uint64_t>(m_Cursor - m_BlockStart) + m_BlockPosition; }
    // Bytes between the cursor and the range end (0 at or past it).
    uint64_t GetBytesLeft() const
    {
        uint64_t position = GetPosition();
        return position < m_RangeEnd ? m_RangeEnd - position : 0;
    }
    // Bytes between the cursor and the end of the locked block's part of the range: never more
    // than GetBytesLeft.
    uint64_t GetBytesLeftInBlock() const { return static_cast<uint64_t>(m_BlockEnd - m_Cursor); }
    uint64_t GetRangeStart() const { return m_RangeStart; }
    uint64_t GetRangeEnd() const { return m_RangeEnd; }
    bool HasError() const { return m_Error; }
    // Reports the source as corrupted (once per reader) and sets the error flag; for callers that
    // find stored data inconsistent, such as an array count larger than the bytes left.
    void ReportCorruption();
    CacheReaderBase* GetCacheReader() const { return m_Cache; }

    void SetResourceImages(ResourceImage* const images[kResourceImageCount])
    {
        for (int i = 0; i < kResourceImageCount; ++i)
            m_ResourceImages[i] = images != nullptr ? images[i] : nullptr;
    }
    ResourceImage* GetResourceImage(int index) const { return m_ResourceImages[index]; }

private:
    // Up to 32 bytes (names, small arrays) without a call: two overlapping copies of the widest
    // power of two that fits.
    static void CopyShort(uint8_t* destination, const uint8_t* source, size_t count)
    {
        if (count >= 16)
        {
            uint8_t head[16], tail[16];
            memcpy(head, source, 16);
            memcpy(tail, source + count - 16, 16);
            memcpy(destination, head, 16);
            memcpy(destination + count - 16, tail, 16);
        }
        else if (count >= 8)
        {
            uint64_t head, tail;
            memcpy(&head, source, 8);
            memcpy(&tail, source + count - 8, 8);
            memcpy(destination, &head, 8);
            memcpy(destination + count - 8, &tail, 8);
        }
        else if (count >= 4)
        {
            uint32_t head, tail;
            memcpy(&head, source, 4);
            memcpy(&tail, source + count - 4, 4);
            memcpy(destination, &head, 4);
            memcpy(destination + count - 4, &tail, 4);
        }
        else if (count != 0)
        {
            const uint8_t first = source[0], middle = source[count / 2], last = source[count - 1];
            destination[0] = first;
            destination[count / 2] = middle;
            destination[count - 1] = last;
        }
    }

    // Bounds check of (position, count) against the file and the range; reports each failing test.
    bool CheckBounds(uint64_t position, uint64_t count);
    void InitLockingBlock(CacheReaderBase* cache, uint64_t position, uint64_t size);
    // Seek for a position already checked against the file and the range.
    void SeekInBounds(uint64_t position);
    void ReadSlow(void* destination, size_t count);
    void ReadLargeSlow(void* destination, size_t count);
    void ReadAcrossBlocks(void* destination, size_t count);
    // Locks block `block`, limiting its end to the range end; false (reported) when unreadable.
    bool LockBlock(int32_t block);
    void UnlockBlock();
    void LogCorruption();

    uint8_t* m_Cursor;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;       // the end of the block's bytes inside the range
    uint8_t* m_BlockDataEnd;   // the end of the block's bytes (null unless the block is locked and was read whole)
    CacheReaderBase* m_Cache;
    uint64_t m_BlockPosition;  // stream position of the block's first byte
    int32_t m_Block;
    uint64_t m_BlockSize;
    uint64_t m_RangeStart;
    uint64_t m_RangeEnd;
    uint64_t m_FileLength;  // the cache's file length, asked once per Init
    bool m_Error;
    bool m_Locked;
    ResourceImage* m_ResourceImages[kResourceImageCount];
};
