// HandlePacket on hand-made packets: the rules for single messages, and random, cut and bit-flipped messages of every
// id the dispatcher reads, from the server's own client and from a stranger.
#include <gtest/gtest.h>
#include <random>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Networking/TransformState.h"
#include "Runtime/Player/RealtimeClock.h"

using namespace netkit;

namespace
{
class PacketDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<TestManager>(new HubPeer(hub));
        client = std::make_unique<TestManager>(new HubPeer(hub));
        ASSERT_TRUE(server->manager->InitializeServer(4, 0, nullptr));
        ASSERT_TRUE(client->manager->GetPeer().Startup(1, 0, nullptr));
        ASSERT_EQ(0, client->manager->Connect("127.0.0.1", server->manager->GetPeer().GetInternalID().port, ""));
        ASSERT_TRUE(PumpUntil({server.get(), client.get()}, [&] { return client->Got("OnConnectedToServer", 0); }));
        serverAddress = server->manager->GetPeer().GetInternalID();
        clientAddress = client->manager->GetPeer().GetInternalID();
    }
    void Deliver(TestManager& to, const SystemAddress& from, std::vector<uint8_t> bytes)
    {
        Packet packet;
        packet.systemAddress = from;
        packet.length = static_cast<uint32_t>(bytes.size());
        packet.bitSize = packet.length * 8;
        packet.data = bytes.data();
        to.manager->DispatchPacket(packet);
    }
    Hub hub;
    std::unique_ptr<TestManager> server;
    std::unique_ptr<TestManager> client;
    SystemAddress serverAddress;
    SystemAddress clientAddress;
    const SystemAddress stranger = SystemAddress::FromHostPort(0x0100007F, 9);
};

bool Logged(const std::vector<CapturedLogEntry>& entries, const std::string& text)
{
    for (const CapturedLogEntry& entry : entries)
        if (entry.message == text)
            return true;
    return false;
}
}  // namespace

TEST_F(PacketDispatchTest, ShortTimestampedAndUnknownMessagesAreLoggedUnhandled)
{
    LogCapture log;
    Deliver(*server, stranger, {27, 1, 2, 3});
    Deliver(*server, stranger, {27, 0, 0, 0, 0, 0, 0, 0, 0, 250});
    Deliver(*server, stranger, {70});
    const auto entries = log.Take();
    EXPECT_TRUE(Logged(entries, "Unhandled message 27 from 127.0.0.1:9"));
    EXPECT_EQ(2, std::count_if(entries.begin(), entries.end(), [](const CapturedLogEntry& e) {
        return e.message == "Unhandled message 27 from 127.0.0.1:9";
    }));
    EXPECT_TRUE(Logged(entries, "Unhandled message 70 from 127.0.0.1:9"));
}

TEST_F(PacketDispatchTest, ProxyMessagesAreTakenOnlyFromTheProxyInUse)
{
    const SystemAddress proxy = SystemAddress::FromHostPort(0x0100007F, 10746);
    Deliver(*server, proxy, {136, 0, 0, 0, 1, 0, 0});
    EXPECT_EQ(0, server->Count("OnServerInitialized") - 1) << "not from the proxy: no answer";
    server->manager->SetUseProxy(true, proxy);
    Deliver(*server, stranger, {136, 0, 0, 0, 1, 0x1F, 0x40});
    EXPECT_EQ(0, server->manager->GetRelayPort());
    Deliver(*server, proxy, {136, 0, 0, 0, 1, 0, 0});
    EXPECT_TRUE(server->Got("OnServerInitialized", -1));
    EXPECT_EQ(0, server->manager->GetRelayPort());
    Deliver(*server, proxy, {136, 0, 0, 0, 1, 0x1F, 0x40});
    EXPECT_TRUE(server->Got("OnServerInitialized", -2));
    EXPECT_EQ(8000, server->manager->GetRelayPort());

    // 135 wrapping a 131 registers the proxied client under its own address; from a stranger it does nothing.
    const std::vector<uint8_t> relayedInit = {135, 0xF5, 0xFF, 0xFF, 0xFE, 0x30, 0x39, 131, 0, 0, 0, 1};
    Deliver(*server, stranger, relayedInit);
    EXPECT_EQ(1u, server->manager->GetPlayers().size());
    Deliver(*server, proxy, relayedInit);
    ASSERT_EQ(2u, server->manager->GetPlayers().size());
    const ConnectedPlayer& proxied = server->manager->GetPlayers()[1];
    EXPECT_TRUE(proxied.relayed);
    EXPECT_EQ("10.0.0.1:12345", proxied.address.ToString());
}

