/*
 * Turns sprite render nodes into draw calls, either by writing their CPU vertices to dynamic
 * memory or by drawing their uploaded buffers instanced. SetupSpriteRenderNode hangs a draw record
 * and callbacks on a node, SpriteDrawNodes draws a run of such nodes, and SpriteReleaseNode gives
 * the record's references back. A run is cut where the mask interaction or property values change,
 * and the pieces go to the instanced path, to SpriteDrawBatch or to DrawNodeUnbatched. The vertex
 * formats and stencil states are shared by all draws, so CreateSpriteStencilStates must run before
 * masked sprites are drawn.
 */
#include "Runtime/Sprites/SpriteDrawing.h"
#include <cstring>
#include "Runtime/Foundation/Math/TransformVertices.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/MeshData/MeshBuffers.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Texture/SpriteRendering.h"
#include "Runtime/Sprites/SpriteRendererShared.h"

namespace
{
// Three position floats and two uv floats: 12 + 8 = 20 bytes.
constexpr uint32_t kSpriteVertexBytes = 20;
constexpr uint32_t kSpriteMeshChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
constexpr uint32_t kNormalBit = 1u << kShaderChannelNormal;
constexpr uint32_t kTangentBit = 1u << kShaderChannelTangent;

// The CPU layouts sprite vertices are written in: position, colour, uv, with a synthetic normal and
// tangent when the pass reads them; index = 2 with a tangent + 1 with a normal.
StaticVertexFormat s_SpriteFormats[4];
// Runs during static initialisation, so the four records are registered before the first draw. The
// order of the masks must match the index rule above, because ChooseOutputLayout picks a record by
// position.
const bool s_SpriteFormatsRegistered = [] {
    const uint32_t masks[4] = {13, 15, 141, 143};
    for (int i = 0; i < 4; ++i)
        StaticVertexFormat::Register(s_SpriteFormats[i], masks[i]);
    return true;
}();

// Indexed by mask interaction. The entries are null until CreateSpriteStencilStates runs, and
// again after ForgetSpriteStencilStates.
const DeviceStencilState* s_StencilStates[3] = {nullptr, nullptr, nullptr};

// What one draw writes per vertex for the pass's channels: the static layout and the transform flags.
struct SpriteOutputLayout
{
    VertexFormat* format;
    uint32_t stride;
    uint32_t flags;
    uint32_t channels;
};

// Picks the vertex layout for a pass. A normal or tangent is added only if the pass reads it, the
// sprite mesh lacks it and the device's channel mask demands it, so most of the cost of a wider
// vertex is avoided where nobody needs it.
SpriteOutputLayout ChooseOutputLayout(uint32_t passChannels)
{
    const uint32_t defaults = uint32_t(GraphicsCapsInstance().vertexChannelMask);
    const uint32_t missing = passChannels & ~kSpriteMeshChannels & defaults;
    // The sprite kernels write a tangent only after a normal.
    const bool tangent = (missing & kTangentBit) != 0;
    // A tangent forces a normal along with it. A pass that misses just the tangent therefore gets
    // index 2 + 1 = 3, and record 2, tangent without normal, is not picked here.
    const bool normal = tangent || (missing & kNormalBit) != 0;
    const int index = (tangent ? 2 : 0) + (normal ? 1 : 0);
    StaticVertexFormat& record = s_SpriteFormats[tangent ? 3 : index];
    // The format is created on first use and kept in the shared record, so later draws with the
    // same layout skip the cache lookup.
    if (record.format == nullptr)
        record.format = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(record.channelMask));
    SpriteOutputLayout out;
    out.format = record.format;
    out.channels = record.channelMask;
    // Position 12, packed colour 4 and uv 8 make 24 bytes; with a normal it is 36, with normal and
    // tangent 52. The stride must agree with the channels and the transform flags, since all three
    // describe the same written vertex.
    out.stride = 24 + (normal ? 12 : 0) + (tangent ? 16 : 0);
    out.flags = uint32_t(kTransformVerticesSprite | kTransformVerticesColor);
    if (normal)
        out.flags |= kTransformVerticesNormals;
    if (tangent)
        out.flags |= kTransformVerticesTangents;
    return out;
}

uint32_t FlipFlags(const SpriteDrawRecord& record)
{
    return (record.flipX ? uint32_t(kTransformVerticesMirrorX) : 0u) | (record.flipY ? uint32_t(kTransformVerticesMirrorY) : 0u);
}

