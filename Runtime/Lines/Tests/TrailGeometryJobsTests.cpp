// Trail ribbons built on the job workers: the vertex count of a ribbon, one chunk for a pass with each
// trail at its stride-rounded offset in request order, the position order the jobs hand the builder
// (a wrapped ring, a list too long for the stack), the same bytes from one thread and from four workers,
// and the references the jobs hold and give back, also when the device has no room.
#include <cstring>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Lines/LineGeometryBuilder.h"
#include "Runtime/Lines/Tests/LineTestSupport.h"
#include "Runtime/Lines/TrailGeometryJobs.h"

namespace
{
class TrailGeometryJobsTest : public LineTestBase
{
protected:
    // A trail at the origin with count points recorded one unit apart along a slanted path.
    TrailRenderer* TrailWithPoints(int count, float offset = 0.0f)
    {
        TrailRenderer* trail = NewRenderer<TrailRenderer>("TrailRenderer", Vector3f(offset, 0, 5));
        for (int i = 1; i <= count; ++i)
            trail->AddPosition(Vector3f(offset + float(i), 0.25f * float(i % 3), 5.0f + 0.1f * float(i)));
        return trail;
    }
    // The bytes the trail's range of the pass's chunk holds.
    std::vector<uint8_t> BuiltBytes(const TrailRenderer& trail)
    {
        const LineGeometryState& state = trail.GetGeometryState();
        const FakeDynamicVBO::Chunk& chunk = device.Vbo().chunks[size_t(state.chunk.id)];
        const uint8_t* first = chunk.vertices.data() + state.firstVertexByte;
        return std::vector<uint8_t>(first, first + size_t(state.vertexCount) * state.stride);
    }
    // What the builder writes on this thread for the head and the points newest to oldest.
    static std::vector<uint8_t> ExpectedBytes(const TrailRenderer& trail, const Matrix4x4f& worldToCamera)
    {
        std::vector<Vector3f> positions{trail.GetWorldMatrix().GetPosition()};
        for (int32_t k = trail.GetPointCount() - 1; k >= 0; --k)
            positions.push_back(trail.GetPoint(k).position);
        Matrix4x4f in, out;
        ViewFacingLineMatrices(worldToCamera, in, out);
        const uint32_t n = uint32_t(positions.size());
        std::vector<uint8_t> bytes(size_t(TrailVertexCount(trail.GetParameters(), int32_t(n))) * LineVertexStride(trail.GetParameters()));
        LineGeometryBuilder::Build(bytes.data(), trail.GetParameters(), in, out, positions.data(), n, false);
        return bytes;
    }
    static Matrix4x4f SomeCamera()
    {
        Matrix4x4f camera;
        camera.SetTranslationRotation(Vector3f(0.5f, -1, 2), Quaternionf(0.1305262f, 0, 0, 0.9914449f));
        return camera;
    }
};
}  // namespace

TEST(TrailVertexCountTest, HeadAndPointsCornersAndCaps)
{
    struct Case
    {
        int32_t positions, corners, caps;
        uint32_t vertices;
    };
    const Case cases[] = {
        {1, 0, 0, 0},  {2, 0, 0, 4},   {2, -5, 0, 4},  {2, 0, 1, 16},  {2, 0, 3, 24},
        {3, 1, 0, 8},  {5, 2, 0, 22},  {5, 2, 1, 34},  {5, -1, 2, 26},  {51, 0, 0, 102},
    };
    LineParameters* parameters = LineParameters::Create(kMemRenderer);
    for (const Case& c : cases)
    {
        parameters->numCornerVertices = c.corners;
        parameters->numCapVertices = c.caps;
        EXPECT_EQ(TrailVertexCount(*parameters, c.positions), c.vertices) << c.positions << " " << c.corners << " " << c.caps;
    }
    parameters->Release();
}

