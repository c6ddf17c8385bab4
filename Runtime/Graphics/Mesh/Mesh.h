// Mesh: the engine's geometry asset. Its vertices, indices, submeshes, bind poses and bone weights live
// in a counted SharedMeshData that render nodes and uploads share; every change first makes the mesh's
// reference the only one (UnshareMeshData), then marks the mesh for upload and tells its users
// ("OnDidModifyMesh", "OnDidModifyMeshBounds"; "OnDidModifyMeshDelete" when it goes).
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/GfxDevice/MeshData/MeshBuffers.h"
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/MeshCollisionCache.h"
#include "Runtime/Graphics/Mesh/MeshUserList.h"

class GfxBuffer;
struct MessageKey;

enum MeshStateBits : uint8_t
{
    kMeshVerticesDirty = 1 << 0,
    kMeshIndicesDirty = 1 << 1,
    kMeshUsageHintA = 1 << 2,
    kMeshUsageHintB = 1 << 3,
    kMeshColorsInDeviceOrder = 1 << 4,
};

class Mesh : public NamedObject
{
    VELMO_NATIVE_CLASS(Mesh)
public:
    Mesh(MemoryLabel label, ObjectCreationMode mode);
    ~Mesh() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;
    bool ClassFlagQuery() const override { return true; }

    // The payload and GPU record; never null between creation and ReleaseBeforeDestroy.
    SharedMeshData& GetSharedMeshData() { return *m_Shared; }
    const SharedMeshData& GetSharedMeshData() const { return *m_Shared; }
    MeshBuffers& GetMeshBuffers() { return *m_Buffers; }
    const VertexData& GetVertexData() const { return m_Shared->vertexData; }
    VertexData& GetVertexDataForWriting() { return m_Shared->vertexData; }
    // Adds one reference for a reader; it releases with SharedMeshData::Release.
    SharedMeshData* AcquireSharedMeshData()
    {
        m_Shared->AddRef();
        return m_Shared;
    }
    void UnshareMeshData();
    void SetChannelsDirty(uint32_t channelMask, bool indicesChanged);
    void NotifyObjectUsers(const MessageKey& key);
    void UploadMeshData(bool markNoLongerReadable);
    void DropDerivedCaches();
    void ByteSwapIndices();
    // Turns the index and vertex blocks to the other byte order, for writers of big-endian files (their
    // swapping along the type tree leaves byte blocks as they are).
    void SwapGeometryBytesForOtherByteOrder();

    // Users (renderers) and listeners link their nodes here.
    void AddObjectUser(MeshUserNode& node) { m_ObjectUsers.PushBack(node); }
    void AddListener(MeshListener& listener) { m_Listeners.PushBack(listener.node); }

