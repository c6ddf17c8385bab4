// Vertex channels as the device sees them: eight channels (0 position, 1 normal, 2 colour, 3 to 6 texture
// coordinates, 7 tangent), each described by its stream, offset, format and dimension.
#pragma once
#include <cstdint>
#include <cstring>

enum
{
    kVertexChannelCount = 8,
    kVertexChannelPosition = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelTexCoord0 = 3,
    kVertexChannelTangent = 7,
    kVertexChannelMaskTexCoords = 0x78,
};

enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
};

// Component size in bytes of a channel format code (0 for an unknown code).
int VertexChannelFormatSize(int format);

struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;   // 0: channel absent

    bool IsValid() const { return dimension != 0; }
};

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
