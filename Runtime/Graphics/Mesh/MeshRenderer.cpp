/*
 * Keeps a renderer tied to its mesh and turns the pair into a render node. UpdateCachedMesh
 * resolves the stored ids to pointers and links the renderer into the meshes' user lists; the
 * messages sent through those lists then refresh the bounds and mark the positions as possibly
 * changed. EmitRenderNode first runs PrepareForDraw, which uploads pending mesh changes and may
 * build an internal mesh of last positions, and then fills a payload that holds references until
 * the node is cleaned up. Uploading and building belong to the main thread, so jobs must ask
 * IsReadyToDraw beforehand.
 */
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include <new>
#include <algorithm>
#include <atomic>
#include <cstring>
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshGpuBuffers.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(MeshRenderer, 23, &ProduceNativeObject<MeshRenderer>, &MeshRenderer::InitializeClass, nullptr, nullptr)

namespace
{
Mesh* ResolveMesh(int32_t instanceID)
{
    // An id that belongs to another kind of object gives null, just like one that resolves to
    // nothing.
    return dynamic_cast<Mesh*>(PPtrBase::Resolve(instanceID));
}

// The renderer's per-object motion mode (RendererMotionVectors of the motion-vector loop).
constexpr uint8_t kPerObjectMotion = 1;
// Written by the rendering thread, read by culling jobs asking whether a renderer is ready.
std::atomic<int32_t> s_MotionVectorsFrame{-100};

bool MotionVectorsDrawnLately()
{
    const int32_t frame = GetEngineFrameCount();
    // Relaxed order is enough because only the number itself is passed between the threads and no
    // other data depends on it.
    const int32_t drawn = s_MotionVectorsFrame.load(std::memory_order_relaxed);
    // With 10 as the drawn frame this holds in frames 10 and 11 and fails from 12 on. The second
    // test rejects a drawn frame that lies ahead of the counter, where the difference would be
    // negative and pass the first.
    return frame - drawn <= 1 && frame >= drawn;
}
}  // namespace

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode), m_MeshNode(this), m_AdditionalMeshNode(this) {}

void MeshRenderer::InitializeClass()
{
    MessageHandlerTable& table = MessageHandlerTableInstance();
    table.RegisterHandler(GetTypeRecordStatic(), kOnDidModifyMeshBounds, &OnMeshChanged, nullptr);
    table.RegisterHandler(GetTypeRecordStatic(), kOnDidModifyMesh, &OnMeshChanged, nullptr);
    table.RegisterHandler(GetTypeRecordStatic(), kOnDidModifyMeshDelete, &OnMeshDeleted, Mesh::GetTypeRecordStatic());
}

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    // Only the additional streams' reference is stored at this level; m_MeshID comes from
    // SetSharedMesh.
    TransferField(transfer, "m_AdditionalVertexStreams", m_AdditionalVertexStreams, 1);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(MeshRenderer)

void MeshRenderer::OnMeshChanged(Object* receiver, int, MessageData&)
{
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(receiver);
    renderer.m_PositionsMayHaveChanged = true;
    renderer.UpdateLocalBounds();
}

void MeshRenderer::OnMeshDeleted(Object* receiver, int, MessageData&)
{
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(receiver);
    // Both pointers are cleared whichever mesh the message is about, and the bounds fall back to
    // the zero box. The ids stay, so a later UpdateCachedMesh resolves them again.
    renderer.m_CachedMesh = nullptr;
    renderer.m_CachedAdditionalMesh = nullptr;
    renderer.UpdateLocalBounds();
}

void MeshRenderer::ReleaseBeforeDestroy()
{
    // The internal mesh is deleted and both nodes leave the meshes' user lists before the base
    // class lets go, so no mesh can send a message to a renderer that is gone.
    DropLastPositions();
    MeshList::Unlink(m_MeshNode);
    MeshList::Unlink(m_AdditionalMeshNode);
    Renderer::ReleaseBeforeDestroy();
}

