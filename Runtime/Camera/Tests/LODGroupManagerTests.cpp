// The LOD group manager's bookkeeping and selection, over groups made in the test (nothing in the
// game registers one): camera data lifetime, the evaluation interval, the fade states of distance,
// percentage and animated cross-fades, and the fade renderers read.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"

namespace
{
const int kCamera = 0;

// An orthographic camera whose scaled distance is d for every group (2 x size / bias).
LODCameraParameters AtDistance(float d)
{
    LODCameraParameters camera;
    camera.camera = &kCamera;
    camera.orthographic = true;
    camera.orthographicSize = d * 0.5f;
    return camera;
}

// A group of world size 1 with levels up to distances 2 and 4.
uint32_t TwoLevels(LODGroupManager& manager, int fadeMode, bool animated, float width = 0.0f)
{
    const LODLevelDescription levels[2] = {{0.5f, width, true}, {0.25f, width, true}};
    const uint32_t group = manager.AddGroup();
    manager.RebuildGroup(group, levels, 2, 1.0f, fadeMode, animated);
    return group;
}
}  // namespace

TEST(LODGroupManagerTest, CameraDataIsMadeOnEvaluationAndDroppedHalfASecondAfter)
{
    LODGroupManager manager;
    EXPECT_EQ(manager.GetGroupCount(), 1u);
    const LODCameraData& data = manager.Evaluate(AtDistance(1.0f), 10.0, 0.1f);
    EXPECT_EQ(manager.GetCameraDataCount(), 1u);
    ASSERT_EQ(data.states.size(), 1u);
    EXPECT_EQ(data.states[0], 0);
    EXPECT_EQ(data.fades[0], 0.0f);
    // A renderer of no group reads entry 0.
    EXPECT_EQ(ComputeLODFade(0, data.states[0], data.fades[0]), 0.0f);
    manager.DropStaleCameraData(10.4);
    EXPECT_EQ(manager.GetCameraDataCount(), 1u);
    manager.DropStaleCameraData(10.51);
    EXPECT_EQ(manager.GetCameraDataCount(), 0u);
}

TEST(LODGroupManagerTest, TwoEvaluationsWithinAMillisecondKeepTheFirst)
{
    LODGroupManager manager;
    const uint32_t group = TwoLevels(manager, kLODFadeNone, false);
    EXPECT_EQ(manager.Evaluate(AtDistance(1.0f), 1.0, 0.1f).states[group], 1);
    EXPECT_EQ(manager.Evaluate(AtDistance(3.0f), 1.0005, 0.1f).states[group], 1);
    EXPECT_EQ(manager.Evaluate(AtDistance(3.0f), 1.002, 0.1f).states[group], 2);
    EXPECT_EQ(manager.Evaluate(AtDistance(5.0f), 1.01, 0.1f).states[group], 0);
}

