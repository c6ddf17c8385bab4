/*
 * Implements the slow side of the reader: locking blocks, checking bounds, and reads that do not
 * fit in the locked block. Positions are checked against the file and the allowed range, then
 * turned into a block number and an offset from m_BlockStart. The cursor and block pointers are
 * valid only while that block is locked, so each move to another block unlocks the old one first.
 * Once m_Error is set, CheckBounds refuses everything until the next Init, and reads that depend
 * on it deliver zeros.
 */
#include "Runtime/Serialize/CachedBlockReader.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// Error, fatal and don't-strip: the file is unusable.
const int kCorruptionLogMode = 0x8011;
}

// Equal null pointers mean no bytes are available, so the inline reads find nothing to copy. The
// block size starts at 1 rather than 0 because positions are divided by it.
CachedBlockReader::CachedBlockReader()
    : m_Cursor(nullptr), m_BlockStart(nullptr), m_BlockEnd(nullptr), m_BlockDataEnd(nullptr), m_Cache(nullptr), m_BlockPosition(0), m_Block(-1),
      m_BlockSize(1), m_RangeStart(0), m_RangeEnd(0), m_FileLength(0), m_Error(false), m_Locked(false), m_ResourceImages{nullptr, nullptr, nullptr}
{
}

// Calls into the cache if a block is still locked, so the cache must outlive the reader or Release
// must come first.
CachedBlockReader::~CachedBlockReader()
{
    UnlockBlock();
}

void CachedBlockReader::LogCorruption()
{
    core::string message("The file '");
    message.append(m_Cache != nullptr ? m_Cache->GetPathName() : core::string());
    message.append("' is corrupted! Remove it and launch velmo again!\n[Position out of bounds!]");
    ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kCorruptionLogMode);
}

void CachedBlockReader::ReportCorruption()
{
    if (m_Error)
        return;
    LogCorruption();
    m_Error = true;
}

bool CachedBlockReader::CheckBounds(uint64_t position, uint64_t count)
{
    if (m_Error)
        return false;
    uint64_t length = m_FileLength;
    // Written without position + count so that huge counts cannot wrap. A source that grew since
    // Init is asked again before anything counts as out of bounds.
    if (count > length || position > length - count)
        length = m_FileLength = m_Cache->GetFileLength();
    // Position equal to the length passes with count 0, so a cursor may rest at the very end.
    if (count > length || position > length - count)
    {
        LogCorruption();
        m_Error = true;
    }
    // With a range end of 200, reading 8 bytes at 196 fails because 196 > 192, even if the file
    // goes on.
    if (count > m_RangeEnd || position > m_RangeEnd - count)
    {
        LogCorruption();
        m_Error = true;
    }
    if (position < m_RangeStart)
    {
        LogCorruption();
        m_Error = true;
    }
    return !m_Error;
}

void CachedBlockReader::UnlockBlock()
{
    if (m_Locked)
        m_Cache->UnlockCacheBlock(m_Block);
    m_Locked = false;
    // A null data end stops Init from reusing a block that is no longer locked. The other pointers
    // stay stale until LockBlock or Release resets them.
    m_BlockDataEnd = nullptr;
}

void CachedBlockReader::Release()
{
    UnlockBlock();
    m_Block = -1;
    m_BlockPosition = 0;
    m_BlockStart = m_BlockEnd = m_Cursor = nullptr;
}

