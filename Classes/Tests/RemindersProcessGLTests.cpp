// The game's reminders in velmo-player: leaving the game ("app background") schedules one reminder per day offset of
// the start-up scene's settings, each naming the next reminder level not yet used, dated that many days on and moved
// into the allowed hours; a run opened by a reminder starts that reminder's level (and only it), and the reminders
// scheduled after it skip the used one. The notification stand-in prints each scheduled reminder.
#include "Classes/Tests/SavedProgressRuns.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using saved_progress::Home;
using saved_progress::LinesWith;
using saved_progress::MakeHome;
using saved_progress::RunCommand;

// The reminder settings of Content/Notifications/NotificationParameters.asset and the levels of ReminderLevels.asset.
constexpr int kWindowStartHour = 10;
constexpr int kWindowEndHour = 20;

struct Scheduled
{
    std::string title;
    int id = -1;
    time_t at = 0;  // UTC
};

// `velmo-player: notification scheduled: "<title>" id <id> at <YYYY-MM-DD hh:mm:ss>` (UTC).
bool ParseScheduled(const std::string& line, Scheduled& out)
{
    const std::string head = "velmo-player: notification scheduled: \"";
    const size_t start = line.find(head);
    if (start == std::string::npos)
        return false;
    const size_t titleEnd = line.find("\" id ", start + head.size());
    if (titleEnd == std::string::npos)
        return false;
    out.title = line.substr(start + head.size(), titleEnd - start - head.size());
    tm parts{};
    if (std::sscanf(line.c_str() + titleEnd, "\" id %d at %d-%d-%d %d:%d:%d", &out.id, &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &parts.tm_hour,
                    &parts.tm_min, &parts.tm_sec) != 7)
        return false;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    out.at = timegm(&parts);
    return true;
}

// The scheduled reminders printed after the first line holding `after` (all of them when it is empty).
std::vector<Scheduled> ScheduledAfter(const std::string& output, const std::string& after)
{
    const size_t from = after.empty() ? 0 : output.find(after);
    std::vector<Scheduled> found;
    if (from == std::string::npos)
        return found;
    for (const std::string& line : LinesWith(output.substr(from), "notification scheduled:"))
    {
        Scheduled s;
        EXPECT_TRUE(ParseScheduled(line, s)) << line;
        found.push_back(s);
    }
    return found;
}

// The moment moved into the allowed hours of its own day (UTC, the runs' zone): an earlier hour to the window's
// start, a later one to its end, on the hour.
time_t KeptInWindow(time_t at)
{
    tm parts{};
    gmtime_r(&at, &parts);
    if (parts.tm_hour >= kWindowStartHour && parts.tm_hour < kWindowEndHour)
        return at;
    parts.tm_hour = parts.tm_hour < kWindowStartHour ? kWindowStartHour : kWindowEndHour;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    return timegm(&parts);
}

struct GameRun
{
    std::string output;
    time_t before = 0;
    time_t after = 0;
    // The run's fixed clock: the game's "now" is the wall clock when the notification centre took the clock plus the
    // frames' simulated seconds, which a run faster than real time puts ahead of the wall clock at its end.
    time_t simulatedSeconds = 0;
};

// The game's bundle on a home of its own, in UTC, with a touch script of lifecycle lines and, when given, a launch
// notification file.
GameRun PlayGame(const Home& home, int frames, const std::string& script, const std::string& launchFile = "")
{
    const std::string scriptPath = home.folder + "/script.txt";
    std::ofstream(scriptPath) << script;
    std::string command = "TZ=UTC " + saved_progress::PlayerCommand(home, frames, scriptPath);
    if (!launchFile.empty())
        command += " --launch-notification '" + launchFile + "'";
    GameRun run;
    run.simulatedSeconds = (frames + 29) / 30;
    run.before = time(nullptr);
    run.output = RunCommand(command);
    run.after = time(nullptr);
    return run;
}

std::string NewFolder()
{
    char pattern[] = "/tmp/velmo-reminders-XXXXXX";
    return mkdtemp(pattern);
}

// Each expected reminder: its level, title and day offset; the date lies between the window-kept moments that many
// days after the run's start and its end with the fixed clock's lead (whole seconds: the printed date is cut to the
// second).
struct Expected
{
    int id;
    const char* title;
    int days;
};

