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

class NetworkingBindingsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kNetworkingBindingsInstalled);
        ScriptBehaviourTest::SetUp();
    }
    void TearDown() override
    {
        NetworkViewComponent::SetNetworkViewManager(nullptr);
        ScriptBehaviourTest::TearDown();
    }
    GameObject* ActiveNode(const char* name)
    {
        GameObject* go = Node(name);
        go->Activate();
        return go;
    }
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
        return static_cast<ZiviDozavadod*>(AddComponents(go, ZiviDozavadod::GetTypeRecordStatic(), klass, nullptr));
    }
    static BindingsTests_SyncedNumber* Fields(ZiviDozavadod& script)
    {
        return reinterpret_cast<BindingsTests_SyncedNumber*>(script.Instance());
    }
};
}  // namespace

TEST_F(NetworkingBindingsTest, AViewsSettingsReadAndWriteTheComponentAndBadValuesRaise)
{
    GameObject* go = ActiveNode("Viewed");
    NetworkViewComponent* view = AddView(*go);
    ASSERT_NE(view, nullptr);
    VelmoEngine_NetworkView* managed = Managed<VelmoEngine_NetworkView>(view);
    ASSERT_NE(managed, nullptr);

    VelmoEngine_NetworkView_set_group(managed, 35, nullptr);
    EXPECT_EQ(view->GetGroup(), 3) << "groups wrap into 0..31";
    EXPECT_EQ(VelmoEngine_NetworkView_get_group(managed, nullptr), 3);
    VelmoEngine_NetworkView_set_stateSynchronization(managed, static_cast<VelmoEngine_NetworkStateSynchronization>(kStateSyncUnreliable), nullptr);
    EXPECT_EQ(view->GetStateSynchronization(), kStateSyncUnreliable);
    EXPECT_EQ(Raised([&] { VelmoEngine_NetworkView_set_stateSynchronization(managed, static_cast<VelmoEngine_NetworkStateSynchronization>(7), nullptr); }),
              "ArgumentException: 7 is no NetworkStateSynchronization");
    EXPECT_EQ(view->GetStateSynchronization(), kStateSyncUnreliable);

    VelmoEngine_NetworkView_set_observed(managed, Managed<VelmoEngine_Component>(go->GetTransformComponent()), nullptr);
    EXPECT_EQ(view->GetObservedComponent(), go->GetTransformComponent());
    EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(VelmoEngine_NetworkView_get_observed(managed, nullptr)),
              ScriptingWrapperForObject(go->GetTransformComponent()));
    VelmoEngine_NetworkView_set_observed(managed, nullptr, nullptr);
    EXPECT_EQ(view->GetObservedComponent(), nullptr);

    VelmoEngine_NetworkViewID id{};
    id.a = 2;
    id.b = 40;
    id.c = 1;
    VelmoEngine_NetworkView_set_viewID(managed, id, nullptr);
    EXPECT_EQ(view->GetViewID(), NetworkViewID::Scene(40, 2));
    const VelmoEngine_NetworkViewID read = VelmoEngine_NetworkView_get_viewID(managed, nullptr);
    EXPECT_EQ(read.a, 2);
    EXPECT_EQ(read.b, 40);
    EXPECT_EQ(read.c, 1);
    id.b = -1;
    EXPECT_EQ(Raised([&] { VelmoEngine_NetworkView_set_viewID(managed, id, nullptr); }),
              "ArgumentException: The view id (2, -1, 1) is not a valid view id");
    EXPECT_FALSE(VelmoEngine_NetworkView_get_isMine(managed, nullptr)) << "no manager owns it";
}

