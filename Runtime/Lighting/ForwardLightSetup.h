// Forward lighting per object: which of the camera's lights is the main directional light, which are extra
// per-pixel lights (additive passes), which are vertex lights and which fold into the object's spherical
// harmonics, with fades at the budget limits; and the built-in shader values and keywords of each role.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Lighting/RendererLightLists.h"

class AABB;
class GfxDevice;
class SharedLightData;
struct ActiveLight;
struct ActiveLights;
struct GpuLightRecord;
struct ShaderKeywordSet;

enum ForwardLightsFlags : uint32_t
{
    kForwardLightsDropOthers = 1,   // lights neither main nor per-pixel are dropped
    kForwardLightsVertexLit = 2,
    kForwardLightsProbes = 4,       // the SH comes from the object's probes
    kForwardLightsNoPixel = 8,      // no extra per-pixel lights
    kForwardLightsNone = 16,        // no per-object lights at all
};

struct ForwardLightsSettings
{
    uint32_t flags = 0;
    int32_t maxPixelLights = 4;
    SphericalHarmonicsL2 ambient;
};

enum { kMaxForwardLights = 32, kMaxVertexLights = 4 };

struct ForwardLightsBlock
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight = nullptr;
    float mainLightOcclusion = 1.0f;
    int32_t pixelLightCount = 0;
    int32_t vertexLightCount = 0;
    float pixelFade = 1.0f;
    float vertexFade = 1.0f;
    // The pixel lights first, then the vertex lights.
    const ActiveLight* lights[kMaxForwardLights] = {};
    float occlusion[kMaxForwardLights] = {};
    const ActiveLight* const* VertexLights() const { return lights + pixelLightCount; }
};

// The roles of the object's sorted lights (from its renderer light list). A list longer than the block holds
// is cut at its end (the least important lights).
void BuildForwardLightsBlock(const LightImportance* sorted, int count, const ActiveLights& lights, int32_t layer, const AABB& bounds,
                             bool excludeOutside, const ForwardLightsSettings& settings, ForwardLightsBlock& block);
// A light folded into the SH as seen from the object's bounds, with weight.
void AddLightToSH(const AABB& bounds, const SharedLightData& light, SphericalHarmonicsL2& sh, float weight);

// The five light keywords: spot; directional (with a cookie: its cookie form); point (likewise); none for area.
void SetLightKeywords(const SharedLightData& light, ShaderKeywordSet& keywords);
// The world-to-light matrix of the light's cookie and attenuation lookup; false (nothing written) for area lights
// and for directional lights without a cookie.
bool ComputeWorldToLightMatrix(const SharedLightData& light, Matrix4x4f& out);
// The vertex attenuation slot of a spot light of angle degrees and range: (cos(a/2), 1/(cos(a/4) - cos(a/2)),
// 25/range², range²).
Vector4f SpotLightVertexAttenuation(float angle, float range);

// The base pass's values: four vertex lights, the main light (or zeros).
void SetupForwardBaseLights(GfxDevice& device, ShaderKeywordSet& keywords, const ForwardLightsBlock& block);
// One additive pass's values for light, its colour times multiplier.
void SetupForwardAddLight(GfxDevice& device, ShaderKeywordSet& keywords, const SharedLightData& light, float multiplier);
// The eight-light vertex lighting from GPU records (count 0 clears all eight).
void SetupVertexLights(GfxDevice& device, ShaderKeywordSet& keywords, int count, const GpuLightRecord* records);
// The object's SH into "velmo_SHAr" .. "velmo_SHC".
void SetupObjectSH(GfxDevice& device, const SphericalHarmonicsL2& sh);
