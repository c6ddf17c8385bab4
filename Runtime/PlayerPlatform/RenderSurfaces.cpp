/*
 * Passes surface, framebuffer and context requests from the platform layer to an installed table
 * of device hooks, and screenshot requests to a second table. Without a table the calls do nothing
 * or give a neutral answer such as null or false, so they may come before a device exists. The
 * code also keeps shared state: the render size, the surface settings, the texture used for
 * copying to the system surface and the shell's contexts. GlesCreatePlatformContext fills the
 * contexts and GlesDestroyPlatformContext clears them together with the copy texture.
 */
#include "Runtime/PlayerPlatform/RenderSurfaces.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

namespace
{
const GlesDeviceHooks* s_Device = nullptr;
const ScreenCaptureHooks* s_Capture = nullptr;
// All zero until ReadRenderSurfaceSettingsFromPlayer runs or a caller writes through
// GetRenderSurfaceSettings.
RenderSurfaceSettings s_Settings = {0, 0, false, 0};
BackBufferBlitTexture s_BlitTexture = {0, 0, 0, 0, 0};
const uint32_t kGlTexture2D = 0xDE1;
int32_t s_RenderWidth = 0;
int32_t s_RenderHeight = 0;

// The platform context state the OpenGL ES device renders with.
struct PlatformGlesContext
{
    void* mainContext;      // the shell's main context
    void* renderContext;    // the main display surface's context
    void* currentContext;   // as the shell's context switches last told
};
PlatformGlesContext s_Context = {nullptr, nullptr, nullptr};
}

void InstallGlesDeviceHooks(const GlesDeviceHooks* hooks)
{
    // Only the pointer is kept, so the table must outlive its use; installing null turns the calls
    // back into no-ops. Hooks tested for null before a call are optional. The others, such as
    // bindFramebuffer, surfaceSize and finish, must be filled in.
    s_Device = hooks;
}

const GlesDeviceHooks* GetGlesDeviceHooks()
{
    return s_Device;
}

void InstallScreenCaptureHooks(const ScreenCaptureHooks* hooks)
{
    s_Capture = hooks;
}

RenderSurfaceSettings& GetRenderSurfaceSettings()
{
    // A mutable reference to the shared settings: a change made through it shows at once in the
    // sample count, sRGB and depth queries below.
    return s_Settings;
}

void GlesBeginShellGL()
{
    if (s_Device && s_Device->beginShellGL)
        s_Device->beginShellGL();
}

void GlesEndShellGL()
{
    if (s_Device && s_Device->endShellGL)
        s_Device->endShellGL();
}

bool GlesContextOwnedByWorker()
{
    return s_Device && s_Device->contextOwnedByWorker && s_Device->contextOwnedByWorker();
}

bool GlesHasExtension(const char* name)
{
    return s_Device && s_Device->hasExtension(name);
}

void GlesBindFramebuffer(int kind, uint32_t name)
{
    if (s_Device)
        s_Device->bindFramebuffer(kind, name);
}

void GlesRegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    if (s_Device)
        s_Device->registerFramebuffer(color, depth, framebuffer);
}

void GlesSetCurrentContext(void* context)
{
    // Recorded even without a device, because GlesCurrentContext falls back on this value when the
    // shell cannot be asked.
    s_Context.currentContext = context;
    if (s_Device && s_Device->setCurrentContext)
        s_Device->setCurrentContext(context);
}

RenderSurfaceBase* GlesMakeSurface(RenderSurfaceBase* existing, bool color, uint32_t texture, uint32_t renderbuffer,
                                   uint32_t format, const RenderSurfaceDesc& desc)
{
    // Without a device the answer is null, even when an existing surface was passed in.
    return s_Device ? s_Device->makeSurface(existing, color, texture, renderbuffer, format, desc) : nullptr;
}

RenderSurfaceBase* ResetSurfaceAsPlaceholder(RenderSurfaceBase* existing, bool color, const RenderSurfaceDesc& desc)
{
    // Without a running OpenGL ES (or Metal) device there is no dummy surface to make.
    return s_Device ? s_Device->resetSurfaceAsPlaceholder(existing, color, desc) : nullptr;
}

void DestroySurface(RenderSurfaceBase* surface)
{
    if (s_Device && surface)
        s_Device->destroySurface(surface);
}

void SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (s_Device)
        s_Device->setBackBuffer(color, depth);
}

void GetCurrentRenderResolution(int32_t* width, int32_t* height)
{
    *width = s_RenderWidth;
    *height = s_RenderHeight;
}

