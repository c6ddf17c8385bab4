/*
 * Turns visible records into shadow-caster ranges, each a run of one node's draw items, and draws
 * them in jobs. CollectShadowCasterRanges fills the set first; RenderShadowCasterPass then cuts
 * its ranges into shares, and each job sorts and draws its own share with a pass state of its own.
 * The set and the jobs point into the cull results, so these must stay unchanged until the pass
 * has returned.
 */
#include "Runtime/Lighting/Shadows/ShadowCasterJobs.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/DepthAndReplacementPasses.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Foundation/Math/PlaneCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Shaders/Material.h"

// Empties the set, then walks the records, or just those in only, in their given order. A node
// whose casters are split by another node's gets one range for each run.
void CollectShadowCasterRanges(const CullResults& results, const dynamic_array<int32_t>* only, const dynamic_array<uint32_t>* recordMasks,
                               const Matrix4x4f& cullingViewProjection, ShadowCasterSet& out)
{
    out.ranges.resize_uninitialized(0);
    out.items.resize_uninitialized(0);
    out.cullingViewProjection = cullingViewProjection;
    const size_t count = only != nullptr ? only->size() : results.records.size();
    for (size_t i = 0; i < count; ++i)
    {
        const size_t r = only != nullptr ? size_t((*only)[i]) : i;
        // Without masks, or past their end, a record gets bit 0, the bit tested for a pass that is
        // neither a cascade nor a cube face.
        const uint32_t mask = recordMasks != nullptr && r < recordMasks->size() ? (*recordMasks)[r] : 1u;
        int32_t subShader = -1;
        Shader* shader = nullptr;
        if (mask == 0 || !FindDepthPass(results, ReplacementInfo(), r, true, subShader, shader))
            continue;
        const int32_t node = results.records[r].nodeIndex;
        if (out.ranges.empty() || out.ranges.back().nodeIndex != node || out.ranges.back().endItem != out.items.size())
        {
            ShadowCasterRange range;
            range.nodeIndex = node;
            range.bounds = &results.nodes.nodes[size_t(node)].worldBounds;
            range.cascadeMask = 0;
            range.firstItem = range.endItem = out.items.size();
            out.ranges.push_back(range);
        }
        out.items.push_back(ShadowCasterDrawItem{int32_t(r), subShader, shader});
        out.ranges.back().endItem = out.items.size();
        // Selection works by range: records of one node with masks 1 and 4 give 5, and both then
        // draw in cascades 0 and 2.
        out.ranges.back().cascadeMask |= mask;
    }
}

uint64_t ShadowCasterSortKey(bool bothFaces, uint32_t materialSortID, uint32_t batchingKey, uint32_t subMesh, uint32_t distance)
{
    // From the top: bit 63 both faces, 62 to 40 material, 39 to 24 batching key, 23 to 16 submesh,
    // 15 to 0 distance. Distance therefore orders only casters alike in all the rest. Fields are
    // cut to their width: material ids that differ by 0x800000 look the same here, which is why
    // the draw loop compares the materials too.
    return (uint64_t(bothFaces ? 1u : 0u) << 63) | (uint64_t(materialSortID & 0x7FFFFFu) << 40) | (uint64_t(batchingKey & 0xFFFFu) << 24) |
           (uint64_t(subMesh & 0xFFu) << 16) | uint64_t(distance & 0xFFFFu);
}

uint32_t ShadowCasterDistance(uint32_t staticBatchSubMeshCount, uint32_t staticBatchFirstSubMesh, const Vector3f& centre,
                              const Matrix4x4f& cullingViewProjection)
{
    // A static batch sorts by its first submesh in place of depth. SortedEntries sets its submesh
    // field to 0, so that pieces alike in material and batching key follow this order.
    if (staticBatchSubMeshCount != 0)
        return staticBatchFirstSubMesh;
    const Vector4f clip = cullingViewProjection.MultiplyVector4(Vector4f(centre.x, centre.y, centre.z, 1.0f));
    const float depth = clip.z / clip.w;
    // Not a number, or behind: nearest.
    if (!(depth >= 0.0f))
        return 0;
    // Depth 0.5 gives 8191 and anything from 1 up gives 16383, which fits the key's 16 bits. The
    // cap also keeps an infinite depth (w of 0) out of the integer conversion.
    return uint32_t(std::fmin(depth, 1.0f) * 16383.0f);
}

