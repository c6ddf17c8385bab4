/*
 * Turns a batch of render nodes into fewer draws where their data allows it. DrawMeshNodeBatch
 * hands an instanced batch on whole; otherwise it walks the items, grows a run of compatible
 * neighbours and sends it to DrawStaticBatch, which draws ranges of shared buffers, or to
 * DrawDynamicBatch, whose jobs write world-space vertices into a dynamic chunk. Nodes that fit
 * neither use their own draw callback. The run checks in DrawMeshNodeBatch are preconditions of
 * both batch functions, which take shared state from the first item alone. Both leave the device's
 * batching mode at 0.
 */
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/BatchIndices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/MeshData/MeshBuffers.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/GfxDevice/SharedDeviceData.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"

void SetDeviceWorldTransform(GfxDevice& device, const RenderNode& node)
{
    device.SetWorldMatrixAndType(node.localToWorld, node.transformType);
}

// Fills the gaps between the lowest and highest texture coordinate in the mask, so that they form
// one unbroken run; other channels pass through unchanged.
uint32_t WidenTexCoordChannels(uint32_t mask)
{
    uint32_t tex = mask & kVertexChannelMaskTexCoords;
    // __builtin_clz has no defined result for zero, so a mask without texture coordinates must
    // leave here.
    if (tex == 0)
        return mask;
    // Isolates the lowest set bit. With bits 3 and 5 set, low is 8 and high is 32, so 64 - 8 = 56
    // sets bits 3, 4 and 5.
    uint32_t low = tex & (0u - tex);
    uint32_t high = 1u << (31 - __builtin_clz(tex));
    return mask | ((high << 1) - low);
}

namespace
{
// The stride of a mesh whose channels all lie in stream 0 (0 otherwise).
uint32_t InterleavedStride(const SharedMeshData& mesh)
{
    const VertexData& vertices = mesh.vertexData;
    // Dynamic batching copies a vertex as one block of stride bytes, which needs every channel in
    // stream 0; callers take 0 as "cannot be batched".
    if (vertices.GetStream(0).channelMask != vertices.GetChannelMask())
        return 0;
    return vertices.GetStream(0).stride;
}

VertexChannelLayout LayoutOf(const SharedMeshData& mesh)
{
    VertexChannelLayout layout;
    // Copies the whole channel array by the layout's size, so the mesh's array must have the same
    // element type and at least as many entries.
    std::memcpy(layout.channels, mesh.vertexData.GetChannels(), sizeof(layout.channels));
    return layout;
}
}

// Limits a mesh by vertices and by vertices times channels, counted after widening: a position and
// two texture coordinates with one missing between them count as four channels, so 100 vertices
// make 400 attributes.
bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, int vertexCount)
{
    if (vertexCount > kDynamicBatchMaxMeshVertices || !mesh.HasVertexData())
        return false;
    if (vertexCount * __builtin_popcount(WidenTexCoordChannels(channelMask)) > kDynamicBatchMaxMeshAttributes)
        return false;
    return InterleavedStride(mesh) != 0;
}

const SubMesh* NodeSubMesh(const SharedMeshData& mesh, int subMeshIndex)
{
    // Without this check size() - 1 would wrap around and the clamp below would index into an
    // empty array.
    if (mesh.m_SubMeshes.empty())
        return nullptr;
    // Beyond the last (negative indices too, compared unsigned): the last.
    return &mesh.m_SubMeshes[std::min(size_t(uint32_t(subMeshIndex)), mesh.m_SubMeshes.size() - 1)];
}

