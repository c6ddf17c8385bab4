// The managed NetworkView and BitStream over their internal calls, and a script view kept in step between a server
// and a client on the in-memory hub through the script's OnSerializeNetworkView.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

#include "Platform/NetKit/HubPeer.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/Networking/Bindings/NetworkingBindings.h"
#include "Runtime/Networking/InvokeRPCMethod.h"
#include "Runtime/Networking/NetworkInstantiateScripts.h"
#include "Runtime/Scripting/ScriptMethodLookupCache.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkViewComponent.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <memory>
#include <string>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kNetworkingBindingsInstalled = InstallNetworkingBindings();

// Tests the managed NetworkView and BitStream, first alone and then with several network managers
// in one process joined by an in-memory hub. The view manager is a static setting, so tests with
// peers switch it to a peer's manager before adding that peer's view, and TearDown clears it.
// Views on different peers belong together by having the same view id. Nothing arrives by itself:
// after a send the managers must be stepped, by Pump or by a loop of updates, before the scripts'
// fields are read.
class NetworkingBindingsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        // The flag is set during static initialisation. If it is false the ASSERT returns before
        // the base setup starts.
        ASSERT_TRUE(kNetworkingBindingsInstalled);
        ScriptBehaviourTest::SetUp();
    }
    void TearDown() override
    {
        // Tests set this to managers local to their bodies, which are gone by now, so the static
        // pointer is cleared before the base teardown runs.
        NetworkViewComponent::SetNetworkViewManager(nullptr);
        ScriptBehaviourTest::TearDown();
    }
    GameObject* ActiveNode(const char* name)
    {
        GameObject* go = Node(name);
        go->Activate();
        return go;
    }
    // Adds the view by its class name and checks the type before the cast. The result is null when
    // nothing was added or the component is of another type, so callers assert on it.
    NetworkViewComponent* AddView(GameObject& go)
    {
        Velmo::Component* added = AddComponentByName(go, "NetworkView", nullptr);
        return added != nullptr && added->Is<NetworkViewComponent>() ? static_cast<NetworkViewComponent*>(added) : nullptr;
    }
    ZiviDozavadod* AddSyncedNumber(GameObject& go) { return AddTestScript(go, "SyncedNumber"); }
    ZiviDozavadod* AddTestScript(GameObject& go, const char* className)
    {
        // The test assembly is in the program but not in the scripting manager's list: found by its image.
        const AssemblyRecord* assembly = EmbedApiFindAssembly(EmbedApiDomainGet(), "BindingsTests");
        ScriptingClassPtr klass =
            assembly != nullptr ? ScriptingClassFromName(EmbedApiAssemblyGetImage(assembly), "BindingsTests", className) : nullptr;
        EXPECT_NE(klass, nullptr);
        // The component added is a ZiviDozavadod tied to the script class; its managed fields are
        // reached through Instance().
        return static_cast<ZiviDozavadod*>(AddComponents(go, ZiviDozavadod::GetTypeRecordStatic(), klass, nullptr));
    }
    // Steps every manager a few times, as the frames would.
    static void Pump(std::initializer_list<NetworkManager*> managers, int rounds)
    {
        // One round updates each manager once, in list order, then sleeps briefly. A request and
        // its answer can need several rounds, so callers ask for more than one.
        for (int i = 0; i < rounds; ++i)
        {
            for (NetworkManager* manager : managers)
                manager->NetworkUpdate();
            netkit::Peer::Sleep(1);
        }
    }
    // The client connects to the server's hub port; true once it hears OnConnectedToServer.
    static bool Join(NetworkManager& server, NetworkManager& client, std::initializer_list<NetworkManager*> others)
    {
        bool connected = false;
        // The flag is combined with |=, so messages that come after the connection do not reset
        // it.
        client.SetScriptMessageSender([&](const char* name, const int32_t*) { connected |= std::string(name) == "OnConnectedToServer"; });
        // Startup must succeed before Connect is tried, and 0 from Connect means success. The port
        // is read from the server's peer, so the server must have been initialised first.
        if (!client.GetPeer().Startup(1, 0, nullptr) || client.Connect("127.0.0.1", server.GetPeer().GetInternalID().port, "") != 0)
            return false;
        // Waits at most 200 rounds, so a connection that never comes makes Join return false and
        // does not hang the test.
        for (int i = 0; i < 200 && !connected; ++i)
        {
            Pump({&server, &client}, 1);
            // The other peers are stepped as well, so their own traffic goes on while this client
            // joins.
            Pump(others, 1);
        }
        // The sender refers to the local flag and is taken off before that goes out of scope.
        client.SetScriptMessageSender(nullptr);
        return connected;
    }
    // Views the managed instance as the generated struct of SyncedNumber. The cast is unchecked:
    // use it only on a script of that class that has an instance.
    static BindingsTests_SyncedNumber* Fields(ZiviDozavadod& script)
    {
        return reinterpret_cast<BindingsTests_SyncedNumber*>(script.Instance());
    }
};
}  // namespace

