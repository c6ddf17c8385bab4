// The presenter's records and button hook, the review controller's version test and the reachability flags.
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Platform/Presenter/Presenter.h"
#include "Platform/Presenter/Reachability.h"
#include "Platform/Presenter/StoreReview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace
{
// A file that cannot be opened gives an empty list, so a record that was never written fails the
// comparison.
std::vector<std::string> LinesOf(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(Presenter, AlertsOpenInTurnAndAPressAnswersTheOneOnScreen)
{
    // mkdtemp writes the folder's name over the X's, so the pattern has to be a writable array and
    // not a literal.
    char pattern[] = "/tmp/velmo-presenter-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    presenter::Configure({folder});
    std::vector<std::string> answers;
    presenter::ShowAlert({"First", "one", {"OK"}, 0}, [&](int index) { answers.push_back("first " + std::to_string(index)); });
    presenter::ShowAlert({"Second", "two", {"Now", "Later", "Never"}, 10}, [&](int index) { answers.push_back("second " + std::to_string(index)); });
    ASSERT_NE(presenter::OpenAlert(), nullptr);
    EXPECT_EQ(presenter::OpenAlert()->title, "First");
    // Index 1 lies past the only button. The refused press leaves the first alert open and adds no
    // line to the record, as the next press and the expected lines show.
    EXPECT_FALSE(presenter::PressButton(1)) << "the first alert has one button";
    EXPECT_TRUE(presenter::PressButton(0));
    EXPECT_EQ(presenter::OpenAlert()->title, "Second");
    EXPECT_TRUE(presenter::PressButton(2));
    EXPECT_EQ(presenter::OpenAlert(), nullptr);
    EXPECT_FALSE(presenter::PressButton(0)) << "nothing open";
    EXPECT_EQ(answers, (std::vector<std::string>{"first 0", "second 2"}));
    // Both alert lines come before the first press: an alert is recorded when it is shown to the
    // presenter, even while it still waits behind another one.
    EXPECT_EQ(LinesOf(folder + "/Presenter/presented.jsonl"),
              (std::vector<std::string>{
                  R"({"kind": "alert", "title": "First", "message": "one", "buttons": ["OK"], "tag": 0})",
                  R"({"kind": "alert", "title": "Second", "message": "two", "buttons": ["Now", "Later", "Never"], "tag": 10})",
                  R"({"kind": "pressed", "title": "First", "button": 0, "label": "OK"})",
                  R"({"kind": "pressed", "title": "Second", "button": 2, "label": "Never"})",
              }));
    // The presenter keeps its settings between tests, so it is pointed away from the folder before
    // the folder is deleted.
    presenter::Configure({});
    std::system(("rm -rf " + folder).c_str());
}

TEST(Presenter, ADelegateThatShowsAnotherAlertOpensItAfterTheClosedOne)
{
    presenter::Configure({});
    int pressed = 0;
    // The inner alert is requested from inside the outer one's answer, while that press is still
    // being handled. The closing of the outer alert must not take the new one with it.
    presenter::ShowAlert({"Outer", "", {"OK"}, 0}, [&](int) { presenter::ShowAlert({"Inner", "", {"OK"}, 0}, [&](int) { ++pressed; }); });
    EXPECT_TRUE(presenter::PressButton(0));
    ASSERT_NE(presenter::OpenAlert(), nullptr);
    EXPECT_EQ(presenter::OpenAlert()->title, "Inner");
    EXPECT_TRUE(presenter::PressButton(0));
    EXPECT_EQ(pressed, 1);
}

TEST(Presenter, ShareSheetLineHoldsItsItemsInOrderAndThePopoverAnchor)
{
    presenter::Configure({});
    presenter::ShareSheetRecord sheet;
    sheet.items = {{presenter::ShareItem::kText, "hi \"you\""}, {presenter::ShareItem::kImage, "a.png", 2, 3}, {presenter::ShareItem::kUrl, "http://x"}};
    sheet.subject = "s";
    sheet.popover = true;
    sheet.anchorX = 160;
    sheet.anchorY = 120;
    presenter::PresentShareSheet(sheet);
    // With no folder configured the lines can still be read back through Recorded, so this test
    // needs no file.
    ASSERT_EQ(presenter::Recorded().size(), 1u);
    // The adjoining raw literals join into one line. The quotes around "you" must come out
    // escaped, and width and height appear only on the image item.
    EXPECT_EQ(presenter::Recorded()[0], R"({"kind": "share-sheet", "subject": "s", "items": [{"text": "hi \"you\""}, )"
                                        R"({"image": "a.png", "width": 2, "height": 3}, {"url": "http://x"}], )"
                                        R"("popover": {"x": 160, "y": 120}})");
}