TEST_F(TrailGeometryJobsTest, OnePassFillsOneChunkAtStrideRoundedOffsetsInRequestOrder)
{
    // Four points and the head: ten vertices each, lit, plain, lit.
    TrailRenderer* trails[3] = {TrailWithPoints(4, 0), TrailWithPoints(4, 10), TrailWithPoints(4, 20)};
    trails[0]->GetWritableParameters().generateLightingData = true;
    trails[2]->GetWritableParameters().generateLightingData = true;
    TrailRenderer* empty = NewRenderer<TrailRenderer>("TrailRenderer", Vector3f(0, 0, 5));
    Renderer* list[4] = {trails[0], empty, trails[1], trails[2]};
    const size_t before = device.Vbo().chunks.size();
    TrailRenderer::PrepareGeometry(list, 4, TheCamera(), SomeCamera());

    ASSERT_EQ(device.Vbo().chunks.size(), before + 1);
    const uint32_t offsets[3] = {0, 528, 780};
    for (int i = 0; i < 3; ++i)
    {
        const LineGeometryState& state = trails[i]->GetGeometryState();
        EXPECT_EQ(state.firstVertexByte, offsets[i]) << i;
        EXPECT_EQ(state.vertexCount, 10u) << i;
        EXPECT_EQ(state.chunk.id, int32_t(before)) << i;
        EXPECT_TRUE(state.IsDrawable()) << i;
        // Every trail's bytes sit where its state says, as the builder writes them on this thread.
        EXPECT_EQ(BuiltBytes(*trails[i]), ExpectedBytes(*trails[i], SomeCamera())) << i;
    }
    EXPECT_FALSE(empty->GetGeometryState().IsDrawable());
    const FakeDynamicVBO::Chunk& chunk = device.Vbo().chunks[before];
    EXPECT_TRUE(chunk.released);
    EXPECT_EQ(chunk.topology, int(kPrimitiveTriangleStrip));
    EXPECT_GE(size_t(chunk.releasedVertices) * chunk.stride, size_t(780 + 520));
    // The jobs gave their references back.
    for (TrailRenderer* trail : trails)
    {
        EXPECT_EQ(trail->PeekPoints()->GetRefCount(), 1);
        EXPECT_EQ(trail->GetParameters().GetRefCount(), 1);
    }
}

TEST_F(TrailGeometryJobsTest, OneThreadAndFourWorkersBuildTheSameRibbons)
{
    // A wrapped ring (the oldest slot past the start) and a list too long for a job's stack.
    TrailRenderer* wrapped = TrailWithPoints(0, 0);
    for (int i = 1; i <= 5; ++i)
    {
        LineTestClock() = double(i);
        wrapped->AddPosition(Vector3f(float(i), 0.5f * float(i % 2), 5));
    }
    // The points of times 1 and 2 expire; two more take their slots.
    wrapped->SetTime(2.5f);
    LineTestClock() = 4.6;
    wrapped->RemoveExpiredPoints(false);
    for (int i = 6; i <= 7; ++i)
        wrapped->AddPosition(Vector3f(float(i), 1, 5));
    ASSERT_EQ(wrapped->GetRingSize(), 5u);
    ASSERT_GT(wrapped->GetOldestIndex(), 0);
    TrailRenderer* longTrail = TrailWithPoints(400, 3);   // recorded at 4.6, alive through the passes
    longTrail->GetWritableParameters().numCornerVertices = 2;
    longTrail->GetWritableParameters().numCapVertices = 1;
    TrailRenderer* lit = TrailWithPoints(30, -4);
    lit->GetWritableParameters().generateLightingData = true;
    lit->GetWritableParameters().alignment = kLineAlignmentTransformZ;
    Renderer* list[3] = {wrapped, longTrail, lit};

    const bool ownJobSystem = !IsJobSystemInitialized();
    std::vector<uint8_t> bytes[2][3];
    for (int run = 0; run < 2; ++run)
    {
        if (run == 1 && ownJobSystem)
            InitializeJobSystem(4);
        TrailRenderer::PrepareGeometry(list, 3, TheCamera(), SomeCamera());
        for (int i = 0; i < 3; ++i)
            bytes[run][i] = BuiltBytes(*static_cast<TrailRenderer*>(list[i]));
        if (run == 1 && ownJobSystem)
            CleanupJobSystem();
    }
    EXPECT_EQ(bytes[0][0], ExpectedBytes(*wrapped, SomeCamera()));
    EXPECT_EQ(bytes[0][1], ExpectedBytes(*longTrail, SomeCamera()));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(bytes[0][i].empty()) << i;
        EXPECT_EQ(bytes[0][i], bytes[1][i]) << i;
    }
}

TEST_F(TrailGeometryJobsTest, ADeviceWithoutRoomDrawsNothingAndTheReferencesReturn)
{
    TrailRenderer* trail = TrailWithPoints(3);
    device.Vbo().failChunks = true;
    Renderer* list[1] = {trail};
    TrailRenderer::PrepareGeometry(list, 1, TheCamera(), Matrix4x4f::identity);
    device.Vbo().failChunks = false;
    EXPECT_FALSE(trail->GetGeometryState().IsDrawable());
    RenderNodeQueue queue;
    EXPECT_LT(trail->AppendRenderNode(queue), 0);
    EXPECT_EQ(trail->PeekPoints()->GetRefCount(), 1);
    EXPECT_EQ(trail->GetParameters().GetRefCount(), 1);
    // A pass never run gives its references back as well.
    {
        TrailGeometryPass pass(2);
        pass.Add(trail->GetWritableParameters(), *const_cast<SharedTrailPoints*>(trail->PeekPoints()), 4, trail->GetOldestIndex(), Vector3f(0, 0, 0),
                 Matrix4x4f::identity, Matrix4x4f::identity);
        EXPECT_EQ(trail->PeekPoints()->GetRefCount(), 2);
    }
    EXPECT_EQ(trail->PeekPoints()->GetRefCount(), 1);
    EXPECT_EQ(trail->GetParameters().GetRefCount(), 1);
}
