/*
 * Chooses the renderer and threading arrangement, has the hooks build the matching device, and
 * keeps the process-wide pointers to the main device and the graphics-thread device.
 * CreateGfxDevice turns the threading mode, core count and switches into creation flags, and
 * NewGfxDevice follows them to either a direct back end or a client. A main device is then
 * published before its setup hooks and created callbacks run, and DestroyGfxDevice runs the
 * cleanup callbacks before deleting it. The end-of-frame step and the lazily built dynamic vertex
 * buffer work on the devices published here.
 */
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/CpuCoreCount.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
GfxDevice* s_MainDevice = nullptr;
// May point to the same object as s_MainDevice, so both destroy functions compare the two before
// deleting or forgetting a device.
GfxDevice* s_ApiDevice = nullptr;
// Only meaningful while s_ApiDevice is set; IsApiThread ignores it otherwise.
ThreadId s_ApiThread{};
GfxThreadingMode s_ThreadingMode = kGfxThreadingNotSet;
int s_DeviceKind = kGfxDeviceKindNone;
// Holds the last ID given out, not the next one: the first texture ID is 11 and the first
// compute-buffer ID is 1.
std::atomic<int32_t> s_NextTextureID{10};
std::atomic<int32_t> s_NextComputeBufferID{0};
bool s_JobsEnabled = false;
int s_JobsMode = 0;
bool s_JobsDecided = false;
GfxDeviceCallbacks s_DeviceCallbacks;

// Guards the creation of every device's dynamic vertex buffer.
Mutex& DynamicVBOCreationMutex()
{
    // A function-local static is built on first use, and the language makes that thread-safe, so
    // start-up order does not matter.
    static Mutex s_Mutex;
    return s_Mutex;
}

// Physical memory in megabytes, 0 when the system does not tell.
int32_t PhysicalMemoryMB()
{
    // sysconf returns -1 for a value it cannot tell, which the test below turns into 0.
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened to 64 bits before multiplying, as the byte count can exceed 32 bits: 2097152 pages
    // of 4096 bytes shift down to 8192 MB.
    return int32_t((int64_t(pages) * pageSize) >> 20);
}

// Any one of these switches stops CreateGfxDevice from choosing a threaded client by itself; an
// explicit multi-threaded mode still gets one.
bool IsInteractive()
{
    return !CommandLine::HasArgument("batchmode") && !CommandLine::HasArgument("runTests") && !CommandLine::HasArgument("runEditorTests") &&
           !CommandLine::HasArgument("automated");
}

void DecideGraphicsJobs()
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    s_JobsEnabled = hooks.graphicsJobsEnabled != nullptr && hooks.graphicsJobsEnabled();
    s_JobsMode = hooks.graphicsJobsMode != nullptr ? hooks.graphicsJobsMode() : 0;
    if (CommandLine::HasArgument("force-gfx-jobs"))
    {
        const char* value = CommandLine::GetArgumentValue("force-gfx-jobs");
        if (std::strcmp(value, "off") == 0)
            s_JobsEnabled = false;
        else
        {
            // Any value but "off" enables jobs. Only "native" and "legacy" change the mode; other
            // values keep the one the hook gave.
            s_JobsEnabled = true;
            if (std::strcmp(value, "native") == 0)
                s_JobsMode = 0;
            else if (std::strcmp(value, "legacy") == 0)
                s_JobsMode = 1;
        }
    }
    s_JobsDecided = true;
}
}  // namespace

bool RendererAllowsClient(int renderer)
{
    // Keeps the shift below within the mask: renderer 0 would shift by -1, which is undefined.
    if (renderer < 1 || renderer > 22)
        return false;
    // Renderer 12 reads bit 11 of 0x3AB803, which is set, so it may have a client; renderer 3
    // reads bit 2, which is clear.
    return (kClientCapableRendererMask >> (renderer - 1)) & 1u;
}

int RendererForRenderingApi(int api)
{
    switch (api)
    {
        case 2: return kRendererOpenGLES2;
        case 3: return kRendererOpenGLES3;
        case 4: return kRendererMetal;
        default: return kRendererNone;
    }
}

