/*
 * Builds lines into shared dynamic vertex chunks and draws them from render nodes.
 * BuildLineGeometry packs its requests into one chunk per vertex stride and notes each line's
 * place in its LineGeometryState; EmitLineRenderNode copies that place into a record on the node,
 * and the node's callbacks draw from the record. A state holds for the frame its chunk came from,
 * so a line has to be built again before it is emitted in a later frame. RegisterLineVertexFormats
 * must run before drawing, or the draws are skipped.
 */
#include "Runtime/Lines/LineDrawing.h"
#include <cmath>
#include "Runtime/Foundation/Math/PseudoInverse.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Lines/LineGeometryBuilder.h"

namespace
{
StaticVertexFormat s_LineFormats[2];

VertexFormat* FormatFor(bool lit)
{
    StaticVertexFormat& record = s_LineFormats[lit ? 1 : 0];
    if (record.channelMask == 0)
        return nullptr;
    if (record.format == nullptr)
        record.format = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(record.channelMask));
    return record.format;
}

// The custom data of a line or trail node.
struct LineDrawRecord
{
    DynamicVBOChunkHandle chunk;
    uint32_t firstVertexByte;
    uint32_t vertexCount;
    uint32_t stride;
};
// Every node takes one from the queue's scratch pages.
static_assert(sizeof(LineDrawRecord) <= 40, "a line or trail node's record fits 40 bytes");

const LineDrawRecord& RecordOf(const RenderNodeQueue& queue, int nodeIndex)
{
    return *static_cast<const LineDrawRecord*>(queue.nodes[size_t(nodeIndex)].customData);
}

void DrawRun(GfxDevice& device, const RenderNodeQueue& queue, const int32_t* nodeIndices, int count, uint32_t passChannels)
{
    DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(device);
    // The vertices are in world space.
    device.SetWorldMatrix(Matrix4x4f::identity);
    DynamicVBOChunkRange ranges[32];
    int i = 0;
    // The inner loop takes at least the node it starts from, so the skips below still move
    // forward. Forty nodes of one chunk go out as a call of 32 ranges and one of 8; nodes of the
    // same chunk with another chunk between them are not joined, which keeps the given order.
    while (i < count)
    {
        const LineDrawRecord& first = RecordOf(queue, nodeIndices[i]);
        int rangeCount = 0;
        // Consecutive nodes of one chunk draw in one call.
        while (i < count && rangeCount < 32)
        {
            const LineDrawRecord& record = RecordOf(queue, nodeIndices[i]);
            if (record.chunk.id != first.chunk.id || record.chunk.frame != first.chunk.frame || record.stride != first.stride)
                break;
            ranges[rangeCount++] = DynamicVBOChunkRange{int32_t(record.stride), int32_t(record.firstVertexByte), int32_t(record.vertexCount), 0, 0};
            ++i;
        }
        if (!vbo.IsValidChunk(first.chunk))
            continue;
        const bool lit = first.stride == kLineVertexStrideLit;
        VertexFormat* format = FormatFor(lit);
        if (format == nullptr)
            continue;
        const uint32_t channels = lit ? kLineChannelsLit : kLineChannelsPlain;
        const uint32_t required = passChannels != 0 ? passChannels : channels;
        vbo.DrawChunk(first.chunk, required, channels, format->GetDeclaration(required, nullptr, true), ranges, rangeCount);
    }
}

void DrawLineNodes(GfxDevice& device, const RenderNodeQueue& queue, const int32_t* nodeIndices, int count, uint32_t passChannels,
                   const struct InstancingLayout*)
{
    DrawRun(device, queue, nodeIndices, count, passChannels);
}

void DrawLineNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, int)
{
    const RenderNode& node = queue.nodes[size_t(nodeIndex)];
    if (node.properties != nullptr)
        device.SetShaderPropertiesShared(*node.properties);
    const int32_t one = nodeIndex;
    DrawRun(device, queue, &one, 1, 0);
}
}  // namespace

