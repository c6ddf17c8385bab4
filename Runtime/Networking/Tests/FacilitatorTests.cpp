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

// Nothing listens where the client looks for its facilitator: the kit's failed attempt reaches the scripts.
TEST_P(FacilitatorTest, AnUnreachableFacilitatorFailsTheConnect)
{
    SystemAddress nowhere;
    {
        std::unique_ptr<Peer> gone(NewPeer());
        ASSERT_TRUE(gone->Startup(1, 0, "127.0.0.1"));
        nowhere = gone->GetInternalID();
    }
    client->manager->SetFacilitatorAddress(nowhere);
    LogCapture log;
    ASSERT_EQ(0, client->manager->ConnectThroughFacilitator(ServerGuid(), ""));
    ASSERT_TRUE(Pump([&] { return client->Got("OnFailedToConnect", ID_CONNECTION_ATTEMPT_FAILED); }, 12000));
    EXPECT_TRUE(Logged(log.Take(), "The connection request to " + nowhere.ToString() +
                                       " failed. Are you sure the server can be connected to?"));
    EXPECT_FALSE(client->manager->IsClient());
    EXPECT_EQ(0, first.GetIntroductions());
}

// The facilitator introduces both sides, but one of them never answers the other's probes: the side that asked
// fails its connect with 73, the target only logs that the attempt it received failed.
TEST_P(FacilitatorTest, AnIntroducedPeerThatNeverAnswersFailsTheAttempt)
{
    for (const bool serverSilent : {true, false})
    {
        SCOPED_TRACE(serverSilent ? "the server never answers" : "the client never answers");
        client = std::make_unique<TestManager>(NewPeer());
        ASSERT_TRUE(client->manager->GetPeer().Startup(2, 0, "127.0.0.1"));
        client->manager->SetFacilitatorAddress(first.GetAddress());
        client->manager->GetNatPunchthroughClient().SetAttemptTimeoutMs(400);
        server->manager->GetNatPunchthroughClient().SetAttemptTimeoutMs(400);
        const int introductions = first.GetIntroductions();
        LogCapture log;
        ASSERT_EQ(0, client->manager->ConnectThroughFacilitator(ServerGuid(), ""));
        // Both sides pumped until the facilitator has sent its introductions; from then on one side is silent.
        ASSERT_TRUE(Pump([&] { return first.GetIntroductions() == introductions + 1; }));
        TestManager& heard = serverSilent ? *client : *server;
        const std::string failure = serverSilent
                                        ? "Initiating NAT punchthrough attempt to target " + ServerGuid().ToString() +
                                              " failed\n"
                                        : "Receiving NAT punchthrough attempt from target " +
                                              client->manager->GetPeer().GetMyGUID().ToString() + " failed\n";
        ASSERT_TRUE(PumpUntil({&heard}, [&] {
            first.Update();
            return log.Count(failure) > 0;
        })) << failure;
        if (serverSilent)
            EXPECT_TRUE(client->Got("OnFailedToConnect", ID_NAT_ATTEMPT_FAILED));
        else
            EXPECT_EQ(0, server->Count("OnFailedToConnect")) << "the target only logs it";
        EXPECT_FALSE(client->Got("OnConnectedToServer", 0));
        EXPECT_FALSE(client->manager->IsClient());
        EXPECT_TRUE(server->manager->GetPlayers().empty());
    }
}