TEST(StoreReview, TheSystemVersionIsReadAsTheLeadingNumber)
{
    // The device is shared by the whole process, so its version is kept here and put back after
    // the loop.
    const std::string kept = HostDevice().systemVersion;
    struct Case
    {
        const char* version;
        bool available;
    };
    // "10.3.1" reads as 10.3 and passes, while "10.2.9" reads as 10.2 and fails. The empty text
    // and "beta" both read as 0, which is below 10.3.
    for (const Case& c : {Case{"10.3", true}, Case{"10.3.1", true}, Case{"10.2.9", false}, Case{"11", true}, Case{"9.3", false}, Case{"", false},
                          Case{"beta", false}})
    {
        HostDevice().systemVersion = c.version;
        // Configuring again empties the record, so the count below belongs to this version alone.
        presenter::Configure({});
        EXPECT_EQ(store_review::IsAvailable(), c.available) << c.version;
        EXPECT_EQ(store_review::RequestReview(), c.available) << c.version;
        EXPECT_EQ(presenter::Recorded().size(), c.available ? 1u : 0u) << "a request is recorded only where it exists: " << c.version;
    }
    HostDevice().systemVersion = kept;
}

TEST(Reachability, FlagsReadAsTheNetworkStatus)
{
    using namespace reachability;
    struct Case
    {
        uint32_t flags;
        int32_t status;
    };
    // Without the reachable flag the status is 0. A required connection turns reachable back to 0,
    // unless it can come up on demand or on traffic with no intervention needed. The cellular flag
    // gives 1 even when a connection is required.
    for (const Case& c : {Case{0, 0}, Case{kFlagConnectionRequired, 0}, Case{kFlagIsWWAN, 0}, Case{kFlagReachable, 1},
                          Case{kFlagReachable | kFlagConnectionRequired, 0},
                          Case{kFlagReachable | kFlagConnectionRequired | kFlagConnectionOnDemand, 1},
                          Case{kFlagReachable | kFlagConnectionRequired | kFlagConnectionOnTraffic | kFlagInterventionRequired, 0},
                          Case{kFlagReachable | kFlagConnectionRequired | kFlagIsWWAN, 1}})
        EXPECT_EQ(NetworkStatusForFlags(c.flags), c.status) << c.flags;
    // For local Wi-Fi the reachable flag alone is not enough; the direct flag has to be set with
    // it.
    EXPECT_EQ(LocalWiFiStatusForFlags(kFlagReachable), 0);
    EXPECT_EQ(LocalWiFiStatusForFlags(kFlagReachable | kFlagIsDirect), 1);
    Configure({});
    EXPECT_EQ(CurrentReachabilityStatus(), 1) << "reachable by default";
}

TEST(Reachability, BadSettingsAreRefusedAndChangeNothing)
{
    using namespace reachability;
    struct Case
    {
        const char* text;
        bool accepted;
        uint32_t flags;
    };
    // 4294967296 is one more than a uint32_t can hold, and "2x" starts with a number but does not
    // end with it. Both are refused instead of being wrapped or cut short.
    for (const Case& c : {Case{"reachable = false", true, 0}, Case{"reachabilityFlags = 262150", true, 262150}, Case{"reachable = maybe", false, 7},
                          Case{"reachabilityFlags = -1", false, 7}, Case{"reachabilityFlags = 4294967296", false, 7},
                          Case{"reachabilityFlags = 2x", false, 7}})
    {
        HostKeyValueFile file;
        std::string error;
        // Each text is a well-formed key and value, so a refusal in this table comes from
        // ReadSettings and not from the parser.
        ASSERT_TRUE(file.Parse(c.text, "settings", error)) << error;
        // The 7 marks settings nobody has touched: a refused row must still hold it afterwards.
        ReachabilitySettings settings{7};
        EXPECT_EQ(ReadSettings(file, settings, error), c.accepted) << c.text;
        EXPECT_EQ(settings.flags, c.flags) << c.text;
        EXPECT_EQ(error.empty(), c.accepted) << c.text;
    }
}
} // namespace
