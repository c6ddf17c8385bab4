// The rating prompt's decision over the user defaults, its alert buttons and their messages, the review request
// from 10.3, the store address and the configuration's outside texts.
#include "Plugins/AppRater/AppRater.h"

#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Platform/Presenter/Presenter.h"
#include "Platform/Presenter/Reachability.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
double g_Now = 0;
std::vector<std::string> g_Messages;

double TestClock() { return g_Now; }
// The quotes make an empty argument visible, as in "Rater ReviewNowPressed ''".
void TestSink(const char* object, const char* method, const char* message)
{
    g_Messages.push_back(std::string(object) + " " + method + " '" + message + "'");
}

// -1 stands for an absent key, which the tests must tell apart from a stored 0.
double Stored(const char* key)
{
    const HostDefaultsValue* value = HostUserDefaults::ValueForKey(key);
    return value != nullptr ? value->number : -1;
}

// Gives each test its own defaults file, an empty presenter record and a fixed time. The device,
// the defaults and the plug-in's state are shared by the process, so TearDown puts them back.
class AppRaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/velmo-rater-XXXXXX";
        folder = mkdtemp(pattern);
        HostUserDefaults::Open(folder + "/defaults.json");
        presenter::Configure({});
        reachability::Configure({});
        app_rater::Reset();
        app_rater::Configure({});
        app_rater::SetClock(&TestClock);
        app_rater::SetMessageSink(&TestSink);
        g_Messages.clear();
        // Must not be 0, because a stored LastTime of 0 reads as a period not yet begun.
        g_Now = 1.0e9;
        keptVersion = HostDevice().systemVersion;
        // Below 10.3, so the tests get the alert with its buttons unless they raise the version
        // themselves.
        HostDevice().systemVersion = "9.3";
    }
    void TearDown() override
    {
        HostDevice().systemVersion = keptVersion;
        app_rater::SetClock(nullptr);
        app_rater::SetMessageSink(nullptr);
        app_rater::Reset();
        HostUserDefaults::Reset();
        presenter::Configure({});
        std::system(("rm -rf " + folder).c_str());
    }
    // 3 days, 5 plays, auto-show on, show-each-time off.
    void Configure(bool showEachTime = false, const char* never = "Never")
    {
        AppRater_Configure("12345", "Rate us", "Please", "Now", "Later", never, showEachTime, 3, 5, true, "Rater");
    }
    // Searches the presenter's recorded lines, so an alert still counts after one of its buttons
    // has been pressed.
    size_t Alerts() const
    {
        size_t alerts = 0;
        for (const std::string& line : presenter::Recorded())
            alerts += line.find("\"kind\": \"alert\"") != std::string::npos ? 1 : 0;
        return alerts;
    }
    std::string folder;
    std::string keptVersion;
};

TEST_F(AppRaterTest, TheFirstConfigurationBeginsThePeriodAndTheFifthAsks)
{
    Configure();
    EXPECT_EQ(Stored("LastTime"), 1.0e9);
    EXPECT_EQ(Stored("GamePlayCount"), 1);
    EXPECT_EQ(Alerts(), 0u);
    for (int play = 2; play <= 4; ++play)
    {
        // Four minutes at most pass in this test, far below the 3 days, so only the number of
        // plays can bring up the alert.
        g_Now += 60;
        Configure();
        EXPECT_EQ(Stored("GamePlayCount"), play);
        EXPECT_EQ(Stored("LastTime"), 1.0e9) << "the period began at the first";
    }
    EXPECT_EQ(Alerts(), 0u);
    // The count reaches 5 and meets the limit of 5. Showing the alert then resets both stored
    // values, which the checks below read as 0 and not as -1.
    Configure();
    EXPECT_EQ(Alerts(), 1u) << "the fifth play asks";
    EXPECT_EQ(Stored("GamePlayCount"), 0);
    EXPECT_EQ(Stored("LastTime"), 0);
    ASSERT_NE(presenter::OpenAlert(), nullptr);
    EXPECT_EQ(presenter::OpenAlert()->buttons, (std::vector<std::string>{"Now", "Later", "Never"}));
    EXPECT_EQ(presenter::OpenAlert()->tag, 10);
}

TEST_F(AppRaterTest, ThePeriodAsksOnlyWhenMoreThanItsDaysHavePassed)
{
    struct Case
    {
        double after;
        size_t alerts;
    };
    // 259200 seconds is exactly the period and must not ask; one more second must. Each case makes
    // two plays, under the limit of 5, so the play count cannot be the cause.
    for (const Case& c : {Case{3 * 86400.0, 0}, Case{3 * 86400.0 + 1, 1}})
    {
        HostUserDefaults::Reset();
        HostUserDefaults::Open(folder + "/defaults.json");
        // Both cases open the same file, so the values the first one saved have to go, or the
        // second would not begin a new period.
        HostUserDefaults::RemoveObjectForKey("LastTime");
        HostUserDefaults::RemoveObjectForKey("GamePlayCount");
        presenter::Configure({});
        g_Now = 1.0e9;
        Configure();
        g_Now += c.after;
        Configure();
        EXPECT_EQ(Alerts(), c.alerts) << c.after;
    }
}

