// The bridge between the shell's display surfaces (GL objects it owns) and the engine's
// render-surface handles, plus the OpenGL ES platform context the device renders with.
//
// The OpenGL ES device sits above the player, so it installs its side as a table of functions
// (InstallGlesDeviceHooks) when it is created; every call here answers the neutral value until then.
#pragma once
#include <cstdint>

struct RenderSurfaceBase;

// What the shell tells about a surface: size, a third extent (always 1), samples and a flag the
// shell always sets (the surface belongs to a display).
struct RenderSurfaceDesc
{
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    bool backBuffer;
};

enum { kGlesFramebufferDraw = 0, kGlesFramebufferRead = 1 };

struct GlesDeviceHooks
{
    bool (*hasExtension)(const char* name);
    void (*bindFramebuffer)(int kind, uint32_t name);
    void (*registerFramebuffer)(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
    void (*setCurrentContext)(void* context);
    RenderSurfaceBase* (*makeSurface)(RenderSurfaceBase* existing, bool color, uint32_t texture, uint32_t renderbuffer,
                                      uint32_t format, const RenderSurfaceDesc& desc);
    RenderSurfaceBase* (*resetSurfaceAsPlaceholder)(RenderSurfaceBase* existing, bool color, const RenderSurfaceDesc& desc);
    void (*destroySurface)(RenderSurfaceBase* surface);
    void (*setBackBuffer)(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    void (*surfaceSize)(const RenderSurfaceBase* surface, int32_t* width, int32_t* height);
    // The surface's engine texture id (0 for none) and GL texture name.
    int32_t (*surfaceTextureID)(const RenderSurfaceBase* surface);
    uint32_t (*surfaceGLTexture)(const RenderSurfaceBase* surface);
    // A new native texture record for a GL target (GL name 0), its GL name, and a new engine
    // texture id.
    void* (*createTextureRecord)(uint32_t target);
    void (*setTextureRecordName)(void* record, uint32_t name);
    int32_t (*newTextureID)();
    // Draws the texture registered under textureID (width x height texels) over the pair's
    // framebuffer.
    void (*blitTextureToSurface)(int32_t textureID, int32_t width, int32_t height, RenderSurfaceBase* color, RenderSurfaceBase* depth);
    void (*finish)();
    // Binds the back buffer and clears it (flags: 1 colour, 2 depth, 4 stencil).
    void (*clearBackBuffer)(uint32_t flags, const float color[4], float depth, int stencil);
    void (*resetDefaultFramebuffer)();
    // Reads width x height RGBA8 pixels (rows top first) of the pair's framebuffer through the
    // graphics device; false when there is none or the read fails.
    bool (*captureSurface)(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t width, int32_t height, uint8_t* pixels);
    // When a worker thread owns the context, the shell's own GL work runs between these two (they nest):
    // the worker finishes what was recorded and hands the context to the calling thread until the end.
    void (*beginShellGL)();
    void (*endShellGL)();
    // True while a worker thread, not the shell's thread, holds the context between the shell's GL work.
    bool (*contextOwnedByWorker)();
};

void InstallGlesDeviceHooks(const GlesDeviceHooks* hooks);
const GlesDeviceHooks* GetGlesDeviceHooks();

// Screen capture (the capture module installs it; without one nothing is ever pending).
struct ScreenCaptureHooks
{
    bool (*isPending)();
    void (*captureFromReadFramebuffer)();
    // A capture of the shown picture, after an off-screen target was copied into the system buffer (bound for
    // reading then); null: none.
    bool (*isShownPending)();
    void (*captureShownFromReadFramebuffer)();
};
void InstallScreenCaptureHooks(const ScreenCaptureHooks* hooks);
bool IsShownScreenshotPending();
void CaptureShownScreenshot();

// Shell-facing surface operations.
void GlesBeginShellGL();
void GlesEndShellGL();
bool GlesContextOwnedByWorker();
// The shell's GL calls in a scope of this run on the thread that holds the context.
class ScopedShellGL
{
public:
    ScopedShellGL() { GlesBeginShellGL(); }
    ~ScopedShellGL() { GlesEndShellGL(); }
    ScopedShellGL(const ScopedShellGL&) = delete;
    ScopedShellGL& operator=(const ScopedShellGL&) = delete;
};
bool GlesHasExtension(const char* name);
void GlesBindFramebuffer(int kind, uint32_t name);
void GlesRegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
void GlesSetCurrentContext(void* context);
RenderSurfaceBase* GlesMakeSurface(RenderSurfaceBase* existing, bool color, uint32_t texture, uint32_t renderbuffer,
                                   uint32_t format, const RenderSurfaceDesc& desc);
RenderSurfaceBase* ResetSurfaceAsPlaceholder(RenderSurfaceBase* existing, bool color, const RenderSurfaceDesc& desc);
void DestroySurface(RenderSurfaceBase* surface);
void SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void OnMainSurfaceRecreated(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void CopyToSystemSurface(RenderSurfaceBase* engineColor, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth);
void DetachCamerasFromSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void FinishRenderingForRotation();
bool IsScreenshotPending();
bool GlesCaptureSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t width, int32_t height, uint8_t* pixels);
void CaptureScreenshot();
uint8_t PlayerSettingDisableDepthAndStencil();
// The quality level's anti-aliasing value when quality settings exist, else the request, in 0..4.
int SurfaceMsaaSampleCount(int requested);
bool SurfaceUsesSrgb();

// Player settings these answers read (the graphics device fills them from the player's settings
// when it is created).
struct RenderSurfaceSettings
{
    uint8_t disableDepthAndStencilBuffers;
    int32_t activeColorSpace;   // 1 linear
    bool hasQualitySettings;
    int32_t qualityAntiAliasing;
};
RenderSurfaceSettings& GetRenderSurfaceSettings();
// Fills them from the loaded managers: the player settings' depth switch and colour space, the
// current quality level's anti-aliasing (nothing changes for a manager that is not loaded).
void ReadRenderSurfaceSettingsFromPlayer();

// The texture that stands for the back buffer when it is sampled or copied: its id, size and
// texel size.
struct BackBufferBlitTexture
{
    int32_t textureID;
    int32_t width;
    int32_t height;
    float texelWidth;
    float texelHeight;
};
const BackBufferBlitTexture& GetBackBufferBlitTexture();

// The size of the back buffer the engine renders into, as OnMainSurfaceRecreated last set it.
void GetCurrentRenderResolution(int32_t* width, int32_t* height);

// OpenGL ES platform context.
bool GlesCreatePlatformContext();
void GlesMakeContextCurrent();
void GlesClearCurrentContext();
void* GlesCurrentContext();
void* GlesMainContext();
void GlesDestroyPlatformContext();
bool GlesIsContextValid();
bool GlesRecoverContext(bool* needsReset);
void GlesPresent(const void* frameStats);
