// UI::Canvas: the component that turns a subtree into one drawable interface. Canvas renderers below
// it register as elements; the canvas orders them, batches them on the job workers (CanvasBatchBuild.h)
// and draws them to a display (overlay) or hands them to cameras. Nested canvases inherit their
// root's mode, camera, scale and display; root overlay and camera canvases drive their rect transform.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/UI/CanvasBatchBuild.h"

class Camera;
class Material;
class Transform;

namespace UI
{
class CanvasRenderer;
class RectTransform;

enum CanvasRenderMode : int32_t
{
    kCanvasScreenSpaceOverlay = 0,
    kCanvasScreenSpaceCamera = 1,
    kCanvasWorldSpace = 2,
};

enum CanvasDirtyFlags : uint16_t
{
    kCanvasBatchesDirty = 2,
    kCanvasOrderDirty = 4,
};

// A renderer's place in a canvas's element list ("main" or "pop"); detached: null and -1s.
struct CanvasRendererSlot
{
    class Canvas* canvas = nullptr;
    int32_t elementIndex = -1;
    int32_t slotIndex = -1;
    int32_t absoluteDepth = -1;
    CanvasRenderer* owner = nullptr;
    bool pop = false;
};

class Canvas : public Behaviour
{
    VELMO_NATIVE_CLASS(Canvas)
public:
    Canvas(MemoryLabel label, ObjectCreationMode mode);
    ~Canvas() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void EnterUpdateLists() override;   // AddToManager
    void LeaveUpdateLists() override;   // RemoveFromManager
    virtual void InvalidateBatches();

    // Effective values (walking the parent canvases).
    Canvas* GetRootCanvas();
    const Canvas* GetRootCanvas() const;
    Canvas* GetSortingCanvas();
    Canvas* GetPixelPerfectCanvas();
    int32_t GetRenderMode() const;
    Camera* GetCamera() const;
    float GetScaleFactor() const { return GetRootCanvas()->m_ScaleFactor; }
    float GetReferencePixelsPerUnit() const { return GetRootCanvas()->m_ReferencePixelsPerUnit; }
    int32_t GetTargetDisplay() const { return GetRootCanvas()->m_TargetDisplay; }
    bool GetPixelPerfect();
    int32_t GetSortingOrder();
    int32_t GetSortingLayerID();
    int32_t GetSortingLayerValue();
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    float GetPlaneDistance() const { return m_PlaneDistance; }
    int32_t GetOwnRenderMode() const { return m_RenderMode; }
    int32_t GetOwnSortingOrder() const { return m_SortingOrder; }
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    bool IsDisabledMarker() const { return m_Disabled; }
    int32_t GetAdditionalShaderChannels() const { return m_AdditionalShaderChannelsFlag; }
    float GetSortingBucketNormalizedSize() const { return m_SortingBucketNormalizedSize; }

    // Setters (main thread).
    void SetRenderMode(int32_t mode);
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);
    void SetWorldCamera(Camera* camera);
    void SetPlaneDistance(float value);
    void SetOverrideSorting(bool flag);
    void SetSortingOrder(int32_t value);
    void SetSortingLayerID(int32_t id);
    void SetPixelPerfect(bool flag) { m_PixelPerfect = flag; }
    void SetTargetDisplay(int32_t display) { m_TargetDisplay = int8_t(display); }
    void SetAdditionalShaderChannels(int32_t flags);
    // Stored values only, as a loaded file would hold them (the content builder writes canvases this way).
    void AssignStoredRenderMode(int32_t mode) { m_RenderMode = mode; }
    void AssignStoredSortingOrder(int16_t order) { m_SortingOrder = order; }
    void SetSortingBucketNormalizedSize(float size);

    // Drives the root's rect transform to the display or camera viewport (and child canvases).
    void UpdateCanvasRectTransform(bool placeInFrontOfCamera);
    // Moves a camera-mode root in front of its camera; the change bits it caused.
    uint32_t PlaceInFrontOfCamera();
    void UpdateParentCanvas();
    void MarkDirty() { m_DirtyFlags |= kCanvasBatchesDirty | kCanvasOrderDirty; }
    void MarkOrderDirty() { m_DirtyFlags |= kCanvasOrderDirty; }
    void MarkBatchesDirty() { m_DirtyFlags |= kCanvasBatchesDirty; }
    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    void ClearDirtyFlags() { m_DirtyFlags = 0; }
    void RefreshRootTransformMatrix();
    const Matrix4x4f& GetRootWorldToLocal() const { return m_RootWorldToLocal; }
    CanvasBox GetCanvasBounds();
    void MarkBoundsDirtyUpward();
    // The inherited canvas-group alpha of the canvas itself.
    float GetInheritedGroupAlpha();

