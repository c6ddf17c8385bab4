// Network instantiation over a prefab source of the test's own, between a server and clients on the hub.
#include <gtest/gtest.h>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"

using namespace netkit;

namespace
{
// Checks that an instantiate call makes the same object, with the same view ids, on every end that
// should have it. A fake prefab source stands in for the assets and keeps each clone, so the tests
// can look at what was made. One source belongs to the server and one to each client, by index,
// which shows where a call arrived and where it did not. Calls are either handed directly to the
// server's manager or sent as an RPC through the hub, and then relayed, buffered or refused by the
// server.
struct FakePrefab
{
    bool isPrefab = true;
    // Valid component indices are 0 to 2. 255 is accepted too, so it is not treated as an index.
    int32_t components = 3;
    int32_t views = 2;
};

struct Clone
{
    int32_t componentIndex = 0;
    float position[3] = {};
    // Held by pointer so that a view's address stays the same while the list grows; the manager
    // looks views up by that address.
    std::vector<std::unique_ptr<NetworkView>> views;
    NetworkMessageInfo info;
    bool finished = false;
};

class FakePrefabSource final : public NetworkPrefabSource
{
public:
    // Sets `prefab` only when the guid is known. The pointer leads into the map entry, which stays
    // in place when others are added.
    LookUp Find(const GUID& guid, void*& prefab) override
    {
        auto found = prefabs.find(guid);
        if (found == prefabs.end())
            return kAbsent;
        prefab = &found->second;
        return found->second.isPrefab ? kFound : kNotAPrefab;
    }
    int32_t ComponentCount(void* prefab) override { return static_cast<FakePrefab*>(prefab)->components; }
    void* Clone(void* prefab, int32_t componentIndex, const float position[3], const float[4],
                dynamic_array<NetworkView*>& views) override
    {
        // The leading `::` is needed: inside this class the plain name means the method, which
        // hides the struct.
        auto clone = std::make_unique<::Clone>();
        clone->componentIndex = componentIndex;
        for (int i = 0; i < 3; ++i)
            clone->position[i] = position[i];
        for (int32_t i = 0; i < static_cast<FakePrefab*>(prefab)->views; ++i)
        {
            clone->views.push_back(std::make_unique<NetworkView>());
            // Each view starts with a scene id of its own, 900 and 901 for two views, so a test
            // can tell a view that was given a new id from one that was passed over.
            clone->views.back()->SetViewIDRaw(NetworkViewID::Scene(900 + static_cast<uint32_t>(i), 0));
            // The caller gets plain pointers in creation order; this source keeps ownership.
            views.push_back(clone->views.back().get());
        }
        clones.push_back(std::move(clone));
        return clones.back().get();
    }
    void FinishClone(void* clone, const NetworkMessageInfo& info) override
    {
        static_cast<::Clone*>(clone)->info = info;
        static_cast<::Clone*>(clone)->finished = true;
    }
    std::map<GUID, FakePrefab> prefabs;
    std::vector<std::unique_ptr<::Clone>> clones;
};

// The call's parameters with a chosen component index and a count of ids, of which `written` follow (all of them
// when negative).
BitStream Parameters(const GUID& guid, uint8_t componentIndex, int32_t count, int32_t group = 0, int32_t written = -1)
{
    BitStream out;
    // The order and width of these writes are the call's wire format: group, guid words, component
    // index as one byte, position and rotation as seven floats, id count, ids.
    out.Write(static_cast<uint32_t>(group));
    for (uint32_t word : guid.data)
        out.Write(word);
    out.Write(componentIndex);
    for (float v : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        out.Write(v);
    out.Write(count);
    // A count of -1 with `written` left out gives a loop limit of -1, so no ids follow. A count of
    // 1000000 with `written` 2 promises far more ids than there are.
    for (int32_t i = 0; i < (written < 0 ? count : written); ++i)
        NetworkViewID::Write(NetworkViewID::Allocated(60 + static_cast<uint32_t>(i)), out);
    return out;
}

class NetworkInstantiateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = Make(nullptr);
        ASSERT_TRUE(server->manager->InitializeServer(4, 0, nullptr));
        server->manager->SetPrefabSource(&sources[0]);
    }
    std::unique_ptr<TestManager> Make(FakePrefabSource* source)
    {
        auto m = std::make_unique<TestManager>(new HubPeer(hub));
        m->manager->SetPrefabSource(source);
        // Every source knows guid 1, so a lookup fails only for the guids a test leaves out. The
        // assignment also puts the entry back to its defaults each time a manager is made.
        for (FakePrefabSource& s : sources)
            s.prefabs[GUID(1, 0, 0, 0)] = FakePrefab();
        return m;
    }
    // `index` picks the client's source and must be 1 to 3, as 0 is the server's.
    TestManager* Join(int index)
    {
        clients.push_back(Make(&sources[index]));
        NetworkManager& c = *clients.back()->manager;
        c.GetPeer().Startup(1, 0, nullptr);
        c.Connect("127.0.0.1", server->manager->GetPeer().GetInternalID().port, "");
        TestManager* t = clients.back().get();
        // `EXPECT` and not `ASSERT`, which can't be used in a function that returns a value. All
        // ends are pumped, since the server has to answer for the connect to finish.
        EXPECT_TRUE(PumpUntil(All(), [t] { return t->Got("OnConnectedToServer", 0); }));
        return t;
    }
    std::vector<TestManager*> All()
    {
        std::vector<TestManager*> all{server.get()};
        for (auto& c : clients)
            all.push_back(c.get());
        return all;
    }
    Hub hub;
    // Declared before the managers, so these are destroyed after them and the views still exist
    // while the managers shut down.
    FakePrefabSource sources[4];
    std::unique_ptr<TestManager> server;
    std::vector<std::unique_ptr<TestManager>> clients;
};
}  // namespace

