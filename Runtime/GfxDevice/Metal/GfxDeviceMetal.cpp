#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"
#include <cstring>
#include <new>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/MetalCaps.h"
#include "Runtime/GfxDevice/Metal/MetalClasses.h"
#include "Runtime/GfxDevice/Metal/MetalDisplay.h"
#include "Runtime/GfxDevice/Metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/Metal/MetalFinalBlit.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
GfxDevice* (*s_PreviousBackend)(int, uint32_t) = nullptr;
GfxDeviceMetal* s_Current = nullptr;

GfxDevice* CreateBackend(int renderer, uint32_t flags)
{
    if (renderer == kRendererMetal)
        return GfxDeviceMetal::Create();
    return s_PreviousBackend != nullptr ? s_PreviousBackend(renderer, flags) : nullptr;
}

// The back buffer as the only target, with no cube face as the engine binds it: the engine's first binding of the
// frame then keeps this one and the clear pending on it.
void BindBackBufferAlone(GfxDevice& device, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device.SetRenderTargets(setup);
}

// The factory's Metal branch: the program of the blob on the running Metal device, with the variant's vertex-input
// locations (eight signed values, -1 for a channel the program does not read).
GpuProgram* CreateMetalProgram(int programType, const char* source, size_t length, const void* channelLocations)
{
    GfxDeviceMetal* device = GfxDeviceMetal::Current();
    GpuProgramMetal* program =
        GpuProgramMetal::CreateFromBlob(device != nullptr ? device->LayerDevice() : nullptr, programType, reinterpret_cast<const uint8_t*>(source), length);
    if (channelLocations != nullptr)
        memcpy(program->channelLocations, channelLocations, sizeof(program->channelLocations));
    return program;
}
}

MetalFrameCounters& GetMetalFrameCounters()
{
    static MetalFrameCounters counters;
    return counters;
}

void InstallGfxDeviceMetal()
{
    // Installed again when another back end took the hook since (a process that runs the player more than once).
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (hooks.createBackendDevice == &CreateBackend)
        return;
    s_PreviousBackend = hooks.createBackendDevice;
    hooks.createBackendDevice = &CreateBackend;
    hooks.createMetalGpuProgram = &CreateMetalProgram;
}

GfxDeviceMetal* GfxDeviceMetal::Create()
{
    MetalClasses::Resolve();
    MetalDisplay* display = GetMainMetalDisplay();
    MTKDevice* device = display != nullptr ? display->Device() : nullptr;
    if (device == nullptr)
        return nullptr;
    FillMetalGraphicsCaps(GraphicsCapsInstance(), *device);
    // Texture records are found through the process-wide map, so other threads and native registrations see them.
    if (!TextureIdMap::IsInitialized())
        TextureIdMap::Initialize();
    void* block = VELMO_MALLOC_ALIGNED(kMemGfxDevice, sizeof(GfxDeviceMetal), 16);
    if (block == nullptr)
        return nullptr;
    return new (block) GfxDeviceMetal(device);
}

GfxDeviceMetal::GfxDeviceMetal(MTKDevice* device)
    : GfxThreadableDevice(kMemGfxDevice), m_LayerDevice(static_cast<MTKDevice*>(device->retain())),
      m_MainScratch(device, 0, kMainScratchRegionSize, 16, 4), m_FrameSemaphore(kFramesInFlight)
{
    SetRenderer(kRendererMetal);
    m_MaxBufferedFrames = kFramesInFlight;
    m_FrameSemaphore.Release(kFramesInFlight);
    for (RenderSurfaceMetal* surface : {&m_BackColor, &m_BackDepth})
    {
        surface->dimension = 2;
        surface->samples = 1;
        surface->depth = 1;
        surface->backBuffer = true;
    }
    m_BackColor.colorSurface = true;
    m_BackBufferColor = &m_BackColor;
    m_BackBufferDepth = &m_BackDepth;
    InvalidateState();
    ResetFrameStats();
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultVertexStream = device->newBufferWithBytes(ones, sizeof(ones));
    // The first frame starts as every later one does: the display's surfaces bound, their contents cleared.
    if (MetalDisplay* display = GetMainMetalDisplay())
        SetBackBufferColorDepthSurface(display->ColorSurface(), display->DepthSurface());
    m_BackColor.loadAction = kMetalLoadClear;
    m_BackDepth.loadAction = kMetalLoadClear;
    BindBackBufferAlone(*this, &m_BackColor, &m_BackDepth);
    s_Current = this;
    SendPluginDeviceEvent(kPluginDeviceEventInitialize, kRendererMetal);
}

GfxDeviceMetal* GfxDeviceMetal::Current()
{
    return s_Current;
}

