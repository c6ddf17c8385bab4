/*
 * Turns a mesh's vertex and index data into device buffers and describes them for drawing.
 * UploadGpuBuffers rebuilds whatever the dirty bits mark, adding triangle-list copies of quads and
 * strips to the index buffer and noting their position in each submesh. Draw code then asks for a
 * stream set, either from a live Mesh or from a MeshRenderingData that holds references to the
 * mesh data and buffer record; both ways meet in AssembleStreams. Because such holders may still
 * use a buffer record, mesh methods call UnshareMeshBuffers before changing it.
 * GetSubMeshDrawRange finally picks the original indices or the triangle copy.
 */
#include "Runtime/Graphics/Mesh/MeshGpuBuffers.h"
#include "Runtime/GfxDevice/DefaultVertexStreams.h"
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/BatchIndices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshIndexConversion.h"

namespace
{
// Without a device the call does nothing, so it can also run when the device is gone or not yet
// created.
void DeleteDeviceBuffer(GfxBuffer* buffer)
{
    if (buffer != nullptr && HasGfxDevice())
        GetGfxDevice().DeleteBuffer(buffer);
}

// Copies the whole channel table by value; the result is the key for looking up a vertex format in
// the cache.
VertexChannelLayout LayoutOf(const VertexData& data)
{
    VertexChannelLayout layout;
    std::memcpy(layout.channels, data.GetChannels(), sizeof(layout.channels));
    return layout;
}

bool StripsNeedConversion(GfxDevice& device)
{
    return device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
}

// Appends a record's streams while their buffer is set, at most four in all; returns how many.
uint32_t AppendStreams(const MeshBuffers& buffers, VertexStreamSet& set)
{
    uint32_t appended = 0;
    for (int s = 0; s < kVertexStreamCount && set.streamCount < 4 && buffers.streams[s].buffer != nullptr; ++s, ++appended)
        set.streams[set.streamCount++] = VertexStreamSource{buffers.streams[s].buffer, buffers.streams[s].stride};
    return appended;
}

// Device default streams for the channels the shader wants that the streams lack, in the order the vertex
// format's declaration places them: one shared by normal and tangent, one for the others.
void AddDefaultVertexStreams(uint32_t channelMask, uint32_t available, uint32_t vertexCount, VertexStreamSet& set)
{
    // With no device the set keeps the mesh's own streams and gets no defaults.
    if (!HasGfxDevice())
        return;
    int count = int(set.streamCount);
    AppendDefaultVertexStreams(GetGfxDevice(), set.streams, count, 4, vertexCount, channelMask, available);
    set.streamCount = decltype(set.streamCount)(count);
}

// Builds the set in a fixed order: the mesh's streams, then the additional mesh's, then device
// defaults in the slots left of four. In append mode the index buffer and declaration already in
// the set stay, and no defaults are added. A mesh with no vertex format or no vertices clears the
// set and returns false.
bool AssembleStreams(const MeshBuffers& buffers, const SharedMeshData& shared, const MeshBuffers* additional,
                     const SharedMeshData* additionalShared, uint32_t channelMask, VertexStreamSet& set, bool append)
{
    if (buffers.vertexFormat == nullptr || shared.GetVertexCount() == 0)
    {
        set.Clear();
        return false;
    }
    if (!append)
    {
        set.indexBuffer = buffers.indexBuffer;
        set.streamCount = 0;
    }
    AppendStreams(buffers, set);
    VertexFormat* second = nullptr;
    uint32_t available = shared.vertexData.GetChannelMask();
    // The second format and its channels count only if at least one additional stream fitted.
    // Otherwise the declaration would describe data that is not bound, and defaults for those
    // channels would be left out.
    if (additional != nullptr && additionalShared != nullptr && AppendStreams(*additional, set) != 0)
    {
        second = additional->vertexFormat;
        available |= additionalShared->vertexData.GetChannelMask();
    }
    if (!append)
    {
        AddDefaultVertexStreams(channelMask, available, shared.GetVertexCount(), set);
        set.declaration = buffers.vertexFormat->GetDeclaration(channelMask, second, false);
    }
    return set.HasSomething();
}

// The constructor of this static object registers the deleter during static initialization, so no
// explicit setup call is needed.
struct DeleterInstaller
{
    DeleterInstaller() { SetMeshBufferDeleter(&DeleteDeviceBuffer); }
} s_DeleterInstaller;
}  // namespace

