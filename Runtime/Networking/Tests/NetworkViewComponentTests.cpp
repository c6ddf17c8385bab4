// NetworkView components on real game objects, kept in step between a server and a client on the in-memory hub.
#include <gtest/gtest.h>
#include <algorithm>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Networking/NetworkViewComponent.h"
#include "Runtime/Networking/StoredNetworkManagers.h"
#include "Runtime/Networking/StoredPrefabSource.h"
#include "Runtime/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"

using namespace netkit;

namespace
{
// The cast is unchecked, so the object must have a Transform. Every object in these tests is
// created with one.
Transform& TransformOf(GameObject& go)
{
    return *static_cast<Transform*>(go.GetTransformComponent());
}

// Null when the component is refused, as a second view on the same object is, or when what was
// added is not a network view.
NetworkViewComponent* AddView(GameObject& go)
{
    Velmo::Component* added = AddComponentByName(go, "NetworkView", nullptr);
    return added != nullptr && added->Is<NetworkViewComponent>() ? static_cast<NetworkViewComponent*>(added) : nullptr;
}

// The log's messages while it lives.
class ViewLog
{
public:
    // The callback is a static function, so the messages are static as well and shared by all
    // instances. They are cleared here to drop what an earlier one collected, and only one should
    // be alive at a time.
    ViewLog()
    {
        s_Messages.clear();
        GetEngineCallbacks().logEntry.Register(&Record);
    }
    ~ViewLog() { GetEngineCallbacks().logEntry.Unregister(&Record); }
    bool Has(const std::string& part) const
    {
        return std::any_of(s_Messages.begin(), s_Messages.end(),
                           [&](const std::string& m) { return m.find(part) != std::string::npos; });
    }

private:
    static void Record(const LogEntry& entry, LogType, bool) { s_Messages.push_back(entry.message); }
    static inline std::vector<std::string> s_Messages;
};

// Reads into an object that exists already and overwrites its settings. False means that either
// the writing or the reading failed.
bool RoundTrip(Object& from, Object& to)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    if (WriteObjectToCache(from, writer, 0) < 0)
        return false;
    MemoryCacheReader reader(bytes);
    return ReadObjectFromCache(to, reader, 0, bytes.size(), 0, kMemDefault);
}

// Connects one server and one client over a hub in memory, then lets a test create objects whose
// views belong to either manager. Game objects of both sides live in the same process, so only the
// manager a view is linked to tells them apart.
class NetworkViewComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        server = Make();
        client = Make();
        ASSERT_TRUE(server->manager->InitializeServer(4, 0, nullptr));
        ASSERT_TRUE(client->manager->GetPeer().Startup(1, 0, nullptr));
        ASSERT_EQ(0, client->manager->Connect("127.0.0.1", server->manager->GetPeer().GetInternalID().port, ""));
        TestManager* c = client.get();
        ASSERT_TRUE(PumpUntil({server.get(), client.get()}, [c] { return c->Got("OnConnectedToServer", 0); }));
    }
    void TearDown() override
    {
        // The manager in use is static and would otherwise still point at one of this test's
        // managers when the next test starts. The objects are destroyed here too, while the
        // managers still exist, as those go with the fixture afterwards.
        NetworkViewComponent::SetNetworkViewManager(nullptr);
        // By id: a test may have destroyed an object already, and its pointer then names freed memory.
        for (int32_t id : made)
            if (GameObject* go = PPtr<GameObject>(id).Get())
                DestroyGameObjectHierarchy(*go);
    }
    std::unique_ptr<TestManager> Make()
    {
        auto m = std::make_unique<TestManager>(new HubPeer(hub));
        m->manager->SetSendrate(0.001f);  // the tests tick by hand
        return m;
    }
    // An object with a view over its own Transform, registered with the manager in use.
    NetworkViewComponent* MakeViewObject(const char* name, NetworkManager& manager, const NetworkViewID& id)
    {
        // Has to come before the view is added, because a view joins the manager in use at that
        // time and keeps it when another is set later.
        NetworkViewComponent::SetNetworkViewManager(&manager);
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        made.push_back(go->GetInstanceID());
        NetworkViewComponent* view = AddView(*go);
        if (view == nullptr)
            return nullptr;
        view->SetObservedComponent(go->GetTransformComponent());
        view->SetViewID(id);
        return view;
    }
    // A fixed number of rounds is enough because the hub needs no waiting for a network. The
    // server goes first, so what it sent can be taken in by the client in the same round, and an
    // answer is picked up in the next.
    void Pump()
    {
        for (int round = 0; round < 4; ++round)
        {
            server->manager->NetworkUpdate();
            client->manager->NetworkUpdate();
        }
    }
    // Declared before the managers so that it is destroyed after them, since their peers work on
    // it.
    Hub hub;
    std::unique_ptr<TestManager> server;
    std::unique_ptr<TestManager> client;
    std::vector<int32_t> made;
};
}  // namespace

