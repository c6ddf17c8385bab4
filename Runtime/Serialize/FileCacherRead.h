// FileCacherRead: a cache reader over a file, read through the asynchronous read service with two
// block slots, so that with read-ahead the next block is read while the current one is processed.
// A slot whose block is locked is never refilled; when every slot is locked (readers nested inside
// one another), another slot is added, up to kMaxSlots.
// A cacher made with maxRunBlocks above 1 reads a run of consecutive blocks into a slot at once when
// the file is read in order: each read that continues where the last one ended doubles the run, up
// to that many blocks, and a read elsewhere starts again at one block. Whole-file reads then cost a
// few large reads instead of one per block, while scattered reads stay one block each. Blocks keep
// their bounds whatever the run: block i is still [i * size, (i + 1) * size).
#pragma once
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/AsyncReadManager.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Serialize/CacheReaderBase.h"

enum { kSerializedFileCacheBlockSize = 7168 };

class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(MemoryLabel label, const core::string& path, uint64_t blockSize, bool readAhead, int32_t maxRunBlocks = 1);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    bool DirectRead(void* destination, uint64_t position, uint64_t count) override;
    bool LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockCacheBlock(int32_t block) override;
    uint64_t GetCacheSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return m_Path; }
    uint64_t GetFileLength() const override { return m_FileLength; }

    enum { kInitialSlotCount = 2, kMaxSlots = 8 };

    // For tests and diagnostics: the (first) block a slot holds (-1 none), how many blocks its run
    // covers, whether its read is queued, and how many slots exist.
    int32_t GetSlotBlock(int slot) const { return m_Slots[slot].block; }
    int32_t GetSlotBlockCount(int slot) const { return m_Slots[slot].blockCount; }
    bool IsSlotReadInFlight(int slot) const { return InFlight(slot); }
    int GetSlotCount() const { return m_SlotCount; }

private:
    struct Slot
    {
        uint8_t* buffer;
        uint64_t capacity;   // bytes the buffer holds
        int32_t block;       // the first block of the slot's run (-1 none)
        int32_t blockCount;  // blocks of the run
        int32_t locked;      // how many readers hold a block of the run
    };

    bool InFlight(int slot) const { return m_Requests[slot].GetStatus() == kAsyncReadQueued; }
    bool Holds(int slot, int32_t block) const
    {
        const Slot& s = m_Slots[slot];
        return s.block >= 0 && block >= s.block && block - s.block < s.blockCount;
    }
    // Hands out block `block` of the slot's run, which holds it.
    void LockInSlot(int slot, int32_t block, uint8_t** start, uint8_t** end);
    // How many blocks a read into the slot starting at `block` takes (at least 1); grows the slot's
    // buffer for them when it can.
    int32_t RunLengthAt(int slot, int32_t block);
    void Wait(int slot);
    // Sets up the slot's request for block b; false when the block lies outside the file.
    bool PrepareFill(int slot, int32_t block);
    void FillSynchronously(int slot, int32_t block);
    void FillAsynchronously(int slot, int32_t block);
    // With read-ahead, starts reading the block after the slot's run into a slot nobody holds.
    void ReadAheadAfter(int slot);
    // A slot that may be refilled (unlocked, preferring one without a queued read, waited for
    // otherwise); a new slot when every one is locked; -1 when no slot can be had.
    int TakeFreeSlot();
    bool AddSlot();
    // Reads a request on this thread: through the read service, or directly when none exists
    // (then through a file kept open for the cacher's life, not one opened per block).
    void ReadNow(AsyncReadRequest& request);

    MemoryLabel m_Label;
    uint64_t m_BlockSize;
    uint64_t m_FileLength;
    core::string m_Path;
    int32_t m_ReadAhead;
    Slot m_Slots[kMaxSlots];
    AsyncReadRequest m_Requests[kMaxSlots];
    int m_SlotCount = 0;
    AsyncReadRequest m_DirectRequest;
    FileAccessor m_File;
    bool m_FileOpen = false;
    int m_LastSlot = 0;  // the slot LockCacheBlock handed out last
    int32_t m_MaxRunBlocks;
    int32_t m_RunBlocks = 1;       // the run length chosen last (a read in order doubles it)
    int32_t m_NextRunBlock = -1;   // the block after the run read last
};
