#include "Classes/PromptServices.h"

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
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/PlayerPlatform/ScriptMessageQueue.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <string>

namespace
{
PlayerLoopCallback s_ChainedSlot = nullptr;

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

void InstallLayers()
{
    ConfigureLayers();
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
    AddInternalCallRegistrar(&RegisterPromptCalls);
    GetEngineCallbacks().scriptingManagerReady.Register(&InstallLayers);
}
