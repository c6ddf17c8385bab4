// What the layer's tests share: a device per test (the test is skipped where no Vulkan device runs the layer),
// an autorelease pool around it, a check that every object the test made is gone at its end, and the tests'
// shaders registered from the SPIR-V and Metal text the build made of Tests/Shaders.
#pragma once
#include <gtest/gtest.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKShaderTable.h"
#include "Platform/MetalKit/MTKValidation.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace metalkit_test
{
inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Registers one built shader under its Metal text and gives the text back ("" when the build made none).
inline std::string RegisterBuiltShader(const char* stem, MTKFunctionType type, const char* functionName = "main0")
{
    const std::string base = std::string(velmo_test_paths::TestPath("VELMO_METALKIT_TEST_SHADERS")) + "/" + stem;
    const std::string metal = ReadFile(base + ".metal");
    const std::string spirv = ReadFile(base + ".spv");
    if (metal.empty() || spirv.size() % 4 != 0 || spirv.empty())
        return "";
    MTKShaderFunctionCode code;
    code.name = functionName;
    code.type = type;
    code.entryPoint = "main";
    code.spirv.resize(spirv.size() / 4);
    memcpy(code.spirv.data(), spirv.data(), spirv.size());
    MTKShaderTable::Register(metal.data(), metal.size(), {code});
    return metal;
}

// Waits (up to a second) for the completion thread to let go of what the test's command buffers held.
inline int32_t SettledLiveTotal(int32_t expected)
{
    for (int i = 0; i < 200 && MTKLiveObjectTotal() != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return MTKLiveObjectTotal();
}

// The profile of a device whose Vulkan side has no cube-array images.
inline MTKDeviceProfile ProfileWithoutCubeArrays()
{
    MTKDeviceProfile profile;
    profile.cubeArrayTextures = false;
    return profile;
}

class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_LiveAtStart = MTKLiveObjectTotal();
        m_ErrorsAtStart = MTKValidationErrorCount();
        m_Pool = MTKAutoreleasePoolPush();
        device = MTKDevice::CreateSystemDefaultDevice(Profile());
        if (device == nullptr)
            GTEST_SKIP() << "no Vulkan device runs the layer here";
    }
    void TearDown() override
    {
        MTKAutoreleasePoolPop(m_Pool);
        MTKReleaseAndClear(device);
        EXPECT_EQ(SettledLiveTotal(m_LiveAtStart), m_LiveAtStart) << "objects of the layer outlived the test";
    }
    virtual MTKDeviceProfile Profile() const { return MTKDeviceProfile(); }
    // Validation errors reported since the test began.
    int32_t NewErrors() const { return MTKValidationErrorCount() - m_ErrorsAtStart; }

    MTKDevice* device = nullptr;

private:
    int32_t m_LiveAtStart = 0;
    int32_t m_ErrorsAtStart = 0;
    void* m_Pool = nullptr;
};
}
