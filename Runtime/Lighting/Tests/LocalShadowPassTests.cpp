// Spot and point lights' shadows without a device: the spot light's shadow camera, the projected size their maps are
// sized by, and the additive pass's keywords when a light has no map.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Lighting/Shadows/LocalShadowPass.h"
#include "Runtime/Lighting/Shadows/ShadowKeywords.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

namespace
{
// A spot light at p shining straight down (its local +z is world -y, its local +y world +z).
void MakeDownwardSpot(SharedLightData& light, const Vector3f& p, float range, float cotangent)
{
    light.settings.type = kLightSpot;
    light.settings.range = range;
    light.spotCotangent = cotangent;
    Matrix4x4f localToWorld, worldToLocal;
    localToWorld.SetIdentity();
    worldToLocal.SetIdentity();
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)};
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            localToWorld.Get(r, c) = axes[c][r];
            worldToLocal.Get(c, r) = axes[c][r];
        }
        localToWorld.Get(c, 3) = p[c];
        worldToLocal.Get(c, 3) = -Dot(axes[c], p);
    }
    light.UpdateMatrices(localToWorld, worldToLocal);
}

Vector3f ToShadow(const SpotShadowView& view, const Vector3f& world)
{
    const Matrix4x4f& m = view.worldToShadow;
    float out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = m.Get(r, 0) * world.x + m.Get(r, 1) * world.y + m.Get(r, 2) * world.z + m.Get(r, 3);
    return Vector3f(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}
}  // namespace

// The map looks down the cone: its axis lands in the middle, the cone's edge (45 degrees for a cotangent of 1) on
// the map's border with the light's +x and +y to the map's +x and +y, and depth runs from the near plane to the range.
TEST(LocalShadowPass, TheSpotLightsMapLooksDownItsCone)
{
    const Vector3f p(1, 5, -2);
    SharedLightData light(kMemTempAlloc);
    MakeDownwardSpot(light, p, 6.0f, 1.0f);
    SpotShadowView view;
    ASSERT_TRUE(ComputeSpotShadowView(light, view));
    struct Case
    {
        Vector3f offset;
        float u, v;
    } cases[] = {{{0, -2, 0}, 0.5f, 0.5f}, {{2, -2, 0}, 1.0f, 0.5f}, {{-2, -2, 0}, 0.0f, 0.5f}, {{0, -3, 3}, 0.5f, 1.0f}, {{1, -4, -2}, 0.625f, 0.25f}};
    for (const Case& c : cases)
    {
        const Vector3f s = ToShadow(view, p + c.offset);
        EXPECT_NEAR(s.x, c.u, 1e-4f) << c.offset.x << ", " << c.offset.y << ", " << c.offset.z;
        EXPECT_NEAR(s.y, c.v, 1e-4f) << c.offset.x << ", " << c.offset.y << ", " << c.offset.z;
    }
    const float nearDepth = ToShadow(view, p + Vector3f(0, -0.2f, 0)).z;  // the light's default near plane
    const float at2 = ToShadow(view, p + Vector3f(0, -2, 0)).z, at4 = ToShadow(view, p + Vector3f(0, -4, 0)).z;
    const float atRange = ToShadow(view, p + Vector3f(0, -6, 0)).z;
    EXPECT_NEAR(nearDepth, 0.0f, 1e-4f);
    EXPECT_LT(at2, at4);
    EXPECT_NEAR(atRange, 1.0f, 1e-4f);
}

// A light whose range or cotangent came damaged gets no map rather than a matrix of infinities.
TEST(LocalShadowPass, ASpotLightWithoutAFiniteConeGetsNoMap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float range, cotangent;
    } cases[] = {{0.0f, 1.0f}, {-1.0f, 1.0f}, {nan, 1.0f}, {inf, 1.0f}, {5.0f, 0.0f}, {5.0f, nan}, {5.0f, inf}};
    for (const auto& c : cases)
    {
        SharedLightData light(kMemTempAlloc);
        MakeDownwardSpot(light, Vector3f(0, 0, 0), c.range, c.cotangent);
        SpotShadowView view;
        EXPECT_FALSE(ComputeSpotShadowView(light, view)) << c.range << " " << c.cotangent;
    }
}

// The share of the view a light's range covers: its diameter over the view's height at its distance, all of it
// around the camera, none for a damaged range.
TEST(LocalShadowPass, TheProjectedSizeIsTheRangesShareOfTheView)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Vector3f light;
        float range;
        bool orthographic;
        float orthographicSize, wanted;
    } cases[] = {
        {{0, 0, 10}, 1.0f, false, 0, 2.0f / (20.0f * 0.57735027f)},
        {{0, 0, 10}, 20.0f, false, 0, 1.0f},  // the camera inside the range
        {{0, 0, 10}, 5.0f, false, 0, 10.0f / (20.0f * 0.57735027f)},
        {{0, 0, 10}, 1.0f, true, 5.0f, 0.2f},
        {{0, 0, 10}, 0.0f, false, 0, 0.0f},
        {{0, 0, 10}, nan, false, 0, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LocalLightProjectedSize(c.light, c.range, Vector3f(0, 0, 0), 60.0f, c.orthographic, c.orthographicSize), c.wanted, 1e-4f)
            << "range " << c.range;
}

