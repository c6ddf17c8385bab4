// Grab passes: the current frame copied into a temporary render texture and published as a texture
// property. Cameras and temporary render textures belong to the render loops, reached through hooks.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ShaderPropertySheet;

struct GrabTexture
{
    int32_t textureID = 0;
    int32_t width = 0;
    int32_t height = 0;
    RenderSurfaceHandle color = nullptr;
};

struct GrabPassHooks
{
    // The current camera's pixel rectangle; false when no camera renders.
    bool (*currentCameraRect)(float& x, float& y, float& width, float& height) = nullptr;
    // The bound render texture's size; false when drawing to the back buffer.
    bool (*activeRenderTextureSize)(int& width, int& height) = nullptr;
    // A temporary render texture named "GrabPass Temp" (bilinear, not flipped, no depth); false when none.
    bool (*takeTemporaryTexture)(int width, int height, const char* name, GrabTexture& out) = nullptr;
    void (*releaseTemporaryTexture)(const GrabTexture& texture) = nullptr;
};

GrabPassHooks& GetGrabPassHooks();

// Grabs for a pass: into the default texture every time, or into a named one once per frame; the
// texture is stored on passSheet under its property id.
void ApplyImmediateGrab(int32_t grabTextureName, ShaderPropertySheet& passSheet);
// Returns every grab texture to the pool (end of the render loop).
void ReleaseGrabTextures();
// Forgets them without releasing (the pool was emptied).
void ResetGrabTextures();
