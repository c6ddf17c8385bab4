// Received notifications: remote payloads into records, and dates into managed ticks.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include "Runtime/PlayerPlatform/NotificationsBridge.h"

namespace
{
HostPropertyValue Payload(const HostPropertyValue& aps)
{
    HostPropertyValue payload = HostPropertyValue::Dictionary();
    payload.dictionary["aps"] = aps;
    return payload;
}

TEST(NotificationsBridge, AStringAlertKeepsHasActionAndOnlyApsGivesNoUserInfo)
{
    HostPropertyValue aps = HostPropertyValue::Dictionary();
    aps.dictionary["alert"] = HostPropertyValue::String("Your move");
    aps.dictionary["badge"] = HostPropertyValue::Number("i", 3);
    aps.dictionary["sound"] = HostPropertyValue::String("chime.caf");
    const RemoteNotificationRecord record = ParseRemoteNotification(Payload(aps));
    EXPECT_EQ(record.alertBody, "Your move");
    EXPECT_EQ(record.hasAction, 1);
    EXPECT_EQ(record.badgeNumber, 3);
    EXPECT_EQ(record.soundName, "chime.caf");
    EXPECT_FALSE(record.hasUserInfo);
    EXPECT_TRUE(record.userInfo.dictionary.empty());
}

TEST(NotificationsBridge, DictionaryAlertOtherKeysAndValuesOfTheWrongKind)
{
    HostPropertyValue alert = HostPropertyValue::Dictionary();
    alert.dictionary["body"] = HostPropertyValue::String("Level 4 is open");
    alert.dictionary["show-view"] = HostPropertyValue::Number("c", 0);
    HostPropertyValue aps = HostPropertyValue::Dictionary();
    aps.dictionary["alert"] = alert;
    aps.dictionary["sound"] = HostPropertyValue::Number("i", 5);  // not a string: ignored
    HostPropertyValue payload = Payload(aps);
    payload.dictionary["level"] = HostPropertyValue::Number("i", 4);
    RemoteNotificationRecord record = ParseRemoteNotification(payload);
    EXPECT_EQ(record.alertBody, "Level 4 is open");
    EXPECT_EQ(record.hasAction, 0);
    EXPECT_EQ(record.soundName, "");
    ASSERT_TRUE(record.hasUserInfo);
    EXPECT_EQ(record.userInfo.dictionary.count("level"), 1u);
    EXPECT_EQ(record.userInfo.dictionary.count("aps"), 0u);

    aps.dictionary["alert"] = HostPropertyValue::Number("d", 1.5);  // neither dictionary nor string: ignored
    record = ParseRemoteNotification(Payload(aps));
    EXPECT_EQ(record.alertBody, "");
    EXPECT_EQ(record.hasAction, 1);
}

TEST(NotificationsBridge, RandomPayloadsParseWithoutFault)
{
    std::mt19937 random(1246);
    std::function<HostPropertyValue(int)> make = [&](int depth) {
        HostPropertyValue v;
        v.kind = static_cast<HostPropertyValue::Kind>(random() % 7);
        if (depth > 3 && (v.kind == HostPropertyValue::kDictionary || v.kind == HostPropertyValue::kArray))
            v.kind = HostPropertyValue::kString;
        static const char* const keys[] = {"aps", "alert", "body", "show-view", "badge", "sound", "x"};
        static const char* const codes[] = {"c", "i", "q", "f", "d", "I", "Q", "Zz"};
        const int n = static_cast<int>(random() % 4);
        for (int i = 0; i < n && v.kind == HostPropertyValue::kDictionary; ++i)
            v.dictionary[keys[random() % 7]] = make(depth + 1);
        for (int i = 0; i < n && v.kind == HostPropertyValue::kArray; ++i)
            v.array.push_back(make(depth + 1));
        v.text = std::string(random() % 5, 'a');
        v.number = static_cast<double>(static_cast<int32_t>(random())) / 7.0;
        v.typeCode = codes[random() % 8];
        return v;
    };
    for (int round = 0; round < 2000; ++round)
    {
        const RemoteNotificationRecord record = ParseRemoteNotification(make(0));
        EXPECT_TRUE(record.hasAction == 0 || record.hasAction == 1);
    }
}

TEST(NotificationsBridge, StoredNotificationsTokenErrorAndBadge)
{
    ClearRemoteNotifications();
    ClearLocalNotifications();
    StoreReceivedRemoteNotification(Payload(HostPropertyValue::Dictionary()));
    ASSERT_EQ(ReceivedRemoteNotifications().size(), 1u);
    LocalNotificationRecord local;
    local.SetApplicationIconBadgeNumber(-3);
    EXPECT_EQ(local.applicationIconBadgeNumber, 0);
    local.SetApplicationIconBadgeNumber(7);
    StoreReceivedLocalNotification(local);
    EXPECT_EQ(ReceivedLocalNotifications().at(0).applicationIconBadgeNumber, 7);
    StoreRemoteNotificationError(nullptr);
    EXPECT_EQ(RemoteRegistrationError(), "unknown error");
    StoreRemoteNotificationDeviceToken(std::string("\x01\x00\xff", 3));
    EXPECT_EQ(RemoteDeviceToken().size(), 3u);
    ClearRemoteNotifications();
    ClearLocalNotifications();
    EXPECT_TRUE(ReceivedRemoteNotifications().empty());
}

TEST(NotificationsBridge, DateTimeTicksRoundTrip)
{
    EXPECT_EQ(DateTimeTicksFromPlatformSeconds(0), 631139040000000000LL) << "1 January 2001";
    for (int64_t ticks : {631139040000000000LL, 636503616000000000LL, 636503616123456700LL, 600000000000000000LL})
    {
        const int64_t back = DateTimeTicksFromPlatformSeconds(PlatformSecondsFromDateTimeTicks(ticks));
        EXPECT_LE(std::llabs(back - ticks), 100) << ticks << ": within the double's precision";
    }
}
}

