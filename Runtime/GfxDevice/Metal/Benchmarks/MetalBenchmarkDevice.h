// The Metal device a benchmark runs on: the layer's device, a display over it (16x16 unless given) and the device made as device
// choice makes it, inside an autorelease pool; all gone with the object. No device where no Vulkan device runs the
// layer.
#pragma once
#include "Platform/MetalKit/MTKDevice.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalLayerDisplay.h"

struct MetalBenchmarkDevice
{
    explicit MetalBenchmarkDevice(uint32_t width = 16, uint32_t height = 16)
    {
        m_Pool = MTKAutoreleasePoolPush();
        layer = MTKDevice::CreateSystemDefaultDevice();
        if (layer == nullptr)
            return;
        m_Display = new MetalLayerDisplay(layer, width, height, kMTKPixelFormatBGRA8Unorm);
        SetMainMetalDisplay(m_Display);
        device = GfxDeviceMetal::Create();
    }
    ~MetalBenchmarkDevice()
    {
        if (device != nullptr)
            VELMO_DELETE(device, kMemGfxDevice);
        SetMainMetalDisplay(nullptr);
        delete m_Display;
        MTKReleaseAndClear(layer);
        MTKAutoreleasePoolPop(m_Pool);
    }

    MTKDevice* layer = nullptr;
    GfxDeviceMetal* device = nullptr;

private:
    MetalLayerDisplay* m_Display = nullptr;
    void* m_Pool = nullptr;
};
