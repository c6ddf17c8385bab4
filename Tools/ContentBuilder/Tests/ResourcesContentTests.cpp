// The content's resource list: each line a path the game asks for and the content path of the object it gets; a bad
// line fails the step naming the file and the line, and the committed list reads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tools/ContentBuilder/ResourcesContent.h"

namespace
{
// Feeds lists to ReadResourceList and checks the entries or the message that comes back. A good
// line becomes an entry with the path asked for, the content path and its line number; a bad one
// makes the call return false with an error that starts with the given name and line. The texts
// are written inline under the name R.txt, except in the last test, which reads Resources.txt from
// the content sources.
TEST(ResourcesContentTests, TheEntriesAreReadInOrderWithCommentsAndBlankLinesSkipped)
{
    const std::string text = "# the game's resources\n\nNotificationSettings = @\"Notifications/NotificationSettings\"\r\n"
                             "  Levels/First=@\"Levels/HandMade\"  \n# end";
    std::vector<ResourceListEntry> entries;
    std::string error;
    ASSERT_TRUE(ReadResourceList(text, "R.txt", entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "NotificationSettings");
    EXPECT_EQ(entries[0].contentPath, "Notifications/NotificationSettings");
    EXPECT_EQ(entries[0].line, 3);
    EXPECT_EQ(entries[1].path, "Levels/First");
    EXPECT_EQ(entries[1].contentPath, "Levels/HandMade");
    EXPECT_EQ(entries[1].line, 4);
}

TEST(ResourcesContentTests, ABadLineFailsNamingTheFileAndLine)
{
    struct Case { const char* line; const char* reason; };
    // Each reason is only a fragment of the message, enough to show which rule refused the line.
    // The ".." rows place it in the middle, alone and at the start. A space within a path is
    // refused, though spaces around the '=' are dropped, and the last row holds UTF-8 letters
    // outside ASCII.
    const Case cases[] = {
        {"NotificationSettings", "<path> = @"},
        {"= @\"Notifications/NotificationSettings\"", "no resource path"},
        {"A = Notifications/NotificationSettings", "content path"},
        {"A = @\"Notifications/NotificationSettings", "content path"},
        {"A = @\"\"", "content path"},
        {"A = @\"X\" extra", "content path"},
        {"/Rooted = @\"Notifications/NotificationSettings\"", "starts nor ends"},
        {"Trailing/ = @\"Notifications/NotificationSettings\"", "starts nor ends"},
        {"Up/../Out = @\"Notifications/NotificationSettings\"", "\"..\""},
        {".. = @\"Notifications/NotificationSettings\"", "\"..\""},
        {"../Out = @\"Notifications/NotificationSettings\"", "\"..\""},
        {"Back\\Slash = @\"Notifications/NotificationSettings\"", "printable"},
        {"Two Words = @\"Notifications/NotificationSettings\"", "printable"},
        {"Tab\tbed = @\"Notifications/NotificationSettings\"", "printable"},
        {"\xC3\xA9t\xC3\xA9 = @\"Notifications/NotificationSettings\"", "printable"},
    };
    for (const Case& c : cases)
    {
        std::vector<ResourceListEntry> entries;
        std::string error;
        EXPECT_FALSE(ReadResourceList(std::string("# first\n") + c.line + "\n", "R.txt", entries, error)) << c.line;
        EXPECT_EQ(error.rfind("R.txt:2: ", 0), 0u) << c.line << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
    }
}

TEST(ResourcesContentTests, APathGivenTwiceInAnyCaseFailsAtItsSecondLine)
{
    std::vector<ResourceListEntry> entries;
    std::string error;
    // "Settings" and "SETTINGS" clash although their content paths differ: the resource path alone
    // decides, compared without regard to case.
    EXPECT_FALSE(ReadResourceList("Settings = @\"A/B\"\nother = @\"A/C\"\nSETTINGS = @\"A/D\"\n", "R.txt", entries, error));
    EXPECT_EQ(error.rfind("R.txt:3: ", 0), 0u) << error;
    EXPECT_NE(error.find("given twice"), std::string::npos) << error;
}

TEST(ResourcesContentTests, TheCommittedListReadsAndNamesTheNotificationSettings)
{
    const std::string source = std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/Resources.txt";
    std::ifstream in(source, std::ios::binary);
    // Tells a file that cannot be opened from one that reads but holds no entries.
    ASSERT_TRUE(in) << source;
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<ResourceListEntry> entries;
    std::string error;
    ASSERT_TRUE(ReadResourceList(text.str(), source, entries, error)) << error;
    ASSERT_FALSE(entries.empty());
    // The position is part of the check, so new resources go below this entry in the list, not
    // above it.
    EXPECT_EQ(entries[0].path, "NotificationSettings");
    EXPECT_EQ(entries[0].contentPath, "Notifications/NotificationSettings");
}
} // namespace
