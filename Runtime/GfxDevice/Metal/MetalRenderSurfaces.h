// The pixel formats render surfaces are made in and the layer textures behind a colour or depth surface: the
// rendered-into texture, a multisampled surface's single-sample resolve texture, a depth surface's stencil.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "Platform/MetalKit/MTKTypes.h"

class MTKDevice;
struct RenderSurfaceMetal;

// Surface flag bit 13: the surface's pixels live only during its pass (memoryless storage), so it is never read.
enum { kMetalSurfaceMemoryless = 0x2000 };

// Whether the surface's pixels live only during its pass: what it renders into has memoryless storage.
bool IsMemorylessSurface(const RenderSurfaceMetal& surface);

// Render-texture formats 0 to 25 in the layer's pixel formats; Invalid for a format that has none, or that the
// layer cannot make (never another format in its place).
MTKPixelFormat MetalRenderTextureFormatOf(int renderTextureFormat, bool sRGB);
// The engine texture format of pixels read back from a texture of this pixel format.
uint32_t MetalReadbackFormatOf(MTKPixelFormat format);
// The same where an engine format has the pixel format's own layout (RGBA8 4, BGRA8 14, RGBAHalf 17, RGBAFloat 20,
// sRGB or not); 0 for every other pixel format, whose bytes cannot be read as an engine image.
uint32_t MetalExactReadbackFormatOf(MTKPixelFormat format);

// Render-texture formats 1 (depth) and 3 (shadow map): the texture is the depth surface's.
bool IsDepthOnlyRenderTextureFormat(int renderTextureFormat);

// Surfaces have at most 4 samples, and the largest count below the one asked for that the device renders.
// Make the textures a surface lacks (an external surface and the colour surface of a depth-only format get none).
// False, with a "Metal: …" message and the texture fields left empty, when the layer cannot make them; the message
// goes into `refusal` when one is given, else to the console.
bool CreateMetalColorTextures(MTKDevice* device, RenderSurfaceMetal& surface, int renderTextureFormat, std::string* refusal = nullptr);
// Depth kind 0 none, 1 depth, 2 depth and stencil.
bool CreateMetalDepthTextures(MTKDevice* device, RenderSurfaceMetal& surface, int depthKind, std::string* refusal = nullptr);