uint32_t PackedColor(const SpriteDrawRecord& record)
{
    // The four colour bytes are copied as they lie in memory, so the kernels receive them as one
    // 32-bit value without any reordering.
    const ColorRGBA32 packed = SpriteColorToRGBA32(record.color);
    uint32_t value;
    std::memcpy(&value, &packed, 4);
    return value;
}

const SpriteDrawRecord& RecordOf(const RenderNodeQueue& queue, int nodeIndex)
{
    return *static_cast<const SpriteDrawRecord*>(queue.nodes[size_t(nodeIndex)].customData);
}

// The sprite vertex stream the kernels read: one stream of {x, y, z, u, v}.
bool HasSpriteVertexLayout(const SharedMeshData& mesh)
{
    // The draw paths read uvs at byte 12 of a 20-byte vertex without looking at the mesh's channel
    // table again. This test has to pass first, or they would read other data as positions and
    // uvs. A mesh with an extra channel fails it, as does one without CPU vertex data.
    const VertexData& data = mesh.vertexData;
    return data.GetChannelMask() == kSpriteMeshChannels && data.GetStream(0).stride == kSpriteVertexBytes &&
           data.GetChannel(kShaderChannelVertex).offset == 0 && data.GetChannel(kShaderChannelTexCoord0).offset == 12 &&
           data.GetChannel(kShaderChannelTexCoord0).format == kChannelFormatFloat && data.GetDataPtr() != nullptr;
}

// Interactions 1 and 2 set their state; 0 leaves the pass's state in force, unless an earlier node of
// the same run changed it: then the stencil test is switched off again, or the sprite would be clipped by
// masks it does not interact with.
void ApplyMaskStencil(GfxDevice& device, int32_t interaction, int32_t& applied)
{
    // The range test also protects the array index below. With applied starting at 0, a run of
    // interactions 0, 1, 1, 0 makes two state changes: to state 1 at the second node and to state
    // 0 at the fourth.
    if (interaction == applied || interaction < 0 || interaction > 2)
        return;
    SetSpriteMaskStencilState(device, s_StencilStates[interaction]);
    applied = interaction;
}

void DrawNodeUnbatched(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t passChannels, int32_t& appliedStencil);

// Sets the properties for a batch whose vertices already hold colour and flips. Both values are
// set to neutral here, as the shader would otherwise apply them a second time.
void SetBatchProperties(GfxDevice& device, const RenderNode& first)
{
    static const CachedShaderPropertyId rendererColor("_RendererColor");
    static const CachedShaderPropertyId flip("_Flip");
    // Colour and flips are in the vertices. The device copies the sheet, so one sheet kept by the
    // (main) drawing thread serves every batch without allocating once it has grown.
    static thread_local ShaderPropertySheet sheet(kMemSprites);
    // The sheet survives between calls, so values of the previous batch have to go first. The
    // neutral values are stored after the copy so that they win over entries of the same name in
    // the node's sheet.
    sheet.Clear(true);
    if (first.properties != nullptr)
        sheet.CopyFrom(*first.properties);
    sheet.StoreVector(rendererColor, Vector4f(1, 1, 1, 1), 0);
    sheet.StoreVector(flip, Vector4f(1, 1, 0, 0), 0);
    device.SetShaderPropertiesCopied(sheet);
}
}  // namespace

// Each field of the record is assigned, so nothing depends on what the scratch memory held. The
// mesh is stored without a new reference because the caller's own passes to the record; the caller
// must not release it afterwards.
void SetupSpriteRenderNode(RenderNodeScratch& scratch, RenderNode& node, MeshBuffers* buffers, SharedMeshData* mesh, const ColorRGBAf& color,
                           bool flipX, bool flipY, int32_t maskInteraction, uint32_t instancingKey)
{
    SpriteDrawRecord* record = static_cast<SpriteDrawRecord*>(scratch.Allocate(sizeof(SpriteDrawRecord)));
    if (buffers != nullptr)
        buffers->AddRef();
    record->buffers = buffers;
    record->mesh = mesh;
    record->color = color;
    record->flipX = flipX ? 1 : 0;
    record->flipY = flipY ? 1 : 0;
    record->maskInteraction = maskInteraction;
    node.customData = record;
    node.color = color;
    // X sits in the low byte and Y in the high byte: both flips together give 0x101.
    node.spriteFlip = uint16_t((flipX ? 1 : 0) | (flipY ? 0x100 : 0));
    node.instancingKey = instancingKey;
    node.drawCallback = nullptr;
    // Drawing goes through the run callback, which lets neighbouring nodes be merged. The cleanup
    // callback is what returns the references taken above, as the scratch memory itself runs no
    // destructor.
    node.drawRunCallback = &SpriteDrawNodes;
    node.cleanupCallback = &SpriteReleaseNode;
}

