// Peers over both backends: ENet on the loopback interface and the in-memory hub.
#include <gtest/gtest.h>
#include <memory>
#include "Platform/NetKit/HubPeer.h"
#include "Platform/NetKit/Peer.h"

using namespace netkit;

namespace
{
// A copy of one packet, kept because the packet itself is given back to its peer right after
// logging. The id is also the first of the bytes.
struct Received
{
    uint8_t id;
    SystemAddress from;
    std::vector<uint8_t> bytes;
};

// Runs each test on both backends. Tests hold their peers as locals, so the peers are destroyed
// before the fixture's hub, which the hub peers refer to.
class PeerTest : public ::testing::TestWithParam<bool>
{
protected:
    // The parameter picks the backend: true gives a peer from CreatePeer, false one on the shared
    // hub.
    std::unique_ptr<Peer> Make()
    {
        if (GetParam())
            return std::unique_ptr<Peer>(CreatePeer());
        return std::make_unique<HubPeer>(m_Hub);
    }
    // Pumps every peer until the predicate holds or two seconds pass; what each receives is kept per peer.
    bool PumpUntil(const std::vector<Peer*>& peers, const std::function<bool()>& done)
    {
        const uint64_t until = Peer::GetTimeMs() + 3000;
        while (Peer::GetTimeMs() < until)
        {
            // Only the listed peers are pumped, so one that has to answer must be in the list.
            // Each peer is drained before the predicate is tried, so a round may log more than the
            // test waits for.
            for (Peer* peer : peers)
                while (Packet* packet = peer->Receive())
                {
                    // Reads the first byte without looking at the length, so a packet must carry
                    // at least its id.
                    m_Log[peer].push_back({packet->data[0], packet->systemAddress,
                                           std::vector<uint8_t>(packet->data, packet->data + packet->length)});
                    peer->DeallocatePacket(packet);
                }
            if (done())
                return true;
            Peer::Sleep(1);
        }
        return false;
    }
    // Searches everything logged since the test began; the log is never cleared, so an id seen
    // once keeps matching.
    bool Got(Peer* peer, uint8_t id)
    {
        for (const Received& r : m_Log[peer])
            if (r.id == id)
                return true;
        return false;
    }
    // An empty result means only that the attempt has started. Whether it succeeds arrives later
    // as a packet, so callers must pump and look for the id. The server must already be started,
    // since its port is read here.
    std::string Connect(Peer& server, Peer& client, const char* password = "")
    {
        if (!client.Connect("127.0.0.1", server.GetInternalID().port, password, static_cast<int>(strlen(password)),
                            12, 500))
            return "refused";
        return "";
    }
    Hub m_Hub;
    std::map<Peer*, std::vector<Received>> m_Log;
};
}  // namespace

TEST_P(PeerTest, ConnectsSendsInOrderAndReportsBothEnds)
{
    auto server = Make();
    auto client = Make();
    // The port passed is 0, so the real one has to be read back through GetInternalID.
    ASSERT_TRUE(server->Startup(4, 0, "127.0.0.1"));
    ASSERT_TRUE(client->Startup(1, 0, "127.0.0.1"));
    ASSERT_EQ("", Connect(*server, *client));
    ASSERT_TRUE(PumpUntil({server.get(), client.get()}, [&] {
        return Got(client.get(), ID_CONNECTION_REQUEST_ACCEPTED) && Got(server.get(), ID_NEW_INCOMING_CONNECTION);
    }));
    // Relies on the incoming-connection notice being the last entry in the server's log at this
    // point.
    EXPECT_EQ(client->GetInternalID(), m_Log[server.get()].back().from);
    EXPECT_EQ(client->GetMyGUID(), server->GetGuidFromSystemAddress(client->GetInternalID()));
    EXPECT_TRUE(client->IsConnected(server->GetInternalID()));

    for (uint8_t i = 0; i < 20; ++i)
    {
        // The ids cycle through 200, 201 and 202 while the second byte counts up, so order is
        // checked across different ids: i = 4 sends {201, 4}.
        const uint8_t message[] = {static_cast<uint8_t>(200 + (i % 3)), i};
        ASSERT_TRUE(client->Send(message, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server->GetInternalID(), false));
    }
    // 21 is the connection notice at index 0 plus the 20 messages, which is why message i is
    // looked up at 1 + i.
    ASSERT_TRUE(PumpUntil({server.get(), client.get()}, [&] { return m_Log[server.get()].size() >= 21; }));
    for (uint8_t i = 0; i < 20; ++i)
        EXPECT_EQ(i, m_Log[server.get()][1 + i].bytes[1]);

    // A second connect to a connected system reports 16 and opens nothing.
    ASSERT_EQ("", Connect(*server, *client));
    // The server is not pumped here, so the client has to produce this report by itself.
    ASSERT_TRUE(PumpUntil({client.get()}, [&] { return Got(client.get(), ID_ALREADY_CONNECTED); }));

    // Only the far end is told; the side that closes must not receive a notification of its own.
    client->CloseConnection(server->GetInternalID(), true);
    ASSERT_TRUE(PumpUntil({server.get(), client.get()},
                          [&] { return Got(server.get(), ID_DISCONNECTION_NOTIFICATION); }));
    EXPECT_FALSE(Got(client.get(), ID_DISCONNECTION_NOTIFICATION));
}