TEST_F(NetworkViewComponentTest, ATransformMovedOnTheServerFollowsOnTheClientAndADisabledViewIsNoLongerFound)
{
    const NetworkViewID id = NetworkViewID::Scene(7, 0);
    // Both objects carry the same view id on different managers, which is how the client finds the
    // object that an update is meant for.
    NetworkViewComponent* sent = MakeViewObject("Sent", *server->manager, id);
    NetworkViewComponent* received = MakeViewObject("Received", *client->manager, id);
    ASSERT_NE(sent, nullptr);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(sent->GetView().manager, server->manager.get());
    EXPECT_EQ(received->GetView().manager, client->manager.get()) << "a later manager leaves the server's views alone";
    EXPECT_TRUE(sent->GetView().IsOwnedHere()) << "scene views belong to the server";
    EXPECT_FALSE(received->GetView().IsOwnedHere());

    Transform& from = TransformOf(*sent->GetGameObject());
    Transform& to = TransformOf(*received->GetGameObject());
    // x takes the values 0.5, 1.0 and 1.5, so every step needs a fresh update to pass.
    for (int step = 1; step <= 3; ++step)
    {
        from.SetLocalTRS(Vector3f(0.5f * step, -1.0f, 2.0f), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        server->manager->SendTick();
        Pump();
        EXPECT_NEAR(to.ReadLocalPosition().x, 0.5f * step, 1e-5f) << step;
        EXPECT_NEAR(to.ReadLocalPosition().y, -1.0f, 1e-5f);
    }
    EXPECT_TRUE(received->GetView().HasReceivedInitialState());

    // Disabling takes the view out of its manager, so a state that arrives for its id no longer
    // finds it.
    received->SetEnabled(false);
    EXPECT_EQ(received->GetView().manager, nullptr);
    {
        ViewLog log;
        // A position unlike the earlier ones, so that an update applied by mistake would show. The
        // client's x has to stay at 1.5 from the third step.
        from.SetLocalTRS(Vector3f(9, 9, 9), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        server->manager->SendTick();
        Pump();
        EXPECT_TRUE(log.Has("but the NetworkView doesn't exist"));
    }
    EXPECT_NEAR(to.ReadLocalPosition().x, 1.5f, 1e-5f);
    // The client's manager was the last one set, so that is the one the view joins again.
    received->SetEnabled(true);
    EXPECT_EQ(received->GetView().manager, client->manager.get()) << "enabled again, it joins the manager in use";
}

// Each case makes PackState give up and return false, but only the unsupported kind is worth a
// message. An observed component that is gone or idle is passed over without a required one.
TEST_F(NetworkViewComponentTest, ObservedKindsTheViewCannotKeepInStepSendNothing)
{
    struct Case
    {
        const char* what;
        bool observeItself;  // a view is no kind a view synchronises
        bool observedGoes;
        bool observeRigidbody;  // idle while no 3D physics is installed
        const char* logged;
    };
    const Case cases[] = {
        {"an unsupported kind", true, false, false, "Network View synchronization of  NetworkView is not supported"},
        {"an observed component that went", false, true, false, nullptr},
        {"a rigid body without 3D physics", false, false, true, nullptr},
    };
    // Each case gets a scene id of its own: 20, 21 and 22.
    uint32_t nextID = 20;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NetworkViewComponent* view = MakeViewObject("Odd", *server->manager, NetworkViewID::Scene(nextID++, 0));
        ASSERT_NE(view, nullptr);
        GameObject& go = *view->GetGameObject();
        if (c.observeItself)
            view->SetObservedComponent(view);
        if (c.observeRigidbody)
        {
            core::string error;
            Velmo::Component* body = AddComponentByName(go, "Rigidbody", &error);
            ASSERT_NE(body, nullptr) << error.c_str();
            view->SetObservedComponent(body);
            // The kind itself is supported even here, so the view counts as valid and it is only
            // the packing that yields nothing.
            EXPECT_TRUE(view->IsSupported());
        }
        if (c.observedGoes)
        {
            GameObject* other = CreateGameObject("Other", "Transform", nullptr);
            // The component is observed first and destroyed afterwards, so the view is left with a
            // reference that no longer leads to an object. IsPresent has to notice that.
            view->SetObservedComponent(other->GetTransformComponent());
            DestroyGameObjectHierarchy(*other);
            EXPECT_FALSE(view->IsPresent());
        }
        ViewLog log;
        netkit::BitStream stream;
        dynamic_array<uint8_t> state;
        // Packs the state directly rather than through a tick, so the result for this one view can
        // be seen.
        EXPECT_FALSE(server->manager->PackState(view->GetView(), stream, &state, nullptr, 0, ID_STATE_INITIAL));
        if (c.logged)
        {
            EXPECT_TRUE(log.Has(c.logged));
        }
        // The object's id stays in the fixture's list. TearDown looks it up, finds nothing and
        // moves on.
        DestroyGameObjectHierarchy(go);
    }
}

TEST_F(NetworkViewComponentTest, ARemoteDestroyFromTheServerRemovesTheClientsObjectAndAManagerThatGoesLeavesNoLink)
{
    const NetworkViewID id = NetworkViewID::Scene(9, 0);
    NetworkViewComponent* sent = MakeViewObject("Doomed", *server->manager, id);
    NetworkViewComponent* received = MakeViewObject("Doomed", *client->manager, id);
    ASSERT_NE(sent, nullptr);
    ASSERT_NE(received, nullptr);
    // The id is taken now because the remote destroy frees the object. The pointer to its view
    // must not be used after that either.
    const int32_t clientObject = received->GetGameObject()->GetInstanceID();
    netkit::BitStream parameters;
    NetworkViewID::Write(id, parameters);
    // The view id is the only parameter. Each side looks the object up by it, so the client
    // removes its own copy.
    server->manager->SendRPCToPlayers("__RPCNetworkDestroy", parameters, HIGH_PRIORITY, UNASSIGNED_SYSTEM_ADDRESS,
                                      nullptr, 0);
    Pump();
    EXPECT_EQ(PPtr<GameObject>(clientObject).Get(), nullptr);

    // The server's manager goes first: its views are unlinked and new ones register with nothing.
    server.reset();
    // The client's manager was set last, so the server's departure does not touch the manager in
    // use.
    EXPECT_EQ(NetworkViewComponent::GetNetworkViewManager(), client->manager.get());
    EXPECT_EQ(sent->GetView().manager, nullptr);
    // Off and on again makes the view register anew, this time with the client's manager.
    sent->SetEnabled(false);
    sent->SetEnabled(true);
    EXPECT_EQ(sent->GetView().manager, client->manager.get());
}

TEST(NetworkViewComponentStoredTest, ThePrefabsViewsAreListedDepthFirstWithTheirSettingsAndTheStoredFormRoundTrips)
{
    EnsureNativeClassesRegistered();
    GameObject* prefab = CreateGameObject("Prefab", "Transform", nullptr);
    GameObject* child = CreateGameObject("Child", "Transform", nullptr);
    GameObject* second = CreateGameObject("Second", "Transform", nullptr);
    // The order in which the children are attached is the order in which their views are expected
    // later.
    TransformOf(*child).SetParent(&TransformOf(*prefab));
    TransformOf(*second).SetParent(&TransformOf(*prefab));
    GameObject* spare = CreateGameObject("Spare", "Transform", nullptr);
    NetworkViewComponent* rootView = AddView(*prefab);
    NetworkViewComponent* childView = AddView(*child);
    NetworkViewComponent* secondView = AddView(*second);
    ASSERT_NE(rootView, nullptr);
    ASSERT_NE(childView, nullptr);
    ASSERT_NE(secondView, nullptr);
    EXPECT_EQ(AddView(*prefab), nullptr) << "one view per object";
    // Each view gets a setting the others lack, which is how they are recognised in the clone:
    // group 3 for the root, no synchronisation for the first child and unreliable for the second.
    rootView->SetGroup(3);
    rootView->SetObservedComponent(prefab->GetTransformComponent());
    childView->SetStateSynchronization(kStateSyncOff);
    secondView->SetStateSynchronization(kStateSyncUnreliable);

    // The stored form carries id, observed component, group and mode.
    rootView->SetViewID(NetworkViewID::Scene(12, 2));
    NetworkViewComponent* read = AddView(*spare);
    ASSERT_NE(read, nullptr);
    // Both views exist in the same process, so the stored reference resolves to the very Transform
    // that was written.
    ASSERT_TRUE(RoundTrip(*rootView, *read));
    EXPECT_EQ(read->GetViewID(), NetworkViewID::Scene(12, 2));
    EXPECT_EQ(read->GetGroup(), 3);
    EXPECT_EQ(read->GetObservedComponent(), prefab->GetTransformComponent());
    // The root view's mode was never set, so this also pins down the default.
    EXPECT_EQ(read->GetStateSynchronization(), kStateSyncReliableDeltaCompressed);
    DestroyGameObjectHierarchy(*spare);

    StoredNetworkManager* settings = static_cast<StoredNetworkManager*>(
        Object::Produce(StoredNetworkManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    const GUID guid(9, 9, 9, 9);
    // Ties the GUID to the prefab by instance id, so the prefab has to stay alive until the last
    // clone has been made.
    settings->AddPrefab(guid, prefab->GetInstanceID());
    StoredPrefabSource source(*settings);
    void* found = nullptr;
    // Find hands out an opaque pointer that is only meant to be passed on to Clone.
    ASSERT_EQ(source.Find(guid, found), NetworkPrefabSource::kFound);
    const float position[3] = {4, 5, 6};
    const float rotation[4] = {0, 0, 0, 1};
    dynamic_array<NetworkView*> views;
    // Besides the new object, Clone fills in the list of its views, starting at the root and going
    // down through the children.
    Object* clone = static_cast<Object*>(source.Clone(found, 255, position, rotation, views));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]->GetGroup(), 3) << "the root's view first, then its children's in order";
    EXPECT_EQ(views[1]->GetStateSynchronization(), kStateSyncOff);
    EXPECT_EQ(views[2]->GetStateSynchronization(), kStateSyncUnreliable);
    EXPECT_NE(views[0], &rootView->GetView()) << "the clone's own views";
    // The clone shares no objects with the prefab, so each hierarchy is destroyed separately, and
    // the children go with their roots.
    DestroyGameObjectHierarchy(*static_cast<GameObject*>(clone));
    DestroyGameObjectHierarchy(*prefab);
    DeleteObjectNow(settings);
}

TEST(NetworkViewComponentStoredTest, CutOrFlippedStoredBytesAreRefusedOrReadIntoBoundedSettings)
{
    EnsureNativeClassesRegistered();
    GameObject* go = CreateGameObject("Stored", "Transform", nullptr);
    GameObject* target = CreateGameObject("Target", "Transform", nullptr);
    NetworkViewComponent* view = AddView(*go);
    NetworkViewComponent* read = AddView(*target);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(read, nullptr);
    view->SetGroup(5);
    view->SetViewID(NetworkViewID::Scene(300, 1));
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter writer(bytes);
    ASSERT_GE(WriteObjectToCache(*view, writer, 0), 0);
    // Reads from every length short of the whole, including zero. The result is not looked at, as
    // the point is that a cut read comes back at all. The same view is used throughout and keeps
    // whatever an earlier read left in it.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        MemoryCacheReader reader(bytes);
        ReadObjectFromCache(*read, reader, 0, cut, 0, kMemDefault);
    }
    // Flips each bit of the stored form once: bit 10, for example, is bit 2 of byte 1, with the
    // mask 4.
    for (size_t bit = 0; bit < bytes.size() * 8; ++bit)
    {
        dynamic_array<uint8_t> flipped(bytes);
        flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        MemoryCacheReader reader(flipped);
        // A refusal is a fine outcome. Only what was accepted has to keep to the limits.
        if (!ReadObjectFromCache(*read, reader, 0, flipped.size(), 0, kMemDefault))
            continue;
        // Groups are bits of a 32-bit mask, so a number outside 0 to 31 could not be shifted into
        // one. Flipping bit 5 of the stored 5 would give 37, which must not come through as it is.
        EXPECT_GE(read->GetGroup(), 0) << bit;
        EXPECT_LE(read->GetGroup(), 31) << bit;
        EXPECT_LE(read->GetViewID().sceneFlag, 1) << bit;
        EXPECT_GE(read->GetViewID().sceneFlag, 0) << bit;
    }
    DestroyGameObjectHierarchy(*go);
    DestroyGameObjectHierarchy(*target);
}