// Draws one node on its own, starting from the pass's stencil state. It does not set a world
// transform, so the node's matrix must already be on the device.
void SpriteDrawNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t passChannels)
{
    int32_t applied = 0;
    DrawNodeUnbatched(device, queue, nodeIndex, passChannels, applied);
}

namespace
{
// Writes the whole mesh into a dynamic chunk and draws it. The vertices stay in object space, as
// the transform is identity, and the device's world matrix places them. Colour and flips are still
// baked in. appliedStencil is carried over from the caller, so a later node of the run knows which
// state is in force.
void DrawNodeUnbatched(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t passChannels, int32_t& appliedStencil)
{
    const SpriteDrawRecord& record = RecordOf(queue, nodeIndex);
    const SharedMeshData& mesh = *record.mesh;
    // An empty sub-mesh draws nothing: the device hands out no index memory for it.
    if (!HasSpriteVertexLayout(mesh) || mesh.m_SubMeshes.empty() || mesh.m_SubMeshes[0].indexCount == 0 || mesh.GetVertexCount() == 0)
        return;
    const SpriteOutputLayout layout = ChooseOutputLayout(passChannels);
    VertexDeclaration* declaration = layout.format->GetDeclaration(passChannels, nullptr, true);
    const uint32_t vertexCount = mesh.GetVertexCount();
    const SubMesh& sub = mesh.m_SubMeshes[0];
    DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(device);
    DynamicVBOChunkHandle chunk;
    // When no dynamic memory can be had, the node is skipped before any device state has been
    // changed.
    if (!vbo.GetChunk(layout.stride, vertexCount, sub.indexCount, kPrimitiveTriangles, chunk))
        return;
    const uint8_t* in = mesh.vertexData.GetDataPtr();
    TransformVertices(static_cast<uint8_t*>(chunk.vertexData), Matrix4x4f::identity, int(vertexCount), in, -1, -1, kSpriteVertexBytes, in + 12,
                      kSpriteVertexBytes, 8, layout.flags | FlipFlags(record), PackedColor(record));
    // firstByte is a byte offset while indices are 16 bits wide, so a sub-mesh starting at byte 12
    // begins at index 6. The indices can be copied unchanged because all vertices of the mesh were
    // written, in their own order.
    std::memcpy(chunk.indexData, mesh.GetIndices() + sub.firstByte / 2, size_t(sub.indexCount) * 2);
    // The chunk is released with the final counts before it is drawn; nothing may be written to
    // its memory after this line.
    vbo.ReleaseChunk(chunk, vertexCount, sub.indexCount);
    const RenderNode& node = queue.nodes[size_t(nodeIndex)];
    if (node.properties != nullptr)
        device.SetShaderPropertiesShared(*node.properties);
    ApplyMaskStencil(device, record.maskInteraction, appliedStencil);
    vbo.DrawChunk(chunk, passChannels, layout.channels, declaration, nullptr, 0);
}
}  // namespace

