/*
 * Turns canvas elements into draw data in steps: elements become records that hold mesh
 * references, the records get depths and a draw order, one serial walk groups them into batches
 * and draw items with running buffer offsets, and a last pass completes one geometry instance per
 * place. The steps share nothing but the arrays handed from one to the next and a warning flag.
 * From the sort on, records are reached through pointers, and instances keep raw pointers to
 * records and meshes, so record arrays must not move or be released before the instances are done
 * with. References are dropped either through the records or through the run list, not both.
 */
#include "Runtime/UI/CanvasBatchStages.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/UI/CanvasBatchDepths.h"
#include "Runtime/UI/CanvasBatchSort.h"
#include "Runtime/UI/CanvasVertexAlpha.h"

namespace UI
{
namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// An empty box has infinite corners and fails too, which keeps it out of the unions of bounds
// below.
inline bool IsFiniteBox(const CanvasBox& box)
{
    return IsFinite(box.min) && IsFinite(box.max);
}

// A record with a range outside its mesh, or an index outside its own vertex range, would make the
// fill read past the mesh's arrays or write indices outside its draw item.
bool SubMeshFitsMesh(const SubMesh& subMesh, const SharedMeshData& mesh)
{
    // The sums are 64-bit so that a large start cannot wrap to a small end and pass: in 32 bits
    // 4294967295 + 2 would become 1.
    uint64_t vertexEnd = uint64_t(subMesh.firstVertex) + subMesh.vertexCount;
    uint64_t indexEnd = uint64_t(subMesh.firstByte / 2) + subMesh.indexCount;
    // An odd byte offset would be rounded down by the division, so that byte 7 would be read as
    // index 3, which starts at byte 6. The ranges are checked before the scan below because the
    // scan reads the index array through them.
    if ((subMesh.firstByte & 1) != 0 || vertexEnd > mesh.GetVertexCount() || indexEnd > mesh.GetIndexCount() ||
        !mesh.HasVertexData() || !mesh.vertexData.GetChannel(kShaderChannelVertex).IsValid())
        return false;
    // Indices count from the start of the mesh, not of the submesh: with firstVertex 100 and
    // vertexCount 4 only 100 to 103 pass.
    const uint16_t* indices = mesh.GetIndices() + subMesh.firstByte / 2;
    for (uint32_t i = 0; i < subMesh.indexCount; ++i)
        if (indices[i] < subMesh.firstVertex || indices[i] >= vertexEnd)
            return false;
    return true;
}

std::atomic<bool> s_OversizeWarned{false};

void WarnOversizeOnce()
{
    // The exchange reads and sets in one step, so of several workers that get here together just
    // one sees false and logs.
    if (!s_OversizeWarned.exchange(true))
        VELMO_LOG_WARNING("A canvas record has more than 65535 vertices and is not drawn.");
}

bool MaterialExists(const CanvasBatchParameters& parameters, int32_t material)
{
    // Id 0 is turned down here, so the callback is not asked about it. An unused slot in
    // vertexAlphaMaterials is 0 as well and therefore matches no material that gets past this
    // check.
    if (material == 0)
        return false;
    return parameters.materialExists == nullptr || parameters.materialExists(material);
}

// Compares the material first, because the answer for the other materials does not depend on the
// vertices and their scan can be skipped.
bool HiddenByVertexAlpha(const CanvasBatchParameters& parameters, int32_t material, const SubMesh& subMesh, const SharedMeshData& mesh)
{
    if (material != parameters.vertexAlphaMaterials[0] && material != parameters.vertexAlphaMaterials[1])
        return false;
    return SubMeshVerticesFullyTransparent(mesh, subMesh);
}
}  // namespace

