/*
 * Holds a sprite's mesh and its GPU buffers as two reference-counted blocks that other holders may
 * share, and detaches from a shared block before changing it. Generating a quad or a tight mesh
 * writes positions, indices and the position-to-pixel mapping, then marks texture coordinates and
 * buffers as out of date. Drawing preparation works those marks off once the texture resolves:
 * coordinates first, then the upload, which copies the finished vertex bytes.
 */
#include "Runtime/Sprites/SpriteRenderData.h"
#include <cstring>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/MeshData/MeshBuffers.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/GfxDevice/VertexFormat.h"

namespace
{
// The texture's data size and first-level pixels for the coordinate mapping and outline tracing.
class TextureSize : public SpritePixelSource
{
public:
    explicit TextureSize(const Texture2D& texture) : m_Texture(texture) {}
    int GetDataWidth() const override { return m_Texture.GetDataWidth(); }
    int GetDataHeight() const override { return m_Texture.GetDataHeight(); }
    bool GetPixels32ToBuffer(ColorRGBA32* out) const override
    {
        return m_Texture.GetPixels32ToBuffer(0, out, m_Texture.GetDataWidth() * m_Texture.GetDataHeight());
    }

private:
    // A reference, so this object must not outlive the texture; the methods below create it as a
    // local for one call.
    const Texture2D& m_Texture;
};

// Whether the vertex bytes cover what the layout says (a damaged file may store fewer).
bool HasCompleteVertexData(const VertexData& data)
{
    return data.GetDataPtr() != nullptr && data.GetDataSize() >= data.GetLayoutDataSize();
}

VertexChannelLayout LayoutOfVertexData(const VertexData& data)
{
    VertexChannelLayout layout;
    // Copies the channel table alone, so the vertex count has no part in the vertex format looked
    // up with it.
    std::memcpy(layout.channels, data.GetChannels(), sizeof(layout.channels));
    return layout;
}
}  // namespace

SpriteRenderData::SpriteRenderData(MemoryLabel label)
    : m_Label(label), m_Mesh(SharedMeshData::Create(kMemSprites)), m_Buffers(MeshBuffers::Create(kMemSprites))
{
}

SpriteRenderData::~SpriteRenderData()
{
    ReleaseAll();
}

// Drops both references. The null checks let the destructor run after an explicit call, but the
// mesh methods use m_Mesh unchecked, so they must not be called afterwards.
void SpriteRenderData::ReleaseAll()
{
    if (m_Buffers != nullptr)
    {
        // Another holder keeps drawing its buffers; only the last record lets them go.
        if (m_Buffers->GetRefCount() == 1)
            m_Buffers->ReleaseAllBuffers();
        m_Buffers->Release();
        m_Buffers = nullptr;
    }
    if (m_Mesh != nullptr)
    {
        m_Mesh->Release();
        m_Mesh = nullptr;
    }
}

// Adds a reference that the caller has to release. While it is held the mesh counts as shared, and
// the next writing method here moves this record to a copy.
SharedMeshData* SpriteRenderData::GetMeshData() const
{
    m_Mesh->AddRef();
    return m_Mesh;
}

bool SpriteRenderData::IsMeshDrawable() const
{
    // m_Drawable is -1 for unknown, else the remembered 0 or 1, which saves walking the indices on
    // each call. Code that changes vertex counts or indices has to reset it; RegenerateUVs need
    // not, as coordinates play no part in the test.
    if (m_Drawable < 0)
        m_Drawable = IsDrawableSpriteMesh(*m_Mesh) ? 1 : 0;
    return m_Drawable == 1;
}

// Returns a referenced mesh that no other holder sees. Finish writing before asking
// IsMeshDrawable, since the remembered answer is dropped here and not at the write. Release the
// pointer before calling a method that regenerates the mesh, or that method works on a copy. The
// buffers are not marked out of date; InvalidateGpuData does that.
SharedMeshData* SpriteRenderData::GetWritableMeshData()
{
    m_Drawable = -1;
    MakeMeshUnique();
    m_Mesh->AddRef();
    return m_Mesh;
}

void SpriteRenderData::MakeMeshUnique()
{
    // A count of 1 is this record's own reference. Otherwise m_Mesh is replaced below, so
    // references and channel pointers into the mesh must be taken after this call.
    if (m_Mesh->GetRefCount() == 1)
        return;
    SharedMeshData* copy = SharedMeshData::Copy(*m_Mesh);
    copy->memoryLabel = kMemSprites;
    m_Mesh->Release();
    m_Mesh = copy;
}

