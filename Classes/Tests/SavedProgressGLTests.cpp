// The player's progress across runs of velmo-player on one home folder: levels 0 to 2 won through the level tool's
// touch script, the player ended, started again on the same home: level 3 is restored and started, and the saved texts
// read as the store wrote them. Then a few runs killed with SIGKILL at random moments (the soak runs many more): what
// is on disk after each kill is a state the child wrote, and the level never goes back.
#include "Classes/Tests/SavedProgressKills.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
using namespace saved_progress;

std::string ProgressJson(int level, bool enabled, int lastPromptDay, const std::string& usedNotifications)
{
    return "{\"highestLevel\":" + std::to_string(level) + ",\"ratePrompt\":{\"enabled\":" + (enabled ? "true" : "false") +
           ",\"lastPromptDay\":" + std::to_string(lastPromptDay) + "},\"usedNotifications\":{\"values\":[" + usedNotifications + "]}}";
}
} // namespace

TEST(SavedProgress, LevelsWonBeforeTheEndOfARunAreRestoredByTheNextRunOnTheSameHome)
{
    char pattern[] = "/tmp/velmo-saved-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const Home home = MakeHome(folder + "/home");
    const std::string script = TouchScript(0, 2);
    const std::string scriptPath = folder + "/levels.txt";
    std::ofstream(scriptPath) << script;

    // Two seconds after the last tap: the shared record's one-second wait is over.
    const std::string first = RunCommand(PlayerCommand(home, LastFrameOf(script) + 60, scriptPath));
    EXPECT_TRUE(LinesWith(first, "Exception").empty()) << first;
    ASSERT_EQ(LinesWith(first, "analytics: level_won level=2").size(), 1u) << first;
    EXPECT_EQ(SavedProgress(home), ProgressJson(3));
    // No setting changed: the local record was never written.
    EXPECT_EQ(SavedPreference(home, "settings"), "<none>");

    const std::string second = RunCommand(PlayerCommand(home, 90, ""));
    EXPECT_TRUE(LinesWith(second, "Exception").empty()) << second;
    EXPECT_EQ(LinesWith(second, "Save store: saved progress read, highest level 3").size(), 1u) << second;
    EXPECT_EQ(LinesWith(second, "analytics: level_start level=3").size(), 1u) << second;
    EXPECT_TRUE(LinesWith(second, "analytics: level_start level=0").empty()) << second;
    EXPECT_TRUE(LinesWith(second, "unreadable").empty()) << second;
    EXPECT_EQ(SavedProgress(home), ProgressJson(3)) << "the restored record written back unchanged";
    std::filesystem::remove_all(folder);
}

// A home an earlier version saved into keeps its progress: the stand-in file's record is read once, moved into the
// key-value store and restored; the file is left as it was and not read again.
TEST(SavedProgress, ProgressSavedInTheEarlierStandInFileIsMovedIntoTheKeyValueStoreOnce)
{
    char pattern[] = "/tmp/velmo-saved-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const Home home = MakeHome(folder + "/home");
    std::filesystem::create_directories(std::filesystem::path(home.standInFile()).parent_path());
    const std::string earlier = EncodeSaved(ProgressJson(4));
    ASSERT_EQ(DecodeSaved(earlier), ProgressJson(4));
    std::ofstream(home.standInFile(), std::ios::binary) << earlier;

    const std::string first = RunCommand(PlayerCommand(home, 90, ""));
    EXPECT_TRUE(LinesWith(first, "Exception").empty()) << first;
    EXPECT_EQ(LinesWith(first, "moved into the key-value store").size(), 1u) << first;
    EXPECT_EQ(LinesWith(first, "Save store: saved progress read, highest level 4").size(), 1u) << first;
    EXPECT_EQ(LinesWith(first, "analytics: level_start level=4").size(), 1u) << first;
    EXPECT_EQ(SavedProgress(home), ProgressJson(4));
    EXPECT_EQ(ReadFile(home.standInFile()), earlier) << "the earlier file is left as it was";

    std::ofstream(home.standInFile(), std::ios::binary | std::ios::trunc) << EncodeSaved(ProgressJson(9));
    const std::string second = RunCommand(PlayerCommand(home, 90, ""));
    EXPECT_TRUE(LinesWith(second, "moved into the key-value store").empty()) << second;
    EXPECT_EQ(LinesWith(second, "Save store: saved progress read, highest level 4").size(), 1u) << "the store's record, not the file's\n" << second;
    std::filesystem::remove_all(folder);
}

// Another device's progress arriving in the key-value store while the player runs (the touch script's cloud change
// with the text stored elsewhere) is merged with the progress the player has (highest level, both rate-prompt flags
// on, the later prompt day, the union of used notifications) and written back while it goes on running: the store's
// file comes to hold the merge, which neither side held, before the player is ended.
TEST(SavedProgress, ProgressArrivingFromAnotherDeviceIsMergedAndWrittenBackWhileThePlayerRuns)
{
    char pattern[] = "/tmp/velmo-saved-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const Home home = MakeHome(folder + "/home");
    const std::string here = ProgressJson(3, false, 2019365, "1");
    const std::string elsewhere = ProgressJson(7, true, 2020001, "4");
    const std::string merged = ProgressJson(7, false, 2020001, "1,4");
    std::filesystem::create_directories(std::filesystem::path(home.storeFile()).parent_path());
    std::ofstream(home.storeFile(), std::ios::binary) << ubiquity::WriteKeyValueText({{"progress", ubiquity::UbiquityValue::String(EncodeSaved(here))}});
    ASSERT_EQ(SavedProgress(home), here);
    const std::string scriptPath = folder + "/change.txt";
    std::ofstream(scriptPath) << "frame 40 cloud-change 0 progress = " << EncodeSaved(elsewhere) << "\n";

    // A run far longer than the wait, ended by the test once the merge is on disk.
    const std::string outputPath = folder + "/output.txt";
    Child child = Child::Start(PlayerCommand(home, 100000, scriptPath), outputPath);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (SavedProgress(home) != merged && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(child.Kill()) << "the player was still running when the merge was written";
    const std::string output = ReadFile(outputPath);
    EXPECT_EQ(SavedProgress(home), merged) << output;
    EXPECT_EQ(LinesWith(output, "Save store: saved progress read, highest level 3").size(), 1u) << output;
    EXPECT_EQ(LinesWith(output, "Cloud store: the key-value store was changed elsewhere").size(), 1u) << output;
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_TRUE(LinesWith(output, "unreadable").empty()) << output;
    std::filesystem::remove_all(folder);
}

TEST(SavedProgress, AFewRunsKilledAtRandomMomentsLeaveAStateTheyWroteAndTheLevelNeverGoesBack)
{
    KillRuns(3, 2026, 1);
}
