/*
 * Turns requests to draw meshes, render nodes, procedural geometry, clears and full-screen quads
 * into calls on the graphics device. The direct mesh paths first gather vertex streams, then work
 * out a submesh's draw range, and issue nothing if either step comes back empty. Geometry built on
 * the CPU goes through the device's dynamic vertex buffers instead, where a chunk is obtained,
 * filled, released and only then drawn. Clears use the device's own clear when the viewport covers
 * the target and otherwise draw a quad through a replaceable pass hook, the one piece of mutable
 * state kept at file level.
 */
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include <cstring>
#include <utility>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Mesh/ClearShaderPass.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshGpuBuffers.h"

namespace
{
// Never null: SetClearPassHook swaps a null for the built-in pass, so ClearWithQuad calls it
// unchecked.
ClearPassHook s_ClearPass = &ApplyBuiltinClearPass;

// True while a hull or domain shader is active. Tessellation stages take patches rather than
// strips, so the draw range has to be asked for with this flag.
bool StripsNeedConversion(GfxDevice& device)
{
    return device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
}

void Draw(GfxDevice& device, const VertexStreamSet& set, const DrawBuffersRange& range, uint32_t channelMask)
{
    device.DrawBuffers(set.indexBuffer, set.streams, int(set.streamCount), &range, 1, set.declaration, channelMask);
}

// The full-screen quad's layout: position and the first texture coordinate.
VertexFormat& QuadFormat()
{
    // Mask 0x9 sets bits 0 and 3. The layout has to agree with the five floats per vertex that
    // BuildFullscreenQuad writes.
    return *VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(0x9));
}
}  // namespace

// Returns false when there is nothing to draw: no submeshes, or a range without vertices. The
// streams must already be filled, as DrawMeshSubMesh does.
bool DrawSubMeshFromStreams(GfxDevice& device, const VertexStreamSet& set, const Mesh& mesh, uint32_t channelMask, int subMesh)
{
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    if (shared.m_SubMeshes.empty())
        return false;
    // Relies on the empty check above, since size() - 1 would wrap around for an empty list.
    const uint32_t last = uint32_t(shared.m_SubMeshes.size() - 1);
    // The unsigned cast turns a negative index into a huge one, so a single comparison clamps both
    // ends. With 3 submeshes, 7 and -1 both select submesh 2.
    const uint32_t index = uint32_t(subMesh) > last ? last : uint32_t(subMesh);
    const DrawBuffersRange range = GetSubMeshDrawRange(shared, index, StripsNeedConversion(device));
    if (range.vertexCount == 0)
        return false;
    Draw(device, set, range, channelMask);
    return true;
}

void DrawMeshSubMesh(GfxDevice& device, uint32_t channelMask, Mesh& mesh, int subMesh, Mesh* additional)
{
    VertexStreamSet set;
    GetMeshVertexStreams(mesh, set, channelMask, additional, false);
    if (set.indexBuffer != nullptr)
        DrawSubMeshFromStreams(device, set, mesh, channelMask, subMesh);
}

// Unlike DrawMeshSubMesh, reports whether a draw was issued; an instance count below 1 is refused
// before any streams are fetched.
bool DrawMeshSubMeshInstanced(GfxDevice& device, uint32_t channelMask, Mesh& mesh, int subMesh, int instanceCount)
{
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    if (shared.m_SubMeshes.empty() || instanceCount < 1)
        return false;
    VertexStreamSet set;
    GetMeshVertexStreams(mesh, set, channelMask, nullptr, false);
    if (set.indexBuffer == nullptr)
        return false;
    const uint32_t last = uint32_t(shared.m_SubMeshes.size() - 1);
    DrawBuffersRange range = GetSubMeshDrawRange(shared, uint32_t(subMesh) > last ? last : uint32_t(subMesh), StripsNeedConversion(device));
    if (range.vertexCount == 0)
        return false;
    // Set after GetSubMeshDrawRange, because the range it returns replaces the whole structure.
    range.instanceCount = instanceCount;
    Draw(device, set, range, channelMask);
    return true;
}

