// The game's notification manager over the engine's notification classes, the plug-in and the player's store: what
// is held back while switched off and how it comes back, the repeat units, one id naming one notification wherever
// it is, the badge, the notification that opened the application reported once, the received list, the device
// token's text, the test screen's badge row and the notification settings asset. The clock is the test's.
#include "Managed/Game/Tests/CallbackTestSupport.h"

#include "Platform/Host/HostDevice.h"
#include "Platform/UserNotifications/UserNotificationCenter.h"
#include "Plugins/Notifications/NotificationsPlugin.h"
#include "Plugins/Notifications/NotificationsPluginCalls.h"
#include "Plugins/Notifications/PendingNotificationsFile.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/PlayerPlatform/NotificationsBridge.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

#include "Managed/Game/Shell/Plugins/NativePlugins.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace game_tests
{
namespace
{
// Seconds since the reference date, as the test clock reports them. SetUp puts it at 1000 and a
// case moves it by hand, so a fire time can be compared with an exact number and nothing becomes
// due while a case runs.
double s_Now = 0;
double TestClock() { return s_Now; }

ManagedStringHeader* NewText(const char* text) { return corvan::vm::NewStringFromUtf8(text); }

// Runs each case on a folder, a clock and notification lists of its own. The notification state is
// held by free functions and not by an object, so SetUp has to empty every part of it: whatever it
// misses would show up in the next case's counts.
class NotificationManagerTest : public GameTest
{
protected:
    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        RegisterPlayerPrefsInternalCalls();
        RegisterApplicationInternalCalls();
        RegisterTimeInternalCalls();
        RegisterNotificationInternalCalls();
        RegisterNotificationsPluginCalls();
    }
    void SetUp() override
    {
        GameTest::SetUp();
        // mkdtemp writes the folder's final name over the X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/velmo-notifications-XXXXXX";
        folder = mkdtemp(pattern);
        // Has to come before any manager is made: the held-back file is expected under this
        // folder, where PendingFile() looks for it.
        SetDocumentsDirectory(folder.c_str());
        PlayerPrefsStore::DeleteAll();
        // Puts the cases on the registration path for version 8 and later. The case for older
        // systems overwrites it before it makes its probe.
        HostDevice().systemVersion = "10.0";
        user_notifications::Hooks hooks;
        // The token goes on as raw bytes in a string. Building it from a range keeps zero bytes,
        // which a C string would cut off; the hexadecimal text is made later, on the managed side.
        hooks.registeredWithToken = [](const std::vector<uint8_t>& token) { StoreRemoteNotificationDeviceToken(std::string(token.begin(), token.end())); };
        user_notifications::Configure({}, hooks);
        s_Now = 1000;
        user_notifications::SetClockSource(&TestClock);
        // Scheduled, received and registered state is dropped only after the test clock is in
        // place, so the case body starts with empty lists at time 1000.
        CancelAllLocalNotifications();
        ClearLocalNotifications();
        ClearRemoteNotifications();
        ClearRemoteRegistration();
        SetApplicationIconBadgeNumber(0);
        // Null removes a stored launch notification. One left behind would be reported as clicked
        // by the next case's probe.
        Notifications_StoreLaunchLocal(nullptr);
        Notifications_StoreLaunchRemote(nullptr);
        // Last, so that lines logged during the set-up don't count among those a case looks for.
        Recorded().logLines.clear();
    }
    void TearDown() override
    {
        user_notifications::SetClockSource(nullptr);
        CancelAllLocalNotifications();
        ClearLocalNotifications();
        std::system(("rm -rf " + folder).c_str());
        GameTest::TearDown();
    }

    // A probe with its own manager and its events heard (printed as log lines).
    Game_NotificationProbe* Probe(bool handleReceived)
    {
        // NewObject only makes the object, so the constructor is called by hand. Attach then gives
        // the probe its initialised manager, which means anything initialisation reads, such as
        // the system version or the settings, must be set before Probe() is called.
        auto* probe = corvan::vm::NewObject<Game_NotificationProbe>(GameClass("NotificationProbe"));
        Game_NotificationProbe_ctor(probe, nullptr);
        Game_NotificationProbe_Attach(probe, handleReceived, nullptr);
        return probe;
    }
    double Now() const { return user_notifications::NowSecondsSinceReferenceDate(); }
    std::string PendingFile() const { return folder + "/HeldBackNotifications.bin"; }
    // A missing file is no failure: the load still has to succeed, with exists set to false and no
    // records. Some callers want only that flag and ignore the returned list.
    std::vector<PendingNotificationRecord> PendingOnDisk(bool& exists) const
    {
        std::vector<PendingNotificationRecord> records;
        std::string error;
        EXPECT_TRUE(LoadPendingNotificationsFile(PendingFile(), records, exists, error)) << error;
        return records;
    }
    std::vector<std::string> ProbeLines() const
    {
        std::vector<std::string> lines;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test. The log level plays no part.
        for (const auto& [level, text] : Recorded().logLines)
            if (text.rfind("Probe", 0) == 0)
                lines.push_back(text);
        return lines;
    }
    // Schedules with the fixed title and text. The -1 means no badge, which the held-back record
    // later shows as 0. The id is what replacing and cancelling go by, so two calls with the same
    // id leave one notification.
    static void ScheduleIn(Game_IOSNotificationManager* m, int32_t seconds, int32_t id, System_Collections_Hashtable* data = nullptr)
    {
        Game_IOSNotificationManager_ScheduleIn(m, seconds, NewText("Title"), NewText("Text"), id, data, nullptr, -1, nullptr);
    }
    std::string folder;
};

TEST_F(NotificationManagerTest, HeldBackWhileOffOnePendingRecordPerCallAndSwitchingOnSchedulesThemAndDeletesTheFile)
{
    Game_IOSNotificationManager* m = Probe(false)->manager;
    // From here on a schedule call writes a record to the file and hands nothing to the system,
    // which is why the scheduled list below has to be empty.
    Game_IOSNotificationManager_SetEnabled(m, false, nullptr);
    ScheduleIn(m, 60, 1);
    ScheduleIn(m, 120, 2);
    EXPECT_TRUE(ScheduledLocalNotifications().empty());
    bool exists = false;
    const auto records = PendingOnDisk(exists);
    ASSERT_TRUE(exists);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].title, "Title");
    // The stored text is the whole alert body, title and text joined by a line break, while the
    // title is also kept on its own.
    EXPECT_EQ(records[0].text, "Title\nText");
    // The id travels as a decimal string in the user info. It is the only entry here because no
    // user data was given.
    EXPECT_EQ(records[1].userInfo, (std::vector<std::pair<std::string, std::string>>{{"id", "2"}}));
    EXPECT_EQ(records[0].badgeNumber, 0) << "a notification without a badge stores the platform's 0";

    Game_IOSNotificationManager_SetEnabled(m, true, nullptr);
    ASSERT_EQ(ScheduledLocalNotifications().size(), 2u);
    // The record keeps a point in time and not a delay. The clock has not moved from 1000, so the
    // first one fires at 1060.
    EXPECT_DOUBLE_EQ(ScheduledLocalNotifications()[0].fireDate, Now() + 60);
    PendingOnDisk(exists);
    EXPECT_FALSE(exists) << "switching on deletes the file";
}

