/*
 * Materials of projectors are drawn over records that the queue has already prepared.
 * AppendProjectorNode finds the touched records and stores their indices, the matrices and a
 * material reference in the queue's scratch memory, behind a node placed at the given index.
 * DrawProjectorNodes later walks the slots after the prepared ones and calls each node's callback,
 * which redraws the stored records. The clean-up callback has to run afterwards to give the
 * material reference back. The prepared records must keep their places from append to draw, since
 * they are remembered by index.
 */
#include "Runtime/Camera/ProjectorNodes.h"
#include <algorithm>
#include <cstring>
#include <new>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const RuntimeShader* RuntimeShaderOf(const Material& material)
{
    const Shader* shader = material.GetShader();
    return shader != nullptr ? shader->GetRuntimeShader() : nullptr;
}

// Only the first subshader counts; without a shader the result is 0, and the draw callback's pass
// loop then does nothing.
int32_t FirstSubShaderPassCount(const Material& material)
{
    const RuntimeShader* shader = RuntimeShaderOf(material);
    return shader != nullptr && shader->SubShaderCount() > 0 ? int32_t(shader->subShaders[0]->passes.size()) : 0;
}

void SetBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int32_t index;
    if (!FindBuiltinMatrixName(name, index))
        return;
    BuiltinShaderValues& builtins = device.GetBuiltinValues();
    builtins.GetMatrix(index) = value;
    // The matrix is written straight through a reference, so the change has to be flagged by hand.
    builtins.dirty = true;
}
}  // namespace

int AppendProjectorNode(int32_t key, int32_t index, const ProjectorRecord& projector, RenderNodeQueue& queue, const Camera* camera)
{
    Material* material = projector.material;
    if (material == nullptr)
        return 0;
    if (camera != nullptr && (camera->GetCullingMask() & (1u << (uint32_t(projector.layer) & 31u))) == 0)
        return 0;
    ProjectorCustomData data;
    ComputeProjectorMatrices(projector, data.matrices);
    data.material = material;
    data.passCount = FirstSubShaderPassCount(*material);
    dynamic_array<int32_t> touched(kMemTempAlloc);
    if (CollectProjectedRecords(data.matrices, projector.ignoreLayers, queue.nodes.data(), queue.preparedCount, touched) == 0)
        return 0;
    // The last early exit: until here the slot is untouched and no material reference is taken, so
    // returning 0 leaves nothing to undo.
    if (index < 0 || size_t(index) >= queue.nodes.size())
        return 0;
    RenderNode& node = queue.nodes[size_t(index)];
    // Resets the slot to defaults by constructing in place; no destructor runs for what it held
    // before.
    new (&node) RenderNode();
    node.kindWord = 1;
    // The node's layer field carries the projector's key; the projector's own layer serves only
    // the culling mask test above.
    node.layer = key;
    node.drawCallback = &ProjectorDrawCallback;
    node.cleanupCallback = &ProjectorCleanupCallback;
    data.sharedMaterialData = material->AcquireSharedData();
    data.recordCount = int32_t(touched.size());
    // The touched list is temporary and ends with this call, so the indices are copied into the
    // queue's scratch for the draw callback.
    data.records = static_cast<int32_t*>(queue.AllocScratch(touched.size() * sizeof(int32_t)));
    std::memcpy(data.records, touched.data(), touched.size() * sizeof(int32_t));
    void* place = queue.AllocScratch(sizeof(ProjectorCustomData));
    node.customData = new (place) ProjectorCustomData(data);
    return 1;
}

void ProjectorDrawCallback(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, int)
{
    const ProjectorCustomData& data = *static_cast<const ProjectorCustomData*>(queue.nodes[size_t(nodeIndex)].customData);
    if (gPassShaderState == nullptr || data.material == nullptr)
        return;
    // Every record sets its own world transform, so the caller's matrix is saved here and put back
    // after the loop.
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    for (int32_t r = 0; r < data.recordCount; ++r)
    {
        const int32_t recordIndex = data.records[r];
        if (recordIndex < 0 || recordIndex >= queue.preparedCount)
            continue;
        const RenderNode& record = queue.nodes[size_t(recordIndex)];
        // Multiplying by the record's transform makes the matrices take object-space positions
        // directly, which is why they are set again for each record.
        SetBuiltinMatrix(device, "velmo_Projector", data.matrices.projector * record.localToWorld);
        SetBuiltinMatrix(device, "velmo_ProjectorDistance", data.matrices.distance * record.localToWorld);
        SetBuiltinMatrix(device, "velmo_ProjectorClip", data.matrices.clip * record.localToWorld);
        SetDeviceWorldTransform(device, record);
        for (int32_t pass = 0; pass < data.passCount; ++pass)
        {
            const int channels = data.material->PreparePass(pass, *gPassShaderState);
            if (channels == -1 || record.materialCount == 0)
                continue;
            for (int32_t slot = 0; slot < record.materialCount; ++slot)
            {
                // The record's own material decides whether it opts out of projectors; a slot with
                // no material or no runtime shader is still drawn.
                const Material* own = record.materials[slot].material;
                const RuntimeShader* shader = own != nullptr ? RuntimeShaderOf(*own) : nullptr;
                if (shader != nullptr && shader->ignoreProjector)
                    continue;
                // Without a renderer to ask, the slot number itself is the submesh index.
                const int subMesh = record.renderer != nullptr ? record.renderer->GetSubMeshIndexForMaterial(slot) : slot;
                DrawNodeWithChannels(device, queue, recordIndex, subMesh, uint32_t(channels));
            }
        }
    }
    device.SetWorldMatrix(savedWorld);
}

void ProjectorCleanupCallback(RenderNodeQueue& queue, int nodeIndex)
{
    ProjectorCustomData* data = static_cast<ProjectorCustomData*>(queue.nodes[size_t(nodeIndex)].customData);
    if (data != nullptr && data->sharedMaterialData != nullptr)
    {
        data->sharedMaterialData->Release();
        // Clearing the pointer makes a second clean-up harmless to the reference count. The data
        // block itself stays in the queue's scratch.
        data->sharedMaterialData = nullptr;
    }
}

void DrawProjectorNodes(GfxDevice& device, const RenderNodeQueue& queue)
{
    // With 100 prepared records and 3 projectors this covers slots 100 to 102, cut short if the
    // node array is smaller. Slots without a callback are skipped.
    const int32_t end = std::min(queue.preparedCount + queue.projectorCount, int32_t(queue.nodes.size()));
    for (int32_t i = queue.preparedCount; i < end; ++i)
        if (queue.nodes[size_t(i)].drawCallback != nullptr)
            queue.nodes[size_t(i)].drawCallback(device, queue, i, 0);
}