void Mesh::UnshareMeshBuffers()
{
    // A count of 1 means this mesh is the sole holder and may edit in place. Otherwise the mesh
    // moves to a copy, and the other holders keep the record they already had.
    if (m_Buffers->GetRefCount() == 1)
        return;
    MeshBuffers* copy = MeshBuffers::CopyRecord(*m_Buffers);
    m_Buffers->Release();
    m_Buffers = copy;
}

void Mesh::ReleaseExtraGpuBuffers()
{
    // Iterating by reference lets the loop null the member slots themselves, so a repeated call,
    // as happens within one vertex upload, finds nothing left to delete.
    for (GfxBuffer*& buffer : m_ExtraBuffers)
    {
        DeleteDeviceBuffer(buffer);
        buffer = nullptr;
    }
}

void Mesh::UnloadGpuBuffers()
{
    UnshareMeshBuffers();
    m_Buffers->ReleaseAllBuffers();
    ReleaseExtraGpuBuffers();
    // Marking both kinds dirty makes the next upload create the buffers again.
    m_StateBits |= kMeshVerticesDirty | kMeshIndicesDirty;
}

void Mesh::UploadGpuBuffers()
{
    const bool vertices = (m_StateBits & kMeshVerticesDirty) != 0;
    const bool indices = (m_StateBits & kMeshIndicesDirty) != 0;
    if (!vertices && !indices)
        return;
    // Returns with the dirty bits still set, so a later call with a device does the work.
    if (!HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();

    // Triangle-list copies of quads and strips follow the submeshes' own indices in one buffer.
    dynamic_array<uint16_t> indexCopy(kMemTempAlloc);
    bool madeCopy = false;
    if (indices && !m_Shared->m_IndexBuffer.empty())
    {
        bool needed = false;
        for (const SubMesh& sub : m_Shared->m_SubMeshes)
            needed |= sub.topology == kPrimitiveQuads || sub.topology == kPrimitiveTriangleStrip;
        if (needed)
        {
            // The original indices go first and unchanged, so each submesh's firstByte stays valid
            // in the combined buffer.
            indexCopy.resize_uninitialized(m_Shared->GetIndexCount());
            std::memcpy(indexCopy.data(), m_Shared->m_IndexBuffer.data(), indexCopy.size() * 2);
            // The loop below writes into the submeshes, so the shared data must belong to this
            // mesh alone first. Index pointers are fetched after this call for the same reason.
            UnshareMeshData();
            for (uint32_t s = 0; s < CountSubMeshes(); ++s)
            {
                SubMesh& sub = m_Shared->m_SubMeshes[s];
                const uint16_t* own = GetSubMeshIndices(s);
                const size_t before = indexCopy.size();
                uint32_t written = 0;
                if (own != nullptr && sub.topology == kPrimitiveQuads && sub.indexCount >= 4)
                    written = AppendQuadsAsTriangles(own, sub.indexCount, indexCopy);
                else if (own != nullptr && sub.topology == kPrimitiveTriangleStrip && sub.indexCount >= 3)
                    written = AppendStripAsTriangles(own, sub.indexCount, indexCopy);
                else if (sub.topology != kPrimitiveQuads && sub.topology != kPrimitiveTriangleStrip)
                    continue;
                // Indices take two bytes each. With 4 original indices in the whole mesh, the
                // first copy starts at index 4, so triangleFirstByte is 8.
                sub.triangleFirstByte = written != 0 ? uint32_t(2 * before) : 0;
                sub.triangleIndexCount = written;
            }
            madeCopy = true;
        }
    }

    // Taken after the submesh edits, so the reference covers the data they went into.
    SharedMeshData* reading = AcquireSharedMeshData();
    UnshareMeshBuffers();
    const uint32_t usage = (m_StateBits & kMeshUsageHintA) != 0 ? 1u : 0u;
    if (vertices)
    {
        const VertexData& data = reading->vertexData;
        const uint32_t count = data.GetVertexCount();
        ReleaseExtraGpuBuffers();
        for (int s = 0; s < kVertexStreamCount; ++s)
        {
            const StreamInfo& stream = data.GetStream(s);
            // A stream with no channels or no data also loses its old buffer, so AssembleStreams
            // cannot bind outdated vertices.
            if (stream.channelMask == 0 || count == 0 || data.GetDataPtr() == nullptr)
            {
                m_Buffers->ReleaseStream(s);
                continue;
            }
            GfxBufferDesc desc;
            // Widened before multiplying so that large meshes do not overflow 32 bits; a stride of
            // 32 with 100 vertices gives 3200 bytes.
            desc.size = uint64_t(stream.stride) * count;
            desc.target = kGfxBufferTargetVertex;
            desc.usage = usage;
            m_Buffers->ReleaseStream(s);
            GfxBuffer* buffer = device.CreateBuffer(desc, data.GetDataPtr() + stream.offset, 0);
            device.SetBufferName(buffer, GetName().c_str());
            m_Buffers->SetStream(s, buffer, stream.stride);
        }
        m_Buffers->vertexFormat = VertexFormatCache::Instance().FindOrCreate(LayoutOf(data));
    }
    if (indices)
    {
        const uint32_t indexCount = madeCopy ? uint32_t(indexCopy.size()) : reading->GetIndexCount();
        if (indexCount > 0)
        {
            GfxBufferDesc desc;
            desc.size = uint64_t(indexCount) * 2;
            desc.target = kGfxBufferTargetIndex;
            desc.usage = usage;
            m_Buffers->ReleaseIndexBuffer();
            GfxBuffer* buffer = device.CreateBuffer(desc, madeCopy ? static_cast<const void*>(indexCopy.data()) : reading->m_IndexBuffer.data(), 0);
            device.SetBufferName(buffer, GetName().c_str());
            m_Buffers->SetIndexBuffer(buffer);
        }
        else
            m_Buffers->ReleaseIndexBuffer();
    }
    // The device drops the reference after the commands that read the data.
    device.ReleaseSharedMeshData(reading);
    m_StateBits &= ~(kMeshVerticesDirty | kMeshIndicesDirty);
    ReleaseExtraGpuBuffers();
}

bool GetMeshVertexStreams(Mesh& mesh, VertexStreamSet& set, uint32_t channelMask, Mesh* additional, bool append)
{
    // A mesh that is neither readable nor keeps its vertices is not uploaded here and is drawn
    // with the buffers it has. The additional mesh is not uploaded either, so its buffers must be
    // ready beforehand.
    if ((mesh.IsReadable() || mesh.GetKeepVertices()) && (mesh.GetStateBits() & (kMeshVerticesDirty | kMeshIndicesDirty)) != 0)
        mesh.UploadGpuBuffers();
    const MeshBuffers* extra = additional != nullptr ? &additional->GetMeshBuffers() : nullptr;
    const SharedMeshData* extraShared = additional != nullptr ? &additional->GetSharedMeshData() : nullptr;
    return AssembleStreams(mesh.GetMeshBuffers(), mesh.GetSharedMeshData(), extra, extraShared, channelMask, set, append);
}

// Does not check subMesh, so the caller must pass an index below the submesh count.
DrawBuffersRange GetSubMeshDrawRange(const SharedMeshData& shared, uint32_t subMesh, bool stripsNeedConversion)
{
    const SubMesh& sub = shared.m_SubMeshes[subMesh];
    DrawBuffersRange range;
    range.topology = sub.topology;
    range.firstIndexByte = int32_t(sub.firstByte);
    range.indexCount = int32_t(sub.indexCount);
    range.firstVertex = int32_t(sub.firstVertex);
    range.vertexCount = int32_t(sub.vertexCount);
    // With a hull or domain shader active, strips use their triangle copy and quads keep their own
    // indices; without one it is the other way round. Plain triangle lists use their own indices
    // in both cases.
    const bool useCopy = stripsNeedConversion ? sub.topology == kPrimitiveTriangleStrip : sub.topology == kPrimitiveQuads;
    if (useCopy)
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = int32_t(sub.triangleFirstByte);
        range.indexCount = int32_t(sub.triangleIndexCount);
    }
    return range;
}

