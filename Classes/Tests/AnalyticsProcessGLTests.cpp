// velmo-player as a process with an analytics event address in its services file, against a loopback server: the
// run's events (the app events, the scene loads, the start-up and scene-load times and the game's own custom events)
// are uploaded; answered with 500 they stay archived and arrive with the next run's, which installs nothing again;
// a configuration answered with a server error's page leaves the cached one applied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

std::string UserId(const std::string& body)
{
    const size_t at = body.find("\"userid\":\"");
    return at == std::string::npos ? std::string() : body.substr(at + 10, body.find('"', at + 10) - at - 10);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
// A copy of the bundle in a fresh folder with a services file naming the server's event and configuration
// addresses; the command that runs the player there for 120 frames.
std::string PlayerRunIn(const loopback_http::Server& server, std::string& folder)
{
    char pattern[] = "/tmp/velmo-analytics-XXXXXX";
    folder = mkdtemp(pattern);
    const std::string bundle = folder + "/VelmoPlayer.app";
    fs::copy(VELMO_BUNDLE_PATH, bundle, fs::copy_options::recursive);
    std::ofstream(folder + "/services.txt") << "analyticsEventAddress = " << server.Address("/v1/events") << "\n"
                                            << "analyticsConfigAddress = " << server.Address("") << "\n";
    return "cd " + folder + " && " + std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --services " + folder +
           "/services.txt --frames 120 --fixed-fps 60";
}
} // namespace

// Both runs fall in one wall-clock second now and then, the second continuing the first's session: its batches
// must not take the names of the first run's archived ones.
TEST(AnalyticsProcess, TheRunsEventsArriveAndAFailedUploadArrivesNextRun)
{
    loopback_http::Server server;
    loopback_http::Route failing;
    failing.status = 500;
    failing.reason = "Server Error";
    server.SetRoute("/v1/events", failing);

    loopback_http::Route config;
    config.headers = {{"ETag", "\"p1\""}};
    config.body = R"({"connect":{"session":{"grouping":{"max_num_in_group":2}}}})";
    server.SetRoute("/localproject.json", config);
    std::string folder;
    const std::string command = PlayerRunIn(server, folder);

    const std::string first = RunCommand(command);
    const std::vector<loopback_http::Request> refused = EventPosts(server);
    ASSERT_FALSE(refused.empty()) << first;
    // The configuration comes first; its grouping makes uploads of at most two events.
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ(server.Requests()[0].target, "/localproject.json");
    EXPECT_EQ(server.Requests()[0].Header("appid"), "local.00000000000000000000000000000000");
    EXPECT_FALSE(server.Requests()[0].HasHeader("If-None-Match"));
    std::string firstBodies;
    for (const loopback_http::Request& request : refused)
    {
        EXPECT_LE(std::stoi(request.Header("event_count")), 2) << request.body;
        EXPECT_EQ(request.body.rfind("{\"common\":{\"appid\":\"local.00000000000000000000000000000000\",\"userid\":\"", 0), 0u)
            << request.body;
        EXPECT_NE(request.body.find("\"sessionid\":"), std::string::npos);
        firstBodies += request.body;
    }

    // Refused bodies are sent again after the retry delay (the same body, a higher retry count).
    EXPECT_GE(Count(firstBodies, "\"type\":\"analytics.appStart.v1\""), 1u) << firstBodies;

    server.SetRoute("/v1/events", loopback_http::Route());
    const size_t beforeSecond = server.Requests().size();
    const std::string second = RunCommand(command);
    ASSERT_GT(server.Requests().size(), beforeSecond);
    EXPECT_EQ(server.Requests()[beforeSecond].target, "/localproject.json");
    EXPECT_EQ(server.Requests()[beforeSecond].Header("If-None-Match"), "\"p1\"");
    const std::vector<loopback_http::Request> all = EventPosts(server);
    ASSERT_GT(all.size(), refused.size()) << second;
    // Every batch of the refused run goes out again as it was, beside this run's own batches.
    std::string secondBodies;
    for (size_t i = refused.size(); i < all.size(); ++i)
        secondBodies += all[i].body;
    for (const loopback_http::Request& request : refused)
        EXPECT_NE(secondBodies.find(request.body), std::string::npos) << request.body;
    EXPECT_EQ(Count(secondBodies, "\"name\":\"app_start\""), 2u) << secondBodies;
    // The first run's install, start and stop arrive now; the second run starts a new session but installs nothing.
    EXPECT_EQ(Count(secondBodies, "\"type\":\"analytics.appInstall.v1\""), 1u) << secondBodies;
    EXPECT_EQ(Count(secondBodies, "\"type\":\"analytics.appStart.v1\""), 2u) << secondBodies;
    // The second run's own stop races its quit: it may go out before the handler stops (and then still be archived,
    // as its answer is not waited for: delivery is at least once).
    EXPECT_GE(Count(secondBodies, "\"type\":\"analytics.appStop.v1\""), 1u) << secondBodies;
    EXPECT_EQ(Count(secondBodies, "\"type\":\"analytics.deviceInfo.v1\""), 1u) << secondBodies;
    // The device's members come from the running graphics device: OpenGL ES 3 (renderer type 11) on Mesa.
    const size_t deviceInfo = secondBodies.find("\"type\":\"analytics.deviceInfo.v1\"");
    ASSERT_NE(deviceInfo, std::string::npos);
    const std::string device = secondBodies.substr(deviceInfo, secondBodies.find('\n', deviceInfo) - deviceInfo);
    EXPECT_NE(device.find("\"gfx_api\":11,"), std::string::npos) << device;
    EXPECT_EQ(device.find("\"gfx_name\":\"\""), std::string::npos) << device;
    EXPECT_EQ(device.find("\"max_texture_size\":0,"), std::string::npos) << device;
    EXPECT_NE(device.find("\"gfx_flags\":"), std::string::npos) << device;
    EXPECT_EQ(Count(secondBodies, "\"type\":\"perf.startupTime.v1\""), 2u) << secondBodies;
    EXPECT_GE(Count(secondBodies, "\"name\":\"velmo.sceneLoad\""), 2u) << secondBodies;
    EXPECT_GE(Count(secondBodies, "\"type\":\"perf.sceneLoadingTime.v1\""), 2u) << secondBodies;
    // The user id was made once, kept in the preferences, and carried by both runs.
    EXPECT_EQ(UserId(all.back().body).size(), 32u);
    EXPECT_EQ(UserId(all.back().body), UserId(refused[0].body));
    // What stays archived is at most the second run's stop, posted as the session ended, for the run after.
    std::string left;
    size_t batches = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename() == "e" && entry.path().string().find("/ArchivedEvents/") != std::string::npos)
        {
            ++batches;
            std::ifstream file(entry.path());
            left.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    EXPECT_LE(batches, 1u);
    if (batches == 1)
    {
        EXPECT_EQ(Count(left, "\"type\":\"analytics.appStop.v1\""), 1u) << left;
    }
    fs::remove_all(folder);
}

