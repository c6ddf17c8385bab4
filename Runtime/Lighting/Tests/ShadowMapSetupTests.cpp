// Shadow map set-up and receiving: sizes within their limits, cascade splits and the atlas, biases, cube-face
// views, the shadow keywords and the cascade scales.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Lighting/Shadows/DirectionalShadowPass.h"
#include "Runtime/Lighting/Shadows/ScreenSpaceShadowFilter.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Lighting/Shadows/ShadowKeywords.h"
#include "Runtime/Lighting/Shadows/ShadowMapSetup.h"

// The quality level's switch: 0 turns every light's shadows off, 1 turns soft ones hard, 2 keeps what the light asks;
// damaged values on either side draw nothing rather than a shadow type no shader has.
TEST(ShadowMapSetup, TheQualityLevelsSwitchLimitsTheLightsShadows)
{
    const struct
    {
        int32_t light, quality, wanted;
    } cases[] = {
        {2, 0, 0}, {1, 0, 0}, {2, 1, 1}, {1, 1, 1}, {2, 2, 2}, {1, 2, 1}, {0, 2, 0}, {0, 1, 0},
        {3, 2, 0}, {-1, 2, 0}, {2, 3, 0}, {2, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectiveShadowType(c.light, c.quality), c.wanted) << "light " << c.light << " quality " << c.quality;
}

TEST(ShadowMapSetup, SizesStayWithinTheirTypesLimits)
{
    EXPECT_EQ(3 - 2, ShadowResolutionShift(-1, 2));  // the light's -1 takes the quality level's
    EXPECT_EQ(0, ShadowResolutionShift(3, 1));
    struct Case
    {
        int32_t type;
        float view, projected;
        int32_t shift, custom;
        float memory;
        int32_t size;
    };
    const Case cases[] = {
        {1, 1920, 0, 0, -1, 512, 4096},   // tier 3 with 480 MB or more: up to 4096
        {1, 1920, 0, 1, -1, 512, 2048},   // tier 2: 2048
        {1, 1920, 0, 0, -1, 256, 2048},   // less memory
        {1, 4, 0, 3, -1, 512, 32},        // never below 32
        {1, 640, 0, 0, 300, 512, 512},    // a custom size to its power of two, never shifted
        {0, 640, 0.001f, 0, -1, 512, 16}, // a tiny spot light still gets 16
        {0, 640, 0.5f, 0, -1, 512, 1024}, // 2 x 320 texels
        {0, 4000, 1.0f, 0, -1, 256, 1024},
        {2, 640, 0.5f, 0, -1, 512, 512},  // no factor 2 for point lights
        {2, 4000, 1.0f, 0, -1, 256, 512},
        {3, 640, 1.0f, 0, -1, 512, 128},
    };
    for (const Case& c : cases)
    {
        ShadowMapSizeInput in;
        in.lightType = c.type;
        in.viewWidth = in.viewHeight = c.view;
        in.projectedWidth = in.projectedHeight = c.projected;
        in.resolutionShift = c.shift;
        in.customResolution = c.custom;
        in.videoMemoryMB = c.memory;
        EXPECT_EQ(c.size, ComputeShadowMapSize(in)) << c.type << " " << c.view << " " << c.shift << " " << c.memory;
    }
    ShadowMapSizeInput small;
    small.viewWidth = small.viewHeight = 1920;
    small.videoMemoryMB = 1024;
    small.maxRenderTextureSize = 1024;
    EXPECT_EQ(1024, ComputeShadowMapSize(small));
}

TEST(ShadowMapSetup, CascadesSplitsAndTheirAtlas)
{
    EXPECT_EQ(1, ShadowCascadeCount(true, true, 4));
    EXPECT_EQ(1, ShadowCascadeCount(false, false, 4));
    EXPECT_EQ(4, ShadowCascadeCount(false, true, 4));

    const ShadowSplits two = ComputeShadowSplits(2, 1.0f, 31.0f, 1.0f / 3.0f, Vector3f(0.1f, 0.2f, 0.5f));
    EXPECT_FLOAT_EQ(1.0f, two.distances[0]);
    EXPECT_FLOAT_EQ(11.0f, two.distances[1]);
    EXPECT_FLOAT_EQ(31.0f, two.distances[2]);
    EXPECT_FLOAT_EQ(31.0f * 1.01f, two.distances[3]);
    EXPECT_FLOAT_EQ(31.0f * 1.01f * 1.01f, two.distances[4]);
    for (int k = 1; k < 5; ++k)
        EXPECT_GT(two.distances[k], two.distances[k - 1]) << k;
    const ShadowSplits four = ComputeShadowSplits(4, 0.0f, 100.0f, 0.3f, Vector3f(0.1f, 0.2f, 0.5f));
    EXPECT_FLOAT_EQ(20.0f, four.distances[2]);
    EXPECT_FLOAT_EQ(100.0f, four.distances[4]);

    const ShadowAtlas pair = ComputeShadowAtlas(2, 2048);
    EXPECT_EQ(2048, pair.textureWidth);
    EXPECT_EQ(1024, pair.textureHeight);
    EXPECT_EQ(pair.tileWidth, pair.tileHeight);
    const ShadowAtlas quad = ComputeShadowAtlas(4, 2048);
    EXPECT_EQ(2, quad.columns);
    EXPECT_EQ(2, quad.rows);
    const ShadowTileRect last = ShadowTileViewport(quad, 3);
    EXPECT_EQ(1024, last.x);
    EXPECT_EQ(1024, last.y);
    const ShadowTileRect border = ShadowTileScissor(ComputeShadowAtlas(1, 512), 0);
    EXPECT_EQ(1, border.x);
    EXPECT_EQ(1, border.y);
    EXPECT_EQ(510, border.width);
    EXPECT_EQ(510, border.height);
}

TEST(ShadowMapSetup, BiasesNearPlanesAndCubeFaces)
{
    const Vector4f bias = DirectionalShadowBias(0.05f, -0.02f, 0.4f, 0.1f, 0.2f, false);
    EXPECT_FLOAT_EQ(0.001f, bias.x);
    EXPECT_FLOAT_EQ(1.0f, bias.y);
    EXPECT_FLOAT_EQ(0.08f, bias.z);
    EXPECT_FLOAT_EQ(0.4f * 3.65f * 0.2f, DirectionalShadowBias(0.05f, -0.02f, 0.4f, 0.1f, 0.2f, true).z);
    EXPECT_FLOAT_EQ(0.1f, LocalShadowBias(0.05f, true));  // clip depth -1..1 (GLES) doubles it
    EXPECT_FLOAT_EQ(0.05f, LocalShadowBias(0.05f, false));
    EXPECT_FLOAT_EQ(0.2f, LocalShadowNearPlane(0.2f, 100.0f));
    EXPECT_FLOAT_EQ(0.05f, LocalShadowNearPlane(0.0f, 5.0f));
    for (int face = 0; face < 6; ++face)
    {
        Vector3f direction;
        const Matrix4x4f view = PointShadowFaceView(face, Vector3f(1, 2, 3), direction);
        // The light's position is the view's origin, and a point ahead of the face lies at negative view z.
        const Vector3f origin = view.MultiplyPoint3(Vector3f(1, 2, 3));
        EXPECT_NEAR(0.0f, Magnitude(origin), 1e-6f) << face;
        const Vector3f ahead = view.MultiplyPoint3(Vector3f(1, 2, 3) + direction);
        EXPECT_NEAR(-1.0f, ahead.z, 1e-6f) << face;
    }
}

TEST(ShadowKeywords, KeywordBitsAndCascadeScales)
{
    ShaderKeywordSet keywords;
    SetShadowKeywords(keywords, 1, 2, 1, false, true);
    EXPECT_TRUE(keywords.IsEnabled(kShadowsDepthKeyword));
    EXPECT_TRUE(keywords.IsEnabled(kShadowsSoftKeyword));
    EXPECT_TRUE(keywords.IsEnabled(kShadowsSplitSpheresKeyword));
    SetShadowKeywords(keywords, 2, 1, 1, false, true);
    EXPECT_TRUE(keywords.IsEnabled(kShadowsCubeKeyword));
    EXPECT_FALSE(keywords.IsEnabled(kShadowsDepthKeyword));
    EXPECT_FALSE(keywords.IsEnabled(kShadowsSoftKeyword));
    EXPECT_FALSE(keywords.IsEnabled(kShadowsSplitSpheresKeyword));
    SetShadowKeywords(keywords, 1, 2, 0, true, false);
    EXPECT_TRUE(keywords.IsEnabled(kShadowsScreenKeyword));
    EXPECT_FALSE(keywords.IsEnabled(kShadowsCubeKeyword));
    ClearShadowKeywords(keywords);
    for (int32_t bit = 5; bit <= 10; ++bit)
        EXPECT_FALSE(keywords.IsEnabled(bit)) << bit;

    Matrix4x4f matrices[4];
    for (int i = 0; i < 4; ++i)
    {
        matrices[i].SetIdentity();
        matrices[i].m_Data[0] = 1.0f / float(1 << i);  // each cascade half the scale of the one before
    }
    const Vector4f scales = ComputeShadowCascadeScales(matrices);
    EXPECT_FLOAT_EQ(1.0f, scales.x);
    EXPECT_NEAR(2.0f, scales.y, 1e-4f);  // the 1e-6 guard against zero columns shifts them a little
    EXPECT_NEAR(4.0f, scales.z, 1e-4f);
    EXPECT_NEAR(8.0f, scales.w, 1e-4f);
}

TEST(DirectionalShadowView, TheViewHoldsEveryBoxAndRefusesWhatCannotBeFitted)
{
    const Vector3f lows[2] = {Vector3f(-2, 0, -4), Vector3f(0, 0, 2)};
    const Vector3f highs[2] = {Vector3f(2, 0, 4), Vector3f(2, 2, 3)};
    DirectionalShadowView view;
    ASSERT_TRUE(FitDirectionalShadowView(Vector3f(0, -0.8660254f, 0.5f), lows, highs, 2, view));
    // Every corner lands inside the map and its depth range.
    for (int i = 0; i < 2; ++i)
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p((corner & 1) ? highs[i].x : lows[i].x, (corner & 2) ? highs[i].y : lows[i].y, (corner & 4) ? highs[i].z : lows[i].z);
            Vector3f s;
            ASSERT_TRUE(view.worldToShadow.PerspectiveMultiplyPoint3(p, s));
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_GT(s[a], 0.0f) << i << " " << corner << " " << a;
                EXPECT_LT(s[a], 1.0f) << i << " " << corner << " " << a;
            }
        }
    // Of two points on one ray of the light, the one the light meets first is nearer in the map.
    Vector3f upper, lower;
    view.worldToShadow.PerspectiveMultiplyPoint3(Vector3f(1, 2, 2.5f), upper);
    view.worldToShadow.PerspectiveMultiplyPoint3(Vector3f(1, 2, 2.5f) + Vector3f(0, -0.8660254f, 0.5f) * 2.0f, lower);
    EXPECT_NEAR(upper.x, lower.x, 1e-5f);
    EXPECT_NEAR(upper.y, lower.y, 1e-5f);
    EXPECT_LT(upper.z, lower.z);

    EXPECT_FALSE(FitDirectionalShadowView(Vector3f(0, -1, 0), lows, highs, 0, view));
    EXPECT_FALSE(FitDirectionalShadowView(Vector3f(0, 0, 0), lows, highs, 2, view));
    const Vector3f bad[1] = {Vector3f(std::nanf(""), 0, 0)};
    EXPECT_FALSE(FitDirectionalShadowView(Vector3f(0, -1, 0), bad, highs, 1, view));
}