bool SpriteInstancedBuffers(GfxDevice& device, const SpriteDrawRecord& record, uint32_t passChannels, VertexStreamSet& streams,
                            DrawBuffersRange& range)
{
    streams.Clear();
    const MeshBuffers* buffers = record.buffers;
    const SharedMeshData& mesh = *record.mesh;
    // Exactly one sub-mesh is required, because the caller receives a single range and further
    // sub-meshes would go undrawn. On false the stream set has been cleared and range is
    // untouched.
    if (buffers == nullptr || buffers->vertexFormat == nullptr || mesh.GetVertexCount() == 0 || buffers->indexBuffer == nullptr ||
        mesh.m_SubMeshes.size() != 1 || mesh.m_SubMeshes[0].indexCount == 0)
        return false;
    streams.indexBuffer = buffers->indexBuffer;
    // The mesh's streams are packed from the front, so the first empty slot ends the list. The
    // loop also stops at the capacity of the stream set.
    while (streams.streamCount < kVertexStreamCount && buffers->streams[streams.streamCount].buffer != nullptr)
    {
        streams.streams[streams.streamCount] = VertexStreamSource{buffers->streams[streams.streamCount].buffer, buffers->streams[streams.streamCount].stride};
        ++streams.streamCount;
    }
    // Channels the pass reads and the device insists on, but the uploaded format does not hold.
    // The default streams below fill these gaps.
    const uint32_t missing = uint32_t(GraphicsCapsInstance().vertexChannelMask) & passChannels & ~buffers->vertexFormat->GetChannelMask();
    int slotStream[2] = {-1, -1};
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        if ((missing & (1u << channel)) == 0)
            continue;
        const int slot = channel == kShaderChannelNormal || channel == kShaderChannelTangent ? 1 : 0;
        // One default stream serves a whole slot, so a mesh missing both normal and tangent gains
        // one stream, not two. A mesh with one stream that also lacks a channel of the other slot
        // ends up with three.
        if (slotStream[slot] >= 0 || streams.streamCount >= kVertexStreamCount)
            continue;
        slotStream[slot] = int(streams.streamCount);
        streams.streams[streams.streamCount++] =
            device.GetDefaultVertexStream(slot == 1 ? kDefaultStreamWide : kDefaultStreamColorSlot, int(mesh.GetVertexCount()));
    }
    if (streams.streamCount == 0)
        return false;
    streams.declaration = buffers->vertexFormat->GetDeclaration(passChannels, nullptr, true);
    const SubMesh& sub = mesh.m_SubMeshes[0];
    range = DrawBuffersRange();
    range.topology = sub.topology;
    range.firstIndexByte = int32_t(sub.firstByte);
    range.indexCount = int32_t(sub.indexCount);
    range.firstVertex = int32_t(sub.firstVertex);
    range.vertexCount = int32_t(sub.vertexCount);
    return true;
}

// Merges the nodes into one draw. The totals must be the sums over exactly these nodes, as they
// are announced to the device before any mesh is added. The caller must also have checked the
// vertex layout of every mesh and set the properties and stencil state they share.
bool SpriteDrawBatch(GfxDevice& device, const RenderNodeQueue& queue, const int32_t* nodeIndices, int count, uint32_t totalVertices,
                     uint32_t totalIndices, uint32_t passChannels)
{
    if (count <= 0)
        return false;
    const SpriteOutputLayout layout = ChooseOutputLayout(passChannels);
    VertexDeclaration* declaration = layout.format->GetDeclaration(passChannels, nullptr, true);
    device.BeginDynamicBatch(layout.channels, layout.stride, declaration, nullptr, totalVertices, totalIndices, kPrimitiveTriangles);
    for (int i = 0; i < count; ++i)
    {
        const RenderNode& node = queue.nodes[size_t(nodeIndices[i])];
        const SpriteDrawRecord& record = RecordOf(queue, nodeIndices[i]);
        const SharedMeshData& mesh = *record.mesh;
        const SubMesh& sub = mesh.m_SubMeshes[0];
        // Each mesh comes with its own matrix, flips and colour, which is what lets differently
        // placed and tinted sprites share one draw call.
        device.AddDynamicBatchMesh(node.localToWorld, mesh.vertexData.GetDataPtr(), 0, mesh.GetVertexCount(), mesh.GetIndices() + sub.firstByte / 2,
                                   sub.indexCount, layout.flags | FlipFlags(record), intptr_t(PackedColor(record)));
    }
    device.EndDynamicBatch(0);
    return true;
}