TEST_F(NotificationManagerTest, AHeldBackTimeThatPassedFiresTwoSecondsAfterSwitchingOn)
{
    Game_IOSNotificationManager* m = Probe(false)->manager;
    Game_IOSNotificationManager_SetEnabled(m, false, nullptr);
    ScheduleIn(m, 10, 1);
    // The notification was due at 1010 and the clock now stands at 1030, so its time passed while
    // it was held back.
    s_Now += 30;
    Game_IOSNotificationManager_SetEnabled(m, true, nullptr);
    ASSERT_EQ(ScheduledLocalNotifications().size(), 1u);
    // The fire time is moved to 1032, counted from switching on and not from the old time of 1010.
    EXPECT_NEAR(ScheduledLocalNotifications()[0].fireDate, Now() + 2, 1e-6);
    // 1032 is the new fire time itself, so this also shows that a notification is due at its very
    // second. The call returns how many it delivered.
    s_Now += 2;
    EXPECT_EQ(DeliverDueLocalNotifications(Now()), 1);
}

TEST_F(NotificationManagerTest, SwitchingOffTurnsScheduledIntoHeldBackAndTheIconTo0WhileTheStoredBadgeStays)
{
    Game_IOSNotificationManager* m = Probe(false)->manager;
    // Sets the stored badge and the icon together. Switching off then clears only the icon, and
    // GetBadge still answers 4 because it takes the larger of 4 and 0.
    Game_IOSNotificationManager_SetBadge(m, 4, nullptr);
    ScheduleIn(m, 50, 5);
    EXPECT_EQ(ApplicationIconBadgeNumber(), 4);
    Game_IOSNotificationManager_SetEnabled(m, false, nullptr);
    EXPECT_TRUE(ScheduledLocalNotifications().empty());
    EXPECT_EQ(ApplicationIconBadgeNumber(), 0);
    EXPECT_EQ(Game_IOSNotificationManager_GetBadge(m, nullptr), 4);
    bool exists = false;
    EXPECT_EQ(PendingOnDisk(exists).size(), 1u);

    // With nothing scheduled, switching off leaves no file.
    Game_IOSNotificationManager_SetEnabled(m, true, nullptr);
    // Switching on has just scheduled id 5 again. Without this call the next switch-off would find
    // it and write the file once more.
    Game_IOSNotificationManager_CancelAll(m, nullptr);
    Game_IOSNotificationManager_SetEnabled(m, false, nullptr);
    PendingOnDisk(exists);
    EXPECT_FALSE(exists);
}

TEST_F(NotificationManagerTest, RepeatIntervalsPickTheirCalendarUnit)
{
    Game_IOSNotificationManager* m = Probe(false)->manager;
    // The pairs lie on both sides of the switching points: 2 seconds gives 128 but 3 gives 64, and
    // 179 still gives 64 where 180 gives 32. The long ones are one day, seven days and three years
    // of 365 days in seconds.
    const std::pair<int32_t, uint32_t> cases[] = {{2, 128}, {3, 64}, {179, 64}, {180, 32}, {86400, 16}, {604800, 256}, {94608000, 2}};
    for (const auto& [interval, unit] : cases)
    {
        // Every round uses id 7, so the notification of the round before is replaced and entry 0
        // is the one just made. With changing ids the list would grow and entry 0 would stay the
        // first round's.
        Game_IOSNotificationManager_ScheduleRepeatingIn(m, 5, interval, NewText("T"), NewText("X"), 7, nullptr, nullptr, -1, nullptr);
        ASSERT_EQ(ScheduledLocalNotifications().size(), 1u) << "the same id replaces the earlier one";
        EXPECT_EQ(ScheduledLocalNotifications()[0].repeatInterval, unit) << interval;
    }
}

