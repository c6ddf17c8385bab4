#include "Runtime/GfxDevice/OpenGLES/GlesSurfaceDevice.h"
#include <GLES3/gl3.h>
#include <cstring>
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
const uint32_t kUnknownBinding = 0xFFFFFFFFu;
enum { kMaxFramebuffers = 32 };

struct FramebufferRecord
{
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
    uint32_t framebuffer;
};

struct GlesSurfaceState
{
    uint32_t boundFramebuffer[2];  // draw, read; kUnknownBinding after a context change
    void* context;
    FramebufferRecord framebuffers[kMaxFramebuffers];
    int framebufferCount;
    RenderSurfaceBase* backColor;
    RenderSurfaceBase* backDepth;
    uint32_t blitFramebuffer;      // read framebuffer for blits, made once
    char extensions[8192];
    bool extensionsRead;
};
GlesSurfaceState s_State;

void ResetBindings()
{
    s_State.boundFramebuffer[0] = s_State.boundFramebuffer[1] = kUnknownBinding;
}

bool HasExtension(const char* name)
{
    if (!s_State.extensionsRead)
    {
        const char* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (!text)
            return false;
        strncpy(s_State.extensions, text, sizeof(s_State.extensions) - 1);
        s_State.extensionsRead = true;
    }
    const size_t length = strlen(name);
    for (const char* at = strstr(s_State.extensions, name); at; at = strstr(at + 1, name))
    {
        const bool startsWord = at == s_State.extensions || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == 0;
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

void BindFramebuffer(int kind, uint32_t name)
{
    const int slot = kind == kGlesFramebufferRead ? 1 : 0;
    if (s_State.boundFramebuffer[slot] == name)
        return;
    glBindFramebuffer(slot ? GL_READ_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER, name);
    s_State.boundFramebuffer[slot] = name;
}

FramebufferRecord* FindFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    for (int i = 0; i < s_State.framebufferCount; ++i)
        if (s_State.framebuffers[i].color == color && s_State.framebuffers[i].depth == depth)
            return &s_State.framebuffers[i];
    return nullptr;
}

void RegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    if (FramebufferRecord* record = FindFramebuffer(color, depth))
    {
        record->framebuffer = framebuffer;
        return;
    }
    if (s_State.framebufferCount < kMaxFramebuffers)
        s_State.framebuffers[s_State.framebufferCount++] = FramebufferRecord{color, depth, framebuffer};
}

void ForgetSurface(const RenderSurfaceBase* surface)
{
    int kept = 0;
    for (int i = 0; i < s_State.framebufferCount; ++i)
        if (s_State.framebuffers[i].color != surface && s_State.framebuffers[i].depth != surface)
            s_State.framebuffers[kept++] = s_State.framebuffers[i];
    s_State.framebufferCount = kept;
    if (s_State.backColor == surface)
        s_State.backColor = nullptr;
    if (s_State.backDepth == surface)
        s_State.backDepth = nullptr;
}

void SetCurrentContext(void* context)
{
    // Bindings belong to a context: after a switch the cache no longer knows them.
    if (context != s_State.context)
    {
        s_State.context = context;
        ResetBindings();
    }
}

void FillSurface(RenderSurfaceBase& surface, bool color, const RenderSurfaceDesc& desc)
{
    surface.textureID = 0;
    surface.width = desc.width;
    surface.height = desc.height;
    surface.depth = desc.depth;
    surface.samples = desc.samples < 1 ? 1 : desc.samples;
    surface.dimension = 2;
    surface.colorSurface = color;
    surface.backBuffer = desc.backBuffer;
}

RenderSurfaceBase* NewSurface()
{
    void* block = VELMO_MALLOC(kMemGfxDevice, sizeof(RenderSurfaceBase));
    return block ? new (block) RenderSurfaceBase() : nullptr;
}

RenderSurfaceBase* MakeSurface(RenderSurfaceBase* existing, bool color, uint32_t texture, uint32_t renderbuffer, uint32_t format,
                               const RenderSurfaceDesc& desc)
{
    RenderSurfaceBase* surface = existing ? existing : NewSurface();
    if (!surface)
        return nullptr;
    FillSurface(*surface, color, desc);
    surface->flags = 0;
    surface->format = format;
    surface->glTexture = texture;
    surface->glRenderbuffer = renderbuffer;
    return surface;
}