    // Element list (CanvasElements.cpp).
    void RebuildElementOrder();
    int32_t AttachRenderer(CanvasRenderer& renderer, bool pop);
    void DetachSlot(CanvasRendererSlot& slot);
    void ClearElementList();
    void WaitForBatchJob() { WaitCanvasBatchBuild(m_BatchData); }
    // Per-frame update (order, queued renderer changes, batch build), then the child canvases.
    void UpdateCanvasBatches(bool driveTransforms);
    dynamic_array<CanvasElement>& GetElements() { return m_Elements; }
    size_t GetElementCount() const { return m_Elements.size(); }
    CanvasBatchData& GetBatchData() { return m_BatchData; }
    const dynamic_array<Canvas*>& GetChildCanvases() const { return m_ChildCanvases; }
    void AddChildCanvas(Canvas* child);
    void RemoveChildCanvas(Canvas* child);
    void AdjustTotals(int32_t vertexDelta, int32_t indexDelta);
    int32_t GetVertexTotal() const { return m_VertexTotal; }
    int32_t GetIndexTotal() const { return m_IndexTotal; }
    Matrix4x4f ComputeOverlayProjection() const;
    // The intermediate renderers that hand this canvas's batches to the cameras this frame (camera and world space).
    CanvasBatchRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }

    // The two process-wide default materials ("UI/Default", "UI/DefaultETC1"), made on first request.
    static Material* GetDefaultCanvasMaterial();
    static Material* GetETC1SupportedCanvasMaterial();
    static void ForgetDefaultMaterials();
    // Their instance ids (0 for one not made yet), without making them.
    static void GetDefaultMaterialIDs(int32_t ids[2]);

    // Size of a display (index above 0 and below the display count), else of the screen.
    typedef void (*DisplaySizeQuery)(int display, float& width, float& height);
    static void SetDisplaySizeQuery(DisplaySizeQuery query);
    static void GetDisplaySize(int display, float& width, float& height);

private:
    static void OnTransformChangedMessage(Object* receiver, int messageIndex, MessageData& data);
    static void OnHierarchyChangedMessage(Object* receiver, int messageIndex, MessageData& data);
    void HandleHierarchyChanged();
    void HandleTransformChanged(uint32_t bits);
    void RelinkForOverrideSorting();
    void BroadcastToSubtree(const MessageKey& key);
    void NumberSlots(int32_t& counter);
    void AppendPlaceholder(Canvas& child, float& counter);
    void MarkRenderersForTransformRefresh(Transform& transform);

    int32_t m_RenderMode;
    PPtr<Camera> m_Camera;
    Matrix4x4f m_RootWorldToLocal;
    dynamic_array<CanvasElement> m_Elements;
    dynamic_array<CanvasRendererSlot*> m_Slots;
    CanvasBatchData m_BatchData;
    int32_t m_VertexTotal;
    int32_t m_IndexTotal;
    uint16_t m_DirtyFlags;
    Canvas* m_ParentCanvas;
    float m_SiblingOrder;
    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    bool m_PixelPerfect;
    bool m_OverridePixelPerfect;
    bool m_ReceivesEvents;
    float m_PlaneDistance;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int8_t m_TargetDisplay;
    bool m_OverrideSorting;
    CanvasBox m_Bounds;
    uint8_t m_BoundsDirty;
    float m_SortingBucketNormalizedSize;
    bool m_Disabled;
    int32_t m_AdditionalShaderChannelsFlag;
    float m_PreviousPlaneDistance;
    bool m_PreviousPixelPerfect;
    bool m_PreviousOverrideSorting;
    float m_PreviousBucketSize;
    int32_t m_SortingLayerValue;
    dynamic_array<Canvas*> m_ChildCanvases;
    // The renderers whose changes wait for this canvas's next batch update, in the order they were queued, and the
    // batch being applied (kept so that a frame's queue reuses its storage). The manager owns both.
    dynamic_array<CanvasRenderer*> m_QueuedRenderers;
    dynamic_array<CanvasRenderer*> m_ApplyingRenderers;
    CanvasBatchRendererList m_IntermediateRenderers;

    friend class CanvasRenderer;
    friend class CanvasManager;
};
}  // namespace UI
