#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include <algorithm>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Renderer.h"

namespace
{
const uint64_t kDefaultSceneCullingMask = 0x8000000000000000ull;

bool ReceivesWillRenderObject(const Renderer& renderer)
{
    const GameObject* gameObject = renderer.GetGameObject();
    const int32_t index = kOnWillRenderObject.index;
    if (gameObject == nullptr || index < 0 || index >= 32 || (kOnWillRenderObject.options & kMessageTracked) == 0)
        return false;
    return (gameObject->GetSupportedMessages() & (1u << index)) != 0;
}
}  // namespace

RendererRegistry::RendererRegistry()
    : m_PendingAdds(kMemRenderer), m_PendingRemovals(kMemRenderer), m_Nodes(kMemRenderer), m_Bounds(kMemRenderer), m_Visibility(kMemRenderer)
{
}

RendererRegistry& GetRendererRegistry()
{
    // Never destroyed: a static one would free its arrays after the player has cleaned up the memory system, when
    // their allocator is gone and the blocks cannot be given back (they were lost, and reported as leaks).
    static RendererRegistry* registry = new RendererRegistry();
    return *registry;
}

void RendererRegistry::WriteNodeFromRenderer(SceneNode& node, NodeBounds& bounds, Renderer& renderer) const
{
    node.layer = int32_t(renderer.GetLayer());
    node.rendererType = uint8_t(renderer.GetRendererType() & 0x3F);
    node.flags = (node.flags & ~(3u << kSceneNodeShadowCasterShift | kSceneNodeWillRenderObject)) |
                 (uint32_t(renderer.GetCastShadows() & 3u) << kSceneNodeShadowCasterShift) |
                 (ReceivesWillRenderObject(renderer) ? uint32_t(kSceneNodeWillRenderObject) : 0u);
    bounds = renderer.GetWorldAABB();
}

int32_t RendererRegistry::AddRenderer(Renderer& renderer)
{
    if (IsLocked())
    {
        PendingRendererAdd* entry = nullptr;
        for (size_t i = m_PendingAdds.size(); i-- > 0;)
            if (m_PendingAdds[i].renderer == &renderer)
            {
                entry = &m_PendingAdds[i];
                break;
            }
        if (entry == nullptr)
        {
            m_PendingAdds.push_back(PendingRendererAdd{&renderer, true});
            entry = &m_PendingAdds.back();
        }
        entry->renderer = &renderer;
        entry->addFirst = true;
        // A node of this renderer still waiting to go: the new one must come after the removal.
        for (int32_t handle : m_PendingRemovals)
            if (m_Nodes[size_t(handle)].renderer == &renderer)
                entry->addFirst = false;
        return -1;
    }
    SceneNode node = {&renderer, 0, kDefaultSceneCullingMask, -1, 0, 0, 0, 0};
    NodeBounds bounds;
    WriteNodeFromRenderer(node, bounds, renderer);
    node.sceneCullingMask = SceneCullingMaskOf(renderer);
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_Visibility.push_back(0);
    return int32_t(m_Nodes.size() - 1);
}

