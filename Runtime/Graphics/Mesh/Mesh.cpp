/*
 * Keeps a mesh's payload, its GPU record and its dependents in step through creation, loading,
 * change and destruction. A geometry change unshares the payload, then sets dirty bits and
 * messages the users; UploadMeshData later uploads when a bit is set. Loading makes the baked
 * collision handles first and uploads second, since the upload may free the geometry that cooking
 * reads. ReleaseBeforeDestroy tells users and listeners while the payload still exists, then nulls
 * both pointers, so the destructor finds nothing left to release.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"
#include <algorithm>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"

VELMO_DEFINE_NATIVE_CLASS(Mesh, 43, &ProduceNativeObject<Mesh>, nullptr, nullptr, nullptr)

const VertexChannelFormats kMeshDefaultChannelFormats = {
    {kChannelFormatFloat, 3}, {kChannelFormatFloat, 3}, {kChannelFormatColor, 4}, {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 4},
};

const char* GetMeshChannelName(int channel)
{
    static const char* const kNames[kShaderChannelCount] = {"vertices", "normals", "colors", "uv", "uv2", "uv3", "uv4", "tangents"};
    return channel >= 0 && channel < kShaderChannelCount ? kNames[channel] : "";
}

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_BoneNameHashes(label), m_DerivedArray(label)
{
    m_Shared = SharedMeshData::Create(label);
    m_Shared->m_SubMeshes.push_back(SubMesh());
    m_Buffers = MeshBuffers::Create(label);
}

Mesh::~Mesh()
{
    // ReleaseBeforeDestroy let go of the payload and the buffers; an object destroyed without it
    // (never registered) still frees them here.
    if (m_Shared != nullptr)
        m_Shared->Release();
    if (m_Buffers != nullptr)
        m_Buffers->Release();
}

// Readers that hold a reference keep the old payload unchanged, while this mesh goes on with a
// copy. Pointers and references into the payload taken before this call may therefore belong to
// the old one and must be fetched again.
void Mesh::UnshareMeshData()
{
    // References are only added by render preparation and uploads, never while geometry changes.
    if (m_Shared->refCount.load(std::memory_order_relaxed) == 1)
        return;
    SharedMeshData* copy = SharedMeshData::Copy(*m_Shared);
    m_Shared->Release();
    m_Shared = copy;
}

void Mesh::FreeDerivedArray()
{
    m_DerivedArray.clear();
}

void Mesh::MarkCollisionStale()
{
    m_CollisionCache.MarkChanged();
}

void Mesh::SetChannelsDirty(uint32_t channelMask, bool indicesChanged)
{
    if (channelMask != 0)
        m_StateBits |= kMeshVerticesDirty;
    if (indicesChanged)
        m_StateBits |= kMeshIndicesDirty;
    // Collision data and the derived array depend on positions (bit 0) and indices, so a mask of
    // normals alone, 0x2, leaves them valid.
    if (indicesChanged || (channelMask & (1u << kShaderChannelVertex)) != 0)
    {
        MarkCollisionStale();
        FreeDerivedArray();
    }
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::NotifyObjectUsers(const MessageKey& key)
{
    MessageData data;
    // The key is compared by address, so a caller must pass the kOnDidModifyMeshDelete object
    // itself for the message to carry the mesh.
    if (&key == &kOnDidModifyMeshDelete)
        data = MessageData::WithObject(Mesh::GetTypeRecordStatic(), this);
    for (MeshListNode* node = m_ObjectUsers.First(); node != m_ObjectUsers.End();)
    {
        // A handler may unlink its own node.
        MeshListNode* next = node->next;
        Object* user = static_cast<MeshUserNode*>(node)->object;
        if (user != nullptr)
            SendMessageToObject(*user, key, data);
        node = next;
    }
}

void Mesh::DropDerivedCaches()
{
    FreeDerivedArray();
    m_Shared->m_DerivedA.clear();
    m_Shared->m_DerivedB.clear();
    m_DerivedValue = -1;
    ReleaseExtraGpuBuffers();
}

void Mesh::ByteSwapIndices()
{
    UnshareMeshData();
    uint8_t* bytes = m_Shared->m_IndexBuffer.data();
    // Indices are 16-bit, so neighbouring bytes trade places: 0x1234 becomes 0x3412, and a second
    // call restores it.
    for (size_t i = 0; i + 1 < m_Shared->m_IndexBuffer.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

void Mesh::SwapGeometryBytesForOtherByteOrder()
{
    ByteSwapIndices();
    m_Shared->vertexData.SwapEndianness();
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    DropDerivedCaches();
    // Every channel format is accepted by the devices this engine drives (float, half, byte colour and
    // the integer formats), so nothing is converted for the device here.
    if ((m_StateBits & (kMeshVerticesDirty | kMeshIndicesDirty)) != 0)
        UploadGpuBuffers();
    // Freeing comes after the upload, which needs the bytes. A skinned mesh keeps its geometry
    // even when it is not readable, and unsharing first leaves other holders of the payload with
    // their data.
    if (!m_IsReadable && m_Shared->m_Skin.empty())
    {
        UnshareMeshData();
        if (!m_KeepVertices)
            m_Shared->vertexData.FreeData();
        if (!m_KeepIndices)
            m_Shared->m_IndexBuffer = dynamic_array<uint8_t>(kMemDynamicArray);
    }
}

void Mesh::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    // This must precede the upload: baked bytes that physics refuses are replaced by cooking the
    // geometry, which an unreadable mesh may lose in the next call.
    m_CollisionCache.AfterMeshLoad(*this);
    UploadMeshData(!m_IsReadable);
    if (m_MeshID == 0)
        m_MeshID = TakeMeshID();
}

void Mesh::ReleaseBeforeDestroy()
{
    NotifyObjectUsers(kOnDidModifyMeshDelete);
    m_ObjectUsers.UnlinkAll();
    for (MeshListNode* node = m_Listeners.First(); node != m_Listeners.End();)
    {
        MeshListNode* next = node->next;
        static_cast<MeshListenerNode*>(node)->listener->OnMeshDeleted(*this);
        node = next;
    }
    m_Listeners.UnlinkAll();
    m_CollisionCache.Release();
    UnloadGpuBuffers();
    m_Shared->Release();
    m_Shared = nullptr;
    m_Buffers->Release();
    m_Buffers = nullptr;
    ReturnMeshID(m_MeshID);
    m_MeshID = 0;
    NamedObject::ReleaseBeforeDestroy();
}
