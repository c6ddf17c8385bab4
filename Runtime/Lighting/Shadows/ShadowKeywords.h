// The receivers' shadow keywords and the cascade globals they read.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"

struct ShaderKeywordSet;
class GfxDevice;

enum ShadowKeyword : int32_t
{
    kShadowsDepthKeyword = 5,
    kShadowsScreenKeyword = 6,
    kShadowsCubeKeyword = 7,
    kShadowsSoftKeyword = 8,
    kShadowsSplitSpheresKeyword = 9,
    kShadowsSingleCascadeKeyword = 10,
};

// Soft shadows for type 2 when allowed, split spheres for a stable-fit directional light with shadows, and exactly
// one of "SHADOWS_SCREEN" (screen-space), "SHADOWS_CUBE" (point) and "SHADOWS_DEPTH".
void SetShadowKeywords(ShaderKeywordSet& keywords, int32_t lightType, int32_t shadowType, int32_t shadowProjection, bool screenSpace, bool softAllowed);
void ClearShadowKeywords(ShaderKeywordSet& keywords);

struct ShadowCascadeGlobals
{
    Matrix4x4f worldToShadow[4];
    int32_t cascadeCount = 1;
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
};
// "velmo_ShadowCascadeScales": (1, s1, s2, s3), each the ratio of cascade 0's first-column length to cascade i's.
Vector4f ComputeShadowCascadeScales(const Matrix4x4f worldToShadow[4]);
// The cascade matrices, split distances, spheres and scales to the device; "SHADOWS_SINGLE_CASCADE" below 2.
void SetCascadeShaderGlobals(GfxDevice& device, const ShadowCascadeGlobals& globals, ShaderKeywordSet& keywords);
// What the screen-space collection does without its shader: "Screenspace cascaded shadow map support is disabled
// in graphics settings" once per process.
void ReportScreenSpaceShadowsDisabled();