TEST_F(NotificationManagerTest, CancelRemovesTheIdFromTheDeliveredTheScheduledAndTheHeldBack)
{
    Game_IOSNotificationManager* m = Probe(false)->manager;
    // Two ids, so that cancelling one also proves the other is left alone, here in the held-back
    // file and further down in the scheduled list.
    ScheduleIn(m, 30, 4);
    ScheduleIn(m, 40, 5);
    Game_IOSNotificationManager_SetEnabled(m, false, nullptr);
    // While switched off there is nothing scheduled to cancel, so the call has to take the record
    // out of the file and leave id 5 in it.
    Game_IOSNotificationManager_Cancel(m, 4, nullptr);
    bool exists = false;
    const auto held = PendingOnDisk(exists);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].userInfo[0].second, "5");

    Game_IOSNotificationManager_SetEnabled(m, true, nullptr);
    // A delay of 0 is due at once, so the delivery on the next line moves 6 to the delivered ones.
    // Id 5, due at 1040, stays scheduled at time 1000.
    ScheduleIn(m, 0, 6);
    DeliverDueLocalNotifications(Now());
    ScheduleIn(m, 60, 6);  // cancels the delivered 6's copy, schedules anew
    Game_IOSNotificationManager_Cancel(m, 6, nullptr);
    // Id 5 may still be in the list, so the loop looks for 6 and does not expect the list to be
    // empty. The lookup's result is used unchecked because every notification the manager
    // schedules carries an id entry.
    for (const LocalNotificationRecord& left : ScheduledLocalNotifications())
        EXPECT_NE(left.userInfo.Find("id")->text, "6") << "the scheduled one went too, not only the delivered";
}

TEST_F(NotificationManagerTest, AUserDataIdIsRefusedBeforeTheEarlierNotificationIsCancelled)
{
    Game_IOSNotificationManager* m = Probe(false)->manager;
    ScheduleIn(m, 30, 9);
    auto* data = corvan::vm::NewObject<System_Collections_Hashtable>(ClassOf("mscorlib", "System.Collections", "Hashtable"));
    System_Collections_Hashtable_ctor(data, nullptr);
    // The manager puts its own entry under the key "id" in the user info, so user data that brings
    // the same key is refused with an ArgumentException.
    System_Collections_Hashtable_Add(data, &NewText("id")->object, &NewText("x")->object, nullptr);
    bool raised = false;
    corvan::vm::TryCatch([&] { ScheduleIn(m, 60, 9, data); }, ClassOf("mscorlib", "System", "ArgumentException"), [&](CorvanObject*) { raised = true; });
    EXPECT_TRUE(raised);
    // The order inside the manager matters: had it cancelled the earlier id 9 before checking the
    // user data, the refusal would have left nothing scheduled.
    ASSERT_EQ(ScheduledLocalNotifications().size(), 1u) << "the first notification with the id is still scheduled";
}

TEST_F(NotificationManagerTest, TheBadgeIsTheLargerOfTheStoredAndTheIcons)
{
    Game_IOSNotificationManager* m = Probe(false)->manager;
    Game_IOSNotificationManager_SetBadge(m, 5, nullptr);
    // Changes the icon without the manager knowing, as the system could. The stored 5 is larger
    // than 2 and wins; after the next change the icon's 9 is larger than 5 and wins.
    SetApplicationIconBadgeNumber(2);
    EXPECT_EQ(Game_IOSNotificationManager_GetBadge(m, nullptr), 5);
    SetApplicationIconBadgeNumber(9);
    EXPECT_EQ(Game_IOSNotificationManager_GetBadge(m, nullptr), 9);
}

TEST_F(NotificationManagerTest, TheLaunchNotificationIsClickedOnceWithItsId)
{
    // Opening the application leaves traces in two places: the plug-in keeps the launch user info,
    // and the engine lists the notification as received. The probe's click needs both to carry the
    // same id, so both are filled here.
    const HostUserInfo launch{{"id", "5"}};
    Notifications_StoreLaunchLocal(&launch);
    LocalNotificationRecord opened;
    opened.alertBody = "Come back\nYour puzzle waits";
    opened.userInfo.dictionary["id"] = HostPropertyValue::String("5");
    StoreReceivedLocalNotification(opened);
    Game_NotificationProbe* probe = Probe(false);
    // Two frames with nothing stored in between: the first reports the click and the second must
    // not repeat it.
    for (int frame = 0; frame < 2; ++frame)
    {
        const auto raised = RaisedBy([&] { Game_NotificationProbe_Update(probe, nullptr); });
        // RaisedBy gives the exception's class name and its message, both empty if nothing was
        // thrown. Comparing the two joined together prints the whole exception when the check
        // fails.
        EXPECT_EQ(raised.first + raised.second, "");
    }
    const auto lines = ProbeLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Probe: launched by notification 5"), 1);
}

TEST_F(NotificationManagerTest, ReceivedNotificationsComeAsOneListLocalOnesFirstThenAreHidden)
{
    Game_NotificationProbe* probe = Probe(true);
    LocalNotificationRecord a, b;
    // Only the first line break separates title from text, so the title is "Line one" and the
    // other two lines stay together as the text. The second notification has no break at all and
    // gets an empty title.
    a.alertBody = "Line one\nLine two\nLine three";
    a.userInfo.dictionary["id"] = HostPropertyValue::String("1");
    a.userInfo.dictionary["level"] = HostPropertyValue::String("14");
    b.alertBody = "No title";
    b.userInfo.dictionary["id"] = HostPropertyValue::String("2");
    StoreReceivedLocalNotification(a);
    StoreReceivedLocalNotification(b);
    HostPropertyValue payload = HostPropertyValue::Dictionary();
    // A remote payload keeps its text under aps, alert, body. Each level has to be made a
    // dictionary before the next one is put into it.
    payload.dictionary["aps"] = HostPropertyValue::Dictionary();
    payload.dictionary["aps"].dictionary["alert"] = HostPropertyValue::Dictionary();
    payload.dictionary["aps"].dictionary["alert"].dictionary["body"] = HostPropertyValue::String("Remote");
    StoreReceivedRemoteNotification(payload);
    Game_NotificationProbe_Update(probe, nullptr);
    // A second frame with nothing new. If the manager left the engine's lists filled, the same
    // three would be logged again and the comparison below would see two lines.
    Game_NotificationProbe_Update(probe, nullptr);
    EXPECT_EQ(ProbeLines(), std::vector<std::string>{
                                "Probe received 3: 1 \"Line one\" \"Line two\nLine three\" 2 \"\" \"No title\" 0 \"\" \"Remote\""})
        << "a remote one without an id gets the next id; the next frame reports nothing";
    EXPECT_TRUE(ReceivedLocalNotifications().empty());
    EXPECT_TRUE(ReceivedRemoteNotifications().empty());
}

