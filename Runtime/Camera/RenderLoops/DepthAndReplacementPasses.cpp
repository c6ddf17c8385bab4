/*
 * Turns a camera's culled draw records into draws that need no lights. FindReplacementSubShader is
 * the one choice of subshader behind the depth items, the replacement items, the draws and the
 * record filter, so they agree on which records take part. Both passes build a sorted item list,
 * split it into ranges and draw each range through a job function; the replacement path looks the
 * subshader up again for each record it draws. Items hold indexes into results.records, so the
 * records must stay as they are from building to drawing. The list and the job context live on the
 * stack of the Render function and are read by its jobs.
 */
#include "Runtime/Camera/RenderLoops/DepthAndReplacementPasses.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedDeviceData.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

// The index returned belongs to the replacement shader when there is one, else to the record's own
// shader, so it is only meaningful together with that shader.
int FindReplacementSubShader(Shader& shader, const ReplacementInfo& info, const Material& material)
{
    if (info.shader == nullptr)
        return shader.ActiveSubShaderIndex();
    const RuntimeShader* replacement = info.shader->GetRuntimeShader();
    if (replacement == nullptr || replacement->subShaders.empty())
        return -1;
    if (info.tagID <= 0)
        return 0;
    int32_t value = 0;
    const SharedMaterialData* shared = material.GetSharedData();
    // An override on the material wins outright: the shader's own tag is looked up only when the
    // material has none for this tag.
    if (shared != nullptr && shared->m_TagOverrides.Has(info.tagID))
        value = shared->m_TagOverrides.Find(info.tagID);
    else if (const RuntimeShader* own = shader.GetRuntimeShader())
        value = own->FindTagValue(info.tagID, true);
    // Value 0 counts as no tag, so such a record matches nothing, even a replacement subshader
    // that carries the tag.
    if (value == 0)
        return -1;
    // The first match wins, so the order of the replacement's subshaders matters: with values 7,
    // 9, 9 a record of value 9 takes index 1.
    for (int i = 0; i < replacement->SubShaderCount(); ++i)
        if (replacement->subShaders[size_t(i)]->tags.Has(info.tagID) && replacement->subShaders[size_t(i)]->tags.Find(info.tagID) == value)
            return i;
    return -1;
}

// From the top: subshader (bits 56..63), the constant field, ten depth bits (32..41), material
// (24..31), geometry (0..15). Depth therefore outranks material, which only parts records whose
// depth bits are equal. The fields are cut short, so different materials or geometries can share a
// key; that affects the order alone.
uint64_t DepthSortKey(uint32_t geometryID, int32_t materialInstanceID, float distance, int32_t subShader)
{
    // The top ten bits of a float are its sign, exponent and first mantissa bit. Distances 4 and 5
    // both give 0x102, 6 gives 0x103 and 8 gives 0x104, so depth sorts in coarse steps that widen
    // with distance. Among values of one sign, a larger magnitude gives a larger field.
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof(bits));
    // Bits 42..55 hold the static batch's geometry; a node drawn on its own has them all set.
    return uint64_t(geometryID & 0xFFFF) | (uint64_t(uint32_t(materialInstanceID) >> 1 & 0xFF) << 24) | (uint64_t(bits >> 22) << 32) |
           (uint64_t(0x3FFF) << 42) | (uint64_t(uint32_t(subShader) & 0xFF) << 56);
}

namespace
{
// The address of the shared mesh data serves as an id, which brings nodes of one mesh together
// when the higher key fields tie. It can differ from run to run, so nothing but draw order may
// depend on it.
uint32_t GeometryID(const RenderNode& node)
{
    return node.meshData != nullptr ? uint32_t(reinterpret_cast<uintptr_t>(node.meshData->shared) >> 4) : 0u;
}

// Gives null for a null shader, a shader without a runtime form and an index out of range, so
// callers can pass on the -1 of a failed search unchecked.
RuntimeSubShader* SubShaderOf(Shader* shader, int index)
{
    RuntimeShader* form = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return form != nullptr && index >= 0 && index < form->SubShaderCount() ? &form->GetSubShader(index) : nullptr;
}
}  // namespace

bool FindDepthPass(const CullResults& results, const ReplacementInfo& info, size_t r, bool shadowCastersOnly, int32_t& subShader, Shader*& shader)
{
    // A negative index from a caller's list has become a huge size_t by now and is turned away
    // here too.
    if (r >= results.records.size())
        return false;
    const VisibleDrawRecord& record = results.records[r];
    Shader* own = record.material != nullptr ? record.material->ShaderOrErrorShader() : nullptr;
    if (own == nullptr || record.queue > kLastOpaqueQueue)
        return false;
    if (shadowCastersOnly)
    {
        // A node without a renderer counts as casting no shadow.
        const Renderer* renderer = results.nodes.nodes[size_t(record.nodeIndex)].renderer;
        if (renderer == nullptr || renderer->GetCastShadows() == 0)
            return false;
    }
    subShader = FindReplacementSubShader(*own, info, *record.material);
    // The subshader index was found in this same shader; pairing it with the other one would pick
    // an unrelated subshader. Both outputs may be written even when the result is false.
    shader = info.shader != nullptr ? info.shader : own;
    const RuntimeSubShader* form = SubShaderOf(shader, subShader);
    return form != nullptr && form->FindShadowCasterPass() >= 0;
}

