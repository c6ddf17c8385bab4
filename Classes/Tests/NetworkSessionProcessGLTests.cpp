// Players on 127.0.0.1: a server that moves a networked object on a known path and buffers a greeting, and two
// clients one after the other, each printing the positions it receives (within the packer's precision of the path)
// and the buffered greeting while the server announces both players and their leaving; and the tests' network
// scene, whose script view calls a buffered RPC; a client that reaches the server by NAT punch-through through our
// facilitator, run here in the test process.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/NetworkSession.h"
#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/NetKit/NatPunchthrough.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
std::string RunPlayer(const std::string& arguments)
{
    return level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " " + arguments);
}

int FreeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

int CountLines(const std::string& output, const std::string& line)
{
    int count = 0;
    std::istringstream lines(output);
    for (std::string l; std::getline(lines, l);)
        count += l == line ? 1 : 0;
    return count;
}
}  // namespace

TEST(NetworkSessionProcess, ClientsFollowTheServersPathAndGetTheBufferedGreeting)
{
    const std::string port = std::to_string(FreeUdpPort());
    std::string server;
    std::thread serverRun([&] { server = RunPlayer("--net-server " + port + " --realtime --frames 480"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string first = RunPlayer("--net-connect 127.0.0.1:" + port + " --realtime --frames 40");
    const std::string second = RunPlayer("--net-connect 127.0.0.1:" + port + " --realtime --frames 40");
    serverRun.join();

    for (const std::string* client : {&first, &second})
    {
        EXPECT_EQ(1, CountLines(*client, "velmo-player: net OnConnectedToServer")) << *client;
        EXPECT_EQ(1, CountLines(*client, "velmo-player: net RPC Greet 42")) << *client;
        EXPECT_EQ(1, CountLines(*client, "velmo-player: net instantiated view AllocatedID: 1 from player 0"))
            << *client;
        int positions = 0;
        std::istringstream lines(*client);
        for (std::string line; std::getline(lines, line);)
        {
            float p[3];
            if (sscanf(line.c_str(), "velmo-player: net position %f %f %f", &p[0], &p[1], &p[2]) != 3)
                continue;
            ++positions;
            const int tick = static_cast<int>(std::lround(p[0] / 0.1f));
            float path[3];
            NetworkSessionPathAt(tick, path);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(path[i], p[i], 1e-4f) << line;
        }
        EXPECT_GE(positions, 10) << *client;
        EXPECT_EQ(std::string::npos, client->find("Unhandled")) << *client;
        EXPECT_EQ(std::string::npos, client->find("was ignored")) << *client;
        EXPECT_EQ(std::string::npos, client->find("were destroyed by the load")) << *client;
    }
    // The data folder's slot-13 manager is the bundle's own stored one, and the frame's slot update steps the peers.
    EXPECT_EQ(1, CountLines(server, "velmo-player: net stepped by the stored network manager (log level 0)")) << server;
    EXPECT_EQ(1, CountLines(server, "velmo-player: net OnPlayerConnected 1")) << server;
    EXPECT_EQ(1, CountLines(server, "velmo-player: net OnPlayerConnected 2")) << server;
    EXPECT_EQ(1, CountLines(server, "velmo-player: net OnPlayerDisconnected 1")) << server;
    EXPECT_EQ(std::string::npos, server.find("Unhandled")) << server;
    EXPECT_EQ(std::string::npos, server.find("not in the connected player list")) << server;
}

// The tests' network scene on a server and a client joining later: the server's script, owning its view, calls
// networkView.RPC buffered to all as it starts; it runs on the server at once and reaches the client from the buffer.
TEST(NetworkSessionProcess, AScriptViewsBufferedRPCReachesTheServerAndALaterClient)
{
    const std::string port = std::to_string(FreeUdpPort());
    const std::string scene = " --bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --scene Network --realtime";
    std::string server;
    std::thread serverRun([&] { server = RunPlayer("--net-server " + port + scene + " --frames 240"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::string client = RunPlayer("--net-connect 127.0.0.1:" + port + scene + " --frames 60");
    serverRun.join();

    for (const std::string* run : {&server, &client})
    {
        EXPECT_NE(std::string::npos, run->find("Loaded scene 'Network'")) << *run;
        EXPECT_EQ(1, CountLines(*run, "Network caller: Hello 7 from player 0")) << *run;
        EXPECT_EQ(std::string::npos, run->find("Exception")) << *run;
        EXPECT_EQ(std::string::npos, run->find("Can't send RPC")) << *run;
        EXPECT_EQ(std::string::npos, run->find("Failed to invoke")) << *run;
    }
    EXPECT_EQ(1, CountLines(client, "velmo-player: net OnConnectedToServer")) << client;
    EXPECT_LT(client.find("velmo-player: net OnConnectedToServer"), client.find("Network caller: Hello 7")) << client;
}

// The session's objects are moved to the kept scene at launch, before the player's first scene loads: that load and
// the board's after it keep them (the same objects, not made again), the server's network clone made at start-up
// included; so does the first load of the tests' network scene.
TEST(NetworkSessionProcess, ObjectsMarkedKeptBeforeTheFirstSceneSurviveItsLoad)
{
    struct Run
    {
        std::string arguments;
        std::string firstScene;
        std::vector<std::string> loads;
    };
    const Run runs[] = {
        {"", "Loaded scene 'Startup' (build index 0", {"Startup", "Board"}},
        {" --bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --scene Network", "Loaded scene 'Network'", {"Network"}},
    };
    for (const Run& run : runs)
    {
        const std::string output =
            RunPlayer("--net-server " + std::to_string(FreeUdpPort()) + run.arguments + " --fixed-fps 30 --frames 40");
        const size_t listening = output.find("velmo-player: net server listening on 127.0.0.1:");
        const size_t firstScene = output.find(run.firstScene);
        ASSERT_NE(std::string::npos, listening) << output;
        ASSERT_NE(std::string::npos, firstScene) << output;
        EXPECT_LT(listening, firstScene) << output;
        // The server's own clone exists before the first load, which must keep it.
        EXPECT_NE(std::string::npos, output.find("velmo-player: net instantiated view AllocatedID: 1 from player"))
            << output;
        for (const std::string& scene : run.loads)
            EXPECT_EQ(1, CountLines(output, "velmo-player: net objects kept through the load of '" + scene + "'")) << output;
        EXPECT_EQ(std::string::npos, output.find("were destroyed by the load")) << output;
    }
}

// The player's open descriptors, listed while it runs: the server's one UDP socket, none without the switches.
TEST(NetworkSessionProcess, WithoutTheSwitchesNoSocketIsOpened)
{
    auto sockets = [](const std::string& arguments) {
        const std::string command = "sh -c '" + std::string(VELMO_PLAYER_PATH) + " " + arguments +
                                    " --realtime --frames 120 > /dev/null 2>&1 & p=$!; sleep 1.2; "
                                    "ls -l /proc/$p/fd | grep -c socket; wait $p'";
        return std::atoi(level_tool_output::RunCommand(command).c_str());
    };
    EXPECT_EQ(0, sockets(""));
    EXPECT_EQ(1, sockets("--net-server " + std::to_string(FreeUdpPort())));
}

namespace
{
// Our facilitator on 127.0.0.1 (a free port), pumped on a thread of its own while players run; what the test
// reads from it is published through atomics.
class FacilitatorRun
{
public:
    FacilitatorRun()
    {
        m_Started = m_Facilitator.Start(0, "127.0.0.1");
        m_Address = m_Facilitator.GetAddress().ToString();
        m_Thread = std::thread([this] {
            while (!m_Stop)
            {
                m_Facilitator.Update();
                const std::vector<netkit::NetGUID> systems = m_Facilitator.GetSystems();
                if (!systems.empty())
                    m_FirstSystem = systems[0].g;
                m_Introductions = m_Facilitator.GetIntroductions();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~FacilitatorRun()
    {
        m_Stop = true;
        m_Thread.join();
    }
    bool Started() const { return m_Started; }
    const std::string& Address() const { return m_Address; }
    // The GUID of the first system that connects to it, waited for up to limitMs; 0 when none came.
    uint64_t WaitForSystem(int limitMs)
    {
        for (int waited = 0; m_FirstSystem == 0 && waited < limitMs; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_FirstSystem;
    }
    int Introductions() const { return m_Introductions; }

private:
    netkit::NatFacilitator m_Facilitator{netkit::CreatePeer()};
    bool m_Started = false;
    std::string m_Address;
    std::atomic<bool> m_Stop{false};
    std::atomic<uint64_t> m_FirstSystem{0};
    std::atomic<int> m_Introductions{0};
    std::thread m_Thread;
};
}  // namespace

// A server linked to our facilitator prints its GUID; a client given that GUID is introduced by the facilitator,
// punches through to the server and joins it (the server's path and greeting reach it as a direct client's do),
// while a client given a GUID the facilitator does not know fails with 69 and its error.
TEST(NetworkSessionProcess, AClientReachesTheServerByNatPunchThroughOurFacilitator)
{
    FacilitatorRun facilitator;
    ASSERT_TRUE(facilitator.Started());
    const std::string via = " --net-facilitator " + facilitator.Address();
    std::string server;
    std::thread serverRun([&] {
        server = RunPlayer("--net-server " + std::to_string(FreeUdpPort()) + via + " --realtime --frames 480");
    });
    const uint64_t guid = facilitator.WaitForSystem(20000);
    std::string client, stray;
    if (guid != 0)
    {
        client = RunPlayer("--net-nat-target " + std::to_string(guid) + via + " --realtime --frames 90");
        stray = RunPlayer("--net-nat-target " + std::to_string(guid ^ 1) + via + " --realtime --frames 30");
    }
    serverRun.join();
    ASSERT_NE(0u, guid) << "the server never reached the facilitator\n" << server;

    EXPECT_EQ(1, CountLines(server, "velmo-player: net server GUID " + std::to_string(guid))) << server;
    EXPECT_EQ(1, CountLines(server, "velmo-player: net OnPlayerConnected 1")) << server;
    EXPECT_EQ(0, CountLines(server, "velmo-player: net OnPlayerConnected 2")) << "the stray client never joins\n"
                                                                             << server;
    EXPECT_EQ(1, facilitator.Introductions());
    EXPECT_EQ(1, CountLines(client, "velmo-player: net OnConnectedToServer")) << client;
    EXPECT_EQ(1, CountLines(client, "velmo-player: net RPC Greet 42")) << client;
    EXPECT_NE(std::string::npos, client.find("velmo-player: net position ")) << client;
    EXPECT_EQ(std::string::npos, client.find("NAT punchthrough attempt")) << client;
    EXPECT_EQ(std::string::npos, client.find("Unhandled")) << client;
    EXPECT_EQ(1, CountLines(stray, "velmo-player: net OnFailedToConnect 69")) << stray;
    EXPECT_NE(std::string::npos, stray.find("NAT target " + std::to_string(guid ^ 1) +
                                            " not connected to NAT facilitator " + facilitator.Address()))
        << stray;
    EXPECT_EQ(0, CountLines(stray, "velmo-player: net OnConnectedToServer")) << stray;
}
