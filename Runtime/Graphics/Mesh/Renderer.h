// Renderer: the base of the components that draw: the enabled flag, the material list, the static-batch
// range, local and world bounds, sorting layer and order, and the renderer's stored fields in their stored
// order. Every loaded renderer is in one process-wide list (GetRendererList); an enabled renderer on an
// active game object also holds a node in the scene that culling walks, through the hooks of
// RendererSceneHooks.h (its scene handle, -1 without a node). Lightmaps and probes are not here.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"

// A stored "PPtr<Material>": the material class belongs to the shader code.
struct MaterialReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Material>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferInstanceID(instanceID);
    }
};

// Renderer types (6 bits); types below 10 are components.
enum RendererType
{
    kRendererTypeNone = 0,
    kRendererTypeMesh = 1,
    kRendererTypeSprite = 3,
    kRendererTypeTrail = 5,
    kRendererTypeLine = 6,
    kRendererTypeSpriteMask = 9,
    kRendererTypeCanvasBatch = 10,
    kRendererTypeCount = 11,
};

class Renderer : public Velmo::Component
{
    VELMO_NATIVE_CLASS(Renderer)
public:
    Renderer(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    void PostLoad(int mode) override;
    void ReleaseBeforeDestroy() override;
    // The component's checks, then the static batch range cut to the material count.
    void CheckConsistency() override;
    // After defaults: ResetMaterialList.
    void RestoreContextDefaults() override { ResetMaterialList(); }
    // Exactly one material slot (the first kept, a new one empty); the static batch range cut to it.
    void ResetMaterialList();
    void OnDeactivated(int mode) override;
    // The game object's receivers changed: the node follows (it says whether "OnWillRenderObject" has one).
    void SupportedMessagesDidChange(uint32_t mask) override;

    // Scene membership: joins the scene when enabled on an active game object, leaves it otherwise.
    void RefreshSceneRegistration();
    int32_t GetSceneHandle() const { return m_SceneHandle; }
    // For the scene only: where its node now lives.
    void SetSceneHandle(int32_t handle) { m_SceneHandle = handle; }
    // Some camera started or stopped seeing the renderer: the game object hears "OnBecameVisible" or
    // "OnBecameInvisible".
    virtual void BecameVisible();
    virtual void BecameInvisible();
    bool IsVisibleInSomeCamera() const { return m_VisibleInSomeCamera; }
    // The small settings share one packed word: bits 6-7 cast shadows, 8 receive shadows, 10-11
    // motion vectors, 14-15 reflection probe usage, 16-17 light probe usage (the other bits belong to
    // the render data and are kept by every write).
    enum PackedSetting
    {
        kCastShadowsShift = 6,
        kReceiveShadowsShift = 8,
        kMotionVectorsShift = 10,
        kReflectionProbeUsageShift = 14,
        kLightProbeUsageShift = 16,
    };
    uint8_t GetCastShadows() const { return GetPackedSetting(kCastShadowsShift, 3); }
    // Indices into the baked lightmaps and the realtime system atlases; 0xFFFE and 0xFFFF mean none.
    uint16_t GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(uint16_t index) { m_LightmapIndex = index; }
    // Where the renderer's texels lie in its baked lightmap: scale x, y, offset x, y.
    const Vector4f& GetLightmapST() const { return m_LightmapTilingOffset; }
    void SetLightmapST(const Vector4f& st) { m_LightmapTilingOffset = st; }
    uint16_t GetLightmapIndexDynamic() const { return m_LightmapIndexDynamic; }
    void SetLightmapIndexDynamic(uint16_t index) { m_LightmapIndexDynamic = index; }
    // Where the renderer's texels lie in its realtime lightmap: scale x, y, offset x, y.
    const Vector4f& GetLightmapSTDynamic() const { return m_LightmapTilingOffsetDynamic; }
    void SetLightmapSTDynamic(const Vector4f& st) { m_LightmapTilingOffsetDynamic = st; }
    bool GetReceiveShadows() const { return GetPackedSetting(kReceiveShadowsShift, 1) != 0; }
    uint8_t GetMotionVectors() const { return GetPackedSetting(kMotionVectorsShift, 3); }
    uint8_t GetReflectionProbeUsage() const { return GetPackedSetting(kReflectionProbeUsageShift, 3); }
    uint8_t GetLightProbeUsage() const { return GetPackedSetting(kLightProbeUsageShift, 3); }
    // The light-probe cell the renderer was found in last: the next search starts there (-1: none yet).
    int32_t GetLightProbeCell() const { return m_LightProbeCell; }
    // The transform the renderer samples probes at instead of its own bounds (0: none).
    int32_t GetProbeAnchorID() const { return m_ProbeAnchor.GetInstanceID(); }
    void SetProbeAnchorID(int32_t instanceID) { m_ProbeAnchor.SetInstanceID(instanceID); }
    // The game object whose probe volume the renderer takes when its own has none (0: none).
    int32_t GetLightProbeVolumeOverrideID() const { return m_LightProbeVolumeOverride.GetInstanceID(); }
    void SetLightProbeVolumeOverrideID(int32_t instanceID) { m_LightProbeVolumeOverride.SetInstanceID(instanceID); }
    void SetLightProbeCell(int32_t cell) { m_LightProbeCell = cell; }
    uint32_t GetPackedSettings() const { return m_PackedSettings; }
    void SetPackedSettingsForTest(uint32_t packed) { m_PackedSettings = packed; }
    // Stores the value cut to the setting's width, every other bit kept.
    void SetPackedSetting(int shift, uint32_t mask, uint32_t value) { m_PackedSettings = (m_PackedSettings & ~(mask << shift)) | ((value & mask) << shift); }
    uint8_t GetPackedSetting(int shift, uint32_t mask) const { return uint8_t((m_PackedSettings >> shift) & mask); }
    uint32_t GetLayer() const;
    // Selects the renderer's after-culling callback list.
    virtual int GetRendererType() const { return kRendererTypeNone; }

    static void InitializeClass();

    // Enabled, on a game object active in its hierarchy.
    bool IsVisibleInScene() const;
    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; }
    void SetMaterialInstanceID(int index, int32_t instanceID) { m_Materials[size_t(index)].instanceID = instanceID; }
    // The draw records of one renderer: fills the request's node (and, for a renderer drawn at more
    // than one place of the sorted order, the following ones, one per sorting entry; the caller has made
    // room for GetSortingEntryCount records) and answers the index of the last record written, -1 when
    // there is nothing to draw. Jobs ask with strict materials (RenderNodeRequest); a renderer whose
    // strict materials are not ready answers kRenderNodeLeftToMainThread.
    virtual int EmitRenderNode(struct RenderNodeQueue& queue, const struct RenderNodeRequest& request)
    {
        (void)queue;
        (void)request;
        return -1;
    }
    // On the main thread, outside a preparation: appends the renderer's records to the queue (its own
    // scratch) and answers the index of the first, -1 when there is nothing to draw.
    int AppendRenderNode(struct RenderNodeQueue& queue);
    // Renderers drawn at more than one place of the sorted order (a sprite mask where its range starts
    // and where it ends) write one record per entry.
    virtual int GetSortingEntryCount() const { return 1; }
    // The sorting layer and order an entry's records sort by.
    virtual void GetSortingEntryPosition(int entry, int32_t& sortingLayer, int32_t& sortingOrder) const
    {
        (void)entry;
        sortingLayer = m_SortingLayerID;
        sortingOrder = m_SortingOrder;
    }
    // Sorting layer value and order as one key that compares as unsigned: layer value + 32768 in the
    // high half, order + 32768 in the low half (layer 0, order 0: 0x80008000).
    uint32_t GetSortingKey() const { return ComposeSortingKey(m_SortingLayer, m_SortingOrder); }
    static uint32_t ComposeSortingKey(int16_t layerValue, int16_t order)
    {
        return uint32_t(uint16_t(layerValue) ^ 0x8000u) << 16 | (uint16_t(order) ^ 0x8000u);
    }
    int16_t GetSortingLayerValue() const { return m_SortingLayer; }
    void SetSortingLayerValue(int16_t value) { m_SortingLayer = value; }
    // The part of a record every renderer writes: matrix, bounds, layer, sorting key, identity, LOD fade
    // and materials (strict when the request says so). False only when strict materials are not ready;
    // the record then holds no references.
    bool WriteBaseRenderNode(RenderNode& node, const RenderNodeRequest& request, int sortingEntry);

