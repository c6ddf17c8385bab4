// velmo-player as a process: the remote settings' defaults come from the bundle's document, and the host's settings
// of every layer from the one file in the home folder's library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/SignInChoice.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

// A folder of the test's own per run: a bundle made of links to the built bundle's parts (so its defaults document
// can be replaced) and the home folder the player keeps beside it.
class HostSettingsRuns
{
public:
    HostSettingsRuns()
    {
        char pattern[] = "/tmp/velmo-host-settings-run-XXXXXX";
        m_Folder = mkdtemp(pattern);
    }
    ~HostSettingsRuns() { std::filesystem::remove_all(m_Folder); }

    // A fresh run folder; `defaults` replaces the bundle's document when given. Answers the run's folder.
    std::string Prepare(const std::string* defaults = nullptr)
    {
        m_Run = m_Folder + "/run" + std::to_string(m_Runs++);
        const std::string bundle = m_Run + "/VelmoPlayer.app";
        std::filesystem::create_directories(bundle);
        for (const auto& entry : std::filesystem::directory_iterator(VELMO_BUNDLE_PATH))
        {
            const std::string name = entry.path().filename().string();
            if (defaults != nullptr && name == "RemoteSettingsDefaults.json")
                continue;
            std::filesystem::create_symlink(entry.path(), bundle + "/" + name);
        }
        if (defaults != nullptr)
            std::ofstream(bundle + "/RemoteSettingsDefaults.json") << *defaults;
        std::filesystem::create_directories(m_Run + "/velmo-home/Library");
        return m_Run;
    }
    void WriteHostSettings(const std::string& text) { std::ofstream(m_Run + "/velmo-home/Library/HostSettings.txt") << text; }
    std::string Run(const std::string& options)
    {
        return RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + m_Run + "/VelmoPlayer.app --fixed-fps 30 " + options);
    }
    const std::string& Folder() const { return m_Folder; }

private:
    std::string m_Folder;
    std::string m_Run;
    int m_Runs = 0;
};

// The remote settings' lines about their defaults document (unreadable or refused).
std::vector<std::string> DefaultsComplaints(const std::string& output)
{
    std::vector<std::string> lines = LinesWith(output, "Remote config: cannot read the defaults");
    for (const std::string& line : LinesWith(output, "Remote config: the defaults"))
        lines.push_back(line);
    return lines;
}

// The built bundle carries the game's own defaults (no user property: "player_group" is empty), a bundle whose
// document names a group has it set at start-up, and a refused document is one line while the run goes on.
TEST(HostSettingsProcess, TheRemoteSettingsDefaultsComeFromTheBundlesDocument)
{
    const std::string document = ReadFileText(std::string(VELMO_BUNDLE_PATH) + "/RemoteSettingsDefaults.json");
    EXPECT_NE(document.find("\"ad_placements\": \"banner|interstitial\""), std::string::npos) << document;

    HostSettingsRuns runs;
    runs.Prepare();
    const std::string plain = runs.Run("--frames 20");
    EXPECT_TRUE(DefaultsComplaints(plain).empty()) << plain;
    // The start-up scene's refresher fetches on the first frame; this host names no address to fetch from.
    EXPECT_EQ(LinesWith(plain, "Remote config: no address to fetch from").size(), 1u) << plain;
    EXPECT_TRUE(LinesWith(plain, "analytics: user property").empty()) << plain;
    EXPECT_EQ(LinesWith(plain, "analytics: app_start").size(), 1u) << plain;

    const std::string grouped = "{\"player_group\": \"from-the-bundle\", \"ad_placements\": \"banner\"}";
    runs.Prepare(&grouped);
    const std::string read = runs.Run("--frames 20");
    EXPECT_EQ(LinesWith(read, "analytics: user property player_group=from-the-bundle").size(), 1u) << read;
    EXPECT_TRUE(DefaultsComplaints(read).empty()) << read;

    const std::string refused = "{\"player_group\": [\"a\"]}";
    runs.Prepare(&refused);
    const std::string kept = runs.Run("--frames 20");
    EXPECT_EQ(LinesWith(kept, "Remote config: the defaults").size(), 1u) << kept;
    EXPECT_TRUE(LinesWith(kept, "analytics: user property").empty()) << kept;
    EXPECT_EQ(LinesWith(kept, "scene load started Board").size(), 1u) << kept;
}

