// Vertex channel layouts as the device sees them: the eight channel entries (VertexChannelInfo.h) as one
// comparable key, and the back end's declaration made from it.
#pragma once
#include <cstdint>
#include <cstring>
#include "Runtime/GfxDevice/MeshData/VertexChannelInfo.h"

struct VertexChannelLayout
{
    ChannelInfo channels[kVertexChannelCount];

    VertexChannelLayout() { std::memset(channels, 0, sizeof(channels)); }
    uint32_t GetChannelMask() const
    {
        uint32_t mask = 0;
        for (int i = 0; i < kVertexChannelCount; ++i)
            if (channels[i].IsValid())
                mask |= 1u << i;
        return mask;
    }
    // Layouts are ordered byte by byte over all eight entries.
    bool operator<(const VertexChannelLayout& other) const { return std::memcmp(channels, other.channels, sizeof(channels)) < 0; }
    bool operator==(const VertexChannelLayout& other) const { return std::memcmp(channels, other.channels, sizeof(channels)) == 0; }
};
static_assert(sizeof(VertexChannelLayout) == 32, "a channel layout is 32 bytes");

// The back end's description of how channels map onto buffers; the back end derives its own.
class VertexDeclaration
{
public:
    explicit VertexDeclaration(const VertexChannelLayout& layout) : m_Layout(layout) {}
    virtual ~VertexDeclaration() {}
    const VertexChannelLayout& GetLayout() const { return m_Layout; }

private:
    VertexChannelLayout m_Layout;
};
