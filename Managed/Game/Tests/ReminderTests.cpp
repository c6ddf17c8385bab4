// The reminders over the real notification manager, the plug-in and the player's store: the one kept manager, the
// whole seconds until a moment and the scheduling at a moment, the allowed hours, which slots schedule which level,
// the start kind two frames after the start-up, an opened reminder showing its level, and leaving the game
// scheduling at once. The notification clock is the test's.
#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/GameSceneTest.h"

#include "Platform/Host/HostDevice.h"
#include "Platform/UserNotifications/UserNotificationCenter.h"
#include "Plugins/Notifications/NotificationsPlugin.h"
#include "Plugins/Notifications/NotificationsPluginCalls.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/PlayerPlatform/NotificationsBridge.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"
#include "Runtime/Scripting/TextAsset.h"

#include "Managed/GameTests/FixtureLog.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace game_tests
{
namespace
{
// The clock source is handed over as a plain function, which cannot carry a value of its own, so
// the time it answers lives here. A test moves time on by changing this variable.
double s_Now = 0;
double TestClock() { return s_Now; }

// A .NET tick is 100 nanoseconds, hence ten million to the second. The constants are 64-bit so
// that the products below do not overflow: a day alone is 864,000,000,000 ticks.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerHour = 3600 * kTicksPerSecond;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
// 1 June 2026, 00:00.
constexpr int64_t kMidnight = 639158688000000000LL;

System_DateTime At(int64_t ticks) { return System_DateTime{ticks, System_DateTimeKind_Local}; }
System_DateTime OnTheDay(int hour, int minute, int second = 0)
{
    return At(kMidnight + hour * kTicksPerHour + (minute * 60 + second) * kTicksPerSecond);
}

// SetUp gives each case an empty store, no notifications and a fixed clock. Scheduler then builds
// the object under test and leaves its signals, store and counter where the case can read them. A
// case either calls StartUp and lets frames run, or sets the manager itself and schedules
// directly.
class ReminderTest : public GameSceneTest
{
protected:
    // A static function of this name hides the base's, so GoogleTest calls this one alone and the
    // base's suite set-up has to be called by hand, before the calls needed by these tests are
    // registered.
    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        RegisterPlayerPrefsInternalCalls();
        RegisterApplicationInternalCalls();
        RegisterNotificationInternalCalls();
        RegisterNotificationsPluginCalls();
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // mkdtemp writes the folder's real name over the six X's, so the pattern must be a
        // writable array and not a string literal. The folder is made for each case and removed in
        // TearDown.
        char pattern[] = "/tmp/velmo-reminders-XXXXXX";
        folder = mkdtemp(pattern);
        SetDocumentsDirectory(folder.c_str());
        PlayerPrefsStore::DeleteAll();
        HostDevice().systemVersion = "10.0";
        user_notifications::Configure({}, {});
        // The time is set before the clock is installed, so no reading can see a value left by an
        // earlier case. It is a whole number of seconds, which leaves any fraction in a test to
        // that test's own figures.
        s_Now = 800000000;
        user_notifications::SetClockSource(&TestClock);
        CancelAllLocalNotifications();
        ClearLocalNotifications();
        ClearRemoteNotifications();
        // One case stores a launch notification. Left in place, it would look to the next case's
        // start-up like an opening from a reminder and hold back the normal start.
        Notifications_StoreLaunchLocal(nullptr);
        Notifications_StoreLaunchRemote(nullptr);
        Game_SignalBase_ResetSharedCallbacks(nullptr);
        Language();
        GameTests_ConsoleText_Install(nullptr);
        // Both logs are emptied last, so whatever the set-up itself wrote does not count in a
        // test's comparison.
        game_fixtures::TakeLog();
        game_fixtures::TakeConsoleText();
    }
    void TearDown() override
    {
        // The kept manager goes with the case; its going clears the single instance.
        auto* statics = corvan::vm::StaticFieldsOf<Game_NotificationManager_StaticFields>(GameClass("NotificationManager"));
        // A managed object can outlive its engine object, in which case cachedPtr is 0 and there
        // is no game object left to ask for. A living manager is added to nodes before the base's
        // TearDown runs.
        if (statics->instance != nullptr && AsObject(statics->instance)->cachedPtr != 0)
            nodes.push_back(GameObjectId(VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(statics->instance), nullptr)));
        GameSceneTest::TearDown();
        // Cleared after the base has finished, so that even a manager whose engine object had
        // already gone cannot be found by the next case through the static field.
        statics->instance = nullptr;
        user_notifications::SetClockSource(nullptr);
        CancelAllLocalNotifications();
        ClearLocalNotifications();
        std::system(("rm -rf " + folder).c_str());
    }

    // The reminders' texts in the one language loaded: "Title <N>" and "Text <N>" for the keys of levels 0 to 40.
    void Language()
    {
        // The table is one "key=value" per line, for example "title12=Title 12" and then
        // "text12=Text 12". A reminder's text in a test therefore shows which level's keys were
        // looked up.
        std::string table;
        for (int level = 0; level <= 40; ++level)
            table += "title" + std::to_string(level) + "=Title " + std::to_string(level) + "\ntext" + std::to_string(level) + "=Text " +
                     std::to_string(level) + "\n";
        TextAsset* asset = Make<TextAsset>();
        asset->SetScript(core::string(table.c_str(), table.size()));
        made.push_back(asset->GetInstanceID());
        auto* entry = corvan::vm::NewObject<Game_LanguageEntry>(GameClass("LanguageEntry"));
        entry->languageCode = Text("en");
        entry->regionCode = Text("us");
        entry->textTable = Wrapper<VelmoEngine_TextAsset>(asset);
        // The list's type is put together at run time and the object created from it. It is
        // handled as a list of plain objects to add the entry and cast back to its own element
        // type when stored.
        auto* languages = reinterpret_cast<System_Collections_Generic_List_1_Object*>(
            System_Activator_CreateInstance(ListOf(GameClass("LanguageEntry")), nullptr));
        System_Collections_Generic_List_1_Object_Add(languages, &entry->object, nullptr);
        auto* localisation = corvan::vm::NewObject<Game_LocalizationParameters>(GameClass("LocalizationParameters"));
        localisation->languages = reinterpret_cast<System_Collections_Generic_List_1_Game_LanguageEntry*>(languages);
        auto* manager = AddScript<Game_LocalizationManager>(*Node("localisation"), "LocalizationManager");
        manager->parameters = localisation;
        // Forcing the language keeps the device's own setting out of the result. It has to be set,
        // like the parameters, before LoadLanguage runs.
        manager->forcedLanguage = Text("en");
        Game_LocalizationManager_LoadLanguage(manager, nullptr);
    }
    static System_Type* ListOf(VmClassRecord* element)
    {
        // List`1 is the open form of the generic list, the number being its count of type
        // parameters. MakeGenericType closes it over the element's type, passed in an array of
        // one.
        auto* definition = reinterpret_cast<System_Type*>(TypeObject(ClassOf("mscorlib", "System.Collections.Generic", "List`1")));
        ManagedArrayHeader* arguments = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().systemtype_class, 1);
        corvan::vm::StoreArrayReference(arguments, 0, TypeObject(element));
        return System_Type_MakeGenericType(definition, arguments, nullptr);
    }

    static double Now() { return user_notifications::NowSecondsSinceReferenceDate(); }
    // The test's clock goes through the same conversion that is used on fire dates, so moments
    // built from it and dates read back can be compared.
    static int64_t NowTicks() { return DateTimeTicksFromPlatformSeconds(Now()); }
    static ManagedStringHeader* Text(const std::string& text) { return corvan::vm::NewStringFromUtf8(text.c_str()); }

    static Game_Signal* NewSignal(const char* name) { return game_tests::Make<Game_Signal>(GameClass(name)); }
    // A listener that notes "plain#<id>" in the fixture log.
    static void Listen(Game_Signal* signal, int32_t id)
    {
        auto* probe = game_tests::Make<GameTests_Signals_Probe>(FixtureClassIn("GameTests.Signals", "Probe"));
        probe->m_id = id;
        // The delegate's class is read from the listener the new signal already holds, which saves
        // looking up the action type by name but requires m_listener to be set on a signal that
        // nobody listens to yet.
        Game_Signal_AddListener(signal, Callback<System_Action>(signal->m_listener->object.klass, &probe->object, "OnPlain"), nullptr);
    }

    // A catalogue whose extra levels are the reminders, each with its notice keys "title<N>" and "text<N>".
    static Game_LevelCatalogue* Catalogue(const std::vector<int32_t>& levels)
    {
        // Levels are added in the order given, and that order matters: reminders are handed out in
        // catalogue order, not by number. The index is built once all of them are in.
        Game_LevelCatalogue* catalogue = GameTests_Make_Catalogue(nullptr);
        catalogue->extraLevels = GameTests_Make_Container(nullptr);
        for (int32_t index : levels)
        {
            Game_LevelData* level = GameTests_Make_Level(index, true, nullptr);
            level->noticeTitle = Text("title" + std::to_string(index));
            level->noticeText = Text("text" + std::to_string(index));
            GameTests_Make_AddLevel(catalogue->extraLevels, level, nullptr);
        }
        Game_LevelObjectContainer_BuildIndex(catalogue->extraLevels, nullptr);
        return catalogue;
    }

    // The start-up scene's scheduler with its members as the context injects them, the reminders of `levels`, the
    // used ones marked, and the schedule settings given.
    Game_ReminderScheduler* Scheduler(const std::vector<int32_t>& levels, const std::vector<int32_t>& used, const std::vector<int32_t>& offsets,
                                      bool keepInWindow = false, bool silent = false)
    {
        // The manager is left unset here. Tests that call ScheduleAll directly have to assign and
        // initialise one first; the others get it through StartUp.
        auto* scheduler = AddScript<Game_ReminderScheduler>(*Node("Game"), "ReminderScheduler");
        // An empty catalogue goes in first so that ReminderLevels returns an empty list of
        // integers, which then serves as the day offsets. The real catalogue replaces it further
        // down, once that list has been taken.
        scheduler->reminderCatalogue_k__BackingField = Catalogue({});
        parameters = corvan::vm::NewObject<Game_NotificationParameters>(GameClass("NotificationParameters"));
        parameters->dayOffsets = Game_ReminderScheduler_ReminderLevels(scheduler, nullptr);  // a new empty list
        for (int32_t days : offsets)
            System_Collections_Generic_List_1_Int32_Add(parameters->dayOffsets, days, nullptr);
        parameters->keepInWindow = keepInWindow;
        parameters->silent = silent;
        parameters->windowStartHour = 10;
        parameters->windowEndHour = 20;
        scheduler->parameters = parameters;
        scheduler->reminderCatalogue_k__BackingField = Catalogue(levels);
        // A new store starts with no reminder marked, so a loop that calls Scheduler again does
        // not inherit the marks of the round before. The fields store, counter and parameters then
        // refer to the latest scheduler's objects.
        store = game_tests::Make<Game_SaveStore>(GameClass("SaveStore"));
        for (int32_t id : used)
            Game_IPlayerProgress_MarkNotificationUsed_Interface(&store->object, id);
        scheduler->progress_k__BackingField = &store->object;
        counter = game_tests::Make<Game_LevelCounter>(GameClass("LevelCounter"));
        scheduler->levelCounter_k__BackingField = counter;
        scheduler->analytics_k__BackingField = Game_CompositeAnalytics_MakeGameAnalytics(nullptr);
        auto* opened = NewSignal("StartLevelSignal");
        auto* normal = NewSignal("NormalStartSignal");
        // The ids tell the two signals apart in the fixture log: "plain#1" is a normal start,
        // "plain#2" a start from a reminder.
        Listen(normal, 1);
        Listen(opened, 2);
        scheduler->openedFromNotificationSignal_k__BackingField = reinterpret_cast<Game_StartLevelSignal*>(opened);
        scheduler->normalStartSignal_k__BackingField = reinterpret_cast<Game_NormalStartSignal*>(normal);
        return scheduler;
    }
    static Game_ReceivedNotification* Opening(int32_t id)
    {
        auto* record = corvan::vm::NewObject<Game_ReceivedNotification>(GameClass("ReceivedNotification"));
        Game_ReceivedNotification_ctor(record, Text(""), Text(""), id, nullptr, Text(""), 0, nullptr);
        return record;
    }
    // (days from now to the thousandth, id) of each scheduled notification, in firing order.
    static std::vector<std::pair<double, std::string>> Scheduled()
    {
        std::vector<std::pair<double, std::string>> out;
        // Dividing seconds by 86.4 gives thousandths of a day: 259200 / 86.4 = 3000, so 3.0 days
        // after the last division. One step is 86.4 seconds, so the rounding absorbs the fraction
        // of a second lost in scheduling and lets the pairs be compared exactly.
        for (const LocalNotificationRecord& n : ScheduledLocalNotifications())
            out.emplace_back(std::round((n.fireDate - Now()) / 86.4) / 1000.0, n.userInfo.dictionary.at("id").text);
        return out;
    }
    static std::vector<std::string> Logged(const std::string& prefix)
    {
        std::vector<std::string> lines;
        // Searching backwards from position 0 can match nowhere but at the start, so this tests
        // for a prefix without scanning the rest of the line.
        for (const auto& [level, text] : Recorded().logLines)
            if (text.rfind(prefix, 0) == 0)
                lines.push_back(text);
        return lines;
    }

    std::string folder;
    Game_NotificationParameters* parameters = nullptr;
    Game_SaveStore* store = nullptr;
    Game_LevelCounter* counter = nullptr;
};
} // namespace

