// Server and clients over ENet on the loopback interface, free ports, all in this process.
#include <gtest/gtest.h>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Networking/NetworkScriptMessages.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"

using namespace netkit;

namespace
{
// Matches any part of a message, whereas Logged in the test support header wants the whole message
// to be equal.
bool CaptureLogged(LogCapture& log, const std::string& text)
{
    for (const CapturedLogEntry& entry : log.Take())
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}

// A server and any number of clients, each a TestManager. Members are destroyed in reverse order,
// so the clients go before the server they are connected to.
class NetworkSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<TestManager>(CreatePeer());
        // Port 0 leaves the choice of a free port to the system, so the real number has to be read
        // back from the peer before a client can connect.
        ASSERT_TRUE(server->manager->InitializeServer(8, 0, "127.0.0.1"));
        port = server->manager->GetPeer().GetInternalID().port;
    }
    // Returns only after the client has heard OnConnectedToServer or the time is up. The server
    // and the earlier clients are pumped along with it, because nothing else in the process would
    // answer the handshake. The checks are EXPECT rather than ASSERT since ASSERT cannot be used
    // in a function that returns a value. The caller has to push the result into clients, or later
    // All() calls leave it out.
    std::unique_ptr<TestManager> Join()
    {
        auto client = std::make_unique<TestManager>(CreatePeer());
        EXPECT_EQ(0, client->manager->Connect("127.0.0.1", port, ""));
        TestManager* c = client.get();
        EXPECT_TRUE(PumpUntil(All(c), [&] { return c->Got("OnConnectedToServer", 0); }));
        return client;
    }
    // Built afresh on each call, so it picks up clients added since. The extra one is for a client
    // that is not in the list yet, and null adds nothing.
    std::vector<TestManager*> All(TestManager* extra = nullptr)
    {
        std::vector<TestManager*> all{server.get()};
        for (auto& c : clients)
            all.push_back(c.get());
        if (extra)
            all.push_back(extra);
        return all;
    }
    std::unique_ptr<TestManager> server;
    std::vector<std::unique_ptr<TestManager>> clients;
    uint16_t port = 0;
};
}  // namespace

TEST_F(NetworkSessionTest, ClientsGetIdsScopeIndicesAndBatchesAndScopeIndicesAreReused)
{
    clients.push_back(Join());
    clients.push_back(Join());
    NetworkManager& s = *server->manager;
    ASSERT_EQ(2u, s.GetPlayers().size());
    EXPECT_EQ(1, s.GetPlayers()[0].playerID);
    EXPECT_EQ(2, s.GetPlayers()[1].playerID);
    EXPECT_EQ(0, s.GetPlayers()[0].scopeIndex);
    EXPECT_EQ(1, s.GetPlayers()[1].scopeIndex);
    EXPECT_EQ(2, server->Count("OnPlayerConnected"));
    NetworkManager& c = *clients[0]->manager;
    EXPECT_TRUE(c.IsClient());
    EXPECT_EQ(1, c.GetPlayerID());
    EXPECT_EQ(0xFFFFFFFFu, c.GetSendGroupMask());
    // 100 free ids in batches of 50: two batches, the first after the server's own.
    EXPECT_EQ(1, c.GetViewIDAllocator().FindViewOwner(NetworkViewID::Allocated(50)));
    // The two batches are 50 to 99 and 100 to 149, so 149 is the last id this client owns. Id 150
    // lies just past them, and the client reports owner 0 for it.
    EXPECT_EQ(1, c.GetViewIDAllocator().FindViewOwner(NetworkViewID::Allocated(149)));
    EXPECT_EQ(0, c.GetViewIDAllocator().FindViewOwner(NetworkViewID::Allocated(150)));

    // The first client leaves, but its manager stays in the list and goes on being pumped, which
    // is harmless to the later counts because those are read from the server.
    clients[0]->manager->Disconnect(200, true);
    ASSERT_TRUE(PumpUntil(All(), [&] { return server->Got("OnPlayerDisconnected", 1); }));
    clients.push_back(Join());
    ASSERT_EQ(2u, s.GetPlayers().size());
    // Player 1's entry is gone, so the newcomer sits at position 1 behind player 2. Player ids go
    // on counting and it becomes 3, while scope index 0, given up by player 1, is handed out
    // again.
    EXPECT_EQ(3, s.GetPlayers()[1].playerID);
    EXPECT_EQ(0, s.GetPlayers()[1].scopeIndex);
}

