// ImmediateModeState: the device's small immediate mode. A caller begins a primitive, sets attributes,
// emits vertices and ends; vertices go straight into a dynamic vertex buffer chunk of at most 768
// vertices in a fixed 88-byte format, and are drawn with one chunk draw at the end.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDevice;
class VertexFormat;

struct ImmediateVertexData
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertexData) == 88, "the immediate vertex is 88 bytes");

enum
{
    kImmediateVertexStride = 88,
    kImmediateChunkVertices = 768,
    kImmediateChannelMaskAll = 127,
};

class ImmediateModeState
{
public:
    explicit ImmediateModeState(GfxDevice& device);

    void Begin(int mode, int channelMask);
    void Vertex(float x, float y, float z)
    {
        if (m_Write == nullptr)
            return;
        // The position goes straight to the output; the current vertex takes it only when it is read
        // (SyncCurrentPosition), so copying the current vertex never waits on a store just made.
        ImmediateVertexData* out = reinterpret_cast<ImmediateVertexData*>(m_Write);
        *out = m_Current;
        out->position[0] = x;
        out->position[1] = y;
        out->position[2] = z;
        m_Write += kImmediateVertexStride;
        ++m_VertexCount;
        m_PositionPending = true;
        if (m_VertexCount >= kImmediateChunkVertices - 1)
            OnChunkFilling();
    }
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    void TexCoord(int unit, float x, float y, float z);
    void End();
    void ResetAttributes();

    bool IsOpen() const { return m_Write != nullptr; }
    int GetMode() const { return m_Mode; }
    int GetChannelMask() const { return m_ChannelMask; }
    int GetVertexCount() const { return m_VertexCount; }
    const ImmediateVertexData& GetCurrentVertex()
    {
        SyncCurrentPosition();
        return m_Current;
    }

private:
    void SyncCurrentPosition();
    bool OpenChunk();
    void OnChunkFilling();
    void EndPrimitive();

    GfxDevice& m_Device;
    int m_ChannelMask;
    VertexFormat* m_Format;
    uint8_t* m_Write;
    DynamicVBOChunkHandle m_Chunk;
    ImmediateVertexData m_Current;
    ImmediateVertexData m_Saved;
    int m_Mode;
    int m_VertexCount;
    bool m_PositionPending;
};

// The 88-byte immediate format as a channel layout (channel 7 is not part of it).
struct VertexChannelLayout;
VertexChannelLayout ImmediateVertexLayout();
