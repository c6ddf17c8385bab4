// Forward lighting per object: the roles of its lights with their fades, the light matrices and keywords, the
// vertex attenuation of spot lights and the order of renderer light lists.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Lighting/ForwardLightSetup.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/RendererLightLists.h"

namespace
{
// Builds a camera's light records by hand, without culling, and hands them to the code that sorts
// a node's lights into roles. Each light is a reference-counted block kept in a list until
// teardown, and a record points at its block and copies some of its settings. Tests then edit the
// record or the block, name lights by index, and pass importances already in descending order or
// have the lists computed from the records.
class ForwardLightSetupTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The keyword names outlive a single suite, so they are registered only when no earlier
        // suite has done it.
        if (ShaderKeywordNames::Count() == 0)
            ShaderKeywordNames::Initialize();
    }
    void TearDown() override
    {
        // The records are emptied while the blocks they point at are still held, so none is left
        // pointing at a released block.
        lights.Clear();
        for (SharedLightData* light : made)
            light->Release();
    }
    // A record of a new light appended to the camera's lights; its index.
    int32_t AddLight(int32_t type, const Vector3f& position = Vector3f(0, 0, 0), int32_t renderMode = 0)
    {
        // Create hands back a reference that the fixture owns; TearDown gives it up through the
        // list of made lights.
        SharedLightData* light = SharedLightData::Create(kMemRenderer);
        light->settings.type = type;
        light->settings.renderMode = renderMode;
        Matrix4x4f localToWorld, worldToLocal;
        localToWorld.SetTranslation(position);
        worldToLocal.SetTranslation(-position);
        light->UpdateMatrices(localToWorld, worldToLocal);
        // Type and matrices are in place before this call, so what it derives belongs to this
        // light and not to a default one.
        light->Precalc();
        made.push_back(light);
        ActiveLight record;
        record.shared = light;
        record.type = type;
        record.renderMode = renderMode;
        // Type, render mode and mask are copies: a test that changes the record later leaves the
        // block as it was, and the other way round.
        record.cullingMask = light->settings.cullingMask;
        record.luminance = 1.0f;
        // The centre is in x, y, z and the radius in w.
        record.boundingSphere = Vector4f(position.x, position.y, position.z, light->settings.range);
        lights.Append(record);
        // An index stays right when a later append moves the array, while a pointer to a record
        // might not. Tests therefore take record addresses only after their last light is added.
        return int32_t(lights.lights.size()) - 1;
    }
    ActiveLights lights;
    std::vector<SharedLightData*> made;
};

TEST_F(ForwardLightSetupTest, FivePointLightsWithoutAPixelBudgetBecomeVertexAndSHLights)
{
    std::vector<LightImportance> sorted;
    // Importances run 5, 4, 3, 2, 1 and the indices 0 to 4, so the order of the roles can be read
    // off the indices.
    for (int i = 0; i < 5; ++i)
        sorted.push_back(LightImportance{AddLight(kLightPoint), float(5 - i)});
    ForwardLightsSettings settings;
    // With no ambient, a nonzero SH coefficient can only come from a light.
    settings.ambient.SetZero();
    settings.maxPixelLights = 0;
    ForwardLightsBlock block;
    BuildForwardLightsBlock(sorted.data(), 5, lights, 0, AABB(Vector3f(0, 0, 3), Vector3f(1, 1, 1)), false, settings, block);
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.pixelLightCount, 0);
    ASSERT_EQ(block.vertexLightCount, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(block.VertexLights()[i], &lights.lights[size_t(i)]);
    EXPECT_NEAR(block.vertexFade, 0.49975f, 1e-5f);
    // The fifth went into the SH.
    EXPECT_NE(block.sh.sh[0], 0.0f);
}

