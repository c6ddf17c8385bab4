// Trail renderers: recording on moves, the minimum distance, expiry in game time, the ring of points,
// bounds, the ribbon drawn, copy on write and the stored form.
#include <cstring>
#include "Runtime/Lines/Tests/LineTestSupport.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
int32_t s_Frame = 0;

class TrailRendererTest : public LineTestBase
{
protected:
    TrailRenderer* NewTrail(const Vector3f& at = Vector3f(0, 0, 5)) { return NewRenderer<TrailRenderer>("TrailRenderer", at); }
    // The camera pass; the vertex count of the trail's node (0: no node).
    uint32_t PassVertices(TrailRenderer& trail)
    {
        Renderer* list[1] = {&trail};
        TrailRenderer::PrepareGeometry(list, 1, TheCamera(), Matrix4x4f::identity);
        RenderNodeQueue queue;
        if (trail.AppendRenderNode(queue) < 0)
            return 0;
        return trail.GetGeometryState().vertexCount;
    }
};
}  // namespace

TEST_F(TrailRendererTest, DefaultsAndNoPointsWithoutAMove)
{
    TrailRenderer* trail = NewTrail();
    EXPECT_EQ(trail->GetTime(), 5.0f);
    EXPECT_EQ(trail->GetMinVertexDistance(), 0.1f);
    EXPECT_EQ(trail->GetPointCount(), 0);
    EXPECT_EQ(PassVertices(*trail), 0u);
    // Just entered, no point box: from the origin to its position, half the width more.
    EXPECT_EQ(trail->GetWorldAABB().GetCenter(), Vector3f(0, 0, 2.5f));
    EXPECT_EQ(trail->GetWorldAABB().GetExtent(), Vector3f(0.5f, 0.5f, 3.0f));
}

TEST_F(TrailRendererTest, OneMoveRecordsAPointThatExpiresInGameTime)
{
    TrailRenderer* trail = NewTrail();
    LineTestClock() = 1.0;
    Move(*trail, Vector3f(1, 0, 5));
    ASSERT_EQ(trail->GetPointCount(), 1);
    EXPECT_EQ(trail->GetPoint(0).position, Vector3f(1, 0, 5));
    EXPECT_EQ(trail->GetPoint(0).time, 1.0f);
    // The head and the point: four vertices.
    EXPECT_EQ(PassVertices(*trail), 4u);
    LineTestClock() = 6.0;   // exactly m_Time later: still alive
    EXPECT_EQ(PassVertices(*trail), 4u);
    LineTestClock() = 6.01;
    EXPECT_EQ(PassVertices(*trail), 0u);
    EXPECT_EQ(trail->GetPointCount(), 0);
    // Not playing: autodestruction destroys nothing.
    trail->SetAutodestruct(true);
    trail->RemoveExpiredPoints(true);
    EXPECT_NE(trail->GetGameObject(), nullptr);
}

TEST_F(TrailRendererTest, OnlyMovesBeyondTheMinimumDistanceRecord)
{
    TrailRenderer* trail = NewTrail(Vector3f(0, 0, 0));
    trail->SetMinVertexDistance(0.5f);
    Move(*trail, Vector3f(1, 0, 0));
    ASSERT_EQ(trail->GetPointCount(), 1);
    Move(*trail, Vector3f(1.5f, 0, 0));   // exactly the distance
    EXPECT_EQ(trail->GetPointCount(), 1);
    Move(*trail, Vector3f(1.5001f, 0, 0));
    EXPECT_EQ(trail->GetPointCount(), 2);
    trail->SetMinVertexDistance(0.0f);
    Move(*trail, Vector3f(1.5001f, 0, 0.0001f));
    EXPECT_EQ(trail->GetPointCount(), 3);
}

TEST_F(TrailRendererTest, TheRingGrowsOnlyWhenFull)
{
    TrailRenderer* trail = NewTrail(Vector3f(0, 0, 0));
    for (int i = 1; i <= 5; ++i)
    {
        LineTestClock() = double(i);
        trail->AddPosition(Vector3f(float(i), 0, 0));
    }
    EXPECT_EQ(trail->GetRingSize(), 5u);
    EXPECT_EQ(trail->GetOldestIndex(), 0);
    trail->SetTime(2.5f);
    LineTestClock() = 4.6;   // points of times 1 and 2 expire
    trail->RemoveExpiredPoints(false);
    EXPECT_EQ(trail->GetPointCount(), 3);
    trail->AddPosition(Vector3f(6, 0, 0));
    trail->AddPosition(Vector3f(7, 0, 0));
    EXPECT_EQ(trail->GetRingSize(), 5u);
    EXPECT_EQ(trail->PeekPoints()->ring[0].position, Vector3f(6, 0, 0));
    EXPECT_EQ(trail->PeekPoints()->ring[1].position, Vector3f(7, 0, 0));
    EXPECT_EQ(trail->GetPoint(0).position, Vector3f(3, 0, 0));
    EXPECT_EQ(trail->GetPoint(4).position, Vector3f(7, 0, 0));
    trail->AddPosition(Vector3f(8, 0, 0));
    EXPECT_EQ(trail->GetRingSize(), 6u);
    EXPECT_EQ(trail->GetPoint(0).position, Vector3f(3, 0, 0));
    EXPECT_EQ(trail->GetPoint(5).position, Vector3f(8, 0, 0));
}