void SpriteRenderData::MakeBuffersUnique()
{
    if (m_Buffers != nullptr && m_Buffers->GetRefCount() == 1)
        return;
    // The old record keeps its buffers for whoever still draws them.
    if (m_Buffers != nullptr)
        m_Buffers->Release();
    // The new block starts empty instead of as a copy, because both callers discard the buffers
    // straight away.
    m_Buffers = MeshBuffers::Create(kMemVertexData);
}

void SpriteRenderData::GenerateDefaultQuad(const SpriteRect& rect, const Vector2f& pivotOffset, float pixelsPerUnit)
{
    const float s = pixelsPerUnit;
    const float halfW = rect.width * 0.5f, halfH = rect.height * 0.5f;
    const float px = pivotOffset.x, py = pivotOffset.y;
    // Scale and offset per axis, chosen so that position * scale + offset is a texture pixel. With
    // rect.x 10, width 32, px 4 and s 100, the offset is 30: the left edge -0.2 gives 10 and the
    // right edge 0.12 gives 42. pixelsPerUnit must not be zero, as the positions divide by it.
    uvTransform = Vector4f(s, rect.x + halfW + px, s, rect.y + halfH + py);
    MakeMeshUnique();
    m_Drawable = -1;
    SharedMeshData& mesh = *m_Mesh;
    ResizeSpriteMeshVertices(mesh, 4);
    // Upper left, upper right, lower left, lower right, with y up.
    const Vector3f positions[4] = {Vector3f((-halfW - px) / s, (halfH - py) / s, 0), Vector3f((halfW - px) / s, (halfH - py) / s, 0),
                                   Vector3f((-halfW - px) / s, (-halfH - py) / s, 0), Vector3f((halfW - px) / s, (-halfH - py) / s, 0)};
    StrideIterator position = mesh.vertexData.ChannelAccess(kShaderChannelVertex);
    StrideIterator uv = mesh.vertexData.ChannelAccess(kShaderChannelTexCoord0);
    // Placeholder coordinates: the texture may not be resolved yet, so uvsStale leaves the real
    // ones to RegenerateUVs.
    const Vector2f zero(0, 0);
    for (int v = 0; v < 4; ++v)
    {
        std::memcpy(position.pointer + size_t(v) * position.stride, &positions[v], sizeof(Vector3f));
        std::memcpy(uv.pointer + size_t(v) * uv.stride, &zero, sizeof(Vector2f));
    }
    // Two triangles sharing the edge 1-2, both clockwise with y up.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    ResizeSpriteIndexBuffer(mesh, 6);
    std::memcpy(mesh.m_IndexBuffer.data(), indices, sizeof(indices));
    SubMesh sub;
    sub.indexCount = 6;
    sub.topology = kPrimitiveTriangles;
    sub.vertexCount = 4;
    mesh.m_SubMeshes.clear_elements();
    mesh.m_SubMeshes.push_back(sub);
    uvsStale = true;
    uploadPending = true;
}

// Builds the mesh from the traced outline and returns the rectangle it covers, or falls back to
// the full quad and returns `rect` unchanged.
SpriteRect SpriteRenderData::GenerateTightMesh(const SpriteRect& rect, const Vector2f& pivotOffset, uint32_t extrude, float pixelsPerUnit,
                                              float tessellationDetail)
{
    MakeMeshUnique();
    m_Drawable = -1;
    SharedMeshData& mesh = *m_Mesh;
    SpriteRect tight = rect;
    const Texture2D* resolved = texture.Get();
    // Owned here and null when no tracer is available; it is deleted below on both outcomes, so
    // nothing in between may return early.
    SpriteOutlineTracer* tracer = CreateSpriteOutlineTracer();
    bool generated = false;
    if (resolved != nullptr && tracer != nullptr)
    {
        // A layout of position and texture coordinate before the generator sizes the vertices.
        ResizeSpriteMeshVertices(mesh, 0);
        mesh.m_IndexBuffer.clear();
        mesh.m_SubMeshes.clear_elements();
        const TextureSize pixels(*resolved);
        SpriteGeometryRequest request;
        request.rect = rect;
        request.pivot = pivotOffset;
        request.extrude = extrude;
        request.pixelsPerUnit = pixelsPerUnit;
        request.tessellationDetail = tessellationDetail;
        float bounds[4] = {0, 0, rect.width, rect.height};
        SpriteTransformRecord mapping{pixelsPerUnit, 0, pixelsPerUnit, 0};
        // The index buffer is counted in bytes, so 2 means at least one index.
        generated = GenerateSpriteGeometry(&pixels, request, *tracer, nullptr, &mesh, bounds, &mapping) && mesh.m_IndexBuffer.size() >= 2;
        if (generated)
        {
            uvTransform = Vector4f(mapping.pixelsPerUnitX, mapping.offsetX, mapping.pixelsPerUnitY, mapping.offsetY);
            // The bounds are relative to the rectangle: rect at (10, 20) with bounds (3, 4, 20,
            // 15) gives (13, 24, 20, 15).
            tight = SpriteRect{rect.x + bounds[0], rect.y + bounds[1], bounds[2], bounds[3]};
        }
    }
    delete tracer;
    if (!generated)
    {
        // Nothing traced (a fully transparent rectangle, an unreadable texture): the whole rectangle.
        mesh.m_SubMeshes.clear_elements();
        // Replaces whatever a failed attempt left in the mesh and sets the matching uvTransform
        // itself.
        GenerateDefaultQuad(rect, pivotOffset, pixelsPerUnit);
        tight = rect;
    }
    uvsStale = true;
    uploadPending = true;
    return tight;
}