    int GetMaterialCount() const { return int(m_Materials.size()); }
    int32_t GetMaterialInstanceID(int index) const { return m_Materials[size_t(index)].instanceID; }
    void SetMaterialCount(int count) { m_Materials.resize_initialized(size_t(count), MaterialReference()); }
    // The submesh drawn with material i: the static-batch first submesh + i, limited to the batch.
    int GetSubMeshIndexForMaterial(int material) const;

    bool IsStaticBatched() const { return m_StaticBatchSubMeshCount != 0; }
    uint16_t GetStaticBatchFirstSubMesh() const { return m_StaticBatchFirstSubMesh; }
    uint16_t GetStaticBatchSubMeshCount() const { return m_StaticBatchSubMeshCount; }
    void SetStaticBatchInfo(uint16_t first, uint16_t count)
    {
        m_StaticBatchFirstSubMesh = first;
        m_StaticBatchSubMeshCount = count;
    }
    void ClearStaticBatchInfo() { SetStaticBatchInfo(0, 0); }

    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    const AABB& GetWorldAABB() const { return m_WorldAABB; }
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    // The world matrix before the first update of the frame that last moved the renderer (the first
    // update of all takes the new one), and that frame's number.
    const Matrix4x4f& GetPreviousWorldMatrix() const { return m_PreviousWorldMatrix; }
    int32_t GetTransformFrame() const { return m_TransformFrame; }
    // The transform's world type (uniform and non-uniform scale, odd negative scale) as this renderer
    // draws with it.
    uint32_t GetTransformType() const { return m_TransformType; }
    // Local bounds changed: the world bounds follow through the game object's transform.
    void SetLocalAABB(const AABB& bounds);
    // The world matrix, its type and the previous matrix from the transform, then the world bounds.
    void BoundsChanged();
    // BoundsChanged in two halves: the transform information (matrices, type, bounds), which writes
    // only this renderer, and telling the scene of the new bounds, which is the main thread's.
    void UpdateTransformInfo();
    void RefreshSceneNode();
    // Whether the scene update may run UpdateTransformInfo on the job workers (its class's
    // ComputeBoundsFromWorldMatrix touches nothing shared).
    virtual bool UpdatesTransformInfoInJobs() const { return false; }

protected:
    // The world transform type as kept: renderers that mirror in their vertices drop the odd negative
    // scale bit.
    virtual uint32_t FilterTransformType(uint32_t type) const { return type; }
    // Renderers whose geometry lives in world space (a world-space line, a trail) set both boxes from
    // the new world matrix themselves and answer true; the others answer false and the world box is
    // the local one carried through the matrix.
    virtual bool ComputeBoundsFromWorldMatrix() { return false; }

