// The player's device report and its start-up quality level, in a player process: each report line
// follows the device file it was given, a bad device file is refused naming it, and a preferences
// file in the home chooses the level the run starts at (a level outside the build's is refused).
#include "Classes/Tests/LevelToolOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

// Each test gets a temporary folder with a link to the bundle in it. The player's home,
// velmo-home, lies beside that link, so preferences written by one test reach neither another test
// nor the real bundle's folder.
class DeviceReportProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-device-report-XXXXXX";
        folder = mkdtemp(pattern);
        ASSERT_EQ(symlink(VELMO_BUNDLE_PATH, (folder + "/VelmoPlayer.app").c_str()), 0);
    }
    // remove_all deletes the link itself and does not follow it, so the real bundle stays.
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Player(const std::string& options) const
    {
        return std::string(VELMO_PLAYER_PATH) + " --bundle '" + folder + "/VelmoPlayer.app' --fixed-fps 30 " + options;
    }
    // The name may contain folders, which are created as needed; an existing file is replaced. The
    // stream is a temporary that closes at the end of its statement, so the file is complete
    // before a player is started on it.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = folder + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
        return path;
    }
    // Runs the command for its exit status alone and discards the output. Tests that need both run
    // the same command twice, here and through RunCommand. A command that did not exit normally
    // gives -1, which matches no expected status.
    int Status(const std::string& command) const
    {
        const int status = std::system((command + " > /dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string folder;
};

// The first line of the output that starts with the word, without it ("" when none).
std::string ReportLine(const std::string& output, const std::string& word)
{
    // LinesWith also finds the word in the middle of a line, so the start is checked again. For
    // the word "os", the line "os iOS 11.2" gives "iOS 11.2".
    for (const std::string& line : LinesWith(output, word + " "))
        if (line.rfind(word + " ", 0) == 0)
            return line.substr(word.size() + 1);
    return "";
}

TEST_F(DeviceReportProcessTest, EachLineFollowsTheDeviceFile)
{
    struct Case
    {
        const char* file;
        const char* os;
        const char* model;
        const char* advertising;
    };
    // Each file leaves out something the other sets, so the defaults are checked too: without
    // systemName the system is iOS, without systemVersion it is 10.0, and without an identifier
    // advertising is "none" with tracking off.
    const Case cases[] = {
        {"systemVersion = 11.2\nmodel = iPad5,3\n", "iOS 11.2", "iPad5,3 (not an iPhone)", "none, tracking off"},
        {"systemName = iPhone OS\nmodel = iPhone10,4\nadvertisingIdentifier = 6D92078A-8246-4BA4-AE5B-76104861E7DC\n"
         "advertisingTrackingEnabled = true\n",
         "iPhone OS 10.0", "iPhone10,4 (iPhone)", "6D92078A-8246-4BA4-AE5B-76104861E7DC, tracking on"},
    };
    // The device file does not set the processor; that line has to name the architecture of the
    // machine running the test.
    utsname system;
    ASSERT_EQ(uname(&system), 0);
    for (const Case& c : cases)
    {
        const std::string device = Write("device.txt", c.file);
        const std::string command = Player("--device '" + device + "' --device-report");
        const std::string output = RunCommand(command);
        EXPECT_EQ(Status(command), 0) << output;
        EXPECT_EQ(ReportLine(output, "os"), c.os) << output;
        EXPECT_EQ(ReportLine(output, "cpu"), system.machine) << output;
        EXPECT_EQ(ReportLine(output, "model"), c.model) << output;
        const std::string memory = ReportLine(output, "memory");
        unsigned physical = 0, graphics = 0;
        ASSERT_EQ(std::sscanf(memory.c_str(), "%u MB, graphics %u MB", &physical, &graphics), 2) << memory;
        EXPECT_GT(physical, 0u);
        // The two bounds pin the graphics share without knowing the machine's memory. With 7900 MB
        // the next power of two is 8192 and a quarter of it 2048: 2048 * 4 = 8192 is at least
        // 7900, and 2048 * 2 = 4096 is below it.
        EXPECT_GE(graphics * 4, physical) << "a quarter of the next power of two";
        EXPECT_LT(graphics * 2, physical);
        EXPECT_EQ(ReportLine(output, "displays"), "1 (0 active)") << output;
        const std::string rendering = ReportLine(output, "rendering");
        // Both versions are accepted because the command asks for no particular graphics API.
        EXPECT_TRUE(rendering == "OpenGL ES 2" || rendering == "OpenGL ES 3") << rendering;
        EXPECT_EQ(ReportLine(output, "advertising"), c.advertising) << output;
    }
}

// On Metal the report names the Metal device the run started (it said "rendering none"), and Metal in a window, which
// the layer cannot present to, is refused with one line and status 2 rather than run with no window opened.
TEST_F(DeviceReportProcessTest, TheReportNamesTheMetalDeviceAndMetalInAWindowIsRefused)
{
    const std::string command = Player("--graphics-api metal --device-report");
    const std::string output = RunCommand(command);
    EXPECT_EQ(Status(command), 0) << output;
    const std::vector<std::string> caps = LinesWith(output, "Initializing Metal device caps: ");
    ASSERT_EQ(caps.size(), 1u) << "the run started on Metal\n" << output;
    // Takes what follows the first ": " as the device name, so the report is compared with the
    // device this run announced and no name is fixed in the test.
    const std::string device = caps[0].substr(caps[0].find(": ") + 2);
    EXPECT_EQ(ReportLine(output, "rendering"), "Metal (" + device + ")") << output;

    const std::string window = Player("--graphics-api metal --window --frames 2");
    const std::string refused = RunCommand(window);
    EXPECT_EQ(Status(window), 2) << refused;
    // The whole output is compared, so a start-up line printed before the refusal would fail the
    // test as well.
    EXPECT_EQ(refused, "velmo-player: --graphics-api metal cannot show --window: the Metal layer draws off-screen and presents to no window "
                       "(use es3 or es2 with --window) (see --help)\n");
}

TEST_F(DeviceReportProcessTest, ADeviceValueOutOfRangeIsRefusedNamingTheFile)
{
    const std::string device = Write("bad-device.txt", "advertisingTrackingEnabled = maybe\n");
    const std::string command = Player("--device '" + device + "' --device-report");
    const std::string output = RunCommand(command);
    EXPECT_EQ(Status(command), 2) << output;
    EXPECT_NE(output.find(device + ": advertisingTrackingEnabled must be true or false"), std::string::npos) << output;
    // ReportLine gives an empty string when no line starts with the word, so this shows that the
    // refusal came before any of the report's "os" line.
    EXPECT_EQ(ReportLine(output, "os"), "") << "no report of a refused device";
}

TEST_F(DeviceReportProcessTest, ThePreferencesFileChoosesTheStartingQualityLevel)
{
    // Needed only for the expected message, which names the file by its full path; Write takes the
    // same path relative to the folder.
    const std::string preferences = folder + "/velmo-home/Library/Preferences/velmo-player.json";
    // The build has one level: 0 is chosen, 3 is outside it and refused.
    Write("velmo-home/Library/Preferences/velmo-player.json", R"({"VelmoGraphicsQuality": {"type": "i", "value": 0}})");
    const std::string first = RunCommand(Player("--frames 2"));
    EXPECT_EQ(LinesWith(first, "velmo-player: quality level"), std::vector<std::string>{"velmo-player: quality level 0 (Very Low)"}) << first;
    EXPECT_EQ(LinesWith(first, "is outside the").size(), 0u) << first;

    // Replaces the first file in the same home, so the two runs differ only in the stored value.
    Write("velmo-home/Library/Preferences/velmo-player.json", R"({"VelmoGraphicsQuality": {"type": "i", "value": 3}})");
    const std::string second = RunCommand(Player("--frames 2"));
    EXPECT_EQ(LinesWith(second, "velmo-player: quality level"), std::vector<std::string>{"velmo-player: quality level 0 (Very Low)"}) << second;
    // Both runs print the same line for level 0, so only this message tells a refused 3 from a
    // chosen 0. It must appear exactly once.
    EXPECT_EQ(LinesWith(second, "Quality settings: \"VelmoGraphicsQuality\" = 3 in " + preferences + " is outside the 1 levels; level 0 is used").size(),
              1u)
        << second;
}
}