int PrepareDepthPass(const VisibleDrawRecord& record, Shader* shader, int32_t subShader, PassShaderState& passState)
{
    RuntimeSubShader* form = SubShaderOf(shader, subShader);
    const int pass = form != nullptr ? form->FindShadowCasterPass() : -1;
    if (pass < 0 || record.material == nullptr)
        return -1;
    // With its own shader the material prepares the pass itself. A replacement shader's pass is
    // not the material's, so below it is applied directly with the material's properties and
    // keywords.
    if (shader == record.material->ShaderOrErrorShader())
        return record.material->PreparePass(pass, passState, subShader);
    SharedMaterialData* shared = record.material->AcquireSharedData();
    if (shared == nullptr)
        return -1;
    // The material's keywords are combined into a local set; added to passState they would carry
    // over to the items drawn after this one.
    ShaderKeywordSet keywords = passState.m_Keywords;
    keywords.Combine(shared->m_Keywords);
    // A failed Apply returns 0xFFFFFFFF, which becomes the -1 callers test for. The shared data is
    // acquired above and must be released on this path as well.
    const int channels = int(form->passes[size_t(pass)]->Apply(0, &shared->m_Properties, passState, shader, nullptr, nullptr, &keywords));
    shared->Release();
    return channels;
}

void BuildDepthItems(const CullResults& results, const ReplacementInfo& info, dynamic_array<DepthItem>& items, bool shadowCastersOnly,
                     const dynamic_array<int32_t>* only)
{
    items.resize_uninitialized(0);
    const size_t count = only != nullptr ? only->size() : results.records.size();
    for (size_t i = 0; i < count; ++i)
    {
        // The item stores the record's index, not its position in the caller's list.
        const size_t r = only != nullptr ? size_t((*only)[i]) : i;
        int32_t subShader = -1;
        Shader* shader = nullptr;
        if (!FindDepthPass(results, info, r, shadowCastersOnly, subShader, shader))
            continue;
        const VisibleDrawRecord& record = results.records[r];
        const RenderNode& node = results.nodes.nodes[size_t(record.nodeIndex)];
        items.push_back(DepthItem{DepthSortKey(GeometryID(node), record.material->GetInstanceID(), -record.distance, subShader), int32_t(r),
                                  subShader, shader});
    }
    // Equal keys are common because the key's fields are truncated, and std::sort does not keep
    // the order of equals. The record index settles ties, so the same keys always give the same
    // order.
    std::sort(items.begin(), items.end(), [&](const DepthItem& a, const DepthItem& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return a.record < b.record;
    });
}

void SplitPassJobs(int32_t itemCount, int32_t deviceJobs, dynamic_array<PassJobRange>& jobs)
{
    jobs.clear();
    if (itemCount <= 0)
        return;
    // 1000 items on a device with 3 jobs: min(3, 1000 / 256 + 1 = 4) gives 3 ranges of 333, 333
    // and 334. The lower bound of 1 keeps a job count of 0 from dividing by zero, and count never
    // exceeds itemCount, so no range is empty.
    const int32_t count = std::max(1, std::min(deviceJobs, itemCount / 256 + 1));
    const int32_t each = itemCount / count;
    for (int32_t j = 0; j < count; ++j)
        jobs.push_back(PassJobRange{j * each, j + 1 < count ? each : itemCount - j * each});
}

namespace
{
// One job's range of the sorted depth items: each item's shadow-caster pass; the number of draws.
int DrawDepthItems(GfxDevice& device, const CullResults& results, const dynamic_array<DepthItem>& items, const PassJobRange& job,
                   PassShaderState& passState)
{
    int draws = 0;
    for (int32_t i = job.first; i < job.first + job.count; ++i)
    {
        const DepthItem& item = items[size_t(i)];
        const VisibleDrawRecord& record = results.records[size_t(item.record)];
        const int channels = PrepareDepthPass(record, item.shader, item.subShader, passState);
        // An item whose pass could not be applied is skipped and not counted; the rest of the
        // range still draws.
        if (channels == -1)
            continue;
        DrawRecordNode(device, results, record, uint32_t(channels));
        ++draws;
    }
    return draws;
}
}  // namespace