TEST_F(ReminderTest, TwoInstanceCallsMakeOneKeptManagerAndOneDestroyedIsMadeAgain)
{
    Game_NotificationManager* first = Game_NotificationManager_get_Instance(nullptr);
    Game_NotificationManager* second = Game_NotificationManager_get_Instance(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // The class asked is the general manager, the object made is of its iOS subclass, so the
    // virtual calls in the other tests run the iOS code.
    EXPECT_STREQ(first->object.klass->name, "IOSNotificationManager");
    Transform* holder = FindGameObjectByPath("/NotificationManager");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetGameObject()->GetComponentCount(), 2u) << "a transform and the manager";

    // This destroys the engine's side while first still points at the managed object. The next
    // request must give a different object with a live engine side, not hand the old one back.
    DestroyGameObjectHierarchy(*holder->GetGameObject());
    Game_NotificationManager* again = Game_NotificationManager_get_Instance(nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_NE(AsObject(again)->cachedPtr, 0);
}

TEST_F(ReminderTest, SecondsUntilAMomentAreTruncatedTowardZero)
{
    // Truncation and rounding down differ for moments in the past: -0.5 gives 0 and not -1, -90.9
    // gives -90 and not -91. A moment less than a second away, before or after, counts as now.
    const struct { double ahead; int32_t seconds; } cases[] = {{90.9, 90}, {0.5, 0}, {-0.5, 0}, {-90.9, -90}, {0, 0}, {86400 * 3 + 0.99, 259200}};
    for (const auto& c : cases)
    {
        const System_DateTime at = At(DateTimeTicksFromPlatformSeconds(Now() + c.ahead));
        EXPECT_EQ(Game_NotificationManager_SecondsUntil(at, nullptr), c.seconds) << c.ahead;
    }
}

TEST_F(ReminderTest, TheMomentFormsScheduleTheWholeSecondsUntilTheMoment)
{
    Game_NotificationManager* manager = Game_NotificationManager_get_Instance(nullptr);
    ASSERT_TRUE(Game_NotificationManager_Initialize_Virtual(manager, true, 0, false));
    // 607 tenths of a second are 60.7 seconds, which are cut to 60. The expected fire date is
    // therefore exactly a minute ahead, earlier than the moment asked for.
    Game_NotificationManager_ScheduleInAt(manager, At(NowTicks() + 607 * kTicksPerSecond / 10), Text("Title"), Text("Text"), 4, nullptr, nullptr, -1, nullptr);
    Game_NotificationManager_ScheduleRepeatingInAt(manager, At(NowTicks() + 30 * kTicksPerSecond), 3600, Text("Again"), Text("Hourly"), 5, nullptr, nullptr,
                                                   -1, nullptr);
    const auto& scheduled = ScheduledLocalNotifications();
    // The list is in firing order, not in the order of the calls: the repeating reminder at 30
    // seconds was scheduled second and comes first. The size is asserted because both entries are
    // read below.
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_DOUBLE_EQ(scheduled[0].fireDate, Now() + 30);
    EXPECT_EQ(scheduled[0].repeatInterval, 32u) << "an hour's interval repeats by the hour";
    EXPECT_DOUBLE_EQ(scheduled[1].fireDate, Now() + 60);
    EXPECT_EQ(scheduled[1].alertBody, "Title\nText");
}

TEST_F(ReminderTest, ADateOutsideTheAllowedHoursMovesToTheWindowsEdgeOnItsOwnDay)
{
    // The end hour itself is already outside: 19:59:59 stays, while 20:00:30 moves back to
    // 20:00:00. A late date goes back to the evening edge of the same day and not on to the next
    // morning, so 21:10 becomes 20:00.
    const struct { int h, m, s; int wantH, wantM, wantS; } cases[] = {
        {7, 45, 0, 10, 0, 0}, {21, 10, 0, 20, 0, 0}, {15, 30, 0, 15, 30, 0}, {9, 59, 59, 10, 0, 0},
        {10, 0, 0, 10, 0, 0}, {19, 59, 59, 19, 59, 59}, {20, 0, 30, 20, 0, 0}, {0, 0, 0, 10, 0, 0}, {23, 59, 59, 20, 0, 0}};
    for (const auto& c : cases)
    {
        const System_DateTime moved = Game_ReminderScheduler_KeepInWindow(OnTheDay(c.h, c.m, c.s), 10, 20, nullptr);
        EXPECT_EQ(moved.ticks, OnTheDay(c.wantH, c.wantM, c.wantS).ticks) << c.h << ":" << c.m << ":" << c.s;
    }
    // Hours that are none of the day's leave the date as it is, with a warning.
    for (const auto& [start, end] : std::vector<std::pair<int, int>>{{-1, 20}, {10, 24}})
    {
        // With 10 and 24, applying the good start hour alone would have moved 07:45 to 10:00; one
        // bad hour makes the whole window ignored. The lines are cleared for each pair so that one
        // warning is counted per pair.
        Recorded().logLines.clear();
        EXPECT_EQ(Game_ReminderScheduler_KeepInWindow(OnTheDay(7, 45), start, end, nullptr).ticks, OnTheDay(7, 45).ticks);
        EXPECT_EQ(Logged("Reminders: the window").size(), 1u);
    }
}

// Each slot left after the used reminders gets the next unused level, the soonest slot the first: were they all one
// level, each would cancel the one before it (a reminder's id is its level).
TEST_F(ReminderTest, EachRemainingSlotSchedulesTheNextUnusedLevelAtItsOffset)
{
    using Expected = std::vector<std::pair<double, std::string>>;
    // The number of used reminders is also the number of slots dropped from the front. In the
    // first case two are used, so days 1 and 2 fall away and days 3, 4 and 5 get the unused 12, 14
    // and 15. In the second, two levels fill two of five slots. In the third, slots 4 and 5 remain
    // but no level does. The last shows catalogue order: 30 comes before 10.
    const struct { std::vector<int32_t> levels, used, offsets; Expected scheduled; } cases[] = {
        {{11, 12, 13, 14, 15}, {11, 13}, {1, 2, 3, 4, 5}, {{3, "12"}, {4, "14"}, {5, "15"}}},
        {{11, 12}, {}, {1, 2, 3, 4, 5}, {{1, "11"}, {2, "12"}}},
        {{11, 12, 13}, {11, 12, 13}, {1, 2, 3, 4, 5}, {}},
        {{11, 12}, {11, 12}, {1, 2}, {}},
        {{}, {}, {1, 2, 3}, {}},
        {{30, 20, 10}, {}, {7}, {{7, "30"}}},
    };
    for (const auto& c : cases)
    {
        Game_ReminderScheduler* scheduler = Scheduler(c.levels, c.used, c.offsets);
        // StartUp is not called here, so no frame or start kind takes part and what is scheduled
        // comes from ScheduleAll alone.
        scheduler->manager = Game_NotificationManager_get_Instance(nullptr);
        Game_NotificationManager_Initialize_Virtual(scheduler->manager, true, 0, false);
        Game_ReminderScheduler_ScheduleAll(scheduler, nullptr);
        EXPECT_EQ(Scheduled(), c.scheduled) << c.levels.size() << " levels, " << c.used.size() << " used";
        // Scheduling again must replace the earlier reminders and not add to them. The scheduled
        // list is not emptied between the cases either, so the ones expecting nothing also show
        // that the previous case's reminders are gone.
        Game_ReminderScheduler_ScheduleAll(scheduler, nullptr);
        EXPECT_EQ(Scheduled(), c.scheduled) << "scheduled again from scratch";
    }
}

TEST_F(ReminderTest, AReminderCarriesItsLevelsTextsTheSoundProfileOrNoneAndNoBadge)
{
    for (bool silent : {false, true})
    {
        // The window is switched on here, so the date two days ahead may be moved, and the time of
        // day is checked as a range instead of an exact value.
        Game_ReminderScheduler* scheduler = Scheduler({12}, {}, {2}, true, silent);
        scheduler->manager = Game_NotificationManager_get_Instance(nullptr);
        Game_NotificationManager_Initialize_Virtual(scheduler->manager, true, 0, false);
        Game_ReminderScheduler_ScheduleAll(scheduler, nullptr);
        const auto& scheduled = ScheduledLocalNotifications();
        ASSERT_EQ(scheduled.size(), 1u);
        EXPECT_EQ(scheduled[0].alertBody, "Title 12\nText 12") << "the level's notice keys, translated";
        EXPECT_EQ(scheduled[0].alertAction, "Title 12");
        // The silent setting swaps the reminder's own sound profile for the name of the system's
        // default sound; it does not leave the name empty.
        EXPECT_EQ(scheduled[0].soundName, silent ? "UILocalNotificationDefaultSoundName" : "notification_profile_reminder");
        EXPECT_EQ(scheduled[0].applicationIconBadgeNumber, 0);
        // Ticks count from a midnight, so the remainder after whole days is the time of day.
        const int64_t fire = DateTimeTicksFromPlatformSeconds(scheduled[0].fireDate);
        // The whole seconds until the moment are scheduled, so a date moved to the window's start (any run before
        // 10:00) fires less than a second before it.
        const int64_t timeOfDay = fire % kTicksPerDay;
        EXPECT_TRUE(timeOfDay >= 10 * kTicksPerHour - kTicksPerSecond && timeOfDay <= 20 * kTicksPerHour) << timeOfDay / kTicksPerSecond << " s";
    }
}

// The start kind comes two frames after the start-up: an opening before then means no normal start; a later one
// still marks the reminder used and shows its level.
TEST_F(ReminderTest, AnOpeningWithinTwoFramesSuppressesTheNormalStartALaterOneStillShowsItsLevel)
{
    // The number is how many frames pass between the start-up and the opening. With 0 or 1 the
    // start kind is still open and the opening settles it; with 2 the normal start has gone out
    // already and the opening follows it.
    const struct { int framesBefore; std::vector<std::string> log; } cases[] = {
        {0, {"plain#2"}}, {1, {"plain#2"}}, {2, {"plain#1", "plain#2"}}, {5, {"plain#1", "plain#2"}}};
    for (const auto& c : cases)
    {
        Game_ReminderScheduler* scheduler = Scheduler({12, 14}, {}, {1});
        Game_ReminderScheduler_StartUp(scheduler, nullptr);
        Frames(c.framesBefore, 0.02f);
        Game_ReminderScheduler_OnOpenedFromNotification(scheduler, Opening(14), nullptr);
        // Four more frames take even the case with none before it past the two-frame point, so a
        // normal start that was merely late would show up in the log.
        Frames(4, 0.02f);
        EXPECT_EQ(game_fixtures::TakeLog(), c.log) << c.framesBefore << " frames";
        // The opened level is set as an override on the counter, so the value it answers becomes
        // 14 whichever side of the two frames the opening came.
        EXPECT_TRUE(counter->overrideActive);
        EXPECT_EQ(Game_LevelCounter_get_Value(counter, nullptr), 14);
        EXPECT_TRUE(Game_IPlayerProgress_IsNotificationUsed_Interface(&store->object, 14));
        EXPECT_NE(game_fixtures::TakeConsoleText().find("analytics: notification_opened level=14"), std::string::npos);
    }
}

// A notification that names no reminder (a push without an id reads as 0, a damaged one as -1) opens the game as
// usual: nothing is marked and the level stays.
TEST_F(ReminderTest, AnOpeningThatNamesNoReminderChangesNothing)
{
    // 13 is a well-formed id, but the catalogue has just 12 and 14: the id must belong to a known
    // reminder. The normal start still goes out for all three, so such an opening does not count
    // as one from a reminder.
    for (int32_t id : {0, -1, 13})
    {
        Game_ReminderScheduler* scheduler = Scheduler({12, 14}, {}, {1});
        Game_ReminderScheduler_StartUp(scheduler, nullptr);
        // Cleared after the start-up, so the single line counted below comes from the opening
        // itself or the frames after it.
        Recorded().logLines.clear();
        Game_ReminderScheduler_OnOpenedFromNotification(scheduler, Opening(id), nullptr);
        Frames(3, 0.02f);
        EXPECT_EQ(game_fixtures::TakeLog(), (Log{"plain#1"})) << id;
        EXPECT_FALSE(counter->overrideActive);
        EXPECT_EQ(Game_IPlayerProgress_get_usedNotificationCount_Interface(&store->object), 0);
        EXPECT_EQ(Logged("Reminders: the opening notification's id").size(), 1u);
    }
}

// The whole path: the game launched by the delivered reminder of level 14; the manager's frame reports the click.
TEST_F(ReminderTest, TheReminderThatLaunchedTheGameSelectsItsLevel)
{
    // The click is described twice, as the launch's user info and as a received notification, both
    // with the id 14 as text. Both must be stored before StartUp, since the opening is picked up
    // in the frames that follow it.
    const HostUserInfo launch{{"id", "14"}};
    Notifications_StoreLaunchLocal(&launch);
    LocalNotificationRecord opened;
    opened.alertBody = "Title 14\nText 14";
    opened.userInfo.dictionary["id"] = HostPropertyValue::String("14");
    StoreReceivedLocalNotification(opened);
    Game_ReminderScheduler* scheduler = Scheduler({12, 14}, {}, {1, 2});
    Game_ReminderScheduler_StartUp(scheduler, nullptr);
    Frames(4, 0.02f);
    EXPECT_EQ(game_fixtures::TakeLog(), (Log{"plain#2"})) << "the opened signal, no normal start";
    EXPECT_EQ(Game_LevelCounter_get_Value(counter, nullptr), 14);
    EXPECT_TRUE(Game_IPlayerProgress_IsNotificationUsed_Interface(&store->object, 14));
    // Opening marked 14 as used, so one slot is dropped from the front: day 1 goes, and day 2 gets
    // 12, the level still unused.
    EXPECT_EQ(Scheduled(), (std::vector<std::pair<double, std::string>>{{2, "12"}})) << "the later slot left after the used one";
}

// Leaving the game reschedules at once from the moment it was left; before the start-up there is nothing to do.
TEST_F(ReminderTest, PausingSchedulesAtOnceFromThatMoment)
{
    Game_ReminderScheduler* scheduler = Scheduler({12, 14}, {}, {1, 3});
    // Leaving can happen before StartUp has set a manager, and the scheduler has to take that
    // without raising.
    Game_ReminderScheduler_OnApplicationPause(scheduler, true, nullptr);
    EXPECT_TRUE(ScheduledLocalNotifications().empty()) << "no manager before the start-up";
    Game_ReminderScheduler_StartUp(scheduler, nullptr);
    Frames(3, 0.02f);
    ASSERT_EQ(ScheduledLocalNotifications().size(), 2u);
    // Time moves on by 5000 seconds, which tells the old schedule from a new one: the first
    // reminder is now 86400 - 5000 = 81400 seconds away, until leaving the game schedules it a
    // full day ahead again.
    s_Now += 5000;
    Game_ReminderScheduler_OnApplicationPause(scheduler, false, nullptr);
    EXPECT_NEAR(ScheduledLocalNotifications()[0].fireDate - Now(), 86400 - 5000, 1e-3) << "a return schedules nothing";
    Game_ReminderScheduler_OnApplicationPause(scheduler, true, nullptr);
    EXPECT_EQ(Scheduled(), (std::vector<std::pair<double, std::string>>{{1, "12"}, {3, "14"}}));
}

} // namespace game_tests