TEST_F(NotificationManagerTest, TheDeviceTokenIsReportedAsLowerCaseHexadecimal)
{
    user_notifications::UserNotificationSettings settings;
    // The two bytes cover both rules of the text form: 0x0A must keep its leading zero and 0xFF
    // must come out in small letters, which gives 0aff.
    settings.deviceToken = {0x0A, 0xFF};
    user_notifications::Hooks hooks;
    hooks.registeredWithToken = [](const std::vector<uint8_t>& token) { StoreRemoteNotificationDeviceToken(std::string(token.begin(), token.end())); };
    user_notifications::Configure(settings, hooks);
    auto* probe = corvan::vm::NewObject<Game_NotificationProbe>(GameClass("NotificationProbe"));
    Game_NotificationProbe_ctor(probe, nullptr);
    Game_NotificationProbe_Attach(probe, false, nullptr);
    Game_IOSNotificationManager* m = probe->manager;
    // Set after Attach, because initialisation takes this flag from the settings and would
    // overwrite it. It takes effect only at the next registration, hence the switch off and on
    // that follows.
    m->pushNotificationsEnabled = true;
    Game_IOSNotificationManager_SetEnabled(m, false, nullptr);
    Game_IOSNotificationManager_SetEnabled(m, true, nullptr);  // registers with remote on
    Game_NotificationProbe_Update(probe, nullptr);
    EXPECT_TRUE(ProbeLines().empty()) << "the answer comes later";
    // Plays the system's answer: the hook stores the token, and only then can the next Update find
    // it. The Update after that one must stay silent, so a token is reported once.
    user_notifications::DeliverAnswers();
    Game_NotificationProbe_Update(probe, nullptr);
    Game_NotificationProbe_Update(probe, nullptr);
    EXPECT_EQ(ProbeLines(), std::vector<std::string>{"Probe registration id apns 0aff"});
}

TEST_F(NotificationManagerTest, BelowSystemVersion8TheEnginesServicesRegisterWithAllTypes)
{
    // Before Probe(), since registering happens while the probe is being attached. Set afterwards,
    // the version would come too late to choose the older path.
    HostDevice().systemVersion = "7.1";
    Probe(false);
    EXPECT_EQ(user_notifications::RegistrationCount(), 1);
    // 7 is 1 + 2 + 4, so all three type bits are set.
    EXPECT_EQ(user_notifications::RegisteredTypes(), 7);
}

TEST_F(NotificationManagerTest, TheTestScreensBadgeRowPressedThreeTimesLeavesTheBadgeAt3)
{
    auto* screen = corvan::vm::NewObject<Game_NotificationTestScreen>(GameClass("NotificationTestScreen"));
    Game_NotificationTestScreen_ctor(screen, nullptr);
    screen->manager = Probe(false)->manager;
    // PressRow answers false for a row that isn't offered, and the press then changes nothing: the
    // badge still counts from 0 below.
    EXPECT_FALSE(Game_NotificationTestScreen_PressRow(screen, 6, nullptr)) << "behind the developer switch";
    screen->developerSwitch = true;
    ASSERT_TRUE(Game_NotificationTestScreen_PressRow(screen, 2, nullptr));
    // Each press adds one to the badge the manager reports, so from 0 it goes to 1, 2 and 3. The
    // stored badge and the icon have to agree at the end.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Game_NotificationTestScreen_PressRow(screen, 6, nullptr));
    EXPECT_EQ(Game_IOSNotificationManager_GetBadge(screen->manager, nullptr), 3);
    EXPECT_EQ(ApplicationIconBadgeNumber(), 3);
}

// Without a server address the registration upload says so in its caption and sends nothing; neither request to the
// test server can be restarted.
TEST_F(NotificationManagerTest, TheRegistrationUploadWithoutAnAddressSendsNothingAndNoRequestRestarts)
{
    VmClassRecord* screenClass = GameClass("NotificationTestScreen");
    auto* screen = corvan::vm::NewObject<Game_NotificationTestScreen>(screenClass);
    Game_NotificationTestScreen_ctor(screen, nullptr);
    // The upload is a coroutine's state object. It is filled by hand in place of being started by
    // the screen, so it begins at its first step with only the screen and the registration id
    // known.
    auto* upload = corvan::vm::NewObject<Game_NotificationTestScreen_RegistrationUpload>(NestedClassOf(screenClass, "RegistrationUpload"));
    upload->screen = screen;
    upload->registrationId = corvan::vm::NewStringFromUtf8("token");
    // False means the coroutine has ended. Without an address it ends on its first step, after
    // writing the caption and before it makes a request.
    EXPECT_FALSE(Game_NotificationTestScreen_RegistrationUpload_MoveNext(upload, nullptr));
    EXPECT_EQ(corvan::vm::StringToUtf8(screen->registrationStatus), "No test server address: the registration was not sent");
    EXPECT_EQ(upload->request, nullptr) << "no request made";
    EXPECT_FALSE(Game_NotificationTestScreen_RegistrationUpload_MoveNext(upload, nullptr)) << "finished";

    // No fields are filled in, as Reset has to refuse whatever state the object is in. A C#
    // iterator runs once and answers Reset with NotSupportedException.
    auto* request = corvan::vm::NewObject<Game_NotificationTestScreen_ServerRequest>(NestedClassOf(screenClass, "ServerRequest"));
    for (const auto& raised : {RaisedBy([&] { Game_NotificationTestScreen_RegistrationUpload_Reset(upload, nullptr); }),
                               RaisedBy([&] { Game_NotificationTestScreen_ServerRequest_Reset(request, nullptr); })})
        EXPECT_EQ(raised.first, "NotSupportedException") << raised.second;
}