TEST_P(PeerTest, RefusesAWrongPasswordAndAFullServer)
{
    auto server = Make();
    auto wrong = Make();
    auto first = Make();
    auto second = Make();
    // Room for a single connection. The rejected password must not use it up, or the first valid
    // client could not get in.
    ASSERT_TRUE(server->Startup(1, 0, "127.0.0.1"));
    server->SetIncomingPassword("secret", 6);
    for (Peer* peer : {wrong.get(), first.get(), second.get()})
        ASSERT_TRUE(peer->Startup(1, 0, "127.0.0.1"));
    ASSERT_EQ("", Connect(*server, *wrong, "nope"));
    ASSERT_TRUE(PumpUntil({server.get(), wrong.get()}, [&] { return Got(wrong.get(), ID_INVALID_PASSWORD); }));
    // A client with the wrong password must never show up on the server as a connection.
    EXPECT_FALSE(Got(server.get(), ID_NEW_INCOMING_CONNECTION));

    ASSERT_EQ("", Connect(*server, *first, "secret"));
    ASSERT_TRUE(PumpUntil({server.get(), first.get()},
                          [&] { return Got(first.get(), ID_CONNECTION_REQUEST_ACCEPTED); }));
    ASSERT_EQ("", Connect(*server, *second, "secret"));
    // The first client stays in the list so that its connection is served while the second is
    // being refused.
    ASSERT_TRUE(PumpUntil({server.get(), first.get(), second.get()},
                          [&] { return Got(second.get(), ID_NO_FREE_INCOMING_CONNECTIONS); }));
    // A full server is an answer, so it must not also be reported as a failed attempt.
    EXPECT_FALSE(Got(second.get(), ID_CONNECTION_ATTEMPT_FAILED));
    EXPECT_EQ(1, server->NumberOfConnections());
}