TEST_F(PacketDispatchTest, ClientInitIsTakenFromTheServerOnlyWithAUsableBatchSize)
{
    NetworkManager& c = *client->manager;
    const int32_t free = c.GetViewIDAllocator().FreeIdCount();
    LogCapture log;
    // From a stranger; then batch size 0; then a count far past the message's end.
    Deliver(*client, stranger, {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0, 7});
    Deliver(*client, serverAddress, {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 7});
    EXPECT_EQ(1, c.GetPlayerID());
    EXPECT_EQ(free, c.GetViewIDAllocator().FreeIdCount());
    EXPECT_TRUE(Logged(log.Take(), "Received a malformed client initialization from " + serverAddress.ToString()));
    Deliver(*client, serverAddress, {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 50, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 7});
    EXPECT_EQ(9, c.GetPlayerID());
    EXPECT_EQ(50, c.GetViewIDAllocator().FreeIdCount());
}

TEST_F(PacketDispatchTest, AStrayDisconnectDoesNotEndTheClientsSession)
{
    Deliver(*client, stranger, {19});
    EXPECT_TRUE(client->manager->IsClient());
    Deliver(*client, serverAddress, {19});
    EXPECT_TRUE(client->Got("OnDisconnectedFromServer", 19));
    EXPECT_FALSE(client->manager->IsClient());
}

TEST_F(PacketDispatchTest, RandomCutAndFlippedMessagesOfEveryIdLeaveNoHarm)
{
    std::mt19937 random(1234);
    const uint8_t ids[] = {11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 27, 28, 69, 71, 73, 74,
                           127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 200, 201, 202};
    const char* rpcNames[] = {"__RPCNetworkInstantiate", "__RPCReceiveViewIDBatch", "__RPCRequestViewIDBatch",
                              "__RPCNetworkDestroy", "NoSuchCall"};
    const SystemAddress proxy = SystemAddress::FromHostPort(0x0100007F, 10746);
    server->manager->SetUseProxy(true, proxy);
    // One delta view and one unreliable view on each side, so that state messages reach a packer.
    TransformState states[4];
    ObservedTransformState observed[4] = {ObservedTransformState(states[0]), ObservedTransformState(states[1]),
                                          ObservedTransformState(states[2]), ObservedTransformState(states[3])};
    NetworkView views[4];
    for (int i = 0; i < 4; ++i)
    {
        views[i].SetObserved(&observed[i]);
        views[i].SetStateSynchronization(i % 2 ? kStateSyncUnreliable : kStateSyncReliableDeltaCompressed);
        NetworkManager& m = i < 2 ? *server->manager : *client->manager;
        m.RegisterView(views[i]);
        m.AssignViewID(views[i], NetworkViewID::Allocated(60 + static_cast<uint32_t>(i % 2)));
    }
    LogCapture log;
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> bytes;
        const uint8_t id = ids[random() % sizeof(ids)];
        if ((id == 127 || id == 128) && round % 3 != 2)
        {
            BitStream state;
            state.Write(static_cast<uint8_t>(ID_TIMESTAMP));
            state.Write(static_cast<uint64_t>(random()));
            state.Write(id);
            NetworkViewID::Write(NetworkViewID::Allocated(60 + static_cast<uint32_t>(random() % 2)), state);
            const uint32_t bits = random() % 400;
            for (uint32_t b = 0; b < bits; ++b)
                state.WriteBit(random() % 3 == 0);
            bytes.assign(state.GetData(), state.GetData() + state.GetNumberOfBytesUsed());
        }
        else if (id == 11 || (id == 135 && round % 2 == 0))
        {
            BitStream parameters;
            const uint32_t bits = random() % 200;
            for (uint32_t b = 0; b < bits; ++b)
                parameters.WriteBit(random() % 2 == 1);
            BitStream call;
            if (id == 135)
            {
                call.Write(static_cast<uint8_t>(135));
                call.Write(static_cast<uint32_t>(random()));
                call.Write(static_cast<uint16_t>(random()));
            }
            const uint64_t stamp = random();
            Peer::WriteRPC(call, rpcNames[random() % 5], &parameters, round % 3 == 0 ? &stamp : nullptr);
            bytes.assign(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed());
        }
        else
        {
            bytes.resize(1 + random() % 40);
            bytes[0] = id;
            for (size_t i = 1; i < bytes.size(); ++i)
                bytes[i] = static_cast<uint8_t>(random());
        }
        if (round % 3 == 1)
            bytes.resize(1 + random() % bytes.size());  // cut
        if (round % 5 == 2)
            bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8));  // flipped
        const SystemAddress senders[] = {clientAddress, serverAddress, stranger, proxy};
        const SystemAddress& from = senders[random() % 4];
        Deliver(random() % 2 ? *server : *client, from, bytes);
    }
    // The stranger never became a player, and the server still serves its one client.
    EXPECT_EQ(nullptr, server->manager->FindPlayer(stranger));
    EXPECT_TRUE(server->manager->IsServer());
    EXPECT_LE(server->manager->GetViewIDAllocator().BatchCountOf(1), 2 + NetworkManager::kMaxExtraBatchesPerPlayer);
    for (const TransformState& state : states)
    {
        const float* q = state.rotation;
        const float length = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
        EXPECT_NEAR(1.0f, length, 1e-3f) << "a received rotation is normalised";
    }
    for (NetworkView& view : views)
        if (view.manager)
            view.manager->UnregisterView(view);
}