bool LineGeometryState::IsDrawable() const
{
    if (chunk.id < 0 || vertexCount == 0)
        return false;
    // The top bit of the frame number is left out of the comparison, so 0x80000005 and 5 count as
    // the same frame.
    return (chunk.frame & 0x7FFFFFFFu) == (DynamicVBO::GetMainFrame() & 0x7FFFFFFFu);
}

void RegisterLineVertexFormats()
{
    if (s_LineFormats[0].channelMask != 0)
        return;
    StaticVertexFormat::Register(s_LineFormats[0], kLineChannelsPlain);
    StaticVertexFormat::Register(s_LineFormats[1], kLineChannelsLit);
}

void BuildLineGeometry(LineBuildRequest* requests, int count)
{
    // Cleared before the early return, so a line that gets no vertices this time, for want of a
    // device or a chunk, does not keep the place from its previous build.
    for (int i = 0; i < count; ++i)
        requests[i].state->Clear();
    if (count <= 0 || !HasGfxDevice())
        return;
    DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(GetGfxDevice());
    for (const uint32_t stride : {kLineVertexStridePlain, kLineVertexStrideLit})
    {
        // Byte offsets are rounded up to the stride, so vertex counts add up.
        uint32_t total = 0;
        for (int i = 0; i < count; ++i)
            if (LineVertexStride(*requests[i].parameters) == stride)
                total += LineVertexCount(*requests[i].parameters, requests[i].pointCount, requests[i].loop);
        if (total == 0)
            continue;
        DynamicVBOChunkHandle chunk;
        if (!vbo.GetChunk(stride, total, 0, kPrimitiveTriangleStrip, chunk))
            continue;
        uint8_t* base = static_cast<uint8_t*>(chunk.vertexData);
        uint32_t written = 0;
        for (int i = 0; i < count; ++i)
        {
            LineBuildRequest& r = requests[i];
            if (LineVertexStride(*r.parameters) != stride)
                continue;
            const uint32_t vertices = LineVertexCount(*r.parameters, r.pointCount, r.loop);
            if (vertices == 0)
                continue;
            // Lines of one stride follow one another in request order: after lines of 8 and 12
            // vertices a third starts at vertex 20. LineVertexCount must give the same numbers
            // here as in the summing loop, or the writes could overrun the chunk.
            uint8_t* start = base + size_t(written) * stride;
            uint8_t* end = LineGeometryBuilder::Build(start, *r.parameters, r.inputMatrix, r.outputMatrix, r.positions, r.pointCount, r.loop);
            (void)end;
            r.state->chunk = chunk;
            r.state->firstVertexByte = written * stride;
            r.state->vertexCount = vertices;
            r.state->stride = stride;
            written += vertices;
        }
        vbo.ReleaseChunk(chunk, written, 0);
        // ReleaseChunk takes the handle by reference and may change it, so the states get it again
        // afterwards. The stride test leaves the chunk of the other stride's lines alone.
        for (int i = 0; i < count; ++i)
            if (requests[i].state->vertexCount != 0 && requests[i].state->stride == stride)
                requests[i].state->chunk = chunk;
    }
}

void ViewFacingLineMatrices(const Matrix4x4f& worldToCamera, Matrix4x4f& input, Matrix4x4f& output)
{
    input = worldToCamera;
    InvertMatrix3x3Of4x4(worldToCamera, output);
}