// The default way to find a node's buffers and range, used when no hook is installed. False means
// that the node has nothing to draw.
bool PrepareSharedMeshDraw(GfxDevice&, const RenderNode& node, int subMeshIndex, uint32_t, PreparedMeshDraw& out)
{
    if (node.meshData == nullptr || node.meshData->shared == nullptr)
        return false;
    const SharedMeshData& mesh = *node.meshData->shared;
    const MeshBuffers* buffers = node.meshData->buffers;
    const SubMesh* sub = NodeSubMesh(mesh, subMeshIndex);
    if (buffers == nullptr || buffers->streams[0].buffer == nullptr || sub == nullptr)
        return false;
    // Reset only after the checks have passed, so a false return leaves the caller's value
    // untouched, and no stream of an earlier draw survives a true one.
    out = PreparedMeshDraw();
    out.indexBuffer = buffers->indexBuffer;
    // Stops at the first stream without a buffer, so the bound streams are contiguous from 0.
    for (int s = 0; s < kVertexStreamCount && buffers->streams[s].buffer != nullptr; ++s)
        out.streams[out.streamCount++] = VertexStreamSource{buffers->streams[s].buffer, buffers->streams[s].stride};
    out.range.topology = sub->topology;
    out.range.firstIndexByte = int32_t(sub->firstByte);
    out.range.indexCount = sub->indexCount;
    out.range.firstVertex = sub->firstVertex;
    out.range.vertexCount = sub->vertexCount;
    return true;
}

namespace
{
// An installed hook replaces the default completely; its false result is not retried with
// PrepareSharedMeshDraw. The instanced path receives this function as its callback, so both paths
// prepare meshes alike.
bool PrepareNode(GfxDevice& device, const RenderNode& node, int subMeshIndex, uint32_t mask, PreparedMeshDraw& out)
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    return hooks.prepareMeshDraw != nullptr ? hooks.prepareMeshDraw(device, node, subMeshIndex, mask, out)
                                            : PrepareSharedMeshDraw(device, node, subMeshIndex, mask, out);
}

void DrawOwn(GfxDevice& device, const RenderNodeQueue& queue, const RenderBatchItem& item)
{
    const RenderNode& node = queue.nodes[size_t(item.nodeIndex)];
    // A node without a callback draws nothing.
    if (node.drawCallback != nullptr)
        node.drawCallback(device, queue, item.nodeIndex, item.subMeshIndex);
}

bool HasAdditionalStreams(const RenderNode& node)
{
    return node.meshData != nullptr && node.meshData->additionalStreamCount > 0;
}

uint32_t ChannelBits(const SharedMeshData& mesh, uint32_t mask)
{
    return mesh.vertexData.GetChannelMask() & mask;
}

// Texture coordinates outside the widened mask may differ. Those inside must match in format and
// dimension, because a dynamic batch is read through the first mesh's declaration.
bool SameTexCoordFormats(const SharedMeshData& a, const SharedMeshData& b, uint32_t widened)
{
    for (int i = kVertexChannelTexCoord0; i < kVertexChannelTexCoord0 + 4; ++i)
    {
        if ((widened & (1u << i)) == 0)
            continue;
        const ChannelInfo& x = a.vertexData.GetChannel(i);
        const ChannelInfo& y = b.vertexData.GetChannel(i);
        if (x.format != y.format || x.dimension != y.dimension)
            return false;
    }
    return true;
}

// One mesh of a dynamic-batch job.
struct BatchJobMesh
{
    // Stays valid through the reference that DrawDynamicBatch holds until the jobs are complete.
    const SharedMeshData* mesh;
    Matrix4x4f world;
    int32_t firstVertex;
    int32_t vertexCount;
    // Points at the sub-mesh's first index inside the mesh's own index data, not at a copy.
    const uint16_t* indices;
    int32_t indexCount;
    // Set when the transform scales and the pass reads normals, which then need their length
    // restored.
    bool scale;
};

struct BatchJob
{
    GeometryJobData data;   // first: the device fills its write pointers
    BatchJobMesh meshes[kDynamicBatchMeshesPerJob];
    int32_t meshCount;
    // The number of vertices that earlier jobs of the group write. Knowing it up front lets each
    // job number its indices without waiting for the others.
    int32_t firstOutputVertex;
    int32_t mode;
    uint32_t channelMask;
};


