// The notification test screen's two requests in a player process (--scene NotificationScreen, 480 x 800) against a
// loopback server: an address typed into row 0, then row 1 asks the server for a notification (a GET whose address
// carries the seven arguments). The registration upload needs a registration id, which the game's settings (push
// notifications off) never ask for; its tests are the game's (NotificationManagerTests.cpp).
#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/URLConnection/Tests/Support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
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

TEST(NotificationRequestsProcess, RowOneAsksTheServerForANotificationWithTheSevenArguments)
{
    loopback_http::Server server;
    loopback_http::Route answer;
    answer.body = "queued";
    server.SetRoute("/tests/notify", answer);
    server.SetRoute("/tests/register", answer);

    char pattern[] = "/tmp/velmo-notification-requests-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string bundle = folder + "/VelmoPlayerTests.app";
    ASSERT_EQ(symlink(VELMO_TEST_BUNDLE_PATH, bundle.c_str()), 0);
    const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle '" + bundle +
                                          "' --scene NotificationScreen --screen 480x800@1 --frames 90" + Tap(5, RowMiddle(0)) +
                                          " --touch 'frame 8 keyboard text " + server.Address("/tests") + "' --touch 'frame 10 keyboard done'" +
                                          Tap(12, RowMiddle(1)));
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
} // namespace
