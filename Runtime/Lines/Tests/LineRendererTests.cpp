// Line renderers: defaults, positions and their sharing, bounds in world and local space, the geometry
// pass and the node it leaves, closed lines, the stored form and damaged stored data.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include "Runtime/Lines/LineGeometryBuilder.h"
#include "Runtime/Lines/Tests/LineTestSupport.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
// Runs line renderers on game objects through the geometry pass, with a recording device in place
// of a graphics one. A test shapes a line through its setters; PrepareVisibleLines then builds the
// vertices of the lines in a list and leaves a geometry state on them, AppendRenderNode makes a
// node for a drawable line, and the node's callback issues the draw. DrawnPositions goes through
// these steps in that order and reads the positions back from the recorded draw. Other tests stop
// after the pass and look at the state and the device's chunks.
class LineRendererTest : public LineTestBase
{
protected:
    LineRenderer* NewLine(const Vector3f& at = Vector3f(0, 0, 0)) { return NewRenderer<LineRenderer>("LineRenderer", at); }
    LineRenderer* NewBareLine() { return NewBare<LineRenderer>(); }
    // The pass for an identity camera, then the line's node drawn; the vertices drawn (empty: no node).
    std::vector<Vector3f> DrawnPositions(LineRenderer& line, const Matrix4x4f& worldToCamera = Matrix4x4f::identity)
    {
        Renderer* list[1] = {&line};
        LineRenderer::PrepareVisibleLines(list, 1, TheCamera(), worldToCamera);
        RenderNodeQueue queue;
        const int node = line.AppendRenderNode(queue);
        std::vector<Vector3f> out;
        // A negative index means the line had nothing to draw, so there is no node in the queue to
        // look up.
        if (node < 0)
            return out;
        const RenderNode& record = queue.nodes[size_t(node)];
        EXPECT_NE(record.drawRunCallback, nullptr);
        // The device keeps the draws of earlier calls in the same test, so only the growth in
        // their number is checked and the newest one is read.
        const size_t before = device.Vbo().draws.size();
        record.drawRunCallback(device, queue, &node, 1, kLineChannelsPlain, nullptr);
        EXPECT_EQ(device.Vbo().draws.size(), before + 1);
        const FakeDynamicVBO::Draw& draw = device.Vbo().draws.back();
        EXPECT_EQ(draw.topology, int(kPrimitiveTriangleStrip));
        // The callback is asked for the plain channels even for a lit line; what the draw provides
        // follows the layout the vertices were built in.
        EXPECT_EQ(draw.providedChannels, line.GetParameters().generateLightingData ? uint32_t(kLineChannelsLit) : uint32_t(kLineChannelsPlain));
        // A gtest ASSERT can't be used here, since it returns without a value; the early return
        // keeps ranges[0] from being read when there is none.
        if (draw.ranges.size() != 1)
        {
            ADD_FAILURE() << "one range per node";
            return out;
        }
        const DynamicVBOChunkRange& range = draw.ranges[0];
        for (int i = 0; i < range.vertexCount; ++i)
        {
            Vector3f p;
            // The position comes first in both layouts, so 12 bytes at each stride are enough
            // whether the vertex is plain or lit.
            std::memcpy(&p, draw.vertices.data() + range.firstVertexByte + size_t(i) * size_t(range.stride), 12);
            out.push_back(p);
        }
        return out;
    }
};
}  // namespace

TEST_F(LineRendererTest, DefaultsAreTwoWorldPositions)
{
    LineRenderer* line = NewLine();
    EXPECT_TRUE(line->GetUseWorldSpace());
    EXPECT_FALSE(line->GetLoop());
    ASSERT_EQ(line->GetPositionCount(), 2u);
    EXPECT_EQ(line->GetPosition(1), Vector3f(0, 0, 1));
    EXPECT_EQ(line->GetRendererType(), int(kRendererTypeLine));
    EXPECT_EQ(line->GetLightProbeUsage(), 0);
    EXPECT_EQ(line->GetMotionVectors(), 0);
}

TEST_F(LineRendererTest, ZeroOrOnePositionDrawsNothing)
{
    // The object stands at x 3 to show that its place has no part in the bounds of a world-space
    // line.
    LineRenderer* line = NewLine(Vector3f(3, 0, 0));
    // The order matters: the second round leaves the line holding one position, which the bounds
    // checks after the loop rely on.
    for (size_t count : {size_t(0), size_t(1)})
    {
        const Vector3f one(1, 2, 3);
        ASSERT_TRUE(line->SetPositions(&one, count));
        EXPECT_TRUE(DrawnPositions(*line).empty()) << count;
        EXPECT_FALSE(line->GetGeometryState().IsDrawable());
    }
    // One position: the bounds are half the width around it.
    EXPECT_EQ(line->GetWorldAABB().GetCenter(), Vector3f(1, 2, 3));
    EXPECT_EQ(line->GetWorldAABB().GetExtent(), Vector3f(0.5f, 0.5f, 0.5f));
}

