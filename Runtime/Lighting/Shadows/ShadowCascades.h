// The directional light's cascades: the camera's shadow range split at the quality level's fractions, and for each
// split a shadow camera: with the stable fit a sphere around the split's frustum slice, seen along the light from a
// point snapped to whole shadow-map texels, so that a camera that turns or moves does not make the shadow edges swim;
// with the close fit the slice clipped to the casters, for the sharpest map that still covers them.
// The cascades share one map as an atlas (ComputeShadowAtlas).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"

struct CascadeCameraInput
{
    Matrix4x4f cameraToWorld;   // the camera's, looking down -z
    float projectionX = 1.0f;   // the standard projection's [0][0] and [1][1]
    float projectionY = 1.0f;
    float nearClip = 0.3f;
    float farClip = 100.0f;
    float fieldOfView = 60.0f;  // degrees; unused for an orthographic camera
    bool orthographic = false;
    float shadowDistance = 15.0f;
    float nearPlaneOffset = 3.0f;
    Vector3f lightRight, lightUp, lightForward;  // unit axes
    Vector3f casterMin, casterMax;               // the casters' world box
    int32_t tileWidth = 1, tileHeight = 1;
};

struct ShadowCascadeFit
{
    bool valid = false;
    Matrix4x4f view;           // world to the shadow camera (looking down -z, along the light)
    Matrix4x4f projection;     // orthographic
    Matrix4x4f worldToShadow;  // texture space of the cascade's tile (atlas offset and scale included)
    Vector4f splitSphere;      // world centre, squared radius
    float splitNear = 0.0f, splitFar = 0.0f;
    float texelWidth = 0.0f, texelHeight = 0.0f;
};

// The fraction of the camera's near-to-far range the stable-fit spheres cover.
float StableFitRangeFraction(const CascadeCameraInput& input);
// Cascade index at the split fractions r (ComputeShadowSplits) in an atlas of columns x rows tiles.
ShadowCascadeFit FitStableCascade(const CascadeCameraInput& input, const float fractions[5], int32_t index, int32_t columns, int32_t rows);
// The close fit of cascade index: the split's frustum slice over the whole shadow distance, seen along the light and
// clipped to the casters' box seen the same way, the map covering just that (snapped to whole texels like the
// stable fit). Its split sphere holds every point (centre 0, squared radius 1e18): receivers choose close-fit
// cascades by view depth against the split distances. Invalid when the slice and the casters do not meet.
ShadowCascadeFit FitCloseCascade(const CascadeCameraInput& input, const float fractions[5], int32_t index, int32_t columns, int32_t rows);

// The stable-fit cascades a caster draws into (bit k for cascade k), from its bounding sphere (centre, radius) swept
// along the light: cascade k when the sweep passes through split sphere k (across the light within both radii, the
// caster not wholly beyond the sphere along the light). The search ends at the first sphere holding the whole sweep,
// which runs `reach` along the light (where it leaves the shadow range; +infinity: it never ends early), since every
// receiver it shadows picks that cascade or an earlier one. Split spheres of squared radius 0 or below (cascades not
// fitted) take nothing.
uint32_t ComputeCasterCascadeMask(const Vector3f& centre, float radius, const Vector3f& lightRight, const Vector3f& lightUp,
                                  const Vector3f& lightForward, const Vector4f splitSpheres[4], int32_t cascadeCount, float reach);