TEST_P(PeerTest, RunsNamedRPCsWithTheirParametersAndTimestamp)
{
    auto server = Make();
    auto client = Make();
    ASSERT_TRUE(server->Startup(2, 0, "127.0.0.1"));
    ASSERT_TRUE(client->Startup(1, 0, "127.0.0.1"));
    ASSERT_EQ("", Connect(*server, *client));
    ASSERT_TRUE(PumpUntil({server.get(), client.get()},
                          [&] { return Got(client.get(), ID_CONNECTION_REQUEST_ACCEPTED); }));
    uint32_t seen = 0;
    uint32_t bits = 0;
    uint64_t stamp = 0;
    SystemAddress sender;
    // The handler writes to locals of this test through references, so it may run only while they
    // exist.
    server->RegisterRPC("Hello", [&](RPCParameters& call) {
        // Bits are rounded up to whole bytes: 33 bits need (33 + 7) / 8 = 5.
        BitStream in(call.input, (call.numberOfBitsOfData + 7) / 8);
        in.Read(seen);
        bits = call.numberOfBitsOfData;
        stamp = call.remoteTimestamp;
        sender = call.sender;
    });
    BitStream parameters;
    parameters.Write1();
    parameters.Write(static_cast<uint32_t>(0xCAFEF00D));
    // Moves the read position past the first bit to show that sending ignores it: all 33 bits must
    // still arrive.
    parameters.SetReadOffset(1);
    const uint64_t time = 123456;
    ASSERT_TRUE(client->RPC("Hello", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server->GetInternalID(), false,
                            &time));
    // Pumping only delivers the call as a packet; the function runs when the test passes the bytes
    // to ExecuteRPC.
    ASSERT_TRUE(PumpUntil({server.get(), client.get()}, [&] { return Got(server.get(), ID_RPC); }));
    std::string error;
    // This refers into the log, so nothing more may be pumped while it is in use: a new entry
    // could move the vector's storage.
    const Received& call = m_Log[server.get()].back();
    ASSERT_TRUE(server->ExecuteRPC(call.bytes.data(), static_cast<uint32_t>(call.bytes.size()), call.from, error));
    EXPECT_EQ(33u, bits);
    EXPECT_EQ(time, stamp);
    EXPECT_EQ(client->GetInternalID(), sender);
    // The leading set bit shifts the word by one.
    EXPECT_EQ(0xCAFEF00Du >> 1 | 0x80000000u, seen);

    BitStream unknown;
    // Builds a call with neither parameters nor a timestamp, under a name that was not registered.
    // The error must mention that name.
    Peer::WriteRPC(unknown, "Nobody", nullptr, nullptr);
    EXPECT_FALSE(server->ExecuteRPC(unknown.GetData(), unknown.GetNumberOfBytesUsed(), call.from, error));
    EXPECT_NE(std::string::npos, error.find("Nobody"));
    // Tries each shorter prefix, from no bytes up to all but the last, so a cut in any part of the
    // call must be refused.
    for (uint32_t cut = 0; cut < call.bytes.size(); ++cut)
        EXPECT_FALSE(server->ExecuteRPC(call.bytes.data(), cut, call.from, error)) << cut;

    // With a fallback the unknown name runs it, named; a registered name still runs its own function.
    std::string fallbackName;
    server->SetFallbackRPC([&](RPCParameters& other) { fallbackName = other.functionName; });
    EXPECT_TRUE(server->ExecuteRPC(unknown.GetData(), unknown.GetNumberOfBytesUsed(), call.from, error));
    EXPECT_EQ("Nobody", fallbackName);
    fallbackName.clear();
    // Cleared so that a nonzero value below proves the registered function ran again.
    seen = 0;
    ASSERT_TRUE(server->ExecuteRPC(call.bytes.data(), static_cast<uint32_t>(call.bytes.size()), call.from, error));
    EXPECT_EQ("", fallbackName);
    EXPECT_NE(0u, seen);
    EXPECT_FALSE(server->ExecuteRPC(call.bytes.data(), 3, call.from, error)) << "a cut call reaches neither";
    EXPECT_EQ("", fallbackName);
}

TEST_P(PeerTest, AnUnansweredConnectFailsWith15)
{
    auto client = Make();
    auto closed = Make();
    // Starting and then shutting down a peer yields a port that was just valid but that this peer
    // no longer answers on.
    ASSERT_TRUE(closed->Startup(1, 0, "127.0.0.1"));
    const uint16_t port = closed->GetInternalID().port;
    closed->Shutdown(0);
    ASSERT_TRUE(client->Startup(1, 0, "127.0.0.1"));
    // Connect still returns true, because silence from the other end is only known once the
    // attempts run out; the failure then comes as a packet.
    ASSERT_TRUE(client->Connect("127.0.0.1", port, nullptr, 0, 2, 100));
    ASSERT_TRUE(PumpUntil({client.get()}, [&] { return Got(client.get(), ID_CONNECTION_ATTEMPT_FAILED); }));
    // Port 0 and a host that cannot be resolved are refused at once through the return value.
    EXPECT_FALSE(client->Connect("127.0.0.1", 0, nullptr, 0, 12, 500));
    EXPECT_FALSE(client->Connect("no such host name.invalid", 5, nullptr, 0, 12, 500));
}

namespace
{
// Hands each unconnected datagram it hears to the test.
class UnconnectedListener final : public Plugin
{
public:
    // Returning true takes the datagram. The bytes are copied into the record, and data[0] is read
    // without a length check, so an empty datagram must not arrive here.
    bool OnUnconnected(Peer&, const SystemAddress& from, const uint8_t* data, uint32_t length) override
    {
        heard.push_back({data[0], from, std::vector<uint8_t>(data, data + length)});
        return true;
    }
    std::vector<Received> heard;
};
}  // namespace