// Writes the sub-mesh's vertices to out in world space, keeping the mesh's own interleaved layout.
// Position is read as three floats, and so are normal and tangent when the mesh has them and the
// pass asks for them.
void TransformMeshVertices(uint8_t* out, const BatchJobMesh& m, uint32_t channelMask)
{
    const SharedMeshData& mesh = *m.mesh;
    const uint32_t stride = InterleavedStride(mesh);
    const uint8_t* in = mesh.vertexData.GetDataPtr() + size_t(m.firstVertex) * stride;
    const ChannelInfo& position = mesh.vertexData.GetChannel(kVertexChannelPosition);
    const ChannelInfo& normal = mesh.vertexData.GetChannel(kVertexChannelNormal);
    const ChannelInfo& tangent = mesh.vertexData.GetChannel(kVertexChannelTangent);
    const bool normals = normal.IsValid() && (channelMask & (1u << kVertexChannelNormal)) != 0;
    const bool tangents = tangent.IsValid() && (channelMask & (1u << kVertexChannelTangent)) != 0;
    for (int v = 0; v < m.vertexCount; ++v, in += stride, out += stride)
    {
        // Copies the whole vertex first, so colours, texture coordinates and other untouched
        // channels arrive as they are; the steps below overwrite only what the transform changes.
        std::memcpy(out, in, stride);
        Vector3f p;
        // Goes through memcpy because a channel's offset in the byte data need not suit the
        // alignment of Vector3f.
        std::memcpy(&p, in + position.offset, sizeof(p));
        p = m.world.MultiplyPoint3(p);
        std::memcpy(out + position.offset, &p, sizeof(p));
        if (normals)
        {
            Vector3f n;
            std::memcpy(&n, in + normal.offset, sizeof(n));
            n = m.world.MultiplyVector3(n);
            if (m.scale)
            {
                float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                // A normal of zero or nearly zero length is kept as transformed, which avoids
                // dividing by zero.
                if (length > 1e-20f)
                    n = Vector3f(n.x / length, n.y / length, n.z / length);
            }
            std::memcpy(out + normal.offset, &n, sizeof(n));
        }
        if (tangents)
        {
            Vector3f t;
            std::memcpy(&t, in + tangent.offset, sizeof(t));
            t = m.world.MultiplyVector3(t);
            // Replaces three floats only; a fourth tangent component keeps the value copied with
            // the vertex.
            std::memcpy(out + tangent.offset, &t, sizeof(t));
        }
    }
}

// The job body: appends the meshes of one BatchJob to the output that the device has assigned. The
// write pointers come from entry, while the meshes come from the BatchJob behind userData, which
// must outlive the job.
void RunBatchJob(GeometryJobData* entry)
{
    BatchJob& job = *static_cast<BatchJob*>(entry->userData);
    uint8_t* vertices = static_cast<uint8_t*>(entry->vertexData);
    uint16_t* indices = entry->indexData;
    int outputVertex = job.firstOutputVertex;
    const bool strip = job.mode == kPrimitiveTriangleStrip;
    dynamic_array<uint16_t> quads(kMemTempJobAlloc);
    for (int i = 0; i < job.meshCount; ++i)
    {
        const BatchJobMesh& m = job.meshes[i];
        const uint16_t* source = m.indices;
        int count = m.indexCount;
        if (job.mode == kPrimitiveQuads)
        {
            // Four quad indices become the six of two triangles, so 8 indices need room for 12.
            // The scratch array is reused from mesh to mesh.
            quads.resize_uninitialized(size_t(count / 4 * 6));
            count = ExpandQuadIndices(quads.data(), m.indices, m.indexCount);
            source = quads.data();
        }
        // The return value moves the write position on, so it has to agree with the count reserved
        // through BatchIndexCountForMesh.
        if (indices != nullptr)
            indices += CopyBatchIndices(indices, source, count, m.firstVertex, outputVertex, strip);
        if (vertices != nullptr)
        {
            TransformMeshVertices(vertices, m, job.channelMask);
            vertices += size_t(m.vertexCount) * InterleavedStride(*m.mesh);
        }
        // Advances even when there is no vertex pointer, because the indices of the next mesh
        // depend on it.
        outputVertex += m.vertexCount;
    }
}

}  // namespace

