/*
 * Serves byte ranges of an archive's uncompressed stream out of the blocks stored in its file.
 * Initialize opens the file and loads the tables; ReadRange then finds the first block and reads
 * stored bytes raw, decodes a whole block into the caller's memory, or copies from a cache entry.
 * m_FileMutex guards the file and its open count, m_CacheMutex the entry list, the decoders and
 * the use counter. Decoding for the cache runs with the cache unlocked, the entry being held by
 * its busy flag and user count. The last ReleaseFile also empties the cache, so a caller must keep
 * the file acquired while it reads.
 */
#include "Runtime/VirtualFileSystem/ArchiveStorageReader.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Foundation/Utilities/Decompressor.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/VirtualFileSystem/ArchiveCacheEntry.h"
#include "Runtime/VirtualFileSystem/ArchiveHeaderParser.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
void ReportArchiveError(const char* format, const char* path)
{
    char message[kFilePathCapacity + 96];
    snprintf(message, sizeof(message), format, path);
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
}
}  // namespace

ArchiveStorageReader* ArchiveStorageReader::Create()
{
    return VELMO_NEW(ArchiveStorageReader, kMemFile)();
}

ArchiveStorageReader::ArchiveStorageReader()
    : m_Blocks(kMemFile), m_Nodes(kMemFile), m_UncompressedStarts(kMemFile), m_CompressedStarts(kMemFile), m_Cache(kMemFile)
{
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    // The cache goes first because its stream states are released through the decoders deleted
    // next.
    DestroyCache();
    for (uint32_t type = 0; type < kDecoderSlots; ++type)
        if (m_Decoders[type] != nullptr)
            VELMO_DELETE(m_Decoders[type], kMemFile);
    if (m_OpenCount > 0)
        m_File.Close();
}

void ArchiveStorageReader::Release()
{
    // The acquire-release order lets the thread that drops the last reference see what the others
    // wrote before it deletes the object.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        ArchiveStorageReader* self = this;
        VELMO_DELETE(self, kMemFile);
    }
}

// On success the file stays acquired on behalf of this reader; on failure that open is given back
// and the tables are emptied. Only the invalid status logs a header message, so a short file is
// returned to the caller quietly.
int ArchiveStorageReader::Initialize(const char* path, uint64_t archiveOffset)
{
    m_Path = path != nullptr ? path : "";
    if (!AcquireFile())
        return kInitializeInvalid;
    // Has to come before Parse, which limits all its reads by this size.
    m_FileSize = m_File.GetSize();
    int status = ArchiveHeaderParser::Parse(*this, archiveOffset);
    if (status == kInitializeOk && !m_DirectoryKnown)
    {
        // The legacy stream header sets the flag without supplying nodes, so "VelmoRaw" and every
        // "VelmoWeb" other than version 6 are excluded by name and go on to LoadLegacyDirectory.
        m_DirectoryKnown = (m_Header.flags & kArchiveFlagDirectoryInBlocksInfo) != 0 &&
                           m_Header.signature != "VelmoRaw" && !(m_Header.signature == "VelmoWeb" && m_Header.formatVersion != 6);
        if (!m_DirectoryKnown && !LoadLegacyDirectory())
            status = kInitializeInvalid;
    }
    if (status != kInitializeOk)
    {
        // When this was the only open, it also drops whatever LoadLegacyDirectory put into the
        // cache.
        ReleaseFile();
        m_Blocks.clear();
        m_Nodes.clear();
        m_UncompressedStarts.clear();
        m_CompressedStarts.clear();
        if (status == kInitializeInvalid)
            ReportArchiveError("Unable to read header from archive file: %s", m_Path.c_str());
    }
    return status;
}

