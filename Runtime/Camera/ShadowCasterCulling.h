// Shadow-caster culling: for each visible light that casts shadows, the nodes that may cast a shadow into the
// camera's view within the shadow distance: nodes that cast shadows (shadows-only casters too), in the light's
// layers and the camera's, within the camera's layer distances, meeting the caster planes the light and the
// shadow frustum give (and a point light's sphere). The lists are culled by jobs of at least 4096 nodes each.
#pragma once
#include <cstdint>
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// The light as caster culling reads it.
struct ShadowCasterLight
{
    int32_t kind = kShadowLightDirectional;
    // A directional light's direction of travel, or a local light's position.
    Vector3f directionOrPosition;
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Mixed or baked shadows (or a shadow-mask channel in use): lightmapped casters are left to the baked shadows.
    bool partlyBaked = false;
    // A point light's range: casters must meet its sphere (0 or less: no sphere).
    float pointRange = 0.0f;
};

struct ShadowedLight
{
    int32_t activeLightIndex = -1;
    CullingParameters casterParameters;
    dynamic_array<int32_t> casters{kMemTempAlloc};
    int32_t casterCount = 0;
    Vector3f casterBoundsMin, casterBoundsMax;
    bool computeCasterBounds = false;
};

// The light's caster culling parameters from the camera's: the caster planes, the combined layer mask, the
// camera's scene mask, layer distances and position.
void PrepareShadowCasterCulling(const ShadowCullData& data, const CullingParameters& camera, const ShadowCasterLight& light, CullingParameters& out);

// One node list culled for a set of shadowed lights. Schedule starts the jobs (none for an empty list or no
// lights: it is done at once); Finish waits and fills each light's casters and caster bounds.
class ShadowCasterCullBatch
{
public:
    void Schedule(const SceneNode* nodes, const NodeBounds* bounds, int count, ShadowedLight* lights, int lightCount);
    bool IsDone() const;
    void Finish();

private:
    enum { kMaxLights = 16 };
    SceneCullJob m_Jobs[kMaxLights];
    ShadowedLight* m_Lights = nullptr;
    const NodeBounds* m_Bounds = nullptr;
    int m_LightCount = 0;
};
