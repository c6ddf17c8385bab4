// Runs of velmo-player winning levels, each killed with SIGKILL at a random moment, on one home folder until the last
// level is saved, then on a fresh one. Each run plays from the level the home's saved progress holds (the level tool's
// script for that start). After each kill the saved texts must read as the store writes them, hold no level the child
// could not have reached, never a level below the one saved before, and no record may have fallen back to its defaults.
#pragma once

#include "Classes/Tests/SavedProgressRuns.h"

#include <chrono>
#include <map>
#include <random>
#include <thread>

namespace saved_progress
{
constexpr char kDefaultSettings[] =
    "{\"audioChannel0\":true,\"audioChannel1\":true,\"audioChannel2\":true,\"gameServicesSignIn\":false,\"seenKeys\":[]}";

inline size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// `lastLevel`: the last level the children's scripts play.
inline void KillRuns(int runs, unsigned seed, int lastLevel)
{
    std::mt19937 random(seed);
    char pattern[] = "/tmp/velmo-kills-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::map<int, std::string> scripts;
    std::map<int, int> lastFrames;
    const auto scriptFrom = [&](int level) {
        if (scripts.count(level) == 0)
        {
            const std::string script = TouchScript(level, lastLevel);
            scripts[level] = folder + "/from" + std::to_string(level) + ".txt";
            lastFrames[level] = LastFrameOf(script);
            std::ofstream(scripts[level]) << script;
        }
        return scripts[level];
    };

    // A whole run, timed, is the span the kills are drawn from; it saves every level won.
    const Home whole = MakeHome(folder + "/whole");
    const auto started = std::chrono::steady_clock::now();
    const std::string fromStart = scriptFrom(0);
    const std::string output = RunCommand(PlayerCommand(whole, lastFrames[0] + 60, fromStart));
    double span = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(LevelOf(SavedProgress(whole)), lastLevel + 1) << SavedProgress(whole) << "\n" << output;

    int homes = 0;
    Home home = MakeHome(folder + "/home0");
    int saved = 0;
    int killedRuns = 0;
    // Runs go on until `runs` children were killed while they ran: a child that ends before its kill still has its
    // saved state checked, but does not count (the timed run may have been slower than the machine is now).
    for (int run = 0; killedRuns < runs && run < 4 * runs; ++run)
    {
        if (saved > lastLevel)
        {
            home = MakeHome(folder + "/home" + std::to_string(++homes));
            saved = 0;
        }
        SCOPED_TRACE("run " + std::to_string(run) + " from level " + std::to_string(saved));
        const std::string outputPath = folder + "/run.txt";
        const std::string script = scriptFrom(saved);
        Child child = Child::Start(PlayerCommand(home, lastFrames[saved] + 60, script), outputPath);
        ASSERT_GT(child.pid, 0);
        // Within this run's own length: a run from a later level is shorter.
        const double length = span * (lastFrames[saved] + 60) / (lastFrames[0] + 60);
        const double moment = std::uniform_real_distribution<double>(0.1, length)(random);
        std::this_thread::sleep_for(std::chrono::duration<double>(moment));
        if (child.Kill())
            ++killedRuns;
        else  // it took less than `moment`: later moments are drawn from that shorter span
            span = std::min(span, moment * (lastFrames[0] + 60) / (lastFrames[saved] + 60));

        const std::string printed = ReadFile(outputPath);
        const std::string progress = SavedProgress(home);
        if (progress.empty())
        {
            EXPECT_EQ(saved, 0) << "a home that held progress lost its file";
        }
        else
        {
            const int level = LevelOf(progress);
            ASSERT_GE(level, 0) << "not a state the store writes: " << progress;
            EXPECT_GE(level, saved) << "the level went back";
            EXPECT_LE(level, lastLevel + 1) << "a level the child could not have won";
            saved = std::max(saved, level);
        }
        const std::string settings = SavedPreference(home, "settings");
        EXPECT_TRUE(settings == "<none>" || DecodeSaved(settings) == kDefaultSettings) << settings;
        EXPECT_EQ(SavedCloudText(home, "progress.unreadable"), "<none>") << printed;
        EXPECT_EQ(SavedPreference(home, "settings.unreadable"), "<none>");
        EXPECT_EQ(Count(printed, "unreadable"), 0u) << printed;
    }
    EXPECT_EQ(killedRuns, runs) << "the kills came while the children ran";
    std::filesystem::remove_all(folder);
}
} // namespace saved_progress
