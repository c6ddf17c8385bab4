// Scores and leaderboards over the kit layer with its score store in a temporary library folder, seen as the calls
// managed code receives.
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>
#include "Platform/GameKit/GameKit.h"
#include "Platform/GameKit/GameKitLayer.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Social/GameCenterCallbacks.h"
#include "Runtime/Social/GameCenterLeaderboards.h"
#include "Runtime/Social/GameCenterPlatformState.h"
#include "Runtime/Social/Tests/GameCenterTestValues.h"

namespace
{
// A native copy of one GcScoreData. Its texts become std::string, so comparisons don't depend on
// the array or record passed to the callback still being there.
struct Score
{
    std::string category, playerID, formatted;
    int32_t low = 0, high = 0, rank = 0;
};
// One recorded call with its arguments sorted by kind. Order is kept within each list but not
// between lists, so a test can't tell from this whether a text came before an integer.
struct LeaderboardCall
{
    std::string method;
    std::vector<int32_t> ints;
    std::vector<std::string> texts;
    std::vector<Score> scores;
};
// Covers appends made while kit completions are still running. The tests read the list without it,
// so they do that only after WaitForKitCompletions has returned.
std::mutex s_LeaderboardCallsLock;
std::vector<LeaderboardCall> s_LeaderboardCalls;

Score Read(const GcScoreData& record)
{
    // The order must follow Score's declaration: the three texts, then low, high and rank.
    // Swapping two values of one type would still compile and mix them up silently.
    return {gc_test::TextOf(record.category), gc_test::TextOf(record.playerID), gc_test::TextOf(record.formattedValue),
            record.valueLow, record.valueHigh, record.rank};
}

void RecordLeaderboardCall(const char* methodName, const ScriptingArgumentBlock& arguments)
{
    LeaderboardCall call;
    call.method = methodName;
    for (int32_t i = 0; i < arguments.count; ++i)
    {
        // The block holds const pointers while the string, array and record casts below need
        // mutable ones. Nothing is written through them in this function.
        void* value = const_cast<void*>(arguments.arguments[i]);
        if (arguments.kinds[i] == kScriptingArgumentInt)
            call.ints.push_back(*static_cast<const int32_t*>(value));
        else if (arguments.kinds[i] == kScriptingArgumentString)
            call.texts.push_back(gc_test::TextOf(static_cast<ScriptingStringPtr>(value)));
        else if (arguments.kinds[i] == kScriptingArgumentArray)
        {
            // Scores end up in the same list whether they come as an array or as a single record
            // by address, and an empty array leaves the list empty. Elements are GcScoreData
            // values laid end to end, hence the stride of sizeof(GcScoreData).
            ScriptingArrayPtr array = static_cast<ScriptingArrayPtr>(value);
            for (int32_t e = 0; e < gc_test::RecordCount(array); ++e)
                call.scores.push_back(Read(*static_cast<GcScoreData*>(gc_test::RecordAt(array, e, sizeof(GcScoreData)))));
        }
        else if (arguments.kinds[i] == kScriptingArgumentValueAddress)
            call.scores.push_back(Read(*static_cast<GcScoreData*>(value)));
    }
    // Taken only once the call is complete, so reading the arguments doesn't hold up another
    // thread's append.
    std::lock_guard<std::mutex> guard(s_LeaderboardCallsLock);
    s_LeaderboardCalls.push_back(call);
}

// Stands in for a managed GcLeaderboard: only its native-pointer field is used.
struct FakeLeaderboard
{
    // The zeroed bytes make the native-pointer field start as null, the state of a leaderboard
    // that has not been loaded. The buffer usually sits on a test's stack, so a load into it has
    // to settle before the test returns.
    alignas(16) unsigned char bytes[32] = {};
    ScriptingObjectPtr object() { return reinterpret_cast<ScriptingObjectPtr>(bytes); }
};

class GameCenterLeaderboardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGameCenterManagedValues(&gc_test::kValues);
        SetGameCenterCallbackInvoker(&RecordLeaderboardCall);
        ClearPendingGameCenterCalls();
        ResetGameCenterPlatformState();
        s_LeaderboardCalls.clear();
        // mkdtemp writes the unique suffix over the X's, so this must be a writable array and not
        // a literal. A new folder for each test means no score carries over.
        char pattern[] = "/tmp/velmo-gamekit-scores-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        library = pattern;
        kit = game_kit::KitConfiguration();
        kit.present = true;
        // The names the kit claims to answer. With the players call in the set, a load by IDs
        // builds its board from players; the range test erases it to reach the path that uses
        // plain IDs.
        kit.responds = {"identifier", "loadPlayersForIdentifiers:withCompletionHandler:"};
        kit.localPlayer.playerID = "G:me";
        kit.friends.resize(1);
        kit.friends[0].playerID = "G:pal";
        kit.libraryFolder = library;
        // Tests that change kit afterwards call this again to put the change into effect.
        game_kit::ConfigureKit(kit);
    }
    void TearDown() override
    {
        // Comes first so that a late completion can't queue a call after the clear, reach an
        // invoker already taken away or use the folder while it is being removed.
        game_kit::WaitForKitCompletions();
        ClearPendingGameCenterCalls();
        ResetGameCenterPlatformState();
        game_kit::ConfigureKit(game_kit::KitConfiguration());
        SetGameCenterCallbackInvoker(nullptr);
        SetGameCenterManagedValues(nullptr);
        gc_test::Forget();
        std::system(("rm -rf '" + library + "'").c_str());
    }
    // The game's own lines (the local player's, undated) and the kit's.
    void StoreScores()
    {
        std::string error;
        ASSERT_TRUE(game_kit::AppendLine(library, "GameKit", "scores.jsonl", "{\"leaderboard\": \"moves\", \"score\": 40}", error));
        // With the undated 40 above, the best per player is G:far 90, G:pal 70 and G:me 55. The
        // second, lower line of G:pal and the 40 must not give extra rows in a ranking.
        const struct
        {
            const char* player;
            int64_t value;
        } lines[] = {{"G:pal", 70}, {"G:far", 90}, {"G:pal", 20}, {"G:me", 55}};
        for (const auto& line : lines)
        {
            game_kit::KitScore score;
            score.leaderboard = "moves";
            score.playerID = line.player;
            score.value = line.value;
            // Dated before the configured present, so no stored score lies in the future.
            score.date = kit.now - 10;
            ASSERT_TRUE(game_kit::AppendLine(library, "GameKit", "scores.jsonl", game_kit::ScoreLine(score), error));
        }
    }
    // Completions may add to the queue, so they are waited for before it is drained. Each pass
    // delivers one call; a callback that queued another every time would keep this loop running.
    static void Settle()
    {
        game_kit::WaitForKitCompletions();
        while (PendingGameCenterCallCount() > 0)
            DeliverPendingGameCenterCall();
    }
    static std::vector<std::string> Methods()
    {
        std::vector<std::string> methods;
        for (const LeaderboardCall& call : s_LeaderboardCalls)
            methods.push_back(call.method);
        return methods;
    }
    std::string library;
    game_kit::KitConfiguration kit;
};