// Every field in the initialiser list: a record built in place is written once (default members first and the
// element's values over them cost about a fifth of the records stage).
CanvasRenderRecord::CanvasRenderRecord(const CanvasElement& element, int subMeshIndex)
    : material(subMeshIndex < 0 ? 0 : element.materials[subMeshIndex])
    , textureID(subMeshIndex < 0 ? 0 : element.textureID)
    , alphaTextureID(subMeshIndex < 0 ? 0 : element.alphaTextureID)
    , texelSize(subMeshIndex < 0 ? Vector4f() : element.texelSize)
    , mesh(subMeshIndex < 0 ? nullptr : element.mesh)
    , subMesh(subMeshIndex < 0 ? SubMesh() : element.subMeshes[subMeshIndex])
    , recordIndex(0)
    , localToCanvas(element.localToCanvas)
    , rectA(element.rectA)
    , rectB(element.rectB)
    , canvasBounds(element.canvasBounds)
    , color(element.color)
    , groupAlpha(element.groupAlpha)
    , clipRect(element.clipRect)
    , alphaTexture(element.alphaTexture)
    , clip(element.clip)
    , nestedCanvas(element.nestedCanvas)
    // Bounds that are not finite cover no cell of the depth grid: such a record is ordered strictly by hierarchy, as a
    // rotated one is.
    , flat(element.flat && IsFiniteBox(element.canvasBounds) ? 1 : 0)
    , valid(1)
{
}

CanvasBox CanvasBox::Empty()
{
    // The corners are inverted, min above and max below any finite point, so that the first box
    // joined by minimum and maximum sets both corners.
    return CanvasBox{Vector3f(kInfinity, kInfinity, kInfinity), Vector3f(-kInfinity, -kInfinity, -kInfinity)};
}

bool CanvasBox::IsEmpty() const
{
    // One corner with its infinity on all three axes is enough. A box that is infinite along one
    // axis only does not count as empty.
    return (min.x == kInfinity && min.y == kInfinity && min.z == kInfinity) ||
           (max.x == -kInfinity && max.y == -kInfinity && max.z == -kInfinity);
}

