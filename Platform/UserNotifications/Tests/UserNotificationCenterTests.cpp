// The user-notification stand-in: settings from "key = value" text (bad lines refused with file and line, nothing
// changed), registration answered on a later delivery with the settings' token or error, remote payloads fed and
// delivered in order, and the clock on the player's seconds.
#include "Platform/UserNotifications/UserNotificationCenter.h"

#include <gtest/gtest.h>

namespace
{
using namespace user_notifications;

// The first text sets all four keys, with a comment line in front and hexadecimal digits in both
// cases. The second half feeds one bad line at a time and checks both the message and the settings
// left behind.
TEST(UserNotificationSettings, ReadsEveryKeyAndRefusesBadLinesWhole)
{
    UserNotificationSettings settings;
    std::string error;
    ASSERT_TRUE(ParseSettings("# host\nallowed = 0\nbadge = 3\ndeviceToken = 0aFF\nregistrationError = no network\n", "s", settings, error)) << error;
    EXPECT_FALSE(settings.allowed);
    EXPECT_EQ(settings.badge, 3);
    EXPECT_EQ(settings.deviceToken, (std::vector<uint8_t>{0x0A, 0xFF}));
    EXPECT_EQ(settings.registrationError, "no network");

    struct Case { const char* text; const char* problem; };
    const Case cases[] = {
        {"badge = -1\n", "s:1: bad value"}, {"allowed = yes\n", "s:1: bad value"}, {"\ndeviceToken = 0a1\n", "s:2: bad value"},
        {"deviceToken = zz\n", "s:1: bad value"}, {"colour = red\n", "s:1: unknown key"}, {"badge\n", "s:1: expected"},
        {"badge = 99999999999\n", "s:1: bad value"},
    };
    for (const Case& c : cases)
    {
        UserNotificationSettings kept;
        // 9 differs from the default 0, so both a reset and a partly applied text would show.
        kept.badge = 9;
        EXPECT_FALSE(ParseSettings(c.text, "s", kept, error)) << c.text;
        // rfind from position 0 can match only at the start, so this compares the prefix and
        // leaves the rest of the message free.
        EXPECT_EQ(error.rfind(c.problem, 0), 0u) << error;
        EXPECT_EQ(kept.badge, 9) << "unchanged: " << c.text;
    }
}

TEST(UserNotificationCentre, RemoteRegistrationIsAnsweredOnTheNextDeliveryWithTokenOrError)
{
    std::vector<std::string> heard;
    Hooks hooks;
    hooks.registeredWithToken = [&](const std::vector<uint8_t>& token) { heard.push_back("token " + std::to_string(token.size())); };
    hooks.registrationFailed = [&](const std::string& error) { heard.push_back("error " + error); };
    // The centre is shared by the whole process, so each test that hears hooks configures first to
    // drop what an earlier one queued. Default settings carry the four-byte token and no error.
    Configure({}, hooks);
    RegisterForRemoteNotifications();
    EXPECT_TRUE(heard.empty()) << "answered later";
    DeliverAnswers();
    EXPECT_EQ(heard, std::vector<std::string>{"token 4"});
    EXPECT_TRUE(IsRegisteredForRemoteNotifications());

    UserNotificationSettings failing;
    failing.registrationError = "offline";
    Configure(failing, hooks);
    heard.clear();
    RegisterForRemoteNotifications();
    DeliverAnswers();
    // The first delivery took the pending count down to 0, so this one must add nothing to the
    // list.
    DeliverAnswers();
    EXPECT_EQ(heard, std::vector<std::string>{"error offline"}) << "one answer per registration";
    EXPECT_FALSE(IsRegisteredForRemoteNotifications());
}

TEST(UserNotificationCentre, RemotePayloadsArriveInOrderAndAFeedDuringDeliveryWaits)
{
    std::vector<std::string> heard;
    Hooks hooks;
    // The feed of "c" happens while "a" and "b" are being delivered. It lands in the emptied
    // queue, so only the second delivery hands it over.
    hooks.remoteNotificationReceived = [&](const std::string& payload) {
        heard.push_back(payload);
        if (payload == "b")
            FeedRemoteNotification("c");
    };
    Configure({}, hooks);
    FeedRemoteNotification("a");
    FeedRemoteNotification("b");
    DeliverAnswers();
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    DeliverAnswers();
    EXPECT_EQ(heard.back(), "c");
}

double s_Seconds = 0;
double FakeClock() { return s_Seconds; }

TEST(UserNotificationCentre, TheClockFollowsThePlayersSeconds)
{
    // Setting the clock at 5 makes the base the wall time minus 5. The first reading is then the
    // wall time itself, and moving the source to 7 adds exactly 2, however long the test really
    // takes.
    s_Seconds = 5;
    SetClockSource(&FakeClock);
    const double start = NowSecondsSinceReferenceDate();
    EXPECT_GT(start, 7.0e8) << "seconds since 2001, read from the wall clock";
    s_Seconds = 7;
    EXPECT_DOUBLE_EQ(NowSecondsSinceReferenceDate() - start, 2.0);
    // Later tests in this process would otherwise still read the fake clock.
    SetClockSource(nullptr);
}
} // namespace