    AABB m_LocalAABB;
    AABB m_WorldAABB;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_PreviousWorldMatrix;
    uint32_t m_TransformType = 0;
    int32_t m_TransformFrame = -1;

private:
    bool m_Enabled = true;
    // Cast shadows, receive shadows and motion vectors 1, reflection and light probe usage 1.
    uint32_t m_PackedSettings = 0x540u | (1u << kReflectionProbeUsageShift) | (1u << kLightProbeUsageShift);
    uint16_t m_LightmapIndex = 0xFFFF;
    uint16_t m_LightmapIndexDynamic = 0xFFFF;
    Vector4f m_LightmapTilingOffset{1, 1, 0, 0};
    Vector4f m_LightmapTilingOffsetDynamic{1, 1, 0, 0};
    dynamic_array<MaterialReference> m_Materials;
    uint16_t m_StaticBatchFirstSubMesh = 0;
    uint16_t m_StaticBatchSubMeshCount = 0;
    PPtr<Object> m_StaticBatchRoot;
    PPtr<Object> m_ProbeAnchor;
    PPtr<Object> m_LightProbeVolumeOverride;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingLayer = 0;
    int16_t m_SortingOrder = 0;
    int32_t m_ListIndex = -1;
    int32_t m_SceneHandle = -1;
    bool m_VisibleInSomeCamera = false;
    int32_t m_LightProbeCell = -1;

    void RemoveFromScene();
};

// Every renderer that has been loaded and not destroyed, in no particular order.
const dynamic_array<Renderer*>& GetRendererList();
