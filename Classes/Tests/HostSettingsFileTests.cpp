// The one host-settings file: every layer's keys in one file, checked whole (one bad value refuses it for every
// layer), the older notification file under it and the --services file over it.
#include "Classes/HostServiceSettings.h"
#include "Classes/HostSettingsFile.h"
#include "Classes/Velmo/ShellPaths.h"
#include "Platform/Host/HostApplicationPaths.h"
#include "Platform/UserNotifications/UserNotificationCenter.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The tests write files into the Library folder of a throwaway home and read them back through the
// calls that merge them for the notification and service layers. Paths, loaded settings and the
// log callback are shared by the whole process, so the fixture sets them before a test and
// restores them after it. Messages logged in between collect in this vector, which lets a test
// count the complaints a file causes.
std::vector<std::string> s_HostSettingsErrors;

// The log type is ignored, so the counts below cover whatever is logged, not errors alone.
void RecordHostSettingsLog(const LogEntry& entry, LogType, bool) { s_HostSettingsErrors.push_back(entry.message); }

class HostSettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-host-settings-XXXXXX";
        m_Home = mkdtemp(pattern);
        std::filesystem::create_directories(m_Home + "/Library");
        HostApplicationPaths paths;
        paths.library = (m_Home + "/Library").c_str();
        // The folder is switched before the resets and the reload, so that later reads look in
        // this test's home.
        ApplyHostApplicationPaths(paths);
        ResetShellPaths();
        ResetHostServiceSettings();
        ReloadHostSettings();
        s_HostSettingsErrors.clear();
        // Registered last, so nothing logged while the fixture sets itself up is counted.
        GetEngineCallbacks().logEntry.Register(&RecordHostSettingsLog);
    }
    void TearDown() override
    {
        // Unregistered first, so the restoring steps below are not recorded.
        GetEngineCallbacks().logEntry.Unregister(&RecordHostSettingsLog);
        ApplyHostApplicationPaths(HostApplicationPaths());
        ResetShellPaths();
        ResetHostServiceSettings();
        ReloadHostSettings();
        std::filesystem::remove_all(m_Home);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_Home + "/Library/" + name;
        std::ofstream(path, std::ios::trunc) << text;
        // Without the reload a query could still answer from the text read before this write.
        ReloadHostSettings();
        return path;
    }
    std::string m_Home;
};

TEST_F(HostSettingsFileTest, OneFileHoldsTheKeysOfEveryLayer)
{
    Write(kHostSettingsFileName, "# every layer\nreachable = false\ninterstitialLoaded = false\nallowed = 0\nbadge = 3\n"
                                 "deviceToken = 0aff\nsignInSucceeds = false\nremoteSettingsAddress = http://127.0.0.1:9/x\n");
    // Seven keys: the comment line is not counted.
    EXPECT_EQ(LoadedHostSettings().Count(), 7u);
    const user_notifications::UserNotificationSettings notifications = HostUserNotificationSettings();
    EXPECT_FALSE(notifications.allowed);
    EXPECT_EQ(notifications.badge, 3);
    // The token is read as pairs of hex digits: "0a" gives 0x0A and "ff" gives 0xFF.
    EXPECT_EQ(notifications.deviceToken, (std::vector<uint8_t>{0x0A, 0xFF}));
    const HostServiceSettings services = EffectiveHostServiceSettings();
    EXPECT_FALSE(services.signInSucceeds);
    EXPECT_TRUE(services.socialNetworkStarts);
    EXPECT_EQ(services.remoteSettingsAddress, "http://127.0.0.1:9/x");
    EXPECT_TRUE(s_HostSettingsErrors.empty());
}