MTKCommandBuffer* CurrentMetalCommandBuffer()
{
    MTKCommandBuffer* buffer = s_Current != nullptr ? s_Current->CommandContext().CommandBuffer() : nullptr;
    if (buffer != nullptr)
        buffer->retain()->autorelease();
    return buffer;
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    SendPluginDeviceEvent(kPluginDeviceEventShutdown, kRendererMetal);
    if (s_Current == this)
        s_Current = nullptr;
    ReleaseClearShader();
    ReleaseFinalBlitter();
    CleanupSharedState();
    CloseRenderPass();
    m_Commands.Commit(true);
    // The dynamic VBO's buffers are this device's: they go while it is still whole (the base's destructor would
    // reach them through a device that is already taken apart).
    if (DynamicVBO* vbo = m_DynamicVBO.exchange(nullptr))
        VELMO_DELETE(vbo, kMemGfxDevice);
    // Every frame in flight gives its slot back from the completion thread; taking all of them means none still
    // refers to this device.
    for (int i = 0; i < kFramesInFlight; ++i)
        m_FrameSemaphore.Wait();
    m_FrameSemaphore.Release(kFramesInFlight);
    ReleaseTextures();
    ReleaseComputeWriters();
    m_States.Clear();
    ReleaseRenderSurfaceTextures(m_BackColor);
    ReleaseRenderSurfaceTextures(m_BackDepth);
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    MTKReleaseAndClear(m_DefaultVertexStream);
    ReleaseSentConstants();
    m_Commands.Reset();
    m_LayerDevice->release();
}

void* GfxDeviceMetal::GetNativeDevice()
{
    return m_LayerDevice;
}

void GfxDeviceMetal::EnsureCommandBuffer()
{
    MetalDisplay* display = GetMainMetalDisplay();
    // The queue is read again each time: the display may have been made anew.
    m_Commands.Begin(display != nullptr ? display->CommandQueue() : nullptr);
}

void GfxDeviceMetal::RefreshBackBuffer()
{
    MetalDisplay* display = GetMainMetalDisplay();
    if (display == nullptr)
        return;
    display->StartFrameRendering();
    RegisterDisplayTexture(display->ColorSurface());
    CopyRenderSurfaceRecord(m_BackColor, *display->ColorSurface());
    CopyRenderSurfaceRecord(m_BackDepth, *display->DepthSurface());
    ++m_BackBufferRefreshCount;
}

void GfxDeviceMetal::BeginFrame()
{
    const int32_t current = static_cast<int32_t>(GetMetalFrameCounters().current.load());
    if (m_BackBufferRefreshFrame != current)
    {
        RefreshBackBuffer();
        m_BackBufferRefreshFrame = current;
    }
    m_MainScratch.FrameTick();
    EnsureCommandBuffer();
    m_RenderState.insideFrame = true;
    m_RenderState.dirty = true;
}

void GfxDeviceMetal::EndFrame()
{
    m_RenderState.insideFrame = false;
    m_RenderState.dirty = true;
}

void GfxDeviceMetal::PresentFrame()
{
    CloseRenderPass();
    MetalDisplay* display = GetMainMetalDisplay();
    if (display != nullptr)
    {
        display->PresentOn(m_Commands.CommandBuffer());
        display->EndFrameRendering();
    }
    FinishFrame();
    StartNextFrame();
}

void GfxDeviceMetal::FinishFrame()
{
    m_FrameSemaphore.Wait();
    MTKCommandBuffer* buffer = m_Commands.CommandBuffer();
    if (buffer != nullptr)
    {
        const uint32_t frame = GetMetalFrameCounters().current.load();
        CountingSemaphore* semaphore = &m_FrameSemaphore;
        buffer->addCompletedHandler([frame, semaphore](MTKCommandBuffer*) {
            GetMetalFrameCounters().completed.store(frame, std::memory_order_release);
            semaphore->Release(1);
        });
    }
    else
    {
        m_FrameSemaphore.Release(1);
    }
    m_Commands.Commit(false);
}

void GfxDeviceMetal::StartNextFrame()
{
    GetMetalFrameCounters().current.fetch_add(1, std::memory_order_seq_cst);
    EnsureCommandBuffer();
    if (MetalDisplay* display = GetMainMetalDisplay())
        SetBackBufferColorDepthSurface(display->ColorSurface(), display->DepthSurface());
    m_BackColor.loadAction = kMetalLoadClear;
    m_BackDepth.loadAction = kMetalLoadClear;
    if (GraphicsCapsInstance().metal.hasMSAADepthResolve)
    {
        m_BackColor.metalFlags &= ~uint32_t(kMetalSurfaceMSAAContinuation);
        m_BackDepth.metalFlags &= ~uint32_t(kMetalSurfaceMSAAContinuation);
    }
    BindBackBufferAlone(*this, &m_BackColor, &m_BackDepth);
}

void GfxDeviceMetal::FinishRendering()
{
    CloseRenderPass();
    m_Commands.Commit(true);
    EnsureCommandBuffer();
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    return VELMO_NEW(MetalDynamicVBO, kMemGfxDevice)(*this);
}
