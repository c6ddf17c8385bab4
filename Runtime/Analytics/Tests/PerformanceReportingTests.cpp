/*
 * Drives the performance reporter through the engine's global callbacks and reads the events it
 * puts into a recording queue. Time comes from a variable the tests set, so the reported
 * microseconds can be compared exactly.
 */
#include <gtest/gtest.h>
#include "Runtime/Analytics/PerformanceReporting.h"
#include "Runtime/Analytics/Tests/Support/CloudTestDoubles.h"

using namespace VelmoEngine::Analytics;

namespace
{
double s_Now = 0.0;
double Now() { return s_Now; }

class PerformanceReportingTest : public ::testing::Test
{
protected:
    void SetUp() override { s_Now = 0.0; }
    // Fires the three callbacks of one scene load in order. The times are seconds and are reported
    // in microseconds, so 0.25 becomes 250000.
    void LoadScene(int32_t index, const char* name)
    {
        EngineCallbacks& callbacks = GetEngineCallbacks();
        callbacks.sceneObjectsLoaded.Invoke(1, nullptr, 0);
        callbacks.sceneLoadTimes.Invoke(SceneLoadTimes{index, 0.25f, 1.5f, 0.0f, 2.0f}, name);
        callbacks.sceneObjectsAwakened.Invoke(1, nullptr, 0);
    }
    size_t Count(const std::string& type) const
    {
        size_t n = 0;
        // An envelope counts once if it contains the type member, wherever that stands in the
        // text.
        for (const std::string& envelope : m_Queue.envelopes)
            n += envelope.find("\"type\":\"" + type + "\"") != std::string::npos ? 1 : 0;
        return n;
    }

    cloud_tests::FakeClock m_Clock;
    // The reporter is given the queue's address, so the queue is declared first and outlives it.
    cloud_tests::RecordingQueue m_Queue{"perf"};
    PerformanceReporting m_Reporting{&m_Queue, &Now};
};
} // namespace

TEST_F(PerformanceReportingTest, OneStartupEventPerProcessWithTheReachedPoints)
{
    s_Now = 0.00025;
    // These two points are reached before Start and still appear in the startup event, 0.00025
    // seconds as 250.
    GetEngineCallbacks().graphicsInitialized.Invoke();
    s_Now = 0.0005;
    GetEngineCallbacks().beforeFirstScene.Invoke();
    m_Reporting.Start();
    s_Now = 0.001;
    LoadScene(0, "Startup");
    ASSERT_EQ(Count("perf.startupTime.v1"), 1u);
    // The scene's own event is queued first and the startup event after it.
    const std::string& startup = m_Queue.envelopes[1];
    // The clock does not move inside LoadScene, so scene_init and scene_done are equal.
    EXPECT_NE(startup.find(R"("gfx_done":250,"first_scene":500,"scene_init":1000,"scene_done":1000})"), std::string::npos) << startup;
    EXPECT_EQ(startup.find("domain_done"), std::string::npos);
    EXPECT_NE(m_Queue.envelopes[0].find(
                  R"("scene_name":"Startup","scene_index":0,"background_time":250000,"integrate_time":1500000,"ts_integrate_time":0,"total_time":2000000})"),
              std::string::npos)
        << m_Queue.envelopes[0];

    LoadScene(1, "Board");
    // A negative index produces no event, so three loads give two scene events.
    LoadScene(-1, "Kept");
    EXPECT_EQ(Count("perf.startupTime.v1"), 1u);
    EXPECT_EQ(Count("perf.sceneLoadingTime.v1"), 2u);
}

TEST_F(PerformanceReportingTest, NothingIsSentStoppedOrDisabledAndTheStartupEventWaits)
{
    LoadScene(0, "Startup");
    EXPECT_TRUE(m_Queue.envelopes.empty());
    m_Reporting.Start();
    rapidjson::Document off;
    ASSERT_TRUE(ParseConfigText(R"({"performance":{"enabled":"yes"}})", 34, off));
    // The value "yes" turns reporting off, while "TRUE" below turns it on despite its capitals.
    m_Reporting.Config().OnConfig(off);
    LoadScene(1, "Board");
    EXPECT_TRUE(m_Queue.envelopes.empty());
    rapidjson::Document on;
    ASSERT_TRUE(ParseConfigText(R"({"performance":{"enabled":"TRUE"}})", 35, on));
    m_Reporting.Config().OnConfig(on);
    // The first load that is allowed through also brings the startup event that has been waiting
    // since the first scene.
    LoadScene(2, "UI");
    EXPECT_EQ(Count("perf.startupTime.v1"), 1u);
    m_Reporting.Stop();
    LoadScene(2, "UI");
    EXPECT_EQ(Count("perf.sceneLoadingTime.v1"), 1u);
}
