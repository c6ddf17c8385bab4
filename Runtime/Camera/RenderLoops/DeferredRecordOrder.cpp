/*
 * Both deferred orders share one comparison that walks the sort keys from the most significant
 * down and stops at the first difference. What is still equal is settled by the culling sequence,
 * which gives std::sort, not a stable sort, a repeatable result. The camera entry point clamps the
 * range and picks the direction before it sorts in place.
 */
#include "Runtime/Camera/RenderLoops/DeferredRecordOrder.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// The sign, the exponent's top seven bits: coarse distance bands, nearer first for the negative sort distances.
uint32_t TopByte(float value)
{
    // Each band spans a factor of four in squared distance. A squared distance of 4 is stored as
    // -4.0f, bits 0xC0800000, band 0xC0; 100 is stored as -100.0f, bits 0xC2C80000, band 0xC2. The
    // smaller byte is the nearer band.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits >> 24;
}

// -1: a first; 1: b first; 0: equal in every rule of the shared order. tied tells that the last rule (the sort
// distance) was reached and found equal: only then does the light pre-pass look at its extra word.
int CompareDeferred(const VisibleDrawRecord& a, const VisibleDrawRecord& b, bool frontToBack, bool& tied)
{
    tied = false;
    if (a.layeringWord != b.layeringWord)
        return a.layeringWord < b.layeringWord ? -1 : 1;
    // The queue is compared as a signed 16-bit number, so 0xFFFF counts as -1 and sorts before 0.
    if (int16_t(a.queue) != int16_t(b.queue))
        return int16_t(a.queue) < int16_t(b.queue) ? -1 : 1;
    const bool batchedA = a.staticBatchSubMeshCount != 0;
    const bool batchedB = b.staticBatchSubMeshCount != 0;
    if (batchedA != batchedB)
        return batchedA ? -1 : 1;
    // Batched records leave through this branch whatever their distance. tied stays false for
    // them, so the extra word of the light pre-pass never decides between two of them.
    if (batchedA)
    {
        if (a.batchingKey != b.batchingKey)
            return a.batchingKey < b.batchingKey ? -1 : 1;
        if (a.staticBatchId != b.staticBatchId)
            return a.staticBatchId < b.staticBatchId ? -1 : 1;
        if (a.staticBatchFirstSubMesh != b.staticBatchFirstSubMesh)
            return a.staticBatchFirstSubMesh < b.staticBatchFirstSubMesh ? -1 : 1;
        return 0;
    }
    // Only the coarse band is compared here, so records within one band can still group by
    // lightmap and batching key below.
    if (frontToBack && TopByte(a.sortDistance) != TopByte(b.sortDistance))
        return TopByte(a.sortDistance) < TopByte(b.sortDistance) ? -1 : 1;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex ? -1 : 1;
    if (a.batchingKey != b.batchingKey)
        return a.batchingKey < b.batchingKey ? -1 : 1;
    // Unlike the keys above, the larger geometry key goes first.
    if (a.geometryKey != b.geometryKey)
        return a.geometryKey > b.geometryKey ? -1 : 1;
    // Sort distances are negated squared distances: the larger is the nearer.
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance ? -1 : 1;
    tied = true;
    return 0;
}
}  // namespace

bool DeferredSortsFrontToBack(int32_t opaqueSortMode, bool hiddenSurfaceRemoval)
{
    // Modes other than 0 and 1 sort without distance bands.
    if (opaqueSortMode == 0)
        return !hiddenSurfaceRemoval;
    return opaqueSortMode == 1;
}

bool DeferredRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b, bool frontToBack)
{
    bool tied;
    const int order = CompareDeferred(a, b, frontToBack, tied);
    return order != 0 ? order < 0 : a.sequence < b.sequence;
}

bool LegacyDeferredRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b, bool frontToBack)
{
    bool tied;
    const int order = CompareDeferred(a, b, frontToBack, tied);
    if (order != 0)
        return order < 0;
    // The larger word goes first, and only when even the exact sort distances were equal.
    if (tied && a.tieBreakWord != b.tieBreakWord)
        return a.tieBreakWord > b.tieBreakWord;
    return a.sequence < b.sequence;
}

void SortDeferredRecords(VisibleDrawRecord* begin, VisibleDrawRecord* end, bool frontToBack, bool legacy)
{
    if (legacy)
        std::sort(begin, end, [frontToBack](const VisibleDrawRecord& a, const VisibleDrawRecord& b) {
            return LegacyDeferredRecordBefore(a, b, frontToBack);
        });
    else
        std::sort(begin, end,
                  [frontToBack](const VisibleDrawRecord& a, const VisibleDrawRecord& b) { return DeferredRecordBefore(a, b, frontToBack); });
}

void SortCameraDeferredRecords(const Camera& camera, CullResults& results, size_t begin, size_t end, bool legacy)
{
    // The end is clamped first and the begin against it: with 10 records, a range of 12 to 20
    // becomes 10 to 10, which sorts nothing.
    end = std::min(end, results.records.size());
    begin = std::min(begin, end);
    const bool frontToBack = DeferredSortsFrontToBack(camera.GetOpaqueSortMode(), GraphicsCapsInstance().hasHiddenSurfaceRemoval);
    SortDeferredRecords(results.records.begin() + begin, results.records.begin() + end, frontToBack, legacy);
}
