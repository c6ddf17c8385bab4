// The game core's analytics and advertising as its start-up context binds them: the analytics interface over the
// console's lines and the hub of the engine's and the SDK's services, and the advertising service over the ads
// manager, which goes on without ads where the program has no ad-mediation SDK.
#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/GameSceneTest.h"

#include "Managed/Game/Shell/Services/PromptServiceCalls.h"
#include "Platform/AdMediation/AdMediation.h"
#include "Platform/EventTracking/EventTracking.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include <string>
#include <vector>

namespace game_tests
{
namespace
{
ManagedStringHeader* Str(const char* text) { return corvan::vm::NewStringFromUtf8(text); }

ManagedArrayHeader* Pairs(const std::vector<CorvanObject*>& items)
{
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, static_cast<int64_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        corvan::vm::StoreArrayReference(array, static_cast<int64_t>(i), items[i]);
    return array;
}

class GameAnalyticsTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        game::shell::prompt_calls::RegisterEventTrackingCalls();
        event_tracking::Configure({});
    }
    void TearDown() override
    {
        event_tracking::Configure({});
        GameTest::TearDown();
    }
};

// Each operation of the game's interface reaches both back ends as their own operation; the name and value pairs become the event's parameters in order, an odd last name is left out.
TEST_F(GameAnalyticsTest, TheGameInterfaceReachesTheConsoleAndBothServices)
{
    CorvanObject* analytics = Game_AnalyticsHub_MakeGameAnalytics(nullptr);
    Game_IAnalytics_SetUserProperty_Interface(analytics, Str("group"), Str("b"));
    Game_IAnalytics_LogEvent_Interface(analytics, Str("app_start"));
    Game_IAnalytics_LogEventWithParameter_Interface(analytics, Str("level_won"), Str("level"), BoxInt(3));
    Game_IAnalytics_LogEventWithParameters_Interface(analytics, Str("level_end"),
                                                     Pairs({Text("level"), BoxInt(4), Text("mode"), Text("hex"), Text("dangling")}));
    // The console's provider first (its lines are what runs print), then the hub.
    auto* providers = reinterpret_cast<System_Collections_Generic_List_1_Object*>(reinterpret_cast<Game_CompositeAnalytics*>(analytics)->providers);
    ASSERT_EQ(System_Collections_Generic_List_1_Object_get_Count(providers, nullptr), 2);
    EXPECT_EQ(System_Collections_Generic_List_1_Object_get_Item(providers, 0, nullptr)->klass, GameClass("ConsoleAnalytics"));
    EXPECT_EQ(System_Collections_Generic_List_1_Object_get_Item(providers, 1, nullptr)->klass, GameClass("AnalyticsHub"));
    const std::vector<std::string> expected = {
        R"({"source": "sdk", "property": "group", "value": "b"})",
        R"({"source": "engine", "event": "app_start", "parameters": {"group": "b"}})",
        R"({"source": "sdk", "event": "app_start", "parameters": {}})",
        R"({"source": "engine", "event": "level_won", "parameters": {"level": 3, "group": "b"}})",
        R"({"source": "sdk", "event": "level_won", "parameters": {"level": 3}})",
        R"({"source": "engine", "event": "level_end", "parameters": {"level": 4, "mode": "hex", "group": "b"}})",
        R"({"source": "sdk", "event": "level_end", "parameters": {"level": 4, "mode": "hex"}})",
    };
    EXPECT_EQ(event_tracking::Recorded(), expected);
}

TEST_F(GameAnalyticsTest, ThePairsOfAnEmptyOrNullListSendTheEventWithoutParameters)
{
    Game_AnalyticsHub* hub = Game_AnalyticsHub_MakeGameHub(nullptr);
    Game_IAnalytics_LogEventWithParameters_Interface(&hub->object, Str("none"), nullptr);
    Game_IAnalytics_LogEventWithParameters_Interface(&hub->object, Str("empty"), Pairs({}));
    const std::vector<std::string> expected = {
        R"({"source": "engine", "event": "none", "parameters": {}})",  R"({"source": "sdk", "event": "none", "parameters": {}})",
        R"({"source": "engine", "event": "empty", "parameters": {}})", R"({"source": "sdk", "event": "empty", "parameters": {}})",
    };
    EXPECT_EQ(event_tracking::Recorded(), expected);
}

// The scene clock, as the prompt glue's ads tests read it: the call is looked up once per process, so both register
// a reader of the same clock.
float AdsClock() { return float(Clock().time); }

class GameAdsTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        EmbedApiAddInternalCall("VelmoEngine.Time::get_realtimeSinceStartup()", corvan::vm::InternalCallOf<&AdsClock>());
        Clock().time = 500.0f;
        ad_mediation::Configure({});
        Recorded().logLines.clear();
    }
    void TearDown() override
    {
        ad_mediation::Configure({});
        GameTest::TearDown();
    }
    static size_t WarningsWith(const std::string& text)
    {
        size_t count = 0;
        for (const auto& [level, line] : Recorded().logLines)
            count += level == VelmoEngine_LogType_Warning && line.find(text) != std::string::npos;
        return count;
    }
};

// Over the SDK: the game's service is the ads manager with the settings' second key, its interval the one the
// general parameters set.
TEST_F(GameAdsTest, TheAdvertisingServiceIsTheAdsManagerOverTheSdk)
{
    game::shell::prompt_calls::RegisterAdMediationCalls();
    Game_AdsService* ads = Game_AdsService_MakeGameAds(nullptr);
    EXPECT_FLOAT_EQ(ads->minInterstitialInterval, 90.0f);
    Game_IAdProvider_Initialize_Interface(&ads->object, Game_SelfDestroyer_SplitByMarker(Str("banner|interstitial"), nullptr));
    ASSERT_NE(ads->placements, nullptr);
    EXPECT_EQ(corvan::vm::ArrayLength(ads->placements), 2u);
    EXPECT_TRUE(ad_mediation::IsInitialized());
    EXPECT_FALSE(ads->sdkMissing);
    ads->minInterstitialInterval = 45.0f;  // as the general parameters set it
    Clock().time = 544.0f;
    EXPECT_FALSE(Game_IAdProvider_IsInterstitialReady_Interface(&ads->object)) << "inside the interval";
    Clock().time = 545.5f;
    EXPECT_TRUE(Game_IAdProvider_IsInterstitialReady_Interface(&ads->object));
    EXPECT_TRUE(Game_IAdProvider_ShowInterstitial_Interface(&ads->object));
    EXPECT_FALSE(Game_IAdProvider_ShowInterstitial_Interface(&ads->object)) << "a new interval started";
    EXPECT_EQ(WarningsWith("no ad-mediation SDK"), 0u);
}
} // namespace
} // namespace game_tests