TEST_F(GameCenterLeaderboardsTest, ATopScoreLoadAsksForRankOneOfAllTimeAndAnswersAtOnce)
{
    StoreScores();
    LoadGameCenterTopScore("moves", nullptr);
    Settle();
    ASSERT_EQ(game_kit::LoadedBoards().size(), 1u);
    const game_kit::KitLeaderboard board = game_kit::LoadedBoards()[0];
    // Location 1 with length 1 asks for a single row, so of the three ranked players only G:far
    // with 90 comes back.
    EXPECT_EQ(board.rangeLocation, 1);
    EXPECT_EQ(board.rangeLength, 1);
    EXPECT_EQ(board.timeScope, 2);
    EXPECT_FALSE(board.identifierAsCategory);
    ASSERT_EQ(Methods(), std::vector<std::string>{"ScoreLoaderCallbackWrapper"});
    ASSERT_EQ(s_LeaderboardCalls[0].scores.size(), 1u);
    EXPECT_EQ(s_LeaderboardCalls[0].scores[0].playerID, "G:far");
    EXPECT_EQ(s_LeaderboardCalls[0].scores[0].low, 90);
    EXPECT_EQ(s_LeaderboardCalls[0].scores[0].rank, 1);
    EXPECT_EQ(s_LeaderboardCalls[0].scores[0].formatted, "90");

    // A failed load delivers an empty array the same way.
    kit.scoresLoadFail = true;
    game_kit::ConfigureKit(kit);
    // Emptied so that index 0 is again the first call of the new load.
    s_LeaderboardCalls.clear();
    LoadGameCenterTopScore("moves", nullptr);
    Settle();
    ASSERT_EQ(Methods(), std::vector<std::string>{"ScoreLoaderCallbackWrapper"});
    EXPECT_TRUE(s_LeaderboardCalls[0].scores.empty());
}

