// The notification test screen's two requests in a player process (--scene NotificationScreen, 480 x 800) against a
// loopback server: an address typed into row 0, then row 1 asks the server for a notification (a GET whose address
// carries the seven arguments); and, with a device token in the host's settings, the registration id the scene's push
// switch makes the manager ask for is posted to the server as a form.
#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/URLConnection/Tests/Support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

int RowMiddle(int row)
{
    return 37 + row * 85 + 40;
}

std::string Tap(int frame, int y)
{
    return " --touch 'frame " + std::to_string(frame) + " began 0 240 " + std::to_string(y) + "' --touch 'frame " + std::to_string(frame + 1) +
           " ended 0 240 " + std::to_string(y) + "'";
}

std::vector<loopback_http::Request> RequestsFor(const loopback_http::Server& server, const std::string& path)
{
    std::vector<loopback_http::Request> found;
    for (const loopback_http::Request& request : server.Requests())
        if (request.target.substr(0, request.target.find('?')) == path)
            found.push_back(request);
    return found;
}

// A fresh folder holding the tests' bundle, so the player's home is made beside it; empty when it cannot be made.
std::string FolderWithBundle(const std::string& name)
{
    std::string pattern = "/tmp/velmo-notification-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return std::string();
    return symlink(VELMO_TEST_BUNDLE_PATH, (pattern + "/VelmoPlayerTests.app").c_str()) == 0 ? pattern : std::string();
}

// The player over the folder's bundle in the notification screen scene, 480 x 800 at scale 1.
std::string Player(const std::string& folder)
{
    return std::string(VELMO_PLAYER_PATH) + " --bundle '" + folder + "/VelmoPlayerTests.app' --scene NotificationScreen --screen 480x800@1";
}

// Touch lines that tap row 0's field and type `address` through the on-screen keyboard.
std::string TypeAddress(const std::string& address)
{
    return Tap(5, RowMiddle(0)) + " --touch 'frame 8 keyboard text " + address + "' --touch 'frame 10 keyboard done'";
}

TEST(NotificationRequestsProcess, RowOneAsksTheServerForANotificationWithTheSevenArguments)
{
    loopback_http::Server server;
    loopback_http::Route answer;
    answer.body = "queued";
    server.SetRoute("/tests/notify", answer);
    server.SetRoute("/tests/register", answer);

    const std::string folder = FolderWithBundle("requests");
    ASSERT_FALSE(folder.empty());
    const std::string output = RunCommand(Player(folder) + " --frames 90" + TypeAddress(server.Address("/tests")) + Tap(12, RowMiddle(1)));
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_TRUE(RequestsFor(server, "/tests/register").empty()) << "nothing asked for a registration id";

    const std::vector<loopback_http::Request> asked = RequestsFor(server, "/tests/notify");
    ASSERT_EQ(asked.size(), 1u) << output;
    EXPECT_EQ(asked[0].method, "GET");
    const std::string& target = asked[0].target;
    EXPECT_EQ(target.rfind("/tests/notify?id=4&title=Test+server+notification&text=Sent+by+the+test+server+to+", 0), 0u) << target;
    EXPECT_NE(target.find("&badge=1&profile=reminder&nonce=0."), std::string::npos) << target;
}

// The form's "name=value" pairs in their order.
std::vector<std::pair<std::string, std::string>> FormPairs(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t start = 0; start <= body.size();)
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        pairs.emplace_back(pair.substr(0, equals), equals == std::string::npos ? std::string() : pair.substr(equals + 1));
        start = end + 1;
    }
    return pairs;
}

// The first run stores the typed address; the second reads it back on start, which initialises the manager with push
// on, the host answers the registration with its token on the next frame, and the screen posts the hexadecimal id.
TEST(NotificationRequestsProcess, AHeardRegistrationIdIsPostedToTheServerAsAForm)
{
    loopback_http::Server server;
    loopback_http::Route answer;
    answer.body = "registered";
    server.SetRoute("/tests/register", answer);

    const std::string folder = FolderWithBundle("upload");
    ASSERT_FALSE(folder.empty());
    const std::string player = Player(folder);
    const std::string typed = RunCommand(player + " --frames 16" + TypeAddress(server.Address("/tests")));
    EXPECT_TRUE(RequestsFor(server, "/tests/register").empty()) << "no token without the host's settings\n" << typed;
    std::ofstream(folder + "/velmo-home/Library/HostSettings.txt") << "deviceToken = 0A1b2c3D\n";
    const std::string output = RunCommand(player + " --frames 40");
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;

    const std::vector<loopback_http::Request> posted = RequestsFor(server, "/tests/register");
    ASSERT_EQ(posted.size(), 1u) << output;
    EXPECT_EQ(posted[0].method, "POST");
    EXPECT_EQ(posted[0].target, "/tests/register");
    EXPECT_NE(posted[0].Header("Content-Type").find("application/x-www-form-urlencoded"), std::string::npos) << posted[0].Header("Content-Type");
    const auto pairs = FormPairs(posted[0].body);
    ASSERT_EQ(pairs.size(), 3u) << posted[0].body;
    EXPECT_EQ(pairs[0].first, "deviceId");
    EXPECT_EQ(pairs[1], std::make_pair(std::string("provider"), std::string("apns")));
    EXPECT_EQ(pairs[2], std::make_pair(std::string("id"), std::string("0a1b2c3d"))) << "the token in lower-case hexadecimal";
}
} // namespace
