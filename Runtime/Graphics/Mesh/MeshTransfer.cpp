// The stored form of a mesh (type version 8). Vertex, index and skin data are stored raw, or compressed
// into "m_CompressedMesh" when the compression level is set and the transfer is not an object copy.
// Read data are checked against the mesh's own invariants before anything uses them.
#include <cstdio>
#include <type_traits>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/MeshData/VertexDataTransfer.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRecordTransfers.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferMacros.h"

namespace
{
enum : uint32_t { kMeshFieldMeta = 1 };

// False for a transfer type that declares no kSwapsBytes. The void_t specialisation below is
// chosen only where that static member exists and then takes its value, so transfer types without
// it still compile.
template<class TF, class Enable = void>
struct SwapsBytes : std::false_type
{
};
template<class TF>
struct SwapsBytes<TF, std::void_t<decltype(TF::kSwapsBytes)>> : std::bool_constant<TF::kSwapsBytes>
{
};

// The stored arrays every version before 6 kept per channel.
struct OldVector2
{
    float x = 0, y = 0;
    static const char* GetTypeString() { return "Vector2f"; }
    template<class T>
    void Transfer(T& t)
    {
        TransferField(t, "x", x);
        TransferField(t, "y", y);
    }
};
struct OldVector3
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template<class T>
    void Transfer(T& t)
    {
        TransferField(t, "x", x);
        TransferField(t, "y", y);
        TransferField(t, "z", z);
    }
};
struct OldVector4
{
    float x = 0, y = 0, z = 0, w = 0;
    static const char* GetTypeString() { return "Vector4f"; }
    template<class T>
    void Transfer(T& t)
    {
        TransferField(t, "x", x);
        TransferField(t, "y", y);
        TransferField(t, "z", z);
        TransferField(t, "w", w);
    }
};
struct OldColor
{
    uint32_t rgba = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class T>
    void Transfer(T& t)
    {
        TransferField(t, "rgba", rgba);
    }
};