bool SpriteRenderData::MapPositionToUV(const Vector3f& position, Vector2f& uv) const
{
    const Texture2D* resolved = texture.Get();
    // Failure depends on the texture and the packing rotation, not on the position, and leaves
    // `uv` untouched.
    if (resolved == nullptr || resolved->GetDataWidth() <= 0 || resolved->GetDataHeight() <= 0 || GetPackingRotation() > 3)
        return false;
    const TextureSize size(*resolved);
    // uvTransform keeps the scales in x and z and the offsets in y and w.
    const Vector2f scale(uvTransform.x, uvTransform.z);
    const SpriteTransformRecord mapping{uvTransform.x, uvTransform.y, uvTransform.z, uvTransform.w};
    const Vector2f downscale(downscaleMultiplier, downscaleMultiplier);
    ComputeSpriteUVs(&uv, &position, 1, size, scale, mapping, textureRect, downscale, GetPackingRotation());
    return true;
}

void SpriteRenderData::RegenerateUVs(bool force, const Vector2f& pivot, const SpriteRect& spriteRect)
{
    (void)pivot;
    (void)spriteRect;
    if (!uvsStale && !force)
        return;
    const Texture2D* resolved = texture.Get();
    // uvsStale stays set here, so a later call tries again when the texture has arrived.
    if (resolved == nullptr || resolved->GetDataWidth() <= 0 || resolved->GetDataHeight() <= 0)
        return;
    // Comes before the channel pointers are taken, because it may replace the mesh.
    MakeMeshUnique();
    VertexData& data = m_Mesh->vertexData;
    StrideIterator position = data.ChannelAccess(kShaderChannelVertex);
    StrideIterator uv = data.ChannelAccess(kShaderChannelTexCoord0);
    // The loop copies 12 bytes out of and 8 bytes into each vertex, so the channels must be floats
    // with at least 3 and 2 components.
    if (HasCompleteVertexData(data) && position.pointer != nullptr && uv.pointer != nullptr &&
        data.GetChannel(kShaderChannelVertex).format == kChannelFormatFloat && data.GetChannel(kShaderChannelVertex).dimension >= 3 &&
        data.GetChannel(kShaderChannelTexCoord0).format == kChannelFormatFloat && data.GetChannel(kShaderChannelTexCoord0).dimension >= 2)
    {
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
        {
            Vector3f p;
            std::memcpy(&p, position.pointer + size_t(v) * position.stride, sizeof(p));
            Vector2f out;
            if (!MapPositionToUV(p, out))
                break;
            std::memcpy(uv.pointer + size_t(v) * uv.stride, &out, sizeof(out));
        }
    }
    // Cleared even if the layout did not fit, so an unsuitable mesh is not retried on each draw.
    uvsStale = false;
    uploadPending = true;
}