// The screen-space collection's filter: each need finds its tagged subshader, soft with the inverse projection falls
// back to plain soft when the shader has no such subshader, and a missing or first-place match is subshader 0. Only an
// explicit perspective projection asks for the inverse projection.
TEST(ScreenSpaceShadowFilter, SubshadersFollowTheFilterTagWithTheirFallbacks)
{
    ShaderTagNames::Initialize();
    const int32_t tag = ShaderTagNames::IdForName("ShadowmapFilter");
    auto make = [&](std::initializer_list<const char*> values) {
        RuntimeShader* shader = VELMO_NEW(RuntimeShader, kMemShader)();
        for (const char* value : values)
        {
            RuntimeSubShader* sub = VELMO_NEW(RuntimeSubShader, kMemShader)();
            if (value != nullptr)
                sub->tags.Set(tag, ShaderTagNames::IdForName(value));
            shader->subShaders.push_back(sub);
        }
        return shader;
    };
    RuntimeShader* full = make({nullptr, "PCF_SOFT", "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS", "HardShadow_FORCE_INV_PROJECTION_IN_PS"});
    RuntimeShader* partial = make({nullptr, "HardShadow_FORCE_INV_PROJECTION_IN_PS", "PCF_SOFT"});
    RuntimeShader* hardOnly = make({nullptr});
    struct Case
    {
        const RuntimeShader* shader;
        bool soft, inverse;
        int32_t want;
    };
    const Case cases[] = {
        {full, false, false, 0}, {full, true, false, 1}, {full, true, true, 2}, {full, false, true, 3},
        {partial, true, true, 2}, {partial, false, true, 1}, {hardOnly, true, true, 0}, {hardOnly, false, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectScreenSpaceShadowSubShader(*c.shader, c.soft, c.inverse), c.want) << c.soft << c.inverse << " " << c.shader->SubShaderCount();
    EXPECT_EQ(FindSubShaderWithTagValue(*full, tag, 0), -1);
    EXPECT_EQ(FindSubShaderWithTagValue(*hardOnly, tag, ShaderTagNames::IdForName("PCF_SOFT")), -1);
    for (RuntimeShader* shader : {full, partial, hardOnly})
        VELMO_DELETE(shader, kMemShader);

    Matrix4x4f perspective, orthographic;
    perspective.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    orthographic.SetOrthographic(-1, 1, -1, 1, 0.3f, 100.0f);
    EXPECT_TRUE(NeedsInverseProjectionInPixelShader(false, perspective));
    EXPECT_FALSE(NeedsInverseProjectionInPixelShader(false, orthographic));
    EXPECT_FALSE(NeedsInverseProjectionInPixelShader(true, perspective));
}