// Turns the six separate arrays into the mesh's one vertex block: read them all in their stored
// order, derive the channel mask from those that are not empty, size the block, then copy channel
// by channel.
template<class TF>
void ReadOldVertexArrays(TF& transfer, Mesh& mesh)
{
    dynamic_array<OldVector3> vertices(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<OldVector2> uv(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<OldVector4> tangents(kMemTempAlloc);
    dynamic_array<OldColor> colors(kMemTempAlloc);
    TransferField(transfer, "m_Vertices", vertices);
    TransferField(transfer, "m_UV", uv);
    TransferField(transfer, "m_UV1", uv1);
    TransferField(transfer, "m_Tangents", tangents);
    TransferField(transfer, "m_Normals", normals);
    TransferField(transfer, "m_Colors", colors);

    uint32_t channels = 0;
    channels |= vertices.empty() ? 0 : 1u << kShaderChannelVertex;
    channels |= normals.empty() ? 0 : 1u << kShaderChannelNormal;
    channels |= colors.empty() ? 0 : 1u << kShaderChannelColor;
    channels |= uv.empty() ? 0 : 1u << kShaderChannelTexCoord0;
    channels |= uv1.empty() ? 0 : 1u << kShaderChannelTexCoord1;
    channels |= tangents.empty() ? 0 : 1u << kShaderChannelTangent;
    // The position array alone decides the vertex count. With 70000 stored positions the mesh gets
    // 65535 vertices and the rest are dropped; an index that pointed at a dropped vertex is caught
    // later by ValidateLoadedGeometry.
    const uint32_t count = uint32_t(std::min<size_t>(vertices.size(), 65535));
    // A block that already has this count and channel mask is kept and written over.
    if (mesh.GetVertexCount() != count || mesh.GetChannelMask() != channels)
    {
        VertexStreamMasks streams = {kVertexChannelMaskAll, 0, 0, 0};
        mesh.ResizeVertices(count, channels, 0, kMeshDefaultChannelFormats, streams);
    }
    VertexData& data = mesh.GetVertexDataForWriting();
    // Copies one array into its channel, stepping by the stride of the target. An array longer
    // than the vertex count is cut to it, a shorter one fills only the first vertices, and a
    // channel without storage (null pointer) is skipped. The byte counts passed below are the
    // element sizes, such as 12 for three floats.
    auto copy = [&](int channel, const auto& array, size_t bytes) {
        StrideIterator it = data.ChannelAccess(channel);
        const size_t n = std::min<size_t>(array.size(), count);
        for (size_t v = 0; v < n && it.pointer != nullptr; ++v)
            std::memcpy(it.pointer + v * it.stride, &array[v], bytes);
    };
    copy(kShaderChannelVertex, vertices, 12);
    copy(kShaderChannelNormal, normals, 12);
    copy(kShaderChannelColor, colors, 4);
    copy(kShaderChannelTexCoord0, uv, 8);
    copy(kShaderChannelTexCoord1, uv1, 8);
    copy(kShaderChannelTangent, tangents, 16);
}

// Ranges, topologies and index values of the submeshes, and the vertex block against its layout.
const char* FindInvalidGeometry(const SharedMeshData& shared)
{
    const VertexData& data = shared.vertexData;
    // The checks run in order and the first failure gives its text; null means that nothing was
    // found. Later checks lean on earlier ones: index values are read only after the range of
    // their submesh has passed.
    if (data.GetVertexCount() > 65535)
        return "more vertices than 16-bit indices reach";
    if (data.GetDataPtr() != nullptr && data.GetDataSize() != data.GetLayoutDataSize())
        return "the vertex data size does not match its layout";
    // A count without data is accepted when the layout needs no bytes at all.
    if (data.GetDataPtr() == nullptr && data.GetVertexCount() != 0 && data.GetLayoutDataSize() != 0)
        return "the vertex data are missing";
    // The buffer is held as bytes and each index takes two, so an odd size would end in half an
    // index.
    if (shared.m_IndexBuffer.size() % 2 != 0)
        return "the index buffer has an odd byte count";
    const uint32_t indexCount = shared.GetIndexCount();
    for (const SubMesh& sub : shared.m_SubMeshes)
    {
        if (sub.topology < 0 || sub.topology >= kPrimitiveTypeCount)
            return "a submesh has an unknown topology";
        // The sum is made in 64 bits so that it cannot wrap: an indexCount of 0x80000000 doubled
        // in 32 bits would give 0 and pass as an empty range. An odd firstByte would be rounded
        // down by the division below.
        if (sub.firstByte % 2 != 0 || uint64_t(sub.firstByte) + 2ull * sub.indexCount > shared.m_IndexBuffer.size())
            return "a submesh range lies outside the index buffer";
        const uint16_t* indices = shared.GetIndices() + sub.firstByte / 2;
        // With 4 vertices, index 3 passes and 4 is refused. The values must already be in native
        // byte order here, or good indices would be refused.
        for (uint32_t i = 0; i < sub.indexCount && sub.firstByte / 2 + i < indexCount; ++i)
            if (indices[i] >= data.GetVertexCount())
                return "an index refers to a vertex the mesh does not have";
    }
    // Skinning is optional: either no weights at all, or exactly one entry per vertex.
    if (!shared.m_Skin.empty() && shared.m_Skin.size() != data.GetVertexCount())
        return "the bone weights do not match the vertex count";
    return nullptr;
}
}  // namespace

void Mesh::ValidateLoadedGeometry()
{
    // A mesh that fails keeps its name, identity and other fields; only its geometry is replaced
    // by an empty one, so the rest of the load goes on.
    const char* problem = FindInvalidGeometry(*m_Shared);
    if (problem == nullptr)
        return;
    char message[512];
    snprintf(message, sizeof(message), "Mesh '%s' is corrupt (%s); it is loaded without geometry.", GetName().c_str(), problem);
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    // Must come before the changes below, which write through m_Shared in place.
    UnshareMeshData();
    m_Shared->m_IndexBuffer.clear_elements();
    m_Shared->m_SubMeshes.clear_elements();
    // One default submesh stays, so the list is not left empty.
    m_Shared->m_SubMeshes.push_back(SubMesh());
    m_Shared->m_Skin.clear();
    VertexData empty(m_Shared->vertexData.GetLabel());
    m_Shared->vertexData.Swap(empty);
    m_StateBits |= kMeshVerticesDirty | kMeshIndicesDirty;
    // Collision data baked from the geometry go with it.
    m_CollisionCache.MarkChanged();
}

// Both forms pass the same field names in the same order. The raw form moves the real arrays and
// an empty m_CompressedMesh; the compressed form moves empty arrays and puts the geometry into
// m_CompressedMesh.
template<class TransferFunction>
void Mesh::TransferRawOrCompressed(TransferFunction& transfer, bool raw)
{
    // A reader by name learns only at run time whether the data need swapping, so its flag
    // replaces the compile-time answer of the type.
    bool swapping = SwapsBytes<TransferFunction>::value;
    if constexpr (TransferFunction::kReadsByName)
        swapping = (transfer.GetFlags() & kTransferSwapEndianess) != 0;
    if (raw)
    {
        // The indices travel as plain bytes, which a transfer cannot swap by itself; the 16-bit
        // values are put right once the whole buffer has been read.
        TransferField(transfer, "m_IndexBuffer", m_Shared->m_IndexBuffer, kMeshFieldMeta);
        if constexpr (TransferFunction::kIsReading)
            if (swapping)
                ByteSwapIndices();
        transfer.Align();
        TransferField(transfer, "m_Skin", m_Shared->m_Skin, kMeshFieldMeta);
        transfer.Align();
        // Only a reader by name can meet stored version 5 or lower. The separate arrays then stand
        // in the place of m_VertexData. The second "if constexpr" keeps ReadOldVertexArrays from
        // being instantiated for the other transfer types.
        bool oldArrays = false;
        if constexpr (TransferFunction::kReadsByName)
            oldArrays = transfer.IsStoredVersionAtMost(5);
        if (oldArrays)
        {
            if constexpr (TransferFunction::kReadsByName)
                ReadOldVertexArrays(transfer, *this);
        }
        else
        {
            TransferField(transfer, "m_VertexData", m_Shared->vertexData, kMeshFieldMeta);
            if constexpr (TransferFunction::kIsReading)
                if (swapping)
                    m_Shared->vertexData.SwapEndianness();
        }
        transfer.Align();
        // A placeholder that keeps the field sequence complete; whatever a read puts into it is
        // dropped.
        CompressedMesh empty;
        TransferField(transfer, "m_CompressedMesh", empty, kMeshFieldMeta);
        return;
    }
    dynamic_array<uint8_t> indices(kMemTempAlloc);
    dynamic_array<BoneWeights4> skin(kMemTempAlloc);
    VertexData vertices(kMemTempAlloc);
    TransferField(transfer, "m_IndexBuffer", indices, kMeshFieldMeta);
    transfer.Align();
    TransferField(transfer, "m_Skin", skin, kMeshFieldMeta);
    transfer.Align();
    TransferField(transfer, "m_VertexData", vertices, kMeshFieldMeta);
    transfer.Align();
    CompressedMesh compressed;
    if constexpr (TransferFunction::kIsWriting)
        compressed.Compress(*this, GetMeshCompressionBits(m_MeshCompression));
    TransferField(transfer, "m_CompressedMesh", compressed, kMeshFieldMeta);
    if constexpr (TransferFunction::kIsReading)
    {
        // A reader by name may find no compressed field; decompressing the empty object is then
        // skipped. Other readers take the field as present.
        bool present = true;
        if constexpr (TransferFunction::kReadsByName)
            present = transfer.DidReadLastField();
        if (present)
            compressed.Decompress(*this);
    }
}

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(8);
    // The fields below are bound directly to members of m_Shared, so this has to come before the
    // first of them.
    UnshareMeshData();
    // Colours are stored in stored order; the supported devices read them so, and the marker stays clear.
    m_StateBits &= ~kMeshColorsInDeviceOrder;

    TransferField(transfer, "m_SubMeshes", m_Shared->m_SubMeshes, kMeshFieldMeta);
    transfer.Align();
    TransferBlendShapes(transfer, "m_Shapes", m_Shapes, kMeshFieldMeta);
    TransferThroughStored<StoredMatrix4x4>(transfer, "m_BindPose", m_Shared->m_BindPose, &StoredMatrix4x4::From,
                                           [](const StoredMatrix4x4& s) { return s.ToMatrix(); }, kMeshFieldMeta);
    transfer.Align();
    TransferField(transfer, "m_BoneNameHashes", m_BoneNameHashes, kMeshFieldMeta);
    transfer.Align();
    TransferField(transfer, "m_RootBoneNameHash", m_RootBoneNameHash, kMeshFieldMeta);
    TransferField(transfer, "m_MeshCompression", m_MeshCompression, kMeshFieldMeta);
    TransferField(transfer, "m_IsReadable", m_IsReadable, kMeshFieldMeta);
    TransferField(transfer, "m_KeepVertices", m_KeepVertices, kMeshFieldMeta);
    TransferField(transfer, "m_KeepIndices", m_KeepIndices, kMeshFieldMeta);
    transfer.Align();

    // Must follow the transfer of m_MeshCompression: on a read, the level just loaded decides how
    // the geometry is read. Level 2 means compressed, but with kTransferSkipOwnerBoundFields set
    // the same mesh goes raw.
    const bool raw = m_MeshCompression == 0 || (transfer.GetFlags() & kTransferSkipOwnerBoundFields) != 0;
    TransferRawOrCompressed(transfer, raw);

    TransferAABB(transfer, "m_LocalAABB", m_LocalAABB);
    TransferField(transfer, "m_MeshUsageFlags", m_MeshUsageFlags, kMeshFieldMeta);
    // The collision meshes cooked when the content was built; kept with the mesh, so writing it again keeps them and
    // a restarted physics kit reads them again. Files that have none leave them empty and the mesh is cooked.
    TransferField(transfer, "m_BakedConvexCollisionMesh", m_CollisionCache.GetBakedConvexBytes(), kMeshFieldMeta);
    transfer.Align();
    TransferField(transfer, "m_BakedTriangleCollisionMesh", m_CollisionCache.GetBakedTriangleBytes(), kMeshFieldMeta);
    transfer.Align();

    if constexpr (TransferFunction::kIsReading)
    {
        // Runs once submeshes, indices, skin and vertices are all in place, because the checks
        // compare them with each other.
        ValidateLoadedGeometry();
        m_StateBits |= kMeshVerticesDirty | kMeshIndicesDirty;
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Mesh)
