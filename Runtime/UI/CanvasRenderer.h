// UI::CanvasRenderer: how a widget hands its geometry to a canvas: a mesh, materials (one per
// submesh), textures, a colour, a clip rectangle, a cull flag and an optional "pop" draw after its
// children. Setters only record dirty bits and queue the renderer with the canvas manager; the
// canvas applies the changes to its elements once per frame (ApplyChanges). Nothing here draws.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"

class Material;
class Mesh;
class Texture;

namespace UI
{
enum CanvasRendererDirtyBits : uint16_t
{
    kRendererDirtyCanvasBounds = 1,
    kRendererDirtyMatrix = 2,
    kRendererDirtyLocalBounds = 4,
    kRendererDirtyMaterials = 8,
    kRendererDirtyClipping = 16,
    kRendererDirtyMesh = 32,
    kRendererDirtyColor = 64,
    kRendererDirtyGroupAlpha = 128,
    kRendererDirtyElementIndex = 256,
    kRendererDirtyCull = 512,
    kRendererDirtyCleared = 1024,
    kRendererDirtyCanvasBatches = 2048,
    kRendererDirtyAllOnAttach = 3071,
};

class CanvasRenderer : public Velmo::Component
{
    VELMO_NATIVE_CLASS(CanvasRenderer)
    friend class CanvasManager;

public:
    CanvasRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~CanvasRenderer() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    static void InitializeClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void WillDestroyGameObject() override;
    void OnDeactivated(int mode) override;

    // Inline with the queue's push: a frame of colour changes (tweens, fades) over many renderers makes no call per change.
    void SetColor(const ColorRGBAf& color)
    {
        m_Color = color;
        m_DirtyBits |= kRendererDirtyColor | kRendererDirtyCanvasBatches;
        Queue();
    }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void EnableRectClipping(const Vector4f& rect);
    void DisableRectClipping();
    void SetCull(bool cull);
    bool GetCull() const { return m_Cull != 0; }
    void SetHasPopInstruction(bool flag);
    bool GetHasPopInstruction() const { return m_HasPopInstruction != 0; }
    int32_t GetMaterialCount() const { return int32_t(m_Materials.size()); }
    void SetMaterialCount(int32_t count);
    void SetMaterial(Material* material, int32_t index);
    int32_t GetMaterialID(int32_t index) const;
    int32_t GetPopMaterialCount() const { return int32_t(m_PopMaterials.size()); }
    void SetPopMaterialCount(int32_t count);
    void SetPopMaterial(Material* material, int32_t index);
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    void SetMesh(Mesh* mesh);
    // The same from a mesh payload (tests and engine callers without a Mesh object); a name for the warning.
    void SetSharedMesh(SharedMeshData* mesh, const AABB& bounds, const char* name, int32_t instanceID);
    void Clear();
    int32_t GetAbsoluteDepth() const { return m_MainSlot.canvas != nullptr ? m_MainSlot.absoluteDepth : -1; }
    bool GetHasMoved() const { return (m_DirtyBits & (1 | 2 | 4 | 1024)) != 0; }
    uint16_t GetDirtyBits() const { return m_DirtyBits; }
    Canvas* GetCanvas() const { return m_Canvas; }
    int32_t GetTextureID() const { return m_TextureID; }