Matrix4x4f InverseOfAxes(const Matrix4x4f& world)
{
    const Vector3f x = world.GetAxisX();
    const Vector3f y = world.GetAxisY();
    const Vector3f z = world.GetAxisZ();
    const float meanSqr = (SqrMagnitude(x) + SqrMagnitude(y) + SqrMagnitude(z)) / 3.0f;
    Matrix4x4f inverse;
    inverse.SetZero();
    inverse.Get(3, 3) = 1.0f;
    // Written as a negated test so that NaN axes end here as well; the result then sends every
    // direction to 0.
    if (!(meanSqr >= 1e-30f))
        return inverse;
    // Dividing by the root mean square axis length makes the determinant test independent of size.
    // A uniform scale of 0.001 has a raw determinant of 1e-9 and would pass for flattened;
    // normalised it is 1.
    const float scale = 1.0f / std::sqrt(meanSqr);
    const Vector3f a = x * scale, b = y * scale, c = z * scale;
    const float det = Dot(a, Cross(b, c));
    if (!(std::fabs(det) > 1e-6f))
    {
        // Flattened axes (a scale of 0 on one of them): the pseudo-inverse keeps the other two.
        Matrix3x3f axes;
        axes.SetColumn(0, a);
        axes.SetColumn(1, b);
        axes.SetColumn(2, c);
        const Matrix3x3f pseudo = PseudoInverse3x3(axes);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                inverse.Get(r, col) = pseudo.Get(r, col) * scale;
        return inverse;
    }
    // Rows of the inverse of the normalised axes, times the normalisation again.
    const Vector3f r0 = Cross(b, c) * (scale / det);
    const Vector3f r1 = Cross(c, a) * (scale / det);
    const Vector3f r2 = Cross(a, b) * (scale / det);
    inverse.SetRows(r0, r1, r2);
    return inverse;
}

// The line is laid out in the transform's own x and y axes, seen from a point 1 + largestExtent
// along z. With identity axes and an extent of 4 the origin is (0, 0, 5), so points with z from -4
// to 4 land at -9 to -1 in build space. The position of world is not used.
void TransformFacingLineMatrices(const Matrix4x4f& world, float largestExtent, Matrix4x4f& input, Matrix4x4f& output)
{
    const Vector3f z = world.GetAxisZ();
    const Vector3f origin = z * (1.0f + largestExtent);
    output.SetAxesAndPosition(origin, world.GetAxisX(), world.GetAxisY(), z);
    input = InverseOfAxes(world);
    input.SetPosition(input.MultiplyVector3(origin) * -1.0f);
}

AABB LocalBoundsOfWorldBox(const AABB& world, const Matrix4x4f& matrix)
{
    const Matrix4x4f inverse = InverseOfAxes(matrix);
    const Vector3f centre = inverse.MultiplyVector3(world.GetCenter() - matrix.GetPosition());
    const Vector3f& e = world.GetExtent();
    Vector3f extent;
    // Absolute values make the extents add up whatever the signs of the rotation, so the result
    // encloses the turned box: a quarter turn about z makes (1, 2, 3) into (2, 1, 3), while an
    // eighth turn widens it.
    for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(inverse.Get(r, 0)) * e.x + std::fabs(inverse.Get(r, 1)) * e.y + std::fabs(inverse.Get(r, 2)) * e.z;
    return AABB(centre, extent);
}

int EmitLineRenderNode(Renderer& renderer, RenderNodeQueue& queue, const RenderNodeRequest& request, const LineGeometryState& state)
{
    if (!state.IsDrawable())
        return -1;
    RenderNode& node = queue.nodes[size_t(request.nodeIndex)];
    if (!renderer.WriteBaseRenderNode(node, request, 0))
        return kRenderNodeLeftToMainThread;
    // A copy in the queue's scratch pages: the node no longer depends on the state, which the next
    // build clears, and there is nothing for a cleanup callback to free.
    LineDrawRecord* record = static_cast<LineDrawRecord*>(request.scratch->Allocate(sizeof(LineDrawRecord)));
    *record = LineDrawRecord{state.chunk, state.firstVertexByte, state.vertexCount, state.stride};
    node.customData = record;
    node.drawCallback = &DrawLineNode;
    node.drawRunCallback = &DrawLineNodes;
    node.cleanupCallback = nullptr;
    return request.nodeIndex;
}