TEST_F(AppRaterTest, OfflineNothingIsCountedOrShown)
{
    // Each-time is on in the call below and would normally ask at once, so the empty record shows
    // that the network check comes first.
    reachability::Configure({0});
    Configure(true);
    EXPECT_EQ(Stored("LastTime"), -1);
    EXPECT_EQ(Stored("GamePlayCount"), -1);
    EXPECT_TRUE(presenter::Recorded().empty());
}

TEST_F(AppRaterTest, ButtonsSendTheirMessagesAfterTheirActions)
{
    struct Case
    {
        int button;
        std::string message;
        const char* flag;
        bool opensStore;
    };
    for (const Case& c : {Case{0, "Rater ReviewNowPressed ''", "AppRated_1", true}, Case{1, "Rater ReviewLaterPressed ''", nullptr, false},
                          Case{2, "Rater NeverRemindPressed ''", "NeverRate", false}})
    {
        // A flag left by the previous button would show up in this case's checks of what was
        // stored.
        HostUserDefaults::RemoveObjectForKey("AppRated_1");
        HostUserDefaults::RemoveObjectForKey("NeverRate");
        presenter::Configure({});
        g_Messages.clear();
        // Each-time makes the alert appear at every configuration, whatever the counters and flags
        // say.
        Configure(true);
        ASSERT_TRUE(presenter::PressButton(c.button));
        EXPECT_EQ(g_Messages, (std::vector<std::string>{c.message}));
        EXPECT_EQ(Stored("AppRated_1"), c.button == 0 ? 1 : -1);
        EXPECT_EQ(Stored("NeverRate"), c.button == 2 ? 1 : -1);
        // The store page is expected as the third record, and the size is checked first because
        // the other buttons may leave fewer.
        const bool opened = presenter::Recorded().size() > 2 && presenter::Recorded()[2].find("open-url") != std::string::npos;
        EXPECT_EQ(opened, c.opensStore) << c.button;
    }
}

TEST_F(AppRaterTest, AfterTheNeverButtonOnlyShowEachTimeAsks)
{
    Configure(true);
    ASSERT_TRUE(presenter::PressButton(2));
    presenter::Configure({});
    // The alert shown by the first configuration has already set this to 0. If the next call still
    // counted, it would be 1.
    const double plays = Stored("GamePlayCount");
    Configure(false);
    EXPECT_EQ(Alerts(), 0u);
    EXPECT_EQ(Stored("GamePlayCount"), plays) << "no longer counted";
    // Each-time overrides the saved refusal, so the same stored flag now lets the alert through.
    Configure(true);
    EXPECT_EQ(Alerts(), 1u);
}

TEST_F(AppRaterTest, FromTenThreeTheReviewRequestIsUsedAndNothingIsSent)
{
    // At this version ShowReviewAlert returns after the request. There is one record and no alert
    // to press, so the flag is saved at once and the sink hears nothing.
    HostDevice().systemVersion = "10.3";
    Configure(true);
    ASSERT_EQ(presenter::Recorded().size(), 1u);
    EXPECT_EQ(presenter::Recorded()[0], R"({"kind": "review-request"})");
    EXPECT_EQ(Stored("AppRated_1"), 1);
    EXPECT_TRUE(g_Messages.empty());
}

TEST_F(AppRaterTest, NullTextsReadEmptyANullNeverTitleGivesTwoButtonsAndTheIdMustBeDigits)
{
    // Auto-show is off, so this call only stores a three-button prompt. The next one passes null
    // for the never title and must drop the third button although the title "Never" is still
    // stored.
    AppRater_Configure("12345", "T", "M", "Now", "Later", "Never", true, 0, 0, false, "Rater");
    AppRater_Configure(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true, 0, 0, true, nullptr);
    EXPECT_EQ(app_rater::ButtonCount(), 2);
    ASSERT_NE(presenter::OpenAlert(), nullptr);
    EXPECT_EQ(presenter::OpenAlert()->title, "");
    EXPECT_EQ(presenter::OpenAlert()->buttons, (std::vector<std::string>{"", ""}));
    ASSERT_TRUE(presenter::PressButton(1));
    // The message begins with a space because the null object name was stored as empty text.
    EXPECT_EQ(g_Messages, (std::vector<std::string>{" ReviewLaterPressed ''"}));
    struct Case
    {
        const char* version;
        const char* appId;
        std::string address;
    };
    // One case for each of the three address forms, then an identifier with characters other than
    // digits, which is stored empty so that the address ends in "id".
    for (const Case& c :
         {Case{"9.0", "12345", "itms-apps://apps.store.local/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=12345&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type=Purple+Software"},
          Case{"7.1", "12345", "itms-apps://apps.store.local/app/id12345"},
          Case{"6.0", "12345", "itms-apps://store.local/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=12345"},
          Case{"7.1", "1&x=http://evil", "itms-apps://apps.store.local/app/id"}})
    {
        HostDevice().systemVersion = c.version;
        // With auto-show off the call stores the identifier and brings up no alert, so only the
        // address is tested here.
        AppRater_Configure(c.appId, "T", "M", "Now", "Later", nullptr, false, 0, 0, false, "Rater");
        EXPECT_EQ(app_rater::StoreAddress(), c.address) << c.version << " " << c.appId;
    }
}
} // namespace
