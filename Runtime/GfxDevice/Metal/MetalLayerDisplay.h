// A main display over the layer's drawable source: the shell's Metal surface. Its colour surface wraps the
// frame's drawable (a proxy texture of the same size until one is acquired); its depth surface is one
// depth-and-stencil texture the display owns.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/Metal/MetalDisplay.h"
#include "Runtime/GfxDevice/Metal/RenderSurfaceMetal.h"

class MTKDrawableSource;
class MTKDrawable;

class MetalLayerDisplay : public MetalDisplay
{
public:
    // Takes a reference to the device; the surfaces are made at the given size and colour format.
    MetalLayerDisplay(MTKDevice* device, uint32_t width, uint32_t height, uint16_t colorFormat);
    ~MetalLayerDisplay() override;
    // False when a texture could not be made (the display is then unusable).
    bool IsValid() const { return m_Color.texture != nullptr && m_Depth.texture != nullptr; }

    MTKDevice* Device() const override { return m_Device; }
    MTKCommandQueue* CommandQueue() const override { return m_Queue; }
    RenderSurfaceMetal* ColorSurface() override { return &m_Color; }
    RenderSurfaceMetal* DepthSurface() override { return &m_Depth; }
    void StartFrameRendering() override;
    MTKTexture* AcquireDrawableTexture() override;
    void PresentOn(MTKCommandBuffer* buffer) override;
    void EndFrameRendering() override;

    MTKDrawableSource* Layer() const { return m_Layer; }
    uint32_t DrawablesAcquired() const { return m_Acquired; }
    bool HoldsDrawable() const { return m_Drawable != nullptr; }

private:
    MTKDevice* m_Device;
    MTKCommandQueue* m_Queue;
    MTKDrawableSource* m_Layer;
    MTKTexture* m_Proxy = nullptr;
    MTKDrawable* m_Drawable = nullptr;
    RenderSurfaceMetal m_Color{};
    RenderSurfaceMetal m_Depth{};
    uint32_t m_Acquired = 0;
};
