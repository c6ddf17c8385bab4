#include "Runtime/GfxDevice/OpenGLES/GlesSurfaceDevice.h"
#include <GLES3/gl3.h>
#include <cstring>
#include <new>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Platform/EGL/EaglContext.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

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
    uint32_t boundFramebuffer[2];  // draw, read while no engine device exists; kUnknownBinding after a context change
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
// The engine's graphics device once the player made it: framebuffer binds, registrations, the back
// buffer and clears go through it so that its state shadow stays true.
GfxDeviceGLES* s_Engine = nullptr;
// The device the engine calls: the back end itself, or a client in front of it.
GfxDevice* s_Main = nullptr;

// With a client in front of the back end the worker thread holds the context; the shell's own GL work
// (these hooks, its presentation, its surfaces) takes it between AcquireThreadOwnership and
// ReleaseThreadOwnership, which nest and wait until the worker has run what was recorded before.
bool BehindClient()
{
    return s_Main != nullptr && s_Main != s_Engine;
}

// Per thread: the worker reaches the shell's present through the back end's own PresentFrame, and a
// thread that already holds the context (the worker, or the main thread inside a scope or with no worker)
// takes nothing.
thread_local int t_ShellGLDepth = 0;
thread_local bool t_ShellGLTook = false;

void BeginShellGL()
{
    if (t_ShellGLDepth++ > 0)
        return;
    t_ShellGLTook = BehindClient() && !IsApiThread();
    if (t_ShellGLTook)
        s_Main->AcquireThreadOwnership();
}

void EndShellGL()
{
    if (t_ShellGLDepth == 0 || --t_ShellGLDepth > 0)
        return;
    if (t_ShellGLTook && s_Main != nullptr)
        s_Main->ReleaseThreadOwnership();
    t_ShellGLTook = false;
}

bool ContextOwnedByWorker()
{
    return BehindClient() && GetGfxDeviceKind() == kGfxDeviceKindThreadedClient;
}

RenderTargetSetup PairSetup(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.depth = depth;
    setup.cubemapFace = -1;
    return setup;
}

void ResetBindings()
{
    s_State.boundFramebuffer[0] = s_State.boundFramebuffer[1] = kUnknownBinding;
}