// A client on the server's own network reaches it on its internal addresses: each is pinged, and only the NAT
// target's pong is connected to, not that of another system answering at a pinged address under its own GUID.
TEST_P(FacilitatorTest, AClientReachesANatTargetOnAnInternalAddressByTheTargetsPong)
{
    std::unique_ptr<Peer> other(NewPeer());
    ASSERT_TRUE(other->Startup(1, 0, "127.0.0.1"));
    dynamic_array<SystemAddress> addresses;
    addresses.push_back(other->GetInternalID());
    addresses.push_back(ServerAddress());
    LogCapture log;
    NetworkManager& c = *client->manager;
    ASSERT_EQ(0, c.ConnectToInternalAddresses(ServerGuid(), addresses, ""));
    // The other system answers first, while the server is not pumped.
    const std::string otherPong = "Received pong from " + other->GetInternalID().ToString();
    ASSERT_TRUE(PumpUntil({client.get()}, [&] {
        while (Packet* p = other->Receive())
            other->DeallocatePacket(p);
        return log.Count(otherPong) > 0;
    }));
    EXPECT_FALSE(c.GetPeer().IsConnected(other->GetInternalID()));
    ASSERT_TRUE(Pump([&] { return client->Got("OnConnectedToServer", 0); }));
    EXPECT_EQ(ServerAddress(), c.GetServerAddress());
    EXPECT_TRUE(Logged(log.Take(), "Received pong from " + ServerAddress().ToString()));
    EXPECT_EQ(0, client->Count("OnFailedToConnect"));
    EXPECT_EQ(0, first.GetIntroductions()) << "no facilitator is needed on the same network";
}

