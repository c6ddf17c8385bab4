// Reading back a 750x1334 frame: the Metal device's back-buffer capture (end the pass, commit and wait, read the
// drawable's texture, flip and convert BGRA to RGBA) against the OpenGL ES device's read of its current framebuffer
// of the same size on Mesa, in one run. Each iteration clears the target first, so each read waits for real work.
#include <benchmark/benchmark.h>
#include <vector>
#include "Platform/EGL/EaglContext.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/Metal/Benchmarks/MetalBenchmarkDevice.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"

namespace
{
const int kWidth = 750, kHeight = 1334;

void BM_MetalBackBufferReadback750x1334(benchmark::State& state)
{
    MetalBenchmarkDevice metal(kWidth, kHeight);
    GfxDeviceMetal* device = metal.device;
    if (device == nullptr)
    {
        state.SkipWithError("no Vulkan device runs the layer");
        return;
    }
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    device->BeginFrame();
    float shade = 0.0f;
    for (auto _ : state)
    {
        shade = shade > 0.9f ? 0.0f : shade + 0.1f;
        device->Clear(1, ColorRGBAf(shade, 0.5f, 0.25f, 1.0f), 1.0f, 0);
        if (!device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()))
        {
            state.SkipWithError("the back buffer could not be read");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    device->EndFrame();
    device->PresentFrame();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}

void BM_GLESReadbackScreen750x1334(benchmark::State& state)
{
    if (!EaglContext::OpenDisplay(false))
    {
        state.SkipWithError("no EGL display");
        return;
    }
    EaglContext* context = EaglContext::Create(kEaglAPIOpenGLES3, nullptr);
    if (context == nullptr || !EaglContext::SetCurrentContext(context))
    {
        state.SkipWithError("no OpenGL ES 3 context");
        return;
    }
    InstallGfxDeviceGLES();
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kRendererOpenGLES3));
    SetGfxDevice(device);
    SetApiGfxDevice(device);
    RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    float shade = 0.0f;
    for (auto _ : state)
    {
        shade = shade > 0.9f ? 0.0f : shade + 0.1f;
        device->Clear(1, ColorRGBAf(shade, 0.5f, 0.25f, 1.0f), 1.0f, 0);
        if (!device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()))
        {
            state.SkipWithError("the framebuffer could not be read");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
}  // namespace

// Real time: both GPUs are CPU threads of their own, which the calling thread only waits for.
BENCHMARK(BM_MetalBackBufferReadback750x1334)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GLESReadbackScreen750x1334)->Unit(benchmark::kMillisecond)->UseRealTime();