// Each call carries its own mode as its parameter, so the values a client receives show which
// modes got through to it.
TEST_F(NetworkSessionTest, BufferedCallsReachALateJoinerAndModesDecideRelayAndBuffer)
{
    clients.push_back(Join());
    std::vector<std::string> seen[3];
    for (int i = 0; i < 1; ++i)
        clients[0]->manager->RegisterRPC("Say", [&seen, i](RPCParameters& call) {
            // The length is given in bits and rounded up to whole bytes: 32 bits give (32 + 7) / 8
            // = 4, and 33 would give 5.
            BitStream in(call.input, (call.numberOfBitsOfData + 7) / 8);
            int32_t value = 0;
            in.Read(value);
            seen[i].push_back(std::to_string(value));
        });
    server->manager->RegisterRPC("Say", [](RPCParameters&) {});
    struct Case
    {
        int32_t mode;
        bool relayed;
        bool buffered;
    };
    // Of these modes only 6 is both relayed and buffered. 4 is buffered without reaching connected
    // clients, 1 is relayed without being kept, and 0 and 3 do neither.
    const Case cases[] = {{0, false, false}, {4, false, true}, {6, true, true}, {1, true, false}, {3, false, false}};
    // Created now but connected only after the calls, so the buffer is the one way they can reach
    // it.
    auto second = std::make_unique<TestManager>(CreatePeer());
    NetworkManager& s = *server->manager;
    for (const Case& c : cases)
    {
        BitStream parameters;
        parameters.Write(c.mode);
        const size_t before = s.GetRPCBufferCount();
        s.RelayRPC("Say", c.mode, NetworkViewID(), 0, 5, UNASSIGNED_SYSTEM_ADDRESS, parameters);
        // The count rises for modes 4 and 6 and stands still for the others, which leaves two
        // entries for the late joiner.
        EXPECT_EQ(before + (c.buffered ? 1 : 0), s.GetRPCBufferCount()) << c.mode;
    }
    ASSERT_TRUE(PumpUntil(All(), [&] { return seen[0].size() >= 2; }));
    // 6 comes before 1 because that is their order in the table. A 0 or 4 let through by mistake
    // would stand in front of them and break the comparison.
    EXPECT_EQ((std::vector<std::string>{"6", "1"}), seen[0]);

    // A late joiner gets the buffer in order, right after its initialisation.
    std::vector<std::string> late;
    // The handler has to be in place before Connect, because the buffered calls arrive as part of
    // joining.
    second->manager->RegisterRPC("Say", [&late](RPCParameters& call) {
        BitStream in(call.input, (call.numberOfBitsOfData + 7) / 8);
        int32_t value = 0;
        in.Read(value);
        late.push_back(std::to_string(value));
    });
    ASSERT_EQ(0, second->manager->Connect("127.0.0.1", port, ""));
    TestManager* l = second.get();
    ASSERT_TRUE(PumpUntil(All(l), [&] { return late.size() >= 2; }));
    // 4 turns up here although the connected client never got it, and 1 is missing because it was
    // relayed but not kept.
    EXPECT_EQ((std::vector<std::string>{"4", "6"}), late);
    EXPECT_TRUE(l->Got("OnConnectedToServer", 0));
}

// The three filters must all match for an entry to go. Player -1 stands for any player, a default
// view id for any view, and the mask has one bit for each group.
TEST_F(NetworkSessionTest, RemoveRPCsMatchesByPlayerViewAndGroup)
{
    NetworkManager& s = *server->manager;
    BitStream none;
    s.AddRPCToBuffer("A", 1, NetworkViewID::Scene(5, 1), 0, none);
    s.AddRPCToBuffer("B", 2, NetworkViewID::Allocated(5), 1, none);
    s.AddRPCToBuffer("C", 1, NetworkViewID::Allocated(7), 2, none);
    // An empty mask selects no group, so nothing goes even though the player and view filters are
    // wide open.
    s.RemoveRPCs(-1, NetworkViewID(), 0);
    EXPECT_EQ(3u, s.GetRPCBufferCount());
    // Same prefix and id as A's view, other scene flag: not A.
    s.RemoveRPCs(-1, NetworkViewID{1, 5, 0}, 0xFFFFFFFFu);
    EXPECT_EQ(3u, s.GetRPCBufferCount());
    // Bit 2 selects group 2 alone. Player 1 made both A and C, but A is in group 0, so only C goes
    // and B is left at index 1.
    s.RemoveRPCs(1, NetworkViewID(), 1u << 2);
    ASSERT_EQ(2u, s.GetRPCBufferCount());
    EXPECT_STREQ("B", s.GetBufferedRPC(1).name.c_str());
    s.RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    EXPECT_EQ(0u, s.GetRPCBufferCount());
}