namespace
{
// One draw job of a depth or replacement pass: a range of the sorted items, the pass state it draws with, and the
// number it drew. Several jobs each draw with a copy of their own (a threaded device records them side by side, so
// none may write the caller's); a lone job draws with the caller's, as the pass did before it ran in jobs: a fresh
// copy every frame would make every program build its parameter streams anew.
struct PassDrawJob : GfxAsyncCommandItem
{
    // Points either at the caller's state or at this item's own copy. In the second case it points
    // into the item, so a copied item would still draw with the first one's state.
    PassShaderState* state = nullptr;
    PassShaderState copy;
    PassJobRange range{0, 0};
    int draws = 0;
};

// Splits the sorted items by the device's job count and hands the ranges to its asynchronous execution; the number
// of draws of all jobs.
int DrawItemsInJobs(GfxDevice& device, int32_t itemCount, PassShaderState& passState, GfxDevice::AsyncCommandFunction function,
                    void* userData)
{
    dynamic_array<PassJobRange> ranges(kMemTempAlloc);
    SplitPassJobs(itemCount, device.GetJobThreadCount(), ranges);
    if (ranges.empty())
        return 0;
    dynamic_array<GfxAsyncCommandItem*> jobs(kMemTempAlloc);
    for (const PassJobRange& range : ranges)
    {
        PassDrawJob* job = VELMO_NEW(PassDrawJob, kMemTempJobAlloc)();
        if (ranges.size() == 1)
            job->state = &passState;
        else
        {
            // The copies are made here, before any job starts, so every job begins from the same
            // state and what it changes there does not come back to the caller.
            PassShaderState::CopyFrom(job->copy, passState);
            job->state = &job->copy;
        }
        job->range = range;
        jobs.push_back(job);
    }
    // The jobs' counts are read and the items deleted right after this call, and userData lives on
    // a caller's stack, so the jobs must have finished when it returns.
    device.ExecuteAsync(int(jobs.size()), function, jobs.data(), userData, JobWaitHandle());
    int draws = 0;
    for (GfxAsyncCommandItem* item : jobs)
    {
        PassDrawJob* job = static_cast<PassDrawJob*>(item);
        draws += job->draws;
        VELMO_DELETE(job, kMemTempJobAlloc);
    }
    return draws;
}

// Shared by all jobs of one pass and read only; what a job writes belongs in its PassDrawJob.
struct DepthJobContext
{
    const CullResults& results;
    const dynamic_array<DepthItem>& items;
};

void RunDepthJob(GfxAsyncCommandItem* item, void* userData)
{
    PassDrawJob& job = *static_cast<PassDrawJob*>(item);
    const DepthJobContext& context = *static_cast<const DepthJobContext*>(userData);
    job.draws = DrawDepthItems(*job.device, context.results, context.items, job.range, *job.state);
}
}  // namespace

int RenderDepthOfRecords(GfxDevice& device, const CullResults& results, const ReplacementInfo& info, PassShaderState& passState, bool shadowCastersOnly,
                         const dynamic_array<int32_t>* only)
{
    dynamic_array<DepthItem> items(kMemTempAlloc);
    BuildDepthItems(results, info, items, shadowCastersOnly, only);
    DepthJobContext context{results, items};
    return DrawItemsInJobs(device, int32_t(items.size()), passState, &RunDepthJob, &context);
}

namespace
{
// Every pass of the record's replacement subshader; the number of draws.
int DrawReplacementRecord(GfxDevice& device, const CullResults& results, const ReplacementInfo& info, PassShaderState& passState,
                          const VisibleDrawRecord& record)
{
    // Returns passes drawn, not records: a record whose subshader has two passes adds 2.
    Shader* own = record.material != nullptr ? record.material->ShaderOrErrorShader() : nullptr;
    if (own == nullptr)
        return 0;
    const int index = FindReplacementSubShader(*own, info, *record.material);
    RuntimeSubShader* subShader = SubShaderOf(info.shader, index);
    // Shared data is acquired only once a subshader is found, so the early return below owes no
    // Release. A null replacement shader also ends there.
    SharedMaterialData* shared = subShader != nullptr ? record.material->AcquireSharedData() : nullptr;
    if (shared == nullptr)
        return 0;
    ShaderKeywordSet keywords = passState.m_Keywords;
    keywords.Combine(shared->m_Keywords);
    int draws = 0;
    for (int32_t p = 0; p < subShader->passCount && size_t(p) < subShader->passes.size(); ++p)
    {
        const uint32_t channels = subShader->passes[size_t(p)]->Apply(0, &shared->m_Properties, passState, info.shader, nullptr, nullptr, &keywords);
        // A pass that fails is left out while the record's other passes still draw.
        if (channels == 0xFFFFFFFFu)
            continue;
        DrawRecordNode(device, results, record, channels);
        ++draws;
    }
    shared->Release();
    return draws;
}
}  // namespace

