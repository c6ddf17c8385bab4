/*
 * Turns culling parameters into visible node indices and those into render nodes and draw records.
 * CullVisibleSceneNodes runs the culling job over the registry's dynamic nodes and sorts the
 * callback receivers into lists; EmitVisibleRenderNodes prepares the nodes and writes one record
 * per material. CullRenderers runs both back to back, while a camera pass calls them separately
 * and runs its callbacks in between. Everything passes through CullResults, whose visible lists
 * are indices into the registry's node array and so hold only while those nodes stay in place.
 */
#include "Runtime/Camera/CameraCulling.h"
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderNodePreparation.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Camera/RendererTypeCallbacks.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/PlaneCulling.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

// The record's subMesh must be set beforehand as well as its material, since the geometry key
// reads it. sortDistance is not touched here.
void SetRecordOrderKeys(VisibleDrawRecord& record, const RenderNode& node, uint16_t tieBreakWord)
{
    record.layeringWord = node.sortingKey;
    const SharedMaterialData* shared = record.material != nullptr ? record.material->GetSharedData() : nullptr;
    const bool instanced = shared != nullptr && (shared->m_Flags & kMaterialInstancing) != 0;
    // An instanced material leaves the properties out, so its records share a key even when their
    // property sheets differ.
    const uint32_t properties = !instanced && node.properties != nullptr ? node.properties->GetHash() & 0xFFFFFu : 0u;
    const uint32_t materialID = record.material != nullptr ? uint32_t(record.material->GetInstanceID()) : 0u;
    // Material id 0x1234 with properties 0xABCDE gives 0x234ABCDE. Only the low 12 bits of the id
    // fit, so materials whose ids differ by a multiple of 4096 share them: an equal key does not
    // prove an equal material.
    record.batchingKey = (materialID & 0xFFFu) << 20 | properties;
    record.staticBatchId = node.staticBatchId;
    // Static batch 3 with submesh 2 gives 0x00030002. The masks keep a negative or large submesh
    // from spilling into the batch half.
    record.geometryKey = (uint32_t(node.staticBatchId) & 0xFFFFu) << 16 | (uint32_t(record.subMesh) & 0xFFFFu);
    record.staticBatchSubMeshCount = node.renderer != nullptr ? node.renderer->GetStaticBatchSubMeshCount() : 0;
    record.staticBatchFirstSubMesh = node.renderer != nullptr ? node.renderer->GetStaticBatchFirstSubMesh() : 0;
    record.lightmapIndex = node.renderer != nullptr ? node.renderer->GetLightmapIndex() : uint16_t(0xFFFF);
    record.tieBreakWord = tieBreakWord;
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    // Row 3 plus or minus rows 0, 1 and 2 of the clip transform.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
        {
            const float sign = side == 0 ? 1.0f : -1.0f;
            // Axis and side give the index: axis 0 side 0 is the left plane at 0, axis 2 side 1
            // the far plane at 5. BuildCullingParameters relies on 4 and 5 being near and far.
            Plane& p = planes[axis * 2 + side];
            p = Plane(m.Get(3, 0) + sign * m.Get(axis, 0), m.Get(3, 1) + sign * m.Get(axis, 1), m.Get(3, 2) + sign * m.Get(axis, 2),
                      m.Get(3, 3) + sign * m.Get(axis, 3));
            // Unit normals make the plane distances world lengths; BuildCullingParameters
            // subtracts the far clip from one, which would be meaningless otherwise.
            p.Normalize();
        }
}

void CullResults::Clear()
{
    nodes.Clear();
    records.clear_elements();
    visibleDynamic.clear_elements();
    followUps.clear_elements();
    willRenderObject.clear_elements();
    for (dynamic_array<int32_t>& list : ofRendererType)
        list.clear_elements();
    receiverScratch.clear_elements();
    slotScratch.clear_elements();
    replacementShader = nullptr;
    replacementTagID = 0;
    culled = false;
}

