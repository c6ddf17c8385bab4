// The lighting state each draw binds for its node: its baked and realtime lightmaps, the shadow mask of mixed
// lights, the occlusion-mask channel of the light being drawn and whether the node takes light-probe lighting. The
// operations set keywords of the pass's keyword set and write the device's built-in textures and vectors.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class AABB;
class GfxDevice;
class SharedLightData;
struct NodeReflectionData;
struct ProbeVolumeGpuRecord;
struct ReflectionProbeCullData;
struct ShaderKeywordSet;

enum : uint16_t
{
    kLightmapIndexNotLightmapped = 0xFFFE,
    kLightmapIndexNone = 0xFFFF,
};

// A shader texture slot: texture, dimension, the dimension the shader declared (1 any) and an extra value.
struct TexturePropertyBinding
{
    int32_t textureID = 0;
    int32_t dimension = 0;
    int32_t declaredDimension = 1;
    int32_t extra = 0;
    // Stores the texture; a dimension other than the declared one logs "Error assigning %s texture to %s texture
    // property '%s': Dimensions must match" and still binds it. Clearing (0, 0) never logs.
    void Set(int32_t texture, int32_t newDimension, int32_t extraValue, int32_t propertyID);
};
// "NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"; "unknown" outside them.
const char* TextureDimensionName(int32_t dimension);

// The lightmaps a frame's draws sample (the lightmap settings' set).
struct LightmapTextureSet
{
    struct Baked
    {
        int32_t color = 0, directional = 0, shadowMask = 0;
    };
    struct Realtime
    {
        int32_t color = 0, directionality = 0;
    };
    int32_t secondMode = 1;
    int32_t lightmapsMode = 0;  // 1: combined directional lightmaps
    dynamic_array<Baked> baked{kMemRenderer};
    dynamic_array<Realtime> realtime{kMemRenderer};
};

// Not lightmapped (both indices 0xFFFE or above) and asking for probes with the matching flag.
bool RenderNodeUsesLightProbes(uint16_t staticIndex, uint16_t dynamicIndex, int32_t lightProbeUsage, bool probeFlagBit, bool lightProbeFlag,
                               bool secondFlag);
void BindLightmaps(GfxDevice& device, const LightmapTextureSet& set, uint16_t staticIndex, uint16_t dynamicIndex, ShaderKeywordSet& keywords);
// The realtime lightmap alone, for a draw whose renderer has one (dynamicIndex inside the set, with a texture):
// "DYNAMICLIGHTMAP_ON", the texture and its scale-offset. False (nothing changed) otherwise.
bool BindRealtimeLightmap(GfxDevice& device, const LightmapTextureSet& set, uint16_t dynamicIndex, const Vector4f& scaleOffset,
                          ShaderKeywordSet& keywords);
// The baked lightmap alone, its twin: "LIGHTMAP_ON", "velmo_Lightmap" and "velmo_LightmapST" for a staticIndex inside
// the set whose entry has a texture. False (nothing changed) otherwise.
bool BindBakedLightmap(GfxDevice& device, const LightmapTextureSet& set, uint16_t staticIndex, const Vector4f& scaleOffset,
                       ShaderKeywordSet& keywords);
void BindShadowMask(GfxDevice& device, bool useShadowMask, const LightmapTextureSet& set, uint16_t staticIndex, int32_t whiteTexture,
                    ShaderKeywordSet& keywords);
void SetupLightOcclusionMask(GfxDevice& device, bool shadowMixing, const SharedLightData& light, ShaderKeywordSet& keywords);
void SetupLightShadowMaskState(GfxDevice& device, bool shadowMixing, const SharedLightData& light, const LightmapTextureSet& set,
                               uint16_t staticIndex, int32_t whiteTexture, ShaderKeywordSet& keywords);

// The reflection a node samples: the default record for usage 0, else its probes blended at the sample box (an
// anchor index of -1 for none).
void GetRenderNodeReflectionProbeData(const ReflectionProbeCullData& data, int32_t usage, const AABB& sample, int32_t anchorIndex,
                                      int32_t anchorImportance, NodeReflectionData& out);
// The two cubes and their values: "velmo_SpecCube0/1" with "_HDR", "_BoxMin" (w: the blend factor), "_BoxMax" and
// "_ProbePosition" (w: 1 with box projection).
void BindReflectionProbes(GfxDevice& device, const NodeReflectionData& data);

// A base pass of a node lit by a probe volume: "PROBE_VOLUME_ON", the volume's 3D texture ("velmo_ProbeVolumeSH") and
// its values: "velmo_ProbeVolumeParams" (1, 1 when sampled in the volume's space, the texel width, 0),
// "velmo_ProbeVolumeSizeInv" (0.5 / half extents, 1 on an axis without extent), "velmo_ProbeVolumeMin" (centre less
// half extents) and the "velmo_ProbeVolumeWorldToObject" matrix. Null (no volume, or a record without a texture)
// writes the defaults (no volume, unit sizes, identity) and leaves the keyword off.
void BindProbeVolume(GfxDevice& device, const ProbeVolumeGpuRecord* record, ShaderKeywordSet& keywords);
