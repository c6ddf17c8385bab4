// Two peers and our facilitator, on the in-memory hub and over UDP on 127.0.0.1: a client behind the facilitator
// reaches its server (not the facilitator), a target the facilitator does not know fails the connect, and a
// master-server redirect moves a server to the new facilitator, through which a client then reaches it.
#include <gtest/gtest.h>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkLog.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"

using namespace netkit;

namespace
{
// Every case over the in-memory hub and over UDP on 127.0.0.1 (the parameter: true for UDP).
class FacilitatorTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(first.Start(0, "127.0.0.1"));
        ASSERT_TRUE(second.Start(0, "127.0.0.1"));
        ASSERT_TRUE(server->manager->InitializeServer(4, 0, "127.0.0.1"));
        ASSERT_TRUE(client->manager->GetPeer().Startup(2, 0, "127.0.0.1"));
        server->manager->SetFacilitatorAddress(first.GetAddress());
        client->manager->SetFacilitatorAddress(first.GetAddress());
        ASSERT_TRUE(server->manager->ConnectToFacilitator());
        ASSERT_TRUE(Pump([&] {
            return first.Knows(ServerGuid()) && server->manager->GetPeer().IsConnected(first.GetAddress());
        }));
    }
    bool Pump(const std::function<bool()>& done, uint64_t limitMs = 3000)
    {
        return PumpUntil({server.get(), client.get()}, [&] {
            first.Update();
            second.Update();
            return done();
        }, limitMs);
    }
    NetGUID ServerGuid() { return server->manager->GetPeer().GetMyGUID(); }
    SystemAddress ServerAddress() { return server->manager->GetPeer().GetInternalID(); }

    Peer* NewPeer() { return GetParam() ? CreatePeer() : new HubPeer(hub); }

    Hub hub;
    NatFacilitator first{NewPeer()};
    NatFacilitator second{NewPeer()};
    std::unique_ptr<TestManager> server = std::make_unique<TestManager>(NewPeer());
    std::unique_ptr<TestManager> client = std::make_unique<TestManager>(NewPeer());
};

// The informational lines are logged from level 1; the level is the process's, so it is put back.
struct NetworkLogLevel
{
    explicit NetworkLogLevel(int level) { SetNetworkDebugLevel(level); }
    ~NetworkLogLevel() { SetNetworkDebugLevel(0); }
};

}  // namespace

TEST_P(FacilitatorTest, AClientReachesItsServerThroughTheFacilitatorNotTheFacilitatorItself)
{
    NetworkLogLevel informational(1);
    LogCapture log;
    ASSERT_EQ(0, client->manager->ConnectThroughFacilitator(ServerGuid(), ""));
    EXPECT_TRUE(client->manager->IsNATPluginAttached());
    ASSERT_TRUE(Pump([&] { return client->Got("OnConnectedToServer", 0); })) << "the client never got its server";
    NetworkManager& c = *client->manager;
    EXPECT_EQ(ServerAddress(), c.GetServerAddress());
    EXPECT_EQ(1, first.GetIntroductions());
    ASSERT_EQ(1u, server->manager->GetPlayers().size());
    EXPECT_EQ(c.GetPeer().GetInternalID(), server->manager->GetPlayers()[0].address);
    EXPECT_TRUE(server->Got("OnPlayerConnected", 1));
    const auto entries = log.Take();
    EXPECT_TRUE(Logged(entries, "Connected to facilitator at " + first.GetAddress().ToString() + "\n"));
    EXPECT_TRUE(Logged(entries, "Doing NAT punch through to " + ServerGuid().ToString() + " using " +
                                    first.GetAddress().ToString() + "\n"));
    EXPECT_TRUE(Logged(entries, "Successfully performed NAT punchthrough to " + ServerAddress().ToString() + "\n"));
    EXPECT_TRUE(Logged(entries, "Successfully accepted NAT punchthrough connection from " +
                                    c.GetPeer().GetInternalID().ToString() + "\n"));
    // The client's state came from the server: its player id and its view-id batches.
    EXPECT_EQ(1, c.GetPlayerID());
    EXPECT_GT(c.GetViewIDAllocator().FreeIdCount(), 0);
    // A plain connect later goes without the plugin.
    c.Disconnect(0, true);
    EXPECT_FALSE(c.IsNATPluginAttached());
}

TEST_P(FacilitatorTest, ATargetTheFacilitatorDoesNotKnowFailsTheConnect)
{
    NetGUID nobody;
    nobody.g = ServerGuid().g ^ 0x5A5A;
    ASSERT_EQ(0, client->manager->ConnectThroughFacilitator(nobody, ""));
    ASSERT_TRUE(Pump([&] { return client->Got("OnFailedToConnect", ID_NAT_TARGET_NOT_CONNECTED); }));
    EXPECT_FALSE(client->Got("OnConnectedToServer", 0));
    EXPECT_FALSE(client->manager->IsClient());
    EXPECT_EQ(0, first.GetIntroductions());
    EXPECT_TRUE(server->manager->GetPlayers().empty()) << "the facilitator is no player";
}