TEST_F(ForwardLightSetupTest, ABudgetOfPixelLightsFadesTheLastIntoTheVertexLights)
{
    const int32_t important = AddLight(kLightPoint, Vector3f(0, 0, 0), kLightRenderImportant);
    // The important light has index 0 and the three automatic ones follow as 1, 2 and 3 with
    // importances 3, 2 and 1.
    std::vector<LightImportance> sorted{{important, 1001.5f}};
    for (int i = 0; i < 3; ++i)
        sorted.push_back(LightImportance{AddLight(kLightPoint), float(3 - i)});
    ForwardLightsSettings settings;
    settings.ambient.SetZero();
    settings.maxPixelLights = 2;
    ForwardLightsBlock block;
    BuildForwardLightsBlock(sorted.data(), int(sorted.size()), lights, 0, AABB(Vector3f(0, 0, 3), Vector3f(1, 1, 1)), false, settings, block);
    // The always-per-pixel light and the next one; the cut at the second (importance 3 between 1001.5 and 2) fades
    // and also lights as the first vertex light.
    ASSERT_EQ(block.pixelLightCount, 2);
    EXPECT_EQ(block.lights[0], &lights.lights[size_t(important)]);
    // The cut light is 3 - 2 = 1 above the first light left out, and the brightest is 1001.5 - 2 =
    // 999.5 above it; the divisor is 0.001 more than that.
    EXPECT_NEAR(block.pixelFade, 1.0f / 999.501f, 1e-6f);
    // Light 1 is counted here a second time, followed by lights 2 and 3.
    ASSERT_EQ(block.vertexLightCount, 3);
    EXPECT_EQ(block.VertexLights()[0], &lights.lights[1]);
    EXPECT_EQ(block.VertexLights()[1], &lights.lights[2]);
}

TEST_F(ForwardLightSetupTest, ADirectionalLightBecomesTheMainLightUnlessItHasACookie)
{
    const int32_t sun = AddLight(kLightDirectional);
    const int32_t cookied = AddLight(kLightDirectional);
    // Only the record gets the flag, not the block, so the choice of main light has to follow the
    // record.
    lights.lights[size_t(cookied)].hasCookie = true;
    ForwardLightsSettings settings;
    settings.ambient.SetZero();
    // The cookied light comes first and is the more important, so a rule that took the first
    // directional light would fail here.
    std::vector<LightImportance> sorted{{cookied, 2.0f}, {sun, 1.0f}};
    ForwardLightsBlock block;
    BuildForwardLightsBlock(sorted.data(), 2, lights, 0, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), false, settings, block);
    EXPECT_EQ(block.mainLight, &lights.lights[size_t(sun)]);
    ASSERT_EQ(block.pixelLightCount, 1);
    EXPECT_EQ(block.lights[0], &lights.lights[size_t(cookied)]);
}

TEST_F(ForwardLightSetupTest, LightMatricesAndKeywords)
{
    SharedLightData* light = SharedLightData::Create(kMemRenderer);
    // Listed at once, so the block is released even when an ASSERT leaves the test early.
    made.push_back(light);
    light->settings.type = kLightDirectional;
    light->settings.cookieSize = 10.0f;
    light->hasCookie = true;
    Matrix4x4f worldToLight;
    ASSERT_TRUE(ComputeWorldToLightMatrix(*light, worldToLight));
    // x = 5 is half the cookie size of 10 and maps to 1.
    EXPECT_NEAR(worldToLight.MultiplyPoint3(Vector3f(5, 0, 0)).x, 1.0f, 1e-6f);

    struct Case
    {
        int32_t type;
        bool cookie;
        const char* keyword;
    };
    const Case cases[] = {{kLightSpot, false, "SPOT"}, {kLightDirectional, false, "DIRECTIONAL"}, {kLightDirectional, true, "DIRECTIONAL_COOKIE"},
                          {kLightPoint, false, "POINT"}, {kLightPoint, true, "POINT_COOKIE"}, {kLightArea, false, ""}};
    for (const Case& c : cases)
    {
        light->settings.type = c.type;
        light->hasCookie = c.cookie;
        ShaderKeywordSet keywords;
        // SPOT is already on before each case, so the exact match below also shows that a keyword
        // left from another light is switched off. The area light must end with no keyword at all.
        keywords.Enable(ShaderKeywordNames::IndexForName("SPOT"));
        SetLightKeywords(*light, keywords);
        core::string names;
        ShaderKeywordSet::ToString(keywords, names);
        EXPECT_EQ(std::string(names.c_str()), c.keyword) << c.type;
    }
    light->hasCookie = false;
    // The loop's last case left the type at area, so this asks for the matrix of an area light
    // without a cookie.
    EXPECT_FALSE(ComputeWorldToLightMatrix(*light, worldToLight));

    // For an angle of 60 degrees x is the cosine of the half angle, cos 30 = 0.8660. y is 1 / (cos
    // 15 - cos 30) = 1 / 0.0999 = 10.01, the inverse width of the falloff between a quarter and a
    // half of the angle.
    const Vector4f spot = SpotLightVertexAttenuation(60.0f, 10.0f);
    EXPECT_NEAR(spot.x, 0.8660254f, 1e-6f);
    EXPECT_NEAR(spot.y, 10.0100f, 1e-3f);
    EXPECT_NEAR(spot.z, 0.25f, 1e-6f);
}