void MeshRenderer::PostLoad(int mode)
{
    Renderer::PostLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(int32_t meshInstanceID)
{
    m_MeshID = meshInstanceID;
    UpdateCachedMesh();
}

void MeshRenderer::SetAdditionalVertexStreams(int32_t meshInstanceID)
{
    m_AdditionalVertexStreams.SetInstanceID(meshInstanceID);
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = ResolveMesh(m_MeshID);
    if (mesh != m_CachedMesh)
    {
        // The batch range counts submeshes of the mesh being replaced and means nothing in another
        // one. A first assignment, with nothing cached yet, keeps the range the renderer already
        // has.
        if (m_CachedMesh != nullptr)
            ClearStaticBatchInfo();
        m_CachedMesh = mesh;
        m_PositionsMayHaveChanged = true;
        // Positions of the previous mesh are forgotten even when the vertex counts agree;
        // otherwise swapping meshes would look like motion.
        m_DrawnPositions.resize_uninitialized(0);
        // The node can sit in one list at a time, so it leaves the old mesh's list before it joins
        // the new one.
        MeshList::Unlink(m_MeshNode);
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshNode);
    }
    Mesh* additional = ResolveMesh(m_AdditionalVertexStreams.GetInstanceID());
    if (additional != m_CachedAdditionalMesh)
    {
        m_CachedAdditionalMesh = additional;
        MeshList::Unlink(m_AdditionalMeshNode);
        if (additional != nullptr)
            additional->AddObjectUser(m_AdditionalMeshNode);
    }
    UpdateLocalBounds();
}

void MeshRenderer::UpdateLocalBounds()
{
    AABB bounds = AABB::zero;
    if (m_CachedMesh != nullptr)
    {
        const uint32_t subMeshes = m_CachedMesh->CountSubMeshes();
        const uint32_t first = GetStaticBatchFirstSubMesh();
        const uint32_t count = GetStaticBatchSubMeshCount();
        // A count of 0 means the renderer is not limited to a range and takes the box of the whole
        // mesh. A range that starts past the last submesh leaves the zero box.
        if (count == 0)
            bounds = m_CachedMesh->GetLocalAABB();
        else if (first < subMeshes)
        {
            // The box around the batch's submeshes.
            Vector3f low = m_CachedMesh->GetSubMesh(first).localAABB.GetMin();
            Vector3f high = m_CachedMesh->GetSubMesh(first).localAABB.GetMax();
            // The range is cut at the mesh's end: with first 2, count 3 and four submeshes, the
            // box starts from submesh 2 and grows by submesh 3 only.
            for (uint32_t s = first + 1; s < first + count && s < subMeshes; ++s)
            {
                const AABB& b = m_CachedMesh->GetSubMesh(s).localAABB;
                for (int k = 0; k < 3; ++k)
                {
                    low[k] = std::min(low[k], b.GetMin()[k]);
                    high[k] = std::max(high[k], b.GetMax()[k]);
                }
            }
            // AABB takes a centre and half sizes: an axis running from 2 to 6 gives centre 4 and
            // extent 2.
            bounds = AABB((low + high) * 0.5f, (high - low) * 0.5f);
        }
    }
    SetLocalAABB(bounds);
}

namespace
{
bool HasChangesToUpload(const Mesh* mesh)
{
    // Null counts as nothing to upload, so callers can pass the additional mesh without testing
    // it.
    return mesh != nullptr && (mesh->GetStateBits() & (kMeshVerticesDirty | kMeshIndicesDirty)) != 0;
}
}  // namespace

bool MeshRenderer::IsReadyToDraw() const
{
    return m_CachedMesh == nullptr || (!HasChangesToUpload(m_CachedMesh) && !HasChangesToUpload(m_CachedAdditionalMesh) &&
                                       !(m_PositionsMayHaveChanged && KeepsLastPositions()));
}

bool MeshRenderer::PrepareForDraw()
{
    if (m_CachedMesh == nullptr)
        return false;
    if (HasChangesToUpload(m_CachedMesh))
        m_CachedMesh->UploadGpuBuffers();
    if (HasChangesToUpload(m_CachedAdditionalMesh))
        m_CachedAdditionalMesh->UploadGpuBuffers();
    UpdateLastPositions();
    return true;
}

void MeshRenderer::NoteMotionVectorsDrawn(int32_t frame)
{
    s_MotionVectorsFrame.store(frame, std::memory_order_relaxed);
}

bool MeshRenderer::KeepsLastPositions() const
{
    // The last positions travel in the additional-streams slot, so a renderer that uses that slot
    // itself keeps none. The mesh has to be readable because its positions are fetched and
    // compared on the CPU.
    return m_CachedMesh != nullptr && m_CachedAdditionalMesh == nullptr && GetMotionVectors() == kPerObjectMotion && m_CachedMesh->IsReadable() &&
           MotionVectorsDrawnLately();
}

bool MeshRenderer::HasLastPositionsThisFrame() const
{
    return m_LastPositionsFrame == GetEngineFrameCount() && m_LastPositionsFrame >= 0 && m_LastPositionsMesh != nullptr;
}

