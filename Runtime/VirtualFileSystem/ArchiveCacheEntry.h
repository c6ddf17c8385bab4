// One entry of an archive reader's block cache: a whole decoded block, or the current chunk of a streamed one
// together with its decoder state and the compressed bytes read ahead.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/VirtualFileSystem/ArchiveBuffer.h"

struct ArchiveCacheEntry
{
    static constexpr uint32_t kFree = 0xFFFFFFFFu;

    uint32_t block = kFree;
    uint32_t chunkStart = kFree;  // offset in the block of the first byte held
    ArchiveBuffer chunk;
    std::atomic<int32_t> users{0};
    std::atomic<int32_t> busy{0};  // 1 while one thread decodes into it or reads its stream
    int32_t lastUse = 0;
    void* streamState = nullptr;
    uint32_t streamType = 0;  // the compression type streamState belongs to
    ArchiveBuffer input;
    uint32_t inputConsumed = 0;
    uint32_t compressedRead = 0;  // stored bytes of the block read so far

    bool Holds(uint32_t offset) const { return offset >= chunkStart && offset - chunkStart < chunk.Length(); }
    bool TryTakeBusy()
    {
        int32_t expected = 0;
        return busy.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
    }
    void ClearBusy() { busy.store(0, std::memory_order_release); }
};