void SplitShadowCasterJobs(int32_t rangeCount, int32_t deviceJobs, int32_t passes, dynamic_array<ShadowCasterJobRange>& out)
{
    out.resize_uninitialized(0);
    if (rangeCount <= 0 || passes <= 0)
        return;
    // One job for every 128 ranges begun, at most deviceJobs but at least one, so the division
    // below never has a zero divisor. 301 ranges with 4 device jobs give 428 / 128 = 3 jobs: two
    // of 100 ranges, and the last takes the remainder, 101.
    const int32_t perPass = std::max(1, std::min(deviceJobs, (rangeCount + 127) / 128));
    const int32_t each = rangeCount / perPass;
    for (int32_t pass = 0; pass < passes; ++pass)
        for (int32_t j = 0; j < perPass; ++j)
            out.push_back(ShadowCasterJobRange{pass, j * each, j + 1 < perPass ? each : rangeCount - j * each});
}

void PrepareShadowCasterScratches(ShadowMapJobHeaderScratch* const* scratches, int count, PassShaderState& passState)
{
    for (int i = 0; i < count; ++i)
    {
        // A lone job writes straight into the caller's state. Several would write into it at once,
        // so each works on its own copy and the caller's state keeps none of their changes.
        if (count == 1)
        {
            scratches[i]->state = &passState;
            continue;
        }
        PassShaderState::CopyFrom(scratches[i]->copy, passState);
        scratches[i]->state = &scratches[i]->copy;
    }
}

namespace
{
struct SortEntry
{
    uint64_t key;
    int32_t range;
    // Index into the whole set's items, while range counts from the first range handed to the job.
    int32_t item;
};

// Two entries of one key keep the order of their ranges and items, so the drawing is the same however it is split.
bool EntryBefore(const SortEntry& a, const SortEntry& b)
{
    if (a.key != b.key)
        return a.key < b.key;
    if (a.range != b.range)
        return a.range < b.range;
    return a.item < b.item;
}

int32_t FindShadowBiasIndex()
{
    int32_t index = -1;
    return FindBuiltinVectorName("velmo_LightShadowBias", index) ? index : -1;
}

// Just the sign can start a new segment: fades of 0.2 and 0.7 both give 1, and a fade that is not
// a number gives 0.
int FadeSign(float fade)
{
    return fade > 0.0f ? 1 : (fade < 0.0f ? -1 : 0);
}

// Trails and lines (renderer types 4 to 7) have no normals to push along: they draw without the normal bias.
bool WithoutNormalBias(const RenderNode& node)
{
    const int type = node.renderer != nullptr ? node.renderer->GetRendererType() : 0;
    return type >= 4 && type <= 7;
}

// A range the pass draws: its visibility byte when given, else its cascade bit.
bool RangeSelected(const ShadowCasterRange* ranges, int32_t r, int pass, const uint8_t* visibility)
{
    return visibility != nullptr ? visibility[r] != 0 : (ranges[r].cascadeMask & (1u << pass)) != 0;
}

// The sorted entries of the selected ranges' items into entries (count entries).
void SortedEntries(const CullResults& results, const ShadowCasterSet& casters, int pass, const ShadowCasterRange* ranges, int32_t rangeCount,
                   const uint8_t* visibility, SortEntry* entries)
{
    size_t n = 0;
    for (int32_t r = 0; r < rangeCount; ++r)
    {
        // The same test as in CountEntries: the caller made room for just that many entries.
        if (!RangeSelected(ranges, r, pass, visibility))
            continue;
        const ShadowCasterRange& range = ranges[r];
        const RenderNode& node = results.nodes.nodes[size_t(range.nodeIndex)];
        const bool bothFaces = node.renderer != nullptr && node.renderer->GetCastShadows() == 2;
        for (uint64_t i = range.firstItem; i < range.endItem; ++i)
        {
            const VisibleDrawRecord& record = results.records[size_t(casters.items[size_t(i)].record)];
            const uint32_t staticCount = record.staticBatchSubMeshCount;
            const uint32_t distance = ShadowCasterDistance(staticCount, record.staticBatchFirstSubMesh, range.bounds->GetCenter(),
                                                           casters.cullingViewProjection);
            const uint32_t material = record.material != nullptr ? uint32_t(record.material->GetInstanceID()) : 0u;
            entries[n++] = SortEntry{ShadowCasterSortKey(bothFaces, material, record.batchingKey, staticCount != 0 ? 0u : uint32_t(record.subMesh), distance),
                                     r, int32_t(i)};
        }
    }
    std::sort(entries, entries + n, &EntryBefore);
}

size_t CountEntries(int pass, const ShadowCasterRange* ranges, int32_t rangeCount, const uint8_t* visibility)
{
    size_t n = 0;
    for (int32_t r = 0; r < rangeCount; ++r)
        if (RangeSelected(ranges, r, pass, visibility))
            n += size_t(ranges[r].endItem - ranges[r].firstItem);
    return n;
}
}  // namespace

