// Views kept in step between a server and two clients on the in-memory hub, the send tick driven by hand.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Networking/TransformState.h"

using namespace netkit;

namespace
{
struct StateCount
{
    int initial = 0;
    int update = 0;
};

class NetworkViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub.SetDropFilter([this](const SystemAddress&, const SystemAddress& to, const uint8_t* data, uint32_t length) {
            // [kit kind 0][27][time, 8 bytes][message number]
            if (length > 10 && data[0] == 0 && data[1] == ID_TIMESTAMP)
            {
                if (data[10] == ID_STATE_INITIAL)
                    ++counts[to.port].initial;
                if (data[10] == ID_STATE_UPDATE)
                    ++counts[to.port].update;
            }
            return false;
        });
        server = Make();
        ASSERT_TRUE(server->manager->InitializeServer(4, 0, nullptr));
        for (int i = 0; i < 2; ++i)
        {
            clients.push_back(Make());
            NetworkManager& c = *clients.back()->manager;
            ASSERT_TRUE(c.GetPeer().Startup(1, 0, nullptr));
            ASSERT_EQ(0, c.Connect("127.0.0.1", Port(*server), ""));
            TestManager* t = clients.back().get();
            ASSERT_TRUE(PumpUntil(All(), [t] { return t->Got("OnConnectedToServer", 0); }));
        }
    }
    std::unique_ptr<TestManager> Make()
    {
        auto m = std::make_unique<TestManager>(new HubPeer(hub));
        m->manager->SetSendrate(0.001f);  // the tests tick by hand
        return m;
    }
    static uint16_t Port(TestManager& m) { return m.manager->GetPeer().GetInternalID().port; }
    std::vector<TestManager*> All()
    {
        std::vector<TestManager*> all{server.get()};
        for (auto& c : clients)
            all.push_back(c.get());
        return all;
    }
    void Pump()
    {
        for (int round = 0; round < 4; ++round)
            for (TestManager* m : All())
                m->manager->NetworkUpdate();
    }
    // One view per peer under the same id, each over its own transform state.
    void AddViews(const NetworkViewID& id, int32_t sync = kStateSyncReliableDeltaCompressed)
    {
        for (size_t i = 0; i < 3; ++i)
        {
            observed[i] = std::make_unique<ObservedTransformState>(states[i]);
            views[i].SetObserved(observed[i].get());
            views[i].SetStateSynchronization(sync);
            TestManager& m = i == 0 ? *server : *clients[i - 1];
            m.manager->RegisterView(views[i]);
            m.manager->AssignViewID(views[i], id);
        }
    }
    Hub hub;
    std::map<uint16_t, StateCount> counts;
    std::unique_ptr<TestManager> server;
    std::vector<std::unique_ptr<TestManager>> clients;
    TransformState states[3];
    std::unique_ptr<ObservedTransformState> observed[3];
    NetworkView views[3];
};
}  // namespace

TEST_F(NetworkViewTest, TheServersViewReachesEveryClientInitialFirstThenChangesOnly)
{
    AddViews(NetworkViewID::Scene(1, 0));
    EXPECT_TRUE(views[0].IsOwnedHere());
    EXPECT_FALSE(views[1].IsOwnedHere());
    for (int tick = 0; tick < 5; ++tick)
    {
        states[0].position[0] = 0.25f * static_cast<float>(tick);
        states[0].position[2] = std::sin(static_cast<float>(tick));
        server->manager->SendTick();
        Pump();
        for (int c = 1; c < 3; ++c)
        {
            EXPECT_NEAR(states[0].position[0], states[c].position[0], 1e-5f) << tick;
            EXPECT_NEAR(states[0].position[2], states[c].position[2], 1e-5f) << tick;
        }
    }
    const uint16_t first = Port(*clients[0]);
    EXPECT_EQ(1, counts[first].initial);
    EXPECT_EQ(4, counts[first].update);
    // Nothing moved beyond the precision: no message at all.
    states[0].position[0] += 5e-6f;
    server->manager->SendTick();
    Pump();
    EXPECT_EQ(4, counts[first].update);
    // Clients own none of it and send nothing.
    clients[0]->manager->SendTick();
    EXPECT_EQ(0, counts[Port(*server)].initial + counts[Port(*server)].update);

    // A newly connected player still gets the full state, though nothing changed.
    clients.push_back(Make());
    NetworkManager& late = *clients.back()->manager;
    ASSERT_TRUE(late.GetPeer().Startup(1, 0, nullptr));
    ASSERT_EQ(0, late.Connect("127.0.0.1", Port(*server), ""));
    TestManager* t = clients.back().get();
    ASSERT_TRUE(PumpUntil(All(), [t] { return t->Got("OnConnectedToServer", 0); }));
    TransformState lateState;
    ObservedTransformState lateObserved(lateState);
    NetworkView lateView;
    lateView.SetObserved(&lateObserved);
    late.RegisterView(lateView);
    late.AssignViewID(lateView, NetworkViewID::Scene(1, 0));
    server->manager->SendTick();
    Pump();
    EXPECT_EQ(1, counts[Port(*clients.back())].initial);
    EXPECT_EQ(0, counts[Port(*clients.back())].update);
    EXPECT_NEAR(states[0].position[0], lateState.position[0], 1e-5f);
    EXPECT_EQ(4, counts[first].update);
}

