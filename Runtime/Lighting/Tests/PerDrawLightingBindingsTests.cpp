// The lighting state of one draw: lightmap keywords and textures from the node's indices, the shadow mask and
// occlusion selector of mixed lights, probe use, and the texture slot's dimension check.
#include <gtest/gtest.h>
#include <cfloat>
#include <cstring>
#include <string>
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Lighting/PerDrawLightingBindings.h"
#include "Runtime/Lighting/Probes/ReflectionProbeBlending.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
// Each test gets its own device, as gtest builds a new fixture object per test, so bindings do not
// leak between tests. The device is handed to the functions as an argument and never installed as
// the global one; the helpers read back by shader name what was written to it.
class PerDrawLightingBindingsTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (ShaderKeywordNames::Count() == 0)
            ShaderKeywordNames::Initialize();
        if (!ShaderPropertyNames::IsInitialized())
            ShaderPropertyNames::Initialize();
    }
    // The tests compare this text as a whole, so a keyword too many fails just as a missing one
    // does.
    static std::string Keywords(const ShaderKeywordSet& set)
    {
        core::string names;
        ShaderKeywordSet::ToString(set, names);
        return names.c_str();
    }
    // An unknown name fails the test and gives -1, which cannot be taken for 0, the value the
    // tests expect where no texture is bound.
    int32_t BoundTexture(const char* name)
    {
        int32_t index = -1;
        EXPECT_TRUE(FindBuiltinTextureName(name, index)) << name;
        return index >= 0 ? device.GetBuiltinValues().textures[index].textureID : -1;
    }
    Vector4f Vector(const char* name)
    {
        int32_t index = -1;
        EXPECT_TRUE(FindBuiltinVectorName(name, index)) << name;
        return device.GetBuiltinValues().vectors[index];
    }
    RecordingGfxDevice device;
};

TEST_F(PerDrawLightingBindingsTest, LightmapKeywordsFollowTheNodesIndices)
{
    LightmapTextureSet set;
    set.lightmapsMode = 1;
    set.baked.push_back(LightmapTextureSet::Baked{21, 22, 23});
    // Every entry has its own texture numbers, so the number bound tells which index was used:
    // realtime entry 3 has 31 + 3 = 34.
    for (int i = 0; i < 4; ++i)
        set.realtime.push_back(LightmapTextureSet::Realtime{31 + i, 41 + i});
    struct Case
    {
        uint16_t staticIndex, dynamicIndex;
        int32_t secondMode;
        const char* keywords;
    };
    // The first two rows differ only in secondMode, which decides whether the directional keyword
    // joins in. 0xFFFF and 0xFFFE both stand for a node without a lightmap of that kind.
    const Case cases[] = {
        {0xFFFF, 3, 1, "DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_ON"},
        {0xFFFF, 3, 2, "DYNAMICLIGHTMAP_ON"},
        {0xFFFE, 0xFFFE, 1, ""},
        {0, 0xFFFF, 1, "DIRLIGHTMAP_COMBINED LIGHTMAP_ON"},
    };
    for (const Case& c : cases)
    {
        set.secondMode = c.secondMode;
        ShaderKeywordSet keywords;
        // All three start enabled, as if left over from another draw, so the expected text also
        // proves that BindLightmaps turns off those the node does not need.
        for (const char* name : {"LIGHTMAP_ON", "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON"})
            keywords.Enable(ShaderKeywordNames::IndexForName(name));
        BindLightmaps(device, set, c.staticIndex, c.dynamicIndex, keywords);
        EXPECT_EQ(Keywords(keywords), c.keywords) << c.staticIndex << " " << c.dynamicIndex;
    }
    // The device keeps its bindings through the loop: 21 and 22 come from the last row, 34 from
    // the second, since the later rows have no realtime lightmap to replace it.
    EXPECT_EQ(BoundTexture("velmo_Lightmap"), 21);
    EXPECT_EQ(BoundTexture("velmo_LightmapInd"), 22);
    EXPECT_EQ(BoundTexture("velmo_DynamicLightmap"), 34);
    // An index beyond the set binds no texture.
    ShaderKeywordSet keywords;
    // The set has one baked entry, so index 5 is past its end, and the 21 bound before must give
    // way to 0.
    BindLightmaps(device, set, 5, 0xFFFF, keywords);
    EXPECT_EQ(BoundTexture("velmo_Lightmap"), 0);
}