TEST_F(GameCenterLeaderboardsTest, ARangeLoadSetsItsBoardAndGivesScoresInfoThenTheQueuedResult)
{
    // Each row is one way of creating the board. The friends scope drops G:far, because G:pal is
    // the only configured friend and the local player stays in. The two rows with IDs name the
    // same pair and differ in whether the kit answers the newer players call.
    const struct
    {
        const char* name;
        bool withIds;
        bool newerPlayers;
        int32_t playerScope;
        const char* createdWith;
        std::vector<std::string> players;   // ranked
    } cases[] = {
        {"global", false, true, 0, "init", {"G:far", "G:pal", "G:me"}},
        {"friends", false, true, 1, "init", {"G:pal", "G:me"}},
        {"ids, newer", true, true, 0, "initWithPlayers:", {"G:pal", "G:me"}},
        {"ids, older", true, false, 0, "initWithPlayerIDs:", {"G:pal", "G:me"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs its own folder, kit and record, or scores stored by the case before
        // would be ranked too. The framework has already run SetUp once, so TearDown goes first,
        // and the framework's final TearDown pairs with the last SetUp here.
        TearDown();
        SetUp();
        if (!c.newerPlayers)
            kit.responds.erase("loadPlayersForIdentifiers:withCompletionHandler:");
        // SetUp has already configured the kit with the full set of calls, so the erase above
        // takes effect only through this second call.
        game_kit::ConfigureKit(kit);
        StoreScores();
        FakeLeaderboard leaderboard;
        // Listed in the opposite order to the expected ranking, so a result returned in the order
        // of the request would fail.
        const std::vector<std::string> ids = {"G:me", "G:pal"};
        LoadGameCenterLeaderboard(leaderboard.object(), "moves", 1, 10, c.withIds ? &ids : nullptr, c.playerScope, 2, nullptr);
        Settle();
        const game_kit::KitLeaderboard board = game_kit::LoadedBoards().back();
        EXPECT_EQ(board.createdWith, c.createdWith);
        EXPECT_EQ(board.rangeLocation, 1);
        EXPECT_EQ(board.rangeLength, 10);
        // The order matters: four calls fill in the board and the result comes last, so managed
        // code has its data by the time it hears of success. The indexes below follow this list.
        ASSERT_EQ(Methods(), (std::vector<std::string>{"SetScores", "SetLocalScore", "SetMaxRange", "SetTitle", "LeaderboardCallbackWrapper"}));
        std::vector<std::string> players;
        for (const Score& score : s_LeaderboardCalls[0].scores)
            players.push_back(score.playerID);
        EXPECT_EQ(players, c.players);
        // The local player's best: 55 over the game's own 40.
        EXPECT_EQ(s_LeaderboardCalls[1].scores.at(0).low, 55);
        // The maximum is the number of ranked players, 3 for the global case and 2 for the others,
        // and not the 10 that were asked for.
        EXPECT_EQ(s_LeaderboardCalls[2].ints, std::vector<int32_t>{static_cast<int32_t>(c.players.size())});
        EXPECT_EQ(s_LeaderboardCalls[4].ints, std::vector<int32_t>{1});
        // The fake is only a byte buffer with no finalizer, so the native board attached to it has
        // to be released by hand in each case.
        GcLeaderboard_CUSTOM_Dispose(leaderboard.object());
    }
}

TEST_F(GameCenterLeaderboardsTest, AFailedRangeLoadOnlyReportsFailureLater)
{
    kit.scoresLoadFail = true;
    game_kit::ConfigureKit(kit);
    FakeLeaderboard leaderboard;
    LoadGameCenterLeaderboard(leaderboard.object(), "moves", 1, 10, nullptr, 0, 2, nullptr);
    // Only the kit is waited for and the queue is not run, so an empty record here shows that the
    // failure was queued and not delivered from the completion. Settle then brings it out.
    game_kit::WaitForKitCompletions();
    EXPECT_TRUE(s_LeaderboardCalls.empty());
    Settle();
    ASSERT_EQ(Methods(), std::vector<std::string>{"LeaderboardCallbackWrapper"});
    EXPECT_EQ(s_LeaderboardCalls[0].ints, std::vector<int32_t>{0});
    GcLeaderboard_CUSTOM_Dispose(leaderboard.object());
}

TEST_F(GameCenterLeaderboardsTest, ScoresSplitIntoTheirHalvesAndAReportedOneLoadsBack)
{
    // 4294967301 is 2^32 + 5, so the low half is 5 and the high half 1. 1099511627776 is 256 times
    // 2^32, which leaves 0 below and 256 above. -1 has all its bits set, so both halves read as
    // -1.
    const struct
    {
        int64_t value;
        int32_t low, high;
    } cases[] = {{1099511627776LL, 0, 256}, {4294967301LL, 5, 1}, {-1, -1, -1}, {7, 7, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        game_kit::KitScore score;
        score.value = c.value;
        GcScoreData record;
        FillScoreData(score, record);
        EXPECT_EQ(record.valueLow, c.low);
        EXPECT_EQ(record.valueHigh, c.high);
    }
    // No scores were stored beforehand, so this one is the only score the load below can find, and
    // it comes back under the local player's ID.
    ReportGameCenterScore(1099511627776LL, "moves", nullptr);
    Settle();
    ASSERT_EQ(Methods(), std::vector<std::string>{"ScoreCallbackWrapper"});
    EXPECT_EQ(s_LeaderboardCalls[0].ints, std::vector<int32_t>{1});
    s_LeaderboardCalls.clear();
    LoadGameCenterTopScore("moves", nullptr);
    Settle();
    ASSERT_EQ(s_LeaderboardCalls.at(0).scores.size(), 1u);
    // The low half of this value is 0, so the high half is the one that shows the score was not
    // cut to 32 bits on its way through the store.
    EXPECT_EQ(s_LeaderboardCalls[0].scores[0].high, 256);
    EXPECT_EQ(s_LeaderboardCalls[0].scores[0].playerID, "G:me");

    kit.scoreReportsFail = true;
    game_kit::ConfigureKit(kit);
    s_LeaderboardCalls.clear();
    ReportGameCenterScore(3, "moves", nullptr);
    Settle();
    EXPECT_EQ(s_LeaderboardCalls.at(0).ints, std::vector<int32_t>{0});
}

TEST_F(GameCenterLeaderboardsTest, DisposeFreesOnceAndLoadingNeedsABoard)
{
    FakeLeaderboard leaderboard;
    // No load has run, so there is no native board to ask and the answer has to be false.
    EXPECT_FALSE(GcLeaderboard_CUSTOM_Loading(leaderboard.object()));
    GcLeaderboard_CUSTOM_Dispose(leaderboard.object());   // nothing to free
    LoadGameCenterLeaderboard(leaderboard.object(), "moves", 1, 10, nullptr, 0, 2, nullptr);
    // Checked before Settle: the load call itself attaches the board, without waiting for the
    // completion.
    EXPECT_NE(ScriptingObjectToNative(leaderboard.object()), nullptr);
    Settle();
    EXPECT_FALSE(GcLeaderboard_CUSTOM_Loading(leaderboard.object()));
    GcLeaderboard_CUSTOM_Dispose(leaderboard.object());
    // Dispose also clears the pointer, which is what lets the second call below find nothing to
    // free.
    EXPECT_EQ(ScriptingObjectToNative(leaderboard.object()), nullptr);
    GcLeaderboard_CUSTOM_Dispose(leaderboard.object());
    EXPECT_EQ(ScriptingObjectToNative(leaderboard.object()), nullptr);
}

TEST_F(GameCenterLeaderboardsTest, TheDefaultViewNamesNoLeaderboardOrTimeScope)
{
    GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI();
    ShowGameCenterLeaderboard("moves", 1);
    GameCenterLeaderboardViewDidFinish();
    // Each view is recorded as text with the arguments it was given: the first has none, the
    // second names its board and time scope. Finishing a view adds no entry.
    EXPECT_EQ(game_kit::PresentedViews(), (std::vector<std::string>{"leaderboards", "leaderboards moves 1"}));
}
} // namespace