TEST_F(TrailRendererTest, RecordingWhileAPassHoldsThePointsCopiesThem)
{
    TrailRenderer* trail = NewTrail(Vector3f(0, 0, 0));
    trail->AddPosition(Vector3f(1, 0, 0));
    SharedTrailPoints* snapshot = const_cast<SharedTrailPoints*>(trail->PeekPoints())->Retain();
    trail->AddPosition(Vector3f(2, 0, 0));
    EXPECT_NE(trail->PeekPoints(), snapshot);
    EXPECT_EQ(snapshot->ring.size(), 1u);
    EXPECT_EQ(trail->GetPointCount(), 2);
    snapshot->Release();
}

TEST_F(TrailRendererTest, CapsAndCornersCountInTheRibbon)
{
    TrailRenderer* trail = NewTrail(Vector3f(0, 0, 5));
    Move(*trail, Vector3f(1, 0, 5));
    LineParameters& p = trail->GetWritableParameters();
    p.numCornerVertices = -5;
    p.numCapVertices = 1;
    EXPECT_EQ(PassVertices(*trail), 4u + 12u);
    trail->GetWritableParameters().numCapVertices = 3;
    EXPECT_EQ(PassVertices(*trail), 4u + 20u);
}

TEST_F(TrailRendererTest, StoredFormRoundTrips)
{
    TrailRenderer* trail = NewBare<TrailRenderer>();
    trail->SetTime(1.5f);
    trail->SetMinVertexDistance(0.25f);
    trail->SetAutodestruct(true);
    trail->GetWritableParameters().widthMultiplier = 0.5f;
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*trail);
    TrailRenderer* copy = NewBare<TrailRenderer>();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ(copy->GetTime(), 1.5f);
    EXPECT_EQ(copy->GetMinVertexDistance(), 0.25f);
    EXPECT_TRUE(copy->GetAutodestruct());
    EXPECT_EQ(copy->GetParameters().widthMultiplier, 0.5f);
    copy->GetWritableParameters().widthMultiplier = -1.0f;
    copy->GetWritableParameters().numCornerVertices = 100;
    copy->CheckConsistency();
    EXPECT_EQ(copy->GetParameters().widthMultiplier, 0.0f);
    EXPECT_EQ(copy->GetParameters().numCornerVertices, 90);
}

// A width curve that peaks above 1 widens the bounds by its peak, not by the multiplier alone.
TEST_F(TrailRendererTest, BoundsGrowByTheWidestPointOfTheWidthCurve)
{
    TrailRenderer* trail = NewTrail();
    LineParameters& parameters = trail->GetWritableParameters();
    parameters.widthMultiplier = 2.0f;
    const Keyframe keys[3] = {Keyframe(0.0f, 1.0f), Keyframe(0.5f, 3.0f), Keyframe(1.0f, 1.0f)};
    parameters.widthCurve.AssignKeys(keys, keys + 3);
    EXPECT_FLOAT_EQ(parameters.GetLargestWidth(), 6.0f);
    LineTestClock() = 1.0;
    Move(*trail, Vector3f(0, 0, 6));
    EXPECT_FLOAT_EQ(trail->GetWorldAABB().GetExtent().x, 3.0f);
    EXPECT_FLOAT_EQ(trail->GetWorldAABB().GetExtent().y, 3.0f);
    // A curve below zero is as wide as its magnitude; no keys, no width.
    const Keyframe negative[2] = {Keyframe(0.0f, -4.0f), Keyframe(1.0f, 0.5f)};
    parameters.widthCurve.AssignKeys(negative, negative + 2);
    EXPECT_FLOAT_EQ(parameters.GetLargestWidth(), 8.0f);
    parameters.widthCurve.AssignKeys(keys, keys);
    EXPECT_EQ(parameters.GetLargestWidth(), 0.0f);
}

TEST_F(TrailRendererTest, ThePreviousMatrixIsTheNewOneOnTheFirstUpdateThenLastFramesMatrix)
{
    static const EngineClockHooks hooks = {nullptr, nullptr, [] { return LineTestClock(); }, [] { return s_Frame; }};
    SetEngineClockHooks(&hooks);
    s_Frame = 7;
    // Entering the scene is the first update: no earlier matrix exists, so the previous one is the new one.
    TrailRenderer* trail = NewTrail(Vector3f(2, 0, 5));
    EXPECT_EQ(trail->GetPreviousWorldMatrix().GetPosition(), Vector3f(2, 0, 5));
    s_Frame = 8;
    Move(*trail, Vector3f(3, 0, 5));
    EXPECT_EQ(trail->GetPreviousWorldMatrix().GetPosition(), Vector3f(2, 0, 5));
    // A second move in the same frame keeps the frame before's matrix.
    Move(*trail, Vector3f(4, 0, 5));
    EXPECT_EQ(trail->GetPreviousWorldMatrix().GetPosition(), Vector3f(2, 0, 5));
    EXPECT_EQ(trail->GetWorldMatrix().GetPosition(), Vector3f(4, 0, 5));
    s_Frame = 9;
    Move(*trail, Vector3f(5, 0, 5));
    EXPECT_EQ(trail->GetPreviousWorldMatrix().GetPosition(), Vector3f(4, 0, 5));
    s_Frame = 0;
}