// A base pass samples a realtime lightmap only where its renderer has one with a texture; other draws keep their
// keywords (a keyword a script enabled stays on) and the device's bindings. A baked lightmap binds the same way, by the
// static index, into its own keyword, texture and scale-offset.
TEST_F(PerDrawLightingBindingsTest, ARealtimeLightmapBindsOnlyWhereTheRendererHasOne)
{
    LightmapTextureSet set;
    set.realtime.push_back(LightmapTextureSet::Realtime{31, 41});
    // An entry that exists but has no texture must count the same as no entry at all.
    set.realtime.push_back(LightmapTextureSet::Realtime{0, 0});
    set.baked.push_back(LightmapTextureSet::Baked{21, 22, 23});
    set.baked.push_back(LightmapTextureSet::Baked{0, 0, 0});
    struct Kind
    {
        bool baked;
        const char* keyword;
        const char* texture;
        const char* scaleOffset;
        int32_t textureID;
    };
    const Kind kinds[] = {{false, "DYNAMICLIGHTMAP_ON", "velmo_DynamicLightmap", "velmo_DynamicLightmapST", 31},
                          {true, "LIGHTMAP_ON", "velmo_Lightmap", "velmo_LightmapST", 21}};
    struct Case
    {
        uint16_t index;
        bool bound;
    };
    // In order: an entry with a texture, an entry without one, the first index past the two
    // entries, and the two values for no lightmap.
    const Case cases[] = {{0, true}, {1, false}, {2, false}, {0xFFFE, false}, {0xFFFF, false}};
    // A keyword that has nothing to do with lightmaps, to show that the call leaves the rest of
    // the set alone.
    const int32_t fog = ShaderKeywordNames::IndexForName("FOG_LINEAR");
    for (const Kind& kind : kinds)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(kind.keyword);
            // Without the reset, a texture bound by the case before would still be there and hide
            // whether this call bound anything.
            device.GetBuiltinValues().Reset();
            ShaderKeywordSet keywords;
            keywords.Enable(fog);
            // Four different values, so swapped components would show; all are exact in binary, so
            // they can be compared with ==.
            const Vector4f st(0.5f, 0.25f, 0.125f, 0.75f);
            const bool bound =
                kind.baked ? BindBakedLightmap(device, set, c.index, st, keywords) : BindRealtimeLightmap(device, set, c.index, st, keywords);
            EXPECT_EQ(bound, c.bound) << c.index;
            ShaderKeywordSet expected;
            expected.Enable(fog);
            if (c.bound)
                expected.Enable(ShaderKeywordNames::IndexForName(kind.keyword));
            EXPECT_EQ(Keywords(keywords), Keywords(expected)) << c.index;
            EXPECT_EQ(BoundTexture(kind.texture), c.bound ? kind.textureID : 0) << c.index;
            EXPECT_EQ(Vector(kind.scaleOffset), c.bound ? st : Vector4f(0, 0, 0, 0)) << c.index;
        }
}

TEST_F(PerDrawLightingBindingsTest, MixedLightsSetTheShadowMaskAndOcclusionSelector)
{
    LightmapTextureSet set;
    // Has no shadow mask yet, so the first two calls must fall back to the texture passed in, 99.
    set.baked.push_back(LightmapTextureSet::Baked{1, 2, 0});
    SharedLightData* light = SharedLightData::Create(kMemRenderer);
    // Channel 2 is the selector's z. The first call must ignore it and select x, the second must
    // use it.
    light->settings.bakingOutput.occlusionMaskChannel = 2;
    // Mixed, shadows not from the mask: mixing on whatever the flag says, selector back to x.
    light->settings.bakingOutput.lightmappingMask = 4;
    ShaderKeywordSet keywords;
    SetupLightShadowMaskState(device, false, *light, set, 0, 99, keywords);
    EXPECT_EQ(Keywords(keywords), "LIGHTMAP_SHADOW_MIXING");
    EXPECT_EQ(Vector("velmo_OcclusionMaskSelector").x, 1.0f);
    EXPECT_EQ(Vector("velmo_OcclusionMaskSelector").z, 0.0f);
    EXPECT_EQ(BoundTexture("velmo_ShadowMask"), 99);
    // Shadows from the mask (bit 3): the channel's selector, mixing as the flag says, white for a missing mask.
    light->settings.bakingOutput.lightmappingMask = 4 | 8;
    // Cleared so that the mixing keyword of the first call cannot show up in the second's result.
    keywords.Clear();
    SetupLightShadowMaskState(device, false, *light, set, 0, 99, keywords);
    EXPECT_EQ(Keywords(keywords), "SHADOWS_SHADOWMASK");
    EXPECT_EQ(Vector("velmo_OcclusionMaskSelector").z, 1.0f);
    EXPECT_EQ(BoundTexture("velmo_ShadowMask"), 99);
    set.baked[0].shadowMask = 7;
    // Not cleared this time: the flag is now true and adds mixing beside the mask keyword, and the
    // entry's own mask 7 takes the place of 99.
    SetupLightShadowMaskState(device, true, *light, set, 0, 99, keywords);
    EXPECT_EQ(Keywords(keywords), "LIGHTMAP_SHADOW_MIXING SHADOWS_SHADOWMASK");
    EXPECT_EQ(BoundTexture("velmo_ShadowMask"), 7);
    light->Release();
}

