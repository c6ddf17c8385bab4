#include "Classes/PromptServices.h"

#include "Classes/HostServiceSettings.h"
#include "Classes/HostSettingsFile.h"

#include "Classes/Velmo/ShellPaths.h"
#include "Managed/Game/Shell/Services/PromptServiceCalls.h"
#include "Platform/AdMediation/AdMediation.h"
#include "Platform/EventTracking/EventTracking.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Platform/Locale/HostLocale.h"
#include "Platform/Presenter/Presenter.h"
#include "Platform/Presenter/Reachability.h"
#include "Plugins/AppRater/AppRater.h"
#include "Runtime/Connect/AnalyticsRuntime.h"
#include "Runtime/Connect/CloudServiceSettings.h"
#include "Runtime/Connect/GraphicsFacts.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/PlayerPlatform/ApplicationInfo.h"
#include "Runtime/PlayerPlatform/ScriptMessageQueue.h"
#include "Runtime/SceneManager/LoadedScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Serialize/BuildSettings.h"

#include <algorithm>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
PlayerLoopCallback s_ChainedSlot = nullptr;
PlayerLoopCallback s_ChainedCloudSlot = nullptr;

void RegisterPromptCalls()
{
    game::shell::prompt_calls::RegisterAdMediationCalls();
    game::shell::prompt_calls::RegisterEventTrackingCalls();
}

std::string Folder(const char* path) { return path != nullptr ? std::string(path) : std::string(); }

// The host's settings of reachability and the loaded ads (Classes/HostSettingsFile.h: checked whole when read, so a
// refused file leaves the defaults: reachable, every ad loaded).
void ReadHostSettings(reachability::ReachabilitySettings& reach, ad_mediation::AdMediationSettings& ads)
{
    const HostKeyValueFile& file = LoadedHostSettings();
    std::string error;
    reachability::ReadSettings(file, reach, error);
    ad_mediation::ReadSettings(file, ads, error);
}

void ConfigureLayers()
{
    const std::string caches = Folder(ShellCachesPath());
    presenter::Configure({caches});
    reachability::ReachabilitySettings reach;
    ad_mediation::AdMediationSettings ads;
    ads.cachesFolder = caches;
    ReadHostSettings(reach, ads);
    reachability::Configure(reach);
    ad_mediation::Configure(ads);
    event_tracking::Configure({caches});
    host_locale::Configure({});
    app_rater::Configure({});
    app_rater::SetMessageSink(&QueueScriptMessage);
}

// The ad listener's calls of the frame, then whatever held the slot before.
void DeliverAdCallbacks()
{
    ad_mediation::DeliverCallbacks();
    if (s_ChainedSlot != nullptr)
        s_ChainedSlot();
}

// The analytics service's frame (batch and retry timers), then whatever held the slot before.
void UpdateCloudServices()
{
    VelmoEngine::Analytics::UpdateAnalyticsRuntime();
    if (s_ChainedCloudSlot != nullptr)
        s_ChainedCloudSlot();
}

void ReportSceneLoaded(int handle, PostLoadQueue*, int)
{
    VelmoEngine::Analytics::VelmoAnalytics* analytics = VelmoEngine::Analytics::GetRunningAnalytics();
    const LoadedScene* scene = analytics != nullptr ? RuntimeSceneManagerInstance().GetSceneByHandle(handle) : nullptr;
    if (scene == nullptr)
        return;
    const BuildSettings* build = BuildSettingsInstanceIfLoaded();
    analytics->OnSceneLoaded(scene->GetName(), scene->GetBuildIndex(), build != nullptr ? static_cast<uint32_t>(build->scenes.size()) : 0u);
}

// At quit the open batch gets this long to be delivered; what is not stays archived and goes out on the next run.
constexpr double kAnalyticsDeliverSecondsAtQuit = 2.0;
void StopAnalytics() { VelmoEngine::Analytics::StopAnalyticsRuntime(); }

// The active VR device's name and model (the player's, which has the VR layer); none in other programs.
DeviceFactsVRQuery s_VRQuery = nullptr;

