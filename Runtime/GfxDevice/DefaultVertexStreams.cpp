/*
 * Walks the vertex channels in ascending order and appends at most two default streams for those
 * that are requested, absent and offered as defaults. The order of the walk decides the order of
 * the streams. Channels left over when the capacity is reached get no stream.
 */
#include "Runtime/GfxDevice/DefaultVertexStreams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshData/VertexChannelInfo.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

void AppendDefaultVertexStreams(GfxDevice& device, VertexStreamSource* streams, int& count, int capacity, uint32_t vertexCount,
                                uint32_t requested, uint32_t present)
{
    const uint32_t defaults = uint32_t(GraphicsCapsInstance().vertexChannelMask);
    bool added[2] = {false, false};
    bool texCoordPresent = false;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const uint32_t bit = 1u << c;
        const bool texCoord = (bit & kVertexChannelMaskTexCoords) != 0;
        // Noted before the request is tested, so a present coordinate counts for later ones even
        // if the shader does not read it.
        if (texCoord && (present & bit) != 0)
            texCoordPresent = true;
        if ((requested & bit) == 0 || (present & bit) != 0 || (texCoord && texCoordPresent) || (defaults & bit) == 0)
            continue;
        const int slot = (c == kShaderChannelNormal || c == kShaderChannelTangent) ? 1 : 0;
        if (added[slot] || count >= capacity)
            continue;
        added[slot] = true;
        streams[count++] = device.GetDefaultVertexStream(slot == 1 ? kDefaultStreamNormalSlot : kDefaultStreamColorSlot, int(vertexCount));
    }
}
