// The stored form of SpriteRenderData (type version 2), and the conversion of version 1 data that kept
// the mesh as "vertices" and "indices" lists.
#pragma once
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/GfxDevice/MeshData/VertexDataTransfer.h"
#include "Runtime/Graphics/Mesh/MeshRecordTransfers.h"
#include "Runtime/Sprites/SpriteRenderData.h"
#include "Runtime/Sprites/SpriteTransferHelpers.h"

// One vertex of the older stored form; "uv" exists only in its version 1.
struct StoredSpriteVertex
{
    Vector3f pos{0, 0, 0};
    Vector2f uv{0, 0};

    static const char* GetTypeString() { return "SpriteVertex"; }
    static constexpr bool kMightContainObjectReferences = false;
    // A by-name reader takes "uv" from version 1 data only and otherwise leaves it {0, 0}; the
    // other transfers pass both fields unconditionally.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferVector3(transfer, "pos", pos);
        bool withUV = true;
        if constexpr (TransferFunction::kReadsByName)
            withUV = transfer.IsStoredVersion(1);
        if (withUV)
            TransferVector2(transfer, "uv", uv);
    }
};

// Rebuilds the mesh from the two lists. Transfer has already unshared m_Mesh and reset m_Drawable,
// so these writes do not reach a mesh that a render node still holds.
template<class TransferFunction>
void SpriteRenderData::ReadOldVertexForm(TransferFunction& transfer)
{
    dynamic_array<StoredSpriteVertex> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    TransferField(transfer, "vertices", vertices);
    TransferField(transfer, "indices", indices);
    // If either list is empty the mesh keeps its present content. Both lists have been read by
    // now, so the fields after them are unaffected.
    if (vertices.empty() || indices.empty())
        return;
    SharedMeshData& mesh = *m_Mesh;
    // Must come before the channel pointers are taken, because it sets up the layout and storage
    // they point into.
    ResizeSpriteMeshVertices(mesh, uint32_t(vertices.size()));
    StrideIterator position = mesh.vertexData.ChannelAccess(kShaderChannelVertex);
    StrideIterator uv = mesh.vertexData.ChannelAccess(kShaderChannelTexCoord0);
    // With the 20-byte stride, vertex 2 has its position at byte 40 and its uv at byte 52.
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        std::memcpy(position.pointer + v * position.stride, &vertices[v].pos, sizeof(Vector3f));
        std::memcpy(uv.pointer + v * uv.stride, &vertices[v].uv, sizeof(Vector2f));
    }
    ResizeSpriteIndexBuffer(mesh, uint32_t(indices.size()));
    std::memcpy(mesh.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    SubMesh sub;
    sub.indexCount = uint32_t(indices.size());
    sub.vertexCount = uint32_t(vertices.size());
    // IsDrawableSpriteMesh demands exactly one submesh, so the earlier ones go and one covers
    // everything: 6 indices over 4 vertices for a quad.
    mesh.m_SubMeshes.clear_elements();
    mesh.m_SubMeshes.push_back(sub);
}

template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferField(transfer, "texture", texture);
    TransferField(transfer, "alphaTexture", alphaTexture);
    if constexpr (TransferFunction::kIsReading)
    {
        // Reading fills the mesh in place, so it is unshared first; the remembered drawable answer
        // belonged to the old content.
        MakeMeshUnique();
        m_Drawable = -1;
    }
    SharedMeshData& mesh = *m_Mesh;
    TransferField(transfer, "m_SubMeshes", mesh.m_SubMeshes, 1);
    bool oldForm = false;
    // Both conditions are needed: version 1 data that does have "m_SubMeshes" is read in the newer
    // form, and so is version 2 data that lacks it.
    if constexpr (TransferFunction::kReadsByName)
        oldForm = !transfer.DidReadLastField() && transfer.IsStoredVersionAtMost(1);
    transfer.Align();
    if (oldForm)
    {
        if constexpr (TransferFunction::kReadsByName)
            ReadOldVertexForm(transfer);
    }
    else
    {
        TransferField(transfer, "m_IndexBuffer", mesh.m_IndexBuffer, 1);
        transfer.Align();
        TransferField(transfer, "m_VertexData", mesh.vertexData, 1);
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
        {
            // Indices and vertices are stored as raw bytes, so data of the other byte order is
            // swapped once both are in: index 0x0100 becomes 0x0001.
            if (SpriteTransferSwapsBytes(transfer))
            {
                uint16_t* indices = mesh.GetIndices();
                for (uint32_t i = 0; i < mesh.GetIndexCount(); ++i)
                    indices[i] = uint16_t((indices[i] >> 8) | (indices[i] << 8));
                mesh.vertexData.SwapEndianness();
            }
        }
    }
    TransferSpriteRect(transfer, "textureRect", textureRect);
    TransferVector2(transfer, "textureRectOffset", textureRectOffset);
    TransferVector2(transfer, "atlasRectOffset", atlasRectOffset);
    TransferField(transfer, "settingsRaw", settingsRaw);
    TransferVector4(transfer, "uvTransform", uvTransform);
    TransferField(transfer, "downscaleMultiplier", downscaleMultiplier);
}