bool HasExtension(const char* name)
{
    if (!s_State.extensionsRead)
    {
        ScopedShellGL hold;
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
    if (s_Engine != nullptr)
    {
        ScopedShellGL hold;
        GLInterfaceGLES& gl = s_Engine->GL();
        gl.BindFramebuffer(slot, FramebufferHandleGLES{name, gl.GetContext()});
        return;
    }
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
    if (s_Engine != nullptr)
    {
        ScopedShellGL hold;
        s_Engine->GetCurrentFramebufferManager().RegisterFramebuffer(PairSetup(color, depth), framebuffer, s_Engine->GL().GetContext());
    }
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
        // The device keeps a record per context: it switches with the shell.
        if (s_Engine != nullptr && context != nullptr)
        {
            ScopedShellGL hold;
            s_Engine->SetActiveContext(static_cast<EaglContext*>(context)->NativeContext());
        }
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
    void* block = VELMO_MALLOC(kMemGfxDevice, sizeof(RenderSurfaceGLES));
    return block ? new (block) RenderSurfaceGLES() : nullptr;
}

// The shell's surfaces and blit texture share the texture-id map with the engine's textures: their ids
// come from the engine's one counter, or a surface would take over the record of a texture with its id.
int32_t NewTextureID()
{
    return NextTextureID();
}

void* CreateTextureRecord(uint32_t target)
{
    void* block = VELMO_MALLOC(kMemGfxDevice, sizeof(TextureRecordGLES));
    if (!block)
        return nullptr;
    TextureRecordGLES* record = new (block) TextureRecordGLES();
    record->target = target;
    return record;
}

void SetTextureRecordName(void* record, uint32_t name)
{
    if (record)
        static_cast<TextureRecordGLES*>(record)->glName = name;
}

// The surface's id goes, and with it the native record once no other id maps to it.
void ForgetTexture(RenderSurfaceBase* surface)
{
    if (surface->textureID == 0 || !TextureIdMap::IsInitialized())
        return;
    void* record = TextureIdMap::QueryNativeTexture(surface->textureID);
    TextureIdMap::Erase(surface->textureID);
    surface->textureID = 0;
    if (!record)
        return;
    // The back-buffer blit texture may still name the record: it takes it over in that case.
    const BackBufferBlitTexture& blit = GetBackBufferBlitTexture();
    if (blit.textureID && TextureIdMap::QueryNativeTexture(blit.textureID) == record)
        TextureIdMap::Erase(blit.textureID);
    VELMO_FREE(kMemGfxDevice, record);
}

int32_t SurfaceTextureID(const RenderSurfaceBase* surface)
{
    return surface ? surface->textureID : 0;
}

uint32_t SurfaceGLTexture(const RenderSurfaceBase* surface)
{
    return surface ? AsGLES(surface)->glTexture : 0;
}

RenderSurfaceBase* MakeSurface(RenderSurfaceBase* existing, bool color, uint32_t texture, uint32_t renderbuffer, uint32_t format,
                               const RenderSurfaceDesc& desc)
{
    RenderSurfaceBase* surface = existing ? existing : NewSurface();
    if (!surface)
        return nullptr;
    // A colour surface over a texture can be sampled: it keeps (or gets) an engine texture id.
    // Remade over a renderbuffer it gives its id up.
    const int32_t keptID = surface->textureID;
    if (keptID && !(color && texture))
        ForgetTexture(surface);
    FillSurface(*surface, color, desc);
    if (color && texture)
        surface->textureID = keptID ? keptID : NewTextureID();
    surface->flags = 0;
    surface->format = format;
    AsGLES(surface)->glTexture = texture;
    AsGLES(surface)->renderbuffer = renderbuffer;
    return surface;
}

RenderSurfaceBase* ResetPlaceholder(RenderSurfaceBase* existing, bool color, const RenderSurfaceDesc& desc)
{
    RenderSurfaceBase* surface = existing ? existing : NewSurface();
    if (!surface)
        return nullptr;
    // The GL objects belong to the shell; a placeholder only forgets them.
    ForgetTexture(surface);
    FillSurface(*surface, color, desc);
    surface->depth = 0;
    surface->samples = 1;
    surface->flags = kSurfaceNoPlatformSurface;
    surface->format = 0;
    AsGLES(surface)->glTexture = 0;
    AsGLES(surface)->renderbuffer = 0;
    return surface;
}

void DestroySurfaceRecord(RenderSurfaceBase* surface)
{
    ForgetTexture(surface);
    ForgetSurface(surface);
    AsGLES(surface)->~RenderSurfaceGLES();
    VELMO_FREE(kMemGfxDevice, surface);
}

void SetBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    s_State.backColor = color;
    s_State.backDepth = depth;
    if (s_Engine != nullptr && color != nullptr)
    {
        ScopedShellGL hold;
        s_Engine->SetBackBufferColorDepthSurface(color, depth);
    }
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

void BlitTextureToSurface(int32_t textureID, int32_t width, int32_t height, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    const TextureRecordGLES* record = static_cast<const TextureRecordGLES*>(TextureIdMap::QueryNativeTexture(textureID));
    if (!record || !record->glName)
        return;
    ScopedShellGL hold;
    if (!s_State.blitFramebuffer)
        glGenFramebuffers(1, &s_State.blitFramebuffer);
    BindFramebuffer(kGlesFramebufferRead, s_State.blitFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record->glName, 0);
    BindFramebuffer(kGlesFramebufferDraw, FramebufferOf(color, depth));
    glBlitFramebuffer(0, 0, width, height, 0, 0, color->width, color->height, GL_COLOR_BUFFER_BIT,
                      width == color->width && height == color->height ? GL_NEAREST : GL_LINEAR);
}

void Finish()
{
    ScopedShellGL hold;
    glFinish();
}

void ClearBackBuffer(uint32_t flags, const float color[4], float depth, int stencil)
{
    if (!s_State.backColor)
        return;
    ScopedShellGL hold;
    if (s_Engine != nullptr)
    {
        // The frame's clear is the device's: the back buffer as target, then its clear.
        RenderTargetSetup setup = s_Engine->GetCurrentFramebufferManager().DefaultSetup();
        setup.flags = kRenderTargetBindNow;
        s_Engine->SetRenderTargets(setup);
        s_Engine->Clear(flags, ColorRGBAf(color[0], color[1], color[2], color[3]), depth, uint32_t(stencil));
        return;
    }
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

bool CaptureSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t width, int32_t height, uint8_t* pixels)
{
    if (s_Engine == nullptr || width < 1 || height < 1)
        return false;
    ScopedShellGL hold;
    // Read through the device from the pair's framebuffer, then give the engine its target back.
    RenderTargetSetup previous = PairSetup(s_Engine->GetActiveRenderColorSurface(0), s_Engine->GetActiveRenderDepthSurface());
    previous.colorCount = s_Engine->GetActiveRenderTargetCount();
    for (int i = 1; i < previous.colorCount && i < kMaxColorRenderTargets; ++i)
        previous.color[i] = s_Engine->GetActiveRenderColorSurface(i);
    s_Engine->SetRenderTargets(PairSetup(color, depth));
    std::vector<uint8_t> bottomFirst(size_t(width) * size_t(height) * 4);
    const bool read = s_Engine->CaptureScreenshot(0, 0, width, height, bottomFirst.data());
    if (previous.colorCount > 0 || previous.depth != nullptr)
        s_Engine->SetRenderTargets(previous);
    if (!read)
        return false;
    const size_t row = size_t(width) * 4;
    for (int32_t y = 0; y < height; ++y)
        memcpy(pixels + size_t(y) * row, bottomFirst.data() + size_t(height - 1 - y) * row, row);
    return true;
}

void ResetDefaultFramebuffer()
{
    s_State.backColor = s_State.backDepth = nullptr;
}

const GlesDeviceHooks kHooks = {
    &HasExtension, &BindFramebuffer, &RegisterFramebuffer, &SetCurrentContext, &MakeSurface, &ResetPlaceholder,
    &DestroySurfaceRecord, &SetBackBuffer, &SurfaceSize, &SurfaceTextureID, &SurfaceGLTexture, &CreateTextureRecord, &SetTextureRecordName,
    &NewTextureID, &BlitTextureToSurface, &Finish, &ClearBackBuffer, &ResetDefaultFramebuffer, &CaptureSurface,
    &BeginShellGL, &EndShellGL, &ContextOwnedByWorker,
};
}