// The legacy layouts keep their directory at the start of the stream: read growing prefixes until it parses.
bool ArchiveStorageReader::LoadLegacyDirectory()
{
    const uint64_t streamSize = GetStreamSize();
    // The prefix grows 4096, 16384, 65536 and so on, capped at the stream size, and each try
    // parses from the start again. An empty stream skips the loop and fails.
    uint64_t want = std::min<uint64_t>(4096, streamSize);
    while (want > 0)
    {
        ArchiveBuffer prefix;
        if (!prefix.Reserve(want))
            return false;
        uint64_t read = 0;
        if (!ReadRange(0, want, prefix.Data(), &read) || read != want)
            return false;
        if (ArchiveHeaderParser::ParseLegacyDirectory(prefix.Data(), want, streamSize, m_Nodes))
        {
            m_DirectoryKnown = true;
            return true;
        }
        // The parser has now seen the whole stream, so more bytes cannot help and the directory is
        // damaged.
        if (want == streamSize)
            return false;
        want = std::min<uint64_t>(want * 4, streamSize);
    }
    return false;
}

bool ArchiveStorageReader::AcquireFile()
{
    RecursiveMutex::AutoLock lock(m_FileMutex);
    if (m_OpenCount == 0)
    {
        // The open goes through the file-system root: a node of this archive (or of one read from it) that stands
        // for its path would open this archive again, and so on until the stack runs out. The mutex is recursive,
        // so only this thread can be back here while the flag is up.
        if (m_OpeningFile)
        {
            ReportArchiveError("Archive file %s is reached through itself: it cannot be read from inside itself", m_Path.c_str());
            return false;
        }
        // The flag is lowered before the result is looked at, so a failed open does not block a
        // later attempt.
        m_OpeningFile = true;
        const bool opened = m_File.OpenPath(m_Path.c_str(), kFileOpenRead);
        m_OpeningFile = false;
        if (!opened)
        {
            ReportArchiveError("Unable to open archive file: %s", m_Path.c_str());
            return false;
        }
    }
    // Counted only once the file is open, so a caller that got false must not call ReleaseFile.
    ++m_OpenCount;
    return true;
}

void ArchiveStorageReader::ReleaseFile()
{
    RecursiveMutex::AutoLock lock(m_FileMutex);
    if (m_OpenCount <= 0)
        return;
    if (--m_OpenCount == 0)
    {
        m_File.Close();
        // This takes m_CacheMutex while m_FileMutex is held. Code that holds m_CacheMutex must
        // therefore not call into the file, or two threads could wait for each other.
        DestroyCache();
    }
}

int ArchiveStorageReader::GetOpenCount()
{
    RecursiveMutex::AutoLock lock(m_FileMutex);
    return m_OpenCount;
}

size_t ArchiveStorageReader::GetCacheEntryCount()
{
    RecursiveMutex::AutoLock lock(m_CacheMutex);
    return m_Cache.size();
}

// Entries are deleted without a look at their users or busy flag, so no read may be under way. A
// reading caller that holds its own open keeps the count above zero and this from running.
void ArchiveStorageReader::DestroyCache()
{
    RecursiveMutex::AutoLock lock(m_CacheMutex);
    for (ArchiveCacheEntry* entry : m_Cache)
    {
        // The entry's own streamType is used, not the type of its current block: it names the
        // decoder that made the state.
        if (entry->streamState != nullptr)
            if (const IDecompressor* decoder = GetDecoder(entry->streamType))
                decoder->ReleaseStreamContext(entry->streamState);
        VELMO_DELETE(entry, kMemFile);
    }
    m_Cache.clear();
}

// The lock covers a single read, so threads take turns at the file and may interleave between the
// pieces of a larger range.
bool ArchiveStorageReader::ReadFileAt(uint64_t position, uint64_t size, void* destination, uint64_t* read)
{
    RecursiveMutex::AutoLock lock(m_FileMutex);
    return m_File.ReadAt(position, size, destination, read);
}

