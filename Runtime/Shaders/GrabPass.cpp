/*
 * Copies what the camera has drawn so far into a temporary texture and publishes it to shaders
 * under a property id. ApplyImmediateGrab takes the texture, captures and publishes in one go.
 * GrabPassCache splits this: PrepareGrabPass takes the texture and records the rectangle, and a
 * later ApplyGrab captures and fills the pass's sheet. Both routes share the default grab and the
 * list of named grabs, which last until ReleaseGrabTextures or ResetGrabTextures. The camera, the
 * render texture size and the texture pool are reached through hooks.
 */
#include "Runtime/Shaders/GrabPass.h"
#include <cmath>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
struct NamedGrab
{
    int32_t id;
    GrabTexture texture;
};

// Each hook is tested for null before it is called, so grabs simply fail where the hooks are not
// set.
GrabPassHooks s_Hooks;
GrabTexture s_DefaultGrab;
bool s_HasDefaultGrab = false;

dynamic_array<NamedGrab>& NamedGrabs()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<NamedGrab>& grabs = *new dynamic_array<NamedGrab>(kMemDynamicArray);
    return grabs;
}

int32_t GrabTextureId()
{
    static const CachedShaderPropertyId id("_GrabTexture");
    return id;
}
}  // namespace

GrabPassHooks& GetGrabPassHooks()
{
    return s_Hooks;
}

namespace
{
struct GrabRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The current camera's pixel rectangle rounded to whole pixels; false without a camera.
bool CameraGrabRect(GrabRect& rect)
{
    float cx, cy, cw, ch;
    if (s_Hooks.currentCameraRect == nullptr || !s_Hooks.currentCameraRect(cx, cy, cw, ch))
        return false;
    // The edges are rounded, not the size, so viewports that share a non-negative edge meet
    // without a gap. With cx 10.4 and cw 100.3, x is 10, the right edge is trunc(111.2) = 111 and
    // the width 101.
    rect.x = int(std::floor(cx + 0.5f));
    rect.y = int(std::floor(cy + 0.5f));
    rect.width = int(std::trunc(cx + cw + 0.5f)) - rect.x;
    rect.height = int(std::trunc(cy + ch + 0.5f)) - rect.y;
    return true;
}

// A part left of or below zero is cut off: x -5 with width 100 becomes x 0 with width 95. The size
// may end up zero or negative, which Capture then ignores.
void ClipToTexture(GrabRect& rect, const GrabTexture& texture)
{
    if (rect.x < 0)
    {
        rect.width += rect.x;
        rect.x = 0;
    }
    if (rect.y < 0)
    {
        rect.height += rect.y;
        rect.y = 0;
    }
    rect.width = rect.width < texture.width ? rect.width : texture.width;
    rect.height = rect.height < texture.height ? rect.height : texture.height;
}

void Capture(RenderSurfaceHandle color, const GrabRect& rect)
{
    if (rect.width > 0 && rect.height > 0 && HasGfxDevice())
        GetGfxDevice().GrabIntoRenderTexture(color, nullptr, rect.x, rect.y, rect.width, rect.height);
}

// The texture a grab of the current camera's frame goes into: a fresh default texture (the previous one
// back to the pool), the named texture already taken this frame (reused), or a new named one. A new
// texture is captured when asked. False without a camera or a texture.
bool AcquireGrabTexture(int32_t id, bool isDefault, bool capture, GrabTexture& texture, bool& reused)
{
    reused = false;
    GrabRect rect;
    if (s_Hooks.takeTemporaryTexture == nullptr || !CameraGrabRect(rect))
        return false;
    // A bound render texture is grabbed whole.
    int width = 0, height = 0;
    if (s_Hooks.activeRenderTextureSize != nullptr && s_Hooks.activeRenderTextureSize(width, height))
        rect = GrabRect{0, 0, width, height};
    if (isDefault)
    {
        // The old texture goes back before the new one is taken, and the flag is cleared in
        // between. If taking fails, the returned texture is therefore not released a second time.
        if (s_HasDefaultGrab && s_Hooks.releaseTemporaryTexture != nullptr)
            s_Hooks.releaseTemporaryTexture(s_DefaultGrab);
        s_HasDefaultGrab = false;
        if (!s_Hooks.takeTemporaryTexture(rect.width, rect.height, "GrabPass Temp", texture))
            return false;
        s_DefaultGrab = texture;
        s_HasDefaultGrab = true;
    }
    else
    {
        // A reused texture returns before the capture below, so later grabs of the same name see
        // the first one's picture.
        for (const NamedGrab& grab : NamedGrabs())
            if (grab.id == id)
            {
                texture = grab.texture;
                reused = true;
                return true;
            }
        if (!s_Hooks.takeTemporaryTexture(rect.width, rect.height, "GrabPass Temp", texture))
            return false;
        NamedGrabs().push_back(NamedGrab{id, texture});
    }
    if (capture)
    {
        // The texture was requested with the unclipped size; only the copied area is clipped.
        ClipToTexture(rect, texture);
        Capture(texture.color, rect);
    }
    return true;
}

void PublishGrabTexture(ShaderPropertySheet& sheet, int32_t id, const GrabTexture& texture)
{
    sheet.StoreTextureSlot(id, texture.textureID, 2, 0);
    // Scale 1 and offset 0 leave the texture coordinates unchanged.
    sheet.StoreTextureScaleOffset(TexturePropertyNames(id), 1.0f, 1.0f, 0.0f, 0.0f);
}

// The name -1 stands for the default grab. The resulting id no longer tells the two kinds apart,
// so callers test for -1 themselves.
int32_t GrabPropertyId(int32_t grabTextureName)
{
    return grabTextureName == -1 ? GrabTextureId() : grabTextureName;
}
}  // namespace

