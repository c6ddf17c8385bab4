#include "Runtime/Camera/CameraCulling.h"
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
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
    Plane planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    const dynamic_array<Renderer*>& renderers = GetRendererList();
    uint32_t sequence = 0;
    for (Renderer* renderer : renderers)
    {
        if (!renderer->IsVisibleInScene())
            continue;
        const uint32_t layer = renderer->GetGameObject()->GetLayer();
        if (layer >= 32 || (cullingMask & (1u << layer)) == 0)
            continue;
        renderer->BoundsChanged();
        const AABB& bounds = renderer->GetWorldAABB();
        if (!IsFiniteBounds(bounds) || !AABBIntersectsFrustumPlanes(bounds, planes))
            continue;
        const int materialCount = renderer->GetMaterialCount();
        if (materialCount == 0)
            continue;
        const Vector3f centre = worldToCamera.MultiplyPoint3(bounds.GetCenter());
        const int entries = renderer->GetSortingEntryCount();
        for (int entry = 0; entry < entries; ++entry)
        {
            const int node = renderer->EmitSortingEntryNode(results.nodes, entry);
            if (node < 0)
                continue;
            results.nodes.nodes[size_t(node)].layer = int32_t(layer);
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
                record.sequence = sequence++;
                results.records.push_back(record);
            }
        }
    }
}
