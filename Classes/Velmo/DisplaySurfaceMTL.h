// The Metal side of the display surface: the shown buffer (the layer's drawable, a placeholder texture until it is
// fetched), the offscreen and multisample targets, the depth and stencil texture and the engine's handles, the
// frame start and end, the late fetch of the drawable and its presentation; and the Metal device's view of it.
#pragma once
#include <cstdint>
#include "Classes/Velmo/DisplaySurface.h"
#include "Runtime/GfxDevice/Metal/MetalDisplay.h"

class MTKDevice;
class MTKCommandQueue;
class MTKCommandBuffer;
class MTKDrawable;
class MTKDrawableSource;
class MTKTexture;

struct VelmoDisplaySurfaceMTL : VelmoDisplaySurfaceBase
{
    MTKDrawableSource* layer;
    MTKDevice* device;
    MTKCommandQueue* commandQueue;
    MTKDrawable* drawable;
    MTKTexture* placeholderColorRT;
    MTKTexture* systemColorRB;
    MTKTexture* targetColorRT;
    MTKTexture* targetAAColorRT;
    // Vulkan renders depth and stencil through one view, so one depth-and-stencil texture serves as both.
    MTKTexture* depthRB;
    MTKTexture* stencilRB;
    uint32_t colorFormat;
    uint32_t reserved;
    // What the engine's handles carry as drawable-fetch data: the device fetches the drawable through it.
    MetalDisplay* fetchLink;
};

// A record over the device (retained) with its own command queue and layer, at the system size and with the
// request's target size, samples and sRGB flag; nothing is built yet.
VelmoDisplaySurfaceMTL* CreateDisplaySurfaceMTL(MTKDevice* device, uint32_t systemW, uint32_t systemH, const RenderingSurfaceParams& params);
// Releases everything the record holds, then the record.
void DestroyDisplaySurfaceMTL(VelmoDisplaySurfaceMTL* surface);

// Once graphics are up on Metal: whether texture descriptors take a usage.
void ProbeMetalFeatures(const MTKDevice& device);
bool MetalUsagePropertySupported();
// The sample count textures get: the request when the device supports it (only 1 and 4 on a device that does
// not answer the sample-count query), else 4.
int MetalSupportedSampleCount(const MTKDevice& device, int requested);

void BuildSystemBuffersMTL(VelmoDisplaySurfaceMTL* surface);
void ReleaseSystemBuffersMTL(VelmoDisplaySurfaceMTL* surface);
void BuildTargetBuffersMTL(VelmoDisplaySurfaceMTL* surface);
void ReleaseTargetBuffersMTL(VelmoDisplaySurfaceMTL* surface);
void BuildDepthBufferMTL(VelmoDisplaySurfaceMTL* surface);
void ReleaseDepthBufferMTL(VelmoDisplaySurfaceMTL* surface);
void BuildEngineSurfacesMTL(VelmoDisplaySurfaceMTL* surface);
void ReleaseEngineSurfacesMTL(VelmoDisplaySurfaceMTL* surface);
void BeginSurfaceFrameMTL(VelmoDisplaySurfaceMTL* surface);
// The layer's next drawable becomes the shown texture; answers it, or null (the placeholder stays).
MTKTexture* FetchDrawableMTL(VelmoDisplaySurfaceMTL* surface);
void EndSurfaceFrameMTL(VelmoDisplaySurfaceMTL* surface);
// Presents the frame's drawable (when one was fetched) on the command buffer; an off-screen target is first drawn
// into the drawable by the final blit.
void ShowDrawableMTL(VelmoDisplaySurfaceMTL* surface, MTKCommandBuffer* buffer);

// The Metal device's view of a shell surface.
class ShellMetalDisplay : public MetalDisplay
{
public:
    explicit ShellMetalDisplay(VelmoDisplaySurfaceMTL* surface) : m_Surface(surface) {}
    MTKDevice* Device() const override;
    MTKCommandQueue* CommandQueue() const override;
    RenderSurfaceMetal* ColorSurface() override;
    RenderSurfaceMetal* DepthSurface() override;
    void StartFrameRendering() override;
    MTKTexture* AcquireDrawableTexture() override;
    void PresentOn(MTKCommandBuffer* buffer) override;
    void EndFrameRendering() override;
    VelmoDisplaySurfaceMTL* Surface() const { return m_Surface; }

private:
    VelmoDisplaySurfaceMTL* m_Surface;
};