// What the connect client reports about this device and application.
VelmoEngine::Connect::DeviceFacts ReadDeviceFacts()
{
    VelmoEngine::Connect::DeviceFacts facts;
    utsname system{};
    if (uname(&system) == 0)
    {
        facts.osVersion = FormatString("%s %s", system.sysname, system.release);
        facts.model = system.machine;
        facts.cpu = system.machine;
        facts.deviceName = system.nodename;
    }
    facts.appVersion = BundleVersionString();
    facts.appName = BundleIdentifier();
    facts.installMode = DistributionTypeOf();
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    facts.cpuCount = cores > 0 ? static_cast<uint32_t>(cores) : 0u;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    facts.ramMB = pages > 0 && pageSize > 0 ? static_cast<uint32_t>((static_cast<unsigned long long>(pages) * pageSize) >> 20) : 0u;
    facts.language = "en";
    if (const BuildSettings* build = BuildSettingsInstanceIfLoaded())
    {
        facts.debugBuild = build->isDebugBuild;
        facts.appBuildVersion = build->m_Version;
        for (const core::string& tag : build->buildTags)
            facts.buildTags.push_back(tag);
        for (const core::string& device : build->enabledVRDevices)
            facts.vrDevices.push_back(device);
    }
    // The screen as the engine has it, and its dpi; zeros without a screen manager.
    if (const ScreenManager* screen = GetScreenManagerPointer())
    {
        facts.screenWidth = static_cast<uint32_t>(std::max(0, screen->GetWidth()));
        facts.screenHeight = static_cast<uint32_t>(std::max(0, screen->GetHeight()));
        facts.dpi = static_cast<uint32_t>(std::max(0.0f, screen->GetDPI()));
    }
    if (s_VRQuery != nullptr)
        s_VRQuery(facts.vrDeviceName, facts.vrDeviceModel);
    // The device exists once the scripting manager is ready; a run without one reports zeros.
    if (HasGfxDevice())
        facts.graphics = VelmoEngine::Connect::ReadGraphicsFacts(GraphicsCapsInstance(), GetGfxDevice().GetRenderer());
    return facts;
}

// Only with an event address in the host settings: without one the player sends nothing and runs as before.
void StartAnalytics()
{
    const HostServiceSettings services = EffectiveHostServiceSettings();
    if (services.analyticsEventAddress.empty())
        return;
    VelmoEngine::Analytics::AnalyticsRuntimeSettings settings;
    settings.eventUrl = services.analyticsEventAddress.c_str();
    settings.client.localProjectId = "00000000000000000000000000000000";
    settings.client.configUrl = services.analyticsConfigAddress.c_str();
    // The loaded cloud settings keep the id for the run; a bundle without them still gets the stored one.
    VelmoEngine::Connect::VelmoConnectSettings* connectSettings = VelmoEngine::Connect::GetConnectSettings();
    settings.client.userId = connectSettings != nullptr
                                 ? connectSettings->GetUserId(GetDocumentsDirectory(), core::string())
                                 : VelmoEngine::Connect::LookUpConnectUserId(GetDocumentsDirectory(), core::string());
    settings.client.device = ReadDeviceFacts();
    const VelmoEngine::Connect::VelmoAdsSettings* ads = VelmoEngine::Connect::GetAdsSettings();
    settings.client.adsIdEnabled = ads != nullptr && ads->m_Enabled;
    settings.deliverSecondsAtStop = kAnalyticsDeliverSecondsAtQuit;
    if (!VelmoEngine::Analytics::StartAnalyticsRuntime(settings))
        return;
    EngineCallbacks& callbacks = GetEngineCallbacks();
    if (!callbacks.sceneObjectsAwakened.IsRegistered(&ReportSceneLoaded))
        callbacks.sceneObjectsAwakened.Register(&ReportSceneLoaded);
    if (!callbacks.playerShutdown.IsRegistered(&StopAnalytics))
        callbacks.playerShutdown.Register(&StopAnalytics);
    PlayerLoopSlots& slots = GetPlayerLoopSlots();
    if (slots.slots[kSlotUpdateCloudWebServices] != &UpdateCloudServices)
    {
        s_ChainedCloudSlot = slots.slots[kSlotUpdateCloudWebServices];
        slots.slots[kSlotUpdateCloudWebServices] = &UpdateCloudServices;
    }
}

void InstallLayers()
{
    ConfigureLayers();
    StartAnalytics();
    PlayerLoopSlots& slots = GetPlayerLoopSlots();
    if (slots.slots[kSlotUpdateConnectClient] != &DeliverAdCallbacks)
    {
        s_ChainedSlot = slots.slots[kSlotUpdateConnectClient];
        slots.slots[kSlotUpdateConnectClient] = &DeliverAdCallbacks;
    }
}
} // namespace

void InstallPromptServices()
{
    // Before the engine starts, so the start-up time points are all recorded.
    VelmoEngine::Analytics::InstallPerformanceReporting();
    AddInternalCallRegistrar(&RegisterPromptCalls);
    GetEngineCallbacks().scriptingManagerReady.Register(&InstallLayers);
}

void SetDeviceFactsVRQuery(DeviceFactsVRQuery query)
{
    s_VRQuery = query;
}