TEST_F(PacketDispatchTest, KitRefusalsAndNatFailuresReachScriptsWithTheirNumbers)
{
    struct Case
    {
        std::vector<uint8_t> message;
        int32_t code;  // 0: no script message
    };
    const Case cases[] = {
        {{15}, 15}, {{16}, 16}, {{18}, 18}, {{21}, 21}, {{22}, 22}, {{23}, 23},
        {{69, 0, 0, 0, 0, 0, 0, 0, 5}, 69}, {{71}, 71}, {{73, 0x80}, 73}, {{73, 0x00}, 0}, {{73}, 0},
    };
    for (const Case& c : cases)
    {
        client->messages.clear();
        Deliver(*client, stranger, c.message);
        if (c.code == 0)
            EXPECT_EQ(0, client->Count("OnFailedToConnect")) << int(c.message[0]);
        else
            EXPECT_TRUE(client->Got("OnFailedToConnect", c.code)) << int(c.message[0]);
    }
}

namespace
{
double s_FakeNow = 0;
double FakeNow()
{
    return s_FakeNow;
}
}  // namespace

TEST_F(PacketDispatchTest, AnUnansweredInternalConnectFailsAfterFiveSeconds)
{
    s_FakeNow = 10.0;
    SetRealtimeSource(&FakeNow);
    client->manager->StartInternalConnect();
    s_FakeNow = 14.9;
    client->manager->NetworkUpdate();
    EXPECT_FALSE(client->Got("OnFailedToConnect", -5));
    s_FakeNow = 15.1;
    client->manager->NetworkUpdate();
    EXPECT_TRUE(client->Got("OnFailedToConnect", -5));
    client->messages.clear();
    s_FakeNow = 30.0;
    client->manager->NetworkUpdate();
    EXPECT_FALSE(client->Got("OnFailedToConnect", -5)) << "reported once";
    SetRealtimeSource(nullptr);
}

TEST_F(PacketDispatchTest, TheFacilitatorLeavingEndsAClientsSessionButAServerReconnectsToIt)
{
    const SystemAddress facilitator = SystemAddress::FromHostPort(0x0100007F, 50005);
    client->manager->SetFacilitatorAddress(facilitator);
    Deliver(*client, facilitator, {19});
    EXPECT_TRUE(client->Got("OnDisconnectedFromServer", 19));
    EXPECT_FALSE(client->manager->IsClient());

    server->manager->SetFacilitatorAddress(facilitator);
    LogCapture log;
    Deliver(*server, facilitator, {20});
    EXPECT_EQ(1u, server->manager->GetPlayers().size()) << "no player went";
    bool reconnecting = false;
    for (const CapturedLogEntry& e : log.Take())
        reconnecting |= e.message == "Connection lost to NAT facilitator, reconnecting.\n";
    EXPECT_TRUE(reconnecting);
    // After a change the previous facilitator's disconnects are ignored on the server.
    server->manager->ChangeFacilitator(SystemAddress::FromHostPort(0x0100007F, 50006));
    Deliver(*server, facilitator, {19});
    EXPECT_EQ(1u, server->manager->GetPlayers().size());
}

TEST_F(PacketDispatchTest, AProxiedClientsRepliesGoToTheProxyWrappedInTheRelayHeader)
{
    HubPeer proxy(hub);
    ASSERT_TRUE(proxy.Startup(4, 0, nullptr));
    ASSERT_TRUE(proxy.Connect("127.0.0.1", serverAddress.port, nullptr, 0, 12, 500));
    server->manager->SetUseProxy(true, proxy.GetInternalID());
    std::vector<std::vector<uint8_t>> atProxy;
    auto pump = [&] {
        for (int i = 0; i < 4; ++i)
        {
            server->manager->NetworkUpdate();
            while (Packet* p = proxy.Receive())
            {
                atProxy.emplace_back(p->data, p->data + p->length);
                proxy.DeallocatePacket(p);
            }
        }
    };
    pump();
    ASSERT_TRUE(proxy.IsConnected(serverAddress));
    const uint8_t relayedInit[] = {135, 0xF5, 0xFF, 0xFF, 0xFE, 0x30, 0x39, 131, 0, 0, 0, 1};
    proxy.Send(relayedInit, sizeof(relayedInit), HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false);
    pump();
    ASSERT_EQ(2u, server->manager->GetPlayers().size());
    EXPECT_EQ("10.0.0.1:12345", server->manager->GetPlayers()[1].address.ToString());
    bool wrapped = false;
    for (const std::vector<uint8_t>& m : atProxy)
        wrapped |= m.size() > 8 && m[0] == 134 && m[1] == 0xF5 && m[4] == 0xFE && m[5] == 0x30 && m[6] == 0x39 &&
                   m[7] == 129;
    EXPECT_TRUE(wrapped) << "the client initialisation goes to the proxy as [134][client address][129 ...]";
}
