/*
 * Holds per-frame renderers in lists that point at them without owning them, with a back pointer
 * in each renderer so that either side can go first. Initialize derives flags, transform type and
 * world bounds; Add then copies the values culling needs into two parallel arrays, so a renderer
 * has to be initialized before it is added. During drawing, EmitRenderNode turns a renderer into a
 * queue record. The yearly-looking bookkeeping of camera lists is a small array searched by camera
 * id, emptied and trimmed by the frame's clear.
 */
#include "Runtime/Camera/IntermediateRenderer.h"
#include <algorithm>
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/GfxDevice/ShaderData/ThreadSharedObject.h"

namespace
{
struct CameraList
{
    int32_t cameraID;
    IntermediateRendererList* list;
};

dynamic_array<CameraList>& CameraLists()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<CameraList>& s_Lists = *new dynamic_array<CameraList>(kMemRenderer);
    return s_Lists;
}
}  // namespace

IntermediateRenderer::~IntermediateRenderer()
{
    m_Flags &= ~kVisibleBit;
    // The list holds a raw pointer, which would dangle if the renderer did not take itself out
    // here.
    if (m_List != nullptr)
        m_List->Remove(*this);
    if (m_SharedData != nullptr)
        m_SharedData->Release();
}

int32_t ComputeIntermediateTransformType(const Matrix4x4f& matrix)
{
    const float t = 0.00001f;
    // Squared lengths ignore rotation and mirroring. A scale of 2 on all axes gives 4, 4, 4 and
    // type 1; scales 1, 2, 1 give a ratio of 4 and type 2.
    const float lengths[3] = {SqrMagnitude(matrix.GetAxisX()), SqrMagnitude(matrix.GetAxisY()), SqrMagnitude(matrix.GetAxisZ())};
    const auto unit = [t](float l) { return l >= 1.0f - t && l <= 1.0f + t; };
    if (unit(lengths[0]) && unit(lengths[1]) && unit(lengths[2]))
        return 0;
    const float smallest = std::min({lengths[0], lengths[1], lengths[2]});
    const float largest = std::max({lengths[0], lengths[1], lengths[2]});
    // A flattened axis has length 0; it skips the division and ends as type 2.
    if (smallest != 0.0f && largest / smallest < 1.0f + t)
        return 1;
    return 2;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& worldMatrix, const AABB& localBounds, int32_t materialID, uint32_t layer,
                                      uint64_t sceneCullingMask, int castShadows, bool receiveShadows)
{
    m_MaterialID = materialID;
    m_Layer = layer >= 32 ? 0 : layer;
    m_SceneCullingMask = sceneCullingMask;
    // The old fields are cleared first so a repeated Initialize does not mix settings. The shadow
    // mode keeps two bits: 5 would be stored as 1.
    m_Flags = (m_Flags & ~((3u << kCastShadowsShift) | (1u << kReceiveShadowsShift) | kMotionVectorsMask)) |
              (uint32_t(castShadows) & 3u) << kCastShadowsShift | (receiveShadows ? 1u : 0u) << kReceiveShadowsShift;
    m_WorldMatrix = worldMatrix;
    m_TransformType = ComputeIntermediateTransformType(worldMatrix);
    m_LocalBounds = localBounds;
    m_WorldBounds = TransformBox(localBounds, worldMatrix);
    m_Flags |= kVisibleBit;
}

void IntermediateRenderer::SetSharedData(ThreadSharedObjectBase* data)
{
    // Taking the new reference before dropping the old one keeps the object alive when the same
    // data is set again.
    if (data != nullptr)
        data->AddRef();
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = data;
}

void IntermediateRenderer::WriteBaseRenderNode(RenderNode& node) const
{
    node = RenderNode();
    node.localToWorld = m_WorldMatrix;
    node.transformType = m_TransformType;
    node.layer = int32_t(m_Layer);
    node.sortingKey = GetSortingKey();
    node.worldBounds = m_WorldBounds;
    node.instanceID = 0;
    node.renderer = nullptr;
}