Renderer* RendererRegistry::RemoveRenderer(int32_t handle)
{
    if (handle < 0 || size_t(handle) >= m_Nodes.size())
    {
        VELMO_LOG_ERROR("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_Nodes[size_t(handle)];
    Renderer* renderer = node.renderer;
    if (IsLocked())
    {
        for (PendingRendererAdd& add : m_PendingAdds)
            if (add.renderer != nullptr && add.renderer->GetSceneHandle() == handle)
            {
                add.renderer = nullptr;
                break;
            }
        node.flags |= kSceneNodeRemovalPending;
        // The renderer may be gone before the removal is applied: no notification may reach it.
        m_Visibility[size_t(handle)] = 0;
        if (std::find(m_PendingRemovals.begin(), m_PendingRemovals.end(), handle) == m_PendingRemovals.end())
            m_PendingRemovals.push_back(handle);
        return renderer;
    }
    if (handle < GetStaticNodeCount())
    {
        m_Visibility[size_t(handle)] = 0;
        node.renderer = nullptr;
        return renderer;
    }
    const size_t last = m_Nodes.size() - 1;
    // The last node always moves, an empty one too: skipping an empty last node would drop the removed
    // renderer's slot and shrink away the empty one, leaving the removed node's renderer listed.
    if (size_t(handle) != last)
    {
        m_Nodes[size_t(handle)] = m_Nodes[last];
        m_Bounds[size_t(handle)] = m_Bounds[last];
        m_Visibility[size_t(handle)] = m_Visibility[last];
        // A node waiting for removal keeps its renderer's handle at -1, and its waiting removal follows it: left
        // at the old place it would later take away whatever node came there, and leave this one behind.
        if ((m_Nodes[size_t(handle)].flags & kSceneNodeRemovalPending) != 0)
            std::replace(m_PendingRemovals.begin(), m_PendingRemovals.end(), int32_t(last), handle);
        else if (Renderer* moved = m_Nodes[size_t(handle)].renderer)
            moved->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
    return renderer;
}

void RendererRegistry::CancelPendingAdd(Renderer& renderer)
{
    for (PendingRendererAdd& add : m_PendingAdds)
        if (add.renderer == &renderer)
        {
            add.renderer = nullptr;
            return;
        }
}

void RendererRegistry::ApplyPendingChanges()
{
    if (IsLocked() || (m_PendingAdds.empty() && m_PendingRemovals.empty()))
        return;
    // Detached first: the renderers' refreshes may ask for more changes.
    dynamic_array<PendingRendererAdd> adds(kMemTempAlloc);
    adds.swap(m_PendingAdds);
    dynamic_array<int32_t> removals(kMemTempAlloc);
    removals.swap(m_PendingRemovals);
    for (PendingRendererAdd& add : adds)
        if (add.renderer != nullptr && add.addFirst)
            add.renderer->RefreshSceneRegistration();
    // Highest first, so that moving the last node never disturbs a handle still to go.
    std::sort(removals.begin(), removals.end());
    for (size_t i = removals.size(); i-- > 0;)
        RemoveRenderer(removals[i]);
    for (PendingRendererAdd& add : adds)
        if (add.renderer != nullptr && !add.addFirst)
            add.renderer->RefreshSceneRegistration();
}

uint64_t RendererRegistry::SceneCullingMaskOf(const Renderer& renderer)
{
    // The scenes of the renderer's hierarchy root (all of them without a transform).
    const GameObject* gameObject = renderer.GetGameObject();
    const Transform* transform = gameObject != nullptr ? static_cast<const Transform*>(gameObject->GetTransformComponent()) : nullptr;
    if (transform == nullptr)
        return ~uint64_t(0);
    const Transform* root = transform;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    const GameObject* rootObject = root->GetGameObject();
    return rootObject != nullptr ? rootObject->GetSceneCullingMask() : ~uint64_t(0);
}

void RendererRegistry::RefreshSceneCullingMask(int32_t handle)
{
    if (handle < 0 || size_t(handle) >= m_Nodes.size())
        return;
    SceneNode& node = m_Nodes[size_t(handle)];
    if (node.renderer != nullptr && (node.flags & kSceneNodeRemovalPending) == 0)
        node.sceneCullingMask = SceneCullingMaskOf(*node.renderer);
}

void RendererRegistry::RefreshNode(int32_t handle)
{
    if (handle < 0 || size_t(handle) >= m_Nodes.size())
        return;
    SceneNode& node = m_Nodes[size_t(handle)];
    if (node.renderer != nullptr && (node.flags & kSceneNodeRemovalPending) == 0)
        WriteNodeFromRenderer(node, m_Bounds[size_t(handle)], *node.renderer);
}

void RendererRegistry::MarkVisible(const int32_t* dynamicIndices, int count)
{
    const int first = GetStaticNodeCount();
    for (int i = 0; i < count; ++i)
        m_Visibility[size_t(first + dynamicIndices[i])] |= kVisibleThisFrame;
    SendBecameVisible(dynamicIndices, count);
}

void RendererRegistry::SendBecameVisible(const int32_t* dynamicIndices, int count)
{
    const int first = GetStaticNodeCount();
    LockAddRemove(true);
    for (int i = 0; i < count; ++i)
    {
        const size_t index = size_t(first + dynamicIndices[i]);
        if (m_Visibility[index] != kVisibleThisFrame)
            continue;
        m_Visibility[index] |= kBecameVisibleSent;
        if (Renderer* renderer = m_Nodes[index].renderer)
            renderer->BecameVisible();
    }
    LockAddRemove(false);
}

void RendererRegistry::EndFrameVisibility()
{
    LockAddRemove(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const uint8_t bits = m_Visibility[i];
        if (bits == kVisibleLastFrame && m_Nodes[i].renderer != nullptr)
            m_Nodes[i].renderer->BecameInvisible();
        m_Visibility[i] = uint8_t((m_Visibility[i] & kVisibleThisFrame) << 1);
    }
    LockAddRemove(false);
    ApplyPendingChanges();
}

namespace
{
OcclusionStaticLayoutSource s_OcclusionLayoutSource = nullptr;
}  // namespace

void RendererRegistry::SetOcclusionStaticLayoutSource(OcclusionStaticLayoutSource source)
{
    s_OcclusionLayoutSource = source;
}

void RendererRegistry::BeginCamera()
{
    ApplyPendingChanges();
    if (m_StaticRebuildRequested)
    {
        m_StaticRebuildRequested = false;
        RebuildStaticNodes();
    }
}

void RendererRegistry::Clear()
{
    m_StaticCount = 0;
    for (SceneNode& node : m_Nodes)
        node.staticIndex = -1;
    // Scanning upwards and looking at a slot again after each removal: the last node moves into it.
    for (size_t i = 0; i < m_Nodes.size();)
    {
        if (m_Nodes[i].renderer != nullptr)
        {
            ++i;
            continue;
        }
        const size_t last = m_Nodes.size() - 1;
        if (i != last)
            SwapNodes(i, last);
        m_Nodes.pop_back();
        m_Bounds.pop_back();
        m_Visibility.pop_back();
    }
}

void RendererRegistry::SwapNodes(size_t a, size_t b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_Visibility[a], m_Visibility[b]);
    for (size_t index : {a, b})
        if (Renderer* renderer = m_Nodes[index].renderer)
            if ((m_Nodes[index].flags & kSceneNodeRemovalPending) == 0)
                renderer->SetSceneHandle(int32_t(index));
}

int32_t RendererRegistry::AppendEmptyNode()
{
    m_Nodes.push_back(SceneNode{nullptr, 0, kDefaultSceneCullingMask, -1, 0, 0, 0, 0});
    m_Bounds.push_back(NodeBounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    m_Visibility.push_back(0);
    return int32_t(m_Nodes.size() - 1);
}

void RendererRegistry::RebuildStaticNodes()
{
    Clear();
    OcclusionStaticLayout layout;
    if (s_OcclusionLayoutSource == nullptr || !s_OcclusionLayoutSource(layout) || layout.staticCount <= 0)
        return;
    for (int32_t slot = 0; slot < layout.staticCount; ++slot)
    {
        const int32_t index = layout.slotRendererIndices != nullptr ? layout.slotRendererIndices[slot] : -1;
        Renderer* renderer = nullptr;
        if (index >= 0 && index < layout.rendererCount && layout.rendererInstanceIDs != nullptr)
            renderer = dynamic_cast<Renderer*>(PPtrBase::Resolve(layout.rendererInstanceIDs[index]));
        const int32_t handle = renderer != nullptr ? renderer->GetSceneHandle() : -1;
        // Every slot gets a node, a slot naming no renderer an empty one: the reordering below swaps each node
        // into the place of its slot, and a slot without a node would send it past the arrays.
        const int32_t nodeIndex = handle >= 0 && size_t(handle) < m_Nodes.size() && m_Nodes[size_t(handle)].renderer == renderer
                                      ? handle
                                      : AppendEmptyNode();
        m_Nodes[size_t(nodeIndex)].staticIndex = slot;
    }
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        while (m_Nodes[i].staticIndex != -1 && size_t(m_Nodes[i].staticIndex) != i)
            SwapNodes(i, size_t(m_Nodes[i].staticIndex));
    m_StaticCount = layout.staticCount;
}

void RendererRegistry::RefreshNodesOfType(int rendererType)
{
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        Renderer* renderer = m_Nodes[i].renderer;
        if (renderer != nullptr && renderer->GetRendererType() == rendererType)
            RefreshNode(int32_t(i));
    }
}