// Copies across as many blocks as the range touches. A range that runs past the end of the stream
// succeeds with a smaller count, while a position at or past the end fails. When a later block
// fails, the count stays 0 although earlier bytes may already be in the destination.
bool ArchiveStorageReader::ReadRange(uint64_t position, uint64_t size, void* destination, uint64_t* read)
{
    if (read != nullptr)
        *read = 0;
    if (m_Blocks.empty() || position >= GetStreamSize())
        return false;
    const uint64_t* starts = m_UncompressedStarts.begin();
    // Finds the first start beyond the position and steps back one. With starts 0, 100, 250,
    // position 100 gives block 1; with an empty block, as in 0, 100, 100, 250, it gives block 2,
    // which holds the byte. The total at the end exceeds the position, so a match exists.
    uint32_t block = static_cast<uint32_t>(std::upper_bound(starts, starts + m_UncompressedStarts.size(), position) - starts - 1);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t total = 0;
    uint64_t remaining = size;
    bool first = true;
    for (; block < m_Blocks.size() && remaining > 0; ++block)
    {
        const uint64_t inBlock = first ? position - starts[block] : 0;
        first = false;
        uint64_t available = m_Blocks[block].uncompressedSize - inBlock;
        uint64_t pieceRead = 0;
        if (m_Blocks[block].CompressionType() == 0)
        {
            // Consecutive stored blocks lie end to end in the file (their sizes agree): one raw read serves them all.
            uint32_t last = block;
            // With 80 bytes left in a first block, a stored block of 150 after it and 200 wanted,
            // available grows to 230 and one read of 200 serves both.
            while (available < remaining && last + 1 < m_Blocks.size() && m_Blocks[last + 1].CompressionType() == 0)
                available += m_Blocks[++last].uncompressedSize;
            const uint64_t piece = std::min(available, remaining);
            if (piece == 0)
                continue;
            if (!ReadRaw(m_CompressedStarts[block] + inBlock, piece, out + total, &pieceRead))
                return false;
            total += pieceRead;
            remaining -= pieceRead;
            if (pieceRead < piece)
                break;
            // The loop's own increment then moves past the last block the raw read covered.
            block = last;
            continue;
        }
        // The cast loses nothing: what is available in one block is at most its u32 size.
        const uint32_t piece = static_cast<uint32_t>(std::min(available, remaining));
        if (piece == 0)
            continue;
        if (!ReadFromBlock(block, static_cast<uint32_t>(inBlock), piece, out + total, &pieceRead))
            return false;
        total += pieceRead;
        remaining -= pieceRead;
        // A block that ends early (a damaged stream) ends the range: the next block's bytes do not follow on.
        if (pieceRead < piece)
            break;
    }
    if (read != nullptr)
        *read = total;
    return true;
}

// The position counts from the data start as the decoder sees the bytes, without the web size
// field. Reading 10 bytes at 3 in the web layout takes 2 bytes at 3 and 8 bytes at 13. The read
// pointer must not be null here.
bool ArchiveStorageReader::ReadRaw(uint64_t position, uint64_t size, void* destination, uint64_t* read)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t total = 0;
    // The web layout's 8-byte size field sits after the 5 property bytes; the decoder never sees it.
    if (m_WebPrefix && position < 5 && size > 0)
    {
        const uint64_t head = std::min<uint64_t>(5 - position, size);
        uint64_t got = 0;
        if (!ReadFileAt(m_DataStart + position, head, out, &got))
            return false;
        total += got;
        // The file ended inside the property bytes. Going on would join bytes that are not
        // neighbours in the stream.
        if (got < head)
        {
            *read = total;
            return true;
        }
        position += head;
        size -= head;
    }
    if (size > 0)
    {
        uint64_t got = 0;
        if (!ReadFileAt(m_DataStart + position + (m_WebPrefix ? 8 : 0), size, out + total, &got))
            return false;
        total += got;
    }
    *read = total;
    return true;
}

