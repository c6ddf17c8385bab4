// SharedMeshData: the reference-counted geometry of a mesh (vertices, 16-bit indices, submeshes, bind
// poses, bone weights). The mesh holds one reference; render nodes, canvas batches and uploads hold more
// while they read it. Writers make their reference the only one before any change (copy on write).
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/MeshData/VertexData.h"

struct SubMesh
{
    uint32_t triangleFirstByte = 0;    // strips and quads: their triangle-list copy in the uploaded index buffer
    uint32_t triangleIndexCount = 0;
    AABB localAABB;                    // bounds of the vertices the submesh references
    uint32_t firstByte = 0;            // first index's byte offset in the index buffer
    uint32_t indexCount = 0;
    int32_t topology = kPrimitiveTriangles;
    uint32_t firstVertex = 0;          // smallest referenced vertex
    uint32_t vertexCount = 0;          // largest referenced - firstVertex + 1

    // The stored form (Runtime/Graphics/Mesh/MeshRecordTransfers.h defines the routine).
    static const char* GetTypeString() { return "SubMesh"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BoneWeights4
{
    float weight[4] = {0, 0, 0, 0};
    int32_t boneIndex[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "BoneWeights4"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SharedMeshData
{
    explicit SharedMeshData(MemoryLabel label);
    SharedMeshData(const SharedMeshData&) = delete;
    SharedMeshData& operator=(const SharedMeshData&) = delete;

    // A new payload equal to source (own copies of every array and of the vertex block), count 1.
    static SharedMeshData* Copy(const SharedMeshData& source);
    static SharedMeshData* Create(MemoryLabel label);

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one frees the payload with its own label.
    void Release();
    int32_t GetRefCount() const { return refCount.load(std::memory_order_relaxed); }

    uint32_t GetVertexCount() const { return vertexData.GetVertexCount(); }
    const uint16_t* GetIndices() const { return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data()); }
    uint16_t* GetIndices() { return reinterpret_cast<uint16_t*>(m_IndexBuffer.data()); }
    uint32_t GetIndexCount() const { return uint32_t(m_IndexBuffer.size() / 2); }
    // Whether the CPU copies of the vertices are present (an unreadable mesh drops them after upload).
    bool HasVertexData() const { return vertexData.GetDataPtr() != nullptr; }

    MemoryLabel memoryLabel;
    std::atomic<int32_t> refCount{1};
    VertexData vertexData;
    dynamic_array<uint8_t> m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose;
    dynamic_array<BoneWeights4> m_Skin;
    dynamic_array<uint8_t> m_DerivedA;     // caches of producers outside the mesh, emptied with them
    dynamic_array<uint8_t> m_DerivedB;
};
