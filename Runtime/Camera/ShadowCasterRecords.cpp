/*
 * Culls the registry's dynamic nodes against a light's caster volume in a job, trims the index
 * list to what passed, and builds render nodes and draw records from it with the camera's view
 * matrix.
 */
#include "Runtime/Camera/ShadowCasterRecords.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Camera/ShadowCullData.h"

int CullShadowCasterRecords(const Camera& camera, const ShadowCasterLight& light, int shadowProjection, float shadowDistance, CullResults& out)
{
    out.Clear();
    ShadowCullData data;
    SetupShadowCullData(ShadowCullCameraOf(camera), shadowProjection, shadowDistance, data);
    CullingParameters cameraParameters, casterParameters;
    camera.BuildCullingParameters(cameraParameters);
    PrepareShadowCasterCulling(data, cameraParameters, light, casterParameters);
    RendererRegistry& registry = GetRendererRegistry();
    const int count = registry.GetDynamicNodeCount();
    // Sized for the case where no node is culled, since the job writes into this buffer directly.
    // Its contents mean nothing until Finish returns the count that trims it.
    out.visibleDynamic.resize_uninitialized(size_t(count));
    SceneCullJob job;
    // No visibility bits: casting a shadow does not make a renderer visible.
    job.Schedule(casterParameters, registry.GetDynamicNodes(), registry.GetDynamicNodeBounds(), count, out.visibleDynamic.data(), nullptr, nullptr, 0,
                 SceneCullJob::kMinCastersPerJob);
    out.visibleDynamic.resize_uninitialized(size_t(job.Finish()));
    // Projectors light receivers; they cast nothing.
    EmitVisibleRenderNodes(camera.ComputeWorldToCameraMatrix(), out, 0);
    out.culled = true;
    return int(out.nodes.nodes.size());
}
