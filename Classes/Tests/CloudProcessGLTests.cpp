// The iCloud plug-in in the player: the tests' bundle's probe counts runs in the key-value store (two runs on one
// home print "cloud counter 1", then "2"), a touch-script change made elsewhere reaches the game as the manager's
// event (keys printed, an empty key list sends nothing), and a malformed change line is a bad command line.
#include "Classes/Tests/LevelToolOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

class CloudProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-cloud-run-XXXXXX";
        folder = mkdtemp(pattern);
        ASSERT_EQ(symlink(VELMO_TEST_BUNDLE_PATH, (folder + "/VelmoPlayerTests.app").c_str()), 0);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Player(const std::string& options) const
    {
        return std::string(VELMO_PLAYER_PATH) + " --bundle '" + folder + "/VelmoPlayerTests.app' --fixed-fps 30 --frames 8 " + options;
    }
    std::string folder;
};

TEST_F(CloudProcessTest, TwoRunsOnOneHomeCountOneThenTwo)
{
    const std::string first = RunCommand(Player(""));
    EXPECT_EQ(LinesWith(first, "cloud counter"), std::vector<std::string>{"cloud counter 1"}) << first;
    const std::string second = RunCommand(Player(""));
    EXPECT_EQ(LinesWith(second, "cloud counter"), std::vector<std::string>{"cloud counter 2"}) << second;
    EXPECT_TRUE(std::filesystem::exists(folder + "/velmo-home/Library/Ubiquity/KeyValueStore.json"));
}

// Damage, run, damage again, run: each damaged store is kept whole under its own name, the first never written over
// (it may hold the only trace of the player's progress), and each run starts counting afresh.
TEST_F(CloudProcessTest, EachDamagedStoreIsKeptWholeUnderItsOwnName)
{
    const std::string store = folder + "/velmo-home/Library/Ubiquity/KeyValueStore.json";
    std::filesystem::create_directories(folder + "/velmo-home/Library/Ubiquity");
    const std::string damages[] = {R"({"format": 1, "values": {"cloud.counter": {"integer": 41)", std::string("\0\x01" "bit-rot", 9)};
    for (size_t run = 0; run < std::size(damages); ++run)
    {
        std::ofstream(store, std::ios::binary | std::ios::trunc) << damages[run];
        const std::string kept = store + (run == 0 ? ".damaged" : ".damaged." + std::to_string(run));
        const std::string output = RunCommand(Player(""));
        EXPECT_EQ(LinesWith(output, "cloud counter"), std::vector<std::string>{"cloud counter 1"}) << output;
        EXPECT_EQ(LinesWith(output, ("kept as " + kept + ",").c_str()).size(), 1u) << output;
    }
    for (size_t run = 0; run < std::size(damages); ++run)
    {
        std::ifstream in(store + (run == 0 ? ".damaged" : ".damaged." + std::to_string(run)), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), damages[run]) << run;
    }
}

TEST_F(CloudProcessTest, AChangeMadeElsewhereReachesTheGameOnlyWithKeys)
{
    const std::string output = RunCommand(Player("--touch 'frame 4 cloud-change 1 a b' --touch 'frame 5 cloud-change 0'"));
    EXPECT_EQ(LinesWith(output, "cloud change"), std::vector<std::string>{"cloud change [\"a\",\"b\"]"}) << output;
    EXPECT_EQ(LinesWith(output, "reason for iCloud update: InitialSyncChange").size(), 1u) << output;
    EXPECT_EQ(LinesWith(output, "reason for iCloud update: ServerChange").size(), 1u) << output;
}

TEST_F(CloudProcessTest, AMalformedChangeLineIsABadCommandLine)
{
    // A stored text goes with exactly one key.
    for (const char* line : {"frame x cloud-change 1 a", "frame 3 cloud-change", "frame 3 cloud-change -1 a", "frame 3 cloud-change 1 a b = text",
                             "frame 3 cloud-change 1 = text"})
    {
        const int status = std::system((Player(std::string("--touch '") + line + "'") + " > /dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << line;
        EXPECT_EQ(WEXITSTATUS(status), 2) << line;
    }
}
} // namespace