bool CachedBlockReader::LockBlock(int32_t block)
{
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    bool ok = m_Cache->LockCacheBlock(block, &start, &end);
    // Set even when the lock failed, so that UnlockBlock still pairs each lock call with an
    // unlock.
    m_Locked = true;
    m_Block = block;
    m_BlockStart = start;
    m_BlockDataEnd = nullptr;
    uint64_t blockPosition = static_cast<uint64_t>(block) * m_BlockSize;
    m_BlockPosition = blockPosition;
    const uint64_t length = m_FileLength;
    // The bytes the block must hold: in a 600-byte file with 256-byte blocks, block 2 starts at
    // 512 and must give 88. Fewer than that counts as unreadable.
    uint64_t expected = blockPosition < length ? length - blockPosition : 0;
    if (expected > m_BlockSize)
        expected = m_BlockSize;
    if (!ok || start == nullptr || static_cast<uint64_t>(end - start) < expected)
    {
        // An unreadable block is never handed out as data.
        ReportCorruption();
        // An empty block sends the next read to the slow path, where the error flag turns it into
        // zeros.
        m_BlockEnd = start;
        m_Cursor = start;
        return false;
    }
    // The fast path must never see bytes past the range: they belong to someone else.
    uint64_t limit = m_RangeEnd > blockPosition ? m_RangeEnd - blockPosition : 0;
    uint64_t available = static_cast<uint64_t>(end - start);
    m_BlockEnd = start + (available < limit ? available : limit);
    // Keeps the uncapped end, so that a later Init with another range can work out a new
    // m_BlockEnd without locking again.
    m_BlockDataEnd = end;
    m_Cursor = start;
    return true;
}

void CachedBlockReader::InitLockingBlock(CacheReaderBase* cache, uint64_t position, uint64_t size)
{
    UnlockBlock();
    m_Cache = cache;
    m_Error = false;
    m_BlockSize = cache->GetCacheSize();
    m_FileLength = cache->GetFileLength();
    m_RangeStart = position;
    // Caps the end at the largest value instead of letting it wrap to a small one.
    m_RangeEnd = size > UINT64_MAX - position ? UINT64_MAX : position + size;
    int32_t block = static_cast<int32_t>(position / m_BlockSize);
    if (!CheckBounds(position, 0))
    {
        // No block locked; the position still reads as the block's start.
        m_Block = block;
        m_BlockPosition = static_cast<uint64_t>(block) * m_BlockSize;
        m_BlockStart = m_BlockEnd = m_Cursor = nullptr;
        return;
    }
    if (LockBlock(block))
        m_Cursor = m_BlockStart + (position - m_BlockPosition);
}

void CachedBlockReader::Seek(uint64_t position)
{
    if (!CheckBounds(position, 0))
        return;
    SeekInBounds(position);
}

void CachedBlockReader::SeekInBounds(uint64_t position)
{
    int32_t block = static_cast<int32_t>(position / m_BlockSize);
    // A matching number is not enough: after UnlockBlock m_Block still names the old block.
    if (block != m_Block || !m_Locked)
    {
        UnlockBlock();
        if (!LockBlock(block))
            return;
    }
    m_Cursor = m_BlockStart + (position - m_BlockPosition);
}

// Counts up to one block touch two blocks at most; larger ones are worth a direct read.
void CachedBlockReader::ReadSlow(void* destination, size_t count)
{
    if (count > m_BlockSize)
        ReadLargeSlow(destination, count);
    else
        ReadAcrossBlocks(destination, count);
}

void CachedBlockReader::ReadAcrossBlocks(void* destination, size_t count)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t position = GetPosition();
    if (!CheckBounds(position, count))
    {
        memset(out, 0, count);
        return;
    }
    // The whole read was checked: each block it crosses lies inside the file and the range.
    while (count != 0)
    {
        // Locks the next block when the last one is used up. With 256-byte blocks, 8 bytes at 252
        // are copied as 4 and 4.
        SeekInBounds(position);
        size_t available = m_Error ? 0 : static_cast<size_t>(m_BlockEnd - m_Cursor);
        if (available == 0)
        {
            ReportCorruption();
            // Clears only the part still owed; bytes copied from earlier blocks stay in the
            // destination.
            memset(out, 0, count);
            return;
        }
        size_t take = available < count ? available : count;
        memcpy(out, m_Cursor, take);
        m_Cursor += take;
        out += take;
        position += take;
        count -= take;
    }
}

