// View-id batches: the server hands each peer ranges of ids, so a peer can name new views without asking each time.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Networking/NetworkViewID.h"

class ViewIDAllocator
{
public:
    struct FreeRange
    {
        int32_t first;
        int32_t count;
    };

    void Init(int32_t batchSize, int32_t minimumFreeIds, int32_t serverPlayerId, int32_t ownPlayerId);
    // Server side: the batch index, or -1 when the next batch's ids would pass the largest allocated id.
    int32_t AllocateBatch(int32_t playerId);
    // False (nothing kept) for a batch whose ids the id space cannot hold, or one already held: indices come from
    // the server, and their product with the batch size must neither overflow nor reach past the allocated ids.
    bool AddBatch(int32_t batchIndex);
    // All or none of the batches, checked as AddBatch does (repeats found by sorting, so a long list costs no more
    // than n log n).
    bool AddBatches(const dynamic_array<int32_t>& batchIndices);
    // The server's own ids: a batch it allocated to itself gives free ids but stays out of the own batches, so
    // that FindViewOwner keeps answering from the batch owners there.
    bool AddServerBatch(int32_t batchIndex);
    // Whether batch index times size, up to the batch's last id, stays within the allocated ids.
    static bool BatchFits(int64_t batchIndex, int64_t batchSize);
    int32_t FindViewOwner(const NetworkViewID& viewID) const;
    // The next free id of the own batches, or 0 when none is left (0 names no view).
    uint32_t AllocateViewID();
    int32_t FreeIdCount() const;

    int32_t GetBatchSize() const { return m_BatchSize; }
    int32_t GetMinimumFreeIds() const { return m_MinimumFreeIds; }
    int32_t& OutstandingRequests() { return m_OutstandingRequests; }
    int32_t GetOwnPlayerId() const { return m_OwnPlayerId; }
    size_t OpenBatchCount() const { return m_BatchOwners.size(); }
    int32_t BatchCountOf(int32_t playerId) const;

private:
    dynamic_array<int32_t> m_BatchOwners;
    dynamic_array<int32_t> m_OwnBatches;
    dynamic_array<FreeRange> m_FreeRanges;
    int32_t m_BatchSize = 50;
    int32_t m_MinimumFreeIds = 100;
    int32_t m_OutstandingRequests = 0;
    int32_t m_OwnPlayerId = -1;
    int32_t m_ServerPlayerId = 0;
};