// Clear resets the plain fields, then clear() gives up the storage that clear_elements() keeps. An
// array added to CullResults belongs in both methods.
void CullResults::FreeStorage()
{
    Clear();
    nodes.nodes.clear();
    nodes.scratch.Reset();
    records.clear();
    visibleDynamic.clear();
    followUps.clear();
    willRenderObject.clear();
    for (dynamic_array<int32_t>& list : ofRendererType)
        list.clear();
    receiverScratch.clear();
    slotScratch.clear();
}

bool IsFiniteBounds(const AABB& bounds)
{
    return bounds.IsFinite();
}

int32_t MaterialRenderQueue(Material& material)
{
    // A negative custom queue means none is set; 0 counts as a choice.
    if (material.GetCustomRenderQueue() >= 0)
        return material.GetCustomRenderQueue();
    Shader* shader = material.ShaderOrErrorShader();
    RuntimeShader* form = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // With no runtime form there is no subshader to ask, so the queue falls back to 2000.
    if (form == nullptr)
        return 2000;
    return form->QueueOfSubShader(shader->ActiveSubShaderIndex());
}

void CullRenderers(const Matrix4x4f& worldToClip, const Matrix4x4f& worldToCamera, uint32_t cullingMask, CullResults& results)
{
    CullingParameters parameters;
    InitCullingParametersFromMatrix(worldToClip, cullingMask, parameters);
    CullRenderers(parameters, worldToCamera, results);
}

int CullVisibleSceneNodes(const CullingParameters& parameters, CullResults& results)
{
    // The scene is built and updated before the count and the node pointers are read, as the job
    // works on those arrays directly.
    EnsureRendererScene();
    UpdateSceneForRendering();
    RendererRegistry& registry = GetRendererRegistry();
    registry.BeginCamera();
    const int count = registry.GetDynamicNodeCount();
    // Sized for the case that every node is visible, since the jobs write into the array; it is
    // cut to the real number after Finish.
    results.visibleDynamic.resize_uninitialized(size_t(count));
    // One bit per renderer type with after-culling callbacks, so that the jobs gather receivers
    // for those types only.
    uint32_t callbackTypes = 0;
    for (int type = 0; type < kCulledRendererTypeCount; ++type)
        if (GetAfterCullingCallbacks(type)->GetCount() > 0)
            callbackTypes |= 1u << type;
    dynamic_array<int32_t>& receivers = results.receiverScratch;
    receivers.resize_uninitialized(size_t(count));
    SceneCullJob job;
    const SceneNode* nodes = registry.GetDynamicNodes();
    job.Schedule(parameters, nodes, registry.GetDynamicNodeBounds(), count, results.visibleDynamic.data(), registry.GetDynamicVisibilityForCulling(),
                 receivers.data(), callbackTypes);
    const int visible = job.Finish();
    results.visibleDynamic.resize_uninitialized(size_t(visible));
    results.willRenderObject.clear_elements();
    for (dynamic_array<int32_t>& list : results.ofRendererType)
        list.clear_elements();
    for (int i = 0; i < job.GetReceiverCount(); ++i)
    {
        const SceneNode& node = nodes[receivers[size_t(i)]];
        if ((node.flags & kSceneNodeWillRenderObject) != 0)
            results.willRenderObject.push_back(receivers[size_t(i)]);
        // A node can land in this list and in willRenderObject. The range test must come first: it
        // bounds both the shift and the index into ofRendererType. With callbackTypes binary 1000,
        // type 3 shifts down to 1 and is kept.
        if (node.rendererType < kCulledRendererTypeCount && ((callbackTypes >> node.rendererType) & 1u) != 0)
            results.ofRendererType[node.rendererType].push_back(receivers[size_t(i)]);
    }
    // The jobs marked the visible bits; renderers seen for the first time hear of it here.
    if (job.GetNewlyVisibleCount() > 0)
        registry.SendBecameVisible(results.visibleDynamic.data(), visible);
    return visible;
}