void CachedBlockReader::ReadLargeSlow(void* destination, size_t count)
{
    if (count == 0)
        return;
    if (count <= static_cast<size_t>(m_BlockEnd - m_Cursor))
    {
        memcpy(destination, m_Cursor, count);
        m_Cursor += count;
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t position = GetPosition();
    if (!CheckBounds(position, count))
    {
        memset(out, 0, count);
        return;
    }
    // Reads up to a block boundary, then whole blocks directly, then the rest. With 256-byte
    // blocks, 1000 bytes at 200 split into 56, 768 and 176.
    uint64_t inBlock = position % m_BlockSize;
    if (inBlock != 0)
    {
        size_t head = static_cast<size_t>(m_BlockSize - inBlock);
        if (head > count)
            head = count;
        ReadAcrossBlocks(out, head);
        out += head;
        position += head;
        count -= head;
    }
    uint64_t length = m_Cache->GetFileLength();
    uint64_t whole = (count / m_BlockSize) * m_BlockSize;
    if (whole > length - position)
        whole = ((length - position) / m_BlockSize) * m_BlockSize;
    if (whole != 0 && !m_Error)
    {
        if (!m_Cache->DirectRead(out, position, whole))
        {
            ReportCorruption();
            memset(out, 0, count);
            return;
        }
        out += whole;
        position += whole;
        count -= static_cast<size_t>(whole);
        // DirectRead does not move the cursor, and the loop below takes its position from it.
        Seek(position);
    }
    while (count != 0)
    {
        size_t chunk = count < m_BlockSize ? count : static_cast<size_t>(m_BlockSize);
        ReadAcrossBlocks(out, chunk);
        out += chunk;
        count -= chunk;
    }
}

// On failure the cursor stays where it was. Skipping exactly to the range end is allowed.
void CachedBlockReader::Skip(uint64_t count)
{
    if (count <= static_cast<uint64_t>(m_BlockEnd - m_Cursor))
    {
        m_Cursor += count;
        return;
    }
    uint64_t position = GetPosition();
    if (!CheckBounds(position, count))
        return;
    Seek(position + count);
}

void CachedBlockReader::ReadAt(uint64_t position, void* destination, size_t count)
{
    uint64_t blockPosition = m_BlockPosition;
    if (m_Locked && position >= blockPosition)
    {
        uint64_t offset = position - blockPosition;
        uint64_t available = static_cast<uint64_t>(m_BlockEnd - m_BlockStart);
        // The offset is tested first so that available - offset cannot wrap. m_BlockEnd is already
        // capped at the range end.
        if (offset <= available && count <= available - offset)
        {
            memcpy(destination, m_BlockStart + offset, count);
            m_Cursor = m_BlockStart + offset + count;
            return;
        }
    }
    if (!CheckBounds(position, count))
    {
        memset(destination, 0, count);
        return;
    }
    Seek(position);
    Read(destination, count);
}

void CachedBlockReader::ReadLargeAt(uint64_t position, void* destination, size_t count)
{
    if (count <= m_BlockSize)
    {
        ReadAt(position, destination, count);
        return;
    }
    if (!CheckBounds(position, count))
    {
        memset(destination, 0, count);
        return;
    }
    Seek(position);
    ReadLarge(destination, count);
}

// The fixed-size reads return bytes as stored, without swapping. The local needs no initial value,
// since ReadAt fills it with data or zeros.
uint8_t CachedBlockReader::ReadUInt8At(uint64_t position)
{
    uint8_t value;
    ReadAt(position, &value, 1);
    return value;
}

uint16_t CachedBlockReader::ReadUInt16At(uint64_t position)
{
    uint16_t value;
    ReadAt(position, &value, 2);
    return value;
}

uint32_t CachedBlockReader::ReadUInt32At(uint64_t position)
{
    uint32_t value;
    ReadAt(position, &value, 4);
    return value;
}

uint64_t CachedBlockReader::ReadUInt64At(uint64_t position)
{
    uint64_t value;
    ReadAt(position, &value, 8);
    return value;
}

uint64_t CachedBlockReader::End()
{
    // Taken before Release, which resets the pointers the position is computed from.
    uint64_t position = GetPosition();
    if (m_Cache != nullptr)
        CheckBounds(position, 0);
    Release();
    return position;
}