TEST(LODGroupManagerTest, FadeStatesOfATestGroup)
{
    LODGroupManager manager;
    // Distance fade: level 0's width is 2 - 1 / (0.5 + 0.5 x 0.5) = 2/3.
    const uint32_t widths = TwoLevels(manager, kLODFadeCrossFade, false, 0.5f);
    float width;
    std::memcpy(&width, &manager.GetGroup(widths).fadeWords[0], sizeof(width));
    EXPECT_NEAR(width, 2.0f / 3.0f, 1e-6f);
    const uint32_t percentage = TwoLevels(manager, kLODFadeSpeedTree, false);
    EXPECT_EQ(manager.GetGroup(percentage).fadeWords[0], kLODFadePercentage);
    EXPECT_EQ(manager.GetGroup(percentage).fadeWords[1], 0u);
    const uint32_t forced = TwoLevels(manager, kLODFadeNone, false);
    manager.GetGroup(forced).forcedMask = 2;

    const LODCameraData& near = manager.Evaluate(AtDistance(1.5f), 1.0, 0.1f);
    EXPECT_EQ(near.states[widths], 3);
    EXPECT_NEAR(near.fades[widths], 0.75f, 1e-6f);
    EXPECT_EQ(near.states[percentage], 1);
    EXPECT_NEAR(near.fades[percentage], 0.5f, 1e-6f);
    EXPECT_EQ(near.states[forced], 2);

    // What renderers of each level read while two levels show.
    struct Case
    {
        uint8_t mask, state;
        float fade, expected;
    };
    const Case cases[] = {
        {1, 3, 0.75f, 0.75f},     // the finer level
        {2, 3, 0.75f, 0.25f},     // the coarser one fades the other way
        {3, 3, 0.75f, 0.0f},      // in both levels
        {1, 3, 0.2f, 0.2f},       {1, 3, 0.0f, 0.001f}, {1, 3, 0.5f, 0.499f}, {1, 3, 1.0f, 0.999f},
        {1, 1, 0.5f, -0.5f},      // one level: the percentage fade, negated
        {1, 7, 0.5f, 0.0f},       // more than two levels
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ComputeLODFade(c.mask, c.state, c.fade), c.expected) << int(c.mask) << " " << int(c.state) << " " << c.fade;

    // Animated: into level 1 from level 0 over four steps of 0.25, then out past the last level.
    LODGroupManager animatedManager;
    const uint32_t animated = TwoLevels(animatedManager, kLODFadeCrossFade, true);
    EXPECT_EQ(animatedManager.GetGroup(animated).fadeWords[0], kLODFadeAnimated);
    EXPECT_EQ(animatedManager.GetGroup(animated).fadeWords[1], kLODFadeAnimatedFromPrevious);
    double now = 1.0;
    auto step = [&](float distance) {
        now += 0.125;
        const LODCameraData& data = animatedManager.Evaluate(AtDistance(distance), now, 0.125f);
        return std::make_pair(int(data.states[animated]), data.fades[animated]);
    };
    EXPECT_EQ(step(1.0f), std::make_pair(1, 0.0f));
    EXPECT_EQ(step(3.0f), std::make_pair(3, 1.0f));
    EXPECT_EQ(step(3.0f), std::make_pair(3, 0.75f));
    EXPECT_EQ(step(3.0f), std::make_pair(3, 0.5f));
    EXPECT_EQ(step(3.0f), std::make_pair(3, 0.25f));
    EXPECT_EQ(step(3.0f), std::make_pair(2, 0.0f));
    EXPECT_EQ(step(5.0f), std::make_pair(6, 1.0f));
    EXPECT_EQ(step(5.0f), std::make_pair(6, 0.75f));
    EXPECT_EQ(step(5.0f), std::make_pair(6, 0.5f));
    EXPECT_EQ(step(5.0f), std::make_pair(6, 0.25f));
    EXPECT_EQ(step(5.0f), std::make_pair(4, 0.0f));
    // Back in from culled: the last level fades in, its fade rising to 1.
    EXPECT_EQ(step(3.0f), std::make_pair(6, 0.0f));
    EXPECT_EQ(step(3.0f), std::make_pair(6, 0.25f));
    EXPECT_EQ(step(3.0f), std::make_pair(6, 0.5f));
    EXPECT_EQ(step(3.0f), std::make_pair(6, 0.75f));
    EXPECT_EQ(step(3.0f), std::make_pair(2, 0.0f));
}

TEST(LODGroupManagerTest, EightLevelsCannotCrossFadeTheLastToCulled)
{
    LogRecorder log;
    LODGroupManager manager;
    LODLevelDescription levels[8];
    for (int i = 0; i < 8; ++i)
        levels[i] = LODLevelDescription{1.0f / float(i + 2), 0.3f, true};
    const uint32_t group = manager.AddGroup();
    manager.RebuildGroup(group, levels, 8, 1.0f, kLODFadeCrossFade, false);
    EXPECT_TRUE(log.Contains("Cross-fading from LOD7 to Culled is disabled.")) << log.text();
    EXPECT_NE(manager.GetGroup(group).fadeWords[6], 0u);
    EXPECT_EQ(manager.GetGroup(group).fadeWords[7], 0u);
    // Without renderers in the last level, nothing is said; a tiny group has no fade at all.
    log.Clear();
    levels[7].hasRenderers = false;
    manager.RebuildGroup(group, levels, 8, 1.0f, kLODFadeCrossFade, false);
    manager.RebuildGroup(group, levels, 8, 1e-7f, kLODFadeCrossFade, false);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(manager.GetGroup(group).fadeWords[0], 0u);
}