// Derives the canvas bounds, both packed rectangles and the flat flag from localBounds and
// localToCanvas. They go stale when either input changes, and the record constructor copies them
// as they are.
void UpdateElementCanvasBounds(CanvasElement& element)
{
    CanvasBox box = CanvasBox::Empty();
    // Empty local bounds are not transformed, since infinity times a zero matrix entry gives NaN.
    // The canvas bounds then stay empty.
    if (!element.localBounds.IsEmpty())
    {
        const Vector3f& a = element.localBounds.min;
        const Vector3f& b = element.localBounds.max;
        for (int corner = 0; corner < 8; ++corner)
        {
            // The three bits of corner choose min or max per axis: corner 5 (binary 101) takes
            // b.x, a.y and b.z.
            Vector3f p((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z);
            Vector3f q = element.localToCanvas.MultiplyPoint3(p);
            box.Encapsulate(CanvasBox{q, q});
        }
    }
    element.canvasBounds = box;
    // A box from (10, 20) to (30, 50) gives rectA (10, 20, -30, -50) and rectB (30, 50, -10, -20).
    // With the signs laid out so, two boxes overlap when each component of one's rectA is less
    // than the same component of the other's rectB.
    element.rectA = Vector4f(box.min.x, box.min.y, -box.max.x, -box.max.y);
    element.rectB = Vector4f(box.max.x, box.max.y, -box.min.x, -box.min.y);
    // Both ends must lie within 0.001 of the canvas plane. An empty box has infinite z and so is
    // not flat.
    element.flat = std::fabs(box.min.z) <= 0.001f && std::fabs(box.max.z) <= 0.001f ? 1 : 0;
}

// Sums the bytes of the channels CanvasVertexChannelMask names for the same flags, so a channel
// added to one must be added to the other. Normal, TexCoord1 and Tangent together give 24 + 12 + 8
// + 16 = 60.
uint32_t CanvasVertexStride(int32_t channelFlags)
{
    uint32_t stride = 24;
    if (channelFlags & kCanvasChannelNormal)
        stride += 12;
    for (int32_t flag : {kCanvasChannelTexCoord1, kCanvasChannelTexCoord2, kCanvasChannelTexCoord3})
        if (channelFlags & flag)
            stride += 8;
    if (channelFlags & kCanvasChannelTangent)
        stride += 16;
    return stride;
}

uint32_t CanvasVertexChannelMask(int32_t channelFlags)
{
    uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (channelFlags & kCanvasChannelNormal)
        mask |= 1u << kShaderChannelNormal;
    if (channelFlags & kCanvasChannelTexCoord1)
        mask |= 1u << kShaderChannelTexCoord1;
    if (channelFlags & kCanvasChannelTexCoord2)
        mask |= 1u << kShaderChannelTexCoord2;
    if (channelFlags & kCanvasChannelTexCoord3)
        mask |= 1u << kShaderChannelTexCoord3;
    if (channelFlags & kCanvasChannelTangent)
        mask |= 1u << kShaderChannelTangent;
    return mask;
}

namespace
{
// Mesh references taken and dropped in runs of records that share a mesh: one atomic operation per
// run instead of one per record, so workers collecting elements of one shared mesh do not all write
// its count's cache line.
struct MeshReferenceRun
{
    SharedMeshData* mesh = nullptr;
    int32_t count = 0;
    dynamic_array<CanvasMeshReferenceRun>* taken = nullptr;

    // Counts a reference without taking it yet. Until Flush, something else must keep the mesh
    // alive.
    void Add(SharedMeshData* next)
    {
        // Only neighbours are joined: meshes A, A, B, A give runs of 2, 1 and 1, so one mesh can
        // appear in several runs.
        if (next != mesh)
        {
            Flush();
            mesh = next;
        }
        count++;
    }
    // Has to be called once more after the last Add, or the last run's references are never taken.
    // A second call in a row does nothing, as the count is back to 0.
    void Flush()
    {
        if (mesh != nullptr && count > 0)
        {
            // Relaxed order is enough for an increment, which publishes no data to other threads.
            mesh->refCount.fetch_add(count, std::memory_order_relaxed);
            if (taken != nullptr)
                taken->push_back(CanvasMeshReferenceRun{mesh, count});
        }
        count = 0;
    }
};

// The last submesh checked against its mesh: elements that share a mesh and range need the index scan
// once (a mesh does not change while a build reads it).
struct SubMeshCheck
{
    const SharedMeshData* mesh = nullptr;
    SubMesh subMesh;
    bool fits = false;

    bool Fits(const SubMesh& range, const SharedMeshData& of)
    {
        // The mesh is compared by address and the range by all four fields. A failing answer is
        // remembered like a passing one, and the null mesh at the start makes the first call run
        // the scan.
        if (mesh != &of || subMesh.firstByte != range.firstByte || subMesh.indexCount != range.indexCount ||
            subMesh.firstVertex != range.firstVertex || subMesh.vertexCount != range.vertexCount)
        {
            mesh = &of;
            subMesh = range;
            fits = SubMeshFitsMesh(range, of);
        }
        return fits;
    }
};
}  // namespace

namespace
{
// The records stage reads an element's first submesh and its fields from the texture on, about six of its eleven
// cache lines, with gaps the hardware's stride prefetch does not bridge well: ask for them a few elements ahead.
enum { kElementPrefetchDistance = 4 };

inline void PrefetchElement(const CanvasElement& element)
{
    const char* bytes = reinterpret_cast<const char*>(&element);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
    for (size_t offset = offsetof(CanvasElement, textureID); offset < sizeof(CanvasElement); offset += 64)
        __builtin_prefetch(bytes + offset);
    // The steps above can stop up to 63 bytes short of the end, and an element need not begin on a
    // cache line, so the last byte may lie in one more line.
    __builtin_prefetch(bytes + sizeof(CanvasElement) - 1);
}
}  // namespace

void CollectCanvasRecords(const CanvasElement* elements, int begin, int end, const CanvasBatchParameters& parameters,
                          dynamic_array<CanvasRenderRecord>& records, CanvasRecordTotals& totalsOut,
                          dynamic_array<CanvasMeshReferenceRun>* taken)
{
    // Counted here and added once: the jobs' totals sit side by side, and a count written per record
    // would bounce their cache line between the workers.
    CanvasRecordTotals totals;
    MeshReferenceRun references;
    references.taken = taken;
    SubMeshCheck check;
    for (int e = begin; e < end; ++e)
    {
        if (e + kElementPrefetchDistance < end)
            PrefetchElement(elements[e + kElementPrefetchDistance]);
        const CanvasElement& element = elements[e];
        // Tested before cull and mesh because a placeholder has nothing to draw but must keep its
        // place in the order. It adds to the record count only and takes no mesh reference.
        if (element.nestedCanvas)
        {
            records.emplace_back(element, -1);
            totals.recordCount++;
            continue;
        }
        if (element.cull || element.mesh == nullptr)
            continue;
        // Written as a negated greater-than so that NaN sizes are left out along with zero and
        // negative ones. World space canvases skip this test and keep elements of no width or
        // height.
        if (parameters.screenSpace && !(element.canvasBounds.max.x - element.canvasBounds.min.x > 0.0f &&
                                        element.canvasBounds.max.y - element.canvasBounds.min.y > 0.0f))
            continue;
        if (!(element.color.a > 0.0f) || !(element.groupAlpha > 0.0f))
            continue;
        // Keeps k inside the fixed arrays of materials and submeshes whatever count the element
        // carries.
        int materialCount = std::clamp(element.materialCount, 0, int(kCanvasMaxSubMeshes));
        for (int k = 0; k < materialCount; ++k)
        {
            const SubMesh& subMesh = element.subMeshes[k];
            if (subMesh.vertexCount == 0 || subMesh.indexCount == 0 || !MaterialExists(parameters, element.materials[k]))
                continue;
            // Must come before the alpha test and the record, both of which rely on a range that
            // lies inside the mesh.
            if (!check.Fits(subMesh, *element.mesh))
                continue;
            if (HiddenByVertexAlpha(parameters, element.materials[k], subMesh, *element.mesh))
                continue;
            // One record goes whole into one draw item, so a larger one cannot be split to fit. As
            // this test comes last, no warning is given for a submesh that was left out for
            // another reason.
            if (subMesh.vertexCount > kCanvasMaxDrawItemVertices)
            {
                WarnOversizeOnce();
                continue;
            }
            // Built where it stays: a record is a quarter kilobyte.
            const CanvasRenderRecord& record = records.emplace_back(element, k);
            // The constructor copies the mesh pointer without counting it. This call supplies the
            // reference that the release functions drop later, so the two must stay paired.
            references.Add(element.mesh);
            totals.recordCount++;
            totals.vertexCount += subMesh.vertexCount;
            totals.indexCount += subMesh.indexCount;
            // Bounds that are not finite would spoil the union that sizes the depth cells. The
            // record itself is still kept and drawn.
            if (IsFiniteBox(record.canvasBounds))
                totals.bounds.Encapsulate(record.canvasBounds);
        }
    }
    references.Flush();
    // The totals are added to what is there, as the records are appended, so the caller starts
    // both off empty.
    totalsOut.recordCount += totals.recordCount;
    totalsOut.vertexCount += totals.vertexCount;
    totalsOut.indexCount += totals.indexCount;
    totalsOut.bounds.Encapsulate(totals.bounds);
}

namespace
{
// A run holds count references: all but one go at once, the last through Release so that a mesh nobody else holds
// is freed.
void DropMeshReferences(SharedMeshData* mesh, int32_t count)
{
    // For a run of 5 this subtracts 4 and Release drops the fifth. A count of 0 would still
    // release one, so a run must hold at least 1.
    if (count > 1)
        mesh->refCount.fetch_sub(count - 1, std::memory_order_release);
    mesh->Release();
}
}  // namespace

void ReleaseCanvasRecords(dynamic_array<CanvasRenderRecord>& records)
{
    SharedMeshData* run = nullptr;
    int32_t count = 0;
    for (CanvasRenderRecord& record : records)
    {
        // A placeholder has no mesh and does not end the run: A, placeholder, A is dropped as one
        // run of 2.
        if (record.mesh == nullptr)
            continue;
        if (record.mesh != run)
        {
            if (run != nullptr)
                DropMeshReferences(run, count);
            run = record.mesh;
            count = 0;
        }
        count++;
        // Cleared before the run is dropped, so no record is left pointing at a mesh that the drop
        // may free.
        record.mesh = nullptr;
    }
    if (run != nullptr)
        DropMeshReferences(run, count);
    records.clear();
}

void ReleaseCanvasMeshReferences(dynamic_array<CanvasMeshReferenceRun>& runs)
{
    for (const CanvasMeshReferenceRun& run : runs)
        DropMeshReferences(run.mesh, run.count);
    runs.clear();
}

int32_t CanvasCellSizeFromRect(float width, float height, float bucketSize)
{
    // A 1920 by 1080 canvas with bucket size 0.1 gives 192.
    float product = std::max(width, height) * bucketSize;
    if (!(product > 0.0f))
        product = 0.0f;   // NaN and negatives
    // This is the largest float below 2^31. Converting a larger one, or infinity, to int32_t would
    // be undefined.
    product = std::min(product, 2147483520.0f);
    return std::max(1, int32_t(product));
}

int32_t CanvasBuildCellSize(int32_t canvasCellSize, float bucketSize, const CanvasBox& recordBounds)
{
    if (recordBounds.IsEmpty())
        return std::max(canvasCellSize, 120);
    float side = std::max(recordBounds.max.x - recordBounds.min.x, recordBounds.max.y - recordBounds.min.y);
    float product = side * bucketSize;
    if (!(product > 0.0f))
        product = 0.0f;
    product = std::min(product, 2147483520.0f);
    // Records 3000 wide with bucket size 0.1 ask for 300, which wins over a canvas cell of 192.
    // The 1 keeps the result positive whatever the canvas cell is.
    return std::max({canvasCellSize, int32_t(product), 1});
}

bool CanCanvasRecordsBatch(const CanvasRenderRecord& older, const CanvasRenderRecord& newer)
{
    return CanCanvasIdentitiesBatch(CanvasBatchIdentityOf(older), CanvasBatchIdentityOf(newer));
}

void SortCanvasRecords(const CanvasRenderRecord* const* records, int count, int32_t cellSize,
                       dynamic_array<const CanvasRenderRecord*>& sorted, dynamic_array<int32_t>* depths)
{
    const size_t n = size_t(std::max(count, 0));
    dynamic_array<CanvasDepthInput> inputs(kMemTempJobAlloc);
    dynamic_array<CanvasBatchIdentity> identities(kMemTempJobAlloc);
    dynamic_array<int32_t> ownDepths(kMemTempJobAlloc);
    inputs.resize_uninitialized(n);
    identities.resize_uninitialized(n);
    // The sort needs the depths even when the caller does not want them, so they then go to a
    // local array.
    dynamic_array<int32_t>& recordDepths = depths != nullptr ? *depths : ownDepths;
    recordDepths.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
        DescribeCanvasRecord(*records[i], cellSize, inputs[i], identities[i]);
    dynamic_array<CanvasDepthOverlap> overlaps(kMemTempJobAlloc);
    dynamic_array<uint8_t> overlapped(n, 0, kMemTempJobAlloc), shareOf(kMemTempJobAlloc);
    shareOf.resize_uninitialized(n);
    DealCanvasRecordCells(inputs.data(), int(n), 1, shareOf.data());
    std::atomic<bool> gaveUp{false};
    FindCanvasDepthOverlaps(inputs.data(), identities.data(), shareOf.data(), int(n), 0, 1, n * kCanvasDepthOverlapsPerRecord + 1024, overlaps,
                            overlapped.data(), gaveUp);
    // The flag is read only once the search has returned, because the depths need its final value.
    ResolveCanvasDepths(inputs.data(), identities.data(), int(n), &overlaps, 1, overlapped.data(), gaveUp.load(),
                        recordDepths.data());
    // One run and one share: the jobs' pieces on the calling thread.
    dynamic_array<CanvasPackedKey> keys(kMemTempJobAlloc), spare(kMemTempJobAlloc);
    keys.resize_uninitialized(n);
    spare.resize_uninitialized(n);
    SortCanvasKeyRun(identities.data(), recordDepths.data(), 0, int(n), keys.data(), spare.data());
    // A run list holds one more entry than there are runs, the last being the end. One run and one
    // share likewise need (1 + 1) x 1 = 2 cuts.
    const int32_t runStarts[2] = {0, int32_t(n)};
    int32_t cuts[2];
    CutCanvasKeyRuns(keys.data(), runStarts, 1, 1, cuts);
    // The merge writes briefs along with the pointers. They are dropped here, and
    // BuildCanvasBatches makes its own from the sorted records.
    dynamic_array<CanvasSortedBrief> briefs(kMemTempJobAlloc);
    briefs.resize_uninitialized(n);
    sorted.resize_uninitialized(n);
    MergeCanvasKeyShare(keys.data(), cuts, runStarts, 1, 0, records, sorted.data(), briefs.data());
}

float CanvasGammaToLinear(float value)
{
    // Negative values stay on this straight part, so pow gets no negative base. On the curve
    // below, 0.5 becomes about 0.214.
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    // Values above 1 follow a plain power, so 2 becomes about 4.59. Exactly 1 is returned above
    // without rounding.
    return std::pow(value, 2.2f);
}

namespace
{
// The batch walk and the instances read the records in draw order, scattered over the records jobs' arrays: asking for
// a record some steps ahead hides the memory latency the hardware cannot foresee.
enum { kPrefetchDistance = 8 };

inline void PrefetchRecord(const CanvasRenderRecord* record)
{
    const char* bytes = reinterpret_cast<const char*>(record);
    for (size_t offset = 0; offset < sizeof(CanvasRenderRecord); offset += 64)
        __builtin_prefetch(bytes + offset);
}

bool SameDrawItem(const CanvasRenderRecord& first, const CanvasRenderRecord& record)
{
    // The material is not compared here, because the walk ends the batch on a new material before
    // it asks.
    if (first.clip != record.clip || first.textureID != record.textureID || first.alphaTexture != record.alphaTexture ||
        first.alphaTextureID != record.alphaTextureID)
        return false;
    // Rectangles count only when both records clip; the flags are known to be equal by now. The
    // caller passes the item's first record, so small differences cannot add up along a long item.
    if (record.clip)
        for (int i = 0; i < 4; ++i)
            if (std::fabs(first.clipRect[i] - record.clipRect[i]) > 1e-6f)
                return false;
    return true;
}

CanvasDrawProperties PropertiesOf(const CanvasRenderRecord& record)
{
    CanvasDrawProperties p;
    p.mainTex = record.textureID;
    p.mainTexTexelSize = record.texelSize;
    p.alphaTex = record.alphaTextureID;
    p.textureSampleAdd = record.alphaTexture ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 0, 0);
    p.useClipRect = record.clip ? 1.0f : 0.0f;
    const Vector4f& c = record.clipRect;
    // The record holds a corner and a size, the draw two corners: (10, 20, 100, 50) becomes (10,
    // 20, 110, 70). Without clipping, the infinite rectangle contains every finite point.
    p.clipRect = record.clip ? Vector4f(c.x, c.y, c.x + c.z, c.y + c.w) : Vector4f(-kInfinity, -kInfinity, kInfinity, kInfinity);
    return p;
}
}  // namespace