void ExpectReminders(const std::vector<Scheduled>& scheduled, const std::vector<Expected>& expected, const GameRun& run)
{
    ASSERT_EQ(scheduled.size(), expected.size()) << run.output;
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.id);
        const Scheduled* found = nullptr;
        for (const Scheduled& s : scheduled)
            if (s.id == e.id)
                found = &s;
        ASSERT_NE(found, nullptr) << run.output;
        EXPECT_EQ(found->title, e.title);
        const time_t earliest = KeptInWindow(run.before + e.days * 86400) - 1;
        const time_t latest = KeptInWindow(run.after + run.simulatedSeconds + e.days * 86400) + 1;
        EXPECT_GE(found->at, earliest) << found->at - run.before;
        EXPECT_LE(found->at, latest) << found->at - run.before;
        tm parts{};
        gmtime_r(&found->at, &parts);
        // Whole seconds until the moment are scheduled: a moment moved to the window's start (a run before it) may
        // fire up to a second early.
        const int seconds = (parts.tm_hour * 60 + parts.tm_min) * 60 + parts.tm_sec;
        EXPECT_GE(seconds, kWindowStartHour * 3600 - 1);
        EXPECT_LE(seconds, kWindowEndHour * 3600);
    }
}
} // namespace

TEST(RemindersProcess, LeavingTheGameSchedulesOneReminderPerDayOffsetEachNamingTheNextUnusedLevel)
{
    const std::string folder = NewFolder();
    const Home home = MakeHome(folder + "/home");
    const GameRun run = PlayGame(home, 40, "frame 30 app background\n");
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Reminders: the scheduler lacks").empty()) << run.output;
    const std::vector<Expected> reminders = {
        {1000, "A new puzzle is waiting", 1}, {1001, "Your puzzle misses you", 3}, {1002, "One more puzzle?", 7}};
    // Leaving schedules them from scratch, at once (a paused player runs no further frame).
    const std::string leaving = "-> applicationWillResignActive()";
    ASSERT_NE(run.output.find(leaving), std::string::npos) << run.output;
    ExpectReminders(ScheduledAfter(run.output, leaving), reminders, run);
    // The start-up scheduled the same two frames after it began.
    EXPECT_EQ(ScheduledAfter(run.output, "").size(), 2 * reminders.size()) << run.output;
    // A fresh install has not chosen to sign in: the start-up signs in no one.
    EXPECT_TRUE(LinesWith(run.output, "Game services: sign-in answered").empty()) << run.output;
    // A normal start: the restored level, once.
    EXPECT_EQ(LinesWith(run.output, "analytics: level_start").size(), 1u) << run.output;
    EXPECT_EQ(LinesWith(run.output, "analytics: level_start level=0").size(), 1u) << run.output;
    std::filesystem::remove_all(folder);
}

// An opening by a reminder starts that reminder's level instead of the restored one, once; one whose id names no
// reminder (a push, another program's id) changes nothing and the restored level starts as usual.
TEST(RemindersProcess, AnOpenedReminderStartsItsLevelOnceAndIsNotScheduledAgain)
{
    const struct
    {
        const char* launch;
        int level;
        std::vector<Expected> afterLeaving;
    } cases[] = {
        {R"({"id": "1001"})", 1001, {{1000, "A new puzzle is waiting", 3}, {1002, "One more puzzle?", 7}}},
        {R"({"id": "5"})", 0, {{1000, "A new puzzle is waiting", 1}, {1001, "Your puzzle misses you", 3}, {1002, "One more puzzle?", 7}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.launch);
        const std::string folder = NewFolder();
        const Home home = MakeHome(folder + "/home");
        std::ofstream(folder + "/launch.json") << c.launch;
        const GameRun run = PlayGame(home, 50, "frame 40 app background\n", folder + "/launch.json");
        EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
        EXPECT_EQ(LinesWith(run.output, "analytics: level_start").size(), 1u) << "one start only\n" << run.output;
        EXPECT_EQ(LinesWith(run.output, "analytics: level_start level=" + std::to_string(c.level)).size(), 1u) << run.output;
        EXPECT_EQ(LinesWith(run.output, "analytics: notification_opened level=").size(), c.level != 0 ? 1u : 0u) << run.output;
        // The used reminder is left out: its slot goes to the next slot's level.
        ExpectReminders(ScheduledAfter(run.output, "-> applicationWillResignActive()"), c.afterLeaving, run);
        std::filesystem::remove_all(folder);
    }
}
