#include "Runtime/Social/GameCenterLeaderboards.h"

#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Social/GameCenterCallbacks.h"
#include "Runtime/Social/GameCenterPlatformState.h"

namespace
{
using game_kit::KitLeaderboard;
using game_kit::KitScore;

bool s_LeaderboardViewShown = false;

void SetLeaderboardIdentifier(KitLeaderboard& board, const std::string& identifier)
{
    board.identifier = identifier;
    board.identifierAsCategory = !game_kit::KitResponds("identifier");
}

std::vector<std::string> ManagedStringsToTexts(ScriptingArrayPtr array)
{
    std::vector<std::string> texts;
    const int32_t count = array != nullptr ? ScriptingArrayLength(array) : 0;
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(
            ManagedStringRefToUtf8(*static_cast<ScriptingStringPtr*>(ScriptingArrayElementAddress(array, i, sizeof(ScriptingStringPtr)))).c_str());
    return texts;
}

void CallOnLeaderboard(ScriptingObjectPtr leaderboard, const char* method, ScriptingMethodCall& arguments)
{
    CallGameCenterObjectNow(leaderboard, method, arguments);
}

void ApplyLeaderboardInfo(const KitLeaderboard& board, ScriptingObjectPtr leaderboard)
{
    if (board.hasLocalPlayerScore)
    {
        GcScoreData local;
        FillScoreData(board.localPlayerScore, local);
        ScriptingMethodCall arguments = ScriptingMethodCall::InClass(nullptr, "SetLocalScore");
        arguments.ClearArguments();
        arguments.AddValueByAddress(&local);
        CallOnLeaderboard(leaderboard, "SetLocalScore", arguments);
    }
    ScriptingMethodCall range = ScriptingMethodCall::InClass(nullptr, "SetMaxRange");
    range.ClearArguments();
    range.AddInt(static_cast<int32_t>(board.maxRange));
    CallOnLeaderboard(leaderboard, "SetMaxRange", range);
    ScriptingMethodCall title = ScriptingMethodCall::InClass(nullptr, "SetTitle");
    title.ClearArguments();
    title.AddString(GameCenterValues().text(board.title.c_str()));
    CallOnLeaderboard(leaderboard, "SetTitle", title);
}

void LoadLeaderboardScores(const std::shared_ptr<KitLeaderboard>& board, ScriptingObjectPtr leaderboard, ScriptingObjectPtr callback)
{
    std::shared_ptr<ManagedObjectHandle> handle = KeepGameCenterCallback(callback);
    game_kit::LoadScores(board, [board, leaderboard, handle](const std::vector<KitScore>* scores, const char* error) {
        ScriptingThreadAttach(ScriptingDomain());
        const int32_t count = scores != nullptr ? static_cast<int32_t>(scores->size()) : 0;
        ScriptingArrayPtr array = GameCenterValues().records("GcScoreData", sizeof(GcScoreData), count);
        if (error != nullptr)
        {
            VELMO_LOG_FORMAT("Failed to load scores %s", error);
            if (leaderboard != nullptr)
                QueueGameCenterObjectCallback("LeaderboardCallbackWrapper", *handle, true, 0);
        }
        else
        {
            for (int32_t i = 0; i < count && array != nullptr; ++i)
                FillScoreData((*scores)[i], *static_cast<GcScoreData*>(GameCenterValues().recordAt(array, i, sizeof(GcScoreData))));
            if (leaderboard != nullptr)
            {
                ScriptingMethodCall arguments = ScriptingMethodCall::InClass(nullptr, "SetScores");
                arguments.ClearArguments();
                arguments.AddArray(array);
                CallOnLeaderboard(leaderboard, "SetScores", arguments);
                ApplyLeaderboardInfo(*board, leaderboard);
                QueueGameCenterObjectCallback("LeaderboardCallbackWrapper", *handle, true, 1);
            }
        }
        if (leaderboard == nullptr)
        {
            ScriptingMethodCall arguments = ScriptingMethodCall::InClass(nullptr, "ScoreLoaderCallbackWrapper");
            arguments.ClearArguments();
            arguments.AddObject(ManagedHandleTarget(*handle));
            arguments.AddArray(array);
            CallGameCenterNow("ScoreLoaderCallbackWrapper", arguments);
            ManagedHandleRelease(*handle);
        }
        ScriptingThreadDetach();
    });
}

NativeLeaderboard* NativeOf(ScriptingObjectPtr self)
{
    return static_cast<NativeLeaderboard*>(ScriptingObjectToNative(self));
}
} // namespace

void FillScoreData(const KitScore& score, GcScoreData& record)
{
    record.category = GameCenterValues().text(score.leaderboard.c_str());
    const uint64_t value = static_cast<uint64_t>(score.value);
    record.valueLow = static_cast<int32_t>(static_cast<uint32_t>(value));
    record.valueHigh = static_cast<int32_t>(static_cast<uint32_t>(value >> 32));
    record.date = static_cast<int32_t>(score.date);
    record.formattedValue = GameCenterValues().text(game_kit::FormattedScore(score.value).c_str());
    record.playerID = GameCenterValues().text(score.playerID.c_str());
    record.rank = static_cast<int32_t>(score.rank);
}

