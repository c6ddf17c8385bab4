// Moved trails take their transform information on the job workers during the scene update: each records its new
// position, takes the bounds of its points and head (half its widest width more) and the previous matrix, and the
// scene's node holds the new bounds afterwards, the same from one thread as from four workers.
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Lines/Tests/LineTestSupport.h"

namespace
{
class TrailTransformInfoJobsTest : public LineTestBase
{
protected:
    void SetUp() override
    {
        // The scene update finds moved renderers through the transform-change dispatch. It is made once for the
        // process and kept: the renderers' system stays registered with the dispatch it was registered with.
        if (TransformChangeDispatch::Get() == nullptr)
            TransformChangeDispatch::CreateInstance();
        LineTestBase::SetUp();
    }
    static const NodeBounds* NodeBoundsOf(const Renderer& renderer)
    {
        const RendererRegistry& registry = GetRendererRegistry();
        for (int i = 0; i < registry.GetNodeCount(); ++i)
            if (registry.GetNodes()[i].renderer == &renderer)
                return &registry.GetNodeBounds()[i];
        return nullptr;
    }
};
}  // namespace

TEST_F(TrailTransformInfoJobsTest, MovedTrailsRecordAndTakeTheirBoundsOnTheWorkers)
{
    constexpr int kTrails = 24;
    std::vector<TrailRenderer*> trails;
    for (int i = 0; i < kTrails; ++i)
    {
        trails.push_back(NewRenderer<TrailRenderer>("TrailRenderer", Vector3f(float(i), 0, 5)));
        trails.back()->GetWritableParameters().widthMultiplier = 0.5f + 0.1f * float(i % 4);
    }
    UpdateSceneForRendering();
    const bool ownJobSystem = !IsJobSystemInitialized();
    for (int round = 1; round <= 2; ++round)
    {
        // The second round's moves are taken by four workers.
        if (round == 2 && ownJobSystem)
            InitializeJobSystem(4);
        LineTestClock() = double(round);
        for (int i = 0; i < kTrails; ++i)
            Place(*trails[size_t(i)]->GetGameObject(), Vector3f(float(i), float(round), 5.0f + float(round * (i % 3))));
        UpdateSceneForRendering();
        if (round == 2 && ownJobSystem)
            CleanupJobSystem();
        for (int i = 0; i < kTrails; ++i)
        {
            const TrailRenderer& trail = *trails[size_t(i)];
            const Vector3f head(float(i), float(round), 5.0f + float(round * (i % 3)));
            ASSERT_EQ(trail.GetPointCount(), round) << i;
            EXPECT_EQ(trail.GetPoint(round - 1).position, head) << i;
            EXPECT_EQ(trail.GetPoint(round - 1).time, float(round)) << i;
            EXPECT_EQ(trail.GetWorldMatrix().GetPosition(), head) << i;
            // The first point and the head span the box; half the width more on every axis.
            const Vector3f first(float(i), 1.0f, 5.0f + float(i % 3));
            const float half = trail.GetParameters().widthMultiplier * 0.5f;
            const Vector3f low(std::min(first.x, head.x), std::min(first.y, head.y), std::min(first.z, head.z));
            const Vector3f high(std::max(first.x, head.x), std::max(first.y, head.y), std::max(first.z, head.z));
            EXPECT_EQ(trail.GetWorldAABB().GetCenter(), (low + high) * 0.5f) << i;
            EXPECT_EQ(trail.GetWorldAABB().GetExtent(), (high - low) * 0.5f + Vector3f(half, half, half)) << i;
            const NodeBounds* node = NodeBoundsOf(trail);
            ASSERT_NE(node, nullptr) << i;
            EXPECT_EQ(node->GetCenter(), trail.GetWorldAABB().GetCenter()) << i;
            EXPECT_EQ(node->GetExtent(), trail.GetWorldAABB().GetExtent()) << i;
        }
    }
}
