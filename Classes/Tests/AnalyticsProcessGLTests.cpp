// velmo-player as a process with an analytics event address in its services file, against a loopback server: the
// run's events (the scene loads and the game's own custom events) arrive in one batch at quit; answered with 500 they
// stay archived and arrive with the next run's batch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/URLConnection/Tests/Support/LoopbackHttpServer.h"

namespace
{
namespace fs = std::filesystem;
using level_tool_output::RunCommand;

std::vector<loopback_http::Request> EventPosts(const loopback_http::Server& server)
{
    std::vector<loopback_http::Request> found;
    for (const loopback_http::Request& request : server.Requests())
        if (request.target == "/v1/events" && request.method == "POST")
            found.push_back(request);
    return found;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
} // namespace

TEST(AnalyticsProcess, TheRunsEventsArriveAndAFailedUploadArrivesNextRun)
{
    loopback_http::Server server;
    loopback_http::Route failing;
    failing.status = 500;
    failing.reason = "Server Error";
    server.SetRoute("/v1/events", failing);

    char pattern[] = "/tmp/velmo-analytics-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string bundle = folder + "/VelmoPlayer.app";
    fs::copy(VELMO_BUNDLE_PATH, bundle, fs::copy_options::recursive);
    std::ofstream(folder + "/services.txt") << "analyticsEventAddress = " << server.Address("/v1/events") << "\n";
    const std::string command = "cd " + folder + " && " + std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --services " + folder +
                                "/services.txt --frames 120 --fixed-fps 60";

    const std::string first = RunCommand(command);
    const std::vector<loopback_http::Request> refused = EventPosts(server);
    ASSERT_EQ(refused.size(), 1u) << first;
    EXPECT_EQ(refused[0].Header("data_retry_count"), "1");
    EXPECT_EQ(Count(refused[0].body, "\"name\":\"app_start\""), 1u) << refused[0].body;
    EXPECT_GE(Count(refused[0].body, "\"name\":\"velmo.sceneLoad\""), 1u) << refused[0].body;
    EXPECT_EQ(refused[0].body.rfind("{\"header\":{\"appid\":\"local\",\"sessionid\":", 0), 0u) << refused[0].body;

    server.SetRoute("/v1/events", loopback_http::Route());
    const std::string second = RunCommand(command);
    const std::vector<loopback_http::Request> all = EventPosts(server);
    ASSERT_EQ(all.size(), 3u) << second;
    // The archived batch of the first run goes out again, as it was, beside this run's own batch.
    size_t resent = 0;
    for (size_t i = 1; i < all.size(); ++i)
    {
        resent += all[i].body == refused[0].body ? 1 : 0;
        EXPECT_EQ(Count(all[i].body, "\"name\":\"app_start\""), 1u) << all[i].body;
        EXPECT_EQ(all[i].Header("event_count"), refused[0].Header("event_count"));
    }
    EXPECT_EQ(resent, 1u);
    size_t archived = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        archived += entry.path().string().find("ArchivedEvents/") != std::string::npos ? 1 : 0;
    EXPECT_EQ(archived, 0u);
    fs::remove_all(folder);
}