void ApplyImmediateGrab(int32_t grabTextureName, ShaderPropertySheet& passSheet)
{
    const int32_t id = GrabPropertyId(grabTextureName);
    GrabTexture texture;
    bool reused = false;
    if (AcquireGrabTexture(id, grabTextureName == -1, true, texture, reused))
        PublishGrabTexture(passSheet, id, texture);
}

GrabPassCache::GrabPassCache(MemoryLabel label) : m_Label(label)
{
}

// Only the sheets belong to the cache. The textures are given back by ReleaseGrabTextures.
GrabPassCache::~GrabPassCache()
{
    for (auto& entry : m_Sheets)
        if (entry.second.sheet != nullptr)
            entry.second.sheet->Release();
}

bool GrabPassCache::PrepareGrabPass(int32_t grabTextureName)
{
    const int32_t id = GrabPropertyId(grabTextureName);
    const bool isDefault = grabTextureName == -1;
    // One entry per id: preparing the same grab again keeps its texture, rectangle and flags.
    if (m_Sheets.find(id) != m_Sheets.end())
        return true;
    GrabTexture texture;
    bool reused = false;
    if (!AcquireGrabTexture(id, isDefault, false, texture, reused) || texture.color == nullptr)
        return false;
    // The camera's viewport, whatever is bound while the list is built.
    GrabRect rect;
    // The result needs no check, because AcquireGrabTexture has just succeeded with the same
    // camera query.
    CameraGrabRect(rect);
    ClipToTexture(rect, texture);
    GrabTextureSheet entry;
    entry.sheet = VELMO_NEW(ShaderPropertySheet, m_Label)(m_Label);
    PublishGrabTexture(*entry.sheet, id, texture);
    entry.color = texture.color;
    entry.x = rect.x;
    entry.y = rect.y;
    entry.width = rect.width;
    entry.height = rect.height;
    // A reused texture starts out as captured, so ApplyGrab leaves its contents to whoever took it
    // first.
    entry.flags = (isDefault ? uint32_t(GrabTextureSheet::kDefaultTexture) : 0u) | (reused ? uint32_t(GrabTextureSheet::kCaptured) : 0u);
    const GrabTextureSheet& stored = m_Sheets.emplace(id, entry).first->second;
    // Makes the texture known globally as soon as it is prepared, before anything has been
    // captured through this entry.
    if (gPassShaderState != nullptr && gPassShaderState->m_GlobalProperties != nullptr)
        gPassShaderState->m_GlobalProperties->CopyTextureFrom(TexturePropertyNames(id), *stored.sheet);
    return true;
}

// Does nothing unless PrepareGrabPass has succeeded for the same name on this cache.
void GrabPassCache::ApplyGrab(int32_t grabTextureName, ShaderPropertySheet& passSheet)
{
    const int32_t id = GrabPropertyId(grabTextureName);
    auto found = m_Sheets.find(id);
    if (found == m_Sheets.end() || found->second.sheet == nullptr)
        return;
    GrabTextureSheet& entry = found->second;
    // The capture is skipped only if the low two flag bits are exactly kCaptured. Any other bit
    // set among those two makes each call capture again.
    if ((entry.flags & 3u) != GrabTextureSheet::kCaptured)
    {
        Capture(entry.color, GrabRect{entry.x, entry.y, entry.width, entry.height});
        entry.flags |= GrabTextureSheet::kCaptured;
    }
    passSheet.CopyTextureFrom(TexturePropertyNames(id), *entry.sheet);
}

// Expects the resolved property id, so the default grab is found under the id of _GrabTexture and
// not under -1. The pointer refers to the cache's own entry.
const GrabTextureSheet* GrabPassCache::Find(int32_t textureId) const
{
    auto found = m_Sheets.find(textureId);
    return found != m_Sheets.end() ? &found->second : nullptr;
}

void ReleaseGrabTextures()
{
    // Without the release hook the textures are only forgotten.
    if (s_Hooks.releaseTemporaryTexture != nullptr)
    {
        if (s_HasDefaultGrab)
            s_Hooks.releaseTemporaryTexture(s_DefaultGrab);
        for (const NamedGrab& grab : NamedGrabs())
            s_Hooks.releaseTemporaryTexture(grab.texture);
    }
    ResetGrabTextures();
}

// Forgets the grabs without returning them to the pool, so the next named grab takes a new
// texture. Entries of existing GrabPassCache objects are not touched.
void ResetGrabTextures()
{
    s_HasDefaultGrab = false;
    NamedGrabs().clear_elements();
}