RenderSurfaceBase* ResetPlaceholder(RenderSurfaceBase* existing, bool color, const RenderSurfaceDesc& desc)
{
    RenderSurfaceBase* surface = existing ? existing : NewSurface();
    if (!surface)
        return nullptr;
    // The GL objects belong to the shell; a placeholder only forgets them.
    FillSurface(*surface, color, desc);
    surface->depth = 0;
    surface->samples = 1;
    surface->flags = kSurfaceNoPlatformSurface;
    surface->format = 0;
    surface->glTexture = 0;
    surface->glRenderbuffer = 0;
    return surface;
}

void DestroySurfaceRecord(RenderSurfaceBase* surface)
{
    ForgetSurface(surface);
    surface->~RenderSurfaceBase();
    VELMO_FREE(kMemGfxDevice, surface);
}

void SetBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    s_State.backColor = color;
    s_State.backDepth = depth;
}

void SurfaceSize(const RenderSurfaceBase* surface, int32_t* width, int32_t* height)
{
    *width = surface ? surface->width : 0;
    *height = surface ? surface->height : 0;
}

uint32_t FramebufferOf(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FramebufferRecord* record = FindFramebuffer(color, depth);
    return record ? record->framebuffer : 0;
}

void BlitToSurface(RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!source->glTexture && !source->glRenderbuffer)
        return;
    if (!s_State.blitFramebuffer)
        glGenFramebuffers(1, &s_State.blitFramebuffer);
    BindFramebuffer(kGlesFramebufferRead, s_State.blitFramebuffer);
    if (source->glTexture)
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source->glTexture, 0);
    else
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, source->glRenderbuffer);
    BindFramebuffer(kGlesFramebufferDraw, FramebufferOf(color, depth));
    glBlitFramebuffer(0, 0, source->width, source->height, 0, 0, color->width, color->height, GL_COLOR_BUFFER_BIT,
                      source->width == color->width && source->height == color->height ? GL_NEAREST : GL_LINEAR);
}

void Finish()
{
    glFinish();
}

void ClearBackBuffer(uint32_t flags, const float color[4], float depth, int stencil)
{
    if (!s_State.backColor)
        return;
    BindFramebuffer(kGlesFramebufferDraw, FramebufferOf(s_State.backColor, s_State.backDepth));
    glViewport(0, 0, s_State.backColor->width, s_State.backColor->height);
    GLbitfield mask = 0;
    if (flags & 1)
    {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(color[0], color[1], color[2], color[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & 2)
    {
        glDepthMask(GL_TRUE);
        glClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & 4)
    {
        glStencilMask(0xFF);
        glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
}

void ResetDefaultFramebuffer()
{
    s_State.backColor = s_State.backDepth = nullptr;
}

const GlesDeviceHooks kHooks = {
    &HasExtension, &BindFramebuffer, &RegisterFramebuffer, &SetCurrentContext, &MakeSurface, &ResetPlaceholder,
    &DestroySurfaceRecord, &SetBackBuffer, &SurfaceSize, &BlitToSurface, &Finish, &ClearBackBuffer, &ResetDefaultFramebuffer,
};
}

bool InstallGlesSurfaceDevice()
{
    memset(&s_State, 0, sizeof(s_State));
    ResetBindings();
    InstallGlesDeviceHooks(&kHooks);
    return true;
}

void UninstallGlesSurfaceDevice()
{
    if (GetGlesDeviceHooks() == &kHooks)
        InstallGlesDeviceHooks(nullptr);
}

uint32_t GlesCachedFramebuffer(int kind)
{
    return s_State.boundFramebuffer[kind == kGlesFramebufferRead ? 1 : 0];
}

uint32_t GlesBackBufferFramebuffer()
{
    return FramebufferOf(s_State.backColor, s_State.backDepth);
}

int GlesRegisteredFramebufferCount()
{
    return s_State.framebufferCount;
}
