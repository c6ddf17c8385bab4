/*
 * Holds the size table and default formats of vertex channels and turns a channel mask plus
 * formats into packed offsets and a stride. The layout builders share one rule: walk the channels
 * in index order and place each at the sum of the sizes before it. The remaining functions compare
 * finished layouts or test them for batching.
 */
#include "Runtime/GfxDevice/MeshData/VertexChannelInfo.h"
#include <cstring>

const VertexChannelFormats kDefaultVertexChannelFormats = {
    {kChannelFormatFloat, 3}, {kChannelFormatFloat, 3}, {kChannelFormatColor, 4}, {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 4},
};

const VertexStreamMasks kDefaultVertexStreamMasks = {kVertexChannelMaskAll, 0, 0, 0};

int GetVertexChannelFormatSize(int format)
{
    // Indexed by format value, so the order must follow the enum. Colour counts 1 byte per
    // component, 4 for a whole colour.
    static const int kSizes[kChannelFormatCount] = {4, 2, 1, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};
    return format >= 0 && format < kChannelFormatCount ? kSizes[format] : 0;
}

// With all eight default formats the offsets are 0, 12, 24, 28, 36, 44, 52 and 60, and the stride
// is 76.
uint32_t CalculateChannelOffsets(uint32_t channelMask, const VertexChannelFormats formats, uint8_t* offsets)
{
    uint32_t stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        if (offsets != nullptr)
            offsets[c] = uint8_t(stride);
        stride += uint32_t(GetVertexChannelFormatSize(formats[c].format)) * formats[c].dimension;
    }
    return stride;
}

uint32_t BuildChannelLayout(uint32_t channelMask, const VertexChannelFormats formats, ChannelInfo channels[kVertexChannelCount])
{
    uint32_t stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        // A byte can hold the offset while dimensions stay at 4 or less: eight channels of four
        // 4-byte components total 128 bytes.
        channels[c] = ChannelInfo{0, uint8_t(stride), formats[c].format, formats[c].dimension};
        stride += channels[c].Size();
    }
    return stride;
}

uint32_t BuildChannelLayoutWithDefaults(uint32_t channelMask, const VertexChannelFormats formats, uint32_t extraMask,
                                        const VertexChannelFormats defaultFormats, ChannelInfo channels[kVertexChannelCount])
{
    VertexChannelFormats merged;
    for (int c = 0; c < kVertexChannelCount; ++c)
        merged[c] = (channelMask & (1u << c)) != 0 ? formats[c] : defaultFormats[c];
    return BuildChannelLayout(channelMask | extraMask, merged, channels);
}

bool ChannelLayoutLess(const ChannelInfo a[kVertexChannelCount], const ChannelInfo b[kVertexChannelCount])
{
    // Compares absent channels too, so their entries need equal bytes, normally zero, for two
    // layouts to match.
    return std::memcmp(a, b, sizeof(ChannelInfo) * kVertexChannelCount) < 0;
}

bool IsChannelLayoutBatchable(const ChannelInfo channels[8])
{
    const int kFloatChannels[3] = {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTangent};
    for (int c : kFloatChannels)
        if (channels[c].dimension != 0 && channels[c].format != kChannelFormatFloat)
            return false;
    // Only the sum counts: one half x 3 set is 6 bytes and fails, two of them make 12 and pass.
    uint32_t texCoordBytes = 0;
    for (int c = kShaderChannelTexCoord0; c <= kShaderChannelTexCoord3; ++c)
        if (channels[c].dimension != 0)
            texCoordBytes += channels[c].Size();
    return texCoordBytes % 4 == 0;
}