// Draws sub-meshes of one combined mesh with a single DrawBuffers call. One world matrix serves
// them all, so the run must consist of nodes that share this mesh's buffers and transform.
void DrawStaticBatch(GfxDevice& device, const Matrix4x4f& world, const SharedMeshData& combined, const PreparedMeshDraw& buffers,
                     const RenderNodeQueue& queue, const RenderBatchItem* items, int count, uint32_t channelMask)
{
    device.SetBatchingMode(1);
    device.SetWorldMatrixAndType(world, 0);
    const bool tessellated = device.IsShaderActive(kShaderStageHull) || device.IsShaderActive(kShaderStageDomain);
    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    ranges.reserve(size_t(count));
    const SubMesh* previous = nullptr;
    for (int i = 0; i < count; ++i)
    {
        const SubMesh* sub = NodeSubMesh(combined, items[i].subMeshIndex);
        (void)queue;
        if (sub == nullptr)
            continue;
        // Lists can be placed end to end, but joining two strips this way would create extra
        // primitives between them.
        const bool joinable = sub->topology == kPrimitiveTriangles || sub->topology == kPrimitiveQuads;
        // Indices take two bytes each. A triangle sub-mesh at byte 0 with 36 indices ends at byte
        // 72; if the next starts there with 24, both become one range of 60 indices.
        if (previous != nullptr && joinable && previous->topology == sub->topology && !ranges.empty() &&
            previous->firstByte + 2 * previous->indexCount == sub->firstByte)
        {
            DrawBuffersRange& range = ranges.back();
            range.indexCount += int32_t(sub->indexCount);
            // The end has to be computed before firstVertex changes. Vertices 0 to 23 joined with
            // 24 to 39 give last = 40, so the range starts at 0 and holds 40 vertices.
            int last = std::max(range.firstVertex + range.vertexCount, int32_t(sub->firstVertex + sub->vertexCount));
            range.firstVertex = std::min(range.firstVertex, int32_t(sub->firstVertex));
            range.vertexCount = last - range.firstVertex;
            previous = sub;
            continue;
        }
        DrawBuffersRange range;
        range.topology = sub->topology;
        range.firstIndexByte = int32_t(sub->firstByte);
        range.indexCount = int32_t(sub->indexCount);
        // Quads go as triangles unless tessellation draws them; strips go as triangles under tessellation.
        if ((sub->topology == kPrimitiveQuads && !tessellated) || (sub->topology == kPrimitiveTriangleStrip && tessellated))
        {
            range.topology = kPrimitiveTriangles;
            range.firstIndexByte = int32_t(sub->triangleFirstByte);
            range.indexCount = int32_t(sub->triangleIndexCount);
        }
        range.firstVertex = int32_t(sub->firstVertex);
        range.vertexCount = int32_t(sub->vertexCount);
        ranges.push_back(range);
        previous = sub;
    }
    if (!ranges.empty())
        device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, ranges.data(), int(ranges.size()), buffers.declaration,
                           channelMask);
    device.SetBatchingMode(0);
}

