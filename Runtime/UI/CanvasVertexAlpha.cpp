#include "Runtime/UI/CanvasVertexAlpha.h"

#include <cstring>

#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"

bool SubMeshVerticesFullyTransparent(const SharedMeshData& mesh, const SubMesh& subMesh)
{
    const VertexData& vertices = mesh.vertexData;
    const ChannelInfo& channel = vertices.GetChannel(kShaderChannelColor);
    const uint8_t* data = vertices.GetDataPtr();
    if (!channel.IsValid() || channel.dimension < 4 || data == nullptr || subMesh.vertexCount == 0 ||
        uint64_t(subMesh.firstVertex) + subMesh.vertexCount > vertices.GetVertexCount())
        return false;
    const StreamInfo& stream = vertices.GetStream(channel.stream);
    const uint8_t* alpha = data + stream.offset + channel.offset + size_t(subMesh.firstVertex) * stream.stride;
    // The batch fill reads colours of these two formats only (any other draws white), so only they can hide.
    if (channel.format == kChannelFormatColor)
    {
        alpha += 3;
        for (uint32_t v = 0; v < subMesh.vertexCount; ++v, alpha += stream.stride)
            if (*alpha != 0)
                return false;
        return true;
    }
    if (channel.format == kChannelFormatFloat)
    {
        alpha += 3 * sizeof(float);
        for (uint32_t v = 0; v < subMesh.vertexCount; ++v, alpha += stream.stride)
        {
            float a;
            memcpy(&a, alpha, sizeof(a));
            // Only an exact zero: a small or negative alpha still moves the blend.
            if (a != 0.0f)
                return false;
        }
        return true;
    }
    return false;
}
