// Achievements over the kit layer with its store in a temporary library folder, seen as the calls managed code
// receives.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>
#include "Platform/GameKit/GameKitLayer.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Social/GameCenterAchievements.h"
#include "Runtime/Social/GameCenterCallbacks.h"
#include "Runtime/Social/GameCenterPlatformState.h"
#include "Runtime/Social/Tests/GameCenterTestValues.h"

namespace
{
struct Call
{
    std::string method;
    std::vector<int32_t> ints;
    Object* object = nullptr;
    std::vector<GcAchievementData> achievements;   // copied out of the array argument
    std::vector<std::string> achievementIds;
    std::string descriptionTitle;
};
std::mutex s_Lock;
std::vector<Call> s_Calls;

void Record(const char* methodName, const ScriptingArgumentBlock& arguments)
{
    Call call;
    call.method = methodName;
    for (int32_t i = 0; i < arguments.count; ++i)
    {
        void* value = const_cast<void*>(arguments.arguments[i]);
        if (arguments.kinds[i] == kScriptingArgumentInt)
            call.ints.push_back(*static_cast<const int32_t*>(value));
        else if (arguments.kinds[i] == kScriptingArgumentObject)
            call.object = gc_test::Native(static_cast<ScriptingObjectPtr>(value));
        else if (arguments.kinds[i] == kScriptingArgumentArray)
        {
            ScriptingArrayPtr array = static_cast<ScriptingArrayPtr>(value);
            for (int32_t e = 0; e < gc_test::RecordCount(array); ++e)
            {
                const GcAchievementData& record = *static_cast<GcAchievementData*>(gc_test::RecordAt(array, e, sizeof(GcAchievementData)));
                call.achievements.push_back(record);
                call.achievementIds.push_back(gc_test::TextOf(record.identifier));
            }
        }
        else if (arguments.kinds[i] == kScriptingArgumentValueAddress)
            call.descriptionTitle = gc_test::TextOf(static_cast<GcAchievementDescriptionData*>(value)->title);
    }
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Calls.push_back(call);
}

class GameCenterAchievementsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        TextureObjectMap::Create();
        SetGameCenterManagedValues(&gc_test::kValues);
        SetGameCenterCallbackInvoker(&Record);
        ClearPendingGameCenterCalls();
        ResetGameCenterPlatformState();
        ResetGameCenterAchievements();
        s_Calls.clear();
        char pattern[] = "/tmp/velmo-gamekit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        library = pattern;
        kit = game_kit::KitConfiguration();
        kit.present = true;
        kit.libraryFolder = library;
        game_kit::ConfigureKit(kit);
    }
    void TearDown() override
    {
        game_kit::WaitForKitCompletions();
        ClearPendingGameCenterCalls();
        ResetGameCenterAchievements();
        ResetGameCenterPlatformState();
        game_kit::ConfigureKit(game_kit::KitConfiguration());
        SetGameCenterCallbackInvoker(nullptr);
        SetGameCenterManagedValues(nullptr);
        gc_test::Forget();
        std::system(("rm -rf '" + library + "'").c_str());
    }
    void Store(const std::vector<game_kit::KitAchievement>& achievements)
    {
        std::string error;
        ASSERT_TRUE(game_kit::WriteAchievementStore(game_kit::AchievementStorePath(library), achievements, error)) << error;
    }
    static game_kit::KitAchievement Achievement(const char* id, double percent)
    {
        game_kit::KitAchievement a;
        a.identifier = id;
        a.percentComplete = percent;
        a.lastReportedDate = 1600000000;
        return a;
    }
    static void Settle()
    {
        game_kit::WaitForKitCompletions();
        while (PendingGameCenterCallCount() > 0)
            DeliverPendingGameCenterCall();
    }
    // The result of one report, delivered.
    static int32_t Report(const char* id, double percent)
    {
        s_Calls.clear();
        ReportGameCenterProgress(id, percent, nullptr);
        Settle();
        EXPECT_EQ(s_Calls.size(), 1u);
        if (s_Calls.size() != 1u || s_Calls[0].method != "ProgressCallbackWrapper" || s_Calls[0].ints.size() != 1u)
            return -1;
        return s_Calls[0].ints[0];
    }
    static double Cached(const char* id)
    {
        double percent = -1.0;
        return CachedAchievementPercent(id, percent) ? percent : NAN;
    }
    std::string library;
    game_kit::KitConfiguration kit;
};

