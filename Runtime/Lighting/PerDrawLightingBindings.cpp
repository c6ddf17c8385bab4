/*
 * Turns a node's lightmap indices, shadow mask, reflection data and probe volume into keywords and
 * built-in shader values for its draw. Textures go through BindBuiltinTexture, which writes the
 * device's built-in table and marks it dirty; vectors and matrices go through the builtin value
 * writers. For an index outside the tables, BindLightmaps and BindShadowMask read a zero entry,
 * while BindRealtimeLightmap and BindBakedLightmap return false and change nothing. The state
 * lives in the device and the caller's keyword set, so whatever a call leaves unwritten keeps its
 * earlier value.
 */
#include "Runtime/Lighting/PerDrawLightingBindings.h"
#include <cfloat>
#include <cmath>
#include <cstdio>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Lighting/BuiltinValueWrites.h"
#include "Runtime/Lighting/Probes/ProbeVolumes.h"
#include "Runtime/Lighting/Probes/ReflectionProbeBlending.h"
#include "Runtime/Lighting/SharedLightData.h"

namespace
{
// Used directly as positions in ShaderKeywordSet, without a lookup by name, so they must agree
// with the numbering of the keyword system.
constexpr int32_t kLightmapOn = 11;
constexpr int32_t kDirLightmapCombined = 12;
constexpr int32_t kDynamicLightmapOn = 13;
constexpr int32_t kLightmapShadowMixing = 14;
constexpr int32_t kShadowsShadowMask = 15;
constexpr int32_t kTexture2D = 2;

// Writes the keyword both ways, so a set reused from another node does not keep that node's state.
void SetKeyword(ShaderKeywordSet& keywords, int32_t index, bool on)
{
    if (on)
        keywords.Enable(index);
    else
        keywords.Disable(index);
}

void BindBuiltinTexture(GfxDevice& device, const char* name, int32_t textureID, int32_t dimension = kTexture2D)
{
    // Has no value until the lookup succeeds; a name that is not found leaves the device
    // untouched.
    int32_t index;
    if (!FindBuiltinTextureName(name, index))
        return;
    BuiltinShaderValues& builtins = device.GetBuiltinValues();
    builtins.dirty = true;
    builtins.textures[index].textureID = textureID;
    builtins.textures[index].dimension = dimension;
}

// Infinities become the largest finite float of their sign. NaN becomes -FLT_MAX, because fmax
// returns its other argument when one is NaN.
float Finite(float v)
{
    return std::fmin(std::fmax(v, -FLT_MAX), FLT_MAX);
}

Vector3f Finite(const Vector3f& v)
{
    return Vector3f(Finite(v.x), Finite(v.y), Finite(v.z));
}

// Gives an entry of zero textures for an index past the end: with 3 entries, index 3 or the 0xFFFF
// marker yields zeros instead of reading outside the array.
LightmapTextureSet::Baked BakedEntry(const LightmapTextureSet& set, uint16_t index)
{
    return index < set.baked.size() ? set.baked[index] : LightmapTextureSet::Baked();
}

LightmapTextureSet::Realtime RealtimeEntry(const LightmapTextureSet& set, uint16_t index)
{
    return index < set.realtime.size() ? set.realtime[index] : LightmapTextureSet::Realtime();
}
}  // namespace