// Sets each property from the managed side and reads it from the engine component as well as
// through the managed getter. Refused values must raise and leave the setting before them in
// place.
TEST_F(NetworkingBindingsTest, AViewsSettingsReadAndWriteTheComponentAndBadValuesRaise)
{
    GameObject* go = ActiveNode("Viewed");
    NetworkViewComponent* view = AddView(*go);
    ASSERT_NE(view, nullptr);
    VelmoEngine_NetworkView* managed = Managed<VelmoEngine_NetworkView>(view);
    ASSERT_NE(managed, nullptr);

    // 35 lies past the last group, 31, and wraps to 35 - 32 = 3.
    VelmoEngine_NetworkView_set_group(managed, 35, nullptr);
    EXPECT_EQ(view->GetGroup(), 3) << "groups wrap into 0..31";
    EXPECT_EQ(VelmoEngine_NetworkView_get_group(managed, nullptr), 3);
    VelmoEngine_NetworkView_set_stateSynchronization(managed, static_cast<VelmoEngine_NetworkStateSynchronization>(kStateSyncUnreliable), nullptr);
    EXPECT_EQ(view->GetStateSynchronization(), kStateSyncUnreliable);
    EXPECT_EQ(Raised([&] { VelmoEngine_NetworkView_set_stateSynchronization(managed, static_cast<VelmoEngine_NetworkStateSynchronization>(7), nullptr); }),
              "ArgumentException: 7 is no NetworkStateSynchronization");
    // The mode set before the refused 7 is still there.
    EXPECT_EQ(view->GetStateSynchronization(), kStateSyncUnreliable);

    VelmoEngine_NetworkView_set_observed(managed, Managed<VelmoEngine_Component>(go->GetTransformComponent()), nullptr);
    EXPECT_EQ(view->GetObservedComponent(), go->GetTransformComponent());
    // The getter returns the same managed object that stands for the transform elsewhere, not a
    // second wrapper.
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(VelmoEngine_NetworkView_get_observed(managed, nullptr)),
              ScriptingWrapperForObject(go->GetTransformComponent()));
    VelmoEngine_NetworkView_set_observed(managed, nullptr, nullptr);
    EXPECT_EQ(view->GetObservedComponent(), nullptr);

    VelmoEngine_NetworkViewID id{};
    id.a = 2;
    id.b = 40;
    id.c = 1;
    VelmoEngine_NetworkView_set_viewID(managed, id, nullptr);
    // The managed fields 2, 40 and 1 must arrive in the engine as Scene(40, 2) and come back
    // through the getter unchanged.
    EXPECT_EQ(view->GetViewID(), NetworkViewID::Scene(40, 2));
    const VelmoEngine_NetworkViewID read = VelmoEngine_NetworkView_get_viewID(managed, nullptr);
    EXPECT_EQ(read.a, 2);
    EXPECT_EQ(read.b, 40);
    EXPECT_EQ(read.c, 1);
    // Only b changes, so the negative value alone causes the refusal.
    id.b = -1;
    EXPECT_EQ(Raised([&] { VelmoEngine_NetworkView_set_viewID(managed, id, nullptr); }),
              "ArgumentException: The view id (2, -1, 1) is not a valid view id");
    EXPECT_FALSE(VelmoEngine_NetworkView_get_isMine(managed, nullptr)) << "no manager owns it";
}

// component.networkView finds the object's view from any of its components, and is null on an object without one.
TEST_F(NetworkingBindingsTest, AComponentsNetworkViewIsTheViewOnItsObjectOrNull)
{
    GameObject* viewed = ActiveNode("Viewed");
    NetworkViewComponent* view = AddView(*viewed);
    ASSERT_NE(view, nullptr);
    GameObject* plain = ActiveNode("Plain");
    // The lookup starts from the transform, not from the view, so it has to go through the game
    // object.
    EXPECT_EQ(VelmoEngine_Component_get_networkView(Managed<VelmoEngine_Component>(viewed->GetTransformComponent()), nullptr),
              Managed<VelmoEngine_NetworkView>(view));
    EXPECT_EQ(VelmoEngine_Component_get_networkView(Managed<VelmoEngine_Component>(plain->GetTransformComponent()), nullptr), nullptr);
}