// Takes one reference on each mesh data block and buffer record, which keeps them alive if the
// mesh later moves to new ones. Existing pointers are overwritten without being released, so call
// Release before using the object again.
void MeshRenderingData::Init(Mesh& mesh, Mesh* additional, int32_t renderer)
{
    shared = mesh.AcquireSharedMeshData();
    MeshBuffers& own = mesh.GetMeshBuffers();
    own.AddRef();
    buffers = &own;
    if (additional != nullptr)
    {
        additionalShared = additional->AcquireSharedMeshData();
        additionalBuffers = &additional->GetMeshBuffers();
        additionalBuffers->AddRef();
        additionalStreamCount = 0;
        for (int s = 0; s < kVertexStreamCount && additionalBuffers->streams[s].buffer != nullptr; ++s)
            additionalStreamStorage[additionalStreamCount++] =
                VertexStreamSource{additionalBuffers->streams[s].buffer, additionalBuffers->streams[s].stride};
        additionalStreams = additionalStreamStorage;
    }
    rendererID = renderer;
}

void MeshRenderingData::Release()
{
    if (shared != nullptr)
        shared->Release();
    if (buffers != nullptr)
        const_cast<MeshBuffers*>(buffers)->Release();
    if (additionalShared != nullptr)
        additionalShared->Release();
    if (additionalBuffers != nullptr)
        additionalBuffers->Release();
    // Nulling the pointers makes a second Release harmless to the reference counts and makes
    // GetVertexStreams return false.
    shared = nullptr;
    buffers = nullptr;
    additionalShared = nullptr;
    additionalBuffers = nullptr;
    additionalStreams = nullptr;
    additionalStreamCount = 0;
}

