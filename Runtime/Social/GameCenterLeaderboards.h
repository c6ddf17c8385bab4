// The score and leaderboard calls of the managed Game Center platform and of the managed GcLeaderboard: reporting
// a score, the top score of a leaderboard, a chosen range of one, whether that load is running, its native state,
// and the leaderboard view.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Platform/GameKit/GameKitLayer.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The managed exchange record of one score, laid out as the managed side declares it.
struct GcScoreData
{
    ScriptingStringPtr category = nullptr;
    int32_t valueLow = 0;
    int32_t valueHigh = 0;
    int32_t date = 0;
    ScriptingStringPtr formattedValue = nullptr;
    ScriptingStringPtr playerID = nullptr;
    int32_t rank = 0;
};

// One per managed GcLeaderboard that started a load; its address is in the GcLeaderboard's native-pointer field.
struct NativeLeaderboard
{
    std::shared_ptr<game_kit::KitLeaderboard> board;
    ScriptingObjectPtr managedLeaderboard = nullptr;
};

void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ScriptingStringPtr leaderboard, ScriptingObjectPtr callback);
void GameCenterPlatform_CUSTOM_Internal_LoadScores(ScriptingStringPtr leaderboard, ScriptingObjectPtr callback);
void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI();
void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboard, int32_t timeScope);
void GcLeaderboard_CUSTOM_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr leaderboard, int32_t first, int32_t count,
                                              ScriptingArrayPtr playerIds, int32_t playerScope, int32_t timeScope,
                                              ScriptingObjectPtr callback);
bool GcLeaderboard_CUSTOM_Loading(ScriptingObjectPtr self);
void GcLeaderboard_CUSTOM_Dispose(ScriptingObjectPtr self);

// The same after the managed texts became engine texts (null IDs: none given).
void ReportGameCenterScore(int64_t score, const std::string& leaderboard, ScriptingObjectPtr callback);
void LoadGameCenterTopScore(const std::string& leaderboard, ScriptingObjectPtr callback);
void LoadGameCenterLeaderboard(ScriptingObjectPtr self, const std::string& leaderboard, int32_t first, int32_t count,
                               const std::vector<std::string>* playerIds, int32_t playerScope, int32_t timeScope,
                               ScriptingObjectPtr callback);
void ShowGameCenterLeaderboard(const char* leaderboard, int32_t timeScope);
// The leaderboard view was closed: focus comes back.
void GameCenterLeaderboardViewDidFinish();
// Whether the leaderboard view is shown (over the game, which is out of focus meanwhile).
bool GameCenterLeaderboardViewShown();
void FillScoreData(const game_kit::KitScore& score, GcScoreData& record);