// The caller keeps offset plus size inside the block. The result is false for a negative status
// only: a block that ends early returns true with the count it could deliver.
bool ArchiveStorageReader::ReadFromBlock(uint32_t block, uint32_t offset, uint32_t size, uint8_t* destination, uint64_t* read)
{
    *read = 0;
    const ArchiveBlock& record = m_Blocks[block];
    if (record.CompressionType() == 0)
        return ReadRaw(m_CompressedStarts[block] + offset, size, destination, read);

    // A whole block wanted at once is decoded straight into the destination: the cache would only add a copy.
    if (!record.IsStreamed() && offset == 0 && size == record.uncompressedSize && record.compressedSize != record.uncompressedSize)
        return DecodeWholeBlockInto(block, destination, read);

    // Either call gives back an entry with a user counted for this thread, and a streamed one with
    // its busy flag held as well; ReleaseBlock undoes both.
    ArchiveCacheEntry* entry = FindCachedBlock(block, offset);
    int status = 0;
    if (entry == nullptr)
        entry = AcquireBlock(block, status);
    // AcquireBlock returns status 1 when the file is too short for a whole block, which counts as
    // a read of 0 bytes; negative statuses are failures.
    if (entry == nullptr)
        return status >= 0;
    uint32_t copied = 0;
    while (copied < size)
    {
        const uint32_t at = offset + copied;
        if (entry->Holds(at))
        {
            // A chunk that starts at 1000 and holds 500 bytes, asked for 1200, gives 200 into the
            // chunk and at most 300 bytes to copy.
            const uint32_t inChunk = at - entry->chunkStart;
            const uint32_t count = std::min<uint32_t>(size - copied, static_cast<uint32_t>(entry->chunk.Length()) - inChunk);
            memcpy(destination + copied, entry->chunk.Data() + inChunk, count);
            copied += count;
            continue;
        }
        // Only a streamed entry moves forward; a whole block that does not hold the offset is damaged.
        if (!record.IsStreamed())
        {
            status = -1;
            break;
        }
        // Replaces the chunk with the one after it, and the loop looks again. Chunks that lie
        // before the wanted offset are decoded and passed over, since a stream has no other way
        // forward.
        status = DecompressNextChunk(*entry);
        if (status != 0)
            break;
    }
    ReleaseBlock(entry);
    *read = copied;
    return status >= 0;
}

// Must be called without m_CacheMutex held: the wait below unlocks it once, and a second level
// held by this thread would keep the decoding thread out. Several entries may exist for one
// streamed block, each at its own place in the stream.
ArchiveCacheEntry* ArchiveStorageReader::FindCachedBlock(uint32_t block, uint32_t offset)
{
    RecursiveMutex::AutoLock lock(m_CacheMutex);
    const bool streamed = m_Blocks[block].IsStreamed();
    for (ArchiveCacheEntry* entry : m_Cache)
    {
        if (entry->block != block)
            continue;
        if (!streamed)
        {
            // The user is counted before the wait, because AcquireBlock skips entries with users
            // and so cannot reuse this one while the mutex is open.
            entry->users.fetch_add(1, std::memory_order_acq_rel);
            // Another thread decodes it: wait with the cache open to others.
            while (entry->busy.load(std::memory_order_acquire) != 0)
            {
                m_CacheMutex.Unlock();
                SleepForSeconds(0.01);
                m_CacheMutex.Lock();
            }
            // A failed decode marks the entry free before it clears the busy flag. A waiting
            // thread sees the changed number, gives up its user and lets its caller try the block
            // itself.
            if (entry->block != block)
            {
                entry->users.fetch_sub(1, std::memory_order_acq_rel);
                return nullptr;
            }
            entry->lastUse = ++m_UseCounter;
            return entry;
        }
        if (entry->TryTakeBusy())
        {
            // An offset right at the chunk's end is accepted because the next chunk starts there:
            // a chunk of 1000 bytes from 0 suits offset 1000, but not 1001. One before the chunk
            // is refused, as the stream cannot go back; testing that first also keeps the
            // subtraction from wrapping.
            if (offset >= entry->chunkStart && offset - entry->chunkStart <= entry->chunk.Length())
            {
                entry->users.fetch_add(1, std::memory_order_acq_rel);
                entry->lastUse = ++m_UseCounter;
                return entry;
            }
            entry->ClearBusy();
        }
    }
    return nullptr;
}

