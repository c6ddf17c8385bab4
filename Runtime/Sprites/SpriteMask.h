// SpriteMask: a renderer that draws the shape of a sprite into the stencil buffer (alpha above its cutoff)
// where its range begins, incrementing, and takes it out again where the range ends, decrementing; sprite
// renderers with a mask interaction test the stencil between the two. The range is the whole frame, or a
// custom range between a back and a front sorting position.
#pragma once
#include <cstdint>
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Sprites/Sprite.h"

class ShaderPropertySheet;
class GfxDevice;
struct DeviceStencilState;

class SpriteMask : public Renderer, public SpriteUser
{
    VELMO_NATIVE_CLASS(SpriteMask)
public:
    enum End
    {
        kBack = 0,
        kFront = 1,
    };

    SpriteMask(MemoryLabel label, ObjectCreationMode mode);
    ~SpriteMask() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void RestoreDefaults() override;
    int GetRendererType() const override { return kRendererTypeSpriteMask; }
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ReleaseBeforeDestroy() override;
    // Two records: the back end (stencil decrement) at the request's index, the front end after it.
    int EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request) override;
    int GetSortingEntryCount() const override { return 2; }
    void GetSortingEntryPosition(int entry, int32_t& sortingLayer, int32_t& sortingOrder) const override;

    void SetSprite(int32_t spriteInstanceID);
    Sprite* GetCachedSprite() const { return m_CachedSprite; }
    float GetAlphaCutoff() const { return m_MaskAlphaCutoff; }
    void SetAlphaCutoff(float cutoff);
    bool IsCustomRangeActive() const { return m_IsCustomRangeActive; }
    void SetCustomRangeActive(bool active);
    // end 0 back, 1 front; an id that names no sorting layer is logged and changes nothing.
    void SetSortingLayer(int end, uint32_t uniqueID);
    void SetSortingOrder(int end, int16_t order);
    int16_t GetEndLayer(int end) const { return end == kFront ? m_FrontSortingLayer : m_BackSortingLayer; }
    int16_t GetEndOrder(int end) const { return end == kFront ? m_FrontSortingOrder : m_BackSortingOrder; }
    // The sort keys of the back (entry 0) and front (entry 1) ends.
    uint32_t GetSortingKey(int entry) const { return m_SortingKeys[entry]; }
    void UpdateSortingKeys();
    AABB ComputeLocalBounds() const;
    const ShaderPropertySheet* GetProperties() const { return m_Properties; }

    void OnSpriteDataChanged() override {}
    void OnSpriteReleased() override;

    // ((layer + 0x8000) mod 0x10000) << 16 plus (order + 0x8000): compares layer, then order.
    static uint32_t SortKey(int32_t layerValue, int32_t order);

private:
    void RestoreRangeOrder();
    void UpdateMaskProperties();
    void UpdateCachedSprite();

    PPtr<Sprite> m_Sprite;
    Sprite* m_CachedSprite = nullptr;
    float m_MaskAlphaCutoff = 0.2f;
    bool m_IsCustomRangeActive = false;
    int16_t m_FrontSortingOrder = 0;
    int16_t m_FrontSortingLayer = 0;
    int16_t m_BackSortingOrder = 0;
    int16_t m_BackSortingLayer = 0;
    uint32_t m_SortingKeys[2] = {0x80008000u, 0x80008000u};
    ShaderPropertySheet* m_Properties = nullptr;
};

// The mask's stencil states (increment where the range begins, decrement where it ends) and its material.
void CreateSpriteMaskStates(GfxDevice& device);
void ForgetSpriteMaskStates();
const DeviceStencilState* GetSpriteMaskEndState(bool back);
// The material masks are drawn with: "Sprites/Mask", or the error shader without it (made on first use).
int32_t GetSpriteMaskMaterialID();
void ForgetSpriteMaskMaterial();
