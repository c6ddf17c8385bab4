// Bodies of Game.GameServices and Game.RemoteConfigService: the shell's services in their least forms (no platform
// services, no remote configuration).
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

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