void ReportGameCenterScore(int64_t score, const std::string& leaderboard, ScriptingObjectPtr callback)
{
    KitScore report;
    report.leaderboard = leaderboard;
    report.value = score;
    std::shared_ptr<ManagedObjectHandle> handle = KeepGameCenterCallback(callback);
    game_kit::ReportScores({report}, [handle](const char* error) {
        QueueGameCenterObjectCallback("ScoreCallbackWrapper", *handle, true, error == nullptr ? 1 : 0);
    });
}

void LoadGameCenterTopScore(const std::string& leaderboard, ScriptingObjectPtr callback)
{
    auto board = std::make_shared<KitLeaderboard>();
    SetLeaderboardIdentifier(*board, leaderboard);
    board->timeScope = 2;
    board->rangeLocation = 1;
    board->rangeLength = 1;
    LoadLeaderboardScores(board, nullptr, callback);
}

void LoadGameCenterLeaderboard(ScriptingObjectPtr self, const std::string& leaderboard, int32_t first, int32_t count,
                               const std::vector<std::string>* playerIds, int32_t playerScope, int32_t timeScope,
                               ScriptingObjectPtr callback)
{
    // A second load on the same leaderboard replaces the record; the earlier one goes with it.
    delete NativeOf(self);
    NativeLeaderboard* native = new NativeLeaderboard();
    native->managedLeaderboard = self;
    ScriptingSetNativePointer(self, native);

    auto board = std::make_shared<KitLeaderboard>();
    if (playerIds != nullptr)
    {
        board->playerIDs = *playerIds;
        board->createdWith = game_kit::KitResponds("loadPlayersForIdentifiers:withCompletionHandler:") ? "initWithPlayers:" : "initWithPlayerIDs:";
    }
    native->board = board;
    SetLeaderboardIdentifier(*board, leaderboard);
    board->timeScope = timeScope;
    board->playerScope = playerScope;
    board->rangeLocation = first;
    board->rangeLength = count;
    LoadLeaderboardScores(board, self, callback);
}

void ShowGameCenterLeaderboard(const char* leaderboard, int32_t timeScope)
{
    if (!GetGameCenterPlatformState().supported)
        return;
    // The default view names no leaderboard and no time scope.
    game_kit::RecordPresentedView(leaderboard == nullptr ? std::string("leaderboards")
                                                         : "leaderboards " + std::string(leaderboard) + " " + std::to_string(timeScope));
    s_LeaderboardViewShown = true;
    SendApplicationFocus(false);
}

bool GameCenterLeaderboardViewShown()
{
    return s_LeaderboardViewShown;
}

void GameCenterLeaderboardViewDidFinish()
{
    if (!s_LeaderboardViewShown)
        return;
    s_LeaderboardViewShown = false;
    SendApplicationFocus(true);
}

void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ScriptingStringPtr leaderboard, ScriptingObjectPtr callback)
{
    ReportGameCenterScore(score, ManagedStringRefToUtf8(leaderboard).c_str(), callback);
}

void GameCenterPlatform_CUSTOM_Internal_LoadScores(ScriptingStringPtr leaderboard, ScriptingObjectPtr callback)
{
    LoadGameCenterTopScore(ManagedStringRefToUtf8(leaderboard).c_str(), callback);
}

void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI()
{
    ShowGameCenterLeaderboard(nullptr, 2);
}

void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboard, int32_t timeScope)
{
    ShowGameCenterLeaderboard(ManagedStringRefToUtf8(leaderboard).c_str(), timeScope);
}

void GcLeaderboard_CUSTOM_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr leaderboard, int32_t first, int32_t count,
                                              ScriptingArrayPtr playerIds, int32_t playerScope, int32_t timeScope,
                                              ScriptingObjectPtr callback)
{
    const std::vector<std::string> ids = ManagedStringsToTexts(playerIds);
    LoadGameCenterLeaderboard(self, ManagedStringRefToUtf8(leaderboard).c_str(), first, count, playerIds != nullptr ? &ids : nullptr,
                              playerScope, timeScope, callback);
}

bool GcLeaderboard_CUSTOM_Loading(ScriptingObjectPtr self)
{
    NativeLeaderboard* native = NativeOf(self);
    return native != nullptr && native->board != nullptr && game_kit::BoardLoading(*native->board);
}

void GcLeaderboard_CUSTOM_Dispose(ScriptingObjectPtr self)
{
    NativeLeaderboard* native = NativeOf(self);
    if (native == nullptr)
        return;
    ScriptingSetNativePointer(self, nullptr);
    delete native;
}
