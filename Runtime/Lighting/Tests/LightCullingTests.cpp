// A camera's lights: which light becomes the main light, which lights may light at all, and how local lights
// split into visible records and outside records with a fade.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Foundation/Memory/ThreadAllocationCount.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"

namespace
{
// Blocks made here and released at the end of each test.
class LightCullingTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (SharedLightData* light : made)
            light->Release();
    }
    SharedLightData* NewLight(int32_t type, float intensity = 1.0f, const Vector3f& position = Vector3f(0, 0, 0), float range = 10.0f)
    {
        SharedLightData* light = SharedLightData::Create(kMemRenderer);
        light->settings.type = type;
        light->settings.intensity = intensity;
        light->settings.range = range;
        Matrix4x4f localToWorld, worldToLocal;
        localToWorld.SetTranslation(position);
        worldToLocal.SetTranslation(-position);
        light->UpdateMatrices(localToWorld, worldToLocal);
        light->Precalc();
        made.push_back(light);
        return light;
    }
    // A camera at the origin looking along +z, 90 degrees wide, near 1, far 100.
    static LightCullingCamera Camera()
    {
        LightCullingCamera camera;
        Matrix4x4f projection, view;
        projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        camera.worldToClip = projection * view;
        ExtractProjectionPlanes(camera.worldToClip, camera.planes);
        camera.nearDistance = 1.0f;
        camera.farDistance = 100.0f;
        return camera;
    }
    static LightCullingInput InputOf(std::initializer_list<SharedLightData*> lights)
    {
        LightCullingInput input;
        for (SharedLightData* light : lights)
        {
            const Vector3f p = light->GetPosition();
            input.local.push_back(light);
            input.spheres.push_back(Vector4f(p.x, p.y, p.z, light->settings.range));
        }
        return input;
    }
    std::vector<SharedLightData*> made;
};

TEST_F(LightCullingTest, TheMainLightIsTheBrightestByScore)
{
    struct Case
    {
        const char* what;
        float intensityA, intensityB;
        int32_t modeB;
        int32_t shadowsA;
        int expected;
    };
    const Case cases[] = {
        {"equal scores: the first", 1.0f, 1.0f, 0, 0, 0},
        {"brighter wins", 1.0f, 2.0f, 0, 0, 1},
        {"never per-pixel is never main", 1.0f, 5.0f, 2, 0, 0},
        {"shadows outscore 16 times brighter", 1.0f, 16.0f, 0, 1, 0},
        {"but not more", 1.0f, 16.5f, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        SharedLightData* a = NewLight(kLightDirectional, c.intensityA);
        SharedLightData* b = NewLight(kLightDirectional, c.intensityB);
        a->settings.shadows.m_Type = c.shadowsA;
        b->settings.renderMode = c.modeB;
        const SharedLightData* lights[] = {a, b};
        EXPECT_EQ(FindMainLightIndex(lights, 2), c.expected) << c.what;
    }
    SharedLightData* never = NewLight(kLightDirectional);
    never->settings.renderMode = kLightRenderNotImportant;
    const SharedLightData* only[] = {never};
    EXPECT_EQ(FindMainLightIndex(only, 1), -1);
}

TEST_F(LightCullingTest, LightsThatCannotLightAreInvalid)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float range;
        float intensity;
        uint32_t mask;
        bool valid;
    };
    const Case cases[] = {
        {"spot of range 0.0005", kLightSpot, 0.0005f, 1.0f, ~0u, false},
        {"point of range 0", kLightPoint, 0.0f, 1.0f, ~0u, false},
        {"point of range 1", kLightPoint, 1.0f, 1.0f, ~0u, true},
        {"intensity 0.0005", kLightPoint, 1.0f, 0.0005f, ~0u, false},
        {"no shared mask bit", kLightPoint, 1.0f, 1.0f, 0u, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLightValidForRendering(*NewLight(c.type, c.intensity, Vector3f(0, 0, 0), c.range), c.mask), c.valid) << c.what;
    SharedLightData* baked = NewLight(kLightPoint);
    baked->settings.bakingOutput.lightmappingMask = 2;
    EXPECT_FALSE(IsLightValidForRendering(*baked, ~0u));
}

