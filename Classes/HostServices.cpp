#include "Classes/HostServices.h"

#include "Classes/HostServiceSettings.h"
#include "Classes/SocialNetworkCalls.h"

#include "Classes/Velmo/ShellPaths.h"
#include "Managed/Game/Shell/Services/HostServiceCalls.h"
#include "Platform/GameKit/GameKitLayer.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/RemoteConfig/RemoteConfig.h"
#include "Platform/SocialNetwork/SocialNetwork.h"
#include "Platform/TextShaping/RightToLeftShaping.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Social/GameCenterCallbacks.h"
#include "Runtime/Social/GameCenterInternalCalls.h"

#include <ctime>
#include <string>

namespace
{
// The locale service writes language and region joined by "_" ("pt_BR"); a device file may write them the way
// language tags do ("pt-BR").
ManagedStringHeader* QueryDeviceLanguage()
{
    std::string code = HostDevice().preferredLanguage;
    for (char& c : code)
        if (c == '-')
            c = '_';
    return corvan::vm::NewStringFromUtf8Counted(code.data(), code.size());
}

ManagedStringHeader* ShapeArabic(ManagedStringHeader* text)
{
    if (text == nullptr)
        return nullptr;
    std::string error;
    const std::u16string shaped = text_shaping::ShapeArabicForDisplay(
        std::u16string(corvan::vm::StringChars(text), static_cast<size_t>(corvan::vm::StringLength(text))), &error);
    if (!error.empty())
        VELMO_LOG_WARNING(("Right-to-left shaping refused a text, shown unshaped: " + error).c_str());
    return corvan::vm::NewStringFromUtf16(shaped.data(), static_cast<int64_t>(shaped.size()));
}

void RegisterHostServiceCalls()
{
    RegisterInternalCall("Game.DevicePreferredLanguage::Query()", corvan::vm::InternalCallOf<&QueryDeviceLanguage>());
    RegisterInternalCall("Game.RightToLeftShaping::ShapeArabic(System.String)", corvan::vm::InternalCallOf<&ShapeArabic>());
    game::shell::host_calls::RegisterRemoteConfigCalls();
    // The managed social platform's Game Center calls over the kit layer: the game's sign-in and scores.
    RegisterGameCenterInternalCalls();
    RegisterSocialNetworkCalls();
}

std::string Folder(const char* path) { return path != nullptr ? std::string(path) : std::string(); }

constexpr const char kRemoteSettingsDefaultsFile[] = "RemoteSettingsDefaults.json";

// The remote settings' address and the outcomes of the sign-in and the social network's start are the host's
// settings (without them no address, so a fetch fails and keeps the values, and both succeed). The remote settings'
// defaults are the bundle's document, the game's own defaults written out (Content/RemoteSettings/Defaults.json).
// The records go into the application's library and caches folders.
// The kit answers to the newer generation of calls, as every system the game runs on does.
game_kit::KitConfiguration KitConfigurationOf(const HostServiceSettings& host, const std::string& libraryFolder)
{
    game_kit::KitConfiguration kit;
    kit.present = !host.gameCenterPlayerID.empty();
    kit.responds = {"setAuthenticateHandler:", "loadFriendPlayersWithCompletionHandler:",
                    "loadPlayersForIdentifiers:withCompletionHandler:", "identifier", "leaderboardIdentifier",
                    "reportScores:withCompletionHandler:", "reportAchievements:withCompletionHandler:",
                    "initWithLeaderboardIdentifier:", "player"};
    kit.signInSucceeds = host.signInSucceeds;
    kit.localPlayer.playerID = host.gameCenterPlayerID;
    kit.localPlayer.alias = host.gameCenterPlayerAlias;
    for (const auto& [id, alias] : host.gameCenterFriends)
    {
        game_kit::KitPlayer player;
        player.playerID = id;
        player.alias = alias;
        player.isFriend = true;
        kit.friends.push_back(player);
    }
    kit.libraryFolder = libraryFolder;
    kit.now = static_cast<int64_t>(std::time(nullptr));
    return kit;
}

void ConfigureLayers()
{
    const HostServiceSettings host = EffectiveHostServiceSettings();
    remote_config::RemoteConfigSettings remote;
    remote.address = host.remoteSettingsAddress;
    const std::string bundle = Folder(ShellBundlePath());
    if (!bundle.empty())
        remote.defaultsPath = bundle + "/" + kRemoteSettingsDefaultsFile;
    remote_config::Configure(remote);
    game_kit::ConfigureKit(KitConfigurationOf(host, Folder(ShellLibraryPath())));
    social_network::SocialNetworkSettings social;
    social.initSucceeds = host.socialNetworkStarts;
    social.cachesFolder = Folder(ShellCachesPath());
    social_network::Configure(social);
}

void UpdateRemoteSettings() { remote_config::Update(); }

// The social network's answers, delivered on the main thread once a frame, and the oldest queued Game Center
// callback of the managed social platform (the slot is theirs together).
void DeliverServiceAnswers()
{
    social_network::DeliverAnswers();
    DeliverPendingGameCenterCall();
}

void InstallLayerSlots()
{
    ConfigureLayers();
    PlayerLoopSlots& slots = GetPlayerLoopSlots();
    slots.slots[kSlotUpdateCloudWebServices] = &UpdateRemoteSettings;
    slots.slots[kSlotUpdateGameCenter] = &DeliverServiceAnswers;
}
} // namespace

void InstallHostServices()
{
    AddInternalCallRegistrar(&RegisterHostServiceCalls);
    // The folders are set and the managed runtime is up once the scripting manager is ready; the first scene's
    // scripts run after it.
    GetEngineCallbacks().scriptingManagerReady.Register(&InstallLayerSlots);
}
