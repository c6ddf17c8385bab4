// Creates, initialises, replaces and destroys the single VR device at the right moments of start-up, of each frame
// and of shutdown, and remembers each device's render scales by name so a device loaded again gets them back.
#pragma once
#include "Runtime/VR/VRDevice.h"
#include <map>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class VRDevice;

class VRDeviceManager
{
public:
    VRDeviceManager();
    ~VRDeviceManager();

    static VRDeviceManager* Instance();
    static void Create();
    static void Destroy();

    void LoadDevice(const dynamic_array<core::string>& names, bool initialize);
    void UnloadDevice();
    void LoadDeviceByName(const dynamic_array<core::string>& names, bool enable);
    void EnsureDeviceLoaded();
    void FrameStep();
    core::string RequestedFirstName() const;

    bool GetLoadPending() const { return m_LoadPending; }
    bool GetEnablePending() const { return m_EnablePending; }
    bool GetInitialized() const { return m_Initialized; }

private:
    bool InitializeDevice(VRDevice& device);

    bool m_LoadPending = false;
    bool m_EnablePending = false;
    dynamic_array<core::string> m_PendingNames;
    bool m_Initialized = false;
    std::map<core::string, std::pair<float, float>> m_SavedScales;
};

// The built-in device definitions through the registration interface ("None" last), filtered by the build.
void RegisterBuiltinVRDevices();
// A built-in integration adds its definition here before the manager starts (the Cardboard one), with its own
// splash factory when it has one (null: the device's built-in splash).
void AddBuiltinVRDevice(const struct VRDeviceDefinition& definition, VRDevice::SplashFactory splashFactory = nullptr);
