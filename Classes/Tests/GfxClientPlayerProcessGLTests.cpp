// Level 0 in a player process with "--gfx-client": the OpenGL ES device behind the threaded device client.
// Without a worker thread ("-force-gfx-st") and with one ("-force-gfx-mt") the frame is the committed one
// byte for byte; with the worker the thread is seen in the process and the shell's GL work never finds the
// context held by the other thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include "Classes/Tests/LevelToolOutput.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"

namespace
{
using level_tool_output::RunCommandWithStatus;

struct ClientRun
{
    int status = -1;
    std::string output;
    std::string screenshot;
    bool workerSeen = false;
};

// Runs the player in the background and looks at its threads' names while it runs (the system keeps
// the first 15 bytes of "VelmoGfxDeviceWorker").
ClientRun RunPlayer(const std::string& name, const std::string& switches)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("velmo-gfx-client-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / (name + ".png")).string();
    const std::string log = (folder / (name + ".txt")).string();
    const std::string player = std::string(VELMO_PLAYER_PATH) + " --bundle '" + VELMO_BUNDLE_PATH + "' --fixed-fps 30 " + switches +
                               " --screenshot '" + shot + "' > '" + log + "' 2>&1";
    const std::string script = player +
                               " & pid=$!; seen=0; while kill -0 $pid 2>/dev/null; do"
                               " if grep -qx VelmoGfxDeviceW /proc/$pid/task/*/comm 2>/dev/null; then seen=1; fi; sleep 0.02; done;"
                               " wait $pid; echo \"status=$? seen=$seen\"";
    const std::string scriptPath = (folder / (name + ".sh")).string();
    std::ofstream(scriptPath) << script << "\n";
    const level_tool_output::CommandRun shell = RunCommandWithStatus("sh '" + scriptPath + "'");
    ClientRun run;
    const size_t at = shell.output.rfind("status=");
    if (at != std::string::npos)
    {
        run.status = std::stoi(shell.output.substr(at + 7));
        run.workerSeen = shell.output.find("seen=1", at) != std::string::npos;
    }
    run.output = ReadFileText(log);
    run.screenshot = ReadFileText(shot);
    std::filesystem::remove(shot);
    std::filesystem::remove(log);
    std::filesystem::remove(scriptPath);
    return run;
}

// Width and height from a PNG's header; 0 when the bytes are not one.
std::pair<uint32_t, uint32_t> PngSize(const std::string& png)
{
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0)
        return {0, 0};
    auto word = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 | uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
    };
    return {word(16), word(20)};
}

TEST(GfxClientPlayerProcessTest, LevelZeroThroughTheClientWithoutWorkerThreadIsTheCommittedFrame)
{
    const ClientRun run = RunPlayer("st", "--gfx-client -force-gfx-st");
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 4000);
    EXPECT_NE(run.output.find("GfxDevice: creating device client; threaded=0\n"), std::string::npos) << run.output.substr(0, 4000);
    EXPECT_FALSE(run.workerSeen);
    const std::string committed = ReadFileText(::velmo_test_paths::TestPath("VELMO_README_PICTURE_PATH"));
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(run.screenshot == committed) << "the frame through the client differs from docs/player-frame.png";
}

TEST(GfxClientPlayerProcessTest, LevelZeroThroughTheThreadedClientRunsOnTheWorkerThread)
{
    const ClientRun run = RunPlayer("mt", "--gfx-client -force-gfx-mt");
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 4000);
    EXPECT_NE(run.output.find("GfxDevice: creating device client; threaded=1\n"), std::string::npos) << run.output.substr(0, 4000);
    EXPECT_TRUE(run.workerSeen) << "no thread named VelmoGfxDeviceWorker while the player ran";
    // Every GL call of the shell ran on the thread that held the context.
    EXPECT_EQ(run.output.find("EGL: cannot make the context current"), std::string::npos) << run.output.substr(0, 4000);
    EXPECT_NE(run.output.find("screenshot of frame 300 written"), std::string::npos) << run.output.substr(0, 4000);
    // The worker runs what the main thread recorded, in order, with data that outlives its use: the
    // frame is the committed one byte for byte.
    const std::string committed = ReadFileText(::velmo_test_paths::TestPath("VELMO_README_PICTURE_PATH"));
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(PngSize(run.screenshot), PngSize(committed));
    EXPECT_TRUE(run.screenshot == committed) << "the frame through the threaded client differs from docs/player-frame.png";
}

// Frame 20 is the first whose menu button had shown another icon's texels (its texture's bytes freed
// and reused before the worker uploaded them): the same early frame through the worker and directly.
TEST(GfxClientPlayerProcessTest, AnEarlyFrameThroughTheThreadedClientIsTheDirectOne)
{
    const ClientRun direct = RunPlayer("direct20", "--frames 20");
    const ClientRun threaded = RunPlayer("mt20", "--frames 20 --gfx-client -force-gfx-mt");
    ASSERT_EQ(direct.status, 0) << direct.output.substr(0, 4000);
    ASSERT_EQ(threaded.status, 0) << threaded.output.substr(0, 4000);
    ASSERT_FALSE(direct.screenshot.empty());
    EXPECT_TRUE(threaded.screenshot == direct.screenshot) << "frame 20 through the threaded client differs from the direct one";
}
}  // namespace
