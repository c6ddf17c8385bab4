// Grab passes: the current frame copied into a temporary render texture and published as a texture
// property. Cameras and temporary render textures belong to the render loops, reached through hooks.
#pragma once
#include <cstdint>
#include <map>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"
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

// A grab reserved while a render loop builds its draw list: the texture published under its property
// id, the surface and the frame rectangle to copy into it.
struct GrabTextureSheet
{
    enum { kDefaultTexture = 1, kCaptured = 2 };
    ShaderPropertySheet* sheet = nullptr;
    RenderSurfaceHandle color = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t flags = 0;
};

// One per render loop that builds its draw list ahead: grabs are reserved while the list is built and
// the frame is copied at the first apply that needs it (a named texture once, the default one at every
// apply).
class GrabPassCache
{
public:
    explicit GrabPassCache(MemoryLabel label);
    ~GrabPassCache();
    GrabPassCache(const GrabPassCache&) = delete;
    GrabPassCache& operator=(const GrabPassCache&) = delete;

    // True when the grab pass (its texture property id, -1 for the default texture) will grab in this
    // render; the texture is published on the global pass sheet at once.
    bool PrepareGrabPass(int32_t grabTextureName);
    // The apply of a prepared grab: captures when due and publishes the texture on passSheet.
    void ApplyGrab(int32_t grabTextureName, ShaderPropertySheet& passSheet);
    const GrabTextureSheet* Find(int32_t textureId) const;

private:
    typedef std::map<int32_t, GrabTextureSheet, std::less<int32_t>, stl_allocator<std::pair<const int32_t, GrabTextureSheet>, kMemShader>> SheetMap;
    MemoryLabel m_Label;
    SheetMap m_Sheets;
};
