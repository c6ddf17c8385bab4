// The document container stand-in: unavailable until discovery publishes the folder (and for good without one), names
// that leave the container refused (also through a link), scans that list files and folders but never a temporary
// file, eviction and download as renames, and whole-file writes that leave the old or the new bytes.
#include "Platform/Ubiquity/UbiquityDocuments.h"
#include "Platform/Ubiquity/Tests/UbiquityTestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace
{
using ubiquity::UbiquityDocuments;
using ubiquity_tests::ReadText;
using ubiquity_tests::TestFolder;
using ubiquity_tests::WriteText;

// Each test gets its own folder, but the documents object is shared by the whole process. TearDown
// therefore sets it back to no container, which also waits for a running discovery, before the
// folder member is destroyed and removed from disk.
class UbiquityDocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(container); }
    void TearDown() override { Documents().Configure({}); }
    static UbiquityDocuments& Documents() { return UbiquityDocuments::Default(); }
    // Returns with the discovery thread finished, so a test can use the container at once.
    void Discover(const std::string& setting)
    {
        Documents().Configure({setting});
        Documents().StartDiscovery(nullptr, nullptr);
        Documents().WaitForDiscovery();
    }
    TestFolder folder;
    // Declared after `folder` because its initial value is built from it.
    std::string container = folder / "Container";
};

TEST_F(UbiquityDocumentsTest, TheFolderIsPublishedBeforeTheFlag)
{
    Documents().Configure({container});
    EXPECT_FALSE(Documents().IsAvailable()) << "not before discovery";
    EXPECT_FALSE(Documents().Container().has_value());
    // Atomic because the callback writes it on the discovery thread.
    std::atomic<bool> sawFolderWithFlag{false};
    Documents().StartDiscovery(nullptr, [&](const std::string& found) {
        sawFolderWithFlag = Documents().IsAvailable() && Documents().Container() == found;
    });
    // A reader that sees the flag always finds the whole folder.
    for (;;)
        if (const std::optional<std::string> seen = Documents().Container())
        {
            EXPECT_EQ(*seen, container);
            break;
        }
    // The loop can end as soon as the flag is up, before the callback has run; only the join makes
    // its result ready to check.
    Documents().WaitForDiscovery();
    EXPECT_TRUE(sawFolderWithFlag);
}

TEST_F(UbiquityDocumentsTest, NoUsableSettingLeavesTheStoreUnavailable)
{
    // An empty setting, a relative one and an absolute path where no folder exists.
    for (const std::string& setting : {std::string(), std::string("relative/Container"), folder / "missing"})
    {
        // Starts with a value so that a callback that never came would show: only a call with
        // nothing empties it.
        std::optional<std::string> searched = std::string("untouched");
        Documents().Configure({setting});
        Documents().StartDiscovery([&](const std::optional<std::string>& found) { searched = found; }, nullptr);
        Documents().WaitForDiscovery();
        EXPECT_FALSE(searched.has_value()) << setting;
        EXPECT_FALSE(Documents().IsAvailable()) << setting;
        std::string why;
        EXPECT_FALSE(Documents().PathOf("a.txt", why).has_value());
    }
}

TEST_F(UbiquityDocumentsTest, NamesThatLeaveTheContainerAreRefused)
{
    Discover(container);
    // "out" leads to the folder that holds the container. "leaf" points at a file that is never
    // made, so it is refused because its target cannot be resolved.
    std::filesystem::create_directory_symlink(folder.path, container + "/out");
    std::filesystem::create_symlink(folder / "secret", container + "/leaf");
    // "sub/save.txt" is accepted although no "sub" exists yet, and "sub/" is refused for its empty
    // last part. "out/escaped.txt" is a proper name as text and fails only once the link is
    // followed.
    const struct
    {
        const char* name;
        bool accepted;
    } cases[] = {
        {"save.txt", true},       {"sub/save.txt", true},      {"", false},
        {"/etc/passwd", false},   {"..", false},               {"../save.txt", false},
        {"sub/../../x", false},   {"a//b", false},             {"./a", false},
        {"out/escaped.txt", false}, {"leaf", false},           {"sub/", false},
    };
    for (const auto& c : cases)
    {
        std::string why;
        const std::optional<std::string> path = Documents().PathOf(c.name, why);
        EXPECT_EQ(path.has_value(), c.accepted) << c.name << ": " << why;
        if (!c.accepted)
        {
            EXPECT_FALSE(why.empty()) << c.name;
        }
    }
    std::string error;
    WriteText(folder / "local.txt", "x");
    EXPECT_FALSE(Documents().MoveIn(folder / "local.txt", "../moved.txt", error));
    EXPECT_TRUE(std::filesystem::exists(folder / "local.txt")) << "a refused move leaves the file";
}