void ReadGraphicsThreadingSwitches()
{
    // With none of the switches present the mode keeps its earlier value, so a mode given to
    // SetGfxThreadingMode survives.
    if (CommandLine::HasArgument("force-gfx-direct"))
        s_ThreadingMode = kGfxThreadingDirect;
    else if (CommandLine::HasArgument("force-gfx-st"))
        s_ThreadingMode = kGfxThreadingSingleThreaded;
    else if (CommandLine::HasArgument("force-gfx-mt"))
        s_ThreadingMode = kGfxThreadingMultiThreaded;
}

GfxThreadingMode GetGfxThreadingMode() { return s_ThreadingMode; }
void SetGfxThreadingMode(GfxThreadingMode mode) { s_ThreadingMode = mode; }

bool GetGraphicsJobsEnabled()
{
    // Lets callers ask before a device exists. The answer then stays until CreateGfxDevice decides
    // afresh.
    if (!s_JobsDecided)
        DecideGraphicsJobs();
    return s_JobsEnabled;
}

int GetGraphicsJobsMode()
{
    if (!s_JobsDecided)
        DecideGraphicsJobs();
    return s_JobsMode;
}

GfxDevice* CreateBackendDevice(int renderer, uint32_t flags)
{
    if (renderer < kRendererOpenGLES2 || renderer > kRendererGLSL)
        return nullptr;
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    return hooks.createBackendDevice != nullptr ? hooks.createBackendDevice(renderer, flags) : nullptr;
}

GfxDevice* NewGfxDevice(int renderer, uint32_t flags)
{
    // The direct path returns before s_DeviceKind is touched; only the client path below writes
    // it.
    if ((flags & kGfxCreateDirect) != 0)
        return CreateBackendDevice(renderer, flags);
    ConsolePrintf("GfxDevice: creating device client; threaded=%i\n", int(flags & kGfxCreateThreaded));
    // The threaded flag is bit 0, so 2 - 1 gives kGfxDeviceKindThreadedClient and 2 - 0 gives
    // kGfxDeviceKindClient. It is set before the client is built and taken back if none results.
    s_DeviceKind = 2 - int(flags & kGfxCreateThreaded);
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (hooks.createClientDevice == nullptr)
    {
        // Only a client in front of a worker can drive this renderer, and this program has none: say so
        // rather than fail later with no device and no reason.
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "GfxDevice: renderer %d needs the threaded graphics device (client and worker), which this program does not build; "
                               "no device is created.",
                               renderer);
        s_DeviceKind = kGfxDeviceKindNone;
        return nullptr;
    }
    GfxDevice* client = hooks.createClientDevice(renderer, flags);
    if (client == nullptr)
        s_DeviceKind = kGfxDeviceKindNone;
    return client;
}

void FinishGraphicsCapsDetection(GfxDevice& device)
{
    GraphicsCapsInstance().FinishDetection(PhysicalMemoryMB(), device.GetRenderer());
}