// Row k of the screen's main panel: x 16, y = 32 + gap + k (H / 10 + gap), gap H / 160, width W - 32, integer divisions.
TEST_F(NotificationManagerTest, TheTestScreensRowsFollowTheScreensSize)
{
    struct Case
    {
        int row, width, height;
        float y, rowHeight;
    };
    // Height 800 gives a gap of 5 and rows of 80, so row 0 is at 32 + 5 = 37 and row 6 at 37 + 6 *
    // 85 = 547. Height 479 gives 2 and 47, so row 3 is at 34 + 3 * 49 = 181. Height 159 is just
    // too small for a gap: 159 / 160 is 0.
    for (const Case& c : {Case{0, 480, 800, 37, 80}, Case{6, 480, 800, 547, 80}, Case{3, 320, 479, 181, 47}, Case{9, 100, 159, 32 + 9 * 15, 15}})
    {
        const VelmoEngine_Rect rect = Game_NotificationTestScreen_RowRect(c.row, c.width, c.height, nullptr);
        EXPECT_EQ(rect.m_XMin, 16) << c.row << " on " << c.width << "x" << c.height;
        EXPECT_EQ(rect.m_YMin, c.y) << c.row << " on " << c.width << "x" << c.height;
        EXPECT_EQ(rect.m_Width, float(c.width - 32));
        EXPECT_EQ(rect.m_Height, c.rowHeight);
    }
}

// The details panel shows received notifications first in; cancelling all empties them; the details button's text
// carries the profile, the title and text, one line per user-data entry and the footer.
TEST_F(NotificationManagerTest, TheTestScreenKeepsReceivedNotificationsInOrderAndDescribesThem)
{
    auto* screen = corvan::vm::NewObject<Game_NotificationTestScreen>(GameClass("NotificationTestScreen"));
    Game_NotificationTestScreen_ctor(screen, nullptr);
    screen->manager = Probe(false)->manager;
    screen->developerSwitch = true;
    // The class is taken from the screen's own list, so the new list has exactly the type
    // OnReceived expects. The functions for a list of objects serve it too, because its elements
    // are references.
    auto* list = corvan::vm::NewObject<System_Collections_Generic_List_1_Object>(reinterpret_cast<CorvanObject*>(screen->receivedNotifications)->klass);
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
    auto* data = corvan::vm::NewObject<System_Collections_Hashtable>(ClassOf("mscorlib", "System.Collections", "Hashtable"));
    System_Collections_Hashtable_ctor(data, nullptr);
    System_Collections_Hashtable_Add(data, &NewText("kind")->object, &NewText("sample")->object, nullptr);
    // 7 gets user data and a profile and 8 gets neither, so the two details texts below cover the
    // optional parts both present and absent.
    for (int id : {7, 8})
    {
        auto* n = corvan::vm::NewObject<Game_ReceivedNotification>(GameClass("ReceivedNotification"));
        Game_ReceivedNotification_ctor(n, NewText("Title"), NewText(("Body " + std::to_string(id)).c_str()), id, id == 7 ? data : nullptr, id == 7 ? NewText("reminder") : nullptr, 1,
                                       nullptr);
        System_Collections_Generic_List_1_Object_Add(list, &n->object, nullptr);
    }
    Game_NotificationTestScreen_OnReceived(screen, reinterpret_cast<System_Collections_Generic_List_1_Game_ReceivedNotification*>(list), nullptr);
    // A null list is accepted and changes nothing; the count of 2 below would show a loss or a
    // repeat.
    Game_NotificationTestScreen_OnReceived(screen, nullptr, nullptr);
    auto* received = reinterpret_cast<System_Collections_Generic_List_1_Object*>(screen->receivedNotifications);
    ASSERT_EQ(System_Collections_Generic_List_1_Object_get_Count(received, nullptr), 2);
    auto* first = reinterpret_cast<Game_ReceivedNotification*>(System_Collections_Generic_List_1_Object_get_Item(received, 0, nullptr));
    EXPECT_EQ(first->id, 7);
    // The blank line belongs to the user data: it follows the entries. The second notification has
    // none, so its footer comes directly after the text, and its profile line is left out as well.
    EXPECT_EQ(corvan::vm::StringToUtf8(Game_NotificationTestScreen_DetailsText(screen, first, nullptr)),
              "Profile: reminder\nTitle\nBody 7\nkind: sample\n\nTap to dismiss");
    auto* second = reinterpret_cast<Game_ReceivedNotification*>(System_Collections_Generic_List_1_Object_get_Item(received, 1, nullptr));
    EXPECT_EQ(corvan::vm::StringToUtf8(Game_NotificationTestScreen_DetailsText(screen, second, nullptr)), "Title\nBody 8\nTap to dismiss");
    ASSERT_TRUE(Game_NotificationTestScreen_PressRow(screen, 2, nullptr));
    ASSERT_TRUE(Game_NotificationTestScreen_PressRow(screen, 7, nullptr));
    EXPECT_EQ(System_Collections_Generic_List_1_Object_get_Count(received, nullptr), 0) << "cancel all empties the received ones";
}

