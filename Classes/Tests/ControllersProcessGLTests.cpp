// Game controllers and the accelerometer in a player process: a controllers file and script lines drive the pads,
// --log-input prints each joystick key change and the frame's acceleration samples, and bad files or lines stop the
// start naming file and line.
#include "Classes/Tests/LevelToolOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

class ControllersProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-controllers-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    static std::string Player(const std::string& options)
    {
        return std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_BUNDLE_PATH + " --fixed-fps 30 " + options;
    }
    static int Status(const std::string& command)
    {
        const int status = std::system((command + " > /dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string folder;
};

// The input lines without the player's prefix ("input <tick>: …").
std::vector<std::string> InputLines(const std::string& output, const std::string& what)
{
    std::vector<std::string> lines;
    for (const std::string& line : LinesWith(output, what))
    {
        const size_t at = line.find("input ");
        if (at != std::string::npos)
            lines.push_back(line.substr(at));
    }
    return lines;
}

TEST_F(ControllersProcessTest, PadsAndTheAccelerometerReachTheInputAtTheirTicks)
{
    const std::string pads = Write("pads.txt", "# two pads\nwired extended motion Velmo Test Pad\nwireless basic still Forwarded Remote\n");
    const std::string script = Write("script.txt",
                                     "frame 5 pad 1 button a down\n"
                                     "frame 5 pad 2 button a down\n"
                                     "frame 8 pad 1 button a up\n"
                                     "frame 10 pad 1 pause\n"
                                     "frame 12 accel 0.5 0 0\n");
    const std::string output = RunCommand(Player("--frames 40 --log-input --controllers " + pads + " --touches " + script));
    const std::vector<std::string> want = {"input 5: joystick button 14 down", "input 5: joystick 1 button 14 down",
                                           "input 5: joystick 2 button 14 down", "input 8: joystick 1 button 14 up",
                                           "input 10: joystick button 0 down", "input 10: joystick 1 button 0 down",
                                           "input 11: joystick button 0 up", "input 11: joystick 1 button 0 up"};
    EXPECT_EQ(InputLines(output, ": joystick "), want) << output;
    // The samples come from the accelerometer's own thread: how many a frame sees varies, the value does not.
    const std::vector<std::string> moved = InputLines(output, "acceleration 0.50 0.00 0.00");
    ASSERT_FALSE(moved.empty()) << output;
    const int firstTick = std::atoi(moved.front().c_str() + 6);
    EXPECT_GE(firstTick, 12) << moved.front();
    EXPECT_TRUE(LinesWith(output, "acceleration 0.00 0.00 -1.00").size() > 0) << "at rest before the line: face up\n" << output;
    // A reading is printed when it changes, not with every sample of every frame: face up, then the line's value.
    EXPECT_EQ(InputLines(output, ": acceleration "),
              (std::vector<std::string>{InputLines(output, "acceleration 0.00 0.00 -1.00").at(0), moved.front()}))
        << output;
}

// What scripts see: the tests' scene's probe reads "joystick button 14" and the default "Horizontal" axis (the left
// stick's x past its dead zone of 0.19) through the managed input class.
TEST_F(ControllersProcessTest, ScriptsSeeTheAggregatedButtonAndTheStickThroughTheDefaultAxes)
{
    const std::string pads = Write("pads.txt", "wired extended still Velmo Test Pad\nwireless extended still Second\n");
    const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH +
                                          " --fixed-fps 30 --frames 14 --controllers " + pads +
                                          " --touch 'frame 4 pad 2 button a down' --touch 'frame 6 pad 1 stick left 0.5 0'"
                                          " --touch 'frame 8 pad 2 button a up'");
    const std::vector<std::string> want = {"Joystick probe: button 14 held, horizontal 0.00", "Joystick probe: button 14 held, horizontal 0.38",
                                           "Joystick probe: button 14 up, horizontal 0.38"};
    EXPECT_EQ(LinesWith(output, "Joystick probe:"), want) << output;
}

// Real pads (--gamepads): without any in /dev/input the run is as without the switch; a virtual pad made through
// uinput, where the machine has it, is pressed and released while the player runs and the input sees both.
TEST_F(ControllersProcessTest, RealGamepadsAreReadWhenTheSwitchAsksForThem)
{
    const level_tool_output::CommandRun quiet = level_tool_output::RunCommandWithStatus(Player("--frames 10 --log-input --gamepads"));
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    const int probe = open("/dev/uinput", O_RDWR | O_CLOEXEC);
    if (probe < 0)
        GTEST_SKIP() << "no virtual pads here: /dev/uinput cannot be opened (" << std::strerror(errno) << ")";
    close(probe);
    if (!std::filesystem::exists("/dev/input"))
        GTEST_SKIP() << "no virtual pads here: there is no /dev/input";
    libevdev* description = libevdev_new();
    libevdev_set_name(description, "Velmo Virtual Pad");
    libevdev_enable_event_type(description, EV_KEY);
    for (unsigned code : {BTN_SOUTH, BTN_EAST, BTN_START})
        libevdev_enable_event_code(description, EV_KEY, code, nullptr);
    libevdev_uinput* pad = nullptr;
    const int made = libevdev_uinput_create_from_device(description, LIBEVDEV_UINPUT_OPEN_MANAGED, &pad);
    libevdev_free(description);
    if (made != 0)
        GTEST_SKIP() << "no virtual pads here: uinput refused the device (" << std::strerror(-made) << ")";
    // The player runs on the real clock for two seconds; the pad's A goes down after half a second and up after one.
    std::thread presses([pad] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        libevdev_uinput_write_event(pad, EV_KEY, BTN_SOUTH, 1);
        libevdev_uinput_write_event(pad, EV_SYN, SYN_REPORT, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        libevdev_uinput_write_event(pad, EV_KEY, BTN_SOUTH, 0);
        libevdev_uinput_write_event(pad, EV_SYN, SYN_REPORT, 0);
    });
    const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_BUNDLE_PATH + " --realtime --frames 60 --log-input --gamepads");
    presses.join();
    libevdev_uinput_destroy(pad);
    const std::vector<std::string> down = InputLines(output, ": joystick 1 button 14 down");
    const std::vector<std::string> up = InputLines(output, ": joystick 1 button 14 up");
    ASSERT_EQ(down.size(), 1u) << output;
    ASSERT_EQ(up.size(), 1u) << output;
    EXPECT_LT(std::atoi(down[0].c_str() + 6), std::atoi(up[0].c_str() + 6)) << output;
}

TEST_F(ControllersProcessTest, BadControllersFilesAndLinesStopTheStartNamingFileAndLine)
{
    const std::string bad = Write("bad.txt", "wired extended still Pad\ncabled basic still Other\n");
    const std::string output = RunCommand(Player("--frames 2 --controllers " + bad));
    EXPECT_NE(output.find(bad + ":2: the attachment \"cabled\""), std::string::npos) << output;
    EXPECT_EQ(Status(Player("--frames 2 --controllers " + bad)), 2);
    EXPECT_EQ(Status(Player("--frames 2 --controllers " + folder + "/missing.txt")), 2);
    const std::string script = Write("script.txt", "frame 2 pad 17 pause\n");
    const std::string lineOutput = RunCommand(Player("--frames 2 --touches " + script));
    EXPECT_NE(lineOutput.find(script + ":1: the controller \"17\""), std::string::npos) << lineOutput;
    EXPECT_EQ(Status(Player("--frames 2 --touches " + script)), 2);
    EXPECT_EQ(Status(Player("--frames 2 --touch 'frame 2 accel 1 nan 0'")), 2);
}
} // namespace
