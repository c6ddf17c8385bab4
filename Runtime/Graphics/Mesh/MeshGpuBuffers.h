// The per-node payload a mesh render node carries (counted references on the meshes' shared data and
// buffer records), the stream set a draw is assembled from, and draw ranges of submeshes, with the
// triangle-list copies that stand in for strips and quads.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"

class Mesh;
class VertexDeclaration;
struct MeshBuffers;
struct SharedMeshData;

struct VertexStreamSet
{
    GfxBuffer* indexBuffer = nullptr;
    uint32_t streamCount = 0;
    VertexStreamSource streams[4];
    VertexDeclaration* declaration = nullptr;

    void Clear() { *this = VertexStreamSet(); }
    bool HasSomething() const { return indexBuffer != nullptr || streamCount != 0; }
};

// The device's node payload with the references it holds; the base's shared data and buffer record are
// the mesh's, the additional ones those of the additional-streams mesh.
struct MeshRenderingData : RenderNodeMeshData
{
    SharedMeshData* additionalShared = nullptr;
    MeshBuffers* additionalBuffers = nullptr;
    int32_t rendererID = 0;
    GfxBuffer* replacementVertexBuffer = nullptr;   // drawn in place of stream 0 when set
    VertexStreamSource additionalStreamStorage[4];

    // Takes a reference on each mesh's shared data and buffer record.
    void Init(Mesh& mesh, Mesh* additional, int32_t renderer);
    void Release();
    bool GetVertexStreams(uint32_t channelMask, VertexStreamSet& set, bool append) const;
};

// Fills the set from the payload, then the range of the submesh (clamped to the last); false when
// nothing can be drawn.
bool GetMeshSubMeshDrawRange(const MeshRenderingData& data, uint32_t channelMask, int subMesh, VertexStreamSet& set,
                             DrawBuffersRange& range);
// The range of one submesh of a mesh's payload; strips need conversion when a hull or domain program is bound.
DrawBuffersRange GetSubMeshDrawRange(const SharedMeshData& shared, uint32_t subMesh, bool stripsNeedConversion);
// Assembles the streams of a mesh, uploading it first when readable and marked changed.
bool GetMeshVertexStreams(Mesh& mesh, VertexStreamSet& set, uint32_t channelMask, Mesh* additional, bool append);
