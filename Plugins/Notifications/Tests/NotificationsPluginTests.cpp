// The plug-in's entry points: the launch memory (each launch notification matches once; the id's own flag, so no
// id stands for "none"), registration by system version, the badge kept through clearing, the enabled test.
#include "Plugins/Notifications/NotificationsPlugin.h"

#include <gtest/gtest.h>

#include "Platform/Host/HostDevice.h"
#include "Platform/UserNotifications/UserNotificationCenter.h"
#include "Runtime/PlayerPlatform/NotificationsBridge.h"

namespace
{
// The launch memory, the system version, the notification settings and the badge outlive a single
// test, so each test starts by resetting them and does not depend on the order of the run.
class NotificationsPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Notifications_StoreLaunchLocal(nullptr);
        Notifications_StoreLaunchRemote(nullptr);
        HostDevice().systemVersion = "10.0";
        user_notifications::Configure({}, {});
        SetApplicationIconBadgeNumber(0);
    }
    void TearDown() override { HostDevice().systemVersion = "10.0"; }
};

TEST_F(NotificationsPluginTest, AnEmptyMemoryMatchesNoIdNotEvenTheOldSentinel)
{
    // 0 would match if an empty memory were kept as a zero id, and -10000001 if a reserved number
    // marked it.
    for (int id : {-10000001, -1, 0, 5})
        EXPECT_EQ(Notifications_WasLaunchedByLocal(id), 0) << id;
}

TEST_F(NotificationsPluginTest, ALocalLaunchIdMatchesOnceAndOnlyItself)
{
    struct Case { HostUserInfo userInfo; int id; };
    const Case cases[] = {
        {{{"id", "5"}}, 5},
        {{}, 0},                          // no "id": 0
        {{{"id", "-10000001"}}, -10000001},  // the old sentinel is an id like any other
        {{{"id", "12abc"}}, 12},          // the platform's integer reading stops at the first non-digit
        {{{"id", "99999999999"}}, 2147483647},
    };
    // The wrong id is asked first, to show that a miss does not use up the stored one; then the
    // right id matches, and asking again fails. Flipping the last bit turns 5 into 4 and
    // 2147483647 into 2147483646, where adding one would overflow.
    for (const Case& c : cases)
    {
        Notifications_StoreLaunchLocal(&c.userInfo);
        // Another id (its last bit flipped: the largest id has no successor).
        EXPECT_EQ(Notifications_WasLaunchedByLocal(c.id ^ 1), 0) << c.id;
        EXPECT_EQ(Notifications_WasLaunchedByLocal(c.id), 1) << c.id;
        EXPECT_EQ(Notifications_WasLaunchedByLocal(c.id), 0) << "consumed: " << c.id;
    }
}

// Id 3 is gone once 4 is stored, so the memory holds one launch, not a list. The question about 3
// misses and leaves 4 in place, so it is the null store that removes 4.
TEST_F(NotificationsPluginTest, ALaterStoreReplacesAndANullOneEmpties)
{
    const HostUserInfo first{{"id", "3"}}, second{{"id", "4"}};
    Notifications_StoreLaunchLocal(&first);
    Notifications_StoreLaunchLocal(&second);
    EXPECT_EQ(Notifications_WasLaunchedByLocal(3), 0);
    Notifications_StoreLaunchLocal(nullptr);
    EXPECT_EQ(Notifications_WasLaunchedByLocal(4), 0);
}

TEST_F(NotificationsPluginTest, RemoteLaunchTextsFromATextAlertOrTheAlertsBody)
{
    struct Case { HostUserInfo payload; const char* asked; int matches; };
    // The keys are paths into the nested payload joined by dots. The rows asking for "" check that
    // a payload without text does not count as one with an empty text.
    const Case cases[] = {
        {{{"aps.alert", "Daily puzzle"}}, "Daily puzzle", 1},
        {{{"aps.alert.body", "Level 4"}, {"aps.alert.title", "New"}}, "Level 4", 1},
        {{{"aps.alert.title", "New"}}, "", 0},  // a dictionary without a body remembers nothing
        {{{"aps.badge", "2"}}, "", 0},          // no alert clears
        {{{"aps.alert", "Daily"}}, "Daily puzzle", 0},
        {{{"aps.alert", "Daily"}}, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        Notifications_StoreLaunchRemote(&c.payload);
        EXPECT_EQ(Notifications_WasLaunchedByRemote(c.asked), c.matches) << (c.asked ? c.asked : "(null)");
        if (c.matches)
        {
            EXPECT_EQ(Notifications_WasLaunchedByRemote(c.asked), 0) << "consumed";
        }
    }
}

// The second payload has an "aps" part but no alert. Storing it must still replace the first, or a
// stale text would match a later launch.
TEST_F(NotificationsPluginTest, ANotificationWithoutAlertClearsAnEarlierText)
{
    const HostUserInfo first{{"aps.alert", "Come back"}}, second{{"aps.sound", "default"}};
    Notifications_StoreLaunchRemote(&first);
    Notifications_StoreLaunchRemote(&second);
    EXPECT_EQ(Notifications_WasLaunchedByRemote("Come back"), 0);
}

TEST_F(NotificationsPluginTest, RegistrationBySystemVersion)
{
    struct Case { const char* version; int result; int registrations; };
    // "10.3" checks that versions compare as numbers: as text it would sort before "8.0". A text
    // that is no version behaves like an old system.
    const Case cases[] = {{"7.1", 0, 0}, {"8.0", 1, 1}, {"10.3", 1, 1}, {"not a version", 0, 0}};
    for (const Case& c : cases)
    {
        // Configuring again for each case starts the registration count afresh, so both rows that
        // expect 1 count only their own call.
        user_notifications::Configure({}, {});
        HostDevice().systemVersion = c.version;
        EXPECT_EQ(Notifications_Register(1), c.result) << c.version;
        EXPECT_EQ(user_notifications::RegistrationCount(), c.registrations) << c.version;
        EXPECT_EQ(user_notifications::RegisteredTypes(), c.registrations ? 7 : 0) << c.version;
    }
}

// A badge of 4 survives the clearing, and a negative number is stored as 0.
TEST_F(NotificationsPluginTest, ClearDeliveredKeepsTheBadge)
{
    Notifications_SetBadgeNumber(4);
    Notifications_ClearDelivered();
    EXPECT_EQ(Notifications_GetBadgeNumber(), 4);
    Notifications_SetBadgeNumber(-3);
    EXPECT_EQ(Notifications_GetBadgeNumber(), 0);
}

// The local registration counts at once, while the remote one waits for DeliverAnswers. That gap
// lets the test see 0 after the user's refusal and then 1 from the remote registration alone.
TEST_F(NotificationsPluginTest, EnabledWhenTheUserAllowsTheRegisteredTypesOrRemoteIsRegistered)
{
    EXPECT_EQ(Notifications_AreEnabled(), 0) << "nothing registered yet";
    Notifications_Register(0);
    EXPECT_EQ(Notifications_AreEnabled(), 1);

    user_notifications::UserNotificationSettings refused;
    refused.allowed = false;
    user_notifications::Configure(refused, {});
    Notifications_Register(1);
    EXPECT_EQ(Notifications_AreEnabled(), 0) << "the answer has not come";
    user_notifications::DeliverAnswers();
    EXPECT_EQ(Notifications_AreEnabled(), 1) << "registered for remote notifications";
}
} // namespace