namespace
{
// Record slots in visible order: each renderer's position times its entries, so that the draw order
// does not depend on how the jobs split and compacted the nodes.
enum { kMaxSortingEntries = 2 };

void AppendDrawRecords(const RenderNode& node, int32_t nodeIndex, const Matrix4x4f& worldToCamera, uint32_t& sequence,
                       dynamic_array<VisibleDrawRecord>& records)
{
    Renderer& renderer = *node.renderer;
    int32_t sortingLayer, sortingOrder;
    renderer.GetSortingEntryPosition(node.sortingEntry, sortingLayer, sortingOrder);
    const Vector3f centre = worldToCamera.MultiplyPoint3(node.worldBounds.GetCenter());
    for (int32_t m = 0; m < node.materialCount; ++m)
    {
        Material* material = node.materials[m].material;
        // A null material makes no record, but m still counts it, so the following materials keep
        // their own submeshes.
        if (material == nullptr)
            continue;
        VisibleDrawRecord record;
        record.nodeIndex = nodeIndex;
        record.subMesh = renderer.GetSubMeshIndexForMaterial(m);
        record.material = material;
        record.queue = MaterialRenderQueue(*material);
        record.sortingLayer = sortingLayer;
        record.sortingOrder = sortingOrder;
        // The camera looks down negative z in its own space, so a centre at z -12 is at distance
        // 12. A value that is not finite becomes 0, as a NaN would upset the sort comparisons.
        record.distance = std::isfinite(centre.z) ? -centre.z : 0.0f;
        record.centre = node.worldBounds.GetCenter();
        // The counter runs on across all nodes of the call, so no two of its records tie on it.
        record.sequence = sequence++;
        SetRecordOrderKeys(record, node);
        records.push_back(record);
    }
}
}  // namespace

// Records are appended and the existing ones stay, so results kept from an earlier frame must go
// through Clear first.
void EmitVisibleRenderNodes(const Matrix4x4f& worldToCamera, CullResults& results, int32_t prepareFlags)
{
    // Bounds that are not finite never reach the render nodes: they would break the sorts.
    const NodeBounds* bounds = GetRendererRegistry().GetDynamicNodeBounds();
    dynamic_array<int32_t> finite(kMemTempAlloc);
    const dynamic_array<int32_t>* visible = &results.visibleDynamic;
    // The list is copied only when a bad bound turns up; otherwise the visible list is used as it
    // is.
    for (size_t i = 0; i < results.visibleDynamic.size(); ++i)
        if (!IsFiniteBounds(bounds[results.visibleDynamic[i]]))
        {
            finite.reserve(results.visibleDynamic.size());
            for (int32_t index : results.visibleDynamic)
                if (IsFiniteBounds(bounds[index]))
                    finite.push_back(index);
            visible = &finite;
            break;
        }
    const size_t kept = visible->size();
    PrepareRenderNodes(visible->data(), int32_t(kept), prepareFlags, results.nodes, &results.followUps);
    const dynamic_array<RenderNode>& nodes = results.nodes.nodes;
    dynamic_array<int32_t>& slots = results.slotScratch;
    slots.clear_elements();
    // Emptied first so that each slot starts at -1, meaning no node.
    slots.resize_initialized(kept * kMaxSortingEntries, -1);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // Each visible renderer owns two neighbouring slots: visible order 3 with sorting entry 1
        // goes to 3 * 2 + 1 = 7. The order counts positions in the filtered list handed to the
        // preparation, which is why the slots are sized by kept.
        const size_t slot = size_t(nodes[i].visibleOrder) * kMaxSortingEntries + size_t(nodes[i].sortingEntry);
        // The cast turns a negative order into a huge slot, so this one comparison drops orders
        // that are too small or too large.
        if (nodes[i].renderer != nullptr && slot < slots.size())
            slots[slot] = int32_t(i);
    }
    uint32_t sequence = 0;
    for (int32_t nodeIndex : slots)
        if (nodeIndex >= 0)
            AppendDrawRecords(nodes[size_t(nodeIndex)], nodeIndex, worldToCamera, sequence, results.records);
}

void CullRenderers(const CullingParameters& parameters, const Matrix4x4f& worldToCamera, CullResults& results)
{
    CullVisibleSceneNodes(parameters, results);
    EmitVisibleRenderNodes(worldToCamera, results);
}
