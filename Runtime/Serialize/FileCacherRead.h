// FileCacherRead: a cache reader over a file, read through the asynchronous read service with two
// block slots, so that with read-ahead the next block is read while the current one is processed.
// A slot whose block is locked is never refilled; when every slot is locked (readers nested inside
// one another), another slot is added, up to kMaxSlots.
#pragma once
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/AsyncReadManager.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Serialize/CacheReaderBase.h"

enum { kSerializedFileCacheBlockSize = 7168 };

class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(MemoryLabel label, const core::string& path, uint64_t blockSize, bool readAhead);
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

    // For tests and diagnostics: the block a slot holds (-1 none), whether its read is queued, and
    // how many slots exist.
    int32_t GetSlotBlock(int slot) const { return m_Slots[slot].block; }
    bool IsSlotReadInFlight(int slot) const { return InFlight(slot); }
    int GetSlotCount() const { return m_SlotCount; }

private:
    struct Slot
    {
        uint8_t* buffer;
        int32_t block;
        int32_t locked;  // how many readers hold the block
    };

    bool InFlight(int slot) const { return m_Requests[slot].GetStatus() == kAsyncReadQueued; }
    void Wait(int slot);
    // Sets up the slot's request for block b; false when the block lies outside the file.
    bool PrepareFill(int slot, int32_t block);
    void FillSynchronously(int slot, int32_t block);
    void FillAsynchronously(int slot, int32_t block);
    // With read-ahead, starts reading the block after `block` into a slot nobody holds.
    void ReadAheadAfter(int slot, int32_t block);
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
};