TEST_P(FacilitatorTest, AMasterServerRedirectMovesTheServerToTheNewFacilitator)
{
    std::unique_ptr<Peer> master(NewPeer());
    ASSERT_TRUE(master->Startup(4, 0, "127.0.0.1"));
    MasterServerInterface msi(*server->manager, NewPeer());
    msi.SetMasterServerAddress(master->GetInternalID());
    // 201: the master server (unchanged) and the second facilitator, both as inverted IPv4 and port.
    auto address = [](std::vector<uint8_t>& out, const SystemAddress& a) {
        const uint32_t inverted = ~a.binaryAddress;
        for (int i = 0; i < 4; ++i)
            out.push_back(reinterpret_cast<const uint8_t*>(&inverted)[i]);
        out.push_back(static_cast<uint8_t>(a.port >> 8));
        out.push_back(static_cast<uint8_t>(a.port));
    };
    std::vector<uint8_t> redirect = {201};
    address(redirect, master->GetInternalID());
    address(redirect, second.GetAddress());
    Packet packet;
    packet.systemAddress = master->GetInternalID();
    packet.data = redirect.data();
    packet.length = static_cast<uint32_t>(redirect.size());
    msi.ProcessPacket(packet);
    EXPECT_EQ(second.GetAddress(), server->manager->GetFacilitatorAddress());
    ASSERT_TRUE(Pump([&] { return second.Knows(ServerGuid()) && !first.Knows(ServerGuid()); }))
        << "the redirected server has no facilitator";
    // The previous facilitator's leaving is not a loss to reconnect.
    for (int i = 0; i < 20; ++i)
        Pump([] { return false; }, 1);
    EXPECT_FALSE(server->manager->GetPeer().IsConnected(first.GetAddress()));

    client->manager->SetFacilitatorAddress(second.GetAddress());
    ASSERT_EQ(0, client->manager->ConnectThroughFacilitator(ServerGuid(), ""));
    ASSERT_TRUE(Pump([&] { return client->Got("OnConnectedToServer", 0); }));
    EXPECT_EQ(ServerAddress(), client->manager->GetServerAddress());
    EXPECT_EQ(1, second.GetIntroductions());
}

INSTANTIATE_TEST_SUITE_P(Backends, FacilitatorTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Udp" : "Hub"; });

// Introductions the client plugin did not ask for, or that do not read, are dropped with a logged error and
// never reach the receiver.
TEST(NatPunchthroughClient, IntroductionsItDidNotAskForOrThatDoNotReadAreDropped)
{
    Hub hub;
    HubPeer peer(hub);
    ASSERT_TRUE(peer.Startup(1, 0, nullptr));
    NatPunchthroughClient plugin;
    peer.AttachPlugin(&plugin);
    const SystemAddress stranger = SystemAddress::FromHostPort(0x0100007F, 9);
    NetGUID guid;
    guid.g = 7;
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* logged;  // null: passed on as a 74
    };
    const Case cases[] = {
        {{65}, "Received a malformed NAT introduction from 127.0.0.1:9"},
        {{65, 0, 0, 0, 0, 0, 0, 0, 7, 127, 0, 0, 1}, "Received a malformed NAT introduction from 127.0.0.1:9"},
        {{65, 0, 0, 0, 0, 0, 0, 0, 7, 127, 0, 0, 1, 0, 0, 0}, "Received a malformed NAT introduction from 127.0.0.1:9"},
        {{65, 0, 0, 0, 0, 0, 0, 0, 7, 127, 0, 0, 1, 0x9C, 0x40, 1},
         "Ignored a NAT introduction from 127.0.0.1:9, which this peer did not ask for"},
        {{65, 0, 0, 0, 0, 0, 0, 0, 7, 1, 0, 0, 127, 0x9C, 0x40, 0}, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        peer.PushPacket(stranger, guid, c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        Packet* passed = peer.Receive();
        const auto entries = log.Take();
        if (c.logged != nullptr)
        {
            EXPECT_EQ(nullptr, passed) << c.logged;
            EXPECT_TRUE(Logged(entries, c.logged)) << c.logged;
        }
        else
        {
            ASSERT_NE(nullptr, passed);
            ASSERT_EQ(2u, passed->length);
            EXPECT_EQ(ID_NAT_ATTEMPT_SUCCEEDED, passed->data[0]);
            EXPECT_EQ(0, passed->data[1]);
            EXPECT_EQ("127.0.0.1:40000", passed->systemAddress.ToString());
            EXPECT_TRUE(entries.empty());
        }
        peer.DeallocatePacket(passed);
    }
    peer.DetachPlugin(&plugin);
}