GfxDevice* CreateGfxDevice(uint32_t flags)
{
    DecideGraphicsJobs();
    const bool secondary = (flags & kGfxCreateSecondary) != 0;
    if (!secondary)
        GetEngineCallbacks().beforeGfxDeviceCreated.Invoke();

    uint32_t bits = 0;
    // With no mode set, an interactive run on four cores is threaded, and the same run with
    // "batchmode" is not. Direct mode can pass this test too, but the direct flag added below
    // makes NewGfxDevice ignore the threaded one.
    if (s_ThreadingMode == kGfxThreadingMultiThreaded ||
        (CpuCoreCount() > 1 && IsInteractive() && s_ThreadingMode != kGfxThreadingSingleThreaded))
        bits |= kGfxCreateThreaded;
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    int renderer = RendererForRenderingApi(hooks.renderingApiChoice != nullptr ? hooks.renderingApiChoice() : 0);
    // The hook can admit a renderer that the mask leaves out, but cannot refuse one that the mask
    // allows.
    const bool clientAllowed = RendererAllowsClient(renderer) || (hooks.clientForRenderer != nullptr && hooks.clientForRenderer(renderer));
    if (s_ThreadingMode == kGfxThreadingDirect || !clientAllowed)
        bits |= kGfxCreateDirect;

    // The caller's flags are merged in, so they can add bits to the decision but never remove one.
    GfxDevice* device = NewGfxDevice(renderer, bits | flags);
    if (device == nullptr)
        return nullptr;

    if (!secondary)
    {
        // Published before the hooks and callbacks below, so that they can reach the device
        // through GetGfxDevice.
        SetGfxDevice(device);
        FinishGraphicsCapsDetection(*device);
        if (hooks.createTextureIdMap != nullptr)
            hooks.createTextureIdMap();
        if (hooks.setupRenderTextureDefaults != nullptr)
            hooks.setupRenderTextureDefaults();
        if (hooks.bindBackBufferAsActiveTarget != nullptr)
            hooks.bindBackBufferAsActiveTarget();
        if (hooks.setEndOfFrameDeviceSlot != nullptr)
            hooks.setEndOfFrameDeviceSlot(&GfxDeviceEndOfFrameStep);
        // Runs after the caps, texture ID map, render texture defaults and back buffer binding, so
        // members can build on all of these.
        InvokeGfxDeviceCreatedCallbacks();
    }
    else
        FinishGraphicsCapsDetection(*device);

    // Runs for secondary devices as well, unlike the hooks in the main-device branch.
    if (hooks.shellGfxInited != nullptr)
        hooks.shellGfxInited();
    return device;
}

void DestroyGfxDevice()
{
    GfxDevice* device = s_MainDevice;
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (device != nullptr)
    {
        // s_MainDevice is still set here, so members can use the device while they drop what they
        // made on it.
        InvokeGfxDeviceCleanupCallbacks();
        if (hooks.setEndOfFrameDeviceSlot != nullptr)
            hooks.setEndOfFrameDeviceSlot(nullptr);
        // When one object serves as both devices, forgetting it here keeps DestroyApiGfxDevice
        // from deleting it a second time.
        if (s_ApiDevice == device)
            s_ApiDevice = nullptr;
        // The global is cleared only after the delete, so code run by the destructor still finds a
        // main device.
        VELMO_DELETE(device, device->GetMemoryLabel());
        s_MainDevice = nullptr;
    }
    // From here on the steps run even when there was no device to delete.
    if (hooks.releaseShaderState != nullptr)
        hooks.releaseShaderState();
    GraphicsCapsInstance().ClearStrings();
    if (hooks.destroyTextureIdMap != nullptr)
        hooks.destroyTextureIdMap();
    if (hooks.releaseRenderTextures != nullptr)
        hooks.releaseRenderTextures();
    s_DeviceKind = kGfxDeviceKindNone;
}

void DestroyApiGfxDevice()
{
    GfxDevice* device = s_ApiDevice;
    // Cleared first, so ApiGfxDevice falls back to the main device from now on. A device that is
    // also the main one is left for DestroyGfxDevice to delete.
    s_ApiDevice = nullptr;
    if (device != nullptr && device != s_MainDevice)
        VELMO_DELETE(device, device->GetMemoryLabel());
}

GfxDeviceCallbacks& GetGfxDeviceCallbacks() { return s_DeviceCallbacks; }

void InvokeGfxDeviceCreatedCallbacks() { s_DeviceCallbacks.created.Invoke(); }
void InvokeGfxDeviceCleanupCallbacks() { s_DeviceCallbacks.cleanup.Invoke(); }

GfxDevice& GetGfxDevice()
{
    if (s_MainDevice == nullptr)
    {
        // A null reference would fail somewhere in the caller without a word; this names the fault.
        static const char kMessage[] = "GetGfxDevice was called while no graphics device exists; code that can run without graphics checks HasGfxDevice first.";
        std::fprintf(stderr, "%s\n", kMessage);
        ReportLogMessage(kMessage, 0, __FILE__, __LINE__, kLogModeFatal, 0);
        // Ends the process even if the fatal log call returns, so the null dereference below is
        // never reached.
        std::abort();
    }
    return *s_MainDevice;
}
bool HasGfxDevice() { return s_MainDevice != nullptr; }
void SetGfxDevice(GfxDevice* device) { s_MainDevice = device; }