TEST_F(NotificationManagerTest, BeforeInitializeEveryGuardedOperationLogsAndDoesNothing)
{
    // Made directly and not through Probe(), whose Attach would initialise it.
    auto* m = corvan::vm::NewObject<Game_IOSNotificationManager>(GameClass("IOSNotificationManager"));
    Game_IOSNotificationManager_ctor(m, nullptr);
    ScheduleIn(m, 5, 1);
    Game_IOSNotificationManager_SetBadge(m, 3, nullptr);
    EXPECT_EQ(Game_IOSNotificationManager_GetBadge(m, nullptr), 0);
    EXPECT_TRUE(ScheduledLocalNotifications().empty());
    EXPECT_EQ(ApplicationIconBadgeNumber(), 0);
    int errors = 0;
    for (const auto& [level, text] : Recorded().logLines)
        errors += text.find("Initialize was not called") != std::string::npos;
    // Three manager calls were made but only two lines are expected, so one of them answers
    // without logging. Adding a guarded call to this case raises the number.
    EXPECT_EQ(errors, 2);
}
// The engine's notification classes over their internal calls.
TEST_F(NotificationManagerTest, EngineLocalNotificationsKeepTheirOwnRecords)
{
    auto* n = corvan::vm::NewObject<VelmoEngine_iOS_LocalNotification>(ClassOf("VelmoEngine", "VelmoEngine.iOS", "LocalNotification"));
    VelmoEngine_iOS_LocalNotification_ctor(n, nullptr);
    EXPECT_EQ(VelmoEngine_iOS_LocalNotification_get_fireDate(n, nullptr).ticks, 631139040000000000LL) << "no fire date: the reference date";
    VelmoEngine_iOS_LocalNotification_set_fireDate(n, System_DateTime{631139040000000000LL, System_DateTimeKind_Utc}, nullptr);
    EXPECT_EQ(VelmoEngine_iOS_LocalNotification_GetFireDate(n, nullptr), 0.0) << "2001-01-01 00:00 UTC is 0 seconds";
    // A negative badge is stored as 0 and raises nothing.
    VelmoEngine_iOS_LocalNotification_set_applicationIconBadgeNumber(n, -3, nullptr);
    EXPECT_EQ(VelmoEngine_iOS_LocalNotification_get_applicationIconBadgeNumber(n, nullptr), 0);
    EXPECT_EQ(VelmoEngine_iOS_LocalNotification_get_repeatCalendar(n, nullptr), 0);
    VelmoEngine_iOS_LocalNotification_set_repeatCalendar(n, static_cast<VelmoEngine_iOS_CalendarIdentifier>(11), nullptr);
    EXPECT_EQ(VelmoEngine_iOS_LocalNotification_get_repeatCalendar(n, nullptr), 0) << "11 is no calendar";
    VelmoEngine_iOS_LocalNotification_set_timeZone(n, NewText("Europe/Berlin"), nullptr);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_iOS_LocalNotification_get_timeZone(n, nullptr)), "Europe/Berlin");
    VelmoEngine_iOS_LocalNotification_set_timeZone(n, NewText("../../etc/passwd"), nullptr);
    EXPECT_EQ(VelmoEngine_iOS_LocalNotification_get_timeZone(n, nullptr), nullptr) << "an unknown name clears the zone";
    VelmoEngine_iOS_LocalNotification_set_alertBody(n, NewText("Hello"), nullptr);
    // Presenting puts the notification among the received ones at once, with no delivery step.
    // That is the one entry the index 0 lookups below read.
    VelmoEngine_iOS_NotificationServices_PresentLocalNotificationNow(n, nullptr);

    // Every lookup makes a new managed object with its own copy of the record. Destroying the
    // first must therefore touch neither the second nor the engine's list, which still holds one
    // entry afterwards.
    VelmoEngine_iOS_LocalNotification* first = VelmoEngine_iOS_NotificationServices_GetLocalNotification(0, nullptr);
    VelmoEngine_iOS_LocalNotification* second = VelmoEngine_iOS_NotificationServices_GetLocalNotification(0, nullptr);
    EXPECT_NE(first, second);
    VelmoEngine_iOS_LocalNotification_Destroy(first, nullptr);
    VelmoEngine_iOS_LocalNotification_Destroy(first, nullptr);  // twice: harmless
    EXPECT_EQ(VelmoEngine_iOS_LocalNotification_get_alertBody(first, nullptr), nullptr) << "a destroyed one answers null";
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_iOS_LocalNotification_get_alertBody(second, nullptr)), "Hello");
    EXPECT_EQ(ReceivedLocalNotifications().size(), 1u);

    // One notification was received, so 0 is the only valid index and 1 is the first one past the
    // end.
    const auto raised = RaisedBy([] { VelmoEngine_iOS_NotificationServices_GetLocalNotification(1, nullptr); });
    EXPECT_EQ(raised.second, "Index out of bounds.");
    EXPECT_EQ(corvan::vm::ArrayLength(VelmoEngine_iOS_NotificationServices_get_remoteNotifications(nullptr)), 0u) << "an empty list, not null";
}
} // namespace
// Payloads are outside data: an id that is no decimal 32-bit number is logged and read as none, and the frame's
// other notifications still come.
TEST_F(NotificationManagerTest, AReceivedIdThatIsNoNumberIsLoggedAndReadAsNone)
{
    // Among these, "x7" starts with a letter, "1.5" is no whole number, and 99999999999 has only
    // digits but is larger than 2147483647, the largest 32-bit value.
    for (const char* id : {"x7", "", "99999999999", "1.5"})
    {
        Recorded().logLines.clear();
        Game_NotificationProbe* probe = Probe(true);
        LocalNotificationRecord bad, good;
        bad.alertBody = "Bad";
        bad.userInfo.dictionary["id"] = HostPropertyValue::String(id);
        good.alertBody = "Good";
        good.userInfo.dictionary["id"] = HostPropertyValue::String("5");
        StoreReceivedLocalNotification(bad);
        StoreReceivedLocalNotification(good);
        const auto raised = RaisedBy([&] { Game_NotificationProbe_Update(probe, nullptr); });
        EXPECT_EQ(raised.first + raised.second, "") << id;
        // The unreadable id comes out as -1, unlike a remote notification that has no id and is
        // given the next free one. The second entry shows that the bad one didn't end the reading
        // of the list.
        EXPECT_EQ(ProbeLines(), std::vector<std::string>{"Probe received 2: -1 \"\" \"Bad\" 5 \"\" \"Good\""}) << id;
        const size_t errors = std::count_if(Recorded().logLines.begin(), Recorded().logLines.end(),
                                            [](const auto& line) { return line.second.find("is no number") != std::string::npos; });
        EXPECT_EQ(errors, 1u) << id;
        ClearLocalNotifications();
    }
}