TEST_F(GameCenterAchievementsTest, ALoadHandsOverTheStoredAchievementsAndBuildsTheCache)
{
    Store({Achievement("first", 40), Achievement("done", 100)});
    GameCenterPlatform_CUSTOM_Internal_LoadAchievements(nullptr);
    Settle();
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_EQ(s_Calls[0].method, "AchievementCallbackWrapper");
    ASSERT_EQ(s_Calls[0].achievementIds, (std::vector<std::string>{"first", "done"}));
    EXPECT_EQ(s_Calls[0].achievements[0].percentCompleted, 40.0);
    EXPECT_EQ(s_Calls[0].achievements[0].completed, 0);
    EXPECT_EQ(s_Calls[0].achievements[1].completed, 1);
    EXPECT_EQ(s_Calls[0].achievements[1].lastReportedDate, 1600000000);
    EXPECT_EQ(Cached("first"), 40.0);
}

TEST_F(GameCenterAchievementsTest, OnlyReportsThatRaiseAnAchievementGoToTheKit)
{
    const struct
    {
        const char* id;
        double percent;
        int32_t result;
        double cachedAfter;   // NaN: not cached
    } cases[] = {
        {"first", 50, 1, 50},     {"second", 40, 0, 50},  {"done", 100, 0, 100},   {"done", 120, 0, 100},
        {"new", 5, 1, 5},         {"first", 50, 0, 50},   {"first", NAN, 0, 50},   {"fresh", -1, 0, NAN},
        {"fresh", NAN, 0, NAN},
    };
    Store({Achievement("first", 40), Achievement("second", 50), Achievement("done", 100)});
    GameCenterPlatform_CUSTOM_Internal_LoadAchievements(nullptr);
    Settle();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.percent);
        EXPECT_EQ(Report(c.id, c.percent), c.result);
        const double cached = Cached(c.id);
        if (std::isnan(c.cachedAfter))
            EXPECT_TRUE(std::isnan(cached));
        else
            EXPECT_EQ(cached, c.cachedAfter);
    }
    // What was reported is what the kit keeps: a new load sees it.
    std::vector<game_kit::KitAchievement> stored;
    std::string error;
    ASSERT_TRUE(game_kit::ReadAchievementStore(game_kit::AchievementStorePath(library), stored, error)) << error;
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].percentComplete, 50.0);
    EXPECT_EQ(stored[3].identifier, "new");
}

TEST_F(GameCenterAchievementsTest, TheFirstReportLoadsFirstAndAFailedLoadLeavesNoCache)
{
    Store({Achievement("first", 40)});
    EXPECT_EQ(Report("first", 30), 0);   // refused against the loaded 40
    EXPECT_EQ(Cached("first"), 40.0);

    TearDown();
    SetUp();
    kit.achievementsLoadFail = true;
    game_kit::ConfigureKit(kit);
    EXPECT_EQ(Report("first", 30), 0);
    EXPECT_TRUE(std::isnan(Cached("first")));
    double ignored = 0;
    EXPECT_FALSE(CachedAchievementPercent("first", ignored));
}