namespace
{
// Callback for DrawNodesInstanced that hands over a node's uploaded buffers. It reads the sprite
// record from customData, so it fits only nodes filled by SetupSpriteRenderNode.
bool PrepareSpriteInstancedDraw(GfxDevice& device, const RenderNode& node, int, uint32_t passChannels, PreparedMeshDraw& out)
{
    VertexStreamSet streams;
    if (!SpriteInstancedBuffers(device, *static_cast<const SpriteDrawRecord*>(node.customData), passChannels, streams, out.range))
        return false;
    out.indexBuffer = streams.indexBuffer;
    out.streamCount = int32_t(streams.streamCount);
    for (uint32_t i = 0; i < streams.streamCount; ++i)
        out.streams[i] = streams.streams[i];
    out.declaration = streams.declaration;
    return true;
}

// Whether two nodes' own properties (the sprite's textures among them) hold the same values.
bool SameProperties(const ShaderPropertySheet* a, const ShaderPropertySheet* b)
{
    // Covers the same sheet as well as two nodes without one.
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->GetPropertyCount() != b->GetPropertyCount() || a->GetValueSize() != b->GetValueSize())
        return false;
    // Entries are compared in storage order, and the values bit by bit. Equal values stored in
    // another order count as different, which costs an extra draw but cannot merge sprites that
    // differ. The sizes were matched above, so memcmp stays within both blocks.
    for (int i = 0; i < a->GetPropertyCount(); ++i)
        if (a->GetPropertyId(i) != b->GetPropertyId(i) || a->GetDescriptor(i) != b->GetDescriptor(i))
            return false;
    return std::memcmp(a->GetValueData(), b->GetValueData(), a->GetValueSize()) == 0;
}

// The instanced form keys its draws on the node's mesh record, which sprite nodes do not carry, and sliced
// and tiled renderers of one sprite draw meshes of their own: stretches are cut wherever the drawn mesh,
// the mask interaction or the node's own properties change, so no instance is drawn with another
// sprite's mesh, texture or stencil state. Each stretch draws under its first node's properties.
void SpriteDrawNodesInstanced(GfxDevice& device, const InstancingLayout& layout, const RenderNodeQueue& queue, const int32_t* nodeIndices, int count,
                              uint32_t passChannels)
{
    dynamic_array<RenderBatchItem> items(kMemTempAlloc);
    // Sized for the longest possible stretch, the whole run. Every stretch refills the array from
    // its start, so the uninitialised items beyond end - i are not passed on.
    items.resize_uninitialized(size_t(count));
    int32_t appliedStencil = 0;
    int i = 0;
    while (i < count)
    {
        const SpriteDrawRecord& first = RecordOf(queue, nodeIndices[i]);
        int end = i + 1;
        while (end < count)
        {
            const SpriteDrawRecord& next = RecordOf(queue, nodeIndices[end]);
            // Nodes are compared with the first of the stretch and are not reordered, which keeps
            // the draw order. Meshes A A B B A give stretches of 2, 2 and 1, though the last could
            // share buffers with the first.
            if (next.mesh != first.mesh || next.buffers != first.buffers || next.maskInteraction != first.maskInteraction ||
                !SameProperties(queue.nodes[size_t(nodeIndices[end])].properties, queue.nodes[size_t(nodeIndices[i])].properties))
                break;
            ++end;
        }
        for (int k = i; k < end; ++k)
            items[size_t(k - i)] = RenderBatchItem{nodeIndices[k], 0};
        if (const ShaderPropertySheet* properties = queue.nodes[size_t(nodeIndices[i])].properties)
            device.SetShaderPropertiesShared(*properties);
        ApplyMaskStencil(device, first.maskInteraction, appliedStencil);
        DrawNodesInstanced(device, layout, queue, items.data(), end - i, passChannels, &PrepareSpriteInstancedDraw, nullptr);
        i = end;
    }
}
}  // namespace