const char* TextureDimensionName(int32_t dimension)
{
    // The position is the dimension value (2 for "2D", 4 for "cubemap"), so the order is fixed and
    // the bound of 7 below must follow the table's length.
    static const char* const kNames[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    return dimension >= 0 && dimension < 7 ? kNames[dimension] : "unknown";
}

void TexturePropertyBinding::Set(int32_t texture, int32_t newDimension, int32_t extraValue, int32_t propertyID)
{
    textureID = texture;
    dimension = newDimension;
    // A declared dimension of 1 accepts every texture. Texture 0 with a non-zero dimension is
    // still checked; a cubemap (4) put in a slot declared 2D (2) logs and stays stored.
    if ((texture != 0 || newDimension != 0) && declaredDimension != 1 && declaredDimension != newDimension)
    {
        const char* name = ShaderPropertyNames::NameForId(propertyID);
        char message[256];
        std::snprintf(message, sizeof(message), "Error assigning %s texture to %s texture property '%s': Dimensions must match",
                      TextureDimensionName(newDimension), TextureDimensionName(declaredDimension), name != nullptr ? name : "");
        VELMO_LOG_ERROR(message);
    }
    extra = extraValue;
}

bool RenderNodeUsesLightProbes(uint16_t staticIndex, uint16_t dynamicIndex, int32_t lightProbeUsage, bool probeFlagBit, bool lightProbeFlag,
                               bool secondFlag)
{
    // One index below 0xFFFE is enough to rule out probes, whichever kind of lightmap it is. The
    // two requests after it are independent, each needing its own flag.
    const bool lightmapped = staticIndex < kLightmapIndexNotLightmapped || dynamicIndex < kLightmapIndexNotLightmapped;
    return !lightmapped && ((lightProbeUsage != 0 && lightProbeFlag) || (probeFlagBit && secondFlag));
}

void BindLightmaps(GfxDevice& device, const LightmapTextureSet& set, uint16_t staticIndex, uint16_t dynamicIndex, ShaderKeywordSet& keywords)
{
    const bool hasStatic = staticIndex < kLightmapIndexNotLightmapped;
    const bool hasDynamic = dynamicIndex < kLightmapIndexNotLightmapped;
    // Either kind of lightmap can turn the directional variant on, but a secondMode of 2 keeps it
    // off even when lightmapsMode is 1.
    SetKeyword(keywords, kDirLightmapCombined, (hasStatic || hasDynamic) && set.lightmapsMode == 1 && set.secondMode != 2);
    SetKeyword(keywords, kLightmapOn, hasStatic);
    if (hasStatic)
    {
        // The keyword depends on the index alone, so an index below 0xFFFE but past the table
        // leaves it on with texture 0 bound.
        const LightmapTextureSet::Baked entry = BakedEntry(set, staticIndex);
        BindBuiltinTexture(device, "velmo_Lightmap", entry.color);
        BindBuiltinTexture(device, "velmo_LightmapInd", entry.directional);
    }
    SetKeyword(keywords, kDynamicLightmapOn, hasDynamic);
    if (hasDynamic)
    {
        const LightmapTextureSet::Realtime entry = RealtimeEntry(set, dynamicIndex);
        BindBuiltinTexture(device, "velmo_DynamicLightmap", entry.color);
        // In non-directional mode the directionality slot is not written and keeps its earlier
        // texture.
        if (set.lightmapsMode != 0)
            BindBuiltinTexture(device, "velmo_DynamicDirectionality", entry.directionality);
    }
}

namespace
{
bool BindOneLightmap(GfxDevice& device, int32_t texture, int32_t keyword, const char* textureName, const char* scaleOffsetName,
                     const Vector4f& scaleOffset, ShaderKeywordSet& keywords)
{
    // Tested before anything is written, so that false means no change. The keyword is only ever
    // enabled here; a caller that needs it off has to clear it.
    if (texture == 0)
        return false;
    keywords.Enable(keyword);
    BindBuiltinTexture(device, textureName, texture);
    WriteBuiltinVector(device, scaleOffsetName, scaleOffset);
    return true;
}
}  // namespace

bool BindRealtimeLightmap(GfxDevice& device, const LightmapTextureSet& set, uint16_t dynamicIndex, const Vector4f& scaleOffset,
                          ShaderKeywordSet& keywords)
{
    // The bounds test comes first and short-circuits, so the array is read only with a valid
    // index; this also rejects the 0xFFFF marker.
    return dynamicIndex < set.realtime.size() && BindOneLightmap(device, set.realtime[dynamicIndex].color, kDynamicLightmapOn, "velmo_DynamicLightmap",
                                                                 "velmo_DynamicLightmapST", scaleOffset, keywords);
}

bool BindBakedLightmap(GfxDevice& device, const LightmapTextureSet& set, uint16_t staticIndex, const Vector4f& scaleOffset, ShaderKeywordSet& keywords)
{
    return staticIndex < set.baked.size() &&
           BindOneLightmap(device, set.baked[staticIndex].color, kLightmapOn, "velmo_Lightmap", "velmo_LightmapST", scaleOffset, keywords);
}

void BindShadowMask(GfxDevice& device, bool useShadowMask, const LightmapTextureSet& set, uint16_t staticIndex, int32_t whiteTexture,
                    ShaderKeywordSet& keywords)
{
    SetKeyword(keywords, kShadowsShadowMask, useShadowMask);
    // White is bound whenever there is no mask to use: masks are off, the index is outside the
    // table, or the entry has none. The slot therefore never keeps another node's mask.
    int32_t texture = whiteTexture;
    if (useShadowMask)
    {
        const int32_t mask = BakedEntry(set, staticIndex).shadowMask;
        texture = mask != 0 ? mask : whiteTexture;
    }
    BindBuiltinTexture(device, "velmo_ShadowMask", texture);
}

void SetupLightOcclusionMask(GfxDevice& device, bool shadowMixing, const SharedLightData& light, ShaderKeywordSet& keywords)
{
    const int32_t channel = light.settings.bakingOutput.occlusionMaskChannel;
    if (channel >= 0 && channel < 4)
    {
        // Channel 2 gives (0, 0, 1, 0). The indexing relies on the four floats lying one after
        // another from x.
        Vector4f selector(0.0f, 0.0f, 0.0f, 0.0f);
        (&selector.x)[channel] = 1.0f;
        WriteBuiltinVector(device, "velmo_OcclusionMaskSelector", selector);
    }
    // With this bit the selector written above stands, and mixing follows the caller's flag.
    if ((light.GetBakingMask() & 8u) != 0)
    {
        keywords.Enable(kShadowsShadowMask);
        SetKeyword(keywords, kLightmapShadowMixing, shadowMixing);
        return;
    }
    // Replaces any selector written above: a light with channel 2 but without the bit ends with
    // (1, 0, 0, 0). Mixing then depends on the light's bake kind, and the caller's flag is
    // ignored.
    WriteBuiltinVector(device, "velmo_OcclusionMaskSelector", Vector4f(1.0f, 0.0f, 0.0f, 0.0f));
    keywords.Disable(kShadowsShadowMask);
    SetKeyword(keywords, kLightmapShadowMixing, light.GetBakeKind() != kLightBakeRealtime);
}

void SetupLightShadowMaskState(GfxDevice& device, bool shadowMixing, const SharedLightData& light, const LightmapTextureSet& set,
                               uint16_t staticIndex, int32_t whiteTexture, ShaderKeywordSet& keywords)
{
    SetupLightOcclusionMask(device, shadowMixing, light, keywords);
    // Tests the same bit as the call before it, so both leave the shadow-mask keyword in the same
    // state.
    BindShadowMask(device, (light.GetBakingMask() & 8u) != 0, set, staticIndex, whiteTexture, keywords);
}

void GetRenderNodeReflectionProbeData(const ReflectionProbeCullData& data, int32_t usage, const AABB& sample, int32_t anchorIndex,
                                      int32_t anchorImportance, NodeReflectionData& out)
{
    // The sample box and the anchor play no part when probes are off.
    if (usage == kReflectionProbesOff)
    {
        out = data.defaultReflection;
        return;
    }
    BlendReflectionProbes(data, sample, anchorIndex, anchorImportance, usage, out);
}

void BindReflectionProbes(GfxDevice& device, const NodeReflectionData& data)
{
    constexpr int32_t kTextureCube = 4;
    // Rows are the two cubes; the columns are picked by fixed position in the loop, so their order
    // must match the writes there.
    static const char* const kNames[2][5] = {
        {"velmo_SpecCube0", "velmo_SpecCube0_HDR", "velmo_SpecCube0_BoxMin", "velmo_SpecCube0_BoxMax", "velmo_SpecCube0_ProbePosition"},
        {"velmo_SpecCube1", "velmo_SpecCube1_HDR", "velmo_SpecCube1_BoxMin", "velmo_SpecCube1_BoxMax", "velmo_SpecCube1_ProbePosition"}};
    for (int k = 0; k < 2; ++k)
    {
        const NodeReflectionSlot& slot = data.slots[k];
        // The default reflection's unbounded box reaches the shaders as the largest finite one.
        const Vector3f low = Finite(slot.boxCenter - slot.boxExtent), high = Finite(slot.boxCenter + slot.boxExtent);
        BindBuiltinTexture(device, kNames[k][0], slot.textureID, kTextureCube);
        WriteBuiltinVector(device, kNames[k][1], slot.hdrDecode);
        // The one blend factor goes into w for both cubes, not a separate weight for each.
        WriteBuiltinVector(device, kNames[k][2], Vector4f(low.x, low.y, low.z, data.blendFactor));
        WriteBuiltinVector(device, kNames[k][3], Vector4f(high.x, high.y, high.z, 0.0f));
        WriteBuiltinVector(device, kNames[k][4], Vector4f(slot.probePosition.x, slot.probePosition.y, slot.probePosition.z, slot.boxProjection));
    }
}

void BindProbeVolume(GfxDevice& device, const ProbeVolumeGpuRecord* record, ShaderKeywordSet& keywords)
{
    constexpr int32_t kTexture3D = 3;
    // The defaults overwrite an earlier node's volume values; the keyword is not written on this
    // path.
    if (record == nullptr || record->textureID == 0)
    {
        WriteBuiltinVector(device, "velmo_ProbeVolumeParams", Vector4f(0, 0, 0, 0));
        WriteBuiltinVector(device, "velmo_ProbeVolumeSizeInv", Vector4f(1, 1, 1, 0));
        WriteBuiltinVector(device, "velmo_ProbeVolumeMin", Vector4f(0, 0, 0, 0));
        WriteBuiltinMatrix(device, "velmo_ProbeVolumeWorldToObject", Matrix4x4f());
        BindBuiltinTexture(device, "velmo_ProbeVolumeSH", 0, kTexture3D);
        return;
    }
    const Vector3f& e = record->extents;
    // An axis without extent (a flat volume) would divide by zero: it takes the unit size.
    auto inverse = [](float half) { return half > 0.0f ? Finite(0.5f / half) : 1.0f; };
    // The leading 1 tells a present volume from the 0 in the defaults above.
    WriteBuiltinVector(device, "velmo_ProbeVolumeParams", Vector4f(1.0f, record->volumeSpace ? 1.0f : 0.0f, record->texelSizeX, 0.0f));
    // Half of the inverse half extent is the inverse of the full size: an extent of 2 gives 0.25.
    // With centre 5 the minimum is 3, so (5 - 3) * 0.25 puts the centre at 0.5. A tiny extent
    // whose quotient overflows is clamped to the largest float.
    WriteBuiltinVector(device, "velmo_ProbeVolumeSizeInv", Vector4f(inverse(e.x), inverse(e.y), inverse(e.z), 0.0f));
    WriteBuiltinVector(device, "velmo_ProbeVolumeMin", Vector4f(record->center.x - e.x, record->center.y - e.y, record->center.z - e.z, 0.0f));
    Matrix4x4f worldToVolume;
    // Copied index by index, so the record must use the element order of Matrix4x4f.
    for (int i = 0; i < 16; ++i)
        worldToVolume[i] = record->worldToVolume[i];
    WriteBuiltinMatrix(device, "velmo_ProbeVolumeWorldToObject", worldToVolume);
    BindBuiltinTexture(device, "velmo_ProbeVolumeSH", record->textureID, kTexture3D);
    SetKeyword(keywords, ShaderKeywordNames::IndexForName("PROBE_VOLUME_ON"), true);
}
