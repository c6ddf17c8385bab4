#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "Runtime/Connect/CloudServiceSettings.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"
#include "Runtime/Serialize/TypeTree.h"

using namespace VelmoEngine::Connect;

namespace
{
class ConnectSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsurePlayerTypesRegistered(); }
    void TearDown() override
    {
        SetGameManagerInSlot(kConnectSettingsSlot, nullptr);
        for (Object* object : made)
            DeleteObjectNow(object);
    }
    VelmoConnectSettings& Make()
    {
        auto* object = static_cast<VelmoConnectSettings*>(
            Object::Produce(VelmoConnectSettings::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        made.push_back(object);
        return *object;
    }
    std::vector<Object*> made;
};

// The names of a node's children, in order.
std::vector<std::string> ChildNames(TypeTreeNodeRef node)
{
    std::vector<std::string> names;
    for (TypeTreeNodeRef child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.FieldName());
    return names;
}

TypeTreeNodeRef Child(TypeTreeNodeRef node, const char* name)
{
    for (TypeTreeNodeRef child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::string(child.FieldName()) == name)
            return child;
    return TypeTreeNodeRef();
}
}  // namespace

TEST_F(ConnectSettingsTest, TheManagerIsSlot21sClassAndListsItsRecordsInStoredOrder)
{
    EXPECT_STREQ(VelmoConnectSettings::GetTypeRecordStatic()->className, "VelmoConnectSettings");
    EXPECT_EQ(VelmoConnectSettings::GetTypeRecordStatic()->classID, 310);
    VelmoConnectSettings& settings = Make();
    ASSERT_EQ(settings.settingsList.size(), 5u);
    const BaseConnectSettings* expected[] = {&settings.crashReporting, &settings.purchasing, &settings.analytics, &settings.ads,
                                             &settings.performanceReporting};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(settings.settingsList[i], expected[i]) << i;
        EXPECT_EQ(settings.settingsList[i]->GetOwner(), &settings) << i;
    }
    EXPECT_EQ(GetConnectSettings(), nullptr);
    EXPECT_EQ(GetAnalyticsSettings(), nullptr);  // not loaded: the services take that as off
    SetGameManagerInSlot(kConnectSettingsSlot, &settings);
    EXPECT_EQ(GetConnectSettings(), &settings);
    EXPECT_EQ(GetCrashReportingSettings(), &settings.crashReporting);
    EXPECT_EQ(GetAdsSettings(), &settings.ads);
    EXPECT_EQ(GetPerformanceReportingSettings(), &settings.performanceReporting);
}