// Takes the least recently used entry that is neither busy nor in use, and adds a new one only
// when there is none, so the cache grows with the number of blocks held at once. The entry comes
// back filled, or null with the reason in status.
ArchiveCacheEntry* ArchiveStorageReader::AcquireBlock(uint32_t block, int& status)
{
    ArchiveCacheEntry* entry = nullptr;
    {
        RecursiveMutex::AutoLock lock(m_CacheMutex);
        for (ArchiveCacheEntry* candidate : m_Cache)
        {
            // The best candidate so far keeps its busy flag during the scan, so no other thread
            // can take it; it is cleared when an older one replaces it.
            if (!candidate->TryTakeBusy())
                continue;
            if (candidate->users.load(std::memory_order_acquire) != 0 || (entry != nullptr && candidate->lastUse >= entry->lastUse))
            {
                candidate->ClearBusy();
                continue;
            }
            if (entry != nullptr)
                entry->ClearBusy();
            entry = candidate;
        }
        if (entry == nullptr)
        {
            entry = VELMO_NEW(ArchiveCacheEntry, kMemFile)();
            entry->busy.store(1, std::memory_order_relaxed);
            entry->lastUse = ++m_UseCounter;
            m_Cache.push_back(entry);
        }
        // Done under the lock and with the busy flag up, so a thread looking for this block finds
        // the entry at once and waits instead of decoding it a second time.
        ResetCacheEntry(*entry, block);
        entry->users.store(1, std::memory_order_release);
    }
    const bool streamed = m_Blocks[block].IsStreamed();
    status = streamed ? DecompressNextChunk(*entry) : DecompressBlock(*entry);
    // A streamed entry with status 1 is kept, since the bytes decoded before the end are still
    // usable; a whole block cut short is not.
    if (status >= 0 && (status != 1 || streamed))
    {
        // A finished whole block no longer changes and can be shared. A streamed entry stays busy
        // until ReleaseBlock, because each read may move its decoder on.
        if (!streamed)
            entry->ClearBusy();
        return entry;
    }
    RecursiveMutex::AutoLock lock(m_CacheMutex);
    ResetCacheEntry(*entry, ArchiveCacheEntry::kFree);
    // Decremented rather than set to 0, because waiting threads may have added themselves in the
    // meantime.
    entry->users.fetch_sub(1, std::memory_order_acq_rel);
    entry->ClearBusy();
    return nullptr;
}

void ArchiveStorageReader::ReleaseBlock(ArchiveCacheEntry* entry)
{
    // Worked out before the user is given up: once the count reaches 0, another thread may reuse a
    // whole-block entry and change its block number.
    const bool streamed = entry->block != ArchiveCacheEntry::kFree && m_Blocks[entry->block].IsStreamed();
    entry->users.fetch_sub(1, std::memory_order_acq_rel);
    if (streamed)
        entry->ClearBusy();
}

// Points an entry at a new block, or at none with kFree, and rewinds all its counters. Its callers
// hold m_CacheMutex and the entry's busy flag.
void ArchiveStorageReader::ResetCacheEntry(ArchiveCacheEntry& entry, uint32_t block)
{
    const bool newStreamed = block != ArchiveCacheEntry::kFree && m_Blocks[block].IsStreamed();
    const uint32_t newType = block != ArchiveCacheEntry::kFree ? m_Blocks[block].CompressionType() : 0;
    // A state is released through the decoder of the old type, so this must run before streamType
    // is overwritten. One of the same type is handed on to CreateStreamContext instead.
    if (entry.streamState != nullptr && (!newStreamed || newType != entry.streamType))
    {
        if (const IDecompressor* decoder = GetDecoder(entry.streamType))
            decoder->ReleaseStreamContext(entry.streamState);
        entry.streamState = nullptr;
    }
    entry.block = block;
    entry.chunkStart = 0;
    entry.chunk.SetLength(0);
    if (newStreamed && newType != 0)
    {
        if (const IDecompressor* decoder = GetDecoder(newType))
        {
            // With no state DecompressNextChunk returns -1, so the failure shows up as a failed
            // read of the block.
            if (!decoder->CreateStreamContext(entry.streamState))
                entry.streamState = nullptr;
            entry.streamType = newType;
        }
    }
    entry.input.SetLength(0);
    entry.inputConsumed = 0;
    entry.compressedRead = 0;
    entry.lastUse = ++m_UseCounter;
}