// Outside every connection: a ping is answered by any active peer, and the pong reaches the pinger's receiver as 28
// under the answering peer's GUID with the ping's send time; other unconnected datagrams go to the plugins only,
// and with none to take them they are dropped. A peer that is not started sends none.
TEST_P(PeerTest, UnconnectedPingsAreAnsweredAndOtherDatagramsReachOnlyThePlugins)
{
    auto a = Make(), b = Make();
    const uint8_t datagram[] = {7, 1, 2, 3};
    // The address is in network byte order: 0x0100007F is stored as 7F 00 00 01 on a little-endian
    // machine, which is 127.0.0.1.
    EXPECT_FALSE(a->SendUnconnected(SystemAddress::FromHostPort(0x0100007F, 9), datagram, sizeof(datagram)));
    EXPECT_FALSE(a->Ping(SystemAddress::FromHostPort(0x0100007F, 9)));
    ASSERT_TRUE(a->Startup(1, 0, "127.0.0.1"));
    ASSERT_TRUE(b->Startup(1, 0, "127.0.0.1"));
    const uint64_t before = Peer::GetTimeMs();
    ASSERT_TRUE(a->Ping(b->GetInternalID()));
    ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return Got(a.get(), ID_PONG); }));
    const Received& pong = m_Log[a.get()][0];
    // One id byte and the eight bytes of the send time, high byte first, which the loop below puts
    // together.
    ASSERT_EQ(9u, pong.bytes.size());
    EXPECT_EQ(b->GetInternalID(), pong.from);
    uint64_t sent = 0;
    for (int i = 1; i < 9; ++i)
        sent = (sent << 8) | pong.bytes[i];
    // The echoed time must lie between the moment before the ping and now, which a zero or garbled
    // value would not.
    EXPECT_GE(sent, before);
    EXPECT_LE(sent, Peer::GetTimeMs());
    EXPECT_TRUE(m_Log[b.get()].empty()) << "the ping itself reaches no receiver";

    // Without a plugin the datagram is dropped; with one it is the plugin's, and the receiver never sees it.
    ASSERT_TRUE(a->SendUnconnected(b->GetInternalID(), datagram, sizeof(datagram)));
    UnconnectedListener listener;
    int rounds = 0;
    // The predicate turns true on the 51st round. That gives the first datagram time to arrive and
    // be dropped before the plugin is attached; otherwise the listener could hear both and the
    // count of one would fail.
    PumpUntil({a.get(), b.get()}, [&] { return ++rounds > 50; });
    b->AttachPlugin(&listener);
    ASSERT_TRUE(a->SendUnconnected(b->GetInternalID(), datagram, sizeof(datagram)));
    ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return !listener.heard.empty(); }));
    EXPECT_EQ(1u, listener.heard.size());
    EXPECT_EQ(a->GetInternalID(), listener.heard[0].from);
    EXPECT_EQ(std::vector<uint8_t>(datagram, datagram + sizeof(datagram)), listener.heard[0].bytes);
    EXPECT_TRUE(m_Log[b.get()].empty());
    // The listener is declared after the peers and so is destroyed before them; detaching keeps b
    // from holding a pointer to a dead object.
    b->DetachPlugin(&listener);
}

// Names the two runs Enet and Hub, so a failure shows which backend it came from.
INSTANTIATE_TEST_SUITE_P(Backends, PeerTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Enet" : "Hub"; });

TEST(HubTest, AFilterDropsTheScriptedDatagrams)
{
    // Declared first so that it outlives both peers.
    Hub hub;
    HubPeer server(hub);
    HubPeer client(hub);
    ASSERT_TRUE(server.Startup(2, 0, nullptr));
    ASSERT_TRUE(client.Startup(1, 0, nullptr));
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetInternalID().port, nullptr, 0, 12, 500));
    // A few alternating rounds carry the handshake back and forth; no sleep is needed with the
    // in-memory hub.
    for (int i = 0; i < 4; ++i)
    {
        while (Packet* p = server.Receive())
            server.DeallocatePacket(p);
        while (Packet* p = client.Receive())
            client.DeallocatePacket(p);
    }
    ASSERT_TRUE(client.IsConnected(server.GetInternalID()));
    // Set only after the connection stands, so that no handshake datagram is dropped. The user
    // kind comes before the message, so {150, 3} has its 3 at data[2] and is dropped.
    hub.SetDropFilter([](const SystemAddress&, const SystemAddress&, const uint8_t* data, uint32_t length) {
        return length > 2 && data[2] % 2 == 1;  // [user kind][id][n]
    });
    for (uint8_t i = 0; i < 6; ++i)
    {
        const uint8_t message[] = {150, i};
        // Sent unreliably, so a dropped message stays lost and the gaps remain visible in the
        // result.
        client.Send(message, 2, HIGH_PRIORITY, UNRELIABLE_SEQUENCED, 0, server.GetInternalID(), false);
    }
    std::vector<int> got;
    while (Packet* p = server.Receive())
    {
        got.push_back(p->data[1]);
        server.DeallocatePacket(p);
    }
    EXPECT_EQ((std::vector<int>{0, 2, 4}), got);
}
