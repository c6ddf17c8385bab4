// The OpenGL ES device's surface side: render-surface records over GL textures and renderbuffers,
// the framebuffer of each colour/depth pair, the back buffer, the state cache's framebuffer
// bindings and the blit of a texture into another surface. It runs on the main thread with the
// shell's contexts.
#pragma once
#include <cstdint>
#include "Runtime/PlayerPlatform/RenderSurfaces.h"

struct RenderSurfaceBase
{
    int32_t textureID;        // engine texture id, 0 for none
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    uint32_t flags;           // kSurfaceNoPlatformSurface for placeholders
    int32_t dimension;        // 2: a 2D surface
    uint32_t format;
    bool colorSurface;
    bool backBuffer;
    uint32_t glTexture;
    uint32_t glRenderbuffer;
};

enum { kSurfaceNoPlatformSurface = 0x40 };

// The OpenGL ES device's native texture record, the value the texture id map holds.
struct TextureRecordGLES
{
    uint32_t glName;
    uint32_t target;
};

// Installs the device's side into the player's render-surface bridge (once the rendering API is
// OpenGL ES) and the device the player creates, presents and releases (PlayerGfxDeviceHooks).
bool InstallGlesSurfaceDevice();
void UninstallGlesSurfaceDevice();

// The state cache's view, for tests.
uint32_t GlesCachedFramebuffer(int kind);
uint32_t GlesBackBufferFramebuffer();
int GlesRegisteredFramebufferCount();
