/*
 * Keeps one hook table in a function-local static, built at the first call, and the wrappers test
 * its pointers anew on each call.
 */
#include "Runtime/GfxDevice/GfxDeviceHooks.h"

GfxDeviceHooks& GetGfxDeviceHooks()
{
    static GfxDeviceHooks s_Hooks;
    return s_Hooks;
}

double GfxRealtimeSinceStartup()
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    return hooks.realtimeSinceStartup != nullptr ? hooks.realtimeSinceStartup() : 0.0;
}

int32_t GfxDefaultTextureForDimension(int dimension)
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    return hooks.defaultTextureForDimension != nullptr ? hooks.defaultTextureForDimension(dimension) : 0;
}