void BuildReplacementItems(const CullResults& results, const ReplacementInfo& info, dynamic_array<ReplacementItem>& items,
                           const dynamic_array<int32_t>* only)
{
    items.resize_uninitialized(0);
    // Without this test FindReplacementSubShader would return the active subshader of each
    // record's own shader, and those records would be listed as matches.
    if (info.shader == nullptr)
        return;
    const size_t count = only != nullptr ? only->size() : results.records.size();
    for (size_t i = 0; i < count; ++i)
    {
        const size_t r = only != nullptr ? size_t((*only)[i]) : i;
        if (r >= results.records.size())
            continue;
        const VisibleDrawRecord& record = results.records[r];
        // The queue is not tested here, so unlike the depth items this list takes transparent
        // records too.
        Shader* own = record.material != nullptr ? record.material->ShaderOrErrorShader() : nullptr;
        const int subShader = own != nullptr ? FindReplacementSubShader(*own, info, *record.material) : -1;
        if (subShader < 0)
            continue;
        const RenderNode& node = results.nodes.nodes[size_t(record.nodeIndex)];
        items.push_back(ReplacementItem{DepthSortKey(GeometryID(node), record.material->GetInstanceID(), -record.distance, subShader), int32_t(r),
                                        node.sortingKey});
    }
    // The sorting key comes before depth: a record with sorting key 1 draws after all those with
    // 0, however near it is.
    std::sort(items.begin(), items.end(), [](const ReplacementItem& a, const ReplacementItem& b) {
        if (a.sortingKey != b.sortingKey)
            return a.sortingKey < b.sortingKey;
        if (a.key != b.key)
            return a.key < b.key;
        return a.record < b.record;
    });
}

namespace
{
struct ReplacementJobContext
{
    const CullResults& results;
    const ReplacementInfo& info;
    const dynamic_array<ReplacementItem>& items;
};

// Ranges are counted in items, so a job's draws can exceed its range when subshaders have several
// passes.
void RunReplacementJob(GfxAsyncCommandItem* item, void* userData)
{
    PassDrawJob& job = *static_cast<PassDrawJob*>(item);
    const ReplacementJobContext& context = *static_cast<const ReplacementJobContext*>(userData);
    for (int32_t i = job.range.first; i < job.range.first + job.range.count; ++i)
        job.draws += DrawReplacementRecord(*job.device, context.results, context.info, *job.state,
                                           context.results.records[size_t(context.items[size_t(i)].record)]);
}
}  // namespace

int RenderReplacementOfRecords(GfxDevice& device, const CullResults& results, const ReplacementInfo& info, PassShaderState& passState,
                               const dynamic_array<int32_t>* only)
{
    dynamic_array<ReplacementItem> items(kMemTempAlloc);
    BuildReplacementItems(results, info, items, only);
    ReplacementJobContext context{results, info, items};
    return DrawItemsInJobs(device, int32_t(items.size()), passState, &RunReplacementJob, &context);
}

int RenderReplacementOfRecordRange(GfxDevice& device, const CullResults& results, const ReplacementInfo& info, PassShaderState& passState,
                                   size_t begin, size_t end)
{
    if (info.shader == nullptr)
        return 0;
    int draws = 0;
    // An end past the records is cut back, and a begin at or past the end draws nothing. This form
    // draws on the calling thread with the caller's pass state itself.
    end = std::min(end, results.records.size());
    for (size_t r = begin; r < end; ++r)
        draws += DrawReplacementRecord(device, results, info, passState, results.records[r]);
    return draws;
}

// Compacts the records in place and keeps their order. Indexes taken earlier are stale afterwards,
// and a sort by queue has to follow the call to see the queues changed here.
void KeepReplacementRecords(CullResults& results, const ReplacementInfo& info)
{
    if (info.shader == nullptr)
        return;
    const RuntimeShader* replacement = info.shader->GetRuntimeShader();
    size_t kept = 0;
    for (size_t r = 0; r < results.records.size(); ++r)
    {
        // kept never passes r, so a write cannot reach a record still to be read. If record 1 of
        // 0..3 is dropped, records 2 and 3 move to slots 1 and 2 and the size becomes 3.
        VisibleDrawRecord record = results.records[r];
        Shader* own = record.material != nullptr ? record.material->ShaderOrErrorShader() : nullptr;
        if (own == nullptr || FindReplacementSubShader(*own, info, *record.material) < 0)
            continue;
        if (record.material->GetCustomRenderQueue() < 0 && replacement != nullptr)
            record.queue = replacement->queue;
        results.records[kept++] = record;
    }
    results.records.resize_uninitialized(kept);
}
