#include "Runtime/Connect/ConnectAppEvents.h"
#include <ctime>
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"

namespace VelmoEngine::Connect
{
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
    return ComputeXxHash32(text.c_str(), text.size(), 0x8F37154Bu);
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
    writer.String("os_ver", f.osVersion);
    writer.String("app_ver", f.appVersion);
    writer.Bool("debug_build", f.debugBuild);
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
    writer.String("screen", FormatString("%u x %u", f.screenWidth, f.screenHeight));
    writer.UInt("dpi", f.dpi);
    writer.String("lang", f.language);
    writer.String("app_name", f.appName);
    writer.String("app_install_mode", core::string(InstallModeText(f.installMode)));
    writer.String("app_install_store", core::string(f.installMode == 1 ? "Apple Store" : ""));
    writer.String("app_build_ver", f.appBuildVersion);
    writer.String("gfx_name", f.gfxName);
    writer.String("gfx_vendor", f.gfxVendor);
    writer.String("gfx_ver", f.gfxVersion);
    writer.String("gfx_driver", f.gfxDriver);
}
} // namespace VelmoEngine::Connect