// Needs at least one of the two devices to exist; unlike GetGfxDevice it makes no check.
GfxDevice& ApiGfxDevice() { return s_ApiDevice != nullptr ? *s_ApiDevice : *s_MainDevice; }

bool IsApiThread()
{
    // While no graphics-thread device is registered, every thread counts as the API thread.
    return s_ApiDevice == nullptr || s_ApiThread == CurrentThreadId();
}

void SetApiGfxDevice(GfxDevice* device)
{
    // Registering also makes the calling thread the API thread; SetApiThread moves that role
    // without changing the device.
    s_ApiDevice = device;
    s_ApiThread = CurrentThreadId();
}

void SetApiThread() { s_ApiThread = CurrentThreadId(); }
bool IsRegisteredApiGfxDevice(const GfxDevice* device) { return device != nullptr && s_ApiDevice == device; }

int GetGfxDeviceKind() { return s_DeviceKind; }
void SetGfxDeviceKind(int kind) { s_DeviceKind = kind; }

// fetch_add returns the old value, so adding 1 gives each concurrent caller a different ID.
int32_t NextTextureID() { return s_NextTextureID.fetch_add(1) + 1; }
int32_t NextComputeBufferID() { return s_NextComputeBufferID.fetch_add(1) + 1; }

void ResetGfxIdCounters()
{
    s_NextTextureID.store(10);
    s_NextComputeBufferID.store(0);
}

void WaitOnMainDeviceAsyncJobs()
{
    if (s_MainDevice != nullptr)
        s_MainDevice->WaitOnAsyncJobs();
}

void GfxDeviceEndOfFrameStep()
{
    // A device that syncs its jobs at frame end turns the dynamic vertex buffer's frame after all displays are
    // drawn; turning it here as well would move it on twice a frame.
    if (s_MainDevice == nullptr || s_MainDevice->NeedsJobSyncAtFrameEnd())
        return;
    s_MainDevice->WaitOnAsyncJobs();
    EndDynamicVBOFrame(*s_MainDevice);
}

bool MainDeviceNeedsJobSyncAtFrameEnd()
{
    return s_MainDevice != nullptr && s_MainDevice->NeedsJobSyncAtFrameEnd();
}

bool MainDeviceHasPendingAsyncWork()
{
    return s_MainDevice != nullptr && s_MainDevice->HasPendingAsyncWork();
}

void EndDynamicVBOFrame(GfxDevice& device)
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    // Without the mesh hook the dynamic vertex buffer's own frame counter supplies the index.
    uint32_t frame = hooks.meshFrameIndex != nullptr ? hooks.meshFrameIndex() : DynamicVBO::BeginMainFrame();
    device.SetDynamicVBOFrame(frame);
}

void EndMainDeviceDynamicVBOFrame()
{
    if (s_MainDevice != nullptr)
        EndDynamicVBOFrame(*s_MainDevice);
}

DynamicVBO& GfxDevice::DynamicVertexBuffers(GfxDevice& device)
{
    // Fast path without the lock. The acquire pairs with the release store below, so a thread that
    // sees the pointer also sees the finished object.
    DynamicVBO* vbo = device.m_DynamicVBO.load(std::memory_order_acquire);
    if (vbo != nullptr)
        return *vbo;
    Mutex::AutoLock lock(DynamicVBOCreationMutex());
    // Checked again because another thread may have created the buffer while this one waited.
    // Relaxed is enough, since the mutex already orders the two.
    vbo = device.m_DynamicVBO.load(std::memory_order_relaxed);
    if (vbo == nullptr)
    {
        vbo = device.CreateDynamicVBO();
        device.m_DynamicVBO.store(vbo, std::memory_order_release);
    }
    return *vbo;
}
