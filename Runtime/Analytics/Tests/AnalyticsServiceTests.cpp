/*
 * Checks custom and transaction events, the service's limits and hourly quota, and the parsing of
 * remote configuration. Event tests compare whole envelopes as text, while service tests send
 * through a recording queue and look at both the returned result and what was posted. Time comes
 * from a fake clock whose wall time the quota tests move by hand, so windows open and expire
 * without waiting.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Analytics/VelmoAnalytics.h"
#include "Runtime/Analytics/Tests/Support/CloudTestDoubles.h"

using namespace VelmoEngine::Analytics;
using namespace VelmoEngine::CloudWebService;
using cloud_tests::FakeClock;

namespace
{
// Passes 0 as the time, so the expected texts can hold a fixed "ts":0.
std::string Body(const CloudServiceEvent& event)
{
    core::string out;
    CloudServiceEvent::WriteEnvelope(event, out, 0, nullptr);
    return out.c_str();
}

// The queue is declared before the service that is built on it, so it is constructed first and
// destroyed last.
class AnalyticsServiceTest : public ::testing::Test
{
protected:
    // Parameters are named p0, p1 and so on, so none is refused as a duplicate and each of the
    // first ten adds 2 name bytes plus 4 value bytes.
    AnalyticsSendResult Send(const std::string& name, int parameters = 0)
    {
        UserCustomEvent event{core::string(name.c_str())};
        for (int i = 0; i < parameters; ++i)
            event.AddInt32(("p" + std::to_string(i)).c_str(), i);
        return m_Service.SendCustomEvent(event);
    }
    bool LastContains(const std::string& text) const
    {
        return !m_Queue.envelopes.empty() && m_Queue.envelopes.back().find(text) != std::string::npos;
    }

    FakeClock m_Clock;
    cloud_tests::RecordingQueue m_Queue{"analytics"};
    VelmoAnalytics m_Service{m_Queue};
};
} // namespace

TEST(UserCustomEventTest, ParametersKeepInsertionOrderAndCountSizes)
{
    UserCustomEvent event{core::string("level_won")};
    EXPECT_TRUE(event.AddString("x", core::string("abc")));
    // A repeated name is refused even with another type, and the first value stays: the count is
    // still 1 and the size 4, one name byte plus three text bytes.
    EXPECT_FALSE(event.AddInt32("x", 5));
    EXPECT_EQ(event.ItemCount(), 1u);
    EXPECT_EQ(event.TotalSize(), 4u);
    EXPECT_TRUE(event.AddBool("b", true));
    EXPECT_TRUE(event.AddUInt64("a", UINT64_MAX));
    EXPECT_TRUE(event.AddString("e", core::string()));
    EXPECT_TRUE(event.AddDouble("d", 0.5));
    // Each term is the name byte plus the value: 1 for the bool, 8 for the 64-bit integer, 0 for
    // the empty string and 8 for the double, 25 in total.
    EXPECT_EQ(event.TotalSize(), 4u + 2u + 9u + 1u + 9u);
    // The keys come out as x, b, a, e, d, so they are not sorted, and the largest 64-bit value
    // keeps all its digits, which a double could not hold.
    EXPECT_EQ(Body(event), R"({"type":"custom","ts":0,"name":"level_won","custom_params":{"x":"abc","b":true,"a":18446744073709551615,"e":"","d":0.5}})");
    EXPECT_EQ(Body(UserCustomEvent(core::string("bare"))), R"({"type":"custom","ts":0,"name":"bare"})");
}

TEST(TransactionEventTest, TheReceiptIsWrittenOnlyWithItsParts)
{
    struct Case
    {
        const char* data;
        const char* signature;
        const char* receipt;
    } cases[] = {{"", "", ""}, {"", "sig", R"(,"receipt":{"signature":"sig"})"}, {"d", "s", R"(,"receipt":{"data":"d","signature":"s"})"}};
    // With both parts empty the receipt object is left out, and with only a signature it has no
    // data key.
    for (const Case& c : cases)
    {
        TransactionEvent event(core::string("gems"), core::string("EUR"), core::string(c.data), core::string(c.signature), 42, true, 1.5);
        EXPECT_EQ(event.level, 1u);
        EXPECT_EQ(Body(event), std::string(R"({"type":"transaction","ts":0,"productid":"gems","amount":1.5,"currency":"EUR","transactionid":42,"iap_service":true)") + c.receipt + "}");
    }
}

TEST_F(AnalyticsServiceTest, TheHourlyQuotaRefusesAndReportsOncePerWindow)
{
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Send("e"), kAnalyticsSent) << i;
    EXPECT_EQ(m_Queue.envelopes.size(), 100u);
    // The 101st event is refused, yet the queue grows to 101 because the limit notice is posted in
    // its place. The clock has not moved since the window opened, so the notice shows 0 ms elapsed
    // and the full 3600000 ms remaining.
    EXPECT_EQ(Send("e"), kAnalyticsHourlyQuotaReached);
    ASSERT_EQ(m_Queue.envelopes.size(), 101u);
    EXPECT_TRUE(LastContains(R"("name":"velmo.customLimitReached","custom_params":{"limit":100,"limit_reached_in_msec":0,"time_remaining_in_msec":3600000})"));
    // A further refusal in the same window is counted but posts no second notice.
    EXPECT_EQ(Send("e"), kAnalyticsHourlyQuotaReached);
    EXPECT_EQ(m_Queue.envelopes.size(), 101u);

    FakeClock::wallMs += kQuotaWindowMs;
    // The first event of the new window brings two envelopes: the resume notice at index 101,
    // reporting the two refused events, and then the event itself at index 102.
    EXPECT_EQ(Send("next"), kAnalyticsSent);
    ASSERT_EQ(m_Queue.envelopes.size(), 103u);
    EXPECT_NE(m_Queue.envelopes[101].find(R"("name":"velmo.customLimitResumed","custom_params":{"dropped_events":2})"), std::string::npos);
    EXPECT_TRUE(LastContains(R"("name":"next")"));
    EXPECT_NE(m_Queue.envelopes[0].find(R"({"type":"analytics.custom.v1","msg":{"ts":)"), std::string::npos);
}

TEST_F(AnalyticsServiceTest, AZeroQuotaAcceptsOnlyTheEventThatOpensAWindow)
{
    m_Service.Config().max_event_per_hour = 0;
    // The event that opens a window is accepted without regard to the quota; the second one meets
    // the limit of 0.
    EXPECT_EQ(Send("a"), kAnalyticsSent);
    EXPECT_EQ(Send("b"), kAnalyticsHourlyQuotaReached);
    // A clock that went back opens a new window rather than keeping the old one for ever.
    FakeClock::wallMs -= 10 * kQuotaWindowMs;
    EXPECT_EQ(Send("c"), kAnalyticsSent);
}

TEST_F(AnalyticsServiceTest, LimitsAreCheckedInOrderBeforeTheQuota)
{
    const std::string longest(100, 'n');
    struct Case
    {
        std::string name;
        int parameters;
        AnalyticsSendResult expected;
    } cases[] = {
        {longest, 0, kAnalyticsSent},
        {longest + "n", 0, kAnalyticsTooLong},
        {longest + "n", 11, kAnalyticsTooLong},
        {"x", 11, kAnalyticsTooManyParameters},
        {"x", 10, kAnalyticsSent},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Send(c.name, c.parameters), c.expected) << c.name.size() << " " << c.parameters;
    // Only the two accepted events count towards the quota; the three refused ones use none of it.
    EXPECT_EQ(m_Service.Quota().customEventCount, 2u);
    m_Service.Config().max_total_items_size = 6;
    EXPECT_EQ(Send("x", 1), kAnalyticsSent);  // "p0" + 4 bytes
    // Two parameters take 2 * (2 + 4) = 12 bytes, over the limit of 6.
    EXPECT_EQ(Send("x", 2), kAnalyticsTooLong);
}

TEST_F(AnalyticsServiceTest, TransactionsNeedTheirValuesAndAnEnabledService)
{
    const core::string none;
    EXPECT_EQ(m_Service.SendTransactionEvent(core::string("gems"), none, none, none, false, 1.0), kAnalyticsMissingRequiredValue);
    EXPECT_EQ(m_Service.SendTransactionEvent(core::string("gems"), core::string("EUR"), none, none, false, 1.0), kAnalyticsSent);
    EXPECT_TRUE(LastContains(R"("type":"analytics.transaction.v1")"));
    m_Service.Config().enabled = false;
    // The currency is missing here as well, so this result shows that the disabled check comes
    // before the check for required values.
    EXPECT_EQ(m_Service.SendTransactionEvent(core::string("gems"), none, none, none, false, 1.0), kAnalyticsServiceDisabled);
    EXPECT_EQ(Send("x"), kAnalyticsServiceDisabled);
    EXPECT_EQ(m_Service.SendCustomEventName(core::string("x")), kAnalyticsServiceDisabled);
}

// A script's handler may keep the service after the player's analytics stopped and freed its queue.
TEST_F(AnalyticsServiceTest, ADetachedServiceRefusesEverythingAndPostsNothing)
{
    // The queue still exists in this test, so a post made by mistake would be recorded and fail
    // the last check.
    m_Service.Detach();
    const core::string none;
    EXPECT_EQ(Send("x", 1), kAnalyticsServiceDisabled);
    EXPECT_EQ(m_Service.SendCustomEventName(core::string("x")), kAnalyticsServiceDisabled);
    EXPECT_EQ(m_Service.SendTransactionEvent(core::string("gems"), core::string("EUR"), none, none, false, 1.0), kAnalyticsServiceDisabled);
    m_Service.OnSceneLoaded(core::string("Menu"), 0, 1);
    m_Service.Config().max_event_per_hour = 0;
    // On an attached service a quota of 0 would still accept a window's first event, so the
    // refusal must come from the detachment.
    EXPECT_EQ(Send("y"), kAnalyticsServiceDisabled);
    EXPECT_TRUE(m_Queue.envelopes.empty());
}

TEST_F(AnalyticsServiceTest, SceneLoadsPostPastTheQuota)
{
    m_Service.Config().max_event_per_hour = 0;
    Send("a");
    EXPECT_EQ(Send("b"), kAnalyticsHourlyQuotaReached);
    // Taken after the refusal, so the limit notice is already included and only scene-load posts
    // change the count.
    const size_t before = m_Queue.envelopes.size();
    m_Service.OnSceneLoaded(core::string("Board"), 0, 3);
    ASSERT_EQ(m_Queue.envelopes.size(), before + 1);
    EXPECT_TRUE(LastContains(R"("name":"velmo.sceneLoad","custom_params":{"level_name":"Board","level_num":0,"total_levels":3}})"));
    // A negative scene index and an empty scene name each post nothing.
    m_Service.OnSceneLoaded(core::string("Kept"), -1, 3);
    m_Service.OnSceneLoaded(core::string(), 1, 3);
    EXPECT_EQ(m_Queue.envelopes.size(), before + 1);
}

TEST(AnalyticsConfigTest, SectionsOverwriteOnlyWhatTheyCarry)
{
    struct Case
    {
        const char* json;
        bool enabled;
        uint32_t perHour, items, nameSize;
    } cases[] = {
        {R"({"analytics":{"enabled":false}})", false, 100, 10, 100},
        {R"({"analytics":{"enabled":"TRUE"}})", true, 100, 10, 100},
        {R"({"analytics":{"enabled":"yes"}})", false, 100, 10, 100},
        {R"({"analytics":{"enabled":1,"events":{"custom_event":{"max_event_per_hour":"20"}}}})", true, 20, 10, 100},
        {R"({"analytics":{"events":{"custom_event":{"max_num_of_items":null,"max_name_size":-4}}}})", true, 20, 0, 0},
        {R"({"analytics":{"events":{"custom_event":{"max_name_size":1e30,"max_num_of_items":7.9}}}})", true, 20, 7, UINT32_MAX},
        {R"({"other":{}})", true, 20, 7, UINT32_MAX},
        {R"({"analytics":[1,2]})", true, 20, 7, UINT32_MAX},
    };
    // One object goes through all the rows, so each row's expected values include what earlier
    // rows set: the 20 from the fourth row still holds in the last. Null and negative numbers
    // become 0, 7.9 is cut to 7 and 1e30 is capped at UINT32_MAX.
    AnalyticsConfig config;
    for (const Case& c : cases)
    {
        rapidjson::Document document;
        ASSERT_TRUE(ParseConfigText(c.json, strlen(c.json), document)) << c.json;
        config.OnConfig(document);
        EXPECT_EQ(config.enabled, c.enabled) << c.json;
        EXPECT_EQ(config.max_event_per_hour, c.perHour) << c.json;
        EXPECT_EQ(config.max_num_of_items, c.items) << c.json;
        EXPECT_EQ(config.max_name_size, c.nameSize) << c.json;
    }
}

TEST(AnalyticsConfigTest, BadTextsAreRefusedAndCutOrFlippedOnesDoNoHarm)
{
    const std::string good = R"({"analytics":{"enabled":true,"events":{"custom_event":{"max_event_per_hour":"20","max_num_of_items":3}}}})";
    // In turn: an object cut short, a root that is not an object, a key with a byte that is not
    // valid UTF-8, and an empty text.
    for (const std::string& bad : {std::string("{\"analytics\":{"), std::string("[1]"), std::string("{\"\xff\":1}"), std::string()})
    {
        rapidjson::Document document;
        EXPECT_FALSE(ParseConfigText(bad.data(), bad.size(), document)) << bad;
    }
    const std::string huge(kMaxConfigBytes + 1, ' ');
    rapidjson::Document hugeDocument;
    EXPECT_FALSE(ParseConfigText(huge.data(), huge.size(), hugeDocument));
    // A fixed seed gives the same 2000 texts on each run, so a failing round can be repeated.
    uint32_t seed = 11;
    for (int round = 0; round < 2000; ++round)
    {
        seed = seed * 1103515245u + 12345u;
        // The length ranges from 0 to the full text inclusive, so both an empty and an uncut text
        // can occur.
        std::string text = good.substr(0, (seed >> 8) % (good.size() + 1));
        // Odd rounds also flip one bit of one character, which can leave valid JSON with a
        // different value or key.
        if (round % 2 == 1 && !text.empty())
            text[(seed >> 4) % text.size()] ^= static_cast<char>(1u << (seed % 8));
        AnalyticsConfig config;
        rapidjson::Document document;
        // An accepted text may carry a changed number, so its values are not checked; the point is
        // that OnConfig copes with whatever the parser lets through.
        if (ParseConfigText(text.data(), text.size(), document))
            config.OnConfig(document);
        else
            EXPECT_TRUE(config.enabled && config.max_event_per_hour == 100);  // a refused text keeps the defaults
    }
}