// The notification settings asset in a program without the engine's resources (the in-memory defaults, kept for
// the run), the check a loaded asset passes, the profile list's default profile, the manager taking its two values at
// initialisation, and the plug-in reached by name among the program's symbols.
using ProfileList = System_Collections_Generic_List_1_Object;

// Adds a clean start for the settings to the notification set-up. The settings object is kept in
// static fields that outlive a case, so an instance changed by one case would otherwise be what
// the next one gets.
class NotificationSettingsTest : public NotificationManagerTest
{
protected:
    void SetUp() override
    {
        NotificationManagerTest::SetUp();
        // With no kept instance, the next get_Instance call has to look for the asset again and
        // fall back to the defaults.
        Statics()->s_instance = nullptr;
        Statics()->s_inMemory = false;
    }
    void TearDown() override
    {
        Statics()->s_instance = nullptr;
        NotificationManagerTest::TearDown();
    }
    // Returns the class's live static storage and not a copy, so what a test writes here is what
    // the managed code reads next.
    static Game_NotificationSettings_StaticFields* Statics()
    {
        return corvan::vm::StaticFieldsOf<Game_NotificationSettings_StaticFields>(GameClass("NotificationSettings"));
    }
    static Game_NotificationProfile* Profile(const char* name)
    {
        auto* profile = corvan::vm::NewObject<Game_NotificationProfile>(GameClass("NotificationProfile"));
        Game_NotificationProfile_ctor(profile, nullptr);
        // A null name is stored as null and not as an empty text, since a stored profile can lack
        // its name and the list has to cope with that.
        profile->profileName = name != nullptr ? corvan::vm::NewStringFromUtf8(name) : nullptr;
        return profile;
    }
    static std::vector<std::string> Names(Game_NotificationSettings* settings)
    {
        // Reads through the getter on purpose: that is where the default profile is put in front.
        // The settings' own field would show the list as it was stored.
        auto* profiles = reinterpret_cast<ProfileList*>(Game_NotificationSettings_get_Profiles(settings, nullptr));
        std::vector<std::string> names;
        for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(profiles, nullptr); ++i)
        {
            auto* profile = reinterpret_cast<Game_NotificationProfile*>(System_Collections_Generic_List_1_Object_get_Item(profiles, i, nullptr));
            names.push_back(profile->profileName != nullptr ? corvan::vm::StringToUtf8(profile->profileName) : "<null>");
        }
        return names;
    }
    static size_t ErrorLinesWith(const std::string& text)
    {
        size_t count = 0;
        // Counts lines and not occurrences, and only those logged as errors; a warning with the
        // same text adds nothing.
        for (const auto& [level, line] : Recorded().logLines)
            count += level == VelmoEngine_LogType_Error && line.find(text) != std::string::npos;
        return count;
    }
};

TEST_F(NotificationSettingsTest, WithoutAnAssetTheDefaultsAreMadeInMemoryOnceAndKept)
{
    Game_NotificationSettings* settings = Game_NotificationSettings_get_Instance(nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(Game_NotificationSettings_get_TokenEncoding(settings, nullptr), 1) << "hexadecimal";
    EXPECT_FALSE(Game_NotificationSettings_get_PushNotificationsEnabled(settings, nullptr));
    EXPECT_EQ(Names(settings), std::vector<std::string>{"default"});
    EXPECT_TRUE(Statics()->s_inMemory);
    // The pointer must be the same one. New defaults on each call would lose changes made through
    // the setters, which the manager's initialisation relies on.
    EXPECT_EQ(Game_NotificationSettings_get_Instance(nullptr), settings) << "kept: it has no engine object to lose";
    EXPECT_EQ(ErrorLinesWith("Notification settings"), 0u) << "no asset is no fault";
}

// Base64 and hexadecimal pass; any other encoding would fail every later registration, so the asset is refused
// with one line naming the value.
TEST_F(NotificationSettingsTest, ALoadedAssetWithAnUnknownTokenEncodingIsRefusedWithOneLine)
{
    struct Case { int32_t encoding; bool kept; };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{-1, false}, Case{7, false}})
    {
        Recorded().logLines.clear();
        // A separate object and not the kept instance, so each round can spoil its encoding
        // without affecting the next.
        Game_NotificationSettings* loaded = Game_NotificationSettings_MakeDefaults(nullptr);
        loaded->tokenEncoding = c.encoding;
        Game_NotificationSettings* checked = Game_NotificationSettings_Checked(loaded, nullptr);
        // A good asset comes back as the same object. For a refused one the test asks only that
        // something else is returned.
        EXPECT_EQ(checked == loaded, c.kept) << c.encoding;
        EXPECT_EQ(ErrorLinesWith("token encoding " + std::to_string(c.encoding)), c.kept ? 0u : 1u) << c.encoding;
    }
    EXPECT_EQ(Game_NotificationSettings_Checked(nullptr, nullptr), nullptr);
}