// Merges small meshes by copying them, already transformed, into dynamic buffers, with one chunk
// and one draw per group. The items must have shared mesh data and agree with the first in
// topology, stride and channels, as DrawMeshNodeBatch checks.
void DrawDynamicBatch(GfxDevice& device, const RenderNodeQueue& queue, const RenderBatchItem* items, int count, uint32_t channelMask)
{
    if (count <= 0)
        return;
    const RenderNode& firstNode = queue.nodes[size_t(items[0].nodeIndex)];
    const SharedMeshData& firstMesh = *firstNode.meshData->shared;
    const SubMesh* firstSub = NodeSubMesh(firstMesh, items[0].subMeshIndex);
    const int mode = firstSub != nullptr ? firstSub->topology : kPrimitiveTriangles;
    device.SetBatchingMode(2);
    // One declaration, built from the first mesh's layout, describes the vertices of the whole
    // batch.
    VertexFormat* format = VertexFormatCache::Instance().FindOrCreate(LayoutOf(firstMesh));
    VertexDeclaration* declaration = format->GetDeclaration(channelMask);
    const uint32_t stride = InterleavedStride(firstMesh);
    const int workers = std::max(1, GetJobWorkerThreadCount());
    // The number of vertices after which a job is closed. The floor of 4000 keeps a high worker
    // count from splitting the work into tiny jobs.
    const int budget = std::max(4000, kDynamicBatchMaxIndices / workers);

    int next = 0;
    while (next < count)
    {
        const int groupEnd = std::min(count, next + kDynamicBatchNodesPerGroup);
        dynamic_array<BatchJob> jobs(kMemTempJobAlloc);
        dynamic_array<SharedMeshData*> references(kMemTempJobAlloc);
        int groupIndices = 0;
        int outputVertex = 0;
        bool open = false;
        int i = next;
        for (; i < groupEnd; ++i)
        {
            const RenderNode& node = queue.nodes[size_t(items[i].nodeIndex)];
            SharedMeshData* mesh = node.meshData->shared;
            const SubMesh* sub = NodeSubMesh(*mesh, items[i].subMeshIndex);
            if (sub == nullptr)
                continue;
            const bool firstInJob = !open || jobs.back().meshCount == 0;
            // The first mesh of a job is counted separately from those that follow it. The sum
            // must equal what RunBatchJob writes, as it sizes the job's output and the final draw.
            int indices = BatchIndexCountForMesh(mode, sub->indexCount, firstInJob);
            // Ends the group before this mesh, which then starts the next one. A group's first
            // mesh skips the test because no job is open yet, so the outer loop still moves
            // forward.
            if (open && groupIndices + indices >= kDynamicBatchMaxIndices)
                break;
            if (!open)
            {
                BatchJob& job = jobs.emplace_back();
                job.data = GeometryJobData{};
                job.meshCount = 0;
                job.firstOutputVertex = outputVertex;
                job.mode = mode;
                job.channelMask = channelMask;
                job.data.vertexStride = int32_t(stride);
                open = true;
                indices = BatchIndexCountForMesh(mode, sub->indexCount, true);
            }
            BatchJob& job = jobs.back();
            // The jobs read the mesh's vertices and indices later, so the mesh has to stay alive
            // until they are done.
            mesh->AddRef();
            references.push_back(mesh);
            BatchJobMesh& m = job.meshes[job.meshCount++];
            m.mesh = mesh;
            m.world = node.localToWorld;
            m.firstVertex = int32_t(sub->firstVertex);
            m.vertexCount = int32_t(sub->vertexCount);
            // firstByte is a byte offset and indices are 16 bits wide: byte 72 is index 36.
            m.indices = mesh->GetIndices() + sub->firstByte / 2;
            m.indexCount = int32_t(sub->indexCount);
            m.scale = (node.transformType & kTransformScaled) != 0 && (channelMask & (1u << kVertexChannelNormal)) != 0;
            job.data.vertexCount += sub->vertexCount;
            job.data.indexCount += indices;
            groupIndices += indices;
            outputVertex += sub->vertexCount;
            // Tested after adding, so a job may pass the budget by part of its last mesh; the mesh
            // limit is exact because meshes is a fixed array.
            if (job.data.vertexCount >= budget || job.meshCount == kDynamicBatchMeshesPerJob)
            {
                open = false;
                // A strip group consists of a single job, so closing it ends the group. The
                // increment keeps the mesh just added from being taken again by the next group.
                if (mode == kPrimitiveTriangleStrip)
                {
                    ++i;
                    break;
                }
            }
        }
        next = i;
        if (!jobs.empty())
        {
            // Scheduling needs the job data as one plain array. The userData addresses are taken
            // only now, when jobs has stopped growing, since growth could move its elements; jobs
            // must then stay in place until completion.
            dynamic_array<GeometryJobData> entries(kMemTempJobAlloc);
            entries.resize_uninitialized(jobs.size());
            for (size_t j = 0; j < jobs.size(); ++j)
            {
                entries[j] = jobs[j].data;
                entries[j].userData = &jobs[j];
            }
            DynamicVBOChunkHandle chunk;
            // RunBatchJob has already expanded quads to triangles, so the chunk is drawn as
            // triangles.
            const int chunkMode = mode == kPrimitiveQuads ? int(kPrimitiveTriangles) : mode;
            device.ScheduleDynamicVBOGeometryJobs(&RunBatchJob, nullptr, nullptr, entries.data(), int(entries.size()), chunkMode, &chunk);
            if (firstNode.properties != nullptr)
                device.SetShaderPropertiesShared(*firstNode.properties);
            // The vertices are already in world space, so a node's own matrix would transform them
            // twice.
            device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
            // The jobs finish and the chunk is released before it is drawn.
            device.CompleteDynamicVBOGeometryJobs();
            // Covers the group's whole output from vertex 0 and index 0, across all of its jobs.
            DynamicVBOChunkRange range{int32_t(stride), 0, outputVertex, 0, groupIndices};
            GfxDevice::DynamicVertexBuffers(device).DrawChunk(chunk, channelMask, firstMesh.vertexData.GetChannelMask(), declaration, &range, 1);
        }
        // Balances the AddRef calls, and only after completion, because until then a job may still
        // be reading a mesh.
        for (SharedMeshData* mesh : references)
            device.ReleaseSharedMeshData(mesh);
        if (next == i && jobs.empty() && next < count)
            ++next;   // a node without a sub-mesh
    }
    device.SetBatchingMode(0);
}