TEST_F(GameCenterAchievementsTest, AfterAResetALowerReportIsRefusedUntilTheNextLoad)
{
    Store({Achievement("first", 60)});
    GameCenterPlatform_CUSTOM_Internal_LoadAchievements(nullptr);
    Settle();
    s_Calls.clear();
    GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements();
    Settle();
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_EQ(s_Calls[0].method, "TriggerResetAchievementCallback");
    EXPECT_EQ(s_Calls[0].ints, std::vector<int32_t>{1});
    EXPECT_EQ(Report("first", 30), 0);
    GameCenterPlatform_CUSTOM_Internal_LoadAchievements(nullptr);
    Settle();
    EXPECT_EQ(Report("first", 30), 1);

    kit.resetFails = true;
    game_kit::ConfigureKit(kit);
    s_Calls.clear();
    GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements();
    Settle();
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_EQ(s_Calls[0].ints, std::vector<int32_t>{0});
}

TEST_F(GameCenterAchievementsTest, AFailedReportPutsTheCacheBackSoTheSameReportCanBeRetried)
{
    Store({Achievement("first", 40)});
    kit.reportsFail = true;
    game_kit::ConfigureKit(kit);
    EXPECT_EQ(Report("first", 50), 0);
    EXPECT_EQ(Cached("first"), 40.0);
    EXPECT_EQ(Report("new", 10), 0);
    EXPECT_TRUE(std::isnan(Cached("new")));
    kit.reportsFail = false;
    game_kit::ConfigureKit(kit);
    EXPECT_EQ(Report("first", 50), 1);
    EXPECT_EQ(Cached("first"), 50.0);
}

TEST_F(GameCenterAchievementsTest, ReportsCarryTheBannerFlagSetLast)
{
    Store({Achievement("first", 10)});
    EXPECT_EQ(Report("first", 20), 1);
    GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(true);
    EXPECT_EQ(Report("first", 30), 1);
    EXPECT_EQ(Report("new", 30), 1);
    GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(false);
    EXPECT_EQ(Report("new", 40), 1);
    const std::vector<game_kit::KitAchievement> reported = game_kit::ReportedAchievements();
    ASSERT_EQ(reported.size(), 4u);
    const bool expected[] = {false, true, true, false};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(reported[i].showsCompletionBanner, expected[i]) << i;
}

TEST_F(GameCenterAchievementsTest, DescriptionsGiveTheirRecordsImagesAndOneTrigger)
{
    const struct
    {
        int32_t count;
        bool fails;
        std::vector<std::string> methods;
    } cases[] = {
        {0, false, {"ClearAchievementDescriptions", "TriggerAchievementDescriptionCallback"}},
        {2, true, {"ClearAchievementDescriptions", "TriggerAchievementDescriptionCallback"}},
        {2, false,
         {"ClearAchievementDescriptions", "SetAchievementDescription", "SetAchievementDescription", "SetAchievementDescriptionImage",
          "TriggerAchievementDescriptionCallback"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << (c.fails ? " failing" : ""));
        TearDown();
        SetUp();
        for (int32_t i = 0; i < c.count; ++i)
        {
            game_kit::KitAchievementDescription d;
            d.identifier = "d" + std::to_string(i);
            d.title = "Title " + std::to_string(i);
            d.image = {24, 24};
            if (i == 0)
                d.imageError = "No image";   // keeps a null image; the counting goes on
            kit.descriptions.push_back(d);
        }
        kit.descriptionsLoadFail = c.fails;
        game_kit::ConfigureKit(kit);
        GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions(nullptr);
        Settle();
        std::vector<std::string> methods;
        for (const Call& call : s_Calls)
            methods.push_back(call.method);
        ASSERT_EQ(methods, c.methods);
        EXPECT_EQ(s_Calls[0].ints, std::vector<int32_t>{c.fails ? 0 : c.count});
        if (c.count == 2 && !c.fails)
        {
            EXPECT_EQ(s_Calls[2].descriptionTitle, "Title 1");
            EXPECT_EQ(s_Calls[3].ints, std::vector<int32_t>{1});
            EXPECT_EQ(gc_test::Width(s_Calls[3].object), 24);
        }
    }
}
} // namespace