TEST_F(NotificationSettingsTest, TheProfileListAlwaysStartsWithTheDefaultProfile)
{
    struct Case { std::vector<const char*> stored; std::vector<std::string> read; };
    // The default profile is put in front unless the first entry already has exactly that name. A
    // later "default" doesn't count, so the last case ends up with two of them, and no stored
    // entry is dropped or moved.
    const std::vector<Case> cases = {
        {{}, {"default"}},
        {{"default"}, {"default"}},
        {{"default", "reminder"}, {"default", "reminder"}},
        {{"reminder"}, {"default", "reminder"}},
        {{"Default"}, {"default", "Default"}},  // the name is compared as it is written
        {{nullptr, "default"}, {"default", "<null>", "default"}},
    };
    for (const Case& c : cases)
    {
        Game_NotificationSettings* settings = Game_NotificationSettings_MakeDefaults(nullptr);
        auto* profiles = reinterpret_cast<ProfileList*>(settings->profiles);
        // New defaults start with an empty list, since the getter supplies the default profile.
        // That is why storing "default" here gives one entry and not two.
        for (const char* name : c.stored)
            System_Collections_Generic_List_1_Object_Add(profiles, &Profile(name)->object, nullptr);
        EXPECT_EQ(Names(settings), c.read) << c.stored.size();
        EXPECT_EQ(Names(settings), c.read) << "asked again, nothing more is inserted";
    }
    Game_NotificationSettings* none = Game_NotificationSettings_MakeDefaults(nullptr);
    // An absent list is handled like an empty one: the getter supplies a list and puts the default
    // profile into it.
    none->profiles = nullptr;
    EXPECT_EQ(Names(none), std::vector<std::string>{"default"}) << "a stored asset without the list";
}

TEST_F(NotificationSettingsTest, TheManagerTakesPushAndTokenEncodingFromTheSettingsAtInitialize)
{
    // Fetched first so that the changes go to the kept instance, the one Initialize reads. A
    // manager initialised before the setters ran would keep the old values.
    Game_NotificationSettings* settings = Game_NotificationSettings_get_Instance(nullptr);
    Game_NotificationSettings_set_TokenEncoding(settings, 0, nullptr);
    Game_NotificationSettings_set_PushNotificationsEnabled(settings, true, nullptr);
    // Made by hand because Probe() returns a manager that is already initialised, which would hide
    // the values it had before.
    auto* manager = corvan::vm::NewObject<Game_IOSNotificationManager>(GameClass("IOSNotificationManager"));
    Game_IOSNotificationManager_ctor(manager, nullptr);
    EXPECT_EQ(manager->tokenEncoding, 1) << "before Initialize: the manager's own default";
    EXPECT_FALSE(manager->pushNotificationsEnabled);
    Game_IOSNotificationManager_Initialize(manager, false, 0, false, nullptr);
    EXPECT_EQ(manager->tokenEncoding, 0);
    EXPECT_TRUE(manager->pushNotificationsEnabled);
}

// The binding calls the plug-in's entry points found by name: what the plug-in stores, the binding reads back.
TEST_F(NotificationSettingsTest, ThePlugInIsReachedByNameAmongTheProgramsSymbols)
{
    // These names are looked up while the program runs, so renaming an entry point or losing its
    // symbol when linking still builds and shows only here.
    for (const char* entry : {"Notifications_Register", "Notifications_GetBadgeNumber", "Notifications_SetBadgeNumber", "Notifications_ClearDelivered",
                              "Notifications_WasLaunchedByLocal", "Notifications_WasLaunchedByRemote", "Notifications_AreEnabled"})
        EXPECT_TRUE(game::shell::plugins::ProgramHasEntry(entry)) << entry;
    Game_NotificationsNative_SetBadgeNumber(4, nullptr);
    EXPECT_EQ(Game_NotificationsNative_GetBadgeNumber(nullptr), 4);
    Game_NotificationsNative_SetBadgeNumber(0, nullptr);
    const HostUserInfo launch{{"id", "5"}};
    Notifications_StoreLaunchLocal(&launch);
    // Asking for the wrong id must not use up the stored launch: 6 is refused, 5 is still found on
    // the next line, and only that match clears it.
    EXPECT_FALSE(Game_NotificationsNative_WasLaunchedByLocal(6, nullptr));
    EXPECT_TRUE(Game_NotificationsNative_WasLaunchedByLocal(5, nullptr));
    EXPECT_FALSE(Game_NotificationsNative_WasLaunchedByLocal(5, nullptr)) << "once";
    EXPECT_FALSE(Game_NotificationsNative_WasLaunchedByRemote(nullptr, nullptr)) << "a null text crosses as null and matches nothing";
    Notifications_StoreLaunchLocal(nullptr);
}
} // namespace game_tests
