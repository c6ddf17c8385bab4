/*
 * Keeps one table of context routines, s_Hooks, which starts as the EAGL defaults and is replaced
 * as a whole. The default makeMasterCurrent depends on createMasterContext having run first, since
 * that call records the thread's current context in s_Master. The API level comes from an override
 * if one is set, else from the current context and its GL strings.
 */
#include "Runtime/GfxDevice/OpenGLES/PlatformContextGLES.h"
#include <GLES3/gl3.h>
#include <cstdio>
#include <cstring>
#include "Platform/EGL/EaglContext.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"

namespace
{
EaglContext* s_Master = nullptr;
int s_ApiOverride = 0;

bool CreateMasterContext(int)
{
    // The shell (or a test) made the context and its surfaces; the device renders with it.
    s_Master = EaglContext::CurrentContext();
    return s_Master != nullptr;
}

void* CurrentContext()
{
    EaglContext* context = EaglContext::CurrentContext();
    return context != nullptr ? context->NativeContext() : nullptr;
}

void MakeMasterCurrent()
{
    // Before a master is recorded this leaves the thread's context alone; passing null would clear
    // it, as ClearCurrent does.
    if (s_Master != nullptr)
        EaglContext::SetCurrentContext(s_Master);
}

void ClearCurrent()
{
    EaglContext::SetCurrentContext(nullptr);
}

bool IsContextLost()
{
    return false;
}

void Present()
{
    GlesPresent(nullptr);
}

const PlatformContextHooksGLES kDefaults = {&CreateMasterContext, &CurrentContext, &MakeMasterCurrent, &ClearCurrent, &IsContextLost, &Present};
PlatformContextHooksGLES s_Hooks = kDefaults;
}

void SetPlatformContextHooksGLES(const PlatformContextHooksGLES* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : kDefaults;
}

const PlatformContextHooksGLES& GetPlatformContextHooksGLES()
{
    return s_Hooks;
}

int GetGLESApiVersion()
{
    if (s_ApiOverride != 0)
        return s_ApiOverride;
    EaglContext* context = EaglContext::CurrentContext();
    if (context == nullptr)
        return 0;
    // A context asked for ES 2 stays ES 2 whatever version the driver gives it.
    if (context->API() == kEaglAPIOpenGLES2)
        return 2;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // A version that is missing, does not parse or is below 3 counts as ES 2.
    if (version == nullptr || std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) != 2 || major < 3)
        return 2;
    if (major == 3 && minor == 0)
        return 3;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool pack = extensions != nullptr && std::strstr(extensions, "GL_ANDROID_extension_pack_es31a") != nullptr;
    // 3.1 without the extension pack gives 4; 3.1 with it, and 3.2 with or without it, give 5.
    if (major == 3 && minor == 1 && !pack)
        return 4;
    return 5;
}

void SetGLESApiVersion(int api)
{
    s_ApiOverride = api;
}