// Sorts the selected ranges' items, then draws them in segments that share a shader, material,
// fade sign and bias. The result counts the draws made, without entries whose pass could not be
// applied. View, world and shadow bias are put back at the end.
int DrawShadowCasterRanges(GfxDevice& device, int pass, const CullResults& results, const ShadowCasterSet& casters, PassShaderState& passState,
                           const ShadowCasterRange* ranges, int32_t rangeCount, bool dynamicBatching, const uint8_t* visibility)
{
    (void)dynamicBatching;  // casters draw one by one: no caster node kind here batches
    const size_t count = CountEntries(pass, ranges, rangeCount, visibility);
    if (count == 0)
        return 0;
    // A few entries sort on the stack; more in temporary memory.
    constexpr size_t kStackEntries = 2000 / sizeof(SortEntry);
    SortEntry onStack[kStackEntries];
    dynamic_array<SortEntry> inMemory(kMemTempAlloc);
    SortEntry* entries = onStack;
    if (count > kStackEntries)
    {
        inMemory.resize_uninitialized(count);
        entries = inMemory.data();
    }
    SortedEntries(results, casters, pass, ranges, rangeCount, visibility, entries);

    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    const int32_t biasIndex = FindShadowBiasIndex();
    // A copy, because the loop overwrites the device's value and the end of the function needs the
    // first one back.
    const Vector4f bias = biasIndex >= 0 ? device.GetBuiltinValues().GetVector(biasIndex) : Vector4f(0, 0, 0, 0);
    const Vector4f flatBias(bias.x, bias.y, 0.0f, bias.w);

    int draws = 0;
    bool started = false, bothFaces = false, flat = false, reapply = false;
    int fade = 0;
    const ShadowCasterDrawItem* applied = nullptr;
    int channels = -1;
    for (size_t e = 0; e < count; ++e)
    {
        const SortEntry& entry = entries[e];
        const ShadowCasterDrawItem& item = casters.items[size_t(entry.item)];
        const VisibleDrawRecord& record = results.records[size_t(item.record)];
        const RenderNode& node = results.nodes.nodes[size_t(ranges[entry.range].nodeIndex)];
        const bool entryBothFaces = (entry.key >> 63) != 0;
        const bool entryFlat = WithoutNormalBias(node);
        const int entryFade = FadeSign(node.lodFade);
        // For the first entry !started ends the test before entries[e - 1] or the null applied is
        // read. The shift by 40 leaves the both-faces and material bits, so a new batching key,
        // submesh or distance does not start a group on its own.
        const bool groupChanged = !started || (entry.key >> 40) != (entries[e - 1].key >> 40) || applied->shader != item.shader ||
                                  applied->subShader != item.subShader || results.records[size_t(applied->record)].material != record.material;
        const bool segment = groupChanged || entryFade != fade || entryFlat != flat;
        if (segment)
        {
            if (biasIndex >= 0 && (!started || entryFlat != flat))
            {
                device.GetBuiltinValues().GetVector(biasIndex) = entryFlat ? flatBias : bias;
                device.GetBuiltinValues().dirty = true;
            }
            // The loop starts as if the last caster were one-sided.
            if (entryBothFaces != bothFaces)
                device.SetForceCullMode(entryBothFaces ? 0 : -1);
            // Both faces is the key's top bit, so one-sided entries come first and the forced cull
            // mode switches at most once in the loop; the check after the loop undoes it.
            bothFaces = entryBothFaces;
            flat = entryFlat;
            fade = entryFade;
            started = true;
        }
        // A node's own properties go with its draw: the pass is applied again around it.
        if (segment || reapply || node.properties != nullptr)
        {
            channels = PrepareDepthPass(record, item.shader, item.subShader, passState);
            applied = &item;
        }
        // The next entry must not inherit these properties, so it applies the pass again even
        // within the same segment.
        reapply = node.properties != nullptr;
        // channels stays -1 until the pass is next applied, so entries that share it are skipped
        // as well.
        if (channels == -1)
            continue;
        DrawRecordNode(device, results, record, uint32_t(channels));
        ++draws;
    }
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    if (bothFaces)
        device.SetForceCullMode(-1);
    if (biasIndex >= 0 && flat)
    {
        device.GetBuiltinValues().GetVector(biasIndex) = bias;
        device.GetBuiltinValues().dirty = true;
    }
    return draws;
}

