// Culling groups: the list as groups are switched on and off, the visibility and distance bands of each camera pass
// and the events of changed spheres.
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>
#include "Runtime/Foundation/Threads/JobSystem.h"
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

// The job split covers every sphere of every group once, across the groups' boundaries, with the states a pass over
// each group alone gives; with workers the spheres go to several jobs (at most 16, at least 256 spheres each).
TEST_F(CullingGroupTest, JobsOverSeveralGroupsGiveEachSphereTheStateOfAPassOverItsGroupAlone)
{
    ASSERT_FALSE(IsJobSystemInitialized());
    InitializeJobSystem(3);
    struct Shape
    {
        int spheres;
        int32_t camera;
        bool bands;
    };
    // 300 + 1000 + 5 + 700 spheres: ranges of the split end inside groups and span the small one.
    const Shape shapes[] = {{300, 7, false}, {1000, 8, true}, {5, 7, true}, {700, 8, false}};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> along(-20.0f, 20.0f);
    std::vector<std::unique_ptr<CullingGroup>> groups, alone;
    const float limits[2] = {25.0f, 200.0f};
    for (const Shape& shape : shapes)
    {
        std::vector<Vector4f> spheres;
        for (int i = 0; i < shape.spheres; ++i)
            spheres.push_back(Vector4f(along(random), along(random), along(random), 0.5f));
        for (auto* list : {&groups, &alone})
        {
            list->push_back(std::make_unique<CullingGroup>());
            CullingGroup& group = *list->back();
            group.SetSpheres(spheres.data(), int(spheres.size()));
            group.SetTargetCamera(shape.camera);
            if (shape.bands)
                group.SetDistanceBands(limits, 2);
        }
        groups.back()->SetEnabled(true);
    }
    ASSERT_EQ(GetJobWorkerThreadCount(), 3);
    // min(16, 2 x 3 workers + 2, 2005 / 256 rounded up).
    EXPECT_EQ(CullingGroupJobCount(2005), 8);
    EXPECT_EQ(CullingGroupJobCount(257), 2);
    EXPECT_EQ(CullingGroupJobCount(256), 1);
    CullCullingGroups(7, planes, 1);
    for (size_t g = 0; g < groups.size(); ++g)
    {
        alone[g]->Cull(alone[g]->GetTargetCamera() == 7, planes, 1);
        for (int i = 0; i < groups[g]->SphereCount(); ++i)
            ASSERT_EQ(groups[g]->GetState(i), alone[g]->GetState(i)) << "group " << g << " sphere " << i;
    }
    groups.clear();
    CleanupJobSystem();
}

// A handler may destroy any group: one destroyed before its turn hears nothing, and one that destroys itself in its
// first pass gets no second.
TEST_F(CullingGroupTest, AHandlerThatDestroysGroupsLeavesThePassSafe)
{
    const Vector4f spheres[2] = {Vector4f(0, 0, 5, 1), Vector4f(0, 0, -5, 1)};
    auto* first = new CullingGroup();
    auto* second = new CullingGroup();
    for (CullingGroup* group : {first, second})
    {
        group->SetSpheres(spheres, 2);
        group->SetTargetCamera(4);
        group->SetEnabled(true);
    }
    static CullingGroup* s_Doomed[2];
    s_Doomed[0] = first;
    s_Doomed[1] = second;
    // The first group's first pass destroys the second group and then itself.
    SetCullingGroupEventSink([](CullingGroup& group, const CullingGroupEvent* events, int count) {
        Record(group, events, count);
        if (&group != s_Doomed[0] && &group != s_Doomed[1])
            return;
        for (CullingGroup*& doomed : s_Doomed)
            if (doomed != &group && doomed != nullptr)
            {
                delete doomed;
                doomed = nullptr;
            }
        for (CullingGroup*& doomed : s_Doomed)
            if (doomed == &group)
            {
                doomed = nullptr;
                delete &group;
            }
    });
    const size_t before = GetCullingGroups().size();
    CullCullingGroups(4, planes, 1);
    ASSERT_EQ(s_Sent.size(), 1u) << "one pass of one group, the rest destroyed";
    EXPECT_EQ(s_Sent[0].events.size(), 1u);
    EXPECT_EQ(GetCullingGroups().size(), before - 2);
}
}  // namespace
