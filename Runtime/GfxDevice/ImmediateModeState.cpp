/*
 * Gathers vertices one at a time in a dynamic vertex buffer chunk and draws it when the primitive
 * ends or the chunk is full. Begin opens a chunk and resets the attributes, the setters change
 * only the current vertex, and the inline Vertex in the header copies that vertex to the write
 * pointer. A non-null write pointer is the sign of an open primitive, which Begin, Vertex and End
 * test first.
 */
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexFormat.h"

VertexChannelLayout ImmediateVertexLayout()
{
    VertexChannelLayout layout;
    layout.channels[0] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[1] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    layout.channels[2] = ChannelInfo{0, 24, kChannelFormatFloat, 4};
    // Unit 3 starts at 40 + 36 = 76 and ends at 88, the vertex stride.
    for (int unit = 0; unit < 4; ++unit)
        layout.channels[3 + unit] = ChannelInfo{0, uint8_t(40 + 12 * unit), kChannelFormatFloat, 3};
    return layout;
}

ImmediateModeState::ImmediateModeState(GfxDevice& device)
    : m_Device(device), m_ChannelMask(kImmediateChannelMaskAll), m_Format(nullptr), m_Write(nullptr), m_Mode(0), m_VertexCount(0), m_PositionPending(false)
{
    std::memset(&m_Saved, 0, sizeof(m_Saved));
    ResetAttributes();
}

void ImmediateModeState::SyncCurrentPosition()
{
    if (!m_PositionPending || m_Write == nullptr)
        return;
    // The write pointer stands one past the last vertex; the pending flag means this chunk holds
    // at least one.
    const ImmediateVertexData* last = reinterpret_cast<const ImmediateVertexData*>(m_Write) - 1;
    std::memcpy(m_Current.position, last->position, sizeof(m_Current.position));
    m_PositionPending = false;
}

void ImmediateModeState::ResetAttributes()
{
    // Cleared so that a later sync cannot bring an old position back over the zeros.
    m_PositionPending = false;
    std::memset(&m_Current, 0, sizeof(m_Current));
    for (float& c : m_Current.color)
        c = 1.0f;
}

bool ImmediateModeState::OpenChunk()
{
    m_Chunk = DynamicVBOChunkHandle();
    DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(m_Device);
    if (!vbo.GetChunk(kImmediateVertexStride, kImmediateChunkVertices, 0, m_Mode, m_Chunk) || m_Chunk.vertexData == nullptr)
    {
        // Without a chunk, Vertex and End do nothing until a later Begin gets one.
        m_Write = nullptr;
        return false;
    }
    m_Write = static_cast<uint8_t*>(m_Chunk.vertexData);
    return true;
}

void ImmediateModeState::Begin(int mode, int channelMask)
{
    // A Begin inside an open primitive is ignored; the first mode and its vertices stay.
    if (m_Write != nullptr)
        return;
    m_ChannelMask = channelMask == -1 ? kImmediateChannelMaskAll : channelMask;
    m_Mode = mode;
    m_VertexCount = 0;
    OpenChunk();
    ResetAttributes();
}

void ImmediateModeState::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeState::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeState::TexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        TexCoord(unit, x, y, z);
}

void ImmediateModeState::TexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeState::OnChunkFilling()
{
    SyncCurrentPosition();
    if (m_VertexCount == kImmediateChunkVertices - 1)
    {
        // This is vertex 767 of 768; with the next one it restarts the strip in the new chunk.
        if (m_Mode == kPrimitiveTriangleStrip)
            m_Saved = m_Current;
        return;
    }
    // The chunk is full: draw it and continue in a new one; a strip repeats its last two vertices.
    EndPrimitive();
    if (!OpenChunk())
        return;
    if (m_Mode == kPrimitiveTriangleStrip)
    {
        // These two bypass Vertex, so pointer and count are advanced by hand. The new chunk starts
        // at strip vertex 766, an even index, which keeps the winding.
        ImmediateVertexData* out = reinterpret_cast<ImmediateVertexData*>(m_Write);
        out[0] = m_Saved;
        out[1] = m_Current;
        m_Write += 2 * kImmediateVertexStride;
        m_VertexCount = 2;
    }
}

void ImmediateModeState::EndPrimitive()
{
    int primitives = PrimitiveCountForMode(m_Mode, m_VertexCount);
    // Leftover vertices are not counted: 10 vertices give 2 quads.
    if (m_Mode == kPrimitiveQuads)
        primitives = m_VertexCount / 4;
    bool error = false;
    if (!m_Device.IsShaderActive(kShaderStageVertex))
    {
        VELMO_LOG_ERROR("GL.End requires material.SetPass before!");
        error = true;
    }
    if (m_Format == nullptr)
        m_Format = VertexFormatCache::Instance().FindOrCreate(ImmediateVertexLayout());
    VertexDeclaration* declaration = m_Format->GetDeclaration(uint32_t(m_ChannelMask));
    DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(m_Device);
    // The chunk is released on every path, even when nothing is drawn, and before the draw that
    // uses it.
    vbo.ReleaseChunk(m_Chunk, uint32_t(m_VertexCount), 0);
    if (primitives > 0 && !error)
        vbo.DrawChunk(m_Chunk, uint32_t(m_ChannelMask), m_Format->GetChannelMask(), declaration, nullptr, 0);
    m_Write = nullptr;
    m_Chunk = DynamicVBOChunkHandle();
    m_VertexCount = 0;
}

void ImmediateModeState::End()
{
    if (m_Write == nullptr)
        return;
    // The position is read back through the write pointer, which EndPrimitive clears.
    SyncCurrentPosition();
    EndPrimitive();
}
