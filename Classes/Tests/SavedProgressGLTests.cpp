// The player's progress across runs of velmo-player on one home folder: levels 0 to 2 won through the level tool's
// touch script, the player ended, started again on the same home: level 3 is restored and started, and the saved texts
// read as the store wrote them. Then a few runs killed with SIGKILL at random moments (the soak runs many more): what
// is on disk after each kill is a state the child wrote, and the level never goes back.
#include "Classes/Tests/SavedProgressKills.h"

#include <cstdlib>

namespace
{
using namespace saved_progress;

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

TEST(SavedProgress, AFewRunsKilledAtRandomMomentsLeaveAStateTheyWroteAndTheLevelNeverGoesBack)
{
    KillRuns(3, 2026, 1);
}