// Makes the new surfaces the back buffer, then takes the render size from the colour surface and
// passes it on as the current resolution. Without a device or a colour surface, the previous size
// stays in force. The depth surface may be null and is handed on unchecked.
void OnMainSurfaceRecreated(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!s_Device || !color)
        return;
    s_Device->setBackBuffer(color, depth);
    s_Device->surfaceSize(color, &s_RenderWidth, &s_RenderHeight);
    SetCurrentResolution(s_RenderWidth, s_RenderHeight);
}

const BackBufferBlitTexture& GetBackBufferBlitTexture()
{
    return s_BlitTexture;
}

// Draws the engine's colour surface into the system surface through a texture. The surface's
// texture id is looked up in TextureIdMap for its record, one is created if needed, and a second
// id kept in s_BlitTexture is pointed at the same record and given to the device to draw.
void CopyToSystemSurface(RenderSurfaceBase* engineColor, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth)
{
    if (!s_Device || !engineColor || !systemColor || !TextureIdMap::IsInitialized())
        return;
    const int32_t id = s_Device->surfaceTextureID(engineColor);
    if (id == 0)
        return;  // no texture to copy from
    void* record;
    {
        // The iterator is used only while the lock is held; just the record pointer leaves this
        // scope.
        SharedSpinLockReadScope hold(TextureIdMap::Lock());
        TextureIdMap::iterator it = TextureIdMap::Find(id);
        record = it != TextureIdMap::End() ? it->second : nullptr;
    }
    if (!record)
    {
        record = s_Device->createTextureRecord(kGlTexture2D);
        TextureIdMap::Assign(id, record);
    }
    // Set on every copy, since a record found in the map may come from an earlier call, and the
    // surface's GL texture may have changed since.
    s_Device->setTextureRecordName(record, s_Device->surfaceGLTexture(engineColor));

    // The id is requested once and reused by later copies, until GlesDestroyPlatformContext resets
    // it to 0.
    if (s_BlitTexture.textureID == 0)
        s_BlitTexture.textureID = s_Device->newTextureID();
    int32_t width, height;
    s_Device->surfaceSize(engineColor, &width, &height);
    s_BlitTexture.width = width;
    s_BlitTexture.height = height;
    // The size of one texel in texture coordinates: a 1000 by 500 surface gives 0.001 and 0.002. A
    // zero size gives 0 instead of a division by zero.
    s_BlitTexture.texelWidth = width > 0 ? 1.0f / width : 0;
    s_BlitTexture.texelHeight = height > 0 ? 1.0f / height : 0;
    TextureIdMap::Assign(s_BlitTexture.textureID, record);
    s_Device->blitTextureToSurface(s_BlitTexture.textureID, width, height, systemColor, systemDepth);
}

void DetachCamerasFromSurface(RenderSurfaceBase*, RenderSurfaceBase*)
{
    // Cameras do not exist yet; wait for the GPU so the surface can go safely.
    if (s_Device)
        s_Device->finish();
}

void FinishRenderingForRotation()
{
    if (s_Device)
        s_Device->finish();
}

bool GlesCaptureSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t width, int32_t height, uint8_t* pixels)
{
    // The depth surface may be null here, while a missing colour surface or pixel buffer gives
    // false without calling the device.
    return s_Device && s_Device->captureSurface && color && pixels && s_Device->captureSurface(color, depth, width, height, pixels);
}

bool IsScreenshotPending()
{
    return s_Capture && s_Capture->isPending();
}

void CaptureScreenshot()
{
    if (s_Capture)
        s_Capture->captureFromReadFramebuffer();
}

bool IsShownScreenshotPending()
{
    // Unlike isPending, the two hooks for shown screenshots are optional, so a table without them
    // reports nothing pending.
    return s_Capture && s_Capture->isShownPending && s_Capture->isShownPending();
}

void CaptureShownScreenshot()
{
    if (s_Capture && s_Capture->captureShownFromReadFramebuffer)
        s_Capture->captureShownFromReadFramebuffer();
}

// Takes a snapshot: later changes to the player or quality settings have no effect here until this
// is called again. The two halves are independent, and one whose settings object is missing keeps
// its former values.
void ReadRenderSurfaceSettingsFromPlayer()
{
    if (const PlayerSettings* settings = PlayerSettingsInstance())
    {
        s_Settings.disableDepthAndStencilBuffers = settings->m_DisableDepthAndStencilBuffers ? 1 : 0;
        s_Settings.activeColorSpace = settings->GetActiveColorSpace();
    }
    if (const QualitySettings* quality = QualitySettingsInstance())
    {
        s_Settings.hasQualitySettings = true;
        s_Settings.qualityAntiAliasing = quality->GetCurrent().antiAliasing;
    }
}