void GroupCanvasBatches(const CanvasRenderRecord* const* sorted, const CanvasSortedBrief* briefs, int count,
                        CanvasBatchOutput& output)
{
    output.batches.clear();
    output.drawItems.clear();
    output.instances.clear();
    // CompleteCanvasInstances only widens these bounds, so a reused output must start from empty
    // here.
    output.bounds = CanvasBox::Empty();
    // Sized for the case that every record is drawn and cut down after the walk. It must not be
    // resized in between, since place points into it.
    output.places.resize_uninitialized(size_t(std::max(count, 0)));
    // The walk keeps its sums and the open item's counts in locals and writes each place through a pointer.
    CanvasInstancePlace* place = output.places.data();
    int64_t vertices = 0, indices = 0;
    int64_t itemVertices = 0, itemIndices = 0, itemBase = 0;
    // Writes the open item's sums into the last draw item. When a new batch opens its first item,
    // this runs again for an item already closed, with the sums unchanged, and so writes the same
    // numbers.
    auto closeItem = [&]() {
        if (output.drawItems.empty())
            return;
        output.drawItems.back().range.vertexCount = int32_t(itemVertices);
        output.drawItems.back().range.indexCount = int32_t(itemIndices);
    };
    int i = 0;
    while (i < count)
    {
        CanvasBatch batch;
        batch.firstDrawItem = int32_t(output.drawItems.size());
        // A placeholder becomes a batch without draw items and ends the batch before it, so
        // records on either side of it are not joined even when their materials match.
        if (briefs[i].nestedCanvas)
        {
            batch.nestedCanvas = 1;
            output.batches.push_back(batch);
            ++i;
            continue;
        }
        batch.material = sorted[i]->material;
        const int batchFirst = i;
        // No item is open at the start of a batch, which forces a new one: a draw item does not
        // reach across batches.
        int itemFirst = -1;
        for (; i < count; ++i)
        {
            const CanvasSortedBrief& brief = briefs[i];
            // A record whose batch fields equal the previous one's joins that one's batch and draw item (unless the
            // vertex limit splits it); only the others are read.
            bool sameItem = true;
            // The first record of a batch is read whatever its brief says, as sameItem has to turn
            // false to open an item.
            if (i == batchFirst || !brief.sameAsPrevious)
            {
                const CanvasRenderRecord& record = *sorted[i];
                // Leaves i on this record, which then starts the next batch. The first record of a
                // batch passes, as the material is its own, provided the briefs agree with the
                // records about placeholders; that is what moves the outer loop on.
                if (record.nestedCanvas || record.material != batch.material)
                    break;
                sameItem = itemFirst >= 0 && SameDrawItem(*sorted[itemFirst], record);
            }
            // With 65000 vertices in the item, a record of 535 still joins and fills it to 65535,
            // while one of 536 opens a new item.
            if (!sameItem || itemVertices + int64_t(brief.vertexCount) > kCanvasMaxDrawItemVertices)
            {
                closeItem();
                CanvasDrawItem item;
                item.properties = PropertiesOf(*sorted[i]);
                item.range.topology = 0;
                // Indices take two bytes each: after 300 indices the next item starts at byte 600.
                item.range.firstIndexByte = int32_t(indices * 2);
                item.range.baseVertex = int32_t(vertices);
                output.drawItems.push_back(item);
                itemFirst = i;
                itemBase = vertices;
                itemVertices = 0;
                itemIndices = 0;
            }
            place->sortedIndex = i;
            // Both records of an item that starts at vertex 100, with 4 vertices each, get base
            // vertex 100, while their buffer vertices are 100 and 104. Indices are rebased against
            // the former and vertices written at the latter.
            place->baseVertex = int32_t(itemBase);
            place->bufferVertex = uint32_t(vertices);
            place->bufferIndex = uint32_t(indices);
            ++place;
            itemVertices += brief.vertexCount;
            itemIndices += brief.indexCount;
            vertices += brief.vertexCount;
            indices += brief.indexCount;
        }
        closeItem();
        batch.drawItemCount = int32_t(output.drawItems.size()) - batch.firstDrawItem;
        output.batches.push_back(batch);
    }
    // Placeholders took no place, so 10 records with 2 placeholders leave 8.
    output.places.resize_uninitialized(size_t(place - output.places.data()));
    output.vertexCount = vertices;
    output.indexCount = indices;
}