TEST_F(NetworkingBindingsTest, ABitStreamSerializesThroughItsPackerOnlyWhileItPointsAtOne)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ASSERT_NE(core.bitStream, nullptr);
    VelmoEngine_BitStream* stream = reinterpret_cast<VelmoEngine_BitStream*>(ScriptingObjectNew(core.bitStream));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_BitStream_get_isReading(stream, nullptr); }),
              "InvalidOperationException: A BitStream can only be used inside the OnSerializeNetworkView call it "
              "was given to");

    netkit::BitStream bits;
    StatePacker writer(bits, false);
    stream->m_Ptr = reinterpret_cast<intptr_t>(&writer);
    float number = 2.5f;
    int32_t count = -7;
    bool flag = true;
    EXPECT_TRUE(VelmoEngine_BitStream_get_isWriting(stream, nullptr));
    VelmoEngine_BitStream_Serialize_Float(stream, &number, nullptr);
    VelmoEngine_BitStream_Serialize_Int(stream, &count, nullptr);
    VelmoEngine_BitStream_Serialize_Bool(stream, &flag, nullptr);

    StatePacker reader(bits, true);
    stream->m_Ptr = reinterpret_cast<intptr_t>(&reader);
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
    EXPECT_EQ(Raised([&] { VelmoEngine_BitStream_Serialize_Int(stream, nullptr, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
    stream->m_Ptr = 0;
}

TEST_F(NetworkingBindingsTest, AScriptViewsStateWrittenOnTheServerIsReadByTheClientsScript)
{
    netkit::Hub hub;
    NetworkManager server(new netkit::HubPeer(hub));
    NetworkManager client(new netkit::HubPeer(hub));
    bool connected = false;
    client.SetScriptMessageSender([&](const char* name, const int32_t*) { connected |= std::string(name) == "OnConnectedToServer"; });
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
        NetworkViewComponent::SetNetworkViewManager(managers[i]);
        GameObject* go = ActiveNode(i == 0 ? "Sent" : "Received");
        scripts[i] = AddSyncedNumber(*go);
        ASSERT_NE(scripts[i], nullptr);
        ASSERT_NE(scripts[i]->Instance(), nullptr);
        NetworkViewComponent* view = AddView(*go);
        ASSERT_NE(view, nullptr);
        view->SetObservedComponent(scripts[i]);
        view->SetViewID(NetworkViewID::Scene(3, 0));
    }
    Fields(*scripts[0])->number = 1.25f;
    Fields(*scripts[0])->count = 12;
    Fields(*scripts[1])->sender = -5;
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
        EXPECT_EQ(fields->calls, 1);
        EXPECT_EQ(fields->sender, 3);
        EXPECT_EQ(fields->timestamp, 2.5);
    }
    int missing = 0;
    for (const CapturedLog::Entry& entry : log.entries)
        missing += entry.message == "Network instantiated object, Child, has a missing script component attached" ? 1 : 0;
    EXPECT_EQ(missing, 1);
}

TEST_F(NetworkingBindingsTest, AnArrivingRPCsParametersAreReadByTheDeclaredTypesAndAMismatchCallsNothing)
{
    GameObject* go = ActiveNode("Receiver");
    ZiviDozavadod* receiver = AddTestScript(*go, "RPCReceiver");
    ASSERT_NE(receiver, nullptr);
    ScriptingMethodPtr receive = FindScriptMethodCached(receiver->ScriptClass(), "Receive");
    ScriptingMethodPtr listed = FindScriptMethodCached(receiver->ScriptClass(), "Listed");
    ASSERT_NE(receive, nullptr);
    ASSERT_NE(listed, nullptr);
    netkit::BitStream call;
    call.Write(int32_t(-12));
    call.Write(0.75f);
    call.WriteBit(true);
    call.Write(int32_t(4));
    for (float c : {1.0f, 2.0f, 3.0f})
        call.Write(c);
    call.WriteString("hello", 5);
    const BindingsTests_RPCReceiver* fields = reinterpret_cast<BindingsTests_RPCReceiver*>(receiver->Instance());

    EXPECT_TRUE(InvokeRPCMethod(*receiver, receive, call, 2, NetworkViewID::Scene(5, 0), 1500, go->GetInstanceID()));
    EXPECT_EQ(fields->calls, 1);
    EXPECT_EQ(fields->count, -12);
    EXPECT_EQ(fields->value, 0.75f);
    EXPECT_TRUE(fields->flag);
    EXPECT_EQ(fields->player.index, 4);
    EXPECT_EQ(fields->where.y, 2.0f);
    EXPECT_EQ(std::string(ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(fields->text)).c_str()), "hello");
    EXPECT_EQ(fields->sender, 2) << "the message info is filled, not read";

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
        shortCall.Write(int32_t(1));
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
