// velmo-player's notifications as a process: the tests' bundle's probe schedules a notification two seconds ahead
// and sees it delivered two seconds of the player's clock later; a run opened by notification 5 reports it once;
// the launch file and the remote-notification script lines are checked before the run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/Tests/LevelToolOutput.h"

namespace
{
using level_tool_output::LinesStartingWith;
using level_tool_output::LinesWith;

struct PlayerRunResult
{
    int status;
    std::string output;
};

PlayerRunResult NotificationsPlayer(const std::string& arguments)
{
    PlayerRunResult run{-1, ""};
    FILE* pipe = popen((std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Folder()
{
    char pattern[] = "/tmp/velmo-notify-run-XXXXXX";
    return mkdtemp(pattern);
}

// The frame number after "in frame " on the first line holding `what`; -1 when none.
int FrameOf(const std::string& output, const std::string& what)
{
    const auto lines = LinesStartingWith(output, what);
    if (lines.empty())
        return -1;
    const size_t at = lines[0].find("in frame ");
    return at == std::string::npos ? -1 : std::atoi(lines[0].c_str() + at + 9);
}

// The frame the first display-link tick drew ("velmo-player: tick 1 frame N"); -1 when not printed.
int FrameOfFirstTick(const std::string& output)
{
    const auto lines = LinesWith(output, "velmo-player: tick 1 frame ");
    return lines.empty() ? -1 : std::atoi(lines[0].c_str() + lines[0].find("frame ") + 6);
}

// The probe schedules in its Start, in the launch frame, which runs at the clock of the first tick's frame; two
// seconds of the player's clock are 60 ticks at 30 frames a second, and the notification is seen in the frame that
// starts then.
TEST(NotificationsProcess, AScheduledNotificationIsDelivered60FramesOnAt30FramesASecond)
{
    const PlayerRunResult run = NotificationsPlayer("--frames 80 --fixed-fps 30");
    ASSERT_EQ(run.status, 0) << run.output;
    const int scheduled = FrameOf(run.output, "Probe scheduled a notification 2 s ahead");
    const int delivered = FrameOf(run.output, "Probe notification delivered");
    const int firstTick = FrameOfFirstTick(run.output);
    ASSERT_GT(scheduled, 0) << run.output;
    ASSERT_GE(firstTick, scheduled) << run.output;
    EXPECT_EQ(delivered - firstTick, 60) << run.output;
    EXPECT_EQ(LinesStartingWith(run.output, "Probe notification delivered").size(), 1u) << "once: it does not repeat";
    EXPECT_TRUE(LinesWith(run.output, "launched by notification").empty()) << "no launch notification";
}

TEST(NotificationsProcess, ARunOpenedByNotification5ReportsItOnce)
{
    const std::string folder = Folder();
    struct Case { const char* json; size_t reports; };
    const Case cases[] = {{R"({"id": "5", "level": "14"})", 1}, {R"({"id": 5})", 1}, {R"({"id": "6"})", 0},
                          {R"({"aps": {"alert": "Come back"}, "id": "5"})", 0}};  // remote: its alert, not its id, is remembered
    for (const Case& c : cases)
    {
        std::ofstream(folder + "/launch.json") << c.json;
        const PlayerRunResult run = NotificationsPlayer("--frames 10 --fixed-fps 30 --launch-notification " + folder + "/launch.json");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(LinesStartingWith(run.output, "Probe: launched by notification 5").size(), c.reports) << c.json << "\n" << run.output;
    }
    std::system(("rm -rf " + folder).c_str());
}

TEST(NotificationsProcess, ABadLaunchFileIsLoggedAndTheRunGoesOnWithoutIt)
{
    const std::string folder = Folder();
    for (const char* text : {"{\"id\": ", "[1, 2]", ""})
    {
        std::ofstream(folder + "/launch.json") << text;
        const PlayerRunResult run = NotificationsPlayer("--frames 4 --fixed-fps 30 --launch-notification " + folder + "/launch.json");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(LinesWith(run.output, "launched without a notification").size(), 1u) << text << "\n" << run.output;
    }
    const PlayerRunResult missing = NotificationsPlayer("--frames 2 --launch-notification " + folder + "/none.json");
    EXPECT_EQ(missing.status, 0) << missing.output;
    EXPECT_EQ(LinesWith(missing.output, "launched without a notification").size(), 1u) << missing.output;
    std::system(("rm -rf " + folder).c_str());
}

TEST(NotificationsProcess, RemoteNotificationLinesAreCheckedBeforeTheRun)
{
    const PlayerRunResult good = NotificationsPlayer(R"(--frames 6 --fixed-fps 30 --touch "frame 3 remote-notification {\"aps\": {\"alert\": \"Hello\"}}")");
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_TRUE(LinesWith(good.output, "A remote notification was refused").empty()) << good.output;

    for (const char* line : {"frame 3 remote-notification {\\\"aps\\\":", "frame x remote-notification {}", "frame 3 remote-notification [1]"})
    {
        const PlayerRunResult bad = NotificationsPlayer(std::string("--frames 2 --touch \"") + line + "\"");
        EXPECT_EQ(bad.status, 2) << line << "\n" << bad.output;
        EXPECT_FALSE(LinesWith(bad.output, "remote-notification").empty()) << bad.output;
    }

    const std::string folder = Folder();
    std::ofstream(folder + "/script.txt") << "frame 1 began 0 10 10\nframe 2 remote-notification {\"aps\": \n";
    const PlayerRunResult badFile = NotificationsPlayer("--frames 2 --touches " + folder + "/script.txt");
    EXPECT_EQ(badFile.status, 2) << badFile.output;
    EXPECT_FALSE(LinesWith(badFile.output, "script.txt:2:").empty()) << "the file and line are named\n" << badFile.output;
    std::system(("rm -rf " + folder).c_str());

    const PlayerRunResult help = NotificationsPlayer("--help");
    EXPECT_FALSE(LinesWith(help.output, "--launch-notification FILE").empty()) << help.output;
    EXPECT_FALSE(LinesWith(help.output, "frame <n> remote-notification <json>").empty()) << help.output;
}
} // namespace