namespace
{
struct PassContext
{
    const ShadowCasterPass& pass;
    const CullResults& results;
    const ShadowCasterSet& casters;
};

// One scratch's job: a cube face first culls its ranges by the face's side planes.
void ShadowCasterJob(GfxAsyncCommandItem* item, void* userData)
{
    ShadowMapJobHeaderScratch& scratch = *static_cast<ShadowMapJobHeaderScratch*>(item);
    const PassContext& context = *static_cast<const PassContext*>(userData);
    if (context.pass.kind != kShadowCasterPassCubeFace)
    {
        scratch.draws = DrawShadowCasterRanges(*scratch.device, context.pass.kind == kShadowCasterPassCascade ? scratch.pass : 0, context.results,
                                               context.casters, *scratch.state, scratch.ranges, scratch.rangeCount, scratch.dynamicBatching, nullptr);
        return;
    }
    Plane planes[6];
    ExtractProjectionPlanes(context.pass.faceViewProjection, planes);
    dynamic_array<uint8_t> visible(kMemTempAlloc);
    visible.resize_uninitialized(size_t(scratch.rangeCount));
    // The count of 4 tests the side planes and leaves out the other two, so no caster is dropped
    // for its distance. The bytes count from this scratch's first range, as the drawing does.
    for (int32_t r = 0; r < scratch.rangeCount; ++r)
        visible[size_t(r)] = AABBIntersectsPlanes(*scratch.ranges[r].bounds, planes, 4) ? 1 : 0;
    scratch.draws = DrawShadowCasterRanges(*scratch.device, 0, context.results, context.casters, *scratch.state, scratch.ranges, scratch.rangeCount,
                                           scratch.dynamicBatching, visible.data());
}
}  // namespace

int RenderShadowCasterPass(GfxDevice& device, const ShadowCasterPass& pass, const CullResults& results, const ShadowCasterSet& casters,
                           PassShaderState& passState, int* jobs)
{
    if (jobs != nullptr)
        *jobs = 0;
    dynamic_array<ShadowCasterJobRange> split(kMemTempAlloc);
    // One pass at a time: each split entry has pass 0, and the scratch takes its pass from
    // pass.index instead.
    SplitShadowCasterJobs(int32_t(casters.ranges.size()), device.GetJobThreadCount(), 1, split);
    if (split.empty())
        return 0;
    // Past a few scratches their pointers go to temporary memory rather than the stack.
    constexpr size_t kStackScratches = 249;
    GfxAsyncCommandItem* itemsOnStack[kStackScratches];
    ShadowMapJobHeaderScratch* scratchesOnStack[kStackScratches];
    dynamic_array<GfxAsyncCommandItem*> itemsInMemory(kMemTempAlloc);
    dynamic_array<ShadowMapJobHeaderScratch*> scratchesInMemory(kMemTempAlloc);
    GfxAsyncCommandItem** items = itemsOnStack;
    ShadowMapJobHeaderScratch** scratches = scratchesOnStack;
    if (split.size() > kStackScratches)
    {
        itemsInMemory.resize_uninitialized(split.size());
        scratchesInMemory.resize_uninitialized(split.size());
        items = itemsInMemory.data();
        scratches = scratchesInMemory.data();
    }
    for (size_t j = 0; j < split.size(); ++j)
    {
        // Just the pointers may lie on the stack; each scratch is its own allocation, freed under
        // the same label once its draws are summed.
        ShadowMapJobHeaderScratch* scratch = VELMO_NEW(ShadowMapJobHeaderScratch, kMemTempJobAlloc)();
        scratch->ranges = casters.ranges.data() + split[j].firstRange;
        scratch->rangeCount = split[j].rangeCount;
        scratch->pass = pass.index;
        scratches[j] = scratch;
        items[j] = scratch;
    }
    PrepareShadowCasterScratches(scratches, int(split.size()), passState);
    PassContext context{pass, results, casters};
    // The loop below reads and frees the scratches, and the context is a local that holds
    // references, so the code counts on every job having ended when this call returns.
    device.ExecuteAsync(int(split.size()), &ShadowCasterJob, items, &context, JobWaitHandle());
    int draws = 0;
    for (size_t j = 0; j < split.size(); ++j)
    {
        draws += scratches[j]->draws;
        VELMO_DELETE(scratches[j], kMemTempJobAlloc);
    }
    if (jobs != nullptr)
        *jobs = int(split.size());
    return draws;
}