// A bad value of any one layer refuses the whole file: no layer takes anything of it, and one error line names it.
TEST_F(HostSettingsFileTest, ABadValueOfAnyLayerRefusesTheWholeFileWithOneLine)
{
    const struct
    {
        const char* line;
        const char* named;
    } cases[] = {
        {"reachable = maybe\n", "reachable"},
        {"adShowSucceeds = 1\n", "adShowSucceeds"},
        {"badge = many\n", "badge"},
        {"deviceToken = 0g\n", "deviceToken"},
        {"socialNetworkStarts = yes\n", "socialNetworkStarts"},
        {"sound = off\n", "unknown key"},
        {"signInSucceeds false\n", ":3:"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Both leading lines differ from the defaults (true and 0), so taking either would show
        // below. They also make the case's own line the third, hence ":3:".
        const std::string path = Write(kHostSettingsFileName, std::string("signInSucceeds = false\nbadge = 4\n") + c.line);
        // Cleared after Write, yet one message is expected: the file is read and refused by the
        // query that follows, not by the reload.
        s_HostSettingsErrors.clear();
        EXPECT_EQ(LoadedHostSettings().Count(), 0u);
        ASSERT_EQ(s_HostSettingsErrors.size(), 1u);
        EXPECT_NE(s_HostSettingsErrors[0].find("Host settings refused, the defaults stay: " + path), std::string::npos) << s_HostSettingsErrors[0];
        EXPECT_NE(s_HostSettingsErrors[0].find(c.named), std::string::npos) << s_HostSettingsErrors[0];
        EXPECT_TRUE(EffectiveHostServiceSettings().signInSucceeds) << "the good lines of a refused file are not taken";
        EXPECT_EQ(HostUserNotificationSettings().badge, 0);
        EXPECT_EQ(s_HostSettingsErrors.size(), 1u) << "read once, not once per layer";
    }
}

// Stored files keep working: the older notification file is read under the one file, --services over it.
TEST_F(HostSettingsFileTest, TheOlderFilesAreStillReadUnderAndOverTheOneFile)
{
    Write("UserNotifications.txt", "allowed = 0\nbadge = 5\nregistrationError = offline\n");
    EXPECT_FALSE(HostUserNotificationSettings().allowed) << "the older file alone";
    EXPECT_EQ(HostUserNotificationSettings().badge, 5);
    // Only badge is in both files, so it shows which wins (2 over 5), while allowed and
    // registrationError must come through from the older one.
    Write(kHostSettingsFileName, "badge = 2\nsignInSucceeds = false\nsocialNetworkStarts = false\n");
    const user_notifications::UserNotificationSettings both = HostUserNotificationSettings();
    EXPECT_FALSE(both.allowed);
    EXPECT_EQ(both.badge, 2) << "the one file wins over the older one";
    EXPECT_EQ(both.registrationError, "offline");

    const std::string services = m_Home + "/services.txt";
    // The value named here equals the built-in default and must still beat the false in the one
    // file. The merge therefore has to go by which keys were named, not by which values differ
    // from the defaults.
    std::ofstream(services) << "signInSucceeds = true\n";
    std::string error;
    ASSERT_TRUE(LoadHostServiceSettings(services, error)) << error;
    const HostServiceSettings effective = EffectiveHostServiceSettings();
    EXPECT_TRUE(effective.signInSucceeds) << "--services is read over the one file";
    EXPECT_FALSE(effective.socialNetworkStarts) << "what --services does not name stays the one file's";

    Write("UserNotifications.txt", "allowed = sometimes\n");
    s_HostSettingsErrors.clear();
    const user_notifications::UserNotificationSettings refusedOlder = HostUserNotificationSettings();
    EXPECT_TRUE(refusedOlder.allowed) << "a bad older file gives its defaults";
    EXPECT_EQ(refusedOlder.badge, 2) << "and the one file still counts";
    EXPECT_EQ(s_HostSettingsErrors.size(), 1u);
    // The size check above does not end the test when it fails, so the empty test guards the
    // index.
    EXPECT_TRUE(s_HostSettingsErrors.empty() || s_HostSettingsErrors[0].find("UserNotifications.txt") != std::string::npos);
}

TEST_F(HostSettingsFileTest, WithoutALibraryOrAFileEveryLayerHasItsDefaults)
{
    EXPECT_EQ(LoadedHostSettings().Count(), 0u);
    EXPECT_TRUE(HostUserNotificationSettings().allowed);
    EXPECT_TRUE(EffectiveHostServiceSettings().signInSucceeds);
    ApplyHostApplicationPaths(HostApplicationPaths());
    ResetShellPaths();
    // The file is really written, and its unknown key would be refused with a message if it were
    // read. No keys and no message together show that it was not opened.
    Write(kHostSettingsFileName, "sound = off\n");
    EXPECT_EQ(LoadedHostSettings().Count(), 0u);
    EXPECT_TRUE(s_HostSettingsErrors.empty()) << "no library folder: nothing is read";
}
} // namespace