// Decoders are made on first use and kept until the reader is destroyed. DestroyCache and
// ResetCacheEntry call this with the mutex already held, which works because it is recursive.
const IDecompressor* ArchiveStorageReader::GetDecoder(uint32_t compressionType)
{
    if (compressionType == 0)
        return nullptr;
    RecursiveMutex::AutoLock lock(m_CacheMutex);
    // The type comes from six bits of the file and can reach 63, so it is checked before it serves
    // as an index.
    if (compressionType >= kDecoderSlots)
    {
        CreateDecompressor(static_cast<int32_t>(compressionType), kMemFile);  // reports the type as unsupported
        return nullptr;
    }
    if (m_Decoders[compressionType] == nullptr)
        m_Decoders[compressionType] = CreateDecompressor(static_cast<int32_t>(compressionType), kMemFile);
    return m_Decoders[compressionType];
}

// Fills the entry with one whole block; the busy flag held by the caller stands in for a lock.
// Gives 0 on success, 1 when the file ends early, -2 when the read fails and -1 for a missing
// decoder, failed memory or bad data.
int ArchiveStorageReader::DecompressBlock(ArchiveCacheEntry& entry)
{
    const ArchiveBlock& record = m_Blocks[entry.block];
    const IDecompressor* decoder = GetDecoder(record.CompressionType());
    if (decoder == nullptr)
        return -1;
    if (!entry.chunk.Reserve(record.uncompressedSize))
        return -1;
    entry.chunkStart = 0;
    uint64_t got = 0;
    // Equal sizes: the block was stored whatever its flags say.
    if (record.compressedSize == record.uncompressedSize)
    {
        if (!ReadRaw(m_CompressedStarts[entry.block], record.compressedSize, entry.chunk.Data(), &got))
            return -2;
        if (got != record.compressedSize)
            return 1;
        // The length is set once the bytes are in place; until then the entry holds an empty
        // chunk.
        entry.chunk.SetLength(record.uncompressedSize);
        return 0;
    }
    if (!entry.input.Reserve(record.compressedSize))
        return -1;
    if (!ReadRaw(m_CompressedStarts[entry.block], record.compressedSize, entry.input.Data(), &got))
        return -2;
    if (got != record.compressedSize)
        return 1;
    size_t consumed = record.compressedSize;
    size_t produced = record.uncompressedSize;
    if (!decoder->Decompress(entry.input.Data(), consumed, entry.chunk.Data(), produced) || produced != record.uncompressedSize)
        return -1;
    entry.chunk.SetLength(produced);
    // Counts blocks decoded into the cache; DecodeWholeBlockInto and the equal-size copy above do
    // not add to it. Nothing is ordered by the counter, so relaxed is enough.
    m_WholeBlockDecodes.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

namespace
{
// The compressed bytes of one block at a time, per thread, kept for the next block. The main thread's would be
// destroyed at exit, after the memory system it came from is gone: it is given back at shutdown.
thread_local ArchiveBuffer t_BlockInput;
RegisterRuntimeInitializeAndCleanup s_BlockInputRelease(nullptr, [](void*) { t_BlockInput.Free(); });
} // namespace

// The destination must have room for the whole uncompressed block. No entry or lock is held during
// the decode, so threads can decode side by side with their own input buffers. On failure the
// destination may be partly written, while the count stays at the 0 set by ReadFromBlock.
bool ArchiveStorageReader::DecodeWholeBlockInto(uint32_t block, uint8_t* destination, uint64_t* read)
{
    const ArchiveBlock& record = m_Blocks[block];
    const IDecompressor* decoder = GetDecoder(record.CompressionType());
    if (decoder == nullptr)
        return false;
    ArchiveBuffer& input = t_BlockInput;
    if (!input.Reserve(record.compressedSize))
        return false;
    uint64_t got = 0;
    if (!ReadRaw(m_CompressedStarts[block], record.compressedSize, input.Data(), &got) || got != record.compressedSize)
        return false;
    size_t consumed = record.compressedSize;
    size_t produced = record.uncompressedSize;
    if (!decoder->Decompress(input.Data(), consumed, destination, produced) || produced != record.uncompressedSize)
        return false;
    *read = produced;
    return true;
}

// Moves a streamed entry to the chunk after its current one. Returns 0 for a full chunk, 1 when
// the block or its input has ended, and a negative status on failure; the chunk's length then
// tells how many bytes are valid.
int ArchiveStorageReader::DecompressNextChunk(ArchiveCacheEntry& entry)
{
    const ArchiveBlock& record = m_Blocks[entry.block];
    const IDecompressor* decoder = GetDecoder(record.CompressionType());
    if (decoder == nullptr || entry.streamState == nullptr)
        return -1;
    // After a reset this is 0; after a chunk of 500 bytes at 1000 it is 1500. The last chunk of a
    // block is cut to what remains.
    const uint32_t start = entry.chunkStart + static_cast<uint32_t>(entry.chunk.Length());
    if (start >= record.uncompressedSize)
        return 1;
    const uint32_t length = std::min<uint32_t>(record.uncompressedSize - start, kChunkSize);
    if (!entry.chunk.Reserve(kChunkSize) || !entry.input.Reserve(kChunkSize))
        return -1;
    entry.chunkStart = start;
    entry.chunk.SetLength(0);
    uint32_t produced = 0;
    while (produced < length)
    {
        // Input is refilled only when used up. A decoder may fill the chunk with input left over,
        // and inputConsumed carries the rest to the next call.
        if (entry.inputConsumed == entry.input.Length() && entry.compressedRead < record.compressedSize)
        {
            const uint32_t want = std::min<uint32_t>(record.compressedSize - entry.compressedRead, kChunkSize);
            uint64_t got = 0;
            if (!ReadRaw(m_CompressedStarts[entry.block] + entry.compressedRead, want, entry.input.Data(), &got))
                return -2;
            entry.input.SetLength(static_cast<size_t>(got));
            entry.inputConsumed = 0;
            // Advances by what arrived, not by what was wanted, so the next read continues at the
            // right byte after a short one.
            entry.compressedRead += static_cast<uint32_t>(got);
        }
        size_t inputLeft = entry.input.Length() - entry.inputConsumed;
        // The compressed bytes ran out before the chunk was full; what was decoded so far is kept
        // for the caller.
        if (inputLeft == 0)
        {
            entry.chunk.SetLength(produced);
            return 1;
        }
        // Like inputLeft, this goes in as the amount available and comes back as the amount used.
        size_t space = length - produced;
        if (!decoder->DecompressStream(entry.streamState, entry.input.Data() + entry.inputConsumed, inputLeft,
                                       entry.chunk.Data() + produced, space))
        {
            entry.chunk.SetLength(produced);
            return -1;
        }
        // The decoder neither took input nor gave output, so another pass would repeat the same
        // call without end.
        if (inputLeft == 0 && space == 0)
        {
            entry.chunk.SetLength(produced);
            return 1;
        }
        entry.inputConsumed += static_cast<uint32_t>(inputLeft);
        produced += static_cast<uint32_t>(space);
    }
    entry.chunk.SetLength(produced);
    return 0;
}