// The buffer is filled directly on the server with one entry for player 0 and one for player 1,
// the id of the only client.
TEST_F(NetworkSessionTest, AClientMayRemoveOnlyItsOwnBufferedCallsAndRepeatedInitIsIgnored)
{
    clients.push_back(Join());
    NetworkManager& s = *server->manager;
    BitStream none;
    s.AddRPCToBuffer("Server", 0, NetworkViewID(), 0, none);
    s.AddRPCToBuffer("Mine", 1, NetworkViewID(), 0, none);
    LogCapture log;
    clients[0]->manager->RemoveRPCs(0, NetworkViewID(), 0xFFFFFFFFu);  // someone else's
    clients[0]->manager->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);  // narrowed to its own
    // The count can stop at 1 with "Server" left only if the first command was refused and the
    // second took just the client's own entry. Obeying either one in full would have removed
    // "Server" too.
    ASSERT_TRUE(PumpUntil(All(), [&] { return s.GetRPCBufferCount() == 1; }));
    EXPECT_STREQ("Server", s.GetBufferedRPC(0).name.c_str());
    EXPECT_TRUE(CaptureLogged(log, "Refused a remove RPCs command"));

    // The request is put together by hand and sent through the peer, because joining has already
    // made the client's manager send its own.
    BitStream again;
    again.Write(static_cast<uint8_t>(ID_REQUEST_CLIENT_INIT));
    again.Write(static_cast<uint32_t>(1));
    clients[0]->manager->GetPeer().Send(again, HIGH_PRIORITY, RELIABLE_ORDERED, 0, clients[0]->manager->GetServerAddress(), false);
    ASSERT_TRUE(PumpUntil(All(), [&] { return CaptureLogged(log, "Ignored a repeated initialization"); }));
    // A second initialisation must neither add a player nor announce one, so both counts stay at
    // one.
    EXPECT_EQ(1u, s.GetPlayers().size());
    EXPECT_EQ(1, server->Count("OnPlayerConnected"));
}

TEST_F(NetworkSessionTest, ViewIdBatchRequestsAreAnsweredUpToTheCap)
{
    clients.push_back(Join());
    NetworkManager& c = *clients[0]->manager;
    const int32_t before = c.GetViewIDAllocator().FreeIdCount();
    BitStream none;
    // Five requests more than the cap allows, sent past the manager straight through the peer.
    // Each one granted adds a batch of 50 ids to the client's free ones.
    for (int i = 0; i < NetworkManager::kMaxExtraBatchesPerPlayer + 5; ++i)
        c.GetPeer().RPC("__RPCRequestViewIDBatch", &none, HIGH_PRIORITY, RELIABLE_ORDERED, 0, c.GetServerAddress(),
                        false, nullptr);
    const int32_t expected = before + NetworkManager::kMaxExtraBatchesPerPlayer * 50;
    ASSERT_TRUE(PumpUntil(All(), [&] { return c.GetViewIDAllocator().FreeIdCount() >= expected; }));
    // The condition is never true, so this pumps for the full 100 ms. Answers beyond the cap would
    // arrive in that time and push the count over the expected one.
    PumpUntil(All(), [] { return false; }, 100);
    EXPECT_EQ(expected, c.GetViewIDAllocator().FreeIdCount());
}

// Nothing on the client calls Disconnect. It has to notice the server's departure by itself, fall
// back to kDisconnected and empty its player list.
TEST_F(NetworkSessionTest, TheClientHearsItsServerLeave)
{
    clients.push_back(Join());
    server->manager->Disconnect(200, true);
    ASSERT_TRUE(PumpUntil(All(), [&] { return clients[0]->Got("OnDisconnectedFromServer", 19); }));
    EXPECT_EQ(kDisconnected, clients[0]->manager->GetPeerType());
    EXPECT_TRUE(clients[0]->manager->GetPlayers().empty());
}

// With neither InitializeServer nor Connect called there is no session to end, so no script
// message may come out, not even from the update that follows.
TEST(NetworkManagerTest, NeverConnectedDisconnectAndQuitWithoutRequestSendNothing)
{
    TestManager m(CreatePeer());
    m.manager->Disconnect(0, true);
    m.manager->ShutdownOnQuit(false);
    m.manager->NetworkUpdate();
    EXPECT_TRUE(m.messages.empty());
    EXPECT_EQ(kDisconnected, m.manager->GetPeerType());
}

TEST(NetworkManagerTest, AConnectToNothingFailsWith15)
{
    // The probe is opened only to learn a free port number. It must be destroyed before the
    // connect, or there would be something listening on that port after all.
    Peer* probe = CreatePeer();
    ASSERT_TRUE(probe->Startup(1, 0, "127.0.0.1"));
    const uint16_t port = probe->GetInternalID().port;
    DestroyPeer(probe);
    TestManager m(CreatePeer());
    // A result of 0 only says that the attempt has begun. The failure is reported later as a
    // script message, and the limit is raised from 3000 to 9000 ms to give the attempt time to run
    // out.
    ASSERT_EQ(0, m.manager->Connect("127.0.0.1", port, ""));
    ASSERT_TRUE(PumpUntil({&m}, [&] { return m.Got("OnFailedToConnect", 15); }, 9000));
}