void SpriteDrawNodes(GfxDevice& device, const RenderNodeQueue& queue, const int32_t* nodeIndices, int count, uint32_t passChannels,
                     const InstancingLayout* instancing)
{
    if (count <= 0)
        return;
    // Instancing takes the whole run; a layout that allows no instances falls through to the
    // dynamic path.
    if (instancing != nullptr && instancing->maxInstances > 0)
    {
        SpriteDrawNodesInstanced(device, *instancing, queue, nodeIndices, count, passChannels);
        return;
    }
    // Counts the channels the pass reads. Together with the vertex count it measures how much work
    // transforming a mesh on the CPU would be.
    const uint32_t attributes = uint32_t(__builtin_popcount(WidenTexCoordChannels(passChannels)));
    int32_t appliedStencil = 0;
    // A run holds the nodes of one material, but each node's own sheet names its sprite's texture: a batch ends where
    // the sheet changes, and each batch draws under its first node's sheet (else every sprite of the run would show
    // the first one's texture).
    const ShaderPropertySheet* appliedProperties = nullptr;
    int i = 0;
    while (i < count)
    {
        const ShaderPropertySheet* properties = queue.nodes[size_t(nodeIndices[i])].properties;
        // The test for i == 0 is needed because appliedProperties starts as null: a first node
        // without a sheet would compare equal, and the neutral colour and flip would not be set.
        if (i == 0 || !SameProperties(properties, appliedProperties))
        {
            SetBatchProperties(device, queue.nodes[size_t(nodeIndices[i])]);
            appliedProperties = properties;
        }
        const SpriteDrawRecord& first = RecordOf(queue, nodeIndices[i]);
        const SharedMeshData& mesh = *first.mesh;
        const uint32_t vertices = mesh.GetVertexCount();
        const uint32_t indices = mesh.m_SubMeshes[0].indexCount;
        int end = i + 1;
        bool batched = false;
        // Decides whether the first mesh is small enough to batch. At most 900 attributes are
        // allowed, so a pass with three channels admits the full 300 vertices and one with four
        // admits 225. Indices take two bytes each, so a mesh needs fewer than 32000 of them.
        if (HasSpriteVertexLayout(mesh) && vertices <= kSpriteBatchMaxMeshVertices && indices != 0 &&
            attributes * vertices <= kSpriteBatchMaxMeshAttributes && indices * 2 < kSpriteBatchMaxIndexBytes)
        {
            uint32_t totalVertices = vertices, totalIndices = indices;
            while (end < count)
            {
                const SpriteDrawRecord& next = RecordOf(queue, nodeIndices[end]);
                const SharedMeshData& nextMesh = *next.mesh;
                const uint32_t v = nextMesh.GetVertexCount(), n = nextMesh.m_SubMeshes[0].indexCount;
                // The batch grows until a neighbour differs or a total would pass its limit. For
                // quads of 4 vertices and 6 indices the index limit comes first: 5333 quads use
                // 31998 indices and 21332 vertices. The node that did not fit starts the next
                // round, so none is lost.
                if (next.maskInteraction != first.maskInteraction || !SameProperties(queue.nodes[size_t(nodeIndices[end])].properties, properties) ||
                    !HasSpriteVertexLayout(nextMesh) || v > kSpriteBatchMaxMeshVertices ||
                    n == 0 || attributes * v > kSpriteBatchMaxMeshAttributes || totalVertices + v > kSpriteBatchMaxVertices ||
                    totalIndices + n > kSpriteBatchMaxIndices)
                    break;
                totalVertices += v;
                totalIndices += n;
                ++end;
            }
            ApplyMaskStencil(device, first.maskInteraction, appliedStencil);
            batched = SpriteDrawBatch(device, queue, nodeIndices + i, end - i, totalVertices, totalIndices, passChannels);
        }
        // Reached when the first mesh failed the tests above, since a run given to SpriteDrawBatch
        // holds at least one node.
        if (!batched)
        {
            end = i + 1;
            const RenderNode& node = queue.nodes[size_t(nodeIndices[i])];
            // Unbatched vertices are in object space, so the node's matrix has to be set before
            // the draw.
            SetDeviceWorldTransform(device, node);
            DrawNodeUnbatched(device, queue, nodeIndices[i], passChannels, appliedStencil);
        }
        i = end;
    }
}

// Returns the references on mesh and buffers that the record held since setup. A node without a
// record is left alone. The record's memory belongs to the scratch allocator and is not freed
// here.
void SpriteReleaseNode(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.nodes[size_t(nodeIndex)];
    SpriteDrawRecord* record = static_cast<SpriteDrawRecord*>(node.customData);
    if (record != nullptr)
        ReleaseSpriteNodeReferences(node, record->mesh, record->buffers);
}

void CreateSpriteStencilStates(GfxDevice& device)
{
    for (int interaction = 0; interaction <= 2; ++interaction)
        s_StencilStates[interaction] = CreateSpriteMaskStencilState(device, interaction);
}

// Drops the pointers without destroying the states. Sprites must not be drawn with a mask
// interaction until CreateSpriteStencilStates has filled the table again.
void ForgetSpriteStencilStates()
{
    for (const DeviceStencilState*& state : s_StencilStates)
        state = nullptr;
}

const DeviceStencilState* GetSpriteStencilState(int32_t maskInteraction)
{
    // Interaction 0 gives null although the table has an entry for it: that entry serves to undo
    // an earlier mask state within a run, while null tells the caller there is no mask state to
    // set. Other values give null too.
    return maskInteraction == 1 || maskInteraction == 2 ? s_StencilStates[maskInteraction] : nullptr;
}