namespace
{
int RendererType();

// The device as the player creates, presents and releases it: the platform context over the
// shell's main context and its surfaces, and the engine's GfxDeviceGLES over that context.
// The shell's rendering-API code for the device choice: 3 OpenGL ES 3, else OpenGL ES 2.
int SelectedRenderingApi()
{
    const int api = GetShellFunctions().ShellSelectedRenderingAPI != nullptr ? GetShellFunctions().ShellSelectedRenderingAPI() : 2;
    return api == 3 ? 3 : 2;
}

bool CreateDevice()
{
    // The surfaces made from here on follow the loaded settings.
    ReadRenderSurfaceSettingsFromPlayer();
    TextureIdMap::Initialize();
    if (!GlesCreatePlatformContext())
        return false;
    InstallGfxDeviceGLES();
    GetGfxDeviceHooks().renderingApiChoice = &SelectedRenderingApi;
    ReadGraphicsThreadingSwitches();
    // The device choice publishes the main device, finishes the caps and runs the created callbacks.
    // OpenGL ES goes behind a client only when the player's command line asks for one: the back end is
    // then the client's graphics-thread device and the hand-over below holds its context.
    GfxDevice* main = CreateGfxDevice(0);
    if (main == nullptr)
        return false;
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(&ApiGfxDevice());
    // The device's set-up bound framebuffers through its own shadow, which holds the bindings from
    // now on; the cache here serves only while no device exists.
    ResetBindings();
    s_Engine = device;
    s_Main = main;
    if (main == device)
        SetApiGfxDevice(device);
    else
        main->AcquireThreadOwnership();
    // The shell made its display surfaces and framebuffers before the device existed: hand them over.
    for (int i = 0; i < s_State.framebufferCount; ++i)
        device->GetCurrentFramebufferManager().RegisterFramebuffer(PairSetup(s_State.framebuffers[i].color, s_State.framebuffers[i].depth),
                                                                   s_State.framebuffers[i].framebuffer, device->GL().GetContext());
    if (s_State.backColor != nullptr)
        device->SetBackBufferColorDepthSurface(s_State.backColor, s_State.backDepth);
    // The shell's start of rendering builds GL objects: still under the ownership taken above.
    if (GetShellFunctions().ShellGfxInited != nullptr)
        GetShellFunctions().ShellGfxInited();
    if (main != device)
        main->ReleaseThreadOwnership();
    return true;
}

void DestroyEngineDevice()
{
    if (s_Engine == nullptr)
        return;
    InvokeGfxDeviceCleanupCallbacks();
    SetGfxDevice(nullptr);
    GfxDevice* main = s_Main;
    GfxDeviceGLES* device = s_Engine;
    s_Main = nullptr;
    s_Engine = nullptr;
    if (main != device)
    {
        // A client: its worker destroys the back end where the context is current.
        VELMO_DELETE(main, kMemGfxDevice);
        SetApiGfxDevice(nullptr);
    }
    else
    {
        SetApiGfxDevice(nullptr);
        device->~GfxDeviceGLES();
        VELMO_FREE(kMemGfxDevice, device);
    }
    // What the device left bound is not known here.
    ResetBindings();
}

void ReleaseDevice()
{
    if (GetShellFunctions().ShellReleaseDisplaySurfaces != nullptr)
    {
        ScopedShellGL hold;
        GetShellFunctions().ShellReleaseDisplaySurfaces();
    }
    DestroyEngineDevice();
    GlesDestroyPlatformContext();
    TextureIdMap::Cleanup();
}

void PresentFrame(int)
{
    GlesPresent(nullptr);
}

void FinishRendering()
{
    if (s_Main != nullptr)
        s_Main->FinishRendering();
    else if (s_State.context != nullptr)
        glFinish();
}

void BeginFrame()
{
    if (s_Main != nullptr)
        s_Main->BeginFrame();
}

void EndFrame()
{
    if (s_Main != nullptr)
        s_Main->EndFrame();
}

bool IsInsideFrame()
{
    return s_Main != nullptr && s_Main->GetRenderState().insideFrame;
}

void UpdateAsyncResourceUploads(int timeSliceMs, int bufferSizeMB, bool persistent)
{
    if (s_Main != nullptr)
        s_Main->UpdateAsyncResourceUploads(timeSliceMs, bufferSizeMB, persistent);
}

int RendererType()
{
    // The shell's API codes: 3 OpenGL ES 3, else OpenGL ES 2.
    const int api = GetShellFunctions().ShellSelectedRenderingAPI != nullptr ? GetShellFunctions().ShellSelectedRenderingAPI() : 2;
    return api == 3 ? 11 : 8;
}

PlayerGfxDeviceHooks PlayerDeviceHooks()
{
    PlayerGfxDeviceHooks device = {};
    device.createDevice = &CreateDevice;
    device.releaseDevice = &ReleaseDevice;
    device.presentFrameForDisplay = &PresentFrame;
    device.finishRendering = &FinishRendering;
    device.beginFrame = &BeginFrame;
    device.endFrame = &EndFrame;
    device.isInsideFrame = &IsInsideFrame;
    device.rendererType = &RendererType;
    device.updateAsyncResourceUploads = &UpdateAsyncResourceUploads;
    // The frame end recycles the dynamic vertex buffer's chunks; without it each chunk made buffers of its own.
    device.needsJobSyncAtFrameEnd = &MainDeviceNeedsJobSyncAtFrameEnd;
    device.hasPendingAsyncWork = &MainDeviceHasPendingAsyncWork;
    device.waitOnAsyncJobs = &WaitOnMainDeviceAsyncJobs;
    device.endDynamicVBOFrame = &EndMainDeviceDynamicVBOFrame;
    return device;
}
}

bool InstallGlesSurfaceDevice()
{
    memset(&s_State, 0, sizeof(s_State));
    ResetBindings();
    InstallGlesDeviceHooks(&kHooks);
    const PlayerGfxDeviceHooks device = PlayerDeviceHooks();
    SetPlayerGfxDeviceHooks(&device);
    return true;
}

void UninstallGlesSurfaceDevice()
{
    if (GetGlesDeviceHooks() == &kHooks)
        InstallGlesDeviceHooks(nullptr);
    if (GetPlayerGfxDeviceHooks().createDevice == &CreateDevice)
        SetPlayerGfxDeviceHooks(nullptr);
}

uint32_t GlesCachedFramebuffer(int kind)
{
    const int slot = kind == kGlesFramebufferRead ? 1 : 0;
    if (s_Engine != nullptr)
        return s_Engine->GL().GetBoundFramebuffer(slot).name;
    return s_State.boundFramebuffer[slot];
}

uint32_t GlesBackBufferFramebuffer()
{
    return FramebufferOf(s_State.backColor, s_State.backDepth);
}

int GlesRegisteredFramebufferCount()
{
    return s_State.framebufferCount;
}
