// velmo-player as a process on the game's bundle, in a home of its own: what the game's start-up hands the ad layer
// and the event tracking, as those stand-ins record it under the home's caches folder (one JSON line each).
#include "Classes/Tests/SavedProgressRuns.h"

namespace
{
using namespace saved_progress;

std::vector<std::string> LinesOf(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class StartupRecordsProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-startup-records-XXXXXX";
        m_Folder = mkdtemp(pattern);
        m_Home = MakeHome(m_Folder + "/home");
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    std::string Caches(const std::string& file) const { return m_Folder + "/home/velmo-home/Library/Caches/" + file; }

    std::string m_Folder;
    Home m_Home;
};

// The remote settings' default placements ("banner|interstitial") are the networks the start-up switches off, each
// before the SDK starts with both ad types (3 and 128); the game shows no ad, so nothing else is recorded.
TEST_F(StartupRecordsProcess, TheStartUpSwitchesOffThePlacementsNetworksAndThenStartsTheAdSdk)
{
    const std::string output = RunCommand(PlayerCommand(m_Home, 30, ""));
    EXPECT_EQ(LinesWith(output, "Ads: "), (std::vector<std::string>{"Ads: network switched off: banner", "Ads: network switched off: interstitial"}))
        << output;
    EXPECT_EQ(LinesOf(Caches("AdMediation/ads.jsonl")),
              (std::vector<std::string>{R"({"disabled": "banner"})", R"({"disabled": "interstitial"})",
                                        R"({"initialized": "velmo-ads", "types": 131})"}))
        << output;
}

// Each analytics event the game logs ("analytics: …" on the console) reaches the engine's custom events and the
// tracking SDK, in that order, with its parameters; a second run appends its own.
TEST_F(StartupRecordsProcess, TheGamesAnalyticsEventsReachTheEngineAndTheSdkInOrder)
{
    const std::vector<std::string> oneRun = {
        R"({"source": "engine", "event": "app_start", "parameters": {}})",
        R"({"source": "sdk", "event": "app_start", "parameters": {}})",
        R"({"source": "engine", "event": "level_start", "parameters": {"level": 0}})",
        R"({"source": "sdk", "event": "level_start", "parameters": {"level": 0}})",
    };
    const std::string first = RunCommand(PlayerCommand(m_Home, 30, ""));
    EXPECT_EQ(LinesWith(first, "analytics: "), (std::vector<std::string>{"analytics: app_start", "analytics: level_start level=0"})) << first;
    EXPECT_EQ(LinesOf(Caches("EventTracking/events.jsonl")), oneRun) << first;

    const std::string second = RunCommand(PlayerCommand(m_Home, 30, ""));
    std::vector<std::string> twoRuns = oneRun;
    twoRuns.insert(twoRuns.end(), oneRun.begin(), oneRun.end());
    EXPECT_EQ(LinesOf(Caches("EventTracking/events.jsonl")), twoRuns) << second;
}
} // namespace
