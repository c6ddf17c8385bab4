// The Metal device's render-surface record: the base fields, the pending load and store actions, and the layer's
// textures behind the surface.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class MTKTexture;
class MetalDisplay;

// Pending actions (taken into the next binding, then reset): load 0 load, 1 clear, 2 don't care; store 0 store,
// 1 don't care.
enum { kMetalLoadKeep = 0, kMetalLoadClear = 1, kMetalLoadDontCare = 2 };
enum { kMetalStoreKeep = 0, kMetalStoreDontCare = 1 };
// Metal flags: bit 2 the MSAA continuation flag.
enum { kMetalSurfaceMSAAContinuation = 4 };
// Surface flags read here: bit 1 has mipmaps, bit 2 sRGB, bit 7 generates them, bit 16 wraps a texture the device
// did not make. The external bit is the device's own and lives in no file: it stays clear of bit 6, which the device sets on a
// surface whose platform creation failed (kSurfacePlatformFailed), so a display's surfaces are not taken as failed
// and a failed surface is not taken as one whose textures someone else provides.
enum { kMetalSurfaceHasMips = 0x2, kMetalSurfaceSRGB = 0x4, kMetalSurfaceAutoMips = 0x80, kMetalSurfaceExternal = 0x10000 };
// Made for random writes: kernels and fragment functions may write the texture.
enum { kMetalSurfaceRandomWrite = 0x10 };

struct RenderSurfaceMetal : RenderSurfaceBase
{
    uint8_t loadAction;
    uint8_t storeAction;
    uint32_t metalFlags;
    MTKTexture* texture;
    // Colour surfaces.
    MTKTexture* resolveTexture;
    // Set while the display's drawable for this surface has not been acquired this frame.
    MetalDisplay* displayLink;
    // Depth surfaces.
    MTKTexture* stencilTexture;
    int32_t depthFormat;
    MTKTexture* depthResolveTexture;
    MTKTexture* stencilResolveTexture;
};

// What an external surface takes from the display: size, samples (0 means 1) and surface flags (sRGB and the like).
struct MetalExternalSurfaceDesc
{
    int width = 0, height = 0, samples = 1;
    uint32_t flags = 0;
};

// Describes a record as one over a texture made elsewhere (a drawable of the display): 2D, the colour flag, the
// texture id, the display's size and flags with the external bit, samples clamped to 1..4. Needs no device, so the
// shell describes its display's surfaces this way before the device exists; the textures are the caller's to set.
void SetupExternalRenderSurface(RenderSurfaceMetal& surface, bool color, int32_t textureID, const MetalExternalSurfaceDesc& desc);

// Retains the textures of source into destination (releasing what destination held): the back-buffer records
// take the display's surfaces this way every frame. Same texture id and size: destination keeps its Metal flags
// and depth format.
void CopyRenderSurfaceRecord(RenderSurfaceMetal& destination, const RenderSurfaceMetal& source);
// Releases the textures the record holds and clears them.
void ReleaseRenderSurfaceTextures(RenderSurfaceMetal& surface);