TEST_F(ForwardLightSetupTest, RendererLightListsOrderLightsByImportance)
{
    // Both point lights are 2 units from the first node, on opposite sides, and equal in range and
    // luminance, so only the render mode separates their importance.
    const int32_t automatic = AddLight(kLightPoint, Vector3f(2, 0, 0));
    const int32_t important = AddLight(kLightPoint, Vector3f(-2, 0, 0), kLightRenderImportant);
    const int32_t directional = AddLight(kLightDirectional);
    const int32_t shadowed = AddLight(kLightDirectional);
    lights.lights[size_t(directional)].luminance = 10.0f;
    // The last block made is that of the shadowed light. Its luminance stays 1 against 10 for the
    // other directional light, yet it must rank higher.
    made.back()->settings.shadows.m_Type = 1;
    lights.directionalCount = 0;
    // The records were appended in mixed order, so the counts are set by hand: all four lie in the
    // visible point group and the directional group is empty.
    lights.visiblePointCount = 4;
    RenderNodeQueue queue;
    queue.nodes.resize(2);
    queue.nodes[0].worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    // Out of both point lights' reach.
    queue.nodes[1].worldBounds = AABB(Vector3f(0, 50, 0), Vector3f(0.5f, 0.5f, 0.5f));
    queue.nodes[1].layer = 3;
    // Distance does not keep a directional light from the second node, so both give up the bit of
    // its layer, 3.
    lights.lights[size_t(directional)].cullingMask = ~(1u << 3);
    lights.lights[size_t(shadowed)].cullingMask = ~(1u << 3);
    RendererLightLists lists;
    ComputeRendererLightLists(queue, lights, lists);
    // Two nodes need three offsets: each list ends where the next begins, and the last offset is
    // the total number of pairs.
    ASSERT_EQ(lists.offsets.size(), 3u);
    ASSERT_EQ(lists.End(0) - lists.Begin(0), 4u);
    const LightImportance* pairs = lists.pairs.data() + lists.Begin(0);
    EXPECT_EQ(pairs[0].lightIndex, important);
    EXPECT_EQ(pairs[1].lightIndex, shadowed);
    EXPECT_EQ(pairs[2].lightIndex, directional);
    EXPECT_EQ(pairs[3].lightIndex, automatic);
    // The equal distances cancel out, which leaves the 1000 that the important mode adds.
    EXPECT_NEAR(pairs[0].importance - pairs[3].importance, 1000.0f, 1e-3f);
    // A node without lights has an empty range, not a missing one.
    EXPECT_EQ(lists.Begin(1), lists.End(1));
    EXPECT_EQ(lists.offsets[2], uint32_t(lists.pairs.size()));
    EXPECT_EQ(RendererLightListJobCount(10000, 8), 160);
    EXPECT_EQ(RendererLightListJobCount(1, 1), 1);
}
}  // namespace