void MeshRenderer::DropLastPositions()
{
    if (Mesh* kept = ResolveMesh(m_LastPositionsMeshID))
        DeleteObjectNow(kept);
    m_LastPositionsMeshID = 0;
    m_LastPositionsMesh = nullptr;
    m_LastPositionsFrame = -1;
    m_DrawnPositions.clear();
}

void MeshRenderer::UpdateLastPositions()
{
    // A change that arrives after this frame's last positions were built leaves the flag set and
    // is compared in a later frame. Handling it now would overwrite the positions that this
    // frame's nodes refer to.
    if (!m_PositionsMayHaveChanged || HasLastPositionsThisFrame())
        return;
    if (!KeepsLastPositions())
    {
        // Not asked for now (this may run in a culling job: only the renderer's own arrays change): the next keeping
        // starts from the positions drawn then. The internal mesh stays for then.
        m_DrawnPositions.resize_uninitialized(0);
        m_LastPositionsFrame = -1;
        return;
    }
    // Cleared only once positions are really kept. While they are not, the flag stays set, so the
    // first keeping draw takes its starting positions.
    m_PositionsMayHaveChanged = false;
    const uint32_t count = m_CachedMesh->GetVertexCount();
    dynamic_array<Vector3f> current(kMemTempAlloc);
    current.resize_uninitialized(count);
    if (count != 0)
        m_CachedMesh->GetPositions(current.data());
    // A mesh of another vertex count has no last positions to compare with: it starts without motion.
    const bool moved = m_DrawnPositions.size() == count && count != 0 &&
                       std::memcmp(m_DrawnPositions.data(), current.data(), sizeof(Vector3f) * count) != 0;
    if (moved)
    {
        Mesh* kept = ResolveMesh(m_LastPositionsMeshID);
        if (kept == nullptr)
        {
            kept = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemRenderer, ObjectCreationMode::Register));
            kept->ApplyHideFlags(0x3D);
            kept->SetObjectName("Last Positions");
            m_LastPositionsMeshID = kept->GetInstanceID();
        }
        m_LastPositionsMesh = kept;
        // Both channels of the internal mesh override the drawn mesh's: the positions are the mesh's own.
        kept->SetVertices(current.data(), count);
        // The old positions go in as three floats per vertex. This has to happen before
        // m_DrawnPositions is overwritten below.
        kept->SetUv(3, &m_DrawnPositions[0].x, 3, count);
        kept->UploadGpuBuffers();
        m_LastPositionsFrame = GetEngineFrameCount();
    }
    // Stored whether or not anything moved. A first draw of 100 vertices finds an empty array and
    // only records them; the next changed set of 100 then counts as motion.
    m_DrawnPositions.resize_uninitialized(count);
    if (count != 0)
        std::memcpy(m_DrawnPositions.data(), current.data(), sizeof(Vector3f) * count);
}

int MeshRenderer::EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request)
{
    // A job asks only for renderers that are ready, so the preparation uploads nothing there.
    if (!PrepareForDraw())
        return -1;
    RenderNode& node = queue.nodes[size_t(request.nodeIndex)];
    // Tested before the payload exists, so leaving here has no references to give back.
    if (!WriteBaseRenderNode(node, request, 0))
        return kRenderNodeLeftToMainThread;
    node.kind = kRenderNodeMeshRenderer;
    node.staticBatched = IsStaticBatched();
    // The mesh's id names the node's geometry: the static-batch draw joins only nodes of one combined mesh, and the
    // render loops' opaque orders keep such nodes together.
    node.staticBatchId = int32_t(m_CachedMesh->GetMeshID());
    // The record lives in the scratch, so a frame's nodes cost no heap allocation each.
    MeshRenderingData* data = new (RenderNodeQueue::AllocScratch(request, sizeof(MeshRenderingData))) MeshRenderingData();
    // This frame's last positions ride as the node's additional streams (a renderer with streams of its own keeps none).
    Mesh* lastPositions = m_CachedAdditionalMesh == nullptr && HasLastPositionsThisFrame() ? m_LastPositionsMesh : nullptr;
    // Init takes references on the meshes' shared data and buffers, which is why the cleanup
    // callback must be set along with the draw callback.
    data->Init(*m_CachedMesh, lastPositions != nullptr ? lastPositions : m_CachedAdditionalMesh, GetInstanceID());
    node.hasLastPositions = lastPositions != nullptr;
    node.meshData = data;
    node.drawCallback = &DrawMeshNode;
    node.cleanupCallback = &ReleaseMeshNode;
    return request.nodeIndex;
}

int32_t MeshRenderer::GetStaticBatchMesh() const
{
    return IsStaticBatched() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}
