#include <gtest/gtest.h>
#include <filesystem>
#include "Runtime/Connect/CloudServiceSettings.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"

using namespace VelmoEngine::Connect;

TEST(CloudServiceSettingsTest, DefaultsAndRestoreDefaults)
{
    VelmoConnectSettings settings;
    EXPECT_FALSE(settings.m_Enabled || settings.crashReporting.m_Enabled || settings.purchasing.m_Enabled || settings.analytics.m_Enabled ||
                 settings.ads.m_Enabled || settings.performanceReporting.m_Enabled);
    EXPECT_TRUE(settings.analytics.m_InitializeOnStartup);
    EXPECT_TRUE(settings.ads.m_InitializeOnStartup);
    EXPECT_EQ(settings.ads.m_EnabledPlatforms, 0xFFFFFFFFu);
    EXPECT_EQ(settings.m_TestInitMode, 0);

    settings.m_Enabled = settings.m_TestMode = true;
    settings.m_TestInitMode = 2;
    settings.m_TestEventUrl = "http://e";
    settings.m_TestConfigUrl = "http://c";
    settings.crashReporting.m_EventUrl = "http://crash";
    settings.analytics.m_TestEventUrl = "http://ae";
    settings.analytics.m_InitializeOnStartup = false;
    settings.ads.m_GameId = "game";
    settings.ads.m_EnabledPlatforms = 3;
    settings.performanceReporting.m_Enabled = true;
    settings.RestoreDefaults();
    EXPECT_FALSE(settings.m_Enabled || settings.m_TestMode || settings.performanceReporting.m_Enabled);
    EXPECT_EQ(settings.m_TestInitMode, 0);
    EXPECT_STREQ(settings.m_TestEventUrl.c_str(), "http://e");
    EXPECT_STREQ(settings.m_TestConfigUrl.c_str(), "http://c");
    EXPECT_STREQ(settings.crashReporting.m_EventUrl.c_str(), "http://crash");
    EXPECT_STREQ(settings.analytics.m_TestEventUrl.c_str(), "http://ae");
    EXPECT_TRUE(settings.analytics.m_InitializeOnStartup);
    EXPECT_TRUE(settings.ads.m_GameId.empty());
    EXPECT_EQ(settings.ads.m_EnabledPlatforms, 0xFFFFFFFFu);
}

TEST(CloudServiceSettingsTest, TheUserIdFileIsReadAsPlainText)
{
    ScratchDirectory dir;
    ASSERT_TRUE(dir.IsValid());
    const core::string base(dir.Path().c_str());
    std::filesystem::create_directories(dir / "Velmo/p/Analytics");
    std::filesystem::create_directories(dir / "Velmo/q/Cloud/Analytics");
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"a":1,"userid":"abc","b":2})", "abc"},
        {R"({"userid": "abc"})", ""},
        {R"({"userid":"")", ""},
        {R"({"userid":"unterminated)", ""},
        {R"({"user":"abc"})", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        dir.WriteFile("Velmo/p/Analytics/values", c.text);
        EXPECT_STREQ(ReadAnalyticsUserIdFile(base, core::string("p")).c_str(), c.expected) << c.text;
    }
    dir.WriteFile("Velmo/q/Cloud/Analytics/values", R"({"userid":"second"})");
    EXPECT_STREQ(ReadAnalyticsUserIdFile(base, core::string("q")).c_str(), "second");
    EXPECT_TRUE(ReadAnalyticsUserIdFile(base, core::string("none")).empty());
}

TEST(CloudServiceSettingsTest, TheUserIdComesFromThePreferenceTheFileOrIsNew)
{
    ScratchDirectory dir;
    const core::string base(dir.Path().c_str());
    const core::string key("velmo.cloud_userid");
    PlayerPrefsStore::WriteString(key, core::string("00000000000000000000000000000000"));
    std::filesystem::create_directories(dir / "Velmo/p/Analytics");
    dir.WriteFile("Velmo/p/Analytics/values", R"({"userid":"fromfile"})");
    {
        VelmoConnectSettings settings;
        EXPECT_STREQ(settings.GetUserId(base, core::string("p")).c_str(), "fromfile");
        EXPECT_STREQ(PlayerPrefsStore::ReadString(key, core::string()).c_str(), "fromfile");
    }
    PlayerPrefsStore::DeleteKey(key);
    std::filesystem::remove(dir / "Velmo/p/Analytics/values");
    VelmoConnectSettings settings;
    const core::string made = settings.GetUserId(base, core::string("p"));
    EXPECT_EQ(made.size(), 32u);
    EXPECT_STRNE(made.c_str(), "00000000000000000000000000000000");
    EXPECT_STREQ(PlayerPrefsStore::ReadString(key, core::string()).c_str(), made.c_str());
    EXPECT_STREQ(settings.GetUserId(base, core::string("p")).c_str(), made.c_str());
    PlayerPrefsStore::DeleteKey(key);
    const uint8_t bytes[16] = {0x01, 0x02, 0x03, 0x04, 0xab, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0};
    EXPECT_STREQ(GuidText(bytes).c_str(), "10203040ba000000000000000000000f");
}