TEST_F(PerDrawLightingBindingsTest, LightmappedNodesNeverTakeProbes)
{
    // Each lightmap index alone is enough to rule probes out: static 0 in the second row and
    // dynamic 2 in the third give false with all flags set. The first and fourth rows have no
    // lightmap and differ only in the last two flags, which then decide. In the last row 0xFFFE
    // counts as no lightmap, just as 0xFFFF does.
    EXPECT_TRUE(RenderNodeUsesLightProbes(0xFFFF, 0xFFFF, 1, false, true, false));
    EXPECT_FALSE(RenderNodeUsesLightProbes(0, 0xFFFF, 1, true, true, true));
    EXPECT_FALSE(RenderNodeUsesLightProbes(0xFFFE, 2, 1, true, true, true));
    EXPECT_FALSE(RenderNodeUsesLightProbes(0xFFFF, 0xFFFF, 1, false, false, true));
    EXPECT_TRUE(RenderNodeUsesLightProbes(0xFFFF, 0xFFFE, 0, true, false, true));
}

TEST_F(PerDrawLightingBindingsTest, ATextureOfAnotherDimensionIsBoundWithAnError)
{
    int32_t property = -1;
    ShaderPropertyNames::IdForName(property, "_Volume");
    TexturePropertyBinding binding;
    // By the expected message, 2 is a 2D texture and the 3 passed to Set below a 3D one.
    binding.declaredDimension = 2;
    LogCapture log;
    binding.Set(5, 3, 0, property);
    EXPECT_EQ(log.Count("Error assigning 3D texture to 2D texture property '_Volume': Dimensions must match"), 1u);
    // The mismatch is only reported: the texture and its real dimension are stored all the same.
    EXPECT_EQ(binding.textureID, 5);
    EXPECT_EQ(binding.dimension, 3);
    // Neither clearing the slot with texture 0 nor giving a slot declared as 1 a texture of
    // dimension 4 is an error, so the log still holds just the one line from before.
    binding.Set(0, 0, 0, property);
    binding.declaredDimension = 1;
    binding.Set(6, 4, 7, property);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(binding.extra, 7);
}
}  // namespace

// A node that uses no probes takes the default reflection bit for bit even where a probe covers it; one that blends
// takes the probe. Binding writes both slots, the default's unbounded box as finite numbers.
TEST_F(PerDrawLightingBindingsTest, ReflectionUsageZeroTakesTheDefaultAndTheBoundBoxesStayFinite)
{
    ReflectionProbeCullData data;
    data.defaultReflection = MakeDefaultReflection(77, Vector4f(1, 1, 0, 0));
    // bounds and data run in parallel: the entry at the same position in each describes the same
    // probe.
    data.bounds.push_back(AABB(Vector3f(0, 0, 0), Vector3f(5, 5, 5)));
    ReflectionProbeRecord record;
    record.textureID = 12;
    record.hdrDecode = Vector4f(2, 1, 0, 0);
    // Away from the centre of the bounds, so the checks below can tell the probe's position, taken
    // from the matrix, from the middle of its box.
    record.localToWorld.SetTranslation(Vector3f(1, 2, 3));
    record.boxProjection = true;
    data.data.push_back(record);
    const AABB sample(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    NodeReflectionData off, blended;
    GetRenderNodeReflectionProbeData(data, kReflectionProbesOff, sample, -1, -1, off);
    // Compares raw bytes, so every texture number, box and weight has to be the default's exactly,
    // not just close to it.
    EXPECT_EQ(0, std::memcmp(&off, &data.defaultReflection, sizeof(off)));
    GetRenderNodeReflectionProbeData(data, kReflectionProbesBlend, sample, -1, -1, blended);
    // The covering probe comes first and the default fills the second slot.
    EXPECT_EQ(blended.slots[0].textureID, 12);
    EXPECT_EQ(blended.slots[1].textureID, 77);

    BindReflectionProbes(device, blended);
    EXPECT_EQ(BoundTexture("velmo_SpecCube0"), 12);
    EXPECT_EQ(BoundTexture("velmo_SpecCube1"), 77);
    // The box is the centre minus and plus the extent: 0 - 5 and 0 + 5 on each axis.
    EXPECT_EQ(Vector("velmo_SpecCube0_BoxMin"), Vector4f(-5, -5, -5, 1));
    EXPECT_EQ(Vector("velmo_SpecCube0_BoxMax"), Vector4f(5, 5, 5, 0));
    EXPECT_EQ(Vector("velmo_SpecCube0_ProbePosition"), Vector4f(1, 2, 3, 1));
    EXPECT_EQ(Vector("velmo_SpecCube0_HDR"), Vector4f(2, 1, 0, 0));
    // The default has no box of its own, so its limits are the largest finite floats. Infinities
    // could turn into NaN in later arithmetic, as infinity minus infinity does.
    const Vector4f low = Vector("velmo_SpecCube1_BoxMin"), high = Vector("velmo_SpecCube1_BoxMax");
    EXPECT_EQ(low.x, -FLT_MAX);
    EXPECT_EQ(high.z, FLT_MAX);
}