// The submesh supplies only its topology here. The draw's counts come from the argument buffer at
// argumentOffset, so no range is computed and an empty submesh is not filtered out. An
// argumentBuffer of 0 means none and is refused.
bool DrawMeshSubMeshIndirect(GfxDevice& device, uint32_t channelMask, Mesh& mesh, int subMesh, int32_t argumentBuffer, uint32_t argumentOffset)
{
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    if (shared.m_SubMeshes.empty() || argumentBuffer == 0)
        return false;
    VertexStreamSet set;
    GetMeshVertexStreams(mesh, set, channelMask, nullptr, false);
    if (set.indexBuffer == nullptr)
        return false;
    const uint32_t last = uint32_t(shared.m_SubMeshes.size() - 1);
    const SubMesh& sub = shared.m_SubMeshes[uint32_t(subMesh) > last ? last : uint32_t(subMesh)];
    device.DrawBuffersIndirect(set.indexBuffer, set.streams, int(set.streamCount), set.declaration, sub.topology, argumentBuffer, argumentOffset);
    return true;
}

// Here a subMesh of -1 draws every submesh, whereas DrawSubMeshFromStreams would clamp it to the
// last one. Other values pass through and are clamped there.
void DrawMeshNow(GfxDevice& device, uint32_t channelMask, Mesh& mesh, int subMesh, const Matrix4x4f& matrix, int transformType)
{
    // Copied by value, so setting the new matrix cannot alter what is restored at the end.
    const Matrix4x4f saved = device.GetWorldMatrix();
    device.SetWorldMatrixAndType(matrix, transformType);
    if (subMesh == -1)
        for (uint32_t s = 0; s < mesh.CountSubMeshes(); ++s)
            DrawMeshSubMesh(device, channelMask, mesh, int(s));
    else
        DrawMeshSubMesh(device, channelMask, mesh, subMesh);
    device.SetWorldMatrix(saved);
}

void DrawMeshThroughDynamicBuffer(GfxDevice& device, uint32_t channelMask, Mesh& mesh, const DynamicMeshFormat& format)
{
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    if (shared.m_IndexBuffer.empty())
        return;
    // Renderers other than these two take the ordinary buffers and draw submesh 0 only; the path
    // below sends the mesh's whole index buffer as one triangle list.
    if (device.GetRenderer() != 16 && device.GetRenderer() != 18)
    {
        DrawMeshSubMesh(device, channelMask, mesh, 0);
        return;
    }
    VertexChannelFormats formats;
    shared.vertexData.GetChannelFormats(formats);
    // The stride follows from the channels in format.channelMask, each in the mesh's own format.
    // It must describe the vertex block exactly, because the block is copied whole with no
    // per-channel repacking.
    const uint32_t stride = CalculateChannelOffsets(format.channelMask, formats, nullptr);
    const uint32_t vertexCount = shared.GetVertexCount();
    const uint32_t indexCount = shared.GetIndexCount();
    // Widened before multiplying so that a large mesh cannot wrap in 32 bits and slip past the
    // size check below.
    const size_t vertexBytes = size_t(vertexCount) * stride;
    // The chunk takes the block as laid out; a block shorter than that (CPU copies dropped) draws nothing.
    if (stride == 0 || shared.vertexData.GetDataPtr() == nullptr || shared.vertexData.GetDataSize() < vertexBytes)
        return;
    DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(device);
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk) || chunk.vertexData == nullptr || chunk.indexData == nullptr)
        return;
    std::memcpy(chunk.vertexData, shared.vertexData.GetDataPtr(), vertexBytes);
    // Indices are 16-bit, hence two bytes each.
    std::memcpy(chunk.indexData, shared.m_IndexBuffer.data(), size_t(indexCount) * 2);
    // Writing has to be finished by this point: the chunk is released with the counts actually
    // filled, and drawn afterwards.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    VertexDeclaration* declaration = format.format != nullptr ? format.format->GetDeclaration(channelMask) : nullptr;
    // Without a format object the declaration is null and the caller's mask stands in for the
    // channels provided.
    const uint32_t provided = format.format != nullptr ? format.format->GetChannelMask() : format.channelMask;
    vbo.DrawChunk(chunk, channelMask, provided, declaration, nullptr, 0);
}

void DrawMeshNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, int subMesh)
{
    DrawMeshNodeChannels(device, queue, nodeIndex, subMesh, kVertexChannelMaskAll);
}

// The node must be one whose meshData points to MeshRenderingData, as the cast is unchecked, and
// nodeIndex must lie within the queue. A node without data, or without a drawable range, returns
// before any device state is touched.
void DrawMeshNodeChannels(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, int subMesh, uint32_t channelMask)
{
    const RenderNode& node = queue.nodes[size_t(nodeIndex)];
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(node.meshData);
    VertexStreamSet set;
    DrawBuffersRange range;
    if (data == nullptr || !GetMeshSubMeshDrawRange(*data, channelMask, subMesh, set, range))
        return;
    if (node.properties != nullptr)
        device.SetShaderPropertiesShared(*node.properties);
    SetDeviceWorldTransform(device, node);
    Draw(device, set, range, channelMask);
}

// Calling this twice on a node is harmless, because the pointer is cleared after the first call.
void ReleaseMeshNode(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.nodes[size_t(nodeIndex)];
    MeshRenderingData* data = static_cast<MeshRenderingData*>(node.meshData);
    if (data == nullptr)
        return;
    // Made in the queue's scratch, which frees the memory with the queue.
    data->Release();
    // Destroyed by an explicit destructor call; using delete would hand the queue's scratch memory
    // to the wrong allocator.
    data->~MeshRenderingData();
    node.meshData = nullptr;
}

