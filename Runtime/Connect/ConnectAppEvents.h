// The connect client's events about the application's own life: start, stop, install, update, running time and the
// device information (full form, or the advertising-id form).
#pragma once
#include <cstdint>
#include "Runtime/Analytics/CloudServiceEvent.h"
#include "Runtime/Connect/GraphicsFacts.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace VelmoEngine::Connect
{
using CloudWebService::CloudJsonWriter;
using CloudWebService::CloudServiceEvent;

constexpr const char* kEngineVersion = "2017.1.1f1";

struct AppStartEvent : CloudServiceEvent
{
    AppStartEvent() : CloudServiceEvent("appStart", CloudWebService::kEventLevelSendNow) {}
};

struct AppStopEvent : CloudServiceEvent
{
    AppStopEvent() : CloudServiceEvent("appStop", CloudWebService::kEventLevelSendNow) {}
};

struct AppInstallEvent : CloudServiceEvent
{
    AppInstallEvent() : CloudServiceEvent("appInstall", CloudWebService::kEventLevelSendNow) {}
    void WriteBody(CloudJsonWriter& writer) const override;
    core::string engineVersion;
    core::string appVersion;

protected:
    explicit AppInstallEvent(const char* name) : CloudServiceEvent(name, CloudWebService::kEventLevelSendNow) {}
};

struct AppUpdateEvent : AppInstallEvent
{
    AppUpdateEvent() : AppInstallEvent("appUpdate") {}
};

struct AppRunningEvent : CloudServiceEvent
{
    AppRunningEvent(uint32_t duration, uint32_t focus, uint32_t play, uint32_t user)
        : CloudServiceEvent("appRunning", 0), duration(duration), focusDuration(focus), playDuration(play), userDuration(user) {}
    void WriteBody(CloudJsonWriter& writer) const override;
    uint32_t duration;
    uint32_t focusDuration;
    uint32_t playDuration;
    uint32_t userDuration;
    int32_t localTimeOffset = 0;
};

// What the platform tells about the device and the application (filled by the player).
struct DeviceFacts
{
    core::string osVersion;      // "<system name> <version>"
    core::string appVersion;     // the bundle version
    bool debugBuild = false;
    core::string vrDeviceName;   // the active VR device's name and model; empty without one
    core::string vrDeviceModel;
    dynamic_array<core::string> vrDevices{kMemCloudService};  // the build's enabled VR devices
    dynamic_array<core::string> buildTags{kMemCloudService};
    core::string model;          // the hardware machine string
    core::string deviceName;
    core::string cpu = "UNKNOWN";
    uint32_t cpuCount = 0;
    uint32_t ramMB = 0;
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    uint32_t dpi = 0;
    core::string language;       // two letters
    // The "sensors" bits that are not fixed.
    bool gyroscope = false;
    bool compass = false;
    bool multiTouch = false;
    bool forceTouch = false;
    core::string appName;        // the bundle identifier
    int32_t installMode = 0;
    core::string appBuildVersion;
    GraphicsFacts graphics;
};

struct DeviceInfoEvent : CloudServiceEvent
{
    // The full form's identifying part (the hash is computed here).
    explicit DeviceInfoEvent(const DeviceFacts& facts);
    // The advertising-id form.
    DeviceInfoEvent(const core::string& adsId, bool trackingEnabled);
    // The remaining members of the full form.
    void Fill();
    void WriteBody(CloudJsonWriter& writer) const override;

    const DeviceFacts* facts = nullptr;
    bool filled = false;
    uint32_t deviceInfoHash = 0;
    core::string adsId;
    bool adsTracking = false;
};

// "sensors": bits 1, 2 and 7 always, the model's "iPhone" prefix as bit 5, the switches as bits 0, 3, 4 and 6.
uint32_t SensorBits(const DeviceFacts& facts);
// The API version text without the driver text (and the character before it) where that occurs at 2 or later.
core::string GraphicsVersionWithoutDriver(const core::string& version, const core::string& driver);
// xxHash32 (seed 0x8F37154B) of os_ver, app_ver, the engine version, the debug flag as a digit and the VR texts.
uint32_t DeviceInfoHash(const DeviceFacts& facts);
// "store", "dev_release", "adhoc", "enterprise", "editor" for 1..5, else "".
const char* InstallModeText(int32_t mode);
// (UTC read back as local time) minus (local time), in milliseconds: negative east of UTC.
int32_t LocalTimeOffsetMs();
} // namespace VelmoEngine::Connect
