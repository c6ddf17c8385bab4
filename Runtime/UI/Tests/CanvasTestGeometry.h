// Test helper: meshes of axis-aligned quads and canvas elements over them.
#pragma once
#include <cstring>
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/UI/CanvasBatchTypes.h"

namespace UI
{
namespace testing
{
// quadCount quads side by side (each 1 x 1 at x = i), positions, byte colours and the first texture
// coordinate, split into subMeshCount submeshes of equal quad counts. The caller owns one reference.
inline SharedMeshData* MakeQuadMesh(int quadCount, int subMeshCount = 1)
{
    SharedMeshData* mesh = SharedMeshData::Create(kMemTempAlloc);
    uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    uint32_t vertexCount = uint32_t(quadCount) * 4;
    mesh->vertexData.Resize(vertexCount, channels, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats);
    StrideIterator p = mesh->vertexData.ChannelAccess(kShaderChannelVertex);
    StrideIterator c = mesh->vertexData.ChannelAccess(kShaderChannelColor);
    StrideIterator t = mesh->vertexData.ChannelAccess(kShaderChannelTexCoord0);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        uint32_t corner = v % 4;
        float xyz[3] = {float(v / 4) + ((corner == 1 || corner == 2) ? 1.0f : 0.0f), corner >= 2 ? 1.0f : 0.0f, 0.0f};
        float uv[2] = {xyz[0], xyz[1]};
        uint8_t rgba[4] = {255, 255, 255, 255};
        std::memcpy(p.pointer + v * p.stride, xyz, 12);
        std::memcpy(c.pointer + v * c.stride, rgba, 4);
        std::memcpy(t.pointer + v * t.stride, uv, 8);
    }
    mesh->m_IndexBuffer.resize_initialized(size_t(quadCount) * 6 * 2, 0);
    uint16_t* indices = mesh->GetIndices();
    for (int q = 0; q < quadCount; ++q)
    {
        const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            indices[q * 6 + i] = uint16_t(q * 4 + quad[i]);
    }
    int perSub = quadCount / subMeshCount;
    for (int s = 0; s < subMeshCount; ++s)
    {
        SubMesh sub;
        int first = s * perSub;
        int count = s == subMeshCount - 1 ? quadCount - first : perSub;
        sub.firstByte = uint32_t(first) * 12;
        sub.indexCount = uint32_t(count) * 6;
        sub.firstVertex = uint32_t(first) * 4;
        sub.vertexCount = uint32_t(count) * 4;
        mesh->m_SubMeshes.push_back(sub);
    }
    return mesh;
}

// An element over the mesh at the given canvas rectangle (x, y, width, height) and depth z.
inline CanvasElement MakeElement(SharedMeshData* mesh, int32_t material, int32_t texture, float x, float y, float w, float h,
                                 float z = 0.0f)
{
    CanvasElement element;
    element.mesh = mesh;
    element.materialCount = int32_t(mesh->m_SubMeshes.size());
    for (int i = 0; i < element.materialCount && i < kCanvasMaxSubMeshes; ++i)
    {
        element.materials[i] = material;
        element.subMeshes[i] = mesh->m_SubMeshes[i];
    }
    element.textureID = texture;
    element.localBounds = CanvasBox{Vector3f(0, 0, 0), Vector3f(1, 1, 0)};
    element.localToCanvas.SetIdentity();
    element.localToCanvas.Get(0, 0) = w;
    element.localToCanvas.Get(1, 1) = h;
    element.localToCanvas.SetPosition(Vector3f(x, y, z));
    UpdateElementCanvasBounds(element);
    return element;
}
}  // namespace testing
}  // namespace UI