TEST_F(LightCullingTest, LocalLightsSplitIntoVisibleAndOutsideRecords)
{
    const LightCullingCamera camera = Camera();
    // In front of the camera; 1.5 radii (of 2) beyond the left plane; 3 radii beyond it; behind the near plane
    // but touching it.
    SharedLightData* inside = NewLight(kLightPoint, 1.0f, Vector3f(0, 0, 20), 2.0f);
    const float planeToX = std::sqrt(2.0f);  // the left plane's normal is (1, 0, 1) / sqrt 2
    SharedLightData* near = NewLight(kLightPoint, 1.0f, Vector3f(-20.0f - 3.0f * planeToX, 0, 20), 2.0f);
    SharedLightData* far = NewLight(kLightPoint, 1.0f, Vector3f(-20.0f - 6.0f * planeToX, 0, 20), 2.0f);
    LightCullingInput input = InputOf({inside, near, far});
    ActiveLights out;
    CullLocalLights(camera, input, out);
    ASSERT_EQ(out.lights.size(), 2u);
    EXPECT_EQ(out.visiblePointCount, 1);
    EXPECT_EQ(out.outsidePointCount, 1);
    EXPECT_EQ(out.lights[0].shared, inside);
    EXPECT_TRUE(out.lights[0].visible);
    EXPECT_GT(out.lights[0].screenRect.z, 0.0f);
    EXPECT_EQ(out.lights[1].shared, near);
    EXPECT_TRUE(out.lights[1].offScreen);
    EXPECT_NEAR(out.lights[1].fade, 0.5f, 1e-4f);
    // The records hold their own references.
    EXPECT_EQ(inside->GetRefCount(), 2);
    out.Clear();
    EXPECT_EQ(inside->GetRefCount(), 1);
}

TEST_F(LightCullingTest, ALightInTheFrustumWithAnEmptyRectangleIsAnOutsideRecord)
{
    LightCullingCamera camera = Camera();
    // A small light just behind the camera whose sphere still reaches the near plane's side of the frustum planes,
    // but whose clipped volume is nothing: only the near plane is used for culling here.
    camera.planeCount = 1;
    camera.planes[0] = Plane(Vector3f(0, 0, 1), 1.0f);
    SharedLightData* behind = NewLight(kLightPoint, 1.0f, Vector3f(0, 0, -1.5f), 1.0f);
    LightCullingInput input = InputOf({behind});
    ActiveLights out;
    CullLocalLights(camera, input, out);
    ASSERT_EQ(out.lights.size(), 1u);
    EXPECT_EQ(out.outsidePointCount, 1);
    EXPECT_FALSE(out.lights[0].visible);
    EXPECT_EQ(out.lights[0].fade, 1.0f);
}

TEST_F(LightCullingTest, DirectionalRecordsPutTheMainLightFirst)
{
    SharedLightData* dim = NewLight(kLightDirectional, 0.5f);
    SharedLightData* bright = NewLight(kLightDirectional, 2.0f);
    bright->settings.shadows.m_Type = 1;
    SharedLightData* lights[] = {dim, bright};
    ActiveLights out;
    BuildDirectionalActiveLights(lights, 2, out);
    ASSERT_EQ(out.directionalCount, 2);
    EXPECT_TRUE(out.hasMainLight);
    EXPECT_TRUE(out.anyDirectionalShadows);
    EXPECT_EQ(out.lights[0].shared, bright);
    EXPECT_EQ(out.lights[1].shared, dim);
    EXPECT_EQ(out.lights[0].screenRect.z, 1.0f);
}
}  // namespace

