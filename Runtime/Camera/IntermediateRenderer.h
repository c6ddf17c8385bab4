// IntermediateRenderer: a renderer without a component, made for one frame so that geometry no renderer
// component owns (a canvas's batches drawn in camera or world space) is culled, sorted and drawn by the
// cameras' render loops with the scene's renderers. It sits in an IntermediateRendererList: a camera's own
// (only that camera sees it) or the global one (every camera does); the lists are emptied once per frame,
// after the cameras drew, and their owners destroy the renderers then.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"

class IntermediateRendererList;
class ThreadSharedObjectBase;

class IntermediateRenderer
{
public:
    // Bits of the flags word the cameras read (the layout of the component renderers' packed settings).
    enum
    {
        kCastShadowsShift = 6,
        kReceiveShadowsShift = 8,
        kMotionVectorsMask = 7u << 9,   // bits 9..11: an intermediate renderer never asks for motion vectors
        kVisibleBit = 1u << 12,
    };

    explicit IntermediateRenderer(int rendererType) : m_RendererType(rendererType) {}
    IntermediateRenderer(const IntermediateRenderer&) = delete;
    IntermediateRenderer& operator=(const IntermediateRenderer&) = delete;
    // Leaves its list and drops the shared data it holds.
    virtual ~IntermediateRenderer();

    // Material, layer (32 or more stores 0), scene mask, shadow settings (motion vectors off), the matrix with its
    // transform type, and local and world bounds; then the renderer counts as visible.
    void Initialize(const Matrix4x4f& worldMatrix, const AABB& localBounds, int32_t materialID, uint32_t layer, uint64_t sceneCullingMask,
                    int castShadows, bool receiveShadows);

    // Writes the renderer's record at the end of the queue: its index, or kNoRenderNode when there is nothing to draw.
    virtual int EmitRenderNode(RenderNodeQueue& queue);
    // The last tie-break of the light pre-pass order between records of equal keys (a canvas batch's sort value).
    virtual uint16_t GetExtraSortWord() const { return 0; }

    int GetRendererType() const { return m_RendererType; }
    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    uint64_t GetSceneCullingMask() const { return m_SceneCullingMask; }
    int GetMaterialCount() const { return 1; }
    // The one material, whatever the index.
    int32_t GetMaterialID(int index = 0) const
    {
        (void)index;
        return m_MaterialID;
    }
    uint32_t GetFlags() const { return m_Flags; }
    int GetCastShadows() const { return int((m_Flags >> kCastShadowsShift) & 3u); }
    bool GetReceiveShadows() const { return ((m_Flags >> kReceiveShadowsShift) & 1u) != 0; }
    int GetMotionVectors() const { return int((m_Flags & kMotionVectorsMask) >> 9); }
    bool IsVisible() const { return (m_Flags & kVisibleBit) != 0; }
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    int32_t GetTransformType() const { return m_TransformType; }
    const AABB& GetLocalBounds() const { return m_LocalBounds; }
    const AABB& GetWorldBounds() const { return m_WorldBounds; }

    // The 64-bit sorting word: the sorting key (layer value and order, Renderer::ComposeSortingKey) in the low half,
    // the sort-unit word in the high half (0xFFFFF000: no unit).
    void SetSortingWord(uint64_t word) { m_SortingWord = word; }
    uint64_t GetSortingWord() const { return m_SortingWord; }
    uint32_t GetSortingKey() const { return uint32_t(m_SortingWord); }
    // What the draw records of the renderer sort by, as a component renderer's records do (layer id and order).
    void SetSortingPosition(int32_t sortingLayer, int32_t sortingOrder)
    {
        m_SortingLayer = sortingLayer;
        m_SortingOrder = sortingOrder;
    }
    int32_t GetSortingLayer() const { return m_SortingLayer; }
    int32_t GetSortingOrder() const { return m_SortingOrder; }

    // Shared data: one reference is taken here and dropped with the renderer.
    void SetSharedData(ThreadSharedObjectBase* data);
    ThreadSharedObjectBase* GetSharedData() const { return m_SharedData; }

    // The list the renderer is in (null when none); kept by the list.
    IntermediateRendererList* GetList() const { return m_List; }

protected:
    // The part of a record every intermediate renderer writes: matrix, transform type, layer, bounds, sorting key,
    // instance id 0 and no renderer component, no materials (the draw records name the material).
    void WriteBaseRenderNode(RenderNode& node) const;

private:
    friend class IntermediateRendererList;

    int m_RendererType;
    uint32_t m_Flags = (1u << kCastShadowsShift) | (1u << kReceiveShadowsShift);
    Matrix4x4f m_WorldMatrix;
    int32_t m_TransformType = 0;
    AABB m_LocalBounds;
    AABB m_WorldBounds;
    uint64_t m_SortingWord = uint64_t(0xFFFFF000u) << 32 | kDefaultSortingKey;
    int32_t m_SortingLayer = 0;
    int32_t m_SortingOrder = 0;
    int32_t m_MaterialID = 0;
    ThreadSharedObjectBase* m_SharedData = nullptr;
    uint32_t m_Layer = 0;
    uint64_t m_SceneCullingMask = 0;
    IntermediateRendererList* m_List = nullptr;
};

// The transform type of a world matrix (tolerance 0.00001 on the squared axis lengths): 0 unscaled, 1 uniformly
// scaled, 2 otherwise.
int32_t ComputeIntermediateTransformType(const Matrix4x4f& matrix);

// A camera's renderer registry of intermediate renderers: one entry per renderer (layer, scene mask, a flags word with
// the cast-shadow mode in bits 30..31) and its world bounds, each array growing by doubling.
struct IntermediateRendererEntry
{
    IntermediateRenderer* renderer;
    uint32_t layer;
    uint64_t sceneCullingMask;
    uint32_t flags;
};

class IntermediateRendererList
{
public:
    IntermediateRendererList();
    // The renderers still listed are forgotten, not destroyed (their owners destroy them).
    ~IntermediateRendererList();
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    // Appends the renderer (taking it out of any list it was in).
    void Add(IntermediateRenderer& renderer);
    void Remove(IntermediateRenderer& renderer);
    // Forgets every renderer.
    void Clear();

    int GetCount() const { return int(m_Entries.size()); }
    const IntermediateRendererEntry* GetEntries() const { return m_Entries.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }

private:
    dynamic_array<IntermediateRendererEntry> m_Entries;
    dynamic_array<AABB> m_Bounds;
};

// The list every camera culls.
IntermediateRendererList& GetGlobalIntermediateRenderers();
// The list only the camera of this instance id culls (made on first use); null for id 0 without create.
IntermediateRendererList* GetCameraIntermediateRenderers(int32_t cameraInstanceID, bool create);
// Empties the global list and every camera's list (once per frame, after the cameras drew).
void ClearAllIntermediateRendererLists();
