/*
 * Connects the names under which managed code declares its native Game Center methods with the
 * functions that implement them. One table covers authentication, players, achievements, scores
 * and the leaderboard object, and is handed over in a single registration call. The functions
 * themselves come from the achievements, leaderboards and players headers, and no Game Center work
 * is done here.
 */
#include "Runtime/Social/GameCenterInternalCalls.h"
#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Social/GameCenterAchievements.h"
#include "Runtime/Social/GameCenterLeaderboards.h"
#include "Runtime/Social/GameCenterPlayers.h"

// Has to run before managed code first calls one of these methods, since the names are bound to
// functions only by this registration.
void RegisterGameCenterInternalCalls()
{
    using corvan::vm::InternalCallOf;
    // Each row pairs the full managed name, written as namespace, class, two colons and method,
    // with a wrapper made for one function. The class is needed in the name: Internal_LoadScores
    // exists for both GameCenterPlatform and GcLeaderboard and leads to different functions. The
    // function is a template argument, so a missing one stops the build, but the name is plain
    // text that the compiler cannot check against the managed declaration. When a managed method
    // is renamed, its row must change with it.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_Authenticate>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_Authenticated>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_UserName>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_UserID>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_Underage>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_UserImage>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_LoadFriends>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_LoadUsers>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions",
         InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_LoadAchievements>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_ReportProgress>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner",
         InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_ReportScore>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_LoadScores>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI", InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI",
         InternalCallOf<&GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores", InternalCallOf<&GcLeaderboard_CUSTOM_Internal_LoadScores>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading", InternalCallOf<&GcLeaderboard_CUSTOM_Loading>()},
        {"VelmoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose", InternalCallOf<&GcLeaderboard_CUSTOM_Dispose>()},
    };
    // The array is passed without a separate count, so a new call needs only its own row above.
    RegisterInternalCalls(kCalls);
}