int IntermediateRenderer::EmitRenderNode(RenderNodeQueue& queue)
{
    queue.nodes.push_back(RenderNode());
    // The record is filled in place at the end of the queue, so its index is the new size minus
    // one.
    WriteBaseRenderNode(queue.nodes.back());
    return int(queue.nodes.size()) - 1;
}

// ---- lists ----------------------------------------------------------------------------------

IntermediateRendererList::IntermediateRendererList() : m_Entries(kMemRenderer), m_Bounds(kMemRenderer)
{
}

IntermediateRendererList::~IntermediateRendererList()
{
    Clear();
}

void IntermediateRendererList::Add(IntermediateRenderer& renderer)
{
    // Leaving the old list first keeps a renderer in one list at a time; adding it again to the
    // same list moves it to the end.
    if (renderer.m_List != nullptr)
        renderer.m_List->Remove(renderer);
    if (m_Entries.size() == m_Entries.capacity())
    {
        const size_t doubled = std::max<size_t>(m_Entries.capacity() * 2, 1);
        m_Entries.reserve(doubled);
        m_Bounds.reserve(doubled);
    }
    // These are copies: a later change to the renderer's layer, mask, shadows or bounds reaches
    // the list only by adding it again.
    m_Entries.push_back(IntermediateRendererEntry{&renderer, renderer.GetLayer(), renderer.GetSceneCullingMask(),
                                                  uint32_t(renderer.GetCastShadows()) << kSceneNodeShadowCasterShift});
    m_Bounds.push_back(renderer.GetWorldBounds());
    renderer.m_List = this;
}

void IntermediateRendererList::Remove(IntermediateRenderer& renderer)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].renderer == &renderer)
        {
            m_Entries.erase(m_Entries.data() + i);
            // Entry i and bounds i describe the same renderer, so both arrays lose the same index.
            m_Bounds.erase(m_Bounds.data() + i);
            break;
        }
    if (renderer.m_List == this)
        renderer.m_List = nullptr;
}

void IntermediateRendererList::Clear()
{
    // Back pointers are reset before the entries go, or a renderer destroyed later would call
    // Remove on a list that may no longer exist.
    for (const IntermediateRendererEntry& entry : m_Entries)
        entry.renderer->m_List = nullptr;
    m_Entries.clear_elements();
    m_Bounds.clear_elements();
}

IntermediateRendererList& GetGlobalIntermediateRenderers()
{
    static IntermediateRendererList s_Global;
    return s_Global;
}

IntermediateRendererList* GetCameraIntermediateRenderers(int32_t cameraInstanceID, bool create)
{
    dynamic_array<CameraList>& lists = CameraLists();
    for (const CameraList& entry : lists)
        if (entry.cameraID == cameraInstanceID)
            return entry.list;
    // Id 0 gets no list even when create is set.
    if (!create || cameraInstanceID == 0)
        return nullptr;
    // Each list is allocated on its own, so its pointer survives growth of this array, until the
    // frame's clear deletes the list.
    lists.push_back(CameraList{cameraInstanceID, VELMO_NEW(IntermediateRendererList, kMemRenderer)()});
    return lists.back().list;
}

void ClearAllIntermediateRendererLists()
{
    GetGlobalIntermediateRenderers().Clear();
    // A list left empty for a whole frame belongs to a camera that no longer gets renderers (or is gone): it goes.
    dynamic_array<CameraList>& lists = CameraLists();
    size_t kept = 0;
    for (size_t i = 0; i < lists.size(); ++i)
    {
        if (lists[i].list->GetCount() == 0)
        {
            VELMO_DELETE(lists[i].list, kMemRenderer);
            continue;
        }
        lists[i].list->Clear();
        // Survivors move down over deleted slots: counts of 2, 0, 1 keep the first in slot 0,
        // delete the second and move the third to slot 1. Both survivors are now empty and go at
        // the next clear unless refilled.
        lists[kept++] = lists[i];
    }
    lists.resize_uninitialized(kept);
}