namespace
{
LocalNotificationRecord Local(const char* body, double fireDate, int32_t badge = 0)
{
    LocalNotificationRecord notification;
    notification.alertBody = body;
    notification.fireDate = fireDate;
    notification.SetApplicationIconBadgeNumber(badge);
    return notification;
}

std::string Bodies(const std::vector<LocalNotificationRecord>& list)
{
    std::string bodies;
    for (const LocalNotificationRecord& entry : list)
        bodies += (bodies.empty() ? "" : " ") + entry.alertBody;
    return bodies;
}

struct LocalSchedulingTest : ::testing::Test
{
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        CancelAllLocalNotifications();
        ClearLocalNotifications();
    }
};
}  // namespace

TEST_F(LocalSchedulingTest, ScheduledNotificationsFireInDateOrderWhenTheirTimeComes)
{
    ScheduleLocalNotification(Local("late", 300));
    ScheduleLocalNotification(Local("early", 100, 2));
    ScheduleLocalNotification(Local("early too", 100));
    EXPECT_EQ(Bodies(ScheduledLocalNotifications()), "early early too late");

    EXPECT_EQ(DeliverDueLocalNotifications(99.5), 0);
    EXPECT_EQ(DeliverDueLocalNotifications(100), 2);
    EXPECT_EQ(Bodies(ReceivedLocalNotifications()), "early early too");
    EXPECT_EQ(ApplicationIconBadgeNumber(), 2) << "a delivered badge becomes the application's";
    EXPECT_EQ(Bodies(ScheduledLocalNotifications()), "late");

    PresentLocalNotificationNow(Local("now", 1e9));
    EXPECT_EQ(Bodies(ReceivedLocalNotifications()), "early early too now") << "presenting does not wait for the date";
    EXPECT_EQ(Bodies(ScheduledLocalNotifications()), "late");
}