void DrawProcedural(GfxDevice& device, int topology, int vertexCount, int instanceCount)
{
    // Only counts above 1 need the capability, so single draws still work on devices without
    // instancing.
    if (instanceCount > 1 && !GraphicsCapsInstance().HasInstancing())
    {
        VELMO_LOG_ERROR("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    GfxDeviceStats::Counters& counters = device.GetFrameStats().counters;
    // Counts of 0 or less are tallied as one instance: 6 vertices with 10 instances give 60, and
    // with 0 instances give 6.
    const int32_t drawn = vertexCount * (instanceCount > 0 ? instanceCount : 1);
    ++counters.drawCalls;
    ++counters.batches;
    counters.triangles += drawn;
    counters.vertices += drawn;
    counters.batchedVertices += drawn;
}

void DrawProceduralIndirect(GfxDevice& device, int topology, int32_t argumentBuffer, uint32_t argumentOffset)
{
    if (!GraphicsCapsInstance().gles.hasDrawIndirect)
    {
        VELMO_LOG_ERROR("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (argumentBuffer == 0)
    {
        VELMO_LOG_ERROR("Graphics.DrawProceduralIndirect with invalid buffer");
        return;
    }
    device.DrawNullGeometryIndirect(topology, argumentBuffer, argumentOffset);
    GfxDeviceStats::Counters& counters = device.GetFrameStats().counters;
    // The real counts sit in the argument buffer, which is not read here, so the statistics
    // advance by one per call.
    ++counters.drawCalls;
    ++counters.batches;
    ++counters.triangles;
    ++counters.vertices;
    ++counters.batchedDrawCalls;
}

// Passing null restores the built-in pass.
void SetClearPassHook(ClearPassHook hook)
{
    s_ClearPass = hook != nullptr ? hook : &ApplyBuiltinClearPass;
}

void ClearRenderTarget(GfxDevice& device, uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, const ShaderPropertySheet* properties,
                       float depth)
{
    const RectInt viewport = device.GetViewport();
    const RenderSurfaceBase* surface = device.GetActiveRenderColorSurface(0);
    // A missing or zero-sized dimension becomes 1, so the comparison below always has a positive
    // size to work with.
    const int width = surface != nullptr && surface->width > 0 ? surface->width : 1;
    const int height = surface != nullptr && surface->height > 0 ? surface->height : 1;
    // The devices here clear whole targets, so a viewport that covers less takes the quad.
    if (surface != nullptr && (viewport.x != 0 || viewport.y != 0 || viewport.width != width || viewport.height != height))
    {
        ClearWithQuad(device, clearFlags, color, properties);
        return;
    }
    device.Clear(clearFlags, color, depth, stencil);
}

void ClearWithQuad(GfxDevice& device, uint32_t clearFlags, const ColorRGBAf& color, const ShaderPropertySheet* properties)
{
    uint32_t channelMask = 0;
    // Must stay a named local: its destructor puts the matrices back at the end of the function,
    // also when the hook returns false and nothing is drawn.
    const UnitOrthoMatrices matrices(device);
    // The hook fills channelMask, which ImmediateBegin needs, and sees only the low three flag
    // bits.
    if (s_ClearPass(device, int(clearFlags & 7), properties, channelMask))
    {
        const bool wireframe = device.GetWireframe();
        // A wireframe quad would touch only its edges, so the mode is turned off for the draw and
        // put back afterwards.
        device.SetWireframe(false);
        device.ImmediateBegin(kPrimitiveQuads, int(channelMask));
        device.ImmediateColor(color.r, color.g, color.b, color.a);
        // Corners run from 0 to 1 to match the unit projection. The depth of -100 pairs with the
        // 100 given to SetOrthographic in UnitOrthoMatrices, so change the two together.
        device.ImmediateVertex(0, 0, -100);
        device.ImmediateVertex(0, 1, -100);
        device.ImmediateVertex(1, 1, -100);
        device.ImmediateVertex(1, 0, -100);
        device.ImmediateEnd();
        device.SetWireframe(wireframe);
    }
}

// The initialiser list saves all three matrices before the body overwrites them. The device is
// held by reference and must outlive this object.
UnitOrthoMatrices::UnitOrthoMatrices(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
    Matrix4x4f ortho;
    ortho.SetOrthographic(0, 1, 0, 1, -1, 100);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f());
    device.SetWorldMatrix(Matrix4x4f());
}

UnitOrthoMatrices::~UnitOrthoMatrices()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
}

// Fills the chunk for a later DrawFullscreenQuad; when this returns false the chunk must not be
// drawn.
bool BuildFullscreenQuad(GfxDevice& device, bool flip, const FullscreenQuadRect& uv, DynamicVBOChunkHandle& chunk)
{
    DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(device);
    // 20 bytes is five floats: three of position and two of texture coordinate. Four vertices make
    // 80 bytes, and a quad list needs no indices.
    if (!vbo.GetChunk(20, 4, 0, kPrimitiveQuads, chunk) || chunk.vertexData == nullptr)
        return false;
    float top = uv.y;
    float bottom = uv.y + uv.height;
    // Flipping exchanges only the vertical coordinate. With uv.y 0.25 and height 0.5, the corners
    // at y = 0 get 0.25 normally and 0.75 when flipped.
    if (flip)
        std::swap(top, bottom);
    const float vertices[4][5] = {{0, 0, 0.1f, uv.x, top}, {0, 1, 0.1f, uv.x, bottom}, {1, 1, 0.1f, uv.x + uv.width, bottom},
                                  {1, 0, 0.1f, uv.x + uv.width, top}};
    std::memcpy(chunk.vertexData, vertices, sizeof(vertices));
    vbo.ReleaseChunk(chunk, 4, 0);
    return true;
}

// Expects a chunk that BuildFullscreenQuad filled successfully, since the declaration used here
// assumes its vertex layout.
void DrawFullscreenQuad(GfxDevice& device, uint32_t channelMask, const DynamicVBOChunkHandle& chunk)
{
    VertexFormat& format = QuadFormat();
    GfxDevice::DynamicVertexBuffers(device).DrawChunk(chunk, channelMask, format.GetChannelMask(), format.GetDeclaration(channelMask), nullptr, 0);
}
