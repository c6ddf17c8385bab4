#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include <algorithm>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

bool OpaqueRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b)
{
    if (a.queue != b.queue)
        return a.queue < b.queue;
    const int32_t shaderA = a.material->GetShader() != nullptr ? a.material->GetShader()->GetInstanceID() : 0;
    const int32_t shaderB = b.material->GetShader() != nullptr ? b.material->GetShader()->GetInstanceID() : 0;
    if (shaderA != shaderB)
        return shaderA < shaderB;
    if (a.material != b.material)
        return a.material->GetInstanceID() < b.material->GetInstanceID();
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return a.sequence < b.sequence;
}

bool TransparentRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b)
{
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.sortingLayer != b.sortingLayer)
        return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder < b.sortingOrder;
    if (a.distance != b.distance)
        return a.distance > b.distance;
    return a.sequence < b.sequence;
}

void SortDrawRecords(dynamic_array<VisibleDrawRecord>& records)
{
    VisibleDrawRecord* const middle =
        std::partition(records.begin(), records.end(), [](const VisibleDrawRecord& r) { return r.queue <= kLastOpaqueQueue; });
    std::sort(records.begin(), middle, &OpaqueRecordBefore);
    std::sort(middle, records.end(), &TransparentRecordBefore);
}

namespace
{
int DrawRecordRun(GfxDevice& device, const RenderNodeQueue& queue, Material& material, const dynamic_array<int32_t>& run,
                  RenderNodeDrawRunCallback callback, GrabPassCache* grabs)
{
    int applied = 0;
    const int passCount = material.PassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        const int channels = material.PreparePass(pass, *gPassShaderState, -1, grabs);
        if (channels == -1)
            continue;
        ++applied;
        callback(device, queue, run.data(), int(run.size()), uint32_t(channels));
    }
    return applied;
}
}  // namespace

int DrawForwardRecords(GfxDevice& device, const CullResults& results)
{
    return DrawForwardRecordRange(device, results, 0, results.records.size());
}

int PrepareForwardGrabPasses(const CullResults& results, GrabPassCache& grabs)
{
    int grabbing = 0;
    const Material* previous = nullptr;
    for (const VisibleDrawRecord& record : results.records)
    {
        if (record.material == nullptr || record.material == previous)
            continue;
        previous = record.material;
        grabbing += record.material->PrepareGrabPasses(grabs);
    }
    return grabbing;
}

int DrawForwardRecordRange(GfxDevice& device, const CullResults& results, size_t begin, size_t end, GrabPassCache* grabs)
{
    if (gPassShaderState == nullptr)
        return 0;
    int applied = 0;
    dynamic_array<int32_t> run(kMemTempAlloc);
    const size_t recordCount = std::min(end, results.records.size());
    for (size_t r = begin; r < recordCount; ++r)
    {
        const VisibleDrawRecord& record = results.records[r];
        const RenderNode& node = results.nodes.nodes[size_t(record.nodeIndex)];
        if (node.drawRunCallback != nullptr)
        {
            // Neighbouring records of one material whose nodes draw through the same run callback go
            // to it together, so it can batch them.
            run.resize_uninitialized(0);
            run.push_back(record.nodeIndex);
            while (r + 1 < recordCount && results.records[r + 1].material == record.material &&
                   results.nodes.nodes[size_t(results.records[r + 1].nodeIndex)].drawRunCallback == node.drawRunCallback)
                run.push_back(results.records[++r].nodeIndex);
            applied += DrawRecordRun(device, results.nodes, *record.material, run, node.drawRunCallback, grabs);
            continue;
        }
        if (node.drawCallback == nullptr)
            continue;
        const int passCount = record.material->PassCount();
        for (int pass = 0; pass < passCount; ++pass)
        {
            const int channels = record.material->PreparePass(pass, *gPassShaderState, -1, grabs);
            if (channels == -1)
                continue;
            ++applied;
            SetDeviceWorldTransform(device, node);
            if (node.drawCallback == &DrawMeshNode)
                DrawMeshNodeChannels(device, results.nodes, record.nodeIndex, record.subMesh, uint32_t(channels));
            else
                node.drawCallback(device, results.nodes, record.nodeIndex, record.subMesh);
        }
    }
    return applied;
}
