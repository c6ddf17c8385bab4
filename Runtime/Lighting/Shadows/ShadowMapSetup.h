// Shadow map set-up: a light's shadow map size, the camera's shadow range split into cascades, the atlas of
// cascade tiles, the depth bias of a cascade and the views of a point light's cube faces.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"

// The shadows a light draws under the quality level's "shadows" switch (0 none, 1 hard only, 2 hard and soft):
// the light's own type (0 none, 1 hard, 2 soft) lowered to what the level allows; a value outside 0..2 from
// damaged data counts as none.
int32_t EffectiveShadowType(int32_t lightShadowType, int32_t qualityShadows);
// 3 minus the light's resolution tier (its stored -1 takes the quality level's).
int32_t ShadowResolutionShift(int32_t lightResolution, int32_t qualityResolution);

struct ShadowMapSizeInput
{
    int32_t lightType = 1;  // LightType: 0 spot, 1 directional, 2 point
    float viewWidth = 0, viewHeight = 0;
    // The light's projected size as a fraction of the view (spot and point lights).
    float projectedWidth = 0, projectedHeight = 0;
    int32_t resolutionShift = 0;
    int32_t customResolution = -1;
    float videoMemoryMB = 0;
    int32_t maxRenderTextureSize = 4096;
    int32_t maxCubeMapSize = 4096;
};
// The edge length in texels: a power of two within the type's limit, at least 32 (directional) or 16.
int32_t ComputeShadowMapSize(const ShadowMapSizeInput& input);
// One cascade for an orthographic camera or without cascaded shadow maps; else the quality level's.
int32_t ShadowCascadeCount(bool orthographicCamera, bool useCascadedShadowMaps, int32_t qualityCascades);

// Split distances d[0..4] and fractions r[0..4] of the shadow range; entries beyond the cascades grow by 1 % each.
struct ShadowSplits
{
    float distances[5];
    float fractions[5];
};
ShadowSplits ComputeShadowSplits(int32_t cascadeCount, float nearClip, float shadowDistance, float split2, const Vector3f& split4);

// The atlas of a directional light's cascades: 2 x 2 for 4, 2 x 1 for 2, else 1 x 1; with 2 cascades the texture
// is half as high as wide, so the tiles are square.
struct ShadowAtlas
{
    int32_t columns, rows;
    int32_t textureWidth, textureHeight;
    int32_t tileWidth, tileHeight;
};
ShadowAtlas ComputeShadowAtlas(int32_t cascadeCount, int32_t size);
// The tile's viewport (x, y, width, height) and, with one cascade, its scissor one texel in on every side.
struct ShadowTileRect
{
    int32_t x, y, width, height;
};
ShadowTileRect ShadowTileViewport(const ShadowAtlas& atlas, int32_t cascade);
ShadowTileRect ShadowTileScissor(const ShadowAtlas& atlas, int32_t cascade);

// "velmo_LightShadowBias" of a cascade: (-bias x P22, 1, normal bias x the larger texel size, 0), the normal bias
// scaled by 3.65 for soft shadows.
Vector4f DirectionalShadowBias(float bias, float projection22, float normalBias, float texelWidth, float texelHeight, bool softNormalBias);
// A spot or point light's bias, doubled where clip-space depth runs from -1 to 1.
float LocalShadowBias(float bias, bool minusOneToOneDepth);
// The shadow camera's near plane of spot and point lights.
float LocalShadowNearPlane(float lightNearPlane, float range);
// A point light's cube face i: its view from the light position and its view direction.
Matrix4x4f PointShadowFaceView(int32_t face, const Vector3f& lightPosition, Vector3f& viewDirection);
