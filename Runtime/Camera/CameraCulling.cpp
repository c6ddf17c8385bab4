#include "Runtime/Camera/CameraCulling.h"
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RendererPreparation.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/PlaneCulling.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    // Row 3 plus or minus rows 0, 1 and 2 of the clip transform.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
        {
            const float sign = side == 0 ? 1.0f : -1.0f;
            Plane& p = planes[axis * 2 + side];
            p = Plane(m.Get(3, 0) + sign * m.Get(axis, 0), m.Get(3, 1) + sign * m.Get(axis, 1), m.Get(3, 2) + sign * m.Get(axis, 2),
                      m.Get(3, 3) + sign * m.Get(axis, 3));
            p.Normalize();
        }
}

bool IsFiniteBounds(const AABB& bounds)
{
    const Vector3f& c = bounds.GetCenter();
    const Vector3f& e = bounds.GetExtent();
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z);
}

int32_t MaterialRenderQueue(Material& material)
{
    if (material.GetCustomRenderQueue() >= 0)
        return material.GetCustomRenderQueue();
    Shader* shader = material.ShaderOrErrorShader();
    RuntimeShader* form = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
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
    EnsureRendererScene();
    UpdateSceneForRendering();
    RendererRegistry& registry = GetRendererRegistry();
    registry.BeginCamera();
    const int count = registry.GetDynamicNodeCount();
    results.visibleDynamic.resize_uninitialized(size_t(count));
    SceneCullJob job;
    job.Schedule(parameters, registry.GetDynamicNodes(), registry.GetDynamicNodeBounds(), count, results.visibleDynamic.data(),
                 registry.GetDynamicVisibilityForCulling());
    const int visible = job.Finish();
    results.visibleDynamic.resize_uninitialized(size_t(visible));
    // The jobs marked the visible bits; renderers seen for the first time hear of it here.
    if (job.GetNewlyVisibleCount() > 0)
        registry.SendBecameVisible(results.visibleDynamic.data(), visible);
    return visible;
}

void EmitVisibleRenderNodes(const Matrix4x4f& worldToCamera, CullResults& results)
{
    PrepareVisibleRenderers(results);
    RendererRegistry& registry = GetRendererRegistry();
    const SceneNode* nodes = registry.GetDynamicNodes();
    const NodeBounds* bounds = registry.GetDynamicNodeBounds();
    uint32_t sequence = 0;
    for (int32_t index : results.visibleDynamic)
    {
        const SceneNode& sceneNode = nodes[index];
        Renderer* renderer = sceneNode.renderer;
        const AABB& box = bounds[index];
        if (renderer == nullptr || !IsFiniteBounds(box))
            continue;
        const int materialCount = renderer->GetMaterialCount();
        if (materialCount == 0)
            continue;
        const Vector3f centre = worldToCamera.MultiplyPoint3(box.GetCenter());
        const int entries = renderer->GetSortingEntryCount();
        for (int entry = 0; entry < entries; ++entry)
        {
            const int node = renderer->EmitSortingEntryNode(results.nodes, entry);
            if (node < 0)
                continue;
            results.nodes.nodes[size_t(node)].layer = sceneNode.layer;
            int32_t sortingLayer, sortingOrder;
            renderer->GetSortingEntryPosition(entry, sortingLayer, sortingOrder);
            for (int m = 0; m < materialCount; ++m)
            {
                Material* material = dynamic_cast<Material*>(PPtrBase::Resolve(renderer->GetMaterialInstanceID(m)));
                if (material == nullptr)
                    material = GetDefaultMaterial();
                if (material == nullptr)
                    continue;
                VisibleDrawRecord record;
                record.nodeIndex = node;
                record.subMesh = renderer->GetSubMeshIndexForMaterial(m);
                record.material = material;
                record.queue = MaterialRenderQueue(*material);
                record.sortingLayer = sortingLayer;
                record.sortingOrder = sortingOrder;
                record.distance = std::isfinite(centre.z) ? -centre.z : 0.0f;
                record.centre = box.GetCenter();
                record.sequence = sequence++;
                results.records.push_back(record);
            }
        }
    }
}

void CullRenderers(const CullingParameters& parameters, const Matrix4x4f& worldToCamera, CullResults& results)
{
    CullVisibleSceneNodes(parameters, results);
    EmitVisibleRenderNodes(worldToCamera, results);
}