    // Run by the canvas: the dirty bits written into the main (and pop) element, then cleared.
    void ApplyChanges();
    // A canvas's taken queue applied in order, each renderer leaving it just before its changes are applied.
    static void ApplyQueued(Canvas& canvas, CanvasRenderer* const* renderers, size_t count);
    // The canvas attached one of this renderer's slots (element list rebuild).
    void OnAttached(bool pop);
    // A canvas attached or detached the pop slot: the kept mark the colour pass reads on the renderer's first line.
    void NotePopSlot() { m_PopAttached = m_PopSlot.canvas != nullptr ? 1 : 0; }
    CanvasRendererSlot& GetSlot(bool pop) { return pop ? m_PopSlot : m_MainSlot; }
    // The nearest canvas of the game object or its ancestors, or null.
    Canvas* FindNearestCanvas() const;
    void Queue()
    {
        // Already waiting in its canvas's queue: the common case of several changes to one renderer in a frame.
        if (m_Canvas == nullptr || m_QueuedIn == m_Canvas)
            return;
        // The first change of a frame to an active renderer in no other queue: a push.
        if (m_QueuedIn == nullptr && m_ActiveInHierarchy != 0 && GetCanvasManager() != nullptr)
        {
            m_Canvas->m_QueuedRenderers.push_back(this);
            m_QueuedIn = m_Canvas;
            return;
        }
        QueueInCanvas();
    }
    // Whether the kept copy of "active in hierarchy" says active (tests hold it against the game object's answer).
    bool GetKeptActiveInHierarchy() const { return m_ActiveInHierarchy != 0; }
    void SetTransformDirty() { m_TransformDirty = 1; }
    // The canvas it is registered with (leaving the previous canvas's change set when it differs).
    void SetCanvas(Canvas* canvas);

private:
    static void OnTransformChangedMessage(Object* receiver, int messageIndex, MessageData& data);
    static void OnCanvasGroupChangedMessage(Object* receiver, int messageIndex, MessageData& data);
    static void OnCanvasHierarchyChangedMessage(Object* receiver, int messageIndex, MessageData& data);
    void HandleTransformChanged(uint32_t bits);
    // A change for the canvas to apply that is more than a colour: noted for the raycast's kept runs (every such write of
    // the dirty bits goes through here; a colour alone is SetColor's and moves nothing a raycast tests).
    void MarkChanged(uint16_t bits)
    {
        m_DirtyBits |= bits;
    }
    void QueueInCanvas();
    // Into the canvas's change queue (leaving another canvas's queue first); nothing when already in it.
    void JoinQueueOf(Canvas& canvas);
    void SearchCanvasAgain();
    void MarkAncestorsOrderDirty(Canvas* from);
    // The kept copy when it says active (the activation messages clear it), else the game object asked again.
    bool IsActiveInHierarchy() { return m_ActiveInHierarchy != 0 || RefreshActiveInHierarchy(); }
    bool RefreshActiveInHierarchy();
    void SetMaterialIn(dynamic_array<int32_t>& list, Material* material, int32_t index);
    void ResizeList(dynamic_array<int32_t>& list, int32_t count);
    void UpdateContributions();
    void ApplyTo(CanvasElement& element, bool pop, uint16_t bits);

    // Cold fields in the room before the first line below.
    int32_t m_TextureID;
    int32_t m_AlphaTextureID;
    int32_t m_VertexContribution;
    int32_t m_IndexContribution;
    // What a change and its application touch, on one cache line of their own: a frame's colour changes over many
    // renderers read and write this line only (the setter and the apply pass each miss it once; a field past the line
    // would be a second miss in each).
    alignas(64) ColorRGBAf m_Color;
    uint16_t m_DirtyBits;
    // The game object's "active in hierarchy" as last seen: set when the renderer is woken (PostLoad) or asks the game
    // object, cleared when the game object deactivates it, so a change neither queued nor applied reads the game object.
    uint8_t m_ActiveInHierarchy = 0;
    // Whether the pop slot is attached (m_PopSlot.canvas != null, kept by the canvas through NotePopSlot).
    uint8_t m_PopAttached = 0;
    Canvas* m_Canvas;
    // The canvas whose change queue holds this renderer (null: none); set and cleared by the manager only.
    Canvas* m_QueuedIn = nullptr;
    // Its canvas and element index end the first line.
    CanvasRendererSlot m_MainSlot;
    CanvasRendererSlot m_PopSlot;
    SharedMeshData* m_Mesh;
    CanvasBox m_LocalBounds;
    dynamic_array<int32_t> m_Materials;
    dynamic_array<int32_t> m_PopMaterials;
    Vector4f m_TexelSize;
    uint8_t m_AlphaTextureFlag;
    uint8_t m_Cull;
    uint8_t m_ClipEnabled;
    Vector4f m_ClipRect;
    uint8_t m_HasPopInstruction;
    uint8_t m_TransformDirty;
};
}  // namespace UI
