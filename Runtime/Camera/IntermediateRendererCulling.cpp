/*
 * Entries from the camera's own list and then from the global list go through the same visibility
 * test. Each one that passes emits a node into the results, and its world bounds then feed one
 * draw record per material that resolves. Sequence numbers carry on from the last record already
 * present, so new records continue the order the earlier ones began.
 */
#include "Runtime/Camera/IntermediateRendererCulling.h"
#include <cmath>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Shaders/Material.h"

namespace
{
bool InsidePlanes(const CullingParameters& p, const AABB& box)
{
    // At most ten planes are read, however large the stored count is.
    const int count = p.cullingPlaneCount < 10 ? p.cullingPlaneCount : 10;
    for (int i = 0; i < count; ++i)
    {
        const Plane& plane = p.cullingPlanes[i];
        const Vector3f& n = plane.normal;
        // Signed distance of the box corner lying furthest along the normal, so a negative value
        // puts the whole box behind the plane. With normal (1, 0, 0), distance 0 and centre x -3,
        // an extent of 2 gives -1 (outside) and an extent of 4 gives 1 (kept).
        const float front = plane.distance + Dot(n, box.m_Center) + std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                            std::fabs(n.z) * box.m_Extent.z;
        if (front < 0.0f)
            return false;
    }
    return true;
}

bool Visible(const CullingParameters& p, const IntermediateRendererEntry& entry, const AABB& bounds)
{
    // The finite test must stay ahead of the plane test: a NaN distance is not below zero, so
    // InsidePlanes would accept such a box.
    return (p.cullingMask & (1u << (entry.layer & 31u))) != 0 && (entry.sceneCullingMask & p.sceneMask) != 0 &&
           (entry.flags >> kSceneNodeShadowCasterShift) != kShadowCastersOnly && IsFiniteBounds(bounds) && InsidePlanes(p, bounds);
}
}  // namespace

int EmitIntermediateRenderNodes(const CullingParameters& parameters, const Matrix4x4f& worldToCamera, int32_t cameraInstanceID,
                                CullResults& results)
{
    const IntermediateRendererList* lists[2] = {GetCameraIntermediateRenderers(cameraInstanceID, false), &GetGlobalIntermediateRenderers()};
    uint32_t sequence = results.records.empty() ? 0 : results.records.back().sequence + 1;
    int emitted = 0;
    for (const IntermediateRendererList* list : lists)
    {
        if (list == nullptr)
            continue;
        for (int i = 0; i < list->GetCount(); ++i)
        {
            const IntermediateRendererEntry& entry = list->GetEntries()[i];
            if (!Visible(parameters, entry, list->GetBounds()[i]))
                continue;
            IntermediateRenderer& renderer = *entry.renderer;
            const int nodeIndex = renderer.EmitRenderNode(results.nodes);
            if (nodeIndex < 0)
                continue;
            // Counts nodes, not draw records: a renderer whose materials all fail to resolve still
            // counts.
            ++emitted;
            const RenderNode& node = results.nodes.nodes[size_t(nodeIndex)];
            const Vector3f centre = worldToCamera.MultiplyPoint3(node.worldBounds.GetCenter());
            for (int m = 0; m < renderer.GetMaterialCount(); ++m)
            {
                Material* material = dynamic_cast<Material*>(PPtrBase::Resolve(renderer.GetMaterialID(m)));
                if (material == nullptr)
                    continue;
                VisibleDrawRecord record;
                record.nodeIndex = nodeIndex;
                record.subMesh = 0;
                record.material = material;
                record.queue = MaterialRenderQueue(*material);
                record.sortingLayer = renderer.GetSortingLayer();
                record.sortingOrder = renderer.GetSortingOrder();
                // View space looks along -z, so a centre at z -7 sorts at distance 7; a non-finite
                // depth becomes 0.
                record.distance = std::isfinite(centre.z) ? -centre.z : 0.0f;
                record.centre = node.worldBounds.GetCenter();
                record.sequence = sequence++;
                SetRecordOrderKeys(record, node, renderer.GetExtraSortWord());
                results.records.push_back(record);
            }
        }
    }
    return emitted;
}
