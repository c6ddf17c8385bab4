// Device choice and the process-wide device globals: which back end is built, whether a client stands in
// front of it and whether its worker gets a thread; the main device and the graphics-thread device; the
// texture and compute-buffer ID counters.
#pragma once
#include <cstdint>

class GfxDevice;

// Creation flags.
enum GfxCreateFlags
{
    kGfxCreateThreaded = 0x1,
    kGfxCreatePassThrough = 0x2,
    kGfxCreateDirect = 0x4,
    kGfxCreateClientOnly = 0x8,
    kGfxCreateNoWorkerThread = 0x10,
    kGfxCreateSecondary = 0x20,
};

enum GfxThreadingMode
{
    kGfxThreadingDirect = 0,
    kGfxThreadingMultiThreaded = 1,
    kGfxThreadingSingleThreaded = 2,
    kGfxThreadingNotSet = 3,
};

enum GfxDeviceKind
{
    kGfxDeviceKindNone = 0,
    kGfxDeviceKindThreadedClient = 1,
    kGfxDeviceKindClient = 2,
};

// Renderers that may stand behind a client: bit (renderer - 1).
constexpr uint32_t kClientCapableRendererMask = 0x3AB803;
bool RendererAllowsClient(int renderer);
// The renderer of a shell rendering-API code: 2 ES2, 3 ES3, 4 Metal, anything else none.
int RendererForRenderingApi(int api);

// Reads "force-gfx-direct", "force-gfx-st" and "force-gfx-mt" (the first one present wins).
void ReadGraphicsThreadingSwitches();
GfxThreadingMode GetGfxThreadingMode();
void SetGfxThreadingMode(GfxThreadingMode mode);

// Graphics jobs as the player settings and the "force-gfx-jobs" switch decide them.
bool GetGraphicsJobsEnabled();
int GetGraphicsJobsMode();

GfxDevice* CreateGfxDevice(uint32_t flags);
// The caps steps that need the finished device (memory, renderer, instancing support and the
// other listeners of graphicsCapsFinished); every path that makes a device runs it once.
void FinishGraphicsCapsDetection(GfxDevice& device);
GfxDevice* NewGfxDevice(int renderer, uint32_t flags);
// Null until a back end installs its builder (and always for renderers outside 8..17).
GfxDevice* CreateBackendDevice(int renderer, uint32_t flags);
void DestroyGfxDevice();
void DestroyApiGfxDevice();

// The main device. Without one it logs a fatal error and ends the process: code that can run before
// graphics start (or after they stop) asks HasGfxDevice first.
GfxDevice& GetGfxDevice();
bool HasGfxDevice();
// Publishes a device as the main device (null clears it).
void SetGfxDevice(GfxDevice* device);
GfxDevice& ApiGfxDevice();
bool IsApiThread();
void SetApiGfxDevice(GfxDevice* device);
void SetApiThread();
// Whether a device is the registered graphics-thread device.
bool IsRegisteredApiGfxDevice(const GfxDevice* device);

int GetGfxDeviceKind();
void SetGfxDeviceKind(int kind);

int32_t NextTextureID();
int32_t NextComputeBufferID();
// Puts both ID counters back (tests).
void ResetGfxIdCounters();

// WaitOnAsyncJobs on the main device.
void WaitOnMainDeviceAsyncJobs();
// The main device's answers for the player's frame end (false without a main device).
bool MainDeviceNeedsJobSyncAtFrameEnd();
bool MainDeviceHasPendingAsyncWork();
// Ends the dynamic vertex buffer's frame: the mesh frame counter's value goes to the device's
// SetDynamicVBOFrame, which recycles that frame's chunks and buffers, and the counter moves on.
// Without it every chunk of every frame takes buffers of its own.
void EndDynamicVBOFrame(GfxDevice& device);
// EndDynamicVBOFrame on the main device, when there is one.
void EndMainDeviceDynamicVBOFrame();
// The end-of-frame device step the player loop runs in its slot.
void GfxDeviceEndOfFrameStep();
