#include "Runtime/Connect/ConnectAppEvents.h"
#include <cstring>
#include <ctime>
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"

namespace VelmoEngine::Connect
{
namespace
{
// A list member only when the list is not empty.
void WriteTexts(CloudJsonWriter& writer, const char* name, const dynamic_array<core::string>& texts)
{
    if (texts.empty())
        return;
    writer.BeginArray(name);
    for (const core::string& text : texts)
        writer.StringElement(text);
    writer.EndArray();
}
} // namespace

void AppInstallEvent::WriteBody(CloudJsonWriter& writer) const
{
    CloudServiceEvent::WriteBody(writer);
    if (!engineVersion.empty())
        writer.String("velmo_ver", engineVersion);
    if (!appVersion.empty())
        writer.String("app_ver", appVersion);
}

void AppRunningEvent::WriteBody(CloudJsonWriter& writer) const
{
    CloudServiceEvent::WriteBody(writer);
    writer.UInt("duration", duration);
    if (focusDuration != 0)
        writer.UInt("focus_duration", focusDuration);
    if (playDuration != 0)
        writer.UInt("play_duration", playDuration);
    if (userDuration != 0)
        writer.UInt("user_duration", userDuration);
    writer.Int("local_time_offset", localTimeOffset);
}

uint32_t DeviceInfoHash(const DeviceFacts& facts)
{
    core::string text(kMemTempAlloc);
    text += facts.osVersion;
    text += facts.appVersion;
    text += kEngineVersion;
    text += facts.debugBuild ? "1" : "0";
    text += facts.vrDeviceName;
    text += facts.vrDeviceModel;
    return ComputeXxHash32(text.c_str(), text.size(), 0x8F37154Bu);
}

uint32_t SensorBits(const DeviceFacts& facts)
{
    uint32_t bits = (1u << 1) | (1u << 2) | (1u << 7);
    bits |= facts.gyroscope ? 1u << 0 : 0u;
    bits |= facts.compass ? 1u << 3 : 0u;
    bits |= facts.multiTouch ? 1u << 4 : 0u;
    bits |= strncmp(facts.model.c_str(), "iPhone", 6) == 0 ? 1u << 5 : 0u;
    bits |= facts.forceTouch ? 1u << 6 : 0u;
    return bits;
}

core::string GraphicsVersionWithoutDriver(const core::string& version, const core::string& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver);
    if (at == core::string::npos || at < 2)
        return version;
    core::string text(version, 0, at - 1);
    text += core::string(version, at + driver.size(), core::string::npos);
    return text;
}

const char* InstallModeText(int32_t mode)
{
    static const char* const kTexts[] = {"", "store", "dev_release", "adhoc", "enterprise", "editor"};
    return mode >= 1 && mode <= 5 ? kTexts[mode] : "";
}

int32_t LocalTimeOffsetMs()
{
    const time_t now = time(nullptr);
    tm utc{};
    tm local{};
    gmtime_r(&now, &utc);
    localtime_r(&now, &local);
    utc.tm_isdst = local.tm_isdst;
    const double seconds = difftime(mktime(&utc), mktime(&local));
    return static_cast<int32_t>(seconds * 1000.0);
}

DeviceInfoEvent::DeviceInfoEvent(const DeviceFacts& facts)
    : CloudServiceEvent("deviceInfo", CloudWebService::kEventLevelSaveNow), facts(&facts), deviceInfoHash(DeviceInfoHash(facts))
{
}

DeviceInfoEvent::DeviceInfoEvent(const core::string& adsId, bool trackingEnabled)
    : CloudServiceEvent("deviceInfo", CloudWebService::kEventLevelSaveNow), adsId(adsId), adsTracking(trackingEnabled)
{
}

void DeviceInfoEvent::Fill()
{
    filled = true;
}

void DeviceInfoEvent::WriteBody(CloudJsonWriter& writer) const
{
    CloudServiceEvent::WriteBody(writer);
    if (!adsId.empty())
    {
        writer.String("adsid", adsId);
        writer.Bool("ads_tracking", adsTracking);
        return;
    }
    if (facts == nullptr)
        return;
    const DeviceFacts& f = *facts;
    const GraphicsFacts& g = f.graphics;
    writer.String("os_ver", f.osVersion);
    writer.String("app_ver", f.appVersion);
    writer.Bool("debug_build", f.debugBuild);
    if (!f.vrDeviceName.empty())
        writer.String("vr_device_name", f.vrDeviceName);
    if (!f.vrDeviceModel.empty())
        writer.String("vr_device_model", f.vrDeviceModel);
    WriteTexts(writer, "vr_devices", f.vrDevices);
    WriteTexts(writer, "build_tags", f.buildTags);
    writer.UInt("device_info_hash", deviceInfoHash);
    if (!filled)
        return;
    writer.String("make", core::string("iPhonePlayer"));
    writer.String("model", f.model);
    writer.String("device_name", f.deviceName);
    writer.String("cpu", f.cpu);
    writer.UInt("cpu_count", f.cpuCount);
    writer.UInt("cpu_freq", 0);
    writer.UInt("ram", f.ramMB);
    writer.UInt("vram", g.vramMB);
    writer.String("screen", FormatString("%u x %u", f.screenWidth, f.screenHeight));
    writer.UInt("dpi", f.dpi);
    writer.String("lang", f.language);
    writer.UInt("sensors", SensorBits(f));
    writer.UInt("flags", (1u << 6) | (1u << 11) | (1u << 30) | (1u << 31) | (g.flag24 ? 1u << 24 : 0u) | (g.flag25 ? 1u << 25 : 0u));
    writer.String("app_name", f.appName);
    writer.String("app_install_mode", core::string(InstallModeText(f.installMode)));
    writer.String("app_install_store", core::string(f.installMode == 1 ? "Apple Store" : ""));
    writer.String("app_build_ver", f.appBuildVersion);
    writer.Int("gfx_device_id", g.deviceId);
    writer.Int("gfx_device_vendor_id", g.vendorId);
    writer.String("gfx_name", g.name);
    writer.String("gfx_vendor", g.vendor);
    writer.String("gfx_ver", GraphicsVersionWithoutDriver(g.version, g.driver));
    writer.String("gfx_driver", g.driver);
    writer.UInt("gfx_shader", g.shaderModel);
    writer.UInt("gfx_api", g.api);
    writer.UInt("gfx_tex", g.textureBits);
    writer.UInt("gfx_rt", g.renderTargetBits);
    writer.UInt("gfx_flags", g.capabilityBits);
    writer.Int("max_texture_size", g.maxTextureSize);
    writer.UInt("copy_texture_support", g.copyTextureSupport);
    writer.Int("max_cubemap_size", g.maxCubemapSize);
    writer.Int("render_target_count", g.renderTargetCount);
}
} // namespace VelmoEngine::Connect
