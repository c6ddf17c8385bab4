// The OpenGL ES device's surface side: render-surface records over GL textures and renderbuffers,
// the framebuffer of each colour/depth pair, the back buffer, the state cache's framebuffer
// bindings and the blit of a texture into another surface. It runs on the main thread with the
// shell's contexts.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/OpenGLES/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"

enum { kSurfaceNoPlatformSurface = 0x40 };

// Installs the device's side into the player's render-surface bridge (once the rendering API is
// OpenGL ES) and the device the player creates, presents and releases (PlayerGfxDeviceHooks).
bool InstallGlesSurfaceDevice();
void UninstallGlesSurfaceDevice();

// The state cache's view, for tests.
uint32_t GlesCachedFramebuffer(int kind);
uint32_t GlesBackBufferFramebuffer();
int GlesRegisteredFramebufferCount();