void CompleteCanvasInstances(const CanvasRenderRecord* const* sorted, const CanvasInstancePlace* places,
                             CanvasGeometryInstance* instances, int count, float canvasAlpha, bool linear, CanvasBox& bounds)
{
    // Rounds the canvas alpha to a step of 1/255: 0.5 becomes 128/255, about 0.502.
    const float alpha = std::floor(canvasAlpha * 255.0f + 0.5f) / 255.0f;
    for (int n = 0; n < count; ++n)
    {
        if (n + kPrefetchDistance < count)
            PrefetchRecord(sorted[places[n + kPrefetchDistance].sortedIndex]);
        const CanvasInstancePlace& place = places[n];
        CanvasGeometryInstance& instance = instances[n];
        const CanvasRenderRecord& record = *sorted[place.sortedIndex];
        // The instance points at the record and its mesh without taking a reference, so the
        // records' references must outlast it.
        instance.record = &record;
        instance.mesh = record.mesh;
        instance.firstVertex = record.subMesh.firstVertex;
        instance.vertexCount = record.subMesh.vertexCount;
        instance.firstIndexByte = record.subMesh.firstByte;
        instance.indexCount = record.subMesh.indexCount;
        instance.localToCanvas = record.localToCanvas;
        instance.baseVertex = place.baseVertex;
        instance.bufferVertex = place.bufferVertex;
        instance.bufferIndex = place.bufferIndex;
        ColorRGBAf tint = record.color;
        // Only red, green and blue are converted. Alpha is a coverage factor and is multiplied in
        // unchanged below.
        if (linear)
        {
            tint.r = CanvasGammaToLinear(tint.r);
            tint.g = CanvasGammaToLinear(tint.g);
            tint.b = CanvasGammaToLinear(tint.b);
        }
        // The canvas colour is white: its red, green and blue stay 1 in either colour space.
        instance.color = ColorRGBAf(tint.r, tint.g, tint.b, alpha * record.color.a * record.groupAlpha);
        instance.valid = 1;
        // Widens the caller's box, so ranges completed in parallel each need a box of their own,
        // to be joined afterwards.
        if (IsFiniteBox(record.canvasBounds))
            bounds.Encapsulate(record.canvasBounds);
    }
}

void BuildCanvasBatches(const CanvasRenderRecord* const* sorted, int count, float canvasAlpha, bool linear,
                        CanvasBatchOutput& output)
{
    dynamic_array<CanvasSortedBrief> briefs(kMemTempJobAlloc);
    briefs.resize_uninitialized(size_t(std::max(count, 0)));
    DescribeSortedCanvasRecords(sorted, count, briefs.data());
    GroupCanvasBatches(sorted, briefs.data(), count, output);
    // Sized from places, not count, and only after the grouping has cut places to the drawn
    // records. Each place's sortedIndex leads back to its record.
    output.instances.resize_uninitialized(output.places.size());
    CompleteCanvasInstances(sorted, output.places.data(), output.instances.data(), int(output.instances.size()), canvasAlpha,
                            linear, output.bounds);
}

}  // namespace UI