INSTANTIATE_TEST_SUITE_P(Backends, FacilitatorTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Udp" : "Hub"; });

// Introductions that do not come from the peer's facilitator, that the client plugin did not ask for, or that do
// not read, are dropped with a logged error; one the facilitator sends a target starts an attempt (nothing reaches
// the receiver until the other side is heard).
TEST(NatPunchthroughClient, IntroductionsItDidNotAskForOrThatDoNotReadAreDropped)
{
    Hub hub;
    HubPeer peer(hub);
    ASSERT_TRUE(peer.Startup(1, 0, nullptr));
    NatPunchthroughClient plugin;
    peer.AttachPlugin(&plugin);
    const SystemAddress stranger = SystemAddress::FromHostPort(0x0100007F, 9);
    const SystemAddress facilitator = SystemAddress::FromHostPort(0x0100007F, 50005);
    plugin.SetFacilitator(facilitator);
    NetGUID guid;
    guid.g = 7;
    struct Case
    {
        SystemAddress from;
        std::vector<uint8_t> bytes;
        const char* logged;  // null: an attempt towards 127.0.0.1:40000 starts
    };
    const Case cases[] = {
        {stranger, {65}, "Received a malformed NAT introduction from 127.0.0.1:9"},
        {stranger, {65, 0, 0, 0, 0, 0, 0, 0, 7, 127, 0, 0, 1}, "Received a malformed NAT introduction from 127.0.0.1:9"},
        {stranger, {65, 0, 0, 0, 0, 0, 0, 0, 7, 127, 0, 0, 1, 0, 0, 0},
         "Received a malformed NAT introduction from 127.0.0.1:9"},
        {stranger, {65, 0, 0, 0, 0, 0, 0, 0, 7, 127, 0, 0, 1, 0x9C, 0x40, 1},
         "Ignored a NAT introduction from 127.0.0.1:9, which is not this peer's facilitator"},
        {stranger, {65, 0, 0, 0, 0, 0, 0, 0, 7, 1, 0, 0, 127, 0x9C, 0x40, 0},
         "Ignored a NAT introduction from 127.0.0.1:9, which is not this peer's facilitator"},
        {facilitator, {65, 0, 0, 0, 0, 0, 0, 0, 7, 127, 0, 0, 1, 0x9C, 0x40, 1},
         "Ignored a NAT introduction from 127.0.0.1:50005, which this peer did not ask for"},
        {facilitator, {65, 0, 0, 0, 0, 0, 0, 0, 7, 1, 0, 0, 127, 0x9C, 0x40, 0}, nullptr},
    };
    const SystemAddress introduced = SystemAddress::FromHostPort(0x0100007F, 40000);
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(plugin.WasIntroducedTo(introduced)) << (c.logged ? c.logged : "");
        peer.PushPacket(c.from, guid, c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        Packet* passed = peer.Receive();
        const auto entries = log.Take();
        EXPECT_EQ(nullptr, passed);
        peer.DeallocatePacket(passed);
        if (c.logged != nullptr)
            EXPECT_TRUE(Logged(entries, c.logged)) << c.logged;
        else
        {
            EXPECT_TRUE(entries.empty());
            EXPECT_TRUE(plugin.WasIntroducedTo(introduced));
        }
    }
    peer.DetachPlugin(&plugin);
    EXPECT_FALSE(plugin.WasIntroducedTo(introduced)) << "a detached plugin forgets its attempts";
}

// The punch itself over the hub: two peers introduced by their facilitator hear each other's probes and each gets a
// 74 from the other's address; a probe from a system nobody introduced is dropped. (The side that asked, whose 74
// carries 1, is shown over the facilitator above.)
TEST(NatPunchthroughClient, IntroducedPeersHearEachOtherAndStrangersProbesAreDropped)
{
    Hub hub;
    HubPeer asker(hub), target(hub), stranger(hub);
    for (Peer* p : {static_cast<Peer*>(&asker), static_cast<Peer*>(&target), static_cast<Peer*>(&stranger)})
        ASSERT_TRUE(p->Startup(1, 0, nullptr));
    NatPunchthroughClient askerPlugin, targetPlugin, strangerPlugin;
    asker.AttachPlugin(&askerPlugin);
    target.AttachPlugin(&targetPlugin);
    stranger.AttachPlugin(&strangerPlugin);
    const SystemAddress facilitator = SystemAddress::FromHostPort(0x0100007F, 50005);
    targetPlugin.SetFacilitator(facilitator);
    askerPlugin.SetFacilitator(facilitator);
    // As the facilitator would tell them: [65][other GUID][other IP][other port][asked].
    auto introduce = [&](Peer& to, Peer& other, uint8_t asked) {
        BitStream message;
        message.Write(static_cast<uint8_t>(ID_NAT_CONNECT_AT));
        message.Write(other.GetMyGUID().g);
        message.Write(other.GetInternalID().binaryAddress);
        message.Write(other.GetInternalID().port);
        message.Write(asked);
        to.PushPacket(facilitator, UNASSIGNED_NET_GUID, message.GetData(), message.GetNumberOfBytesUsed());
    };
    introduce(target, asker, 0);
    introduce(asker, target, 0);
    std::vector<std::pair<SystemAddress, std::vector<uint8_t>>> atAsker, atTarget;
    LogCapture log;
    const uint64_t until = Peer::GetTimeMs() + 2000;
    while ((atAsker.empty() || atTarget.empty()) && Peer::GetTimeMs() < until)
    {
        for (auto [peer, into] : {std::pair{static_cast<Peer*>(&asker), &atAsker}, std::pair{static_cast<Peer*>(&target), &atTarget}})
            while (Packet* p = peer->Receive())
            {
                into->emplace_back(p->systemAddress, std::vector<uint8_t>(p->data, p->data + p->length));
                peer->DeallocatePacket(p);
            }
        Peer::Sleep(1);
    }
    ASSERT_EQ(1u, atAsker.size());
    ASSERT_EQ(1u, atTarget.size());
    EXPECT_EQ(target.GetInternalID(), atAsker[0].first);
    EXPECT_EQ((std::vector<uint8_t>{ID_NAT_ATTEMPT_SUCCEEDED, 0}), atAsker[0].second);
    EXPECT_EQ(asker.GetInternalID(), atTarget[0].first);
    EXPECT_EQ((std::vector<uint8_t>{ID_NAT_ATTEMPT_SUCCEEDED, 0}), atTarget[0].second);
    EXPECT_TRUE(log.Take().empty());

    // A stranger probing the target as if it were the asker (its GUID, another address) is not heard.
    uint8_t probe[9] = {1};
    for (int i = 0; i < 8; ++i)
        probe[1 + i] = static_cast<uint8_t>(asker.GetMyGUID().g >> (56 - 8 * i));
    ASSERT_TRUE(stranger.SendUnconnected(target.GetInternalID(), probe, sizeof(probe)));
    EXPECT_EQ(nullptr, target.Receive());
    EXPECT_TRUE(Logged(log.Take(), "Ignored a NAT punch-through probe from " + stranger.GetInternalID().ToString() +
                                       ", which the facilitator did not introduce"));
    EXPECT_EQ(nullptr, stranger.Receive()) << "and gets no answer";
    for (Peer* p : {static_cast<Peer*>(&asker), static_cast<Peer*>(&target), static_cast<Peer*>(&stranger)})
        p->Shutdown(0);
}
