// SpriteRenderer: the component that draws a Sprite with a colour, flips, a mask interaction and a draw
// mode (simple: the sprite's own mesh; sliced and tiled: a mesh of its own for its requested size).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Threads/JobTypes.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteTilingProperty.h"

class ShaderPropertySheet;
struct MessageKey;

// Sent to every component of the renderer's game object with a SpriteTilingProperty (pointerValue)
// whenever the mesh is built for another size, border or mode.
extern MessageKey kOnSpriteTilingPropertyChange;

enum SpriteDrawMode
{
    kSpriteDrawModeSimple = 0,
    kSpriteDrawModeSliced = 1,
    kSpriteDrawModeTiled = 2,
};

class SpriteRenderer : public Renderer, public SpriteUser
{
    VELMO_NATIVE_CLASS(SpriteRenderer)
public:
    SpriteRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SpriteRenderer() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void RestoreDefaults() override;
    // Added at run time: one material, the project's default sprite material; simple drawing at the
    // sprite's own size.
    void RestoreContextDefaults() override;
    void PostLoad(int mode) override;
    void ReleaseBeforeDestroy() override;
    int EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request) override;
    int GetRendererType() const override { return kRendererTypeSprite; }

    // Assigns the sprite by instance id; the same id again changes nothing.
    void SetSprite(int32_t spriteInstanceID);
    int32_t GetSpriteInstanceID() const { return m_Sprite.GetInstanceID(); }
    Sprite* GetCachedSprite() const { return m_CachedSprite; }

    const ColorRGBAf& GetColor() const { return m_Color; }
    // Takes effect at the next draw.
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipX(bool flip);
    void SetFlipY(bool flip);
    int32_t GetMaskInteraction() const { return m_MaskInteraction; }
    void SetMaskInteraction(int32_t interaction);
    int32_t GetDrawMode() const { return m_DrawMode; }
    void SetDrawMode(int32_t mode) { m_DrawMode = mode; }
    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size) { m_Size = size; }
    bool GetWasSpriteAssigned() const { return m_WasSpriteAssigned; }
    const ShaderPropertySheet* GetProperties() const { return m_Properties; }

    // What the sliced or tiled mesh is built for; without a sprite only the draw mode is filled in and
    // the other fields keep what the caller put there.
    void GetTilingProperty(SpriteTilingProperty& property) const;
    // The box the renderer draws in local space for a draw mode (zero without a sprite).
    AABB ComputeLocalBounds(int drawMode) const;
    // The render data drawn: the sprite's in simple mode, the renderer's own otherwise (none without a
    // sprite); waits for a tiling job still writing the own mesh.
    SpriteRenderData* GetDrawRenderData();
    // The same without waiting for the tiling job (callers checked it is done): a pure read.
    const SpriteRenderData* PeekDrawRenderData() const;
    // checkOnly: whether drawing can go ahead without main-thread work; otherwise that work (false when
    // the sprite's texture does not resolve).
    bool PrepareForDraw(bool checkOnly);
    // The check, and the work only when the check fails: how a renderer emitted outside culling gets
    // ready, and a no-op for one culling's preparation already made ready.
    bool EnsureReadyToDraw() { return PrepareForDraw(true) || PrepareForDraw(false); }
    // Properties, cached sprite and geometry again (the sprite's data changed).
    void RefreshFromSprite();

    void OnSpriteDataChanged() override { RefreshFromSprite(); }
    void OnSpriteReleased() override;

protected:
    // Flips are mirrored in the vertices: the odd negative scale bit is not kept.
    uint32_t FilterTransformType(uint32_t type) const override;

private:
    void UpdateCachedSprite();
    void UpdateSpriteProperties();
    void RebuildGeometry(bool rescale);
    // Sliced and tiled meshes: the tiling generator fills the renderer's own mesh on a worker.
    void RebuildTiledMesh();
    void WaitForTilingJob();
    // Tells the game object's components (2D colliders) what the mesh is now built for.
    void SendTilingChanged();
    void AdjustScaleForDrawMode(const AABB& previous);

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color{1, 1, 1, 1};
    bool m_FlipX = false;
    bool m_FlipY = false;
    Sprite* m_CachedSprite = nullptr;
    int32_t m_MaskInteraction = 0;
    SpriteRenderData* m_OwnRenderData;
    JobWaitHandle m_TilingJob;
    Vector2f m_Size{1, 1};
    int32_t m_DrawMode = 0;
    float m_AdaptiveModeThreshold = 0.5f;
    int32_t m_SpriteTileMode = 0;
    int32_t m_PreviousDrawMode = 0;
    bool m_WasSpriteAssigned = false;
    ShaderPropertySheet* m_Properties = nullptr;
};
