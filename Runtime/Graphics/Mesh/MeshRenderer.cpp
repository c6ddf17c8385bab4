#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include <new>
#include <algorithm>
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
    return dynamic_cast<Mesh*>(PPtrBase::Resolve(instanceID));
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
    TransferField(transfer, "m_AdditionalVertexStreams", m_AdditionalVertexStreams, 1);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(MeshRenderer)

void MeshRenderer::OnMeshChanged(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->UpdateLocalBounds();
}

void MeshRenderer::OnMeshDeleted(Object* receiver, int, MessageData&)
{
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(receiver);
    renderer.m_CachedMesh = nullptr;
    renderer.m_CachedAdditionalMesh = nullptr;
    renderer.UpdateLocalBounds();
}

void MeshRenderer::ReleaseBeforeDestroy()
{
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
        if (m_CachedMesh != nullptr)
            ClearStaticBatchInfo();
        m_CachedMesh = mesh;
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
        if (count == 0)
            bounds = m_CachedMesh->GetLocalAABB();
        else if (first < subMeshes)
        {
            // The box around the batch's submeshes.
            Vector3f low = m_CachedMesh->GetSubMesh(first).localAABB.GetMin();
            Vector3f high = m_CachedMesh->GetSubMesh(first).localAABB.GetMax();
            for (uint32_t s = first + 1; s < first + count && s < subMeshes; ++s)
            {
                const AABB& b = m_CachedMesh->GetSubMesh(s).localAABB;
                for (int k = 0; k < 3; ++k)
                {
                    low[k] = std::min(low[k], b.GetMin()[k]);
                    high[k] = std::max(high[k], b.GetMax()[k]);
                }
            }
            bounds = AABB((low + high) * 0.5f, (high - low) * 0.5f);
        }
    }
    SetLocalAABB(bounds);
}

namespace
{
bool HasChangesToUpload(const Mesh* mesh)
{
    return mesh != nullptr && (mesh->GetStateBits() & (kMeshVerticesDirty | kMeshIndicesDirty)) != 0;
}
}  // namespace

bool MeshRenderer::IsReadyToDraw() const
{
    return m_CachedMesh == nullptr || (!HasChangesToUpload(m_CachedMesh) && !HasChangesToUpload(m_CachedAdditionalMesh));
}

bool MeshRenderer::PrepareForDraw()
{
    if (m_CachedMesh == nullptr)
        return false;
    if (HasChangesToUpload(m_CachedMesh))
        m_CachedMesh->UploadGpuBuffers();
    if (HasChangesToUpload(m_CachedAdditionalMesh))
        m_CachedAdditionalMesh->UploadGpuBuffers();
    return true;
}

int MeshRenderer::EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request)
{
    // A job asks only for renderers that are ready, so the preparation uploads nothing there.
    if (!PrepareForDraw())
        return -1;
    RenderNode& node = queue.nodes[size_t(request.nodeIndex)];
    if (!WriteBaseRenderNode(node, request, 0))
        return kRenderNodeLeftToMainThread;
    node.kind = kRenderNodeMeshRenderer;
    node.staticBatched = IsStaticBatched();
    // The mesh's id names the node's geometry: the static-batch draw joins only nodes of one combined mesh, and the
    // render loops' opaque orders keep such nodes together.
    node.staticBatchId = int32_t(m_CachedMesh->GetMeshID());
    // The record lives in the scratch, so a frame's nodes cost no heap allocation each.
    MeshRenderingData* data = new (RenderNodeQueue::AllocScratch(request, sizeof(MeshRenderingData))) MeshRenderingData();
    data->Init(*m_CachedMesh, m_CachedAdditionalMesh, GetInstanceID());
    node.meshData = data;
    node.drawCallback = &DrawMeshNode;
    node.cleanupCallback = &ReleaseMeshNode;
    return request.nodeIndex;
}

int32_t MeshRenderer::GetStaticBatchMesh() const
{
    return IsStaticBatched() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}
