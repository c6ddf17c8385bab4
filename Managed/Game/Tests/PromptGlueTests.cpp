// The share and rating bindings over their plug-ins, the ads manager's interval over the ad-mediation layer, the
// analytics services over the event-tracking layer, the locale query and the counter's durations.
#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/GameSceneTest.h"

#include "Managed/Game/Shell/Plugins/NativePlugins.h"
#include "Managed/Game/Shell/Services/PromptServiceCalls.h"
#include "Platform/AdMediation/AdMediation.h"
#include "Platform/EventTracking/EventTracking.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Platform/Presenter/Presenter.h"
#include "Plugins/AppRater/AppRater.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace game_tests
{
namespace
{
// The tests call the managed glue with real managed strings, arrays and boxed values, and check
// what reaches the native side by reading back the JSON lines that the presenter and
// event-tracking layers record. Those layers, the ad layer, the forced platform and the clocks are
// shared by the whole process, so the fixture and the tests set them before use and put them back
// afterwards. Time is a plain variable the tests move by hand, which lets them check intervals
// right at their edge. The small helpers turn native literals into managed objects and keep null
// distinct from empty.
ManagedStringHeader* GlueText(const char* text) { return text != nullptr ? corvan::vm::NewStringFromUtf8(text) : nullptr; }
// A null string reads as a marker of its own, so a check can tell it from the empty text.
std::string PromptUtf8Of(ManagedStringHeader* text) { return text == nullptr ? "<null>" : corvan::vm::StringToUtf8(text); }

// A null item stays a null element, and an empty list gives an array of length zero rather than
// null.
ManagedArrayHeader* Strings(const std::vector<const char*>& items)
{
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().string_class, static_cast<int64_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        corvan::vm::StoreArrayReference(array, static_cast<int64_t>(i), reinterpret_cast<CorvanObject*>(GlueText(items[i])));
    return array;
}

// The exact type of the box matters: the analytics services decide by it whether and how a
// parameter is written, so a float and a double are not interchangeable.
CorvanObject* BoxFloat(float value) { return corvan::vm::BoxValue(corvan::vm::CoreClasses().single_class, &value); }
CorvanObject* BoxDouble(double value) { return corvan::vm::BoxValue(corvan::vm::CoreClasses().double_class, &value); }
CorvanObject* BoxBool(bool value) { return corvan::vm::BoxValue(corvan::vm::CoreClasses().boolean_class, &value); }

class PromptGlueTest : public GameTest
{
protected:
    // The native calls are registered before any test reaches the glue, and configuring with
    // defaults also empties what the layers recorded for an earlier test.
    void SetUp() override
    {
        GameTest::SetUp();
        game::shell::prompt_calls::RegisterAdMediationCalls();
        game::shell::prompt_calls::RegisterEventTrackingCalls();
        presenter::Configure({});
        event_tracking::Configure({});
    }
    // This runs even when an ASSERT leaves a test early, so a forced platform or changed ad
    // settings do not reach the next one.
    void TearDown() override
    {
        game::shell::plugins::ForcePlatformForTests(0);
        presenter::Configure({});
        event_tracking::Configure({});
        ad_mediation::Configure({});
        GameTest::TearDown();
    }
};

TEST_F(PromptGlueTest, ShareJoinsThePathsAndTheExtraEntry)
{
    struct Case
    {
        std::vector<const char*> paths;
        const char* extra;
        std::string joined;
    };
    // Entries are joined with semicolons. A null path counts as empty text but keeps its
    // separator, so null and b.png give ";b.png". A null or empty extra adds nothing after a path.
    // With no paths the result is the extra itself, which is why an empty extra gives empty text
    // and a null one gives null.
    const std::vector<Case> cases = {
        {{"a.png", "b.png"}, "c.txt", "a.png;b.png;c.txt"}, {{}, "", ""}, {{}, "c.txt", "c.txt"}, {{"a.png"}, nullptr, "a.png"},
        {{"a.png"}, "", "a.png"}, {{nullptr, "b.png"}, nullptr, ";b.png"}, {{}, nullptr, "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PromptUtf8Of(Game_NativeShare_JoinEntries(Strings(c.paths), GlueText(c.extra), nullptr)), c.joined) << c.joined;
    EXPECT_EQ(RaisedBy([] { Game_NativeShare_Share(GlueText("t"), nullptr, GlueText(""), nullptr, nullptr); }).first, "ArgumentNullException")
        << "a null path array is the join's error, before anything is shown";
    EXPECT_TRUE(presenter::Recorded().empty());
}

TEST_F(PromptGlueTest, ShareAndAlertReachThePlugIn)
{
    Game_NativeShare_ShowAlert(GlueText("Hi"), GlueText("there"), nullptr);
    // The address becomes an item of kind url after the text, and the empty extra entry adds no
    // third item.
    Game_NativeShare_ShareOne(GlueText("look"), GlueText("http://127.0.0.1:1/a.png"), GlueText(""), GlueText("subject"), nullptr);
    ASSERT_EQ(presenter::Recorded().size(), 2u);
    EXPECT_EQ(presenter::Recorded()[0], R"({"kind": "alert", "title": "Hi", "message": "there", "buttons": ["OK"], "tag": 0})");
    EXPECT_EQ(presenter::Recorded()[1], R"({"kind": "share-sheet", "subject": "subject", "items": [{"text": "look"}, {"url": "http://127.0.0.1:1/a.png"}]})");
}

// The rating plug-in takes a plain function as its clock, so the time lives outside the test. It
// is a double because a float near 1.0e9 moves in steps of 64 and would lose the one second the
// test adds.
double g_RaterNow = 1.0e9;
double RaterClock() { return g_RaterNow; }

TEST_F(PromptGlueTest, RatingChoicesBecomeCountsAndTheConfigurationHoldsThem)
{
    // The ends of the list, 0 and 9, give 1 and 10; the values just outside it, 10 and -1, give 0.
    for (const auto& [choice, count] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {9, 10}, {10, 0}, {-1, 0}})
        EXPECT_EQ(Game_RatePromptSettings_CountFor(choice, nullptr), count) << choice;

    // mkdtemp writes the final name into its argument, so this has to be a writable array. A
    // folder of its own keeps the test's defaults apart from those of other runs.
    char pattern[] = "/tmp/velmo-rate-prompt-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    HostUserDefaults::Open(folder + "/defaults.json");
    app_rater::Reset();
    app_rater::SetClock(&RaterClock);
    auto* settings = Make<Game_RatePromptSettings>(GameClass("RatePromptSettings"));
    settings->appId = nullptr;
    settings->showNeverRemindButton = false;  // the never title holds its default text, yet goes as null
    settings->showEachTimeMode = 1;
    settings->autoShowMode = 0;
    settings->playsChoice = 9;  // 10 plays
    struct Case
    {
        int32_t daysChoice;
        size_t alerts;
    };
    // A second configuration one second after the first: with 0 days ("-1") more than 0 s have passed and it asks;
    // with 10 days ("9") it does not.
    for (const Case& c : {Case{9, 0}, Case{-1, 1}})
    {
        // Both stored values are removed and the recorded alerts cleared, so the second case does
        // not start from the time or play count the first one left.
        HostUserDefaults::RemoveObjectForKey("LastTime");
        HostUserDefaults::RemoveObjectForKey("GamePlayCount");
        presenter::Configure({});
        settings->daysChoice = c.daysChoice;
        g_RaterNow = 1.0e9;
        Game_RatePrompt_Configure(settings, GlueText("Rate Prompt"), nullptr);
        // The comparison is strict, so without this second even the case with 0 days would not
        // ask.
        g_RaterNow += 1;
        Game_RatePrompt_Configure(settings, GlueText("Rate Prompt"), nullptr);
        EXPECT_EQ(presenter::Recorded().size(), c.alerts) << c.daysChoice;
    }
    EXPECT_EQ(app_rater::ButtonCount(), 2) << "no never button";
    // The character right after "id=" is already the separator of the next parameter, so the id's
    // value is empty.
    EXPECT_EQ(app_rater::StoreAddress().substr(app_rater::StoreAddress().find("id=") + 3, 1), "&") << "a null app id goes as the empty text";
    app_rater::SetClock(nullptr);
    app_rater::Reset();
    // The defaults are reset before their folder is deleted.
    HostUserDefaults::Reset();
    std::system(("rm -rf " + folder).c_str());
}

TEST_F(PromptGlueTest, RatingButtonMessagesRaiseTheirEvents)
{
    auto* probe = Make<GameTests_Flow_CallProbe>(FixtureClassIn("GameTests.Flow", "CallProbe"));
    auto* handler = Callback<System_Action>(ClassOf("mscorlib", "System", "Action"), &probe->object, "OnCall");
    // Without a handler the message passes quietly. The receiver is null here and in the calls
    // below, as the message goes to the event and needs no object.
    Game_RatePrompt_ReviewLaterPressed(nullptr, GlueText(""), nullptr);
    EXPECT_EQ(probe->calls, 0);
    Game_RatePrompt_add_ReviewLaterChosen(handler, nullptr);
    Game_RatePrompt_ReviewLaterPressed(nullptr, GlueText(""), nullptr);
    Game_RatePrompt_ReviewNowPressed(nullptr, GlueText(""), nullptr);
    EXPECT_EQ(probe->calls, 1) << "only the later event has the handler";
    // The event belongs to the class, not to an object, so a handler left on it would outlast the
    // test. The last press proves that it is gone.
    Game_RatePrompt_remove_ReviewLaterChosen(handler, nullptr);
    Game_RatePrompt_ReviewLaterPressed(nullptr, GlueText(""), nullptr);
    EXPECT_EQ(probe->calls, 1);
}

// The engine's unscaled clock is the scene clock, stepped by the ads tests: the call is looked up once per process, so
// every test of the program that fakes it reads that one clock.
float SceneClockRealTime() { return float(Clock().time); }

class AdsTest : public PromptGlueTest
{
protected:
    // The clock has to stand at 1000 before a manager is made, because the first interval is
    // counted from its initialisation.
    void SetUp() override
    {
        PromptGlueTest::SetUp();
        EmbedApiAddInternalCall("VelmoEngine.Time::get_realtimeSinceStartup()", corvan::vm::InternalCallOf<&SceneClockRealTime>());
        Clock().time = 1000.0f;
    }
    // Initialises the manager at the current scene time, so a test that needs other ad settings
    // has to configure them before calling this.
    Game_AdsManager* Manager()
    {
        auto* keys = Make<Game_AdAppKeys>(GameClass("AdAppKeys"));
        keys->first = GlueText("first-key");
        keys->second = GlueText("second-key");
        Game_AdsManager* manager = Game_AdsManager_MakeGameAds(keys, nullptr);
        Game_AdsManager_Initialize(manager, Strings({"networkA"}), nullptr);
        return manager;
    }
};

TEST_F(AdsTest, InterstitialsComeMoreThanTheIntervalApart)
{
    ad_mediation::Configure({});
    Game_AdsManager* manager = Manager();  // initialised at 1000 s
    EXPECT_TRUE(ad_mediation::IsInitialized());
    // Remembered so that the test can later tell whether the ad layer was asked if an ad is
    // loaded.
    const int32_t tests = ad_mediation::LoadedTests();
    // 1090 is exactly 90 s after the start and is still refused: the interval has to be exceeded,
    // not just reached.
    for (const float at : {1089.0f, 1090.0f})
    {
        Clock().time = at;
        EXPECT_FALSE(Game_AdsManager_IsInterstitialReady(manager, nullptr)) << at << ": inside the interval, though one is loaded";
        EXPECT_FALSE(Game_AdsManager_ShowInterstitial(manager, nullptr)) << at;
    }
    EXPECT_EQ(ad_mediation::LoadedTests(), tests) << "no provider asked inside the interval";
    Clock().time = 1090.5f;
    EXPECT_TRUE(Game_AdsManager_ShowInterstitial(manager, nullptr));
    // Once the interval has passed the ad layer is asked, so the count rises.
    EXPECT_GT(ad_mediation::LoadedTests(), tests);
    Clock().time = 1120.5f;
    EXPECT_FALSE(Game_AdsManager_ShowInterstitial(manager, nullptr)) << "30 s after the last one";
    // The rewarded video is shown at the very moment an interstitial has just been refused.
    EXPECT_TRUE(Game_AdsManager_ShowRewardedVideo(manager, nullptr)) << "rewarded videos have no interval";
}

TEST_F(AdsTest, AFailedShowStartsANewIntervalToo)
{
    ad_mediation::AdMediationSettings settings;
    settings.showSucceeds = false;
    ad_mediation::Configure(settings);
    Game_AdsManager* manager = Manager();
    // 91 s after initialisation, so the interval is over and only the failing show can make the
    // result false.
    Clock().time = 1091.0f;
    EXPECT_FALSE(Game_AdsManager_ShowInterstitial(manager, nullptr)) << "ready, but the show failed";
    // Shows succeed again from here, so the refusal at 1121 can come only from the interval that
    // the failed show started.
    ad_mediation::Configure({});
    Clock().time = 1121.0f;
    EXPECT_FALSE(Game_AdsManager_IsInterstitialReady(manager, nullptr)) << "30 s after the failed request";
    // 90.5 s after the failed show at 1091, just past the interval.
    Clock().time = 1181.5f;
    EXPECT_TRUE(Game_AdsManager_IsInterstitialReady(manager, nullptr));
}

// ---- Analytics -------------------------------------------------------------------------------------------------

CorvanObject* Parameters(const std::vector<std::pair<const char*, CorvanObject*>>& pairs)
{
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(GameClass("AnalyticsParameter"), static_cast<int64_t>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i)
        corvan::vm::StoreArrayElement<Game_AnalyticsParameter>(array, static_cast<int64_t>(i), Game_AnalyticsParameter{GlueText(pairs[i].first), pairs[i].second});
    return reinterpret_cast<CorvanObject*>(array);
}

TEST_F(PromptGlueTest, AnalyticsPropertiesMergeUnderTheEventsOwnParameters)
{
    Game_AnalyticsHub* hub = Game_AnalyticsHub_MakeGameHub(nullptr);
    // A property set on the hub is recorded by the SDK service at once, each time it is set. The
    // engine service records nothing yet and adds the latest value to its later events.
    Game_AnalyticsHub_SetProperty(hub, GlueText("tier"), GlueText("bronze"), nullptr);
    Game_AnalyticsHub_SetProperty(hub, GlueText("tier"), GlueText("gold"), nullptr);
    Game_AnalyticsHub_LogEvent(hub, GlueText("level_won"), nullptr);
    // The event's own tier of 3 replaces the property's "gold" in the engine's record. The SDK
    // gets just the event's own parameters, so its record of the event before this one has none.
    Game_AnalyticsHub_LogEventWithParameter(hub, GlueText("level_won"), GlueText("tier"), BoxInt(3), nullptr);
    const std::vector<std::string> expected = {
        R"({"source": "sdk", "property": "tier", "value": "bronze"})",
        R"({"source": "sdk", "property": "tier", "value": "gold"})",
        R"({"source": "engine", "event": "level_won", "parameters": {"tier": "gold"}})",
        R"({"source": "sdk", "event": "level_won", "parameters": {}})",
        R"({"source": "engine", "event": "level_won", "parameters": {"tier": 3}})",
        R"({"source": "sdk", "event": "level_won", "parameters": {"tier": 3}})",
    };
    EXPECT_EQ(event_tracking::Recorded(), expected);
}

TEST_F(PromptGlueTest, TheSdkTakesTextsIntegersAndFloatsOnly)
{
    Game_AnalyticsHub* hub = Game_AnalyticsHub_MakeGameHub(nullptr);
    // One parameter of each kind: the engine's record keeps all six and writes null as the text
    // "null", while the SDK's drops the boolean, the double and the null.
    Game_AnalyticsHub_LogEventWithParameters(hub, GlueText("mix"),
                                             reinterpret_cast<ManagedArrayHeader*>(Parameters({{"flag", BoxBool(true)}, {"n", BoxInt(2)}, {"f", BoxFloat(0.5f)},
                                                                                                {"d", BoxDouble(0.25)}, {"s", Text("x")}, {"none", nullptr}})),
                                             nullptr);
    ASSERT_EQ(event_tracking::Recorded().size(), 2u);
    EXPECT_EQ(event_tracking::Recorded()[0],
              R"({"source": "engine", "event": "mix", "parameters": {"flag": true, "n": 2, "f": 0.5, "d": 0.25, "s": "x", "none": "null"}})");
    EXPECT_EQ(event_tracking::Recorded()[1], R"({"source": "sdk", "event": "mix", "parameters": {"n": 2, "f": 0.5, "s": "x"}})");
}

TEST_F(PromptGlueTest, OneServicesFailureStopsNeitherTheOtherNorTheCaller)
{
    Game_AnalyticsHub* hub = Game_AnalyticsHub_MakeGameHub(nullptr);
    auto* services = reinterpret_cast<System_Collections_Generic_List_1_Object*>(hub->services);
    auto* engine = reinterpret_cast<Game_EngineAnalyticsService*>(System_Collections_Generic_List_1_Object_get_Item(services, 0, nullptr));
    // The hub's first service is the engine's. Without its default parameters its logging fails,
    // which the hub has to catch before it goes on to the SDK service.
    engine->defaultParameters = nullptr;
    EXPECT_TRUE(RaisedBy([&] { Game_AnalyticsHub_LogEvent(hub, GlueText("after_failure"), nullptr); }).first.empty());
    EXPECT_EQ(event_tracking::Recorded(), (std::vector<std::string>{R"({"source": "sdk", "event": "after_failure", "parameters": {}})"}));
    // Called directly, without the hub between, the engine's own check of a blank event name does
    // reach the caller.
    EXPECT_EQ(RaisedBy([] { VelmoEngine_Analytics_Analytics_CustomEvent(GlueText(" "), nullptr, nullptr); }).first, "ArgumentException");
}

// ---- Locale, display -------------------------------------------------------------------------------------------

TEST_F(PromptGlueTest, LocaleQueriesAndTheFixedFacade)
{
    // The device record is shared by the process, so the language is put back as soon as the query
    // has been checked.
    const std::string kept = HostDevice().preferredLanguage;
    HostDevice().preferredLanguage = "en-US-x";
    // Both hyphens are replaced, not just the first.
    EXPECT_EQ(PromptUtf8Of(Game_LocaleNative_GetPreferredLanguage(nullptr)), "en_US_x");
    HostDevice().preferredLanguage = kept;
    // Off the phone's platform codes the facade's provider is the fixed one, whatever the device.
    Game_LocaleInfo_set_Provider(nullptr, nullptr);
    game::shell::plugins::ForcePlatformForTests(13);
    EXPECT_EQ(PromptUtf8Of(Game_LocaleInfoLabel_Describe(nullptr)), "Language en_US (en, US), currency USD $") << "the fixed provider, whatever the device";
    Game_LocaleInfo_set_Provider(nullptr, nullptr);
}

TEST_F(PromptGlueTest, CounterDurationsShortenForSmallChanges)
{
    struct Case
    {
        int32_t from, to;
        bool scale;
        float seconds;
    };
    // The full duration is 1 s. A change of 10 takes 0.2 s in either direction, so the size of the
    // change counts and not its sign, and a change of 500 takes the whole second. With scaling off
    // even the small change keeps the full duration.
    for (const Case& c : {Case{0, 10, true, 0.2f}, Case{0, 500, true, 1.0f}, Case{500, 490, true, 0.2f}, Case{0, 10, false, 1.0f}})
        EXPECT_FLOAT_EQ(Game_AnimatedCounterLabel_DurationFor(c.from, c.to, 1.0f, c.scale, nullptr), c.seconds) << c.from << " -> " << c.to;
}
} // namespace
} // namespace game_tests
