// The achievement calls of the managed Game Center platform: descriptions with their images, the player's
// achievements, progress reports held back when they would not raise an achievement, reset, banner, view.
#pragma once
#include <string>
#include "Runtime/Scripting/ScriptingTypes.h"

// The managed exchange records, laid out as the managed side declares them.
struct GcAchievementData
{
    ScriptingStringPtr identifier = nullptr;
    double percentCompleted = 0.0;
    int32_t completed = 0;
    int32_t hidden = 0;
    int32_t lastReportedDate = 0;
};

struct GcAchievementDescriptionData
{
    ScriptingStringPtr identifier = nullptr;
    ScriptingStringPtr title = nullptr;
    ScriptingObjectPtr m_Image = nullptr;
    ScriptingStringPtr achievedDescription = nullptr;
    ScriptingStringPtr unachievedDescription = nullptr;
    int32_t hidden = 0;
    int32_t points = 0;
};

void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions(ScriptingObjectPtr callback);
void GameCenterPlatform_CUSTOM_Internal_LoadAchievements(ScriptingObjectPtr callback);
void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ScriptingStringPtr identifier, double percent, ScriptingObjectPtr callback);
void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements();
void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(bool show);
void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI();

// The report after the identifier became text.
void ReportGameCenterProgress(const std::string& identifier, double percent, ScriptingObjectPtr callback);
// The achievements view was closed: focus comes back.
void GameCenterAchievementsViewDidFinish();
// Whether the achievements view is shown (over the game, which is out of focus meanwhile).
bool GameCenterAchievementsViewShown();
// The cached percent of an identifier; false when the cache is not built or does not hold it.
bool CachedAchievementPercent(const std::string& identifier, double& percent);
// Forgets the cache, the banner flag and the image counter (tests).
void ResetGameCenterAchievements();