// A grid of point lights in and around the view: culled on three workers in several ranges, the records are those of
// the culling on the calling thread alone, in the same order, and the split follows the job-count rule.
TEST_F(LightCullingTest, CullingInRangesGivesTheRecordsOfOneRange)
{
    LightCullingInput input;
    for (int i = 0; i < 300; ++i)
    {
        const float x = float(i % 20) * 6.0f - 57.0f, z = float(i / 20) * 7.0f - 10.0f;
        SharedLightData* light = NewLight(i % 3 == 0 ? kLightSpot : kLightPoint, 1.0f, Vector3f(x, 0.0f, z), 2.0f + float(i % 5));
        input.local.push_back(light);
        input.spheres.push_back(Vector4f(x, 0.0f, z, light->settings.range * (light->settings.type == kLightSpot ? light->spotInverseCosine : 1.0f)));
    }
    const LightCullingCamera camera = Camera();
    EXPECT_EQ(LightCullingRangeCount(300), 1);  // no workers
    ActiveLights alone;
    CullLocalLights(camera, input, alone);
    ASSERT_GT(alone.visiblePointCount, 20);
    ASSERT_GT(alone.outsidePointCount, 5);
    ASSERT_GT(alone.visibleSpotCount, 5);

    InitializeJobSystem(3);
    // min(16, 2 x 3 + 2, ceil(n / 16)): the workers' bound, the light count's below it, none for no light.
    EXPECT_EQ(LightCullingRangeCount(300), 8);
    EXPECT_EQ(LightCullingRangeCount(40), 3);
    EXPECT_EQ(LightCullingRangeCount(0), 0);
    ActiveLights ranged;
    CullLocalLights(camera, input, ranged);
    CleanupJobSystem();

    EXPECT_EQ(ranged.visibleSpotCount, alone.visibleSpotCount);
    EXPECT_EQ(ranged.visiblePointCount, alone.visiblePointCount);
    EXPECT_EQ(ranged.outsideSpotCount, alone.outsideSpotCount);
    EXPECT_EQ(ranged.outsidePointCount, alone.outsidePointCount);
    ASSERT_EQ(ranged.lights.size(), alone.lights.size());
    for (size_t i = 0; i < alone.lights.size(); ++i)
    {
        EXPECT_EQ(ranged.lights[i].shared, alone.lights[i].shared) << "record " << i;
        EXPECT_EQ(ranged.lights[i].fade, alone.lights[i].fade) << "record " << i;
        EXPECT_EQ(ranged.lights[i].screenRect, alone.lights[i].screenRect) << "record " << i;
    }
}

// A camera's culling allocates one block whatever the number of its lights: none per light. (With more than one range
// the job system's pools of groups and job nodes come on top, filled in the first frames.)
TEST_F(LightCullingTest, ACamerasCullingAllocatesOneBlockForTenLightsAsForThreeHundred)
{
    const LightCullingCamera camera = Camera();
    for (int lightCount : {10, 300})
    {
        LightCullingInput input;
        input.local.reserve(size_t(lightCount));
        input.spheres.reserve(size_t(lightCount));
        for (int i = 0; i < lightCount; ++i)
        {
            const Vector3f p(float(i % 20) * 3.0f - 30.0f, 0.0f, float(i / 20) * 4.0f + 5.0f);
            SharedLightData* light = NewLight(kLightPoint, 1.0f, p, 2.0f);
            input.local.push_back(light);
            input.spheres.push_back(Vector4f(p.x, p.y, p.z, 2.0f));
        }
        ActiveLights out;
        out.lights.reserve(size_t(lightCount));
        const uint64_t before = ThreadAllocationCount();
        CullLocalLights(camera, input, out);
        EXPECT_EQ(ThreadAllocationCount() - before, 1u) << lightCount << " lights";
        EXPECT_GT(out.visiblePointCount, 0);
    }
}
