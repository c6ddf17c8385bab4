// Shows a full-screen movie's frame over the last game frame while the engine is paused: the frame's texture is
// drawn over the main surface's engine target (aspect fit, the rest left as the game drew it; or aspect fill,
// cropping the picture to cover the surface), then presented.
#pragma once
#include <cstdint>

struct VelmoDisplaySurfaceGLES;
struct VelmoDisplaySurfaceMTL;
class MTKTexture;

// False when there is no surface or the drawing could not be set up (nothing drawn).
bool DrawMovieFrameOverSurface(VelmoDisplaySurfaceGLES* surface, uint32_t texture, float videoWidth, float videoHeight,
                               bool aspectFill = false);
// The same on a Metal display with a layer texture (the video texture cache's), drawn through the final blit on the
// current Metal device's command buffer; presenting the device's frame shows it. False, nothing drawn, without a
// device, a drawable or a texture of the surface's layer device.
bool DrawMovieFrameOverSurfaceMTL(VelmoDisplaySurfaceMTL* surface, MTKTexture* texture, float videoWidth, float videoHeight, bool aspectFill = false);
