// What the app shell's main display gives the Metal device: the layer's device and command queue, the display's
// colour and depth surfaces, and the drawable for the frame, fetched when the back buffer is first drawn into.
#pragma once

class MTKDevice;
class MTKCommandQueue;
class MTKCommandBuffer;
class MTKTexture;
struct RenderSurfaceMetal;

class MetalDisplay
{
public:
    virtual ~MetalDisplay() = default;
    virtual MTKDevice* Device() const = 0;
    virtual MTKCommandQueue* CommandQueue() const = 0;
    virtual RenderSurfaceMetal* ColorSurface() = 0;
    virtual RenderSurfaceMetal* DepthSurface() = 0;
    // The frame starts: the display forgets its drawable and points its colour surface at its proxy texture,
    // linked to the display until a drawable is acquired.
    virtual void StartFrameRendering() = 0;
    // The drawable's texture for this frame (kept by the display), or null when none could be had.
    virtual MTKTexture* AcquireDrawableTexture() = 0;
    // Presents the frame's drawable (when one was acquired) on the command buffer.
    virtual void PresentOn(MTKCommandBuffer* buffer) = 0;
    // The frame ends: the display drops its drawable and the drawable's texture.
    virtual void EndFrameRendering() = 0;
};

// The main display the device takes at creation and reads every frame; null when the shell chose no Metal.
void SetMainMetalDisplay(MetalDisplay* display);
MetalDisplay* GetMainMetalDisplay();
