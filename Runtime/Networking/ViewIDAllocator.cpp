/*
 * Splits the view ids into batches of equal size, so that an id divided by the batch size names
 * its batch. One side records in m_BatchOwners which player got which batch; the other keeps the
 * batches it was given in m_OwnBatches. Both draw ids from m_FreeRanges. Init must come first,
 * because it empties these lists and fixes the batch size that later index arithmetic rests on.
 */
#include "Runtime/Networking/ViewIDAllocator.h"
#include <algorithm>

void ViewIDAllocator::Init(int32_t batchSize, int32_t minimumFreeIds, int32_t serverPlayerId, int32_t ownPlayerId)
{
    // A batch size or minimum below 1 would divide by zero or wrap the batch count.
    m_BatchSize = batchSize < 1 ? 1 : batchSize;
    if (static_cast<uint32_t>(m_BatchSize) > NetworkViewID::kMaxAllocatedID)
        m_BatchSize = static_cast<int32_t>(NetworkViewID::kMaxAllocatedID);
    m_MinimumFreeIds = minimumFreeIds < 1 ? 1 : minimumFreeIds;
    m_ServerPlayerId = serverPlayerId;
    m_OwnPlayerId = ownPlayerId;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_OutstandingRequests = 0;
}

bool ViewIDAllocator::BatchFits(int64_t batchIndex, int64_t batchSize)
{
    if (batchIndex < 0 || batchSize < 1 || batchSize > static_cast<int64_t>(NetworkViewID::kMaxAllocatedID))
        return false;
    // Both below 2^31: the product stays far inside 64 bits.
    return batchIndex * batchSize + batchSize - 1 <= static_cast<int64_t>(NetworkViewID::kMaxAllocatedID);
}

int32_t ViewIDAllocator::AllocateBatch(int32_t playerId)
{
    if (!BatchFits(static_cast<int64_t>(m_BatchOwners.size()), m_BatchSize))
        return -1;
    // The index handed out is the position in this list, so entries must not be removed or
    // reordered: FindViewOwner looks the owner up by it.
    m_BatchOwners.push_back(playerId);
    return static_cast<int32_t>(m_BatchOwners.size() - 1);
}

bool ViewIDAllocator::AddBatch(int32_t batchIndex)
{
    if (!BatchFits(batchIndex, m_BatchSize))
        return false;
    for (int32_t own : m_OwnBatches)
        if (own == batchIndex)
            return false;
    m_OwnBatches.push_back(batchIndex);
    m_FreeRanges.push_back({batchIndex * m_BatchSize, m_BatchSize});
    return true;
}

bool ViewIDAllocator::AddBatches(const dynamic_array<int32_t>& batchIndices)
{
    for (int32_t batch : batchIndices)
        if (!BatchFits(batch, m_BatchSize))
            return false;
    // New and held batches are sorted together, so one search for equal neighbours finds a repeat
    // within the list as well as a batch already held. No member has changed up to this point,
    // which makes a refusal leave nothing behind.
    dynamic_array<int32_t> all(kMemTempAlloc);
    all.reserve(batchIndices.size() + m_OwnBatches.size());
    for (int32_t batch : batchIndices)
        all.push_back(batch);
    for (int32_t batch : m_OwnBatches)
        all.push_back(batch);
    std::sort(all.begin(), all.end());
    if (std::adjacent_find(all.begin(), all.end()) != all.end())
        return false;
    for (int32_t batch : batchIndices)
    {
        m_OwnBatches.push_back(batch);
        m_FreeRanges.push_back({batch * m_BatchSize, m_BatchSize});
    }
    return true;
}

bool ViewIDAllocator::AddServerBatch(int32_t batchIndex)
{
    if (!BatchFits(batchIndex, m_BatchSize))
        return false;
    m_FreeRanges.push_back({batchIndex * m_BatchSize, m_BatchSize});
    return true;
}

int32_t ViewIDAllocator::FindViewOwner(const NetworkViewID& viewID) const
{
    if (viewID.sceneFlag == 1)
        return m_ServerPlayerId;
    const uint32_t batch = viewID.id / static_cast<uint32_t>(m_BatchSize);
    // With no own batches the owner list answers, and a batch beyond it has no owner (-1). With
    // size 50, id 120 lies in batch 2. A holder of own batches knows just those and ascribes the
    // rest to the server.
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    for (int32_t own : m_OwnBatches)
        if (static_cast<uint32_t>(own) == batch)
            return m_OwnPlayerId;
    return m_ServerPlayerId;
}

uint32_t ViewIDAllocator::AllocateViewID()
{
    for (FreeRange& range : m_FreeRanges)
    {
        // A fresh batch 0 of 50 gives 1 to 49. Used-up ranges stay in the list with count 0 and
        // are passed over.
        while (range.count > 0)
        {
            const int32_t id = range.first++;
            --range.count;
            if (id != 0)  // batch 0 starts at the id that names no view
                return static_cast<uint32_t>(id);
        }
    }
    return 0;
}

int32_t ViewIDAllocator::FreeIdCount() const
{
    // Every range lies inside the allocated ids and no batch is held twice, so the sum fits; it is added wide anyway.
    int64_t count = 0;
    for (const FreeRange& range : m_FreeRanges)
        count += range.count;
    return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
}

int32_t ViewIDAllocator::BatchCountOf(int32_t playerId) const
{
    int32_t count = 0;
    for (int32_t owner : m_BatchOwners)
        count += owner == playerId ? 1 : 0;
    return count;
}
