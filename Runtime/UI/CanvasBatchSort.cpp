/*
 * Puts canvas records into draw order, in steps that can be spread over jobs. Each record becomes
 * a packed key of depth, material, texture and record index; SortCanvasKeyRun sorts one stretch of
 * keys, and CutCanvasKeyRuns then picks splitter keys that divide every sorted run into the same
 * shares. Each share is merged into its own range of the output, along with a brief per record
 * saying whether it repeats the batch fields of the one before. All runs must be sorted before the
 * cuts are made, and all cuts made before a share is merged.
 */
#include "Runtime/UI/CanvasBatchSort.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace UI
{
CanvasPackedKey MakeCanvasSortKey(const CanvasBatchIdentity& identity, int32_t depth, int32_t recordIndex)
{
    CanvasPackedKey key;
    // Flipping the sign bit makes signed values order correctly as unsigned ones: depth -1 becomes
    // 0x7FFFFFFF and depth 0 becomes 0x80000000, so -1 still comes first.
    key.high = (uint64_t(uint32_t(depth) ^ 0x80000000u) << 32) | (uint32_t(identity.material) ^ 0x80000000u);
    // The texture only has to bring equal IDs together, so its sign bit stays as it is and
    // negative IDs land after positive ones. The record index makes every key distinct, which the
    // merge relies on.
    key.low = (uint64_t(uint32_t(identity.textureID)) << 32) | uint32_t(recordIndex);
    return key;
}

// Reads and writes only places [begin, end) of each array, spare included, so runs over separate
// ranges can share the same arrays.
void SortCanvasKeyRun(const CanvasBatchIdentity* identities, const int32_t* depths, int begin, int end, CanvasPackedKey* keys,
                      CanvasPackedKey* spare)
{
    if (end <= begin)
        return;
    for (int i = begin; i < end; ++i)
        keys[i] = MakeCanvasSortKey(identities[i], depths[i], i);
    // The keys come in record index order, so a stable sort on (depth, material, texture) alone orders ties by record
    // index: a byte-wise radix sort, least significant byte first, that skips the bytes no two keys differ in (a
    // canvas has few depths, materials and textures, so most of the twelve bytes are skipped).
    const size_t keyCount = size_t(end - begin);
    CanvasPackedKey* from = keys + begin;
    CanvasPackedKey* to = spare + begin;
    uint64_t highDiffers = 0, textureDiffers = 0;
    // A bit ends up set when some key differs from the first in it, so a zero byte means that all
    // keys agree there.
    for (size_t k = 1; k < keyCount; ++k)
    {
        highDiffers |= from[k].high ^ from[0].high;
        textureDiffers |= (from[k].low ^ from[0].low) >> 32;
    }
    // Digits 0 to 3 are the texture bytes in the upper half of low, 4 to 7 the material and 8 to
    // 11 the depth, both in high. Digit 9, for example, reads high at shift 40, the second byte of
    // the depth.
    for (int digit = 0; digit < 12; ++digit)
    {
        const bool texture = digit < 4;
        const int shift = texture ? 32 + digit * 8 : (digit - 4) * 8;
        const uint64_t differs = texture ? textureDiffers << 32 : highDiffers;
        if (((differs >> shift) & 0xFF) == 0)
            continue;
        // Counts go one place up, so that after the running sum offsets[b] is where the first key
        // with byte b belongs. Bytes 2, 0, 2 give offsets[0] = 0 and offsets[2] = 1: the 0 goes to
        // place 0, the 2s to places 1 and 2.
        size_t offsets[257] = {};
        for (size_t k = 0; k < keyCount; ++k)
            offsets[(((texture ? from[k].low : from[k].high) >> shift) & 0xFF) + 1]++;
        for (int b = 0; b < 256; ++b)
            offsets[b + 1] += offsets[b];
        // Going front to back keeps keys with equal bytes in their order, without which a later
        // digit would undo the earlier ones.
        for (size_t k = 0; k < keyCount; ++k)
            to[offsets[((texture ? from[k].low : from[k].high) >> shift) & 0xFF]++] = from[k];
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in spare.
    if (from != keys + begin)
        std::memcpy(keys + begin, from, keyCount * sizeof(CanvasPackedKey));
}

// Fills shareCount + 1 rows of runCount places in keys: row s says where share s begins in each
// run, row s + 1 where it ends. runStarts needs runCount + 1 entries.
void CutCanvasKeyRuns(const CanvasPackedKey* keys, const int32_t* runStarts, int runCount, int shareCount, int32_t* cuts)
{
    for (int r = 0; r < runCount; ++r)
    {
        cuts[r] = runStarts[r];
        cuts[size_t(shareCount) * size_t(runCount) + size_t(r)] = runStarts[r + 1];
    }
    if (shareCount <= 1)
        return;
    // Splitters from samples taken evenly over all runs (so a run gives samples in proportion to its length); the
    // keys are distinct, so equal depths, materials and textures still split by record index.
    const int64_t total = int64_t(runStarts[runCount]) - runStarts[0];
    // Aims at 16 samples per share: 6400 keys and 4 shares give a step of 100, starting 50 into
    // each run.
    const int64_t step = std::max<int64_t>(1, total / (int64_t(shareCount) * 16));
    dynamic_array<CanvasPackedKey> samples(kMemTempJobAlloc);
    samples.reserve(size_t(total / step) + size_t(runCount));
    for (int r = 0; r < runCount; ++r)
        for (int64_t k = runStarts[r] + step / 2; k < runStarts[r + 1]; k += step)
            samples.push_back(keys[k]);
    std::sort(samples.begin(), samples.end());
    for (int s = 1; s < shareCount; ++s)
    {
        int32_t* row = cuts + size_t(s) * size_t(runCount);
        // With no samples the inner rows all stay at the run starts, so the last share takes every
        // key.
        if (samples.empty())
        {
            for (int r = 0; r < runCount; ++r)
                row[r] = runStarts[r];
            continue;
        }
        // The sample index grows with s, so cuts never run backwards; 64 samples and 4 shares use
        // samples 16, 32 and 48.
        const CanvasPackedKey splitter = samples[samples.size() * size_t(s) / size_t(shareCount)];
        for (int r = 0; r < runCount; ++r)
            row[r] = int32_t(std::lower_bound(keys + runStarts[r], keys + runStarts[r + 1], splitter) - keys);
    }
}

// Adds up the keys that lie before the share in every run. Runs starting at 0 and 100 with cuts at
// 30 and 120 give 0 + 30 + 20 = 50.
int32_t CanvasKeyShareStart(const int32_t* cuts, const int32_t* runStarts, int runCount, int share)
{
    int32_t start = runStarts[0];
    for (int r = 0; r < runCount; ++r)
        start += cuts[size_t(share) * size_t(runCount) + size_t(r)] - runStarts[r];
    return start;
}

namespace
{
// Merges the pieces of share s, handing each key's record index and output place to emit in key order; returns the
// share's start.
template <class Emit>
int32_t MergeShareKeys(const CanvasPackedKey* keys, const int32_t* cuts, const int32_t* runStarts, int runCount, int share, Emit emit)
{
    const int32_t start = CanvasKeyShareStart(cuts, runStarts, runCount, share);
    // runCount must not exceed kCanvasMaxKeyRuns. Only runs with keys in this share are kept,
    // packed into the first live slots.
    int32_t heads[kCanvasMaxKeyRuns];
    int32_t ends[kCanvasMaxKeyRuns];
    int live = 0;
    for (int r = 0; r < runCount; ++r)
    {
        const int32_t head = cuts[size_t(share) * size_t(runCount) + size_t(r)];
        const int32_t end = cuts[size_t(share + 1) * size_t(runCount) + size_t(r)];
        if (head < end)
        {
            heads[live] = head;
            ends[live] = end;
            live++;
        }
    }
    int32_t out = start;
    while (live > 0)
    {
        int best = 0;
        for (int r = 1; r < live; ++r)
            if (keys[heads[r]] < keys[heads[best]])
                best = r;
        // The best run's keys below every other head go out without another comparison round.
        int32_t limit = ends[best];
        if (live > 1)
        {
            // The smallest head among the other runs. Since keys are distinct, the best head is
            // strictly below it and each round emits at least one key; equal heads would keep the
            // outer loop from ending.
            CanvasPackedKey next = keys[heads[best == 0 ? 1 : 0]];
            for (int r = 0; r < live; ++r)
                if (r != best && keys[heads[r]] < next)
                    next = keys[heads[r]];
            while (heads[best] < limit && keys[heads[best]] < next)
                emit(out++, keys[heads[best]++].RecordIndex());
        }
        else
        {
            while (heads[best] < limit)
                emit(out++, keys[heads[best]++].RecordIndex());
        }
        if (heads[best] == ends[best])
        {
            // The last live run fills the gap; the order of the slots does not affect the result.
            heads[best] = heads[live - 1];
            ends[best] = ends[live - 1];
            live--;
        }
    }
    return start;
}

// The fields SameBatchFields compares, from two identities.
bool SameBatchIdentity(const CanvasBatchIdentity& a, const CanvasBatchIdentity& b)
{
    if (a.material != b.material || a.nestedCanvas != b.nestedCanvas || a.clip != b.clip || a.textureID != b.textureID ||
        a.alphaTexture != b.alphaTexture || a.alphaTextureID != b.alphaTextureID)
        return false;
    return !a.clip || std::memcmp(a.clipRect, b.clipRect, sizeof(a.clipRect)) == 0;
}
}  // namespace

void MergeCanvasKeyShare(const CanvasPackedKey* keys, const int32_t* cuts, const int32_t* runStarts, int runCount, int share,
                         const CanvasRenderRecord* const* records, const CanvasRenderRecord** sorted, CanvasSortedBrief* briefs)
{
    int32_t end = 0;
    const int32_t start = MergeShareKeys(keys, cuts, runStarts, runCount, share, [&](int32_t out, uint32_t index) {
        sorted[out] = records[index];
        end = out + 1;
    });
    // For an empty share end is still 0 while start may be larger, hence the test before
    // subtracting.
    DescribeSortedCanvasRecords(sorted + start, end > start ? end - start : 0, briefs + start);
}

// Gives the result of MergeCanvasKeyShare in one pass, taking the batch fields from identities,
// which must be indexed like records.
void MergeCanvasKeyShareFromIdentities(const CanvasPackedKey* keys, const int32_t* cuts, const int32_t* runStarts, int runCount,
                                       int share, const CanvasRenderRecord* const* records, const CanvasBatchIdentity* identities,
                                       const CanvasRenderRecord** sorted, CanvasSortedBrief* briefs)
{
    const CanvasBatchIdentity* previous = nullptr;
    MergeShareKeys(keys, cuts, runStarts, runCount, share, [&](int32_t out, uint32_t index) {
        const CanvasRenderRecord* record = records[index];
        sorted[out] = record;
        const CanvasBatchIdentity& identity = identities[index];
        CanvasSortedBrief& brief = briefs[out];
        brief.vertexCount = record->subMesh.vertexCount;
        brief.indexCount = record->subMesh.indexCount;
        brief.nestedCanvas = identity.nestedCanvas;
        // A share's first record is compared with nothing, as in the merge from the records.
        brief.sameAsPrevious = previous != nullptr && SameBatchIdentity(*previous, identity) ? 1 : 0;
        previous = &identity;
    });
}

namespace
{
// Must test the same fields as SameBatchIdentity, or the two merges would mark different batches.
// The clip rectangle counts only when clipping is on.
bool SameBatchFields(const CanvasRenderRecord& a, const CanvasRenderRecord& b)
{
    if (a.material != b.material || a.nestedCanvas != b.nestedCanvas || a.clip != b.clip || a.textureID != b.textureID ||
        a.alphaTexture != b.alphaTexture || a.alphaTextureID != b.alphaTextureID)
        return false;
    return !a.clip || std::memcmp(&a.clipRect, &b.clipRect, sizeof(a.clipRect)) == 0;
}
}  // namespace

void DescribeSortedCanvasRecords(const CanvasRenderRecord* const* sorted, int count, CanvasSortedBrief* briefs)
{
    for (int i = 0; i < count; ++i)
    {
        const CanvasRenderRecord& record = *sorted[i];
        CanvasSortedBrief& brief = briefs[i];
        brief.vertexCount = record.subMesh.vertexCount;
        brief.indexCount = record.subMesh.indexCount;
        brief.nestedCanvas = record.nestedCanvas;
        brief.sameAsPrevious = i > 0 && SameBatchFields(*sorted[i - 1], record) ? 1 : 0;
    }
}
}  // namespace UI
