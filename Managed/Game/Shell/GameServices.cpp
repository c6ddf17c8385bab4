// Bodies of Game.GameServices, Game.RemoteConfigService, Game.SceneLoader and Game.SaveStore: the shell's services in
// their least forms (no platform services, no remote configuration, progress in memory).
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using game::shell::Utf8;
using game::shell::WriteLine;

void Game_GameServices_ctor(Game_GameServices* receiver, const VmMethodRecord*)
{
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    WriteLine("Game services: made");
}

void Game_GameServices_ReportScore(Game_GameServices* receiver, int64_t score, ManagedStringHeader* leaderboard, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    WriteLine("Game services: score " + std::to_string(score) + " for " + Utf8(leaderboard) + (receiver->signedIn ? " (signed in)" : " (not signed in)"));
    receiver->reportedScores += 1;
    receiver->lastScore = score;
    receiver->lastLeaderboard = leaderboard;
}

ManagedStringHeader* Game_RemoteConfigService_GetString(ManagedStringHeader*, ManagedStringHeader* defaultValue, const VmMethodRecord*)
{
    return defaultValue;
}

int32_t Game_RemoteConfigService_GetInt(ManagedStringHeader*, int32_t defaultValue, const VmMethodRecord*) { return defaultValue; }

bool Game_RemoteConfigService_GetBool(ManagedStringHeader*, bool defaultValue, const VmMethodRecord*) { return defaultValue; }

// Nothing was fetched, so nothing is activated and no update is announced.
void Game_RemoteConfigService_ActivateFetched(const VmMethodRecord*)
{
    WriteLine("Remote settings: nothing fetched to activate");
}

void Game_SceneLoader_Load(ManagedStringHeader* sceneName, int32_t mode, const VmMethodRecord*)
{
    const auto uses = Game_SceneLoader_Load_Uses();
    corvan::vm::StaticFieldsOf<Game_SceneLoader_StaticFields>(uses.SceneLoader)->s_loadsStarted += 1;
    WriteLine("Scene loader: loading '" + Utf8(sceneName) + "' in mode " + std::to_string(mode));
    VelmoEngine_SceneManagement_SceneManager_LoadSceneAsync(sceneName, static_cast<VelmoEngine_SceneManagement_LoadSceneMode>(mode), nullptr);
}

int32_t Game_SaveStore_get_highestLevel(Game_SaveStore* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_highestLevel; }

void Game_SaveStore_set_highestLevel(Game_SaveStore* receiver, int32_t value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_highestLevel = value;
}
