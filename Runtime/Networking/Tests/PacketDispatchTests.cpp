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
    // The NAT messages are taken from the facilitator the client asked, and the outcomes from a system it
    // introduced (an introduction pushed as if it came from the facilitator); from anyone else they are dropped.
    const SystemAddress facilitator = SystemAddress::FromHostPort(0x0100007F, 50005);
    const SystemAddress introduced = SystemAddress::FromHostPort(0x0100007F, 40100);
    NetworkManager& c = *client->manager;
    c.SetFacilitatorAddress(facilitator);
    ASSERT_TRUE(c.ConnectToFacilitator());
    const uint8_t introduction[] = {65, 0, 0, 0, 0, 0, 0, 0, 5, 1, 0, 0, 127, 0x9C, 0xA4, 0};
    c.GetPeer().PushPacket(facilitator, UNASSIGNED_NET_GUID, introduction, sizeof(introduction));
    c.NetworkUpdate();
    ASSERT_TRUE(c.GetNatPunchthroughClient().WasIntroducedTo(introduced));
    struct Case
    {
        std::vector<uint8_t> message;
        SystemAddress from;
        int32_t code;  // 0: no script message
        bool dropped;  // logged as unhandled
    };
    const Case cases[] = {
        {{15}, stranger, 15, false}, {{16}, stranger, 16, false}, {{18}, stranger, 18, false},
        {{21}, stranger, 21, false}, {{22}, stranger, 22, false}, {{23}, stranger, 23, false},
        {{69, 0, 0, 0, 0, 0, 0, 0, 5}, facilitator, 69, false}, {{71}, facilitator, 71, false},
        {{73, 0x80}, introduced, 73, false}, {{73, 0x00}, introduced, 0, false}, {{73}, introduced, 0, false},
        {{69, 0, 0, 0, 0, 0, 0, 0, 5}, stranger, 0, true}, {{71}, introduced, 0, true},
        {{73, 0x80}, stranger, 0, true}, {{73, 0x80}, facilitator, 0, true},
    };
    for (const Case& row : cases)
    {
        client->messages.clear();
        LogCapture log;
        Deliver(*client, row.from, row.message);
        const auto entries = log.Take();
        const std::string text = std::to_string(row.message[0]) + " from " + row.from.ToString();
        if (row.code == 0)
            EXPECT_EQ(0, client->Count("OnFailedToConnect")) << text;
        else
            EXPECT_TRUE(client->Got("OnFailedToConnect", row.code)) << text;
        EXPECT_EQ(row.dropped, Logged(entries, "Unhandled message " + text)) << text;
    }
    // A success from a system nobody introduced sends the client nowhere.
    const SystemAddress server = c.GetServerAddress();
    for (const SystemAddress& from : {stranger, facilitator})
    {
        LogCapture log;
        Deliver(*client, from, {74, 1});
        EXPECT_EQ(server, c.GetServerAddress());
        EXPECT_TRUE(Logged(log.Take(), "Unhandled message 74 from " + from.ToString()));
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

namespace
{
// A client initialisation as the server writes it: [129][int32 1][server player][own player][batch size][count]
// and the batch indices, each a uint32.
std::vector<uint8_t> ClientInit(int32_t serverPlayer, int32_t ownPlayer, uint32_t batchSize,
                                const std::vector<uint32_t>& batches)
{
    BitStream out;
    out.Write(static_cast<uint8_t>(129));
    out.Write(static_cast<int32_t>(1));
    out.Write(serverPlayer);
    out.Write(ownPlayer);
    out.Write(batchSize);
    out.Write(static_cast<uint32_t>(batches.size()));
    for (uint32_t batch : batches)
        out.Write(batch);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
}

// What a client's allocator holds, taken out id by id: every id a taken batch gives must be an allocated id the
// compressed form can name.
struct AllocatorState
{
    int32_t playerID;
    int32_t freeIds;
    bool operator==(const AllocatorState& other) const { return playerID == other.playerID && freeIds == other.freeIds; }
};

AllocatorState StateOf(NetworkManager& m)
{
    return {m.GetPlayerID(), m.GetViewIDAllocator().FreeIdCount()};
}

bool EveryFreeIdIsNameable(ViewIDAllocator allocator)
{
    const int32_t free = allocator.FreeIdCount();
    if (static_cast<uint32_t>(free) > NetworkViewID::kMaxAllocatedID + 1)
        return false;
    // The first thousand are enough to meet a range that starts outside the ids.
    for (int32_t taken = 0; taken < 1000 && taken < free; ++taken)
        if (allocator.AllocateViewID() > NetworkViewID::kMaxAllocatedID)
            return false;
    return true;
}
}  // namespace

// The server's batch size and indices are checked before they are multiplied: a product past the allocated ids
// (or past 32 bits), a repeated batch or bad player ids drop the whole message with a log line, and the client keeps
// the state it had.
TEST_F(PacketDispatchTest, ViewIDBatchesFromTheServerAreRangeCheckedBeforeTheirArithmetic)
{
    NetworkManager& c = *client->manager;
    struct Case
    {
        int32_t serverPlayer, ownPlayer;
        uint32_t batchSize;
        std::vector<uint32_t> batches;
        bool taken;
    };
    // A long list is checked for repeats in n log n: one repeat at its end drops the whole message.
    std::vector<uint32_t> many(200000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<uint32_t>(many.size() - i);
    std::vector<uint32_t> manyRepeated = many;
    manyRepeated.back() = manyRepeated.front();
    const Case cases[] = {
        {0, 9, 50, {2, 3, 4}, true},
        {0, 9, 1, many, true},
        {0, 9, 1, manyRepeated, false},
        {0, 9, 50, {100000000}, false},          // 5e9: past 32 bits
        {0, 9, 50, {85899346}, false},           // wraps to a small id in 32 bits
        {0, 9, 50, {10737418}, false},           // its last id is past the 29-bit ids
        {0, 9, 50, {10737417}, true},            // its last id is 536870899
        {0, 9, 0x7FFFFFFF, {0}, false},
        {0, 9, 536870912, {0}, false},
        {0, 9, 1, {0x7FFFFFFF}, false},
        {0, 9, 1, {0x80000000u}, false},
        {0, 9, 50, {5, 5}, false},               // the same ids twice
        {0, 9, 50, {1, 0xFFFFFFFFu}, false},     // one bad batch drops the good ones too
        {-1, 9, 50, {1}, false},
        {0, -5, 50, {1}, false},
        {3, 3, 50, {1}, false},
    };
    for (const Case& k : cases)
    {
        const AllocatorState before = StateOf(c);
        LogCapture log;
        Deliver(*client, serverAddress, ClientInit(k.serverPlayer, k.ownPlayer, k.batchSize, k.batches));
        const bool refused = Logged(log.Take(), "Received a malformed client initialization from " + serverAddress.ToString());
        EXPECT_EQ(!k.taken, refused) << k.batchSize << " x " << k.batches[0];
        EXPECT_TRUE(EveryFreeIdIsNameable(c.GetViewIDAllocator())) << k.batchSize << " x " << k.batches[0];
        if (k.taken)
            EXPECT_EQ(static_cast<int32_t>(k.batchSize * k.batches.size()), c.GetViewIDAllocator().FreeIdCount());
        else
            EXPECT_TRUE(before == StateOf(c)) << k.batchSize << " x " << k.batches[0];
        EXPECT_TRUE(c.IsClient());
    }

    // Cut at every length and with every bit flipped, a message either is taken whole or leaves the state whole.
    const std::vector<uint8_t> good = ClientInit(0, 9, 50, {7, 8, 9});
    std::vector<std::vector<uint8_t>> variants;
    for (size_t length = 1; length < good.size(); ++length)
        variants.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    for (size_t bit = 8; bit < good.size() * 8; ++bit)
    {
        std::vector<uint8_t> flipped = good;
        flipped[bit / 8] ^= static_cast<uint8_t>(0x80u >> (bit % 8));
        variants.push_back(flipped);
    }
    for (const std::vector<uint8_t>& bytes : variants)
    {
        Deliver(*client, serverAddress, ClientInit(0, 4, 50, {1}));
        const AllocatorState before = StateOf(c);
        LogCapture log;
        Deliver(*client, serverAddress, bytes);
        const bool refused = Logged(log.Take(), "Received a malformed client initialization from " + serverAddress.ToString());
        ASSERT_TRUE(EveryFreeIdIsNameable(c.GetViewIDAllocator()));
        if (refused)
            EXPECT_TRUE(before == StateOf(c));
        else
            EXPECT_GE(c.GetPlayerID(), 0);
    }

    // A batch sent later through its RPC is held to the same bounds.
    Deliver(*client, serverAddress, ClientInit(0, 4, 50, {1}));
    struct Later
    {
        uint32_t batch;
        bool taken;
    };
    const Later later[] = {{2, true}, {2, false}, {1, false}, {100000000, false}, {10737418, false}, {10737417, true}};
    for (const Later& k : later)
    {
        BitStream parameters;
        parameters.Write(k.batch);
        BitStream call;
        Peer::WriteRPC(call, "__RPCReceiveViewIDBatch", &parameters, nullptr);
        const int32_t before = c.GetViewIDAllocator().FreeIdCount();
        LogCapture log;
        Deliver(*client, serverAddress, std::vector<uint8_t>(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed()));
        EXPECT_EQ(!k.taken, Logged(log.Take(), "Failed receiving RPC batch index")) << k.batch;
        EXPECT_EQ(before + (k.taken ? 50 : 0), c.GetViewIDAllocator().FreeIdCount()) << k.batch;
        EXPECT_TRUE(EveryFreeIdIsNameable(c.GetViewIDAllocator())) << k.batch;
    }
}

namespace
{
bool Contains(const std::vector<uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}
}  // namespace

// With the relay proxy on, the proxy's own password goes with the connection to the proxy and the connect password
// to the server inside the proxy initialisation (132); a proxy that wants another refuses with 23. With it off the
// proxy password is sent nowhere and the connect password goes to the server.
TEST(RelayProxyClient, TheProxyPasswordIsOnTheWireOnlyWhenTheProxyIsOn)
{
    struct Case
    {
        bool useProxy;
        const char* proxyWants;
    };
    const Case cases[] = {{true, "relay-secret"}, {true, "another"}, {false, "relay-secret"}};
    for (const Case& c : cases)
    {
        const bool refused = c.useProxy && std::string(c.proxyWants) != "relay-secret";
        SCOPED_TRACE(!c.useProxy ? "proxy off" : refused ? "proxy refuses" : "proxy on");
        Hub hub;
        struct Datagram
        {
            SystemAddress to;
            std::vector<uint8_t> bytes;
        };
        std::vector<Datagram> sent;
        hub.SetDropFilter([&](const SystemAddress&, const SystemAddress& to, const uint8_t* data, uint32_t length) {
            sent.push_back({to, std::vector<uint8_t>(data, data + length)});
            return false;
        });
        HubPeer proxy(hub);
        ASSERT_TRUE(proxy.Startup(4, 0, nullptr));
        proxy.SetIncomingPassword(c.proxyWants, static_cast<int>(strlen(c.proxyWants)));
        TestManager server(new HubPeer(hub));
        ASSERT_TRUE(server.manager->InitializeServer(4, 0, nullptr));
        server.manager->GetPeer().SetIncomingPassword("game-pw", 7);
        TestManager client(new HubPeer(hub));
        client.manager->SetUseProxy(c.useProxy, proxy.GetInternalID());
        client.manager->SetProxyPassword("relay-secret");
        LogCapture log;
        ASSERT_EQ(0, client.manager->Connect("127.0.0.1", server.manager->GetPeer().GetInternalID().port, "game-pw"));
        std::vector<std::vector<uint8_t>> atProxy;
        ASSERT_TRUE(PumpUntil({&server, &client}, [&] {
            while (Packet* p = proxy.Receive())
            {
                atProxy.emplace_back(p->data, p->data + p->length);
                proxy.DeallocatePacket(p);
            }
            if (!c.useProxy)
                return client.Got("OnConnectedToServer", 0);
            if (refused)
                return client.Got("OnFailedToConnect", ID_INVALID_PASSWORD);
            return !atProxy.empty() && atProxy.back()[0] == ID_PROXY_INIT_MESSAGE;
        }));
        const SystemAddress proxyAddress = proxy.GetInternalID();
        const SystemAddress serverAddress = server.manager->GetPeer().GetInternalID();
        bool proxyPasswordToProxy = false, proxyPasswordAnywhere = false, connectPasswordToServer = false,
             connectPasswordToProxyHello = false;
        for (const Datagram& d : sent)
        {
            const bool hello = !d.bytes.empty() && d.bytes[0] == 1;  // the kit's hello, which carries the password
            proxyPasswordAnywhere |= Contains(d.bytes, "relay-secret");
            proxyPasswordToProxy |= hello && d.to == proxyAddress && Contains(d.bytes, "relay-secret");
            connectPasswordToServer |= hello && d.to == serverAddress && Contains(d.bytes, "game-pw");
            connectPasswordToProxyHello |= hello && d.to == proxyAddress && Contains(d.bytes, "game-pw");
        }
        EXPECT_EQ(c.useProxy, proxyPasswordToProxy);
        EXPECT_EQ(c.useProxy, proxyPasswordAnywhere);
        EXPECT_EQ(!c.useProxy, connectPasswordToServer);
        EXPECT_FALSE(connectPasswordToProxyHello) << "the connect password is the server's";
        if (c.useProxy && !refused)
        {
            // [132][uint32 1][server address][port][present bit][uint64 length][password][NAT bit][uint32 1]
            BitStream init(atProxy.back().data(), static_cast<uint32_t>(atProxy.back().size()));
            uint8_t id = 0;
            uint32_t version = 0, address = 0;
            uint16_t port = 0;
            bool present = false;
            uint64_t length = 0;
            init.Read(id);
            init.Read(version);
            init.ReadBits(reinterpret_cast<uint8_t*>(&address), 32);
            init.Read(port);
            init.ReadBit(present);
            init.Read(length);
            std::string password(7, '\0');
            EXPECT_TRUE(present && length == 7 && init.ReadBytes(password.data(), 7));
            EXPECT_EQ("game-pw", password) << "the server's password inside 132";
            EXPECT_EQ(serverAddress.port, port);
        }
        EXPECT_EQ(refused, Logged(log.Take(), "The proxy server is using a password and has refused our connection "
                                              "because we did not set it correctly."));
        proxy.Shutdown(0);
    }
}

// Without a proxy address there is nothing to resolve (this build names no default relay proxy host): the error is
// logged and the connect goes on.
TEST(RelayProxyClient, AnUnsetProxyAddressLogsThatItCannotBeResolved)
{
    Hub hub;
    TestManager client(new HubPeer(hub));
    client.manager->SetUseProxy(true, SystemAddress::FromHostPort(0, 10746));
    LogCapture log;
    EXPECT_EQ(0, client.manager->Connect("127.0.0.1", 40000, ""));
    EXPECT_TRUE(Logged(log.Take(), "Cannot resolve proxy address, make sure you are connected to the internet before "
                                   "connecting to a server."));
}