bool MeshRenderingData::GetVertexStreams(uint32_t channelMask, VertexStreamSet& set, bool append) const
{
    if (shared == nullptr || buffers == nullptr)
    {
        set.Clear();
        return false;
    }
    const bool any = AssembleStreams(*buffers, *shared, additionalBuffers, additionalShared, channelMask, set, append);
    if (any && replacementVertexBuffer != nullptr)
    {
        // Just the buffer is swapped; stream 0 keeps its stride, so the replacement must use the
        // same vertex layout.
        set.streams[0].buffer = replacementVertexBuffer;
        if (set.streamCount == 0)
            set.streamCount = 1;
    }
    return any;
}

bool GetMeshSubMeshDrawRange(const MeshRenderingData& data, uint32_t channelMask, int subMesh, VertexStreamSet& set, DrawBuffersRange& range)
{
    if (!data.GetVertexStreams(channelMask, set, false) || data.shared->m_SubMeshes.empty())
        return false;
    const uint32_t last = uint32_t(data.shared->m_SubMeshes.size() - 1);
    // An index past the end selects the last submesh: with 3 submeshes, 5 becomes 2. The unsigned
    // cast turns -1 into a huge value, so negative numbers also select the last one.
    const uint32_t index = uint32_t(subMesh) > last ? last : uint32_t(subMesh);
    const bool strips = HasGfxDevice() && StripsNeedConversion(GetGfxDevice());
    range = GetSubMeshDrawRange(*data.shared, index, strips);
    return true;
}
