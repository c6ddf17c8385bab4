// Vertex channels: the eight shader channels (position, normal, colour, four texture-coordinate sets,
// tangent), the thirteen component formats, and the per-channel and per-stream layout records that
// VertexData, the device's vertex declarations and the batching code share.
#pragma once
#include <cstdint>

enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8,
};

enum
{
    kVertexChannelCount = 8,
    kVertexChannelPosition = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelTexCoord0 = 3,
    kVertexChannelTangent = 7,
    kVertexChannelMaskTexCoords = 0x78,
    kVertexChannelMaskAll = 0xFF,
    kVertexStreamCount = 4,
};

enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatUNorm8 = 3,
    kChannelFormatSNorm8 = 4,
    kChannelFormatUNorm16 = 5,
    kChannelFormatSNorm16 = 6,
    kChannelFormatUInt8 = 7,
    kChannelFormatSInt8 = 8,
    kChannelFormatUInt16 = 9,
    kChannelFormatSInt16 = 10,
    kChannelFormatUInt32 = 11,
    kChannelFormatSInt32 = 12,
    kChannelFormatCount = 13,
};

// Bytes of one component of a format (0 for an unknown code).
int GetVertexChannelFormatSize(int format);
inline int VertexChannelFormatSize(int format) { return GetVertexChannelFormatSize(format); }

struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;      // byte offset inside one vertex of its stream
    uint8_t format;      // VertexChannelFormat
    uint8_t dimension;   // 0: channel absent

    bool IsValid() const { return dimension != 0; }
    uint32_t Size() const { return uint32_t(GetVertexChannelFormatSize(format)) * dimension; }
};
static_assert(sizeof(ChannelInfo) == 4, "a channel entry is 4 bytes");

// Whether the CPU vertex transform of dynamic batching can take the layout: float positions, normals
// and tangents, and texture coordinates that together fill whole 4-byte words (colours of any format).
bool IsChannelLayoutBatchable(const ChannelInfo channels[8]);

struct StreamInfo
{
    uint32_t channelMask;
    uint32_t offset;     // byte offset of the stream in the data block
    uint8_t stride;      // bytes per vertex
    uint8_t padding[3];

    bool operator==(const StreamInfo& o) const { return channelMask == o.channelMask && offset == o.offset && stride == o.stride; }
};

// A channel's format and dimension (dimension 0: absent).
struct VertexChannelFormatDim
{
    uint8_t format;
    uint8_t dimension;
};

typedef VertexChannelFormatDim VertexChannelFormats[kVertexChannelCount];
typedef uint32_t VertexStreamMasks[kVertexStreamCount];

// The formats a channel gets when nothing else is said: position and normal float x 3, colour x 4,
// texture coordinates float x 2, tangent float x 4.
extern const VertexChannelFormats kDefaultVertexChannelFormats;
// Every channel in stream 0.
extern const VertexStreamMasks kDefaultVertexStreamMasks;

// The channels of the mask in channel order, each at the running sum of the sizes before it; returns the
// stride. offsets may be null.
uint32_t CalculateChannelOffsets(uint32_t channelMask, const VertexChannelFormats formats, uint8_t* offsets);
// The same, writing {stream 0, offset, format, dimension} for every channel of the mask; channels outside
// it are left as they are.
uint32_t BuildChannelLayout(uint32_t channelMask, const VertexChannelFormats formats, ChannelInfo channels[kVertexChannelCount]);
// Over mask | extraMask: a channel of the mask takes its entry of formats, the others their default.
uint32_t BuildChannelLayoutWithDefaults(uint32_t channelMask, const VertexChannelFormats formats, uint32_t extraMask,
                                        const VertexChannelFormats defaultFormats, ChannelInfo channels[kVertexChannelCount]);
// Byte-wise order of two eight-entry layouts (the key of vertex layout caches).
bool ChannelLayoutLess(const ChannelInfo a[kVertexChannelCount], const ChannelInfo b[kVertexChannelCount]);
