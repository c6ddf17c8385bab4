#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Analytics/AnalyticsConfig.h"
#include "Runtime/Connect/ConnectConfig.h"
#include "Runtime/Connect/PersistentValues.h"

using namespace VelmoEngine::Connect;

namespace
{
void Apply(ConnectConfig& config, const std::string& json)
{
    rapidjson::Document document;
    ASSERT_TRUE(VelmoEngine::Analytics::ParseConfigText(json.data(), json.size(), document)) << json;
    config.OnConfig(document);
}

std::vector<int32_t> List(const dynamic_array<int32_t>& list) { return std::vector<int32_t>(list.begin(), list.end()); }
} // namespace

TEST(ConnectConfigTest, SectionsChangeOnlyWhatTheyCarry)
{
    ConnectConfig config;
    Apply(config, R"({"connect":{"enabled":false}})");
    EXPECT_FALSE(config.enabled);
    EXPECT_EQ(List(config.appRunningTimeoutSec), (std::vector<int32_t>{60, 120, 120, 300, 600, 900}));
    EXPECT_EQ(List(config.session.dispatchRetrySec), (std::vector<int32_t>{1, 2, 30, 60, 120, 300}));
    EXPECT_EQ(config.session.grouping.maxNumInQueue, 300u);
    EXPECT_EQ(config.protocolVersion, -1);

    struct Case
    {
        const char* list;
        std::vector<int32_t> expected;
    } cases[] = {
        {"[0,0]", {60, 120, 120, 300, 600, 900}},
        {"[0,30,0,90]", {30, 90}},
        {"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25]",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"[\"45\",null]", {45}},
        {"{}", {45}},
    };
    for (const Case& c : cases)
    {
        Apply(config, std::string(R"({"connect":{"app_running_timeout_in_sec":)") + c.list + "}}");
        EXPECT_EQ(List(config.appRunningTimeoutSec), c.expected) << c.list;
    }
    Apply(config, R"({"connect":{"session":{"resume_timeout_in_sec":0,"grouping":{"max_num_in_group":"7","max_timeout_in_sec":-3}}}})");
    EXPECT_EQ(config.session.resumeTimeoutSec, 1800);
    EXPECT_EQ(config.session.grouping.maxNumInGroup, 7u);
    EXPECT_EQ(config.session.grouping.maxTimeoutSec, 0u);
    Apply(config, R"({"connect":{"protocol_version":0,"session":{"resume_timeout_in_sec":90}}})");
    EXPECT_EQ(config.protocolVersion, 0);
    EXPECT_EQ(config.session.resumeTimeoutSec, 90);
}

TEST(PersistentValuesTest, RoundTripAndBadTexts)
{
    PersistentValues values;
    values.configEtag = "\"v7\"";
    values.appInfoHash = 4000000000u;
    values.appInstalled = true;
    values.engineVersion = "2017.1.1f1";
    values.appVersion = "1.0";
    values.quota.customEventTime = 1798573405264ull;
    values.quota.customEventCount = 2;
    const core::string text = values.ToJson();
    EXPECT_STREQ(text.c_str(), R"({"config_etag":"\"v7\"","app_info_hash":4000000000,"app_installed":true,"engine_ver":"2017.1.1f1","app_ver":"1.0","custom_event_time":1798573405264,"custom_event_count":2})");
    PersistentValues read;
    EXPECT_TRUE(read.FromJson(text));
    EXPECT_STREQ(read.ToJson().c_str(), text.c_str());

    EXPECT_FALSE(read.FromJson(core::string()));
    EXPECT_TRUE(read.FromJson(core::string("[1]")));  // not an object: nothing read
    EXPECT_TRUE(read.appInstalled);
    EXPECT_TRUE(read.FromJson(core::string(R"({"app_installed":"no","app_ver":5})")));
    EXPECT_FALSE(read.appInstalled);
    EXPECT_TRUE(read.appVersion.empty());
    EXPECT_EQ(read.appInfoHash, 4000000000u);
    for (size_t cut = 0; cut < text.size(); ++cut)
    {
        PersistentValues partial;
        partial.FromJson(core::string(text.c_str(), cut));
    }
}