TEST_F(NetworkViewTest, AClientsViewGoesThroughTheServerToTheOthersAndOnlyItsOwnerMayMoveIt)
{
    const NetworkViewID id = NetworkViewID::Allocated(clients[0]->manager->GetViewIDAllocator().AllocateViewID());
    ASSERT_EQ(1, server->manager->GetViewIDAllocator().FindViewOwner(id));
    AddViews(id);
    EXPECT_EQ(clients[0]->manager->GetPeer().GetInternalID(), views[1].GetOwnerAddress());
    EXPECT_EQ(clients[0]->manager->GetPeer().GetInternalID(), views[0].GetOwnerAddress());
    EXPECT_FALSE(views[2].IsOwnedHere());
    states[1].position[1] = 3.0f;
    clients[0]->manager->SendTick();
    clients[1]->manager->SendTick();  // owns nothing
    Pump();
    EXPECT_EQ(3.0f, states[0].position[1]);
    server->manager->SendTick();
    Pump();
    EXPECT_EQ(3.0f, states[2].position[1]);
    EXPECT_EQ(0, counts[Port(*clients[0])].initial + counts[Port(*clients[0])].update) << "not back to the owner";

    // The other client forges a state for the view it does not own: the server keeps the owner's.
    LogCapture log;
    views[2].SetOwnerAddress(clients[1]->manager->GetPeer().GetInternalID());
    states[2].position[1] = -9.0f;
    clients[1]->manager->SendTick();
    Pump();
    EXPECT_EQ(3.0f, states[0].position[1]);
    bool refused = false;
    for (const CapturedLogEntry& entry : log.Take())
        refused |= entry.message.find("which does not own it") != std::string::npos;
    EXPECT_TRUE(refused);
}

TEST_F(NetworkViewTest, AnUpdateBeforeAnyInitialStateIsIgnoredWithItsError)
{
    AddViews(NetworkViewID::Scene(2, 0));
    server->manager->SendTick();
    Pump();
    LogCapture log;
    views[1].SetInitialStateReceived(false);
    states[0].position[0] = 7;
    server->manager->SendTick();
    Pump();
    EXPECT_EQ(0.0f, states[1].position[0]);
    EXPECT_EQ(7.0f, states[2].position[0]);
    bool reported = false;
    for (const CapturedLogEntry& entry : log.Take())
        reported |= entry.message == "Received state update for view ID SceneID: 2 Level Prefix: 0 but no initial "
                                     "state has ever been sent. Ignoring message.\n";
    EXPECT_TRUE(reported);
}

TEST_F(NetworkViewTest, APlayerWithoutTheViewsSendGroupGetsNothingAndUnreliableViewsSendFullStates)
{
    AddViews(NetworkViewID::Scene(3, 0), kStateSyncUnreliable);
    views[0].SetGroup(5);
    const_cast<ConnectedPlayer&>(server->manager->GetPlayers()[0]).sendGroupMask = ~(1u << 5);
    server->manager->SendTick();
    server->manager->SendTick();
    Pump();
    EXPECT_EQ(0, counts[Port(*clients[0])].initial + counts[Port(*clients[0])].update);
    EXPECT_EQ(1, counts[Port(*clients[1])].initial);
    EXPECT_EQ(1, counts[Port(*clients[1])].update) << "a full state every tick, changed or not";
}

TEST(NetworkViewScopeTest, AScopeIndexPastTheSetGrowsItWithTheGapClear)
{
    NetworkView view;
    view.ResizeScope(3, true);
    view.SetScope(5, true);
    ASSERT_EQ(6u, view.GetScopeBits().size());
    EXPECT_TRUE(view.GetScopeBits()[5]);
    EXPECT_FALSE(view.GetScopeBits()[3]);
    EXPECT_FALSE(view.GetScopeBits()[4]);
    EXPECT_TRUE(view.IsInScope(9)) << "an index past the set is put in scope";
    EXPECT_EQ(10u, view.GetScopeBits().size());
}