// An additive pass of a light without a map this camera render turns every shadow keyword off: the main light's
// "SHADOWS_DEPTH" left on would pick the spot light's shadowed variant, reading a map that is not there.
TEST(LocalShadowPass, AnAdditiveLightWithoutAMapTurnsTheMainLightsShadowKeywordsOff)
{
    EndLocalShadows();
    SharedLightData light(kMemTempAlloc);
    MakeDownwardSpot(light, Vector3f(0, 3, 0), 5.0f, 1.0f);
    ShaderKeywordSet keywords;
    SetShadowKeywords(keywords, 1, 2, 1, false, true);
    ASSERT_TRUE(keywords.IsEnabled(kShadowsDepthKeyword));
    RecordingGfxDevice device;
    BindLocalLightShadow(device, keywords, light);
    for (int32_t keyword = kShadowsDepthKeyword; keyword <= kShadowsSingleCascadeKeyword; ++keyword)
        EXPECT_FALSE(keywords.IsEnabled(keyword)) << keyword;
}

namespace
{
class LocalShadowEventsTest : public CameraTargetTestBase
{
protected:
    void SetUp() override
    {
        CameraTargetTestBase::SetUp();
        if (ShaderKeywordNames::Count() == 0)
            ShaderKeywordNames::Initialize();
        m_OwnState = gPassShaderState == nullptr;
        if (m_OwnState)
            gPassShaderState = PassShaderState::CreateGlobal();
    }
    void TearDown() override
    {
        for (RenderingCommandBuffer* buffer : m_Buffers)
            buffer->Release();
        if (m_OwnState)
            PassShaderState::DestroyGlobal();
        CameraTargetTestBase::TearDown();
    }
    // A buffer that clears the active target once each time it runs.
    RenderingCommandBuffer* Clearing()
    {
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("clears");
        buffer->ClearRenderTarget(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        m_Buffers.push_back(buffer);
        return buffer;
    }
    std::vector<RenderingCommandBuffer*> m_Buffers;
    bool m_OwnState = false;
};
}  // namespace

// The light's buffers run where their event and pass mask meet the map being drawn: a point light's cube runs events
// 0 and 1 once with the faces' mask and 4 and 5 once a face with that face's bit; a spot light's map with bit 10.
TEST_F(LocalShadowEventsTest, TheLightsBuffersRunAtTheEventsAndPassesTheirMasksPick)
{
    struct Entry
    {
        int32_t event;
        uint32_t mask;
    };
    const Entry entries[] = {
        {kLightEventBeforeShadowMap, kShadowPassMaskPointFaces},  // point: once; spot: never
        {kLightEventBeforeShadowMapPass, ShadowPassMaskOfFace(2)},  // point: face 2 only
        {kLightEventAfterShadowMapPass, kShadowPassMaskPointFaces}, // point: after each of the six faces
        {kLightEventBeforeShadowMapPass, kShadowPassMaskSpot},      // spot: once
        {kLightEventAfterShadowMap, kShadowPassMaskAll},            // both: once
        {kLightEventBeforeScreenspaceMask, kShadowPassMaskAll},     // never here: the directional light's
    };
    struct Case
    {
        int32_t type;
        int passClears;   // the map's own
        int bufferClears;
    };
    const Case cases[] = {{kLightPoint, 6, 1 + 1 + 6 + 1}, {kLightSpot, 1, 1 + 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type == kLightPoint ? "point" : "spot");
        SharedLightData light(kMemTempAlloc);
        MakeDownwardSpot(light, Vector3f(0, 5, 0), 6.0f, 1.0f);
        light.settings.type = c.type;
        for (const Entry& e : entries)
            ASSERT_TRUE(light.commandBuffers.Add(e.event, Clearing(), e.mask));
        CullResults results;
        dynamic_array<int32_t> casters(kMemTempAlloc);
        const int before = device.clears;
        Matrix4x4f worldToShadow;
        RenderTexture* map = c.type == kLightSpot ? RenderSpotShadowMap(device, light, results, casters, 64, *gPassShaderState, worldToShadow)
                                                  : RenderPointShadowMap(device, light, results, casters, 64, *gPassShaderState);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(device.clears - before, c.passClears + c.bufferClears);
        TempRenderTexturePool::Instance().Release(map);
    }
}

// A point light's cube flips the winding for its faces only: the culling the caller had inverted (a mirrored camera)
// or not comes back after the map, and a spot light's map leaves it alone.
TEST_F(LocalShadowEventsTest, TheCallersInvertedCullingComesBackAfterTheMap)
{
    for (int32_t type : {kLightPoint, kLightSpot})
        for (bool inverted : {true, false})
        {
            SCOPED_TRACE(std::string(type == kLightPoint ? "point" : "spot") + (inverted ? ", inverted" : ", not inverted"));
            SharedLightData light(kMemTempAlloc);
            MakeDownwardSpot(light, Vector3f(0, 5, 0), 6.0f, 1.0f);
            light.settings.type = type;
            CullResults results;
            dynamic_array<int32_t> casters(kMemTempAlloc);
            device.SetUserBackfaceMode(inverted);
            Matrix4x4f worldToShadow;
            RenderTexture* map = type == kLightSpot ? RenderSpotShadowMap(device, light, results, casters, 64, *gPassShaderState, worldToShadow)
                                                    : RenderPointShadowMap(device, light, results, casters, 64, *gPassShaderState);
            ASSERT_NE(map, nullptr);
            EXPECT_EQ(inverted, device.GetRenderState().userBackface);
            TempRenderTexturePool::Instance().Release(map);
        }
    device.SetUserBackfaceMode(false);
}