    // Editing (MeshEditing.cpp).
    void ResizeVertices(uint32_t vertexCount, uint32_t wantedChannels, uint32_t forcedChannels, const VertexChannelFormats formats,
                        const VertexStreamMasks streams);
    void ResizeVertices(uint32_t vertexCount, uint32_t wantedChannels);
    void AddChannel(int channel);
    void AddChannel(int channel, const VertexChannelFormatDim& format);
    void RemoveChannel(int channel);
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetUv(int uvSet, const float* uvs, int dimension, uint32_t count);
    void SetColors32(const ColorRGBA32* colors, uint32_t count);
    void SetColors(const ColorRGBAf* colors, uint32_t count);
    void GetColors32(ColorRGBA32* out) const;
    void GetPositions(Vector3f* out) const;
    enum SetIndicesOptions
    {
        kIndices32Bit = 0,
        kIndices16Bit = 1,
        kKeepSubMeshBounds = 2,
    };
    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, int options);
    void GetAllTriangles(dynamic_array<int32_t>& out) const;
    void GetIndices(dynamic_array<int32_t>& out, uint32_t subMesh) const;
    void ResizeSubMeshes(uint32_t count, bool refresh);
    uint32_t CountSubMeshes() const { return uint32_t(m_Shared->m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_Shared->m_SubMeshes[index]; }
    const uint16_t* GetSubMeshIndices(uint32_t subMesh) const;
    uint32_t GetPrimitiveCount() const;
    void UpdateSubMeshVertexRange(uint32_t subMesh);
    void RecalculateBounds();
    void RecalculateSubMeshBounds(uint32_t subMesh);
    void Clear(bool keepVertexLayout);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    void RecalculateNormals();

    // GPU buffers and draw ranges (MeshGpuBuffers.cpp).
    void UploadGpuBuffers();
    void UnshareMeshBuffers();
    void ReleaseExtraGpuBuffers();
    void UnloadGpuBuffers();

    uint32_t GetVertexCount() const { return m_Shared->GetVertexCount(); }
    uint32_t GetChannelMask() const { return m_Shared->vertexData.GetChannelMask(); }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetKeepVertices() const { return m_KeepVertices; }
    bool GetKeepIndices() const { return m_KeepIndices; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    uint8_t GetStateBits() const { return m_StateBits; }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& bounds) { m_LocalAABB = bounds; }
    uint32_t GetMeshID() const { return m_MeshID; }
    int32_t GetOwner() const { return m_Owner; }
    void SetOwner(int32_t instanceID) { m_Owner = instanceID; }
    BlendShapeData& GetBlendShapes() { return m_Shapes; }
    const MeshCollisionCache& GetCollisionCache() const { return m_CollisionCache; }
    // The content builder bakes collision data into it.
    MeshCollisionCache& GetCollisionCache() { return m_CollisionCache; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }
    // The shared cooked physics meshes a mesh collider takes when it needs no private copy (null without physics
    // or when cooking fails); cooking what the usage flags ask for ahead of the first collider.
    void* GetSharedTriangleCollisionMesh() { return m_CollisionCache.GetTriangleMesh(*this); }
    void* GetSharedConvexCollisionMesh() { return m_CollisionCache.GetConvexMesh(*this); }
    void CookCollisionForUsageFlags() { m_CollisionCache.CookForUsageFlags(*this, m_MeshUsageFlags); }

private:
    void FreeDerivedArray();
    void MarkCollisionStale();
    // The stream rule: a skinned or blend-shaped mesh uses two fixed streams; otherwise streams 1 to 3
    // keep their channels and stream 0 takes the rest.
    void GetStreamRule(VertexStreamMasks out) const;
    void RecalculateSubMeshBoundsOnly(uint32_t subMesh);
    bool CheckChannelCount(int channel, uint32_t count) const;
    void SetChannelData(int channel, const VertexChannelFormatDim& format, const void* data, uint32_t elementSize, uint32_t count);

    template<class TransferFunction>
    void TransferRawOrCompressed(TransferFunction& transfer, bool raw);
    // A read mesh whose submeshes, indices or vertex block break the invariants is logged and emptied.
    void ValidateLoadedGeometry();

    SharedMeshData* m_Shared = nullptr;
    MeshBuffers* m_Buffers = nullptr;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_StateBits = kMeshVerticesDirty | kMeshIndicesDirty;
    AABB m_LocalAABB;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    dynamic_array<uint8_t> m_DerivedArray;
    uint32_t m_RootBoneNameHash = 0;
    int32_t m_DerivedValue = -1;
    GfxBuffer* m_ExtraBuffers[3] = {nullptr, nullptr, nullptr};
    MeshCollisionCache m_CollisionCache;
    int32_t m_MeshUsageFlags = 0;
    uint32_t m_MeshID = 0;
    MeshList m_ObjectUsers;
    MeshList m_Listeners;
    int32_t m_Owner = 0;
};

// The name of a channel in messages ("vertices", "normals", "colors", "uv" ... "uv4", "tangents").
const char* GetMeshChannelName(int channel);
// The format a channel gets when an operation adds it.
extern const VertexChannelFormats kMeshDefaultChannelFormats;