void SpriteRenderData::UploadToGpu()
{
    if (!uploadPending)
        return;
    // Detaching first keeps the release below from taking buffers away from another holder.
    MakeBuffersUnique();
    m_Buffers->ReleaseAllBuffers();
    m_Buffers->vertexFormat = nullptr;
    SharedMeshData* mesh = GetMeshData();
    const VertexData& data = mesh->vertexData;
    if (HasGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        for (int s = 0; s < kVertexStreamCount; ++s)
        {
            const StreamInfo& stream = data.GetStream(s);
            // A stream without data gets no buffer.
            if (data.GetVertexCount() == 0 || stream.channelMask == 0 || !HasCompleteVertexData(data))
            {
                m_Buffers->ReleaseStream(s);
                continue;
            }
            GfxBufferDesc desc;
            desc.size = uint64_t(stream.stride) * data.GetVertexCount();
            desc.target = kGfxBufferTargetVertex;
            GfxBuffer* buffer = device.CreateBuffer(desc, data.GetDataPtr() + stream.offset, 0);
            device.SetBufferName(buffer, "Sprite-Mesh-VB");
            m_Buffers->SetStream(s, buffer, stream.stride);
        }
        m_Buffers->vertexFormat = VertexFormatCache::Instance().FindOrCreate(LayoutOfVertexData(data));
        const uint32_t indexCount = mesh->GetIndexCount();
        // Indices are uploaded only along with complete vertices. They are 16 bits wide: 6 indices
        // take 12 bytes.
        if (indexCount != 0 && HasCompleteVertexData(data))
        {
            GfxBufferDesc desc;
            desc.size = uint64_t(indexCount) * 2;
            desc.target = kGfxBufferTargetIndex;
            GfxBuffer* buffer = device.CreateBuffer(desc, mesh->m_IndexBuffer.data(), 0);
            device.SetBufferName(buffer, "Sprite-Mesh-IB");
            m_Buffers->SetIndexBuffer(buffer);
        }
        else
            m_Buffers->ReleaseIndexBuffer();
    }
    mesh->Release();
    // Cleared without a device too; InvalidateGpuData requests the upload again.
    uploadPending = false;
}

// Drops only the GPU side. The mesh stays in memory, and the next successful PrepareForDrawing
// rebuilds coordinates and buffers from it.
void SpriteRenderData::InvalidateGpuData()
{
    MakeBuffersUnique();
    m_Buffers->ReleaseAllBuffers();
    m_Buffers->vertexFormat = nullptr;
    uvsStale = true;
    uploadPending = true;
}

bool SpriteRenderData::PrepareForDrawing(const Vector2f& pivot, const SpriteRect& spriteRect)
{
    // Ready means it was prepared with its texture before and nothing changed since.
    if (IsReadyToDraw())
        return true;
    // The marks are kept, so a later call can still do the work.
    if (texture.Get() == nullptr)
        return false;
    // Must precede the upload, which would otherwise copy the old coordinates and clear
    // uploadPending.
    RegenerateUVs(false, pivot, spriteRect);
    UploadToGpu();
    return true;
}

// Sizes the vertices for exactly a 3-float position and a 2-float texture coordinate, both in
// stream 0.
void ResizeSpriteMeshVertices(SharedMeshData& mesh, uint32_t count)
{
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    VertexData& data = mesh.vertexData;
    const bool spriteLayout = data.GetChannelMask() == channels && data.GetStream(0).channelMask == channels &&
                              data.GetChannel(kShaderChannelVertex).format == kChannelFormatFloat && data.GetChannel(kShaderChannelVertex).dimension == 3 &&
                              data.GetChannel(kShaderChannelTexCoord0).format == kChannelFormatFloat &&
                              data.GetChannel(kShaderChannelTexCoord0).dimension == 2;
    if (!spriteLayout)
    {
        // Any other layout is swapped out whole, so no foreign channel survives; the old data goes
        // away with `fresh`.
        VertexData fresh(data.GetLabel());
        data.Swap(fresh);
    }
    // Channels are requested only for the fresh data, which has none yet.
    data.Resize(count, spriteLayout ? 0 : channels, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
}

bool IsDrawableSpriteMesh(const SharedMeshData& mesh)
{
    // Exactly one submesh, at least one index and some vertices are required.
    if (mesh.m_SubMeshes.size() != 1 || mesh.m_IndexBuffer.size() < 2 || mesh.GetVertexCount() == 0)
        return false;
    if (!HasCompleteVertexData(mesh.vertexData))
        return false;
    const SubMesh& sub = mesh.m_SubMeshes[0];
    // An odd offset would split a 16-bit index. The end is computed in 64 bits so that a huge
    // count cannot wrap: firstByte 12 with 6 indices needs 24 bytes.
    if (sub.firstByte % 2 != 0 || uint64_t(sub.firstByte) + 2ull * sub.indexCount > mesh.m_IndexBuffer.size())
        return false;
    const uint16_t* indices = mesh.GetIndices() + sub.firstByte / 2;
    const uint32_t vertexCount = mesh.GetVertexCount();
    for (uint32_t i = 0; i < sub.indexCount; ++i)
        if (indices[i] >= vertexCount)
            return false;
    return true;
}
