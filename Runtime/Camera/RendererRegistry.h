// RendererRegistry: the scene-wide table of renderers that culling walks each frame. Every enabled
// renderer on an active game object owns one node, addressed by its scene handle (an index into the
// parallel node, bounds and visibility arrays), so that culling jobs stream through flat arrays
// without touching renderer objects. Additions and removals asked while the registry is locked (script
// code running during a walk) wait in pending lists. The registry also tells renderers when they
// become visible or invisible.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Renderer;

// The static part's layout as the scene's occlusion data gives it: the number of static slots, the renderer index
// of each slot and the table of renderer instance identifiers those indices address (the loaded scenes' static
// renderers placed at their entries' first indices). No occlusion module is built here; a source is installed by
// whatever provides the data (tests do).
struct OcclusionStaticLayout
{
    int32_t staticCount = 0;
    const int32_t* slotRendererIndices = nullptr;  // staticCount entries
    const int32_t* rendererInstanceIDs = nullptr;
    int32_t rendererCount = 0;
};
// Fills the layout and answers true when occlusion data is loaded for the active scene.
typedef bool (*OcclusionStaticLayoutSource)(OcclusionStaticLayout& out);

enum SceneNodeFlags : uint32_t
{
    kSceneNodeLODGroupMask = 0x0FFFFFFFu,
    // The renderer's game object has a receiver of "OnWillRenderObject": the culling jobs gather it.
    kSceneNodeWillRenderObject = 1u << 28,
    kSceneNodeRemovalPending = 1u << 29,
    kSceneNodeShadowCasterShift = 30,
};

enum { kShadowCastersOnly = 3 };

struct SceneNode
{
    Renderer* renderer;
    int32_t layer;
    uint64_t sceneCullingMask;
    int32_t staticIndex;
    uint16_t lodDataSet;
    uint8_t lodMask;
    uint8_t rendererType;  // the renderer's type (RendererType), so that jobs need not read the renderer
    uint32_t flags;
};

// World bounds of a node: centre and half extents.
typedef AABB NodeBounds;

enum SceneVisibilityBits : uint8_t
{
    kVisibleThisFrame = 1,
    kVisibleLastFrame = 2,
    kBecameVisibleSent = 4,
};

class RendererRegistry
{
public:
    RendererRegistry();

    // Unlocked: appends a node and answers its handle. Locked: the addition waits; answers -1.
    int32_t AddRenderer(Renderer& renderer);
    // The node's renderer; null (with the error "Invalid SceneHandle") for a handle outside the nodes.
    Renderer* RemoveRenderer(int32_t handle);
    void CancelPendingAdd(Renderer& renderer);
    void LockAddRemove(bool lock) { m_LockCount += lock ? 1 : -1; }
    bool IsLocked() const { return m_LockCount > 0; }
    void ApplyPendingChanges();
    // Pending changes first; then the static part is rebuilt when that was asked for.
    void BeginCamera();
    void RequestStaticRebuild() { m_StaticRebuildRequested = true; }
    // The static part laid out anew from the installed occlusion layout (none: every node is dynamic).
    void RebuildStaticNodes();
    // Forgets the static part: every node becomes dynamic and the empty ones go.
    void Clear();
    static void SetOcclusionStaticLayoutSource(OcclusionStaticLayoutSource source);
    // Every node whose renderer has this type rewrites its node and bounds from the renderer.
    void RefreshNodesOfType(int rendererType);

    // The node's scene mask follows the scenes of its renderer's hierarchy root.
    void RefreshSceneCullingMask(int32_t handle);
    static uint64_t SceneCullingMaskOf(const Renderer& renderer);
    // Rewrites the node's layer, shadow mode, "OnWillRenderObject" receiver flag and bounds from its renderer.
    void RefreshNode(int32_t handle);

    // Culling found these dynamic nodes visible: renderers not seen last frame hear of it once.
    void MarkVisible(const int32_t* dynamicIndices, int count);
    // The second half of MarkVisible, for culling that set the visible bits itself.
    void SendBecameVisible(const int32_t* dynamicIndices, int count);
    // For culling jobs that mark the visible bits themselves (each job its own nodes).
    uint8_t* GetDynamicVisibilityForCulling() { return m_Visibility.data() + GetStaticNodeCount(); }
    // Once per frame: renderers seen last frame and not in this one hear of it; this frame's
    // visibility becomes last frame's.
    void EndFrameVisibility();

    int GetNodeCount() const { return int(m_Nodes.size()); }
    // The first nodes are the static part, node i holding static slot i (or empty); 0 without occlusion data.
    int GetStaticNodeCount() const { return m_StaticCount; }
    int GetDynamicNodeCount() const { return GetNodeCount() - GetStaticNodeCount(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const NodeBounds* GetNodeBounds() const { return m_Bounds.data(); }
    const uint8_t* GetVisibility() const { return m_Visibility.data(); }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + GetStaticNodeCount(); }
    const NodeBounds* GetDynamicNodeBounds() const { return m_Bounds.data() + GetStaticNodeCount(); }

    size_t GetPendingAddCount() const { return m_PendingAdds.size(); }
    size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }

private:
    struct PendingRendererAdd
    {
        Renderer* renderer;
        bool addFirst;
    };

    void WriteNodeFromRenderer(SceneNode& node, NodeBounds& bounds, Renderer& renderer) const;
    // Exchanges two nodes with their bounds and visibility; the renderers learn their new handles.
    void SwapNodes(size_t a, size_t b);
    int32_t AppendEmptyNode();

    dynamic_array<PendingRendererAdd> m_PendingAdds;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<NodeBounds> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    int32_t m_LockCount = 0;
    int32_t m_StaticCount = 0;
    bool m_StaticRebuildRequested = false;
};

// The process-wide registry (made on first use).
RendererRegistry& GetRendererRegistry();