uint8_t PlayerSettingDisableDepthAndStencil()
{
    return s_Settings.disableDepthAndStencilBuffers;
}

int SurfaceMsaaSampleCount(int requested)
{
    // Quality settings, once read, override the request completely: with a quality value of 0 a
    // request for 4 gives 0. The result is limited to 0 to 4, so 8 becomes 4 and -1 becomes 0.
    int samples = s_Settings.hasQualitySettings ? s_Settings.qualityAntiAliasing : requested;
    return samples < 0 ? 0 : (samples > 4 ? 4 : samples);
}

bool SurfaceUsesSrgb()
{
    return s_Settings.activeColorSpace == 1;
}

// Collects the shell's contexts and makes the main surface's context current. The surface context
// is asked for only after ShellInitMainScreenRendering has run, and the default framebuffer is
// reset only after the context was made current. The result depends on the main context alone: it
// is true even when no surface context was obtained.
bool GlesCreatePlatformContext()
{
    const ShellFunctions& shell = GetShellFunctions();
    s_Context.mainContext = shell.ShellMainGLContext ? shell.ShellMainGLContext() : nullptr;
    if (shell.ShellInitMainScreenRendering)
        shell.ShellInitMainScreenRendering();
    void* surfaceContext = shell.ShellMainSurfaceContext ? shell.ShellMainSurfaceContext() : nullptr;
    if (!surfaceContext && shell.ShellMainSurfaceContext)
        surfaceContext = shell.ShellMainSurfaceContext();
    s_Context.renderContext = surfaceContext;
    GlesMakeContextCurrent();
    if (s_Device && s_Device->resetDefaultFramebuffer)
        s_Device->resetDefaultFramebuffer();
    return s_Context.mainContext != nullptr;
}

void GlesMakeContextCurrent()
{
    const ShellFunctions& shell = GetShellFunctions();
    // A surface context missing at creation is asked for again on each call until the shell
    // supplies one; it is then kept until GlesDestroyPlatformContext.
    if (!s_Context.renderContext && shell.ShellMainSurfaceContext)
        s_Context.renderContext = shell.ShellMainSurfaceContext();
    if (shell.ShellSetCurrentContext)
        shell.ShellSetCurrentContext(s_Context.renderContext);
    GlesSetCurrentContext(s_Context.renderContext);
}

void GlesClearCurrentContext()
{
    const ShellFunctions& shell = GetShellFunctions();
    // The render context stays stored, so GlesMakeContextCurrent can make it current again later.
    if (shell.ShellSetCurrentContext)
        shell.ShellSetCurrentContext(nullptr);
    GlesSetCurrentContext(nullptr);
}

void* GlesCurrentContext()
{
    const ShellFunctions& shell = GetShellFunctions();
    // The shell's answer is preferred, as it also covers switches that were not made through
    // GlesSetCurrentContext.
    return shell.ShellCurrentContext ? shell.ShellCurrentContext() : s_Context.currentContext;
}

void* GlesMainContext()
{
    return s_Context.mainContext;
}

void GlesDestroyPlatformContext()
{
    // The blit texture's id goes with the device's textures.
    if (s_BlitTexture.textureID)
        TextureIdMap::Erase(s_BlitTexture.textureID);
    // Cleared only after the id was erased from the map, as the id is read from this struct. The
    // next CopyToSystemSurface then requests a new one.
    s_BlitTexture = BackBufferBlitTexture{0, 0, 0, 0, 0};
    if (s_Device && s_Device->resetDefaultFramebuffer)
        s_Device->resetDefaultFramebuffer();
    s_Context = PlatformGlesContext{nullptr, nullptr, nullptr};
}

bool GlesIsContextValid()
{
    return true;
}

bool GlesRecoverContext(bool* needsReset)
{
    *needsReset = false;
    return true;
}

void GlesPresent(const void* frameStats)
{
    const ShellFunctions& shell = GetShellFunctions();
    // The shell resolves, blits and swaps with the context: it takes it from a worker for that.
    ScopedShellGL hold;
    // The hold is a local object, so it lasts until the function returns and covers the whole
    // present call.
    if (shell.ShellPresent)
        shell.ShellPresent(frameStats);
}
