// Test helpers: a headset integration whose callbacks record what the engine sends them, a recording graphics
// device whose fences and VR events join the same record, and a scope that sets the registry, the device and the
// hooks up for one test and takes them down after (so a repeated run starts from the same state).
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceHooks.h"
#include "Runtime/VR/VRDeviceInstance.h"
#include "Runtime/VR/VRDeviceManager.h"
#include "Runtime/VR/VRDeviceRegistry.h"
#include "Runtime/VR/VREyeTextureManager.h"

namespace vrtest
{
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

inline void Note(const char* kind, int code, uint32_t data)
{
    char line[64];
    std::snprintf(line, sizeof(line), "%s %d %u", kind, code, data);
    Log().push_back(line);
}

inline std::vector<std::string> Taken(const char* prefix = "")
{
    std::vector<std::string> out;
    for (const std::string& line : Log())
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    Log().clear();
    return out;
}

// What the fake integration writes into the configuration when the engine initialises it.
inline VRDeviceConfiguration& Setup()
{
    static VRDeviceConfiguration setup;
    return setup;
}
inline bool& InitializeAnswer()
{
    static bool answer = true;
    return answer;
}
inline bool& Present()
{
    static bool present = true;
    return present;
}

inline void OnEvent(int code, uint32_t data)
{
    Note("main", code, data);
}
inline void OnRenderThreadEvent(int code, uint32_t data)
{
    Note("render", code, data);
}
inline bool Initialize(VRDeviceConfiguration* configuration)
{
    *configuration = Setup();
    return InitializeAnswer();
}
inline bool IsPresent()
{
    return Present();
}

inline VRDeviceDefinition MakeDefinition(const char* name, bool withInitialize = true)
{
    VRDeviceDefinition definition;
    std::memset(&definition, 0, sizeof(definition));
    std::strncpy(definition.name, name, sizeof(definition.name));
    if (withInitialize)
        definition.initialize = &Initialize;
    definition.isPresent = &IsPresent;
    return definition;
}

// A setup with both event callbacks and nothing else.
inline void ResetSetup()
{
    std::memset(&Setup(), 0, sizeof(VRDeviceConfiguration));
    Setup().onEvent = &OnEvent;
    Setup().onRenderThreadEvent = &OnRenderThreadEvent;
    InitializeAnswer() = true;
    Present() = true;
}

class Device : public TextureRecordingDevice
{
public:
    Device() { SetRenderer(kRendererOpenGLES3); }
    int InsertCPUFence() override
    {
        ++fences;
        Note("fence", fences, 0);
        return fences;
    }
    void WaitOnCPUFence(int fence) override { Note("wait", fence, 0); }
    bool IsValidState() override { return valid; }
    void SetStereoTarget(int eye) override { Note("stereo-target", eye, 0); }
    int fences = 0;
    bool valid = true;
};

// The registry enables the names given, the recording device is the graphics device and its VR events reach the
// current VR device; everything goes back at the end.
class Scope
{
public:
    explicit Scope(std::vector<const char*> enabled)
    {
        ResetSetup();
        Log().clear();
        GraphicsCaps& graphicsCaps = GraphicsCapsInstance();
        graphicsCaps.maxRenderbufferSize = 4096;
        graphicsCaps.npotSupport2 = 1;
        graphicsCaps.hasDepthTextures = true;
        for (bool& supported : graphicsCaps.supportsRenderTextureFormat)
            supported = true;
        dynamic_array<core::string> names(kMemVR);
        for (const char* name : enabled)
            names.push_back(core::string(name));
        VRDeviceRegistry::SetEnabledDevices(names);
        SetGfxDevice(&device);
        GetGfxDeviceHooks().issueVRDeviceEvent = &DeliverVRRenderThreadEvent;
        GetVRDeviceHooks() = VRDeviceHooks();
        GetVRDeviceHooks().screenWidth = [] { return 800; };
        GetVRDeviceHooks().screenHeight = [] { return 600; };
    }
    ~Scope()
    {
        VRDeviceManager::Destroy();
        if (VRDevice* current = GetVRDeviceInstance())
        {
            current->Shutdown();
            SetVRDeviceInstance(nullptr);
            VELMO_DELETE(current, kMemVR);
        }
        VRDeviceRegistry::Clear();
        GetGfxDeviceHooks().issueVRDeviceEvent = nullptr;
        GetVRDeviceHooks() = VRDeviceHooks();
        SetGfxDevice(nullptr);
        Log().clear();
    }
    // A device made, initialised and activated from the definition (owned by the scope).
    VRDevice& Activated(const VRDeviceDefinition& definition)
    {
        keep = definition;
        VRDevice* made = VELMO_NEW(VRDevice, kMemVR)(&keep);
        SetVRDeviceInstance(made);
        EXPECT_TRUE(made->Initialize(true));
        made->Activate();
        return *made;
    }
    TextureCapsScope caps;
    Device device;
    VRDeviceDefinition keep;
};
}  // namespace vrtest