// Writes three values through a managed BitStream and reads them back through the same object.
// What the stream does depends on the packer m_Ptr points at, and without one its use raises.
TEST_F(NetworkingBindingsTest, ABitStreamSerializesThroughItsPackerOnlyWhileItPointsAtOne)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ASSERT_NE(core.bitStream, nullptr);
    VelmoEngine_BitStream* stream = reinterpret_cast<VelmoEngine_BitStream*>(ScriptingObjectNew(core.bitStream));
    ASSERT_NE(stream, nullptr);
    // A newly allocated stream points at no packer yet, so even asking for its direction raises.
    EXPECT_EQ(Raised([&] { VelmoEngine_BitStream_get_isReading(stream, nullptr); }),
              "InvalidOperationException: A BitStream can only be used inside the OnSerializeNetworkView call it "
              "was given to");

    netkit::BitStream bits;
    // The second argument sets the direction: false packs values into bits, true unpacks them.
    StatePacker writer(bits, false);
    // The managed object holds a bare address and does not keep the packer alive, so the writer
    // must exist for as long as the stream is used.
    stream->m_Ptr = reinterpret_cast<intptr_t>(&writer);
    float number = 2.5f;
    int32_t count = -7;
    bool flag = true;
    EXPECT_TRUE(VelmoEngine_BitStream_get_isWriting(stream, nullptr));
    VelmoEngine_BitStream_Serialize_Float(stream, &number, nullptr);
    VelmoEngine_BitStream_Serialize_Int(stream, &count, nullptr);
    VelmoEngine_BitStream_Serialize_Bool(stream, &flag, nullptr);

    // The reader works on the same bits. Nothing has been read from them, so it begins at the
    // first value, and the calls below must follow the order of the writes: float, int, bool.
    StatePacker reader(bits, true);
    stream->m_Ptr = reinterpret_cast<intptr_t>(&reader);
    // The targets start at values other than those written, so a read that does nothing would be
    // noticed.
    float numberRead = 0;
    int32_t countRead = 0;
    bool flagRead = false;
    EXPECT_TRUE(VelmoEngine_BitStream_get_isReading(stream, nullptr));
    VelmoEngine_BitStream_Serialize_Float(stream, &numberRead, nullptr);
    VelmoEngine_BitStream_Serialize_Int(stream, &countRead, nullptr);
    VelmoEngine_BitStream_Serialize_Bool(stream, &flagRead, nullptr);
    EXPECT_EQ(numberRead, 2.5f);
    EXPECT_EQ(countRead, -7);
    EXPECT_TRUE(flagRead);
    // The value is passed by reference, and a null reference raises the managed exception.
    EXPECT_EQ(Raised([&] { VelmoEngine_BitStream_Serialize_Int(stream, nullptr, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
    // Takes the address of the local reader out of the managed object before the reader goes away.
    stream->m_Ptr = 0;
}

// Connects a server and a client, gives each a script observed by a view with the same id, and
// sends one state tick from the server. The client's script must then hold the server's values.
TEST_F(NetworkingBindingsTest, AScriptViewsStateWrittenOnTheServerIsReadByTheClientsScript)
{
    // Declared before the managers because locals are destroyed in reverse order: the hub outlives
    // both of them.
    netkit::Hub hub;
    NetworkManager server(new netkit::HubPeer(hub));
    NetworkManager client(new netkit::HubPeer(hub));
    bool connected = false;
    client.SetScriptMessageSender([&](const char* name, const int32_t*) { connected |= std::string(name) == "OnConnectedToServer"; });
    // The server is started first, since the client's Connect needs its port.
    ASSERT_TRUE(server.InitializeServer(4, 0, nullptr));
    ASSERT_TRUE(client.GetPeer().Startup(1, 0, nullptr));
    ASSERT_EQ(0, client.Connect("127.0.0.1", server.GetPeer().GetInternalID().port, ""));
    for (int i = 0; i < 200 && !connected; ++i)
    {
        server.NetworkUpdate();
        client.NetworkUpdate();
        netkit::Peer::Sleep(1);
    }
    ASSERT_TRUE(connected);

    ZiviDozavadod* scripts[2] = {};
    NetworkManager* managers[2] = {&server, &client};
    for (int i = 0; i < 2; ++i)
    {
        // Switched before the view is added, so the first view belongs to the server and the
        // second to the client although both live in one process.
        NetworkViewComponent::SetNetworkViewManager(managers[i]);
        GameObject* go = ActiveNode(i == 0 ? "Sent" : "Received");
        scripts[i] = AddSyncedNumber(*go);
        ASSERT_NE(scripts[i], nullptr);
        ASSERT_NE(scripts[i]->Instance(), nullptr);
        NetworkViewComponent* view = AddView(*go);
        ASSERT_NE(view, nullptr);
        // The script itself is observed, so its OnSerializeNetworkView writes and reads the state.
        view->SetObservedComponent(scripts[i]);
        // Both sides use Scene(3, 0); the equal id is what pairs the two views.
        view->SetViewID(NetworkViewID::Scene(3, 0));
    }
    Fields(*scripts[0])->number = 1.25f;
    Fields(*scripts[0])->count = 12;
    // The preset -5 is neither of the sender values expected below, so the 0 checked later must
    // have been written by the receiving call.
    Fields(*scripts[1])->sender = -5;
    // The state is sent once by hand; the rounds after it only deliver it.
    server.SendTick();
    for (int round = 0; round < 8; ++round)
    {
        server.NetworkUpdate();
        client.NetworkUpdate();
    }
    EXPECT_NEAR(Fields(*scripts[1])->number, 1.25f, 0.01f);
    EXPECT_EQ(Fields(*scripts[1])->count, 12);
    EXPECT_EQ(Fields(*scripts[1])->sender, 0) << "the reading script is told the server sent it";
    EXPECT_EQ(Fields(*scripts[0])->sender, -1) << "the writing script's info names no sender";
}

// Calls the hook directly on a parent with a child, without a network. It shows that the call goes
// down the hierarchy, and that a behaviour without its script is logged while the probes still
// hear the call.
TEST_F(NetworkingBindingsTest, ACloneAndItsChildrenHearOnNetworkInstantiateAndAMissingScriptIsReported)
{
    GameObject* clone = ActiveNode("Clone");
    GameObject* child = ActiveNode("Child");
    static_cast<Transform*>(child->GetTransformComponent())->SetParent(static_cast<Transform*>(clone->GetTransformComponent()));
    ZiviDozavadod* probes[2] = {AddTestScript(*clone, "InstantiateProbe"), AddTestScript(*child, "InstantiateProbe")};
    ASSERT_NE(probes[0], nullptr);
    ASSERT_NE(probes[1], nullptr);
    Attach(*child, nullptr);  // a script behaviour whose script is missing

    NetworkMessageInfo info;
    info.timestamp = 2.5;
    info.sender = 3;
    CapturedLog log;
    CallOnNetworkInstantiate(*clone, info);
    for (ZiviDozavadod* probe : probes)
    {
        const BindingsTests_InstantiateProbe* fields = reinterpret_cast<BindingsTests_InstantiateProbe*>(probe->Instance());
        // Exactly one call per probe: the walk must not visit the child twice.
        EXPECT_EQ(fields->calls, 1);
        EXPECT_EQ(fields->sender, 3);
        EXPECT_EQ(fields->timestamp, 2.5);
    }
    // Counts only the exact message, so other log entries do not matter. It names Child, the
    // object carrying the broken behaviour, not the clone above it.
    int missing = 0;
    for (const CapturedLog::Entry& entry : log.entries)
        missing += entry.message == "Network instantiated object, Child, has a missing script component attached" ? 1 : 0;
    EXPECT_EQ(missing, 1);
}

// Writes the parameters of Receive into a stream by hand and invokes the method from it. Two
// mismatches follow, and neither may run the method.
TEST_F(NetworkingBindingsTest, AnArrivingRPCsParametersAreReadByTheDeclaredTypesAndAMismatchCallsNothing)
{
    GameObject* go = ActiveNode("Receiver");
    ZiviDozavadod* receiver = AddTestScript(*go, "RPCReceiver");
    ASSERT_NE(receiver, nullptr);
    ScriptingMethodPtr receive = FindScriptMethodCached(receiver->ScriptClass(), "Receive");
    ScriptingMethodPtr listed = FindScriptMethodCached(receiver->ScriptClass(), "Listed");
    ASSERT_NE(receive, nullptr);
    ASSERT_NE(listed, nullptr);
    // Nothing in the stream names the types, so the writes follow the declared order: int, float,
    // bool bit, player index, three floats for the vector, then the string.
    netkit::BitStream call;
    call.Write(int32_t(-12));
    call.Write(0.75f);
    call.WriteBit(true);
    call.Write(int32_t(4));
    for (float c : {1.0f, 2.0f, 3.0f})
        call.Write(c);
    call.WriteString("hello", 5);
    const BindingsTests_RPCReceiver* fields = reinterpret_cast<BindingsTests_RPCReceiver*>(receiver->Instance());

    // Sender 2 is passed beside the stream, and the method finds it in its message info.
    EXPECT_TRUE(InvokeRPCMethod(*receiver, receive, call, 2, NetworkViewID::Scene(5, 0), 1500, go->GetInstanceID()));
    EXPECT_EQ(fields->calls, 1);
    EXPECT_EQ(fields->count, -12);
    EXPECT_EQ(fields->value, 0.75f);
    EXPECT_TRUE(fields->flag);
    EXPECT_EQ(fields->player.index, 4);
    EXPECT_EQ(fields->where.y, 2.0f);
    EXPECT_EQ(std::string(ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(fields->text)).c_str()), "hello");
    EXPECT_EQ(fields->sender, 2) << "the message info is filled, not read";

    // cut chooses the short stream over the full one, and listed chooses the method Listed over
    // Receive.
    struct Case
    {
        const char* what;
        bool cut;  // the stream ends inside the parameters
        bool listed;
    };
    const Case cases[] = {{"a short stream", true, false}, {"a parameter type no RPC carries", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        netkit::BitStream shortCall;
        // Holds a single int, enough for the first parameter of Receive; the float after it is no
        // longer there.
        shortCall.Write(int32_t(1));
        // The successful call has read the full stream to its end. Rewinding makes the declared
        // type the cause of the mismatch, not missing data.
        if (!c.cut)
            call.ResetReadPointer();
        CapturedLog log;
        EXPECT_FALSE(InvokeRPCMethod(*receiver, c.listed ? listed : receive, c.cut ? shortCall : call, 2,
                                     NetworkViewID(), 0, go->GetInstanceID()));
        EXPECT_EQ(fields->calls, 1) << "nothing is called";
        ASSERT_FALSE(log.entries.empty());
        EXPECT_EQ(log.entries[0].message,
                  std::string("Failed to invoke arriving RPC method because the parameters didn't match the function "
                              "declaration. '") + (c.listed ? "Listed" : "Receive") + "' of 'RPCReceiver'.");
    }
}

// Arrays come as an int32 count and the elements' native bytes; a count below zero or past the stream's end is a
// mismatch before any array is made. A method that returns an enumerator runs on as a coroutine.
TEST_F(NetworkingBindingsTest, ArrayParametersAreReadByCountAndARoutineRPCRunsAsACoroutine)
{
    GameObject* go = ActiveNode("Receiver");
    ZiviDozavadod* receiver = AddTestScript(*go, "RPCReceiver");
    ASSERT_NE(receiver, nullptr);
    ScriptingMethodPtr arrays = FindScriptMethodCached(receiver->ScriptClass(), "Arrays");
    ScriptingMethodPtr later = FindScriptMethodCached(receiver->ScriptClass(), "Later");
    ASSERT_NE(arrays, nullptr);
    ASSERT_NE(later, nullptr);
    const BindingsTests_RPCReceiver* fields = reinterpret_cast<BindingsTests_RPCReceiver*>(receiver->Instance());
    // Writes memory as it lies, without any conversion; WriteBits counts in bits, hence the factor
    // 8.
    auto writeNative = [](netkit::BitStream& out, const void* data, size_t bytes) {
        out.WriteBits(static_cast<const uint8_t*>(data), static_cast<uint32_t>(bytes * 8));
    };
    const int32_t values[3] = {5, -2, 40};
    const float points[6] = {1, 2, 3, 4, 5, 6};
    const uint8_t bytes[2] = {9, 8};
    netkit::BitStream call;
    call.WriteBit(true);  // the count need not start on a byte
    call.ResetReadPointer();
    // Three arrays follow, each a count and then its elements: 3 ints, 2 points made of 6 floats,
    // and 2 bytes.
    call.Write(int32_t(3));
    writeNative(call, values, sizeof(values));
    call.Write(int32_t(2));
    writeNative(call, points, sizeof(points));
    call.Write(int32_t(2));
    writeNative(call, bytes, sizeof(bytes));
    bool skipped = false;
    // Consumes the leading bit, so the first count is read from bit 1 and the values after it are
    // not aligned to bytes.
    call.ReadBit(skipped);
    EXPECT_TRUE(InvokeRPCMethod(*receiver, arrays, call, 1, NetworkViewID(), 0, go->GetInstanceID()));
    EXPECT_EQ(fields->calls, 1);
    // 5 - 2 + 40 = 43, so all three elements arrived with their signs.
    EXPECT_EQ(fields->total, 43);
    // The last point is the second triple, 4, 5, 6.
    EXPECT_EQ(fields->lastPoint.x, 4.0f);
    EXPECT_EQ(fields->lastPoint.z, 6.0f);
    EXPECT_EQ(fields->byteCount, 2);

    struct Case
    {
        const char* what;
        int32_t count;
        size_t bytesSent;
    };
    // The second case claims 4 ints, 16 bytes, while 12 are sent. In the third, 0x7FFFFFFF times 4
    // does not fit in 32 bits, so a size worked out in 32 bits would come out wrong.
    const Case cases[] = {{"a negative count", -1, 0}, {"a count past the stream", 4, sizeof(values)},
                          {"a huge count", 0x7FFFFFFF, sizeof(values)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        netkit::BitStream bad;
        bad.Write(c.count);
        writeNative(bad, values, c.bytesSent);
        CapturedLog log;
        EXPECT_FALSE(InvokeRPCMethod(*receiver, arrays, bad, 1, NetworkViewID(), 0, go->GetInstanceID()));
        // The count of calls stays at the 1 from the good call above.
        EXPECT_EQ(fields->calls, 1) << "nothing is called";
        ASSERT_FALSE(log.entries.empty());
        EXPECT_EQ(log.entries[0].message, "Failed to invoke arriving RPC method because the parameters didn't match the "
                                          "function declaration. 'Arrays' of 'RPCReceiver'.");
    }

    netkit::BitStream routine;
    routine.Write(int32_t(3));
    EXPECT_TRUE(InvokeRPCMethod(*receiver, later, routine, 1, NetworkViewID(), 0, go->GetInstanceID()));
    EXPECT_EQ(fields->calls, 2);
    EXPECT_EQ(fields->steps, 1) << "the coroutine's first step runs at once";
    // Two more steps bring the routine from 1 to 3. Five frames are more than it needs, so the
    // check also shows that it stops there.
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(fields->steps, 3);
}

// Script calls through views between a server and two clients on the hub: a client's call for the server runs only
// there; the server's buffered call for the others reaches the connected client at once and a later one from the
// buffer; an all-call from a client runs on the caller, the server and the other client; a name no script has is
// reported and calls nothing.
TEST_F(NetworkingBindingsTest, ViewRPCsReachTheScriptsTheModeNamesAndBufferedOnesReachALateJoiner)
{
    netkit::Hub hub;
    NetworkManager server(new netkit::HubPeer(hub));
    NetworkManager first(new netkit::HubPeer(hub));
    NetworkManager late(new netkit::HubPeer(hub));
    // Index 0 is the server, 1 the client that joins first and 2 the late one; scripts and views
    // use the same numbering.
    NetworkManager* managers[3] = {&server, &first, &late};
    ASSERT_TRUE(server.InitializeServer(4, 0, nullptr));
    auto pump = [&](int rounds) { Pump({&server, &first, &late}, rounds); };
    ZiviDozavadod* scripts[3] = {};
    NetworkViewComponent* views[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        NetworkViewComponent::SetNetworkViewManager(managers[i]);
        GameObject* go = ActiveNode("Caller");
        scripts[i] = AddTestScript(*go, "RPCReceiver");
        ASSERT_NE(scripts[i], nullptr);
        views[i] = AddView(*go);
        ASSERT_NE(views[i], nullptr);
        // With state synchronisation off, the views send no state and only the calls under test
        // change the scripts.
        views[i]->SetStateSynchronization(kStateSyncOff);
        // The same id on all three peers lets a call made through one view find its script on the
        // others.
        views[i]->SetViewID(NetworkViewID::Scene(7, 0));
    }
    auto fields = [&](int i) { return reinterpret_cast<BindingsTests_RPCReceiver*>(scripts[i]->Instance()); };
    // -9 is none of the player ids expected later, so a sender field that was never written can be
    // told apart.
    for (int i = 0; i < 3; ++i)
        fields(i)->sender = -9;
    // The late client is stepped but not connected, so it misses the calls up to its own Join.
    ASSERT_TRUE(Join(server, first, {&late}));

    netkit::BitStream three;
    three.Write(int32_t(3));
    ASSERT_TRUE(first.SendViewRPC(views[1]->GetView(), "Later", 0, three));
    pump(10);
    EXPECT_EQ(fields(0)->calls, 1) << "mode 0 runs on the server";
    EXPECT_EQ(fields(0)->steps, 1);
    EXPECT_EQ(fields(0)->sender, 1) << "the server is told the caller's player id";
    EXPECT_EQ(fields(1)->calls, 0) << "and not on its caller";
    // A call in mode 0 leaves nothing in the buffer for later clients.
    EXPECT_EQ(server.GetRPCBufferCount(), 0u);

    // The parameters of Arrays: a count of 2 with the values 20 and 22, which add up to 42, then
    // two zero counts for the empty point and byte arrays.
    netkit::BitStream numbers;
    numbers.Write(int32_t(2));
    for (int32_t v : {20, 22})
        numbers.WriteBits(reinterpret_cast<const uint8_t*>(&v), 32);
    for (int32_t empty : {0, 0})
        numbers.Write(empty);
    ASSERT_TRUE(server.SendViewRPC(views[0]->GetView(), "Arrays", 5, numbers));
    pump(10);
    EXPECT_EQ(fields(0)->calls, 1) << "mode 5 is for the others";
    EXPECT_EQ(fields(1)->calls, 1);
    EXPECT_EQ(fields(1)->total, 42);
    // ASSERT, because the buffered call at index 0 is read next.
    ASSERT_EQ(server.GetRPCBufferCount(), 1u);
    EXPECT_EQ(server.GetBufferedRPC(0).viewID, NetworkViewID::Scene(7, 0));

    // The server sends nothing new after this, so the call the late client hears can only come
    // from the buffer.
    ASSERT_TRUE(Join(server, late, {&first}));
    pump(10);
    EXPECT_EQ(fields(2)->calls, 1) << "the late joiner gets the buffered call";
    EXPECT_EQ(fields(2)->total, 42);

    netkit::BitStream one;
    one.Write(int32_t(1));
    ASSERT_TRUE(late.SendViewRPC(views[2]->GetView(), "Later", 2, one));
    pump(10);
    // Each script had one call before this: Later on the server and Arrays on both clients. The
    // call in mode 2 takes all three to 2.
    EXPECT_EQ(fields(2)->calls, 2) << "mode 2 runs on its caller";
    EXPECT_EQ(fields(0)->calls, 2);
    EXPECT_EQ(fields(1)->calls, 2);
    EXPECT_EQ(fields(0)->sender, 2);
    EXPECT_EQ(fields(1)->sender, 0) << "a relayed call comes from the server";
    EXPECT_EQ(fields(2)->sender, 2) << "the caller's own run names itself";

    CapturedLog log;
    // Sending succeeds although no script has the method; the name is looked up where the call
    // arrives, so the clients report it.
    ASSERT_TRUE(server.SendViewRPC(views[0]->GetView(), "Missing", 1, one));
    pump(10);
    int reported = 0;
    for (const CapturedLog::Entry& entry : log.entries)
        reported += entry.message.find("RPC call failed because the function 'Missing' does not exist") != std::string::npos;
    EXPECT_EQ(reported, 2) << "each client reports it";
    // The unknown name must not have run anything, so the counts stay at 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fields(i)->calls, 2);
    for (NetworkManager* manager : managers)
        manager->Disconnect(0, false);
}

// A script's networkView.RPC writes its boxed arguments as the receiving method reads them; an argument no call
// carries is an error and sends nothing, a mode outside RPCMode raises.
TEST_F(NetworkingBindingsTest, AScriptsRPCCallCarriesItsArgumentsToTheOtherPeersScript)
{
    netkit::Hub hub;
    NetworkManager server(new netkit::HubPeer(hub));
    NetworkManager client(new netkit::HubPeer(hub));
    ASSERT_TRUE(server.InitializeServer(4, 0, nullptr));
    ASSERT_TRUE(Join(server, client, {}));
    NetworkManager* managers[2] = {&server, &client};
    ZiviDozavadod* scripts[2] = {};
    NetworkViewComponent* views[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        // As with the other peers, the manager is switched before the view is added: view 0
        // belongs to the server and view 1 to the client.
        NetworkViewComponent::SetNetworkViewManager(managers[i]);
        GameObject* go = ActiveNode("Caller");
        scripts[i] = AddTestScript(*go, "RPCReceiver");
        ASSERT_NE(scripts[i], nullptr);
        views[i] = AddView(*go);
        ASSERT_NE(views[i], nullptr);
        views[i]->SetStateSynchronization(kStateSyncOff);
        views[i]->SetViewID(NetworkViewID::Scene(9, 0));
    }
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr objectClass = ScriptingClassFromName(ScriptingCorlibImage(), "System", "Object");
    ScriptingClassPtr intClass = ScriptingClassFromName(ScriptingCorlibImage(), "System", "Int32");
    ScriptingClassPtr floatClass = ScriptingClassFromName(ScriptingCorlibImage(), "System", "Single");
    ScriptingClassPtr boolClass = ScriptingClassFromName(ScriptingCorlibImage(), "System", "Boolean");
    int32_t count = -12;
    float value = 0.75f;
    bool flag = true;
    int32_t player = 4;
    float where[3] = {1, 2, 3};
    // The managed call takes an object array, so each value type is boxed with its own class.
    // Their order must be that of the parameters of Receive.
    ScriptingArrayPtr args = ScriptingArrayNew(objectClass, sizeof(ScriptingObjectPtr), 6);
    ScriptingArraySetObject(args, 0, ScriptingBox(intClass, &count));
    ScriptingArraySetObject(args, 1, ScriptingBox(floatClass, &value));
    ScriptingArraySetObject(args, 2, ScriptingBox(boolClass, &flag));
    // The player is boxed from a bare int32, which the receiver sees as its index, 4.
    ScriptingArraySetObject(args, 3, ScriptingBox(core.networkPlayer, &player));
    ScriptingArraySetObject(args, 4, ScriptingBox(core.vector3, where));
    // A string is already an object and goes in without a box.
    ScriptingArraySetObject(args, 5, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromUtf8("hello")));
    VelmoEngine_NetworkView* managed = Managed<VelmoEngine_NetworkView>(views[0]);
    ASSERT_NE(managed, nullptr);
    ManagedStringHeader* receive = reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("Receive"));
    // Mode 1 is sent from the server's view, and the result is read from the client's script.
    VelmoEngine_NetworkView_RPC(managed, receive, static_cast<VelmoEngine_RPCMode>(1), reinterpret_cast<ManagedArrayHeader*>(args), nullptr);
    Pump({&server, &client}, 10);
    const BindingsTests_RPCReceiver* fields = reinterpret_cast<BindingsTests_RPCReceiver*>(scripts[1]->Instance());
    EXPECT_EQ(fields->calls, 1);
    EXPECT_EQ(fields->count, -12);
    EXPECT_EQ(fields->value, 0.75f);
    EXPECT_TRUE(fields->flag);
    EXPECT_EQ(fields->player.index, 4);
    EXPECT_EQ(fields->where.z, 3.0f);
    EXPECT_EQ(std::string(ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(fields->text)).c_str()), "hello");
    // Player id 0 is the server, which made the call.
    EXPECT_EQ(fields->sender, 0);

    // A game object is no RPC argument: nothing goes out.
    ScriptingArraySetObject(args, 5, ScriptingWrapperForObject(ActiveNode("Stray")));
    {
        CapturedLog log;
        VelmoEngine_NetworkView_RPC(managed, receive, static_cast<VelmoEngine_RPCMode>(1), reinterpret_cast<ManagedArrayHeader*>(args), nullptr);
        ASSERT_FALSE(log.entries.empty());
        // The first five arguments are still valid; the message must name index 5, counted from
        // zero.
        EXPECT_NE(log.entries[0].message.find("Can't send RPC function 'Receive': argument 5 is an argument of a type"),
                  std::string::npos) << log.entries[0].message;
    }
    // The managers are stepped again to give a wrongly sent call the time to arrive before the
    // count is checked.
    Pump({&server, &client}, 10);
    EXPECT_EQ(fields->calls, 1);
    // The mode 3 is refused with an exception, unlike the bad argument above, which is only
    // logged.
    EXPECT_EQ(Raised([&] { VelmoEngine_NetworkView_RPC(managed, receive, static_cast<VelmoEngine_RPCMode>(3), nullptr, nullptr); }),
              "ArgumentException: 3 is no RPCMode");
    for (NetworkManager* manager : managers)
        manager->Disconnect(0, false);
}
