// What the Metal device's tests share: a layer device (the test is skipped where no Vulkan device runs the
// layer), a main display over it and the Metal device made the way device choice makes it; the console captured;
// every layer object gone once the device and display are.
#pragma once
#include <gtest/gtest.h>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKDrawable.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/MTKValidation.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalLayerDisplay.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace metal_device_test
{
inline std::string& Console()
{
    static std::string text;
    return text;
}

inline bool CaptureConsole(int, const char* format, va_list args)
{
    char buffer[1024];
    vsnprintf(buffer, sizeof(buffer), format, args);
    Console() += buffer;
    return false;
}

class MetalDeviceTest : public ::testing::Test
{
protected:
    static const uint32_t kWidth = 16;
    static const uint32_t kHeight = 8;

    void SetUp() override
    {
        Console().clear();
        m_PreviousHandler = GetConsoleOutputHandler();
        SetConsoleOutputHandler(&CaptureConsole);
        ResetGraphicsCaps();
        m_LiveAtStart = MTKLiveObjectTotal();
        m_ErrorsAtStart = MTKValidationErrorCount();
        m_Pool = MTKAutoreleasePoolPush();
        layerDevice = MTKDevice::CreateSystemDefaultDevice(Profile());
        if (layerDevice == nullptr)
            GTEST_SKIP() << "no Vulkan device runs the layer here";
        display = new MetalLayerDisplay(layerDevice, kWidth, kHeight, kMTKPixelFormatBGRA8Unorm);
        ASSERT_TRUE(display->IsValid());
        SetMainMetalDisplay(display);
        if (MakesDevice())
        {
            device = GfxDeviceMetal::Create();
            ASSERT_NE(device, nullptr);
        }
    }
    void TearDown() override
    {
        DestroyDevice();
        SetMainMetalDisplay(nullptr);
        delete display;
        display = nullptr;
        MTKReleaseAndClear(layerDevice);
        MTKAutoreleasePoolPop(m_Pool);
        for (int i = 0; i < 200 && MTKLiveObjectTotal() != m_LiveAtStart; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(MTKLiveObjectTotal(), m_LiveAtStart) << "layer objects outlived the device";
        EXPECT_EQ(MTKValidationErrorCount() - m_ErrorsAtStart, m_ExpectedValidationErrors) << MTKLastValidationError();
        SetConsoleOutputHandler(m_PreviousHandler);
        ResetGraphicsCaps();
    }
    void DestroyDevice()
    {
        if (device != nullptr)
            VELMO_DELETE(device, kMemGfxDevice);
        device = nullptr;
    }
    virtual MTKDeviceProfile Profile() const { return MTKDeviceProfile(); }
    virtual bool MakesDevice() const { return true; }

    // The bytes (BGRA) of the last presented drawable, or none before one was presented.
    std::vector<uint8_t> PresentedPixels()
    {
        MTKTexture* shown = nullptr;
        for (int i = 0; i < 200 && shown == nullptr; ++i)
        {
            shown = display->Layer()->newPresentedTexture();
            if (shown == nullptr)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::vector<uint8_t> pixels;
        if (shown == nullptr)
            return pixels;
        pixels.resize(kWidth * kHeight * 4);
        EXPECT_TRUE(shown->getBytes(pixels.data(), kWidth * 4, MTKRegion::Make2D(0, 0, kWidth, kHeight), 0));
        shown->release();
        return pixels;
    }

    // Ends and presents the device's frame, waits for the GPU to complete it (the layer shows a drawable once its
    // frame completed) and gives the presented pixels.
    std::vector<uint8_t> PresentAndRead()
    {
        device->EndFrame();
        const uint32_t frame = GetMetalFrameCounters().current.load();
        device->PresentFrame();
        for (int i = 0; i < 400 && GetMetalFrameCounters().completed.load() < frame; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return PresentedPixels();
    }

    MTKDevice* layerDevice = nullptr;
    MetalLayerDisplay* display = nullptr;
    GfxDeviceMetal* device = nullptr;
    int32_t m_ExpectedValidationErrors = 0;

private:
    ConsoleOutputHandler m_PreviousHandler = nullptr;
    int32_t m_LiveAtStart = 0;
    int32_t m_ErrorsAtStart = 0;
    void* m_Pool = nullptr;
};
}