// The result tells whether the name was accepted. OnApplicationQuit is a script message too, but
// not one that networking may send.
TEST(NetworkScriptMessagesTest, OnlyTheNetworkingsOwnMessagesAreSent)
{
    const int32_t code = 15;
    EXPECT_TRUE(SendNetworkScriptMessage("OnFailedToConnect", &code));
    EXPECT_TRUE(SendNetworkScriptMessage("OnConnectedToServer", nullptr));
    EXPECT_FALSE(SendNetworkScriptMessage("OnApplicationQuit", nullptr));
}

// A view's script call whose header does not read, names no view the server has, or comes from a peer the client
// does not take calls from is refused with its error: nothing runs, nothing is relayed or buffered.
TEST_F(NetworkSessionTest, ViewCallsWithABadHeaderOrAnUnknownViewAreRefusedAndNotRelayed)
{
    clients.push_back(Join());
    clients.push_back(Join());
    // One counter for all three managers, so a zero also rules out that the sender ran the call
    // itself.
    int ran = 0;
    // The views live on this function's stack while the managers belong to the fixture and outlive
    // them, which is why they are unregistered at the end.
    NetworkView views[3];
    NetworkManager* managers[3] = {server->manager.get(), clients[0]->manager.get(), clients[1]->manager.get()};
    for (int i = 0; i < 3; ++i)
    {
        // With state synchronisation off the views send no updates of their own, so the script
        // calls are the only view traffic.
        views[i].SetStateSynchronization(kStateSyncOff);
        views[i].onRPC = [&ran](NetworkView&, const char*, BitStream&, const NetworkMessageInfo&) {
            ++ran;
            return true;
        };
        managers[i]->RegisterView(views[i]);
        managers[i]->AssignViewID(views[i], NetworkViewID::Scene(4, 0));
    }
    NetworkManager& sender = *clients[0]->manager;
    struct Case
    {
        const char* what;
        std::function<void(BitStream&)> write;
        const char* error;
    };
    // The header is a mode byte followed by a view id. The first three rows break it at different
    // points: nothing at all, a mode out of range, and a single bit where the id should be. The
    // last header is well formed and uses mode 6, which would be relayed and buffered if the view
    // were known, so an empty buffer shows the refusal.
    const Case cases[] = {
        {"no header", [](BitStream&) {}, "Received a malformed RPC call 'Odd'"},
        {"a mode past 7", [](BitStream& out) { out.Write(static_cast<uint8_t>(9)); NetworkViewID::Write(NetworkViewID::Scene(4, 0), out); },
         "Received a malformed RPC call 'Odd'"},
        {"a cut view id", [](BitStream& out) { out.Write(static_cast<uint8_t>(1)); out.Write1(); }, "Received a malformed RPC call 'Odd'"},
        {"an unknown view", [](BitStream& out) { out.Write(static_cast<uint8_t>(6)); NetworkViewID::Write(NetworkViewID::Scene(77, 0), out); },
         "because the networkView 'SceneID: 77 Level Prefix: 0' doesn't exist"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        BitStream parameters;
        c.write(parameters);
        // Sent through the peer rather than the manager, so that the malformed header reaches the
        // server just as written.
        ASSERT_TRUE(sender.GetPeer().RPC("Odd", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, sender.GetServerAddress(), false, nullptr));
        bool logged = false;
        // The flag stays true once the text has been seen, whatever later looks at the log return,
        // and it is what the check below reads.
        PumpUntil(All(), [&] { return logged = logged || CaptureLogged(log, c.error); }, 1000);
        EXPECT_TRUE(logged);
        // The error alone does not show that the call was dropped. These 50 ms give a wrongly
        // relayed one time to reach the other client before the counts are checked.
        PumpUntil(All(), [] { return false; }, 50);
        EXPECT_EQ(0, ran);
        EXPECT_EQ(0u, server->manager->GetRPCBufferCount());
    }
    // The same call well formed runs on the server and the other client, and is buffered.
    BitStream good;
    // The same mode as in the unknown view case, now with an id that all three managers know. The
    // count stops at 2 because the sender does not get its own call back.
    good.Write(static_cast<uint8_t>(6));
    NetworkViewID::Write(NetworkViewID::Scene(4, 0), good);
    ASSERT_TRUE(sender.GetPeer().RPC("Odd", &good, HIGH_PRIORITY, RELIABLE_ORDERED, 0, sender.GetServerAddress(), false, nullptr));
    EXPECT_TRUE(PumpUntil(All(), [&] { return ran == 2; }));
    EXPECT_EQ(1u, server->manager->GetRPCBufferCount());
    for (int i = 0; i < 3; ++i)
        managers[i]->UnregisterView(views[i]);
}