// Draws the items in order. Each pass of the loop consumes a static run, a dynamic run or a single
// node, and looks ahead only as far as the neighbours stay compatible.
void DrawMeshNodeBatch(GfxDevice& device, const RenderNodeQueue& queue, const RenderBatch& batch, uint32_t channelMask,
                       const ShaderPropertySheet* passDefaults)
{
    if (batch.count <= 0)
        return;
    // The instanced path takes the entire batch, so none of the run building below applies to it.
    if (batch.instancing != nullptr)
    {
        DrawNodesInstanced(device, *batch.instancing, queue, batch.items, batch.count, channelMask, &PrepareNode, passDefaults);
        return;
    }
    // Set once from the first node, so the nodes of a batch are expected to share their
    // properties.
    const RenderNode& first = queue.nodes[size_t(batch.items[0].nodeIndex)];
    if (first.properties != nullptr)
        device.SetShaderPropertiesShared(*first.properties);
    const uint32_t widened = WidenTexCoordChannels(channelMask);

    int i = 0;
    while (i < batch.count)
    {
        const RenderBatchItem& item = batch.items[i];
        const RenderNode& node = queue.nodes[size_t(item.nodeIndex)];
        if (!node.IsMeshKind() || node.meshData == nullptr || node.meshData->shared == nullptr)
        {
            DrawOwn(device, queue, item);
            ++i;
            continue;
        }
        PreparedMeshDraw prepared;
        // A mesh that cannot be prepared is skipped without a draw, and its callback is not called
        // either.
        if (!PrepareNode(device, node, item.subMeshIndex, channelMask, prepared))
        {
            ++i;
            continue;
        }
        const SharedMeshData& mesh = *node.meshData->shared;
        const SubMesh* sub = NodeSubMesh(mesh, item.subMeshIndex);
        const int mode = sub != nullptr ? sub->topology : kPrimitiveTriangles;
        // A strip counts one index more here: 10 indices give n = 11, while a triangle list of 36
        // stays at 36.
        const int n = (sub != nullptr ? sub->indexCount : 0) + (mode == kPrimitiveTriangleStrip ? 1 : 0);
        const int v = sub != nullptr ? sub->vertexCount : 0;

        if (node.staticBatched)
        {
            int end = i + 1;
            // Each strip is charged three extra indices towards the limit, so a strip of 10 counts
            // as 13.
            int64_t total = (sub != nullptr ? sub->indexCount : 0) + (mode == kPrimitiveTriangleStrip ? 3 : 0);
            for (; end < batch.count; ++end)
            {
                const RenderNode& other = queue.nodes[size_t(batch.items[end].nodeIndex)];
                // A run goes on only within one static batch. The tests below also demand the same
                // topology, the same first vertex buffer and the same channels among those the
                // pass reads.
                if (!other.staticBatched || other.staticBatchId != node.staticBatchId || other.meshData == nullptr || other.meshData->shared == nullptr)
                    break;
                const SubMesh* otherSub = NodeSubMesh(*other.meshData->shared, batch.items[end].subMeshIndex);
                PreparedMeshDraw otherPrepared;
                if (otherSub == nullptr || otherSub->topology != mode || !PrepareNode(device, other, batch.items[end].subMeshIndex, channelMask, otherPrepared) ||
                    otherPrepared.streams[0].buffer != prepared.streams[0].buffer ||
                    ChannelBits(*other.meshData->shared, channelMask) != ChannelBits(mesh, channelMask))
                    break;
                int64_t added = otherSub->indexCount + (mode == kPrimitiveTriangleStrip ? 3 : 0);
                // The total may reach the limit exactly; the node that would exceed it begins the
                // next run.
                if (total + added > kStaticBatchMaxIndices)
                    break;
                total += added;
            }
            // Used for a run of one as well, so end is at least i + 1 and the loop always
            // advances.
            DrawStaticBatch(device, node.localToWorld, mesh, prepared, queue, batch.items + i, end - i, channelMask);
            i = end;
            continue;
        }

        // An odd number of negative scale axes reverses triangle winding. Once the vertices are in
        // world space the draw uses the identity matrix, which no longer tells the device about
        // the flip.
        const bool oddNegative = (node.transformType & kTransformOddNegativeScale) != 0;
        if (prepared.streams[0].buffer != nullptr && !HasAdditionalStreams(node) && mode != kPrimitiveLineStrip && n < kDynamicBatchMaxIndices &&
            batch.dynamicBatchingAllowed && !oddNegative && CanDynamicBatchMesh(mesh, channelMask, v))
        {
            int end = i + 1;
            int64_t vertices = v;
            // Takes back the one strip index included in n and charges three instead: a strip of
            // 10 has n = 11 and starts at 13, like the strips added below.
            int64_t indices = n - (mode == kPrimitiveTriangleStrip ? 1 : 0) + (mode == kPrimitiveTriangleStrip ? 3 : 0);
            for (; end < batch.count; ++end)
            {
                const RenderNode& other = queue.nodes[size_t(batch.items[end].nodeIndex)];
                // The neighbour has to meet the same conditions as the first node, since its
                // vertices go through the same jobs and the same draw.
                if (other.staticBatched || (other.transformType & kTransformOddNegativeScale) != 0 || other.meshData == nullptr ||
                    other.meshData->shared == nullptr || HasAdditionalStreams(other) || !other.IsMeshKind())
                    break;
                const SharedMeshData& otherMesh = *other.meshData->shared;
                const SubMesh* otherSub = NodeSubMesh(otherMesh, batch.items[end].subMeshIndex);
                if (otherSub == nullptr || otherSub->topology != mode || !CanDynamicBatchMesh(otherMesh, channelMask, otherSub->vertexCount))
                    break;
                int64_t addedIndices = otherSub->indexCount + (mode == kPrimitiveTriangleStrip ? 3 : 0);
                // Added meshes must keep the vertex total below its limit, while the index total
                // may equal its own.
                if (vertices + otherSub->vertexCount >= kDynamicBatchMaxVertices || indices + addedIndices > kDynamicBatchMaxIndices)
                    break;
                PreparedMeshDraw otherPrepared;
                // The chunk has one stride and one declaration, so a mesh that differs in stride,
                // texture coordinate format or present channels would be read wrongly.
                if (!PrepareNode(device, other, batch.items[end].subMeshIndex, channelMask, otherPrepared) || InterleavedStride(otherMesh) != InterleavedStride(mesh) ||
                    !SameTexCoordFormats(mesh, otherMesh, widened) || ChannelBits(otherMesh, widened) != ChannelBits(mesh, widened))
                    break;
                vertices += otherSub->vertexCount;
                indices += addedIndices;
            }
            if (end - i > 1)
            {
                if (sub != nullptr && sub->indexCount > 0 && sub->vertexCount > 0)
                    DrawDynamicBatch(device, queue, batch.items + i, end - i, channelMask);
            }
            else
            {
                // A run of one is not copied. Its vertices stay in mesh space, so the device needs
                // the node's world matrix before the callback draws.
                SetDeviceWorldTransform(device, node);
                DrawOwn(device, queue, item);
            }
            i = end;
            continue;
        }
        // Reached by meshes that dynamic batching rules out, for example line strips, mirrored
        // nodes, large meshes or nodes with additional streams.
        DrawOwn(device, queue, item);
        ++i;
    }
}
