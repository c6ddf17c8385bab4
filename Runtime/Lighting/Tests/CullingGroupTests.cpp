// Culling groups: the list as groups are switched on and off, the visibility and distance bands of each camera pass
// and the events of changed spheres.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Lighting/CullingGroup.h"

namespace
{
struct Sent
{
    CullingGroup* group;
    std::vector<CullingGroupEvent> events;
};
std::vector<Sent> s_Sent;

void Record(CullingGroup& group, const CullingGroupEvent* events, int count)
{
    s_Sent.push_back(Sent{&group, std::vector<CullingGroupEvent>(events, events + count)});
}

class CullingGroupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Sent.clear();
        SetCullingGroupEventSink(&Record);
    }
    void TearDown() override { SetCullingGroupEventSink(nullptr); }
    // The half space z >= 0.
    const Plane planes[1] = {Plane(Vector3f(0, 0, 1), 0.0f)};
};

TEST_F(CullingGroupTest, TheListMovesItsLastGroupIntoAGap)
{
    const size_t before = GetCullingGroups().size();
    CullingGroup a, b, c;
    a.SetEnabled(true);
    b.SetEnabled(true);
    c.SetEnabled(true);
    a.SetEnabled(false);
    EXPECT_EQ(GetCullingGroups().size(), before + 2);
    EXPECT_EQ(c.GetListIndex(), int32_t(before));
    EXPECT_EQ(GetCullingGroups()[before], &c);
    a.SetEnabled(false);
    EXPECT_EQ(GetCullingGroups().size(), before + 2);
    b.SetEnabled(false);
    c.SetEnabled(false);
    EXPECT_EQ(GetCullingGroups().size(), before);
    EXPECT_EQ(c.GetListIndex(), -1);
}

TEST_F(CullingGroupTest, TheTargetCameraSeesChangesAndUnchangedPassesSendNoEvents)
{
    CullingGroup group;
    const Vector4f spheres[2] = {Vector4f(0, 0, 5, 1), Vector4f(0, 0, -5, 1)};
    group.SetSpheres(spheres, 2);
    group.SetTargetCamera(7);
    group.SetEnabled(true);
    CullCullingGroups(7, planes, 1);
    // Visible changes first, then the rest (sphere 1 did not change).
    ASSERT_EQ(s_Sent.size(), 2u);
    ASSERT_EQ(s_Sent[0].events.size(), 1u);
    EXPECT_EQ(s_Sent[0].events[0].index, 0);
    EXPECT_EQ(s_Sent[0].events[0].currentState, kCullingGroupVisibleBit);
    EXPECT_TRUE(s_Sent[1].events.empty());
    s_Sent.clear();
    CullCullingGroups(7, planes, 1);
    ASSERT_EQ(s_Sent.size(), 2u);
    EXPECT_TRUE(s_Sent[0].events.empty());
    EXPECT_TRUE(s_Sent[1].events.empty());
    // Another camera's pass clears the visibility of a group without bands and sends nothing.
    s_Sent.clear();
    CullCullingGroups(8, planes, 1);
    EXPECT_TRUE(s_Sent.empty());
    EXPECT_EQ(group.GetState(0), 0);
}

TEST_F(CullingGroupTest, BandsCountTheLimitsStrictlyBelowTheDistance)
{
    CullingGroup group;
    // Squared distance minus squared radius: 9 - 0 = 9, 16, 100.
    const Vector4f spheres[3] = {Vector4f(0, 0, 3, 0), Vector4f(0, 0, 4, 0), Vector4f(0, 0, 10, 0)};
    group.SetSpheres(spheres, 3);
    const float limits[2] = {9.0f, 20.0f};
    group.SetDistanceBands(limits, 2);
    group.SetTargetCamera(3);
    group.SetEnabled(true);
    CullCullingGroups(3, planes, 1);
    EXPECT_EQ(group.GetState(0), kCullingGroupVisibleBit | 0);
    EXPECT_EQ(group.GetState(1), kCullingGroupVisibleBit | 1);
    // Beyond the last band: not visible unless kept.
    EXPECT_EQ(group.GetState(2), 2);
    group.SetKeepOutOfRangeVisible(true);
    CullCullingGroups(3, planes, 1);
    EXPECT_EQ(group.GetState(2), kCullingGroupVisibleBit | 2);
}
}  // namespace
