// CachedBlockWriter: the write cursor of the stream writer. Values that end strictly before the
// locked block's end are one comparison and a copy; others are written a block at a time, so a
// block is never left exactly full without the next one being locked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Serialize/CacheReaderBase.h"

class CachedBlockWriter
{
public:
    CachedBlockWriter() : m_Cursor(nullptr), m_BlockStart(nullptr), m_BlockEnd(nullptr), m_Block(-1), m_Cache(nullptr), m_BlockPosition(0), m_BlockSize(0) {}
    ~CachedBlockWriter();
    CachedBlockWriter(const CachedBlockWriter&) = delete;
    CachedBlockWriter& operator=(const CachedBlockWriter&) = delete;

    void Init(CacheWriterBase* cache);
    void Write(const void* source, size_t count)
    {
        if (count < static_cast<size_t>(m_BlockEnd - m_Cursor))
        {
            memcpy(m_Cursor, source, count);
            m_Cursor += count;
        }
        else
            WriteAcrossBlocks(source, count);
    }
    // Zero bytes up to the next multiple of 4. Inside the block four zero bytes are stored and the cursor moves by
    // the padding only: the bytes past the cursor are not yet written, so the extra zeros are overwritten or cut off.
    void Align()
    {
        const size_t padding = static_cast<size_t>(0 - GetPosition()) & 3;
        if (padding == 0)
            return;
        if (4 < static_cast<size_t>(m_BlockEnd - m_Cursor))
        {
            memset(m_Cursor, 0, 4);
            m_Cursor += padding;
        }
        else
        {
            static const uint8_t kZeros[4] = {};
            WriteAcrossBlocks(kZeros, padding);
        }
    }
    // Room for `count` bytes at the cursor ending strictly before the block's end (Write's rule), or null: a caller
    // lays out a value there in place (a string narrowed, a matrix turned) and moves past it with Advance. Bytes
    // stored beyond what is advanced are overwritten by the next writes or cut off at the end, as Align's are.
    uint8_t* Room(size_t count) const { return count < static_cast<size_t>(m_BlockEnd - m_Cursor) ? m_Cursor : nullptr; }
    // Moves the cursor past bytes stored through Room (at most the room's count).
    void Advance(size_t count) { m_Cursor += count; }
    uint64_t GetPosition() const { return static_cast<uint64_t>(m_Cursor - m_BlockStart) + m_BlockPosition; }
    // Unlocks the block and completes the cache writer at the current position.
    bool CompleteWriting();
    CacheWriterBase* GetCacheWriter() const { return m_Cache; }

private:
    void WriteAcrossBlocks(const void* source, size_t count);

    uint8_t* m_Cursor;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;
    int32_t m_Block;
    CacheWriterBase* m_Cache;
    // The locked block's stream position and the cache's block size, kept so that a position costs no call.
    uint64_t m_BlockPosition;
    uint64_t m_BlockSize;
};
