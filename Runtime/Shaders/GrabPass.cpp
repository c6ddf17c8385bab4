#include "Runtime/Shaders/GrabPass.h"
#include <cmath>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
struct NamedGrab
{
    int32_t id;
    GrabTexture texture;
};

GrabPassHooks s_Hooks;
GrabTexture s_DefaultGrab;
bool s_HasDefaultGrab = false;

dynamic_array<NamedGrab>& NamedGrabs()
{
    static dynamic_array<NamedGrab> grabs(kMemDynamicArray);
    return grabs;
}

int32_t GrabTextureId()
{
    static int32_t id = ShaderPropertyIdForName("_GrabTexture");
    return id;
}

void Capture(const GrabTexture& texture, int x, int y, int width, int height)
{
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = width < texture.width ? width : texture.width;
    height = height < texture.height ? height : texture.height;
    if (width > 0 && height > 0 && HasGfxDevice())
        GetGfxDevice().GrabIntoRenderTexture(texture.color, nullptr, x, y, width, height);
}
}  // namespace

GrabPassHooks& GetGrabPassHooks()
{
    return s_Hooks;
}

void ApplyImmediateGrab(int32_t grabTextureName, ShaderPropertySheet& passSheet)
{
    float cx, cy, cw, ch;
    if (s_Hooks.currentCameraRect == nullptr || s_Hooks.takeTemporaryTexture == nullptr || !s_Hooks.currentCameraRect(cx, cy, cw, ch))
        return;
    int x = 0, y = 0, width = 0, height = 0;
    if (s_Hooks.activeRenderTextureSize == nullptr || !s_Hooks.activeRenderTextureSize(width, height))
    {
        x = int(std::floor(cx + 0.5f));
        y = int(std::floor(cy + 0.5f));
        width = int(std::trunc(cx + cw + 0.5f)) - x;
        height = int(std::trunc(cy + ch + 0.5f)) - y;
    }
    const bool isDefault = grabTextureName == -1;
    const int32_t id = isDefault ? GrabTextureId() : grabTextureName;
    GrabTexture texture;
    if (isDefault)
    {
        if (s_HasDefaultGrab && s_Hooks.releaseTemporaryTexture != nullptr)
            s_Hooks.releaseTemporaryTexture(s_DefaultGrab);
        s_HasDefaultGrab = false;
        if (!s_Hooks.takeTemporaryTexture(width, height, "GrabPass Temp", texture))
            return;
        s_DefaultGrab = texture;
        s_HasDefaultGrab = true;
        Capture(texture, x, y, width, height);
    }
    else
    {
        bool reused = false;
        for (const NamedGrab& grab : NamedGrabs())
            if (grab.id == id)
            {
                texture = grab.texture;
                reused = true;
            }
        if (!reused)
        {
            if (!s_Hooks.takeTemporaryTexture(width, height, "GrabPass Temp", texture))
                return;
            NamedGrabs().push_back(NamedGrab{id, texture});
            Capture(texture, x, y, width, height);
        }
    }
    passSheet.StoreTextureSlot(id, texture.textureID, 2, 0);
    passSheet.StoreTextureScaleOffset(TexturePropertyNames(id), 1.0f, 1.0f, 0.0f, 0.0f);
}

void ReleaseGrabTextures()
{
    if (s_Hooks.releaseTemporaryTexture != nullptr)
    {
        if (s_HasDefaultGrab)
            s_Hooks.releaseTemporaryTexture(s_DefaultGrab);
        for (const NamedGrab& grab : NamedGrabs())
            s_Hooks.releaseTemporaryTexture(grab.texture);
    }
    ResetGrabTextures();
}

void ResetGrabTextures()
{
    s_HasDefaultGrab = false;
    NamedGrabs().clear_elements();
}