// The services' outcomes come from the one host-settings file; --services is read over it; a file with an unknown
// key is refused with one line and every layer keeps its defaults.
TEST(HostSettingsProcess, TheOneHostSettingsFileSetsTheServicesAndABadOneIsRefusedWhole)
{
    HostSettingsRuns runs;
    // The start-up signs in a player who chose to: the outcome is the services' answer.
    saved_progress::WriteSignInChoice(runs.Prepare(), true);
    runs.WriteHostSettings("# every layer's keys in one file\nreachable = true\ninterstitialLoaded = false\nbadge = 2\nsignInSucceeds = false\n"
                           "socialNetworkStarts = false\n");
    const std::string declined = runs.Run("--frames 40");
    EXPECT_TRUE(LinesWith(declined, "Host settings refused").empty()) << declined;
    EXPECT_EQ(LinesWith(declined, "Game services: sign-in answered false").size(), 1u) << declined;
    EXPECT_EQ(LinesWith(declined, "Social network: initialisation failed").size(), 1u) << declined;

    const std::string services = runs.Folder() + "/services.txt";
    std::ofstream(services) << "signInSucceeds = true\n";
    const std::string over = runs.Run("--frames 40 --services " + services);
    EXPECT_EQ(LinesWith(over, "Game services: sign-in answered true").size(), 1u) << over;
    EXPECT_EQ(LinesWith(over, "Social network: initialisation failed").size(), 1u) << "what --services leaves out stays the file's\n" << over;

    saved_progress::WriteSignInChoice(runs.Prepare(), true);
    runs.WriteHostSettings("signInSucceeds = false\nsoundVolume = 3\n");
    const std::string refused = runs.Run("--frames 40");
    EXPECT_EQ(LinesWith(refused, "Host settings refused, the defaults stay").size(), 1u) << refused;
    EXPECT_EQ(LinesWith(refused, "Game services: sign-in answered true").size(), 1u) << refused;
}

// The entry of a line the output holds exactly as `message`: its lines up to the console's "(Filename: ...)" line.
std::vector<std::string> EntryOf(const std::string& output, const std::string& message)
{
    std::vector<std::string> entry;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line) && line != message)
    {
    }
    if (line != message)
        return entry;
    entry.push_back(line);
    while (std::getline(in, line))
    {
        entry.push_back(line);
        if (line.rfind("(Filename:", 0) == 0)
            break;
    }
    return entry;
}

// The remote config reports from inside the game's managed fetch: its entry carries the managed stack trace and
// names the native place once, on the console's own line (the trace used to add "[file line N]" before it).
TEST(HostSettingsProcess, TheRemoteConfigsReportsNameTheirPlaceOnce)
{
    struct Case
    {
        const char* services;  // the --services file's text
        const char* message;
    };
    const Case cases[] = {
        {"signInSucceeds = true\n", "Remote config: no address to fetch from"},
        {"remoteSettingsAddress = http://example.invalid/settings\n",
         "Remote config: refused to fetch from http://example.invalid/settings (only loopback HTTP addresses)"},
    };
    HostSettingsRuns runs;
    for (const Case& c : cases)
    {
        runs.Prepare();
        const std::string services = runs.Folder() + "/services.txt";
        std::ofstream(services) << c.services;
        const std::string output = runs.Run("--frames 5 --services " + services);
        const std::vector<std::string> entry = EntryOf(output, c.message);
        ASSERT_GE(entry.size(), 2u) << c.message << "\n" << output;
        EXPECT_NE(entry[1].find("StackTraceUtility:ExtractStackTrace"), std::string::npos) << "made inside a managed call\n" << output;
        int places = 0;
        for (const std::string& line : entry)
            places += line.find("RemoteConfig.cpp") != std::string::npos ? 1 : 0;
        EXPECT_EQ(places, 1) << c.message << "\n" << output;
        EXPECT_EQ(entry.back().rfind("(Filename: ../Platform/RemoteConfig/RemoteConfig.cpp Line: ", 0), 0u) << entry.back();
    }
}
} // namespace