TEST_F(NetworkInstantiateTest, TheCloneGetsItsIdsAndMismatchesAndBadLookupsAreReported)
{
    struct Case
    {
        GUID guid;
        uint8_t component;
        int32_t ids;
        bool cloned;
        const char* error;
    };
    sources[0].prefabs[GUID(2, 0, 0, 0)].isPrefab = false;
    const char* mismatch = "Network.Instantiate received non-matching number of view id's as contained in prefab";
    // A wrong id count is reported but the clone is made all the same; a bad index, an unknown
    // guid or an asset that is no prefab gives no clone at all.
    const Case cases[] = {
        {GUID(1, 0, 0, 0), 255, 2, true, nullptr},
        {GUID(1, 0, 0, 0), 2, 2, true, nullptr},
        {GUID(1, 0, 0, 0), 3, 2, false, "Network.Instantiate component index is out of bounds."},
        {GUID(1, 0, 0, 0), 255, 3, true, mismatch},
        {GUID(1, 0, 0, 0), 255, 1, true, mismatch},
        {GUID(3, 0, 0, 0), 255, 2, false,
         "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project"},
        {GUID(2, 0, 0, 0), 255, 2, false, "Network.Instantiate sent component but found asset is not a prefab."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        BitStream parameters = Parameters(c.guid, c.component, c.ids);
        const size_t before = sources[0].clones.size();
        void* clone = server->manager->InstantiateFromRPC(parameters, UNASSIGNED_SYSTEM_ADDRESS, 2500);
        EXPECT_EQ(c.cloned, clone != nullptr) << int(c.component) << " " << c.ids;
        const auto entries = log.Take();
        if (c.error)
            EXPECT_TRUE(Logged(entries, c.error)) << c.error;
        else
            EXPECT_TRUE(entries.empty()) << entries[0].message;
        if (!clone)
        {
            EXPECT_EQ(before, sources[0].clones.size());
            continue;
        }
        const Clone& made = *sources[0].clones.back();
        EXPECT_TRUE(made.finished);
        // The time is passed as 2500 milliseconds and reaches the clone in seconds.
        EXPECT_EQ(2.5, made.info.timestamp);
        EXPECT_EQ(2.0f, made.position[1]);
        EXPECT_EQ(NetworkViewID::Allocated(60), made.views[0]->GetViewID());
        // With one id the second view keeps the id it had.
        EXPECT_EQ(c.ids >= 2 ? NetworkViewID::Allocated(61) : NetworkViewID::Scene(901, 0), made.views[1]->GetViewID());
        EXPECT_EQ(made.views[0].get(), server->manager->FindNetworkView(NetworkViewID::Allocated(60)));
        // Each case uses ids from 60 up again. Without this the views of an earlier case would
        // still be registered under them when the next one looks up 60.
        for (auto& view : sources[0].clones.back()->views)
            server->manager->UnregisterView(*view);
    }
}

TEST_F(NetworkInstantiateTest, AClientsInstantiateIsClonedRelayedBufferedAndReplayedToALateJoiner)
{
    TestManager* first = Join(1);
    Join(2);
    NetworkManager& c = *first->manager;
    BitStream parameters;
    const float position[3] = {4, 5, 6};
    const float rotation[4] = {0, 0, 0, 1};
    ASSERT_TRUE(c.WriteInstantiateParameters(parameters, GUID(1, 0, 0, 0), 2, position, rotation, 0));
    // Addressed to the server alone, not broadcast, so a clone at the second client can come only
    // through the server's relay.
    ASSERT_TRUE(c.GetPeer().RPC("__RPCNetworkInstantiate", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                c.GetServerAddress(), false, nullptr));
    ASSERT_TRUE(PumpUntil(All(), [&] { return sources[2].clones.size() == 1; }));
    EXPECT_EQ(1u, sources[0].clones.size());
    EXPECT_EQ(0u, sources[1].clones.size()) << "not back to its sender";
    EXPECT_EQ(1u, server->manager->GetRPCBufferCount());
    EXPECT_EQ(4.0f, sources[2].clones[0]->position[0]);
    // The ids come from the sender's batch: the server knows the sender owns them.
    const NetworkViewID id = sources[0].clones[0]->views[0]->GetViewID();
    // 1 is the player id of the client that joined first.
    EXPECT_EQ(1, server->manager->GetViewIDAllocator().FindViewOwner(id));
    EXPECT_EQ(c.GetPeer().GetInternalID(), sources[0].clones[0]->views[0]->GetOwnerAddress());

    // This client joins after the call was sent and nobody sends another, so its clone must come
    // from the server's buffer.
    Join(3);
    ASSERT_TRUE(PumpUntil(All(), [&] { return sources[3].clones.size() == 1; }));
    EXPECT_EQ(id, sources[3].clones[0]->views[0]->GetViewID());
}

TEST_F(NetworkInstantiateTest, ADisabledGroupOrALyingIdCountStopsEverythingIncludingTheRelay)
{
    TestManager* first = Join(1);
    Join(2);
    // Clears bit 3 for the first client, so the server refuses what it sends in group 3.
    const_cast<ConnectedPlayer&>(server->manager->GetPlayers()[0]).receiveGroupMask = ~(1u << 3);
    NetworkManager& c = *first->manager;
    LogCapture log;
    // The first call is well formed but in the disabled group 3; the other two are in group 0 and
    // lie about their ids, with a count of -1 and a count of 1000000 with two ids written.
    for (const BitStream& parameters : {Parameters(GUID(1, 0, 0, 0), 255, 2, 3), Parameters(GUID(1, 0, 0, 0), 255, -1),
                                        Parameters(GUID(1, 0, 0, 0), 255, 1000000, 0, 2)})
        c.GetPeer().RPC("__RPCNetworkInstantiate", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                        c.GetServerAddress(), false, nullptr);
    // The condition is never met, so this pumps for the full 200 ms: long enough to give a wrong
    // relay the chance to show.
    PumpUntil(All(), [] { return false; }, 200);
    EXPECT_TRUE(sources[0].clones.empty());
    EXPECT_TRUE(sources[2].clones.empty());
    EXPECT_EQ(0u, server->manager->GetRPCBufferCount());
    int malformed = 0;
    for (const CapturedLogEntry& e : log.Take())
        malformed += e.message.find("received a malformed call") != std::string::npos ? 1 : 0;
    // Two, not three: the call in the disabled group is dropped without this message.
    EXPECT_EQ(2, malformed);
}