TEST_F(LocalSchedulingTest, CancellingRemovesEqualNotificationsAndClearingCancelsTheReceivedOnes)
{
    ScheduleLocalNotification(Local("a", 10));
    ScheduleLocalNotification(Local("b", 20));
    ScheduleLocalNotification(Local("a", 30));
    CancelLocalNotification(Local("a", 10));
    EXPECT_EQ(Bodies(ScheduledLocalNotifications()), "b a") << "only the one with the same date went";

    // A received notification that was also scheduled again (a repeat) goes from the schedule when
    // the received list is cleared, and the badge is reset.
    PresentLocalNotificationNow(Local("b", 20, 5));
    ScheduleLocalNotification(Local("b", 20, 5));
    ClearLocalNotifications();
    EXPECT_TRUE(ReceivedLocalNotifications().empty());
    EXPECT_EQ(Bodies(ScheduledLocalNotifications()), "b a");
    EXPECT_EQ(ApplicationIconBadgeNumber(), 0);
    SetApplicationIconBadgeNumber(-3);
    EXPECT_EQ(ApplicationIconBadgeNumber(), 0);
    CancelAllLocalNotifications();
    EXPECT_TRUE(ScheduledLocalNotifications().empty());
}

TEST_F(LocalSchedulingTest, ARepeatingNotificationIsDeliveredOnceAndReArmedAfterNow)
{
    LocalNotificationRecord minutely = Local("minutely", 100);
    minutely.repeatInterval = 64;
    ScheduleLocalNotification(minutely);
    ScheduleLocalNotification(Local("once", 110));
    EXPECT_EQ(DeliverDueLocalNotifications(100), 1);
    ASSERT_EQ(Bodies(ScheduledLocalNotifications()), "once minutely");
    EXPECT_EQ(ScheduledLocalNotifications()[1].fireDate, 160);
    // A pause that skipped several repetitions delivers once and re-arms at the first one after now.
    EXPECT_EQ(DeliverDueLocalNotifications(400), 2);
    ASSERT_EQ(Bodies(ScheduledLocalNotifications()), "minutely");
    EXPECT_EQ(ScheduledLocalNotifications()[0].fireDate, 460);
    EXPECT_EQ(Bodies(ReceivedLocalNotifications()), "minutely once minutely");
}

TEST(NotificationsBridge, TheNextRepeatFollowsTheCalendarUnit)
{
    // 2001-01-31 00:00 UTC is 30 days after the reference date.
    const double jan31 = 30 * 86400.0;
    struct Case { uint32_t unit; double from; double next; };
    const Case cases[] = {
        {128, 5, 6}, {64, 5, 65}, {32, 5, 3605}, {16, 5, 86405}, {256, 5, 604805},
        {8, 0, 31 * 86400.0},                  // one month after 1 January
        {8, jan31, (31 + 28 + 3 - 1) * 86400.0},  // 31 January + 1 month: 3 March (no 31 February)
        {2048, 0, (31 + 28 + 31) * 86400.0}, {4, 0, 365 * 86400.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextRepeatFireDate(c.from, c.unit), c.next) << c.unit << " from " << c.from;
    for (uint32_t never : {0u, 2u, 512u, 3u})
        EXPECT_TRUE(std::isnan(NextRepeatFireDate(0, never))) << never;
    EXPECT_TRUE(std::isnan(NextRepeatFireDate(std::nan(""), 16)));
}

TEST(NotificationsBridge, DatesAndBadgesFromOutsideAreHeldToTheirRanges)
{
    struct Case
    {
        double seconds;
        int64_t ticks;
    };
    const double nan = std::nan("");
    for (const Case& c : {Case{nan, 631139040000000000LL}, Case{1e300, 3155378975999999999LL}, Case{-1e300, 0}, Case{-1e30, 0}})
        EXPECT_EQ(DateTimeTicksFromPlatformSeconds(c.seconds), c.ticks) << c.seconds;

    for (const auto& [number, badge] : {std::pair<double, int32_t>{nan, 0}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}, {42.9, 42}})
    {
        HostPropertyValue aps = HostPropertyValue::Dictionary();
        aps.dictionary["badge"] = HostPropertyValue::Number("d", number);
        HostPropertyValue payload = HostPropertyValue::Dictionary();
        payload.dictionary["aps"] = aps;
        EXPECT_EQ(ParseRemoteNotification(payload).badgeNumber, badge) << number;
    }
}