TEST_F(LineRendererTest, TwoPositionsDrawOneStripOfFourVertices)
{
    LineRenderer* line = NewLine();
    const Vector3f positions[2] = {Vector3f(0, 0, 5), Vector3f(4, 0, 5)};
    ASSERT_TRUE(line->SetPositions(positions, 2));
    const std::vector<Vector3f> drawn = DrawnPositions(*line);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_NEAR(drawn[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(drawn[3].x, 4.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(drawn[0].y - drawn[1].y), 1.0f, 1e-5f);
}

TEST_F(LineRendererTest, WorldSpaceLinesStayWhereLocalLinesMoveWithTheTransform)
{
    const Vector3f positions[2] = {Vector3f(0, 0, 5), Vector3f(4, 0, 5)};
    LineRenderer* world = NewLine();
    LineRenderer* local = NewLine();
    local->SetUseWorldSpace(false);
    ASSERT_TRUE(world->SetPositions(positions, 2));
    ASSERT_TRUE(local->SetPositions(positions, 2));
    // Both lines get the same positions before the same move, so a difference afterwards can come
    // only from the space they use.
    Move(*world, Vector3f(10, 0, 0));
    Move(*local, Vector3f(10, 0, 0));
    EXPECT_NEAR(DrawnPositions(*world)[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(DrawnPositions(*local)[0].x, 10.0f, 1e-5f);
    // World bounds: the positions' box for the world-space line, carried by the transform for the other;
    // the world-space line's local box follows the transform.
    EXPECT_EQ(world->GetWorldAABB().GetCenter(), Vector3f(2, 0, 5));
    EXPECT_EQ(local->GetWorldAABB().GetCenter(), Vector3f(12, 0, 5));
    // The world box is centred at x 2 and the transform stands at x 10, so seen from the transform
    // the centre is at 2 - 10 = -8.
    EXPECT_EQ(world->GetLocalAABB().GetCenter(), Vector3f(-8, 0, 5));
    EXPECT_EQ(world->GetWorldMatrix().GetPosition(), Vector3f(10, 0, 0));
}

TEST_F(LineRendererTest, WritingPositionsLeavesASnapshotUnchanged)
{
    LineRenderer* line = NewLine();
    // The peeked pointer is const and Retain changes the count, hence the cast. The extra
    // reference makes the record shared, which is the state in which a write must go to a copy.
    SharedLinePositions* snapshot = const_cast<SharedLinePositions*>(line->PeekPositionsRecord())->Retain();
    LineParameters* parameters = const_cast<LineParameters*>(line->PeekParametersRecord())->Retain();
    ASSERT_TRUE(line->SetPosition(1, Vector3f(7, 7, 7)));
    line->GetWritableParameters().widthMultiplier = 3.0f;
    EXPECT_NE(line->PeekPositionsRecord(), snapshot);
    EXPECT_EQ(snapshot->positions[1], Vector3f(0, 0, 1));
    // The line has let go of the old record, so the snapshot holds the last reference and has to
    // release it below.
    EXPECT_EQ(snapshot->GetRefCount(), 1);
    EXPECT_EQ(parameters->widthMultiplier, 1.0f);
    EXPECT_EQ(line->GetParameters().widthMultiplier, 3.0f);
    snapshot->Release();
    parameters->Release();
}

TEST_F(LineRendererTest, PositionsThatAreNotFiniteAreRefused)
{
    LineRenderer* line = NewLine();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3f bad[3] = {Vector3f(0, 0, 0), Vector3f(nan, 0, 0), Vector3f(1, 1, 1)};
    // One bad element refuses the whole array. The line keeps its two default positions and
    // doesn't take over the good one in front of the NaN.
    EXPECT_FALSE(line->SetPositions(bad, 3));
    EXPECT_EQ(line->GetPositionCount(), 2u);
    EXPECT_FALSE(line->SetPosition(0, Vector3f(0, std::numeric_limits<float>::infinity(), 0)));
    // The position is finite, but index 5 lies beyond the two positions; the call fails and
    // doesn't extend the line.
    EXPECT_FALSE(line->SetPosition(5, Vector3f(0, 0, 0)));
    EXPECT_EQ(line->GetPosition(0), Vector3f(0, 0, 0));
}

TEST_F(LineRendererTest, ClosedLinesJoinTheLastPositionToTheFirst)
{
    LineRenderer* line = NewLine();
    const Vector3f square[4] = {Vector3f(0, 0, 5), Vector3f(2, 0, 5), Vector3f(2, 2, 5), Vector3f(0, 2, 5)};
    ASSERT_TRUE(line->SetPositions(square, 4));
    line->SetLoop(true);
    // Four positions and the return to the first make five points, with two vertices each.
    EXPECT_EQ(DrawnPositions(*line).size(), 10u);
    // Three corner vertices add 2 x 3 at each of the four joints, so the count grows from 10 to
    // 34. Calling DrawnPositions again runs a new pass, which picks up the changed parameters.
    line->GetWritableParameters().numCornerVertices = 3;
    line->GetWritableParameters().numCapVertices = 4;
    // Rounded joints at the four corners, no caps on a closed line.
    EXPECT_EQ(DrawnPositions(*line).size(), 10u + 2u * 3u * 4u);
}

TEST_F(LineRendererTest, StoredFormRoundTripsAndDamagedDataNeverCrashes)
{
    // Objects without a game object: a read takes the stored game object link, which must name none.
    LineRenderer* line = NewBareLine();
    const Vector3f positions[3] = {Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)};
    ASSERT_TRUE(line->SetPositions(positions, 3));
    // World space, loop, width and lighting are all moved off their defaults, so a value lost on
    // the way out or in would show up in the copy.
    line->SetUseWorldSpace(false);
    line->SetLoop(true);
    line->GetWritableParameters().widthMultiplier = 0.25f;
    line->GetWritableParameters().numCapVertices = 7;
    line->GetWritableParameters().generateLightingData = true;
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*line);

    LineRenderer* copy = NewBareLine();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    ASSERT_EQ(copy->GetPositionCount(), 3u);
    EXPECT_EQ(copy->GetPosition(2), Vector3f(7, 8, 9));
    EXPECT_FALSE(copy->GetUseWorldSpace());
    EXPECT_TRUE(copy->GetLoop());
    EXPECT_EQ(copy->GetParameters().widthMultiplier, 0.25f);
    EXPECT_EQ(copy->GetParameters().numCapVertices, 7);
    EXPECT_TRUE(copy->GetParameters().generateLightingData);
    EXPECT_EQ(copy->GetParameters().colorGradient.GetNumColorKeys(), 2);

    // Truncations and bit flips: reads may fail; after the check the parameters are in range, every
    // position is finite and the geometry pass builds exactly the counted vertices or nothing.
    std::mt19937 random(50);
    for (int round = 0; round < 400; ++round)
    {
        dynamic_array<uint8_t> damaged(bytes);
        // One round in three cuts the data to a length between 0 and one byte short of the whole.
        // The others flip one to four bits, and two flips may hit the same bit and cancel out.
        if (round % 3 == 0)
            damaged.resize_uninitialized(size_t(random() % bytes.size()));
        else
            for (int flips = 1 + int(random() % 4); flips > 0; --flips)
                damaged[random() % damaged.size()] ^= uint8_t(1u << (random() % 8));
        LineRenderer* target = NewBareLine();
        ReadObjectBytes(*target, damaged);
        // Whether the read succeeded is not looked at, so the target may hold partly read or
        // damaged values. The check has to run before the parameters and positions are used.
        target->CheckConsistency();
        const LineParameters& p = target->GetParameters();
        // This comparison also fails for NaN, so it covers a damaged width that is not a number.
        EXPECT_GE(p.widthMultiplier, 0.0f);
        EXPECT_LE(p.numCornerVertices, 90);
        EXPECT_LE(p.numCapVertices, 90);
        for (size_t i = 0; i < target->GetPositionCount(); ++i)
            EXPECT_TRUE(IsFinite(target->GetPosition(i)));
        // The limit bounds the work of a round; targets with more positions have still been
        // through the checks above.
        if (target->GetPositionCount() < 4096)
        {
            Renderer* list[1] = {target};
            LineRenderer::PrepareVisibleLines(list, 1, TheCamera(), Matrix4x4f::identity);
            const uint32_t points = uint32_t(target->GetPositionCount()) + (target->GetLoop() ? 1u : 0u);
            EXPECT_EQ(target->GetGeometryState().vertexCount, LineVertexCount(p, points, target->GetLoop()));
        }
    }
}

TEST_F(LineRendererTest, OnePassAsksForOneChunkPerLayoutAndNoneWithoutDrawableLines)
{
    const Vector3f two[2] = {Vector3f(0, 0, 5), Vector3f(1, 0, 5)};
    const Vector3f three[3] = {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(1, 1, 5)};
    LineRenderer* empty = NewLine();
    // A count of 1 takes only the first of the two positions, which leaves the line with nothing
    // to draw.
    ASSERT_TRUE(empty->SetPositions(two, 1));
    Renderer* none[1] = {empty};
    const size_t before = device.Vbo().chunks.size();
    LineRenderer::PrepareVisibleLines(none, 1, TheCamera(), Matrix4x4f::identity);
    EXPECT_EQ(device.Vbo().chunks.size(), before);

    LineRenderer* a = NewLine();
    LineRenderer* lit = NewLine();
    LineRenderer* b = NewLine();
    ASSERT_TRUE(a->SetPositions(two, 2));
    ASSERT_TRUE(lit->SetPositions(three, 3));
    ASSERT_TRUE(b->SetPositions(three, 3));
    lit->GetWritableParameters().generateLightingData = true;
    // The empty and the lit line stand between the two plain ones, so the pass has to group by
    // layout and not by neighbours in the list.
    Renderer* all[4] = {a, empty, lit, b};
    LineRenderer::PrepareVisibleLines(all, 4, TheCamera(), Matrix4x4f::identity);
    ASSERT_EQ(device.Vbo().chunks.size(), before + 2);
    // The plain lines back to back in one chunk, the lit one in the other.
    EXPECT_EQ(a->GetGeometryState().chunk.id, b->GetGeometryState().chunk.id);
    EXPECT_EQ(a->GetGeometryState().firstVertexByte, 0u);
    // Line a has two points and so four plain vertices, which puts b at byte 96 of the shared
    // chunk.
    EXPECT_EQ(b->GetGeometryState().firstVertexByte, 4u * 24u);
    EXPECT_EQ(b->GetGeometryState().vertexCount, 6u);
    EXPECT_EQ(lit->GetGeometryState().stride, 52u);
    EXPECT_EQ(lit->GetGeometryState().firstVertexByte, 0u);
    // The chunk holds the 4 vertices of a and the 6 of b. It comes before the lit chunk, so the
    // indices here depend on the plain layout being asked for first.
    EXPECT_EQ(device.Vbo().chunks[before].releasedVertices, 10u);
    EXPECT_EQ(device.Vbo().chunks[before + 1].stride, 52u);
    EXPECT_FALSE(empty->GetGeometryState().IsDrawable());
}

TEST_F(LineRendererTest, TransformFacingLinesScaleWithTheTransform)
{
    const Vector3f positions[2] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0)};
    float widths[2];
    for (int i = 0; i < 2; ++i)
    {
        LineRenderer* line = NewLine();
        line->SetUseWorldSpace(false);
        ASSERT_TRUE(line->SetPositions(positions, 2));
        // With this alignment the strip lies in the transform's plane and takes its scale, where
        // the default alignment faces the camera.
        line->GetWritableParameters().alignment = kLineAlignmentTransformZ;
        const float scale = i == 0 ? 1.0f : 2.0f;
        static_cast<Transform*>(line->GetGameObject()->GetTransformComponent())
            ->SetLocalTRS(Vector3f(0, 0, 5), Quaternionf(0, 0, 0, 1), Vector3f(scale, scale, 1));
        // The transform was set directly, so the renderer has to be told. Move would not do here,
        // because it puts the scale back to 1.
        line->BoundsChanged();
        // A camera looking along another axis changes nothing for a line in its transform's plane.
        Matrix4x4f camera;
        // The quaternion is a turn of 45 degrees about x, so a strip that faced this camera would
        // be tilted out of the plane z = 5.
        camera.SetTranslationRotation(Vector3f(1, 2, 3), Quaternionf(0.3826834f, 0, 0, 0.9238795f));
        const std::vector<Vector3f> drawn = DrawnPositions(*line, camera);
        ASSERT_EQ(drawn.size(), 4u);
        // The first two drawn vertices are the pair at the line's start, so their distance is the
        // drawn width.
        widths[i] = Magnitude(drawn[0] - drawn[1]);
        EXPECT_NEAR(drawn[0].z, 5.0f, 1e-4f);
    }
    EXPECT_NEAR(widths[0], 1.0f, 1e-4f);
    // The width multiplier is 1 in both rounds; the doubling comes from the transform's scale
    // alone.
    EXPECT_NEAR(widths[1], 2.0f, 1e-4f);
}
