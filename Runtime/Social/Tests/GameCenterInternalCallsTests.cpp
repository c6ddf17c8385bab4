// Every internal call the managed Game Center classes declare is found under its declared name.
#include <gtest/gtest.h>
#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Runtime/Social/GameCenterInternalCalls.h"

// Calls are registered and found by string, so the compiler can't notice a misspelt or dropped
// name; this lookup does.
TEST(GameCenterInternalCalls, EveryDeclaredNameIsRegistered)
{
    RegisterGameCenterInternalCalls();
    const char* const names[] = {
        "Internal_Authenticate", "Internal_Authenticated", "Internal_UserName", "Internal_UserID", "Internal_Underage",
        "Internal_UserImage", "Internal_LoadFriends", "Internal_LoadUsers", "Internal_LoadAchievementDescriptions",
        "Internal_LoadAchievements", "Internal_ReportProgress", "Internal_ShowAchievementsUI", "Internal_ResetAllAchievements",
        "Internal_ShowDefaultAchievementBanner", "Internal_ReportScore", "Internal_LoadScores", "Internal_ShowLeaderboardUI",
        "Internal_ShowSpecificLeaderboardUI"};
    // EXPECT with the name streamed into it makes one run list all the missing names instead of
    // stopping at the first.
    for (const char* name : names)
        EXPECT_NE(corvan::vm::LookupInternalCall(
                      (std::string("VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::") + name).c_str()),
                  nullptr)
            << name;
    // Internal_LoadScores is looked up here as well as above. The class is part of the name, so
    // the platform's entry does not answer for the leaderboard's.
    for (const char* name : {"Internal_LoadScores", "Loading", "Dispose"})
        EXPECT_NE(corvan::vm::LookupInternalCall((std::string("VelmoEngine.SocialPlatforms.GameCenter.GcLeaderboard::") + name).c_str()),
                  nullptr)
            << name;
}
