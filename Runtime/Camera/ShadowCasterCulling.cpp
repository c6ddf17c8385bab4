/*
 * Derives caster culling parameters for a light from the camera's, then culls one node list for
 * several lights at once, with one SceneCullJob per light. Schedule, optionally IsDone, then
 * Finish is the order of calls. The jobs point into the caller's lights and node arrays, so these
 * must stay in place until Finish.
 */
#include "Runtime/Camera/ShadowCasterCulling.h"
#include <algorithm>
#include <limits>

void PrepareShadowCasterCulling(const ShadowCullData& data, const CullingParameters& camera, const ShadowCasterLight& light, CullingParameters& out)
{
    out = camera;
    // A shadow distance of 50 with a far clip of 200 gives 0.25; a far clip of 0 gives 0 instead
    // of a division by zero.
    const float farScale = data.farClip != 0.0f ? data.shadowDistance / data.farClip : 0.0f;
    out.cullingPlaneCount = BuildShadowCasterPlanes(data, light.kind, light.directionOrPosition, 0u, 1.0f, farScale, out.cullingPlanes);
    out.cullingMask = camera.cullingMask & light.cullingMask;
    out.shadowCasters = true;
    out.skipLightmappedCasters = light.partlyBaked;
    out.casterSphereRadius = light.kind != kShadowLightDirectional && light.pointRange > 0.0f ? light.pointRange : -1.0f;
    out.casterSphereCenter = light.directionOrPosition;
    // Layer distances reach only as far as the shadow distance's far plane in planar mode.
    if (!data.layerCullSpherical)
        out.layerCullDirection = data.viewDirection;
}

void ShadowCasterCullBatch::Schedule(const SceneNode* nodes, const NodeBounds* bounds, int count, ShadowedLight* lights, int lightCount)
{
    m_Lights = lights;
    m_Bounds = bounds;
    m_LightCount = count > 0 ? std::min<int>(lightCount, kMaxLights) : 0;
    for (int l = 0; l < lightCount; ++l)
    {
        lights[l].casterCount = 0;
        // Inverted infinite bounds are the empty box: the first caster merged in replaces both
        // corners, and a light without casters keeps them.
        lights[l].casterBoundsMin = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                                             std::numeric_limits<float>::infinity());
        lights[l].casterBoundsMax = lights[l].casterBoundsMin * -1.0f;
    }
    for (int l = 0; l < m_LightCount; ++l)
    {
        lights[l].casters.resize_uninitialized(size_t(count));
        // Replaces the old job state, so an earlier batch must be finished first.
        m_Jobs[l] = SceneCullJob();
        m_Jobs[l].Schedule(lights[l].casterParameters, nodes, bounds, count, lights[l].casters.data(), nullptr, nullptr, 0,
                           SceneCullJob::kMinCastersPerJob);
    }
}

bool ShadowCasterCullBatch::IsDone() const
{
    for (int l = 0; l < m_LightCount; ++l)
        if (!m_Jobs[l].IsDone())
            return false;
    return true;
}

void ShadowCasterCullBatch::Finish()
{
    for (int l = 0; l < m_LightCount; ++l)
    {
        ShadowedLight& light = m_Lights[l];
        light.casterCount = m_Jobs[l].Finish();
        // The list had room for all nodes; it is cut to the survivors before the bounds loop walks
        // it.
        light.casters.resize_uninitialized(size_t(light.casterCount));
        if (!light.computeCasterBounds)
            continue;
        for (int32_t index : light.casters)
        {
            const NodeBounds& box = m_Bounds[index];
            light.casterBoundsMin = Min(light.casterBoundsMin, box.m_Center - box.m_Extent);
            light.casterBoundsMax = Max(light.casterBoundsMax, box.m_Center + box.m_Extent);
        }
    }
    // Leaves the batch idle: IsDone is true and another Finish does nothing.
    m_LightCount = 0;
}