// A configuration answer that is a server error's page is no configuration: the run after a good one keeps the
// cached copy (its grouping of two events) and the tag that names it, which the third run revalidates.
TEST(AnalyticsProcess, AServerErrorForTheConfigurationKeepsTheCachedOneAndItsTag)
{
    loopback_http::Server server;
    server.SetRoute("/v1/events", loopback_http::Route());
    std::string folder;
    const std::string command = PlayerRunIn(server, folder);
    loopback_http::Route good;
    good.headers = {{"ETag", "\"p1\""}};
    good.body = R"({"connect":{"session":{"grouping":{"max_num_in_group":2}}}})";
    loopback_http::Route errorPage;
    errorPage.status = 500;
    errorPage.reason = "Server Error";
    errorPage.headers = {{"ETag", "\"p2\""}, {"Content-Type", "text/html"}};
    errorPage.body = "<html><body><h1>500 Internal Server Error</h1></body></html>";
    const loopback_http::Route* answers[] = {&good, &errorPage, &errorPage};
    std::vector<std::string> revalidated;
    for (const loopback_http::Route* answer : answers)
    {
        server.SetRoute("/localproject.json", *answer);
        const size_t before = server.Requests().size();
        const std::string output = RunCommand(command);
        const std::vector<loopback_http::Request> requests = server.Requests();
        ASSERT_GT(requests.size(), before) << output;
        EXPECT_EQ(requests[before].target, "/localproject.json");
        revalidated.push_back(requests[before].Header("If-None-Match"));
        size_t posts = 0;
        for (size_t i = before; i < requests.size(); ++i)
            if (requests[i].target == "/v1/events" && requests[i].method == "POST")
            {
                ++posts;
                EXPECT_LE(std::stoi(requests[i].Header("event_count")), 2) << output;
            }
        EXPECT_GT(posts, 0u) << output;
    }
    EXPECT_EQ(revalidated, (std::vector<std::string>{"", "\"p1\"", "\"p1\""}));
    // The cached copy is the good answer's, and no partial download is left beside it.
    size_t configs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        EXPECT_NE(entry.path().filename(), "config.download") << entry.path();
        if (entry.path().filename() != "config" || entry.path().string().find("/Analytics/") == std::string::npos)
            continue;
        ++configs;
        std::ifstream file(entry.path());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), good.body);
    }
    EXPECT_EQ(configs, 1u);
    fs::remove_all(folder);
}
