// The flare manager's entries and per-camera visibilities: reuse of removed entries, the occlusion
// update's targets (on screen, before the far plane unless directional, not hit by the raycast) and
// its fade steps (out at half the speed of in).
#include <gtest/gtest.h>
#include <atomic>
#include <iterator>
#include "Runtime/Camera/FlareManager.h"

namespace
{
const int kCameraA = 1, kCameraB = 2;

// A camera at the origin looking down +z with a 90 degree view, far plane at 100.
FlareCamera LookingDownZ(float timeStep)
{
    FlareCamera camera;
    camera.camera = &kCameraA;
    camera.farClip = 100.0f;
    camera.timeStep = timeStep;
    // View space looks down -z: flip z.
    camera.worldToView.SetScale(Vector3f(1, 1, -1));
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 100.0f);
    camera.worldToClip = projection * camera.worldToView;
    return camera;
}

class AlwaysHits : public FlareRaycast
{
public:
    bool Raycast(const Vector3f&, const Vector3f&, float, uint32_t layerMask) const override
    {
        masks.fetch_or(layerMask);
        return true;
    }
    mutable std::atomic<uint32_t> masks{0};
};

float Visibility(const FlareManager& manager, int32_t index)
{
    return (*manager.GetVisibility(&kCameraA))[size_t(index)];
}
}  // namespace

TEST(FlareManagerTest, RemovedEntriesAreReusedUnseenByEveryCamera)
{
    FlareManager manager;
    manager.AddCamera(&kCameraA);
    const int32_t first = manager.AddFlare();
    const int32_t second = manager.AddFlare();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    const LensFlareEntry& fresh = manager.GetFlares()[0];
    EXPECT_EQ(fresh.fadeSpeed, 3.0f);
    EXPECT_EQ(fresh.ignoreLayers, ~0u);
    EXPECT_EQ(fresh.stored, -1);
    manager.AddCamera(&kCameraB);
    ASSERT_EQ(manager.GetVisibility(&kCameraB)->size(), 2u);

    manager.UpdateFlare(second, 5, nullptr, false, ColorRGBAf(1, 1, 1, 1), 0, 0, 1.0f, 2.0f);
    manager.UpdateOcclusion(LookingDownZ(0.25f), nullptr);
    EXPECT_GT(Visibility(manager, second), 0.0f);
    manager.RemoveFlare(second);
    EXPECT_EQ(manager.FindFlare(second), nullptr);
    EXPECT_EQ(manager.CountInUse(), 1u);
    EXPECT_EQ(manager.AddFlare(), second);
    EXPECT_EQ(Visibility(manager, second), 0.0f);
    EXPECT_EQ((*manager.GetVisibility(&kCameraB))[1], 0.0f);
    manager.RemoveCamera(&kCameraB);
    EXPECT_EQ(manager.GetVisibility(&kCameraB), nullptr);
}

TEST(FlareManagerTest, TargetsAndFadeSteps)
{
    FlareManager manager;
    manager.AddCamera(&kCameraA);
    struct Case
    {
        const char* what;
        Vector3f position;
        bool directional;
        float expected;   // after one step of 0.1 s at fade speed 2 from 0.5
    };
    const Case cases[] = {
        {"on screen fades in", Vector3f(0, 0, 10), false, 0.7f},
        {"beyond the far plane fades out at half speed", Vector3f(0, 0, 150), false, 0.4f},
        {"a directional flare ignores the far plane", Vector3f(0, 0, 1), true, 0.7f},
        {"off screen", Vector3f(50, 0, 10), false, 0.4f},
        {"a directional flare off screen", Vector3f(1, 0, 0), true, 0.4f},
    };
    for (const Case& c : cases)
    {
        const int32_t index = manager.AddFlare();
        manager.UpdateFlare(index, 1, nullptr, c.directional, ColorRGBAf(1, 1, 1, 1), 0, 0, 1.0f, 2.0f);
        manager.GetFlares()[size_t(index)].position = c.position;
    }
    dynamic_array<float>& values = const_cast<dynamic_array<float>&>(*manager.GetVisibility(&kCameraA));
    for (float& v : values)
        v = 0.5f;
    manager.UpdateOcclusion(LookingDownZ(0.1f), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(values[i], cases[i].expected, 1e-5f) << cases[i].what;

    // A raycast that hits fades every flare out, asked on the layers the flare does not ignore.
    AlwaysHits hits;
    for (LensFlareEntry& flare : manager.GetFlares())
        flare.ignoreLayers = 0xF0;
    values[0] = 1.0f;
    manager.UpdateOcclusion(LookingDownZ(0.1f), &hits);
    EXPECT_NEAR(values[0], 0.9f, 1e-5f);
    EXPECT_EQ(hits.masks.load(), ~0xF0u);
    // Visibilities stay within 0 and 1.
    for (int step = 0; step < 50; ++step)
        manager.UpdateOcclusion(LookingDownZ(1.0f), &hits);
    for (float v : values)
        EXPECT_EQ(v, 0.0f);
}