TEST_F(UbiquityDocumentsTest, ScansListFilesAndFoldersButNoTemporaryFile)
{
    Discover(container);
    WriteText(container + "/b.txt", "b");
    WriteText(container + "/a.txt", "a");
    WriteText(container + "/sub/c.txt", "c");
    WriteText(container + "/a.txt.saving", "half");
    const std::vector<ubiquity::DocumentItem> items = Documents().Scan();
    std::vector<std::string> listed;
    // Marks each name with its state: "/" for a folder, "?" for a file not downloaded, nothing for
    // a file that is there.
    for (const auto& item : items)
        listed.push_back(item.fileName + (item.isDirectory ? "/" : item.isDownloaded ? "" : "?"));
    // Names are sorted within their folder and a folder is followed by its content. The file in
    // "sub" is listed as "c.txt", without the folder part.
    EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "b.txt", "sub/", "c.txt"}));
    // Stops here on an empty list, as the next lines read the first item.
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].path, container + "/a.txt");
    EXPECT_STREQ(items[0].downloadStatus.c_str(), ubiquity::kStatusCurrent);
    // A file written just now has a time above 1.5e9 when counted in seconds from 1970; a count
    // from a much later start would fall below it.
    EXPECT_GT(items[0].contentChanged, 1.5e9);
}

TEST_F(UbiquityDocumentsTest, AnEvictedFileIsListedNotDownloadedAndComesBackWhole)
{
    Discover(container);
    WriteText(container + "/save.txt", "kept");
    std::string error;
    // The file is now ".save.txt.icloud" in the same folder, so its own name is gone from the disk
    // while the calls below still find the item under "save.txt".
    ASSERT_TRUE(Documents().Evict("save.txt", error)) << error;
    EXPECT_FALSE(std::filesystem::exists(container + "/save.txt"));
    EXPECT_TRUE(Documents().IsInCloud("save.txt", error));
    EXPECT_EQ(Documents().DownloadStatus("save.txt", error), std::optional<std::string>(ubiquity::kStatusNotDownloaded));
    const auto items = Documents().Scan();
    ASSERT_EQ(items.size(), 1u);
    // The listing gives the name the file had, not that of the mark.
    EXPECT_EQ(items[0].fileName, "save.txt");
    EXPECT_FALSE(items[0].isDownloaded);
    ASSERT_TRUE(Documents().StartDownloading("save.txt", error)) << error;
    EXPECT_EQ(ReadText(container + "/save.txt"), "kept");
    EXPECT_FALSE(Documents().DownloadStatus("missing.txt", error).has_value());
    // The calls before this one succeeded and wrote no error, so the text comes from the missing
    // item.
    EXPECT_FALSE(error.empty());
}

TEST_F(UbiquityDocumentsTest, MovingInIsARenameThatKeepsWhatIsThere)
{
    Discover(container);
    WriteText(folder / "Documents/new.txt", "new");
    std::string error;
    // "deep" does not exist yet, so the move has to make it first.
    ASSERT_TRUE(Documents().MoveIn(folder / "Documents/new.txt", "deep/new.txt", error)) << error;
    EXPECT_EQ(ReadText(container + "/deep/new.txt"), "new");
    EXPECT_FALSE(std::filesystem::exists(folder / "Documents/new.txt"));
    // A second file takes the same source name. A bare rename would replace the first one without
    // a word, so the refusal has to come from a check made before it.
    WriteText(folder / "Documents/new.txt", "other");
    EXPECT_FALSE(Documents().MoveIn(folder / "Documents/new.txt", "deep/new.txt", error));
    EXPECT_EQ(ReadText(container + "/deep/new.txt"), "new") << "an item already there is not replaced";
}
} // namespace
