// The remote-configuration stand-in against a loopback server run here on a free port: defaults, a fetch done on a
// later frame, activation, sources, and refused documents, addresses and answers keeping the values as they were.
#include "Platform/RemoteConfig/RemoteConfig.h"

#include "Platform/RemoteConfig/Tests/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace
{
using remote_config_tests::Http;
using remote_config_tests::LoopbackServer;

// Gives each test its own folder with a defaults document covering a whole number, a string, a
// boolean and a fraction.
class RemoteConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-remote-XXXXXX";
        folder = mkdtemp(pattern);
        defaults = folder + "/RemoteConfigDefaults.json";
        std::ofstream(defaults) << R"({"hint_delay": 3, "title": "Hex", "ads": true, "speed": 0.5})";
    }
    void TearDown() override
    {
        // The client outlives the test, so its values and settings are emptied here; this also
        // waits for any worker still running.
        remote_config::Configure({});
        std::system(("rm -rf " + folder).c_str());
    }
    // Frames until the task is done; the count of frames it took.
    static int32_t FramesUntilDone(const std::shared_ptr<const remote_config::FetchTask>& task)
    {
        // Waiting first means the answer is stored before the first Update, so the count is a
        // steady 1 and does not depend on the network's timing. The limit of 10 stops the loop if
        // a task never becomes done.
        remote_config::WaitForFetches();
        int32_t frames = 0;
        while (!task->IsDone() && frames < 10)
        {
            remote_config::Update();
            ++frames;
        }
        return frames;
    }
    std::string folder;
    std::string defaults;
};

TEST_F(RemoteConfigTest, DefaultsThenAFetchedValueOnceActivated)
{
    // The answer leaves out "ads" and "speed", so the test can see a missing key fall back to its
    // default after the activation.
    LoopbackServer server(Http(R"({"hint_delay": 7, "title": "Remote"})"));
    ASSERT_TRUE(remote_config::Configure({defaults, server.Address()}));
    EXPECT_EQ(remote_config::GetValue("hint_delay").AsLong(), 3);
    EXPECT_EQ(remote_config::GetValue("hint_delay").source, remote_config::ValueSource::kDefault);
    EXPECT_TRUE(remote_config::GetValue("ads").AsBool());
    EXPECT_DOUBLE_EQ(remote_config::GetValue("speed").AsDouble(), 0.5);
    EXPECT_EQ(remote_config::GetValue("unknown").source, remote_config::ValueSource::kNone);
    EXPECT_EQ(remote_config::GetValue("unknown").text, "");

    auto task = remote_config::Fetch();
    EXPECT_FALSE(task->IsDone()) << "done on a later frame, never inside the call";
    EXPECT_EQ(FramesUntilDone(task), 1);
    EXPECT_TRUE(task->Succeeded());
    // The path in the configured address is the one asked for.
    EXPECT_EQ(server.Request(), "GET /config HTTP/1.1");
    EXPECT_EQ(remote_config::GetValue("hint_delay").AsLong(), 3) << "fetched values wait for the activation";
    EXPECT_TRUE(remote_config::Activate());
    EXPECT_EQ(remote_config::GetValue("hint_delay").AsLong(), 7);
    EXPECT_EQ(remote_config::GetValue("hint_delay").source, remote_config::ValueSource::kRemote);
    EXPECT_EQ(remote_config::GetValue("title").text, "Remote");
    EXPECT_EQ(remote_config::GetValue("speed").source, remote_config::ValueSource::kDefault);
    EXPECT_FALSE(remote_config::Activate()) << "nothing new fetched";
}

TEST_F(RemoteConfigTest, RefusedAnswersAndAddressesFailTheFetchAndKeepTheValues)
{
    // In turn: cut-off JSON, an array as a value, an array at the top, a good body under a 404,
    // bytes that are not HTTP, and a string with a byte that is not valid UTF-8.
    const std::string answers[] = {Http("{\"a\": 1", "200 OK"), Http(R"({"a": [1]})"), Http(R"([1, 2])"), Http(R"({"a": 1})", "404 Not Found"),
                                   "garbage", Http("{\"a\": \"\xff\"}")};
    for (const std::string& answer : answers)
    {
        // The server lives for one round only. FramesUntilDone waits for the worker, so the
        // transfer is over before the server goes away.
        LoopbackServer server(answer);
        ASSERT_TRUE(remote_config::Configure({defaults, server.Address()}));
        auto task = remote_config::Fetch();
        EXPECT_EQ(FramesUntilDone(task), 1);
        EXPECT_FALSE(task->Succeeded()) << answer;
        EXPECT_FALSE(remote_config::Activate());
        EXPECT_EQ(remote_config::GetValue("hint_delay").AsLong(), 3);
    }
    // Each address breaks one rule: empty, a host that is not loopback, a scheme other than http,
    // port 0, a port above 65535, a space in the path, and a numeric address outside loopback.
    for (const std::string address : {"", "http://example.com:80/config", "https://127.0.0.1:9/x", "http://127.0.0.1:0/x", "http://127.0.0.1:99999/",
                                      "http://127.0.0.1:80/a b", "http://10.0.0.1:80/"})
    {
        ASSERT_TRUE(remote_config::Configure({defaults, address}));
        auto task = remote_config::Fetch();
        // These are refused inside Fetch with no worker started, yet the task still waits for
        // Update; that is why no WaitForFetches is needed here.
        EXPECT_FALSE(task->IsDone());
        remote_config::Update();
        EXPECT_TRUE(task->IsDone()) << address;
        EXPECT_FALSE(task->Succeeded()) << address;
        EXPECT_EQ(remote_config::GetValue("title").text, "Hex");
    }
}

TEST_F(RemoteConfigTest, AMalformedDefaultsDocumentIsRefused)
{
    // Cut-off JSON, a top-level array, a null, a nested object and an empty file: none is an
    // object of plain values.
    for (const std::string text : {"{", "[]", "{\"a\": null}", "{\"a\": {\"b\": 1}}", ""})
    {
        // The temporary stream closes at the end of this statement, so Configure reads the
        // finished text.
        std::ofstream(defaults, std::ios::trunc) << text;
        EXPECT_FALSE(remote_config::Configure({defaults, ""})) << text;
        EXPECT_EQ(remote_config::GetValue("a").source, remote_config::ValueSource::kNone);
    }
    EXPECT_FALSE(remote_config::Configure({folder + "/missing.json", ""}));
}
} // namespace