TEST_F(ConnectSettingsTest, TheStoredLayoutKeepsItsOrderAndRoundTrips)
{
    VelmoConnectSettings& original = Make();
    original.m_Enabled = true;
    original.m_TestEventUrl = "http://events";
    original.m_TestInitMode = 7;
    original.crashReporting.m_Enabled = true;
    original.crashReporting.m_EventUrl = "http://crash";
    original.purchasing.m_TestMode = true;
    original.analytics.m_InitializeOnStartup = false;
    original.analytics.m_TestConfigUrl = "http://config";
    original.ads.m_EnabledPlatforms = 0x5u;
    original.ads.m_GameId = "g-1";
    original.performanceReporting.m_Enabled = true;

    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(original), tree, 0);
    const std::vector<std::string> top = {"m_Enabled", "m_TestMode", "m_TestEventUrl", "m_TestConfigUrl", "m_TestInitMode",
                                          "CrashReportingSettings", "VelmoPurchasingSettings", "VelmoAnalyticsSettings",
                                          "VelmoAdsSettings", "PerformanceReportingSettings"};
    EXPECT_EQ(ChildNames(tree.Root()), top);
    EXPECT_STREQ(Child(tree.Root(), "VelmoAdsSettings").TypeName(), "VelmoAdsSettings");
    EXPECT_EQ(ChildNames(Child(tree.Root(), "CrashReportingSettings")), (std::vector<std::string>{"m_EventUrl", "m_Enabled"}));
    EXPECT_EQ(ChildNames(Child(tree.Root(), "VelmoAdsSettings")),
              (std::vector<std::string>{"m_Enabled", "m_InitializeOnStartup", "m_TestMode", "m_EnabledPlatforms", "m_GameId"}));
    EXPECT_EQ(ChildNames(Child(tree.Root(), "VelmoAnalyticsSettings")),
              (std::vector<std::string>{"m_Enabled", "m_InitializeOnStartup", "m_TestMode", "m_TestEventUrl", "m_TestConfigUrl"}));
    EXPECT_STREQ(Child(tree.Root(), "m_TestInitMode").TypeName(), "int");

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectBytes(original, bytes));
    // Two bools and their padding, the two texts (13 characters padded to 16, then an empty one), the mode, then the
    // crash record's text before its switch.
    ASSERT_GE(bytes.size(), 4u + 4u + 16u + 4u + 4u + 4u + 12u + 4u);
    const size_t crashText = 4 + 4 + 16 + 4 + 4;
    int32_t length = 0;
    std::memcpy(&length, bytes.data() + crashText, 4);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + crashText + 4, 12), "http://crash");
    EXPECT_EQ(bytes[crashText + 16], 1u);

    VelmoConnectSettings& read = Make();
    ASSERT_TRUE(ReadObjectBytes(read, bytes));
    EXPECT_TRUE(read.m_Enabled);
    EXPECT_FALSE(read.m_TestMode);
    EXPECT_STREQ(read.m_TestEventUrl.c_str(), "http://events");
    EXPECT_EQ(read.m_TestInitMode, 7);
    EXPECT_TRUE(read.crashReporting.m_Enabled);
    EXPECT_STREQ(read.crashReporting.m_EventUrl.c_str(), "http://crash");
    EXPECT_TRUE(read.purchasing.m_TestMode);
    EXPECT_FALSE(read.analytics.m_InitializeOnStartup);
    EXPECT_STREQ(read.analytics.m_TestConfigUrl.c_str(), "http://config");
    EXPECT_EQ(read.ads.m_EnabledPlatforms, 0x5u);
    EXPECT_STREQ(read.ads.m_GameId.c_str(), "g-1");
    EXPECT_TRUE(read.performanceReporting.m_Enabled);
}

TEST_F(ConnectSettingsTest, DefaultsAndRestoreDefaults)
{
    VelmoConnectSettings& settings = Make();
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

TEST_F(ConnectSettingsTest, TheUserIdFileIsReadAsPlainText)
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

TEST_F(ConnectSettingsTest, TheUserIdComesFromThePreferenceTheFileOrIsNew)
{
    ScratchDirectory dir;
    const core::string base(dir.Path().c_str());
    const core::string key("velmo.cloud_userid");
    PlayerPrefsStore::WriteString(key, core::string("00000000000000000000000000000000"));
    std::filesystem::create_directories(dir / "Velmo/p/Analytics");
    dir.WriteFile("Velmo/p/Analytics/values", R"({"userid":"fromfile"})");
    {
        VelmoConnectSettings& settings = Make();
        EXPECT_STREQ(settings.GetUserId(base, core::string("p")).c_str(), "fromfile");
        EXPECT_STREQ(PlayerPrefsStore::ReadString(key, core::string()).c_str(), "fromfile");
    }
    PlayerPrefsStore::DeleteKey(key);
    std::filesystem::remove(dir / "Velmo/p/Analytics/values");
    VelmoConnectSettings& settings = Make();
    const core::string id = settings.GetUserId(base, core::string("p"));
    EXPECT_EQ(id.size(), 32u);
    EXPECT_STRNE(id.c_str(), "00000000000000000000000000000000");
    EXPECT_STREQ(PlayerPrefsStore::ReadString(key, core::string()).c_str(), id.c_str());
    PlayerPrefsStore::WriteString(key, core::string("changed"));
    EXPECT_STREQ(settings.GetUserId(base, core::string("p")).c_str(), id.c_str());  // cached for the run
    PlayerPrefsStore::DeleteKey(key);
    const uint8_t bytes[16] = {0x01, 0x02, 0x03, 0x04, 0xab, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0};
    EXPECT_STREQ(GuidText(bytes).c_str(), "10203040ba000000000000000000000f");
}
