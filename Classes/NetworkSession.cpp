#include "Classes/NetworkSession.h"
#include <cmath>
#include <cstdio>
#include <memory>
#include "Classes/PlayerCommandLine.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiation/Instantiate.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Networking/NetworkInstantiateScripts.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkScriptMessages.h"
#include "Runtime/Networking/NetworkViewComponent.h"
#include "Runtime/Networking/StoredNetworkManagers.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

namespace
{
const NetworkViewID kMovingObject = NetworkViewID::Scene(1, 0);
const int32_t kGreeting = 42;
const float kSessionSendrate = 1000.0f;
// The one prefab of the session's asset table: an object with one view over its Transform.
const GUID kMarkerPrefab(0x5e55, 1, 2, 3);

// An object with a NetworkView over its own Transform, kept through scene loads; inactive for a prefab, whose
// clones the network instantiation wakes.
GameObject* MakeViewObject(const char* name, bool active)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    if (gameObject == nullptr)
        return nullptr;
    Velmo::Component* added = AddComponentByName(*gameObject, "NetworkView", nullptr);
    if (added == nullptr || !added->Is<NetworkViewComponent>())
    {
        DestroyGameObjectHierarchy(*gameObject);
        return nullptr;
    }
    static_cast<NetworkViewComponent*>(added)->SetObservedComponent(gameObject->GetTransformComponent());
    RuntimeSceneManagerInstance().MoveToDontDestroyOnLoad(gameObject);
    if (!active)
        gameObject->SetActive(false);
    return gameObject;
}

NetworkViewComponent* ViewOf(GameObject* gameObject)
{
    return gameObject != nullptr ? gameObject->FindComponent<NetworkViewComponent>() : nullptr;
}

void DestroyIfAlive(int32_t instanceID)
{
    if (GameObject* gameObject = PPtr<GameObject>(instanceID).Get())
        DestroyGameObjectHierarchy(*gameObject);
}

class SessionPrefabs final : public NetworkPrefabSource
{
public:
    LookUp Find(const GUID& guid, void*& prefab) override
    {
        prefab = PPtr<GameObject>(marker).Get();
        if (guid != kMarkerPrefab)
            return kAbsent;
        return prefab != nullptr ? kFound : kNotAPrefab;
    }
    int32_t ComponentCount(void* prefab) override
    {
        return static_cast<int32_t>(static_cast<GameObject*>(prefab)->GetComponentCount());
    }
    void* Clone(void* prefab, int32_t, const float position[3], const float rotation[4],
                dynamic_array<NetworkView*>& views) override
    {
        Object* made = InstantiateObject(*static_cast<GameObject*>(prefab), Vector3f(position[0], position[1], position[2]),
                                         Quaternionf(rotation[0], rotation[1], rotation[2], rotation[3]));
        if (made == nullptr || !made->Is<GameObject>())
            return nullptr;
        GameObject& clone = *static_cast<GameObject*>(made);
        // A clone lands in the active scene, which at start-up is the one the first load replaces: the server's
        // own instantiate would be destroyed by it. The session's clones are session objects, kept like the others.
        RuntimeSceneManagerInstance().MoveToDontDestroyOnLoad(&clone);
        clones.push_back(clone.GetInstanceID());
        ListNetworkViews(clone, views);
        return &clone;
    }
    void FinishClone(void* clone, const NetworkMessageInfo& info) override
    {
        GameObject& made = *static_cast<GameObject*>(clone);
        made.SetActive(true);
        CallOnNetworkInstantiate(made, info);
        dynamic_array<NetworkView*> views;
        ListNetworkViews(made, views);
        for (NetworkView* view : views)
            printf("velmo-player: net instantiated view %s from player %d\n", view->GetViewID().ToString().c_str(),
                   info.sender);
    }
    int32_t marker = 0;
    std::vector<int32_t> clones;
};

struct Session
{
    SessionPrefabs prefabs;  // outlives the manager, which unlinks the clones' views when it goes
    std::unique_ptr<NetworkManager> manager;
    int32_t moving = 0;  // the object the server moves on the path
    StoredNetworkManager* stored = nullptr;
    bool server = false;
    float printed[3] = {NAN, NAN, NAN};
};
std::unique_ptr<Session> s_Session;

// The moved object (its view under the scene id) and the inactive marker prefab; false when they cannot be made.
bool MakeSessionObjects(Session& session)
{
    GameObject* marker = MakeViewObject("Network marker prefab", false);
    session.prefabs.marker = marker != nullptr ? marker->GetInstanceID() : 0;
    GameObject* moving = MakeViewObject("Network moving object", true);
    session.moving = moving != nullptr ? moving->GetInstanceID() : 0;
    if (moving != nullptr)
        ViewOf(moving)->SetViewID(kMovingObject);
    return session.prefabs.marker != 0 && session.moving != 0;
}

// The session's objects were made before the first scene and are kept through every load, the network clones
// included: each load says whether they are all still there.
void ReportKeptObjects()
{
    if (!s_Session)
        return;
    bool kept = PPtr<GameObject>(s_Session->moving).Get() != nullptr && PPtr<GameObject>(s_Session->prefabs.marker).Get() != nullptr;
    for (int32_t clone : s_Session->prefabs.clones)
        kept = kept && PPtr<GameObject>(clone).Get() != nullptr;
    LoadedScene* scene = RuntimeSceneManagerInstance().GetActiveScene();
    const char* name = scene != nullptr ? scene->GetName().c_str() : "";
    if (kept)
        printf("velmo-player: net objects kept through the load of '%s'\n", name);
    else
        printf("velmo-player: net objects were destroyed by the load of '%s'\n", name);
    fflush(stdout);
}

// The manager goes first (its views unlinked), then the session's objects.
void AbandonSession(Session& session)
{
    NetworkViewComponent::SetNetworkViewManager(nullptr);
    session.manager.reset();
    for (int32_t clone : session.prefabs.clones)
        DestroyIfAlive(clone);
    DestroyIfAlive(session.moving);
    DestroyIfAlive(session.prefabs.marker);
}

StoredNetworkManager* StoredManager()
{
    GameManager* manager = GameManagerInSlotIfLoaded(kNetworkManagerSlot);
    return manager != nullptr && manager->Is<StoredNetworkManager>() ? static_cast<StoredNetworkManager*>(manager) : nullptr;
}

void PrintScriptMessage(const char* name, const int32_t* argument)
{
    SendNetworkScriptMessage(name, argument);
    if (argument)
        printf("velmo-player: net %s %d\n", name, *argument);
    else
        printf("velmo-player: net %s\n", name);
    fflush(stdout);
}
}  // namespace

void NetworkSessionPathAt(int tick, float position[3])
{
    position[0] = 0.1f * static_cast<float>(tick);
    position[1] = std::sin(0.05f * static_cast<float>(tick));
    position[2] = -1.0f;
}

bool StartNetworkSession(const PlayerCommandLine& options, std::string& error)
{
    if (options.netServerPort == 0 && options.netConnect.empty() && options.netNatTarget.empty())
        return true;
    auto session = std::make_unique<Session>();
    session->manager = std::make_unique<NetworkManager>(netkit::CreatePeer());
    NetworkManager& manager = *session->manager;
    manager.SetScriptMessageSender(&PrintScriptMessage);
    manager.SetPrefabSource(&session->prefabs);
    // Every frame may send: the path moves each tick.
    manager.SetSendrate(kSessionSendrate);
    manager.RegisterRPC("Greet", [](netkit::RPCParameters& call) {
        netkit::BitStream in(call.input, (call.numberOfBitsOfData + 7) / 8);
        int32_t value = 0;
        if (in.Read(value))
            printf("velmo-player: net RPC Greet %d\n", value);
    });
    // Views register with this manager while it runs.
    NetworkViewComponent::SetNetworkViewManager(&manager);
    if (!MakeSessionObjects(*session))
    {
        error = "the networked objects cannot be made";
        AbandonSession(*session);
        return false;
    }
    if (!options.netFacilitator.empty())
    {
        netkit::SystemAddress facilitator;
        if (!facilitator.FromString(options.netFacilitator.c_str()))
        {
            error = "--net-facilitator cannot resolve " + options.netFacilitator;
            AbandonSession(*session);
            return false;
        }
        manager.SetFacilitatorAddress(facilitator);
    }
    if (options.netServerPort != 0)
    {
        if (!manager.InitializeServer(8, static_cast<uint16_t>(options.netServerPort), "127.0.0.1"))
        {
            error = "--net-server cannot listen on 127.0.0.1:" + std::to_string(options.netServerPort);
            AbandonSession(*session);
            return false;
        }
        // Clients behind routers reach this server through the facilitator, which knows it by its GUID.
        if (!options.netFacilitator.empty())
        {
            if (!manager.ConnectToFacilitator())
            {
                error = "--net-facilitator cannot connect to " + options.netFacilitator;
                AbandonSession(*session);
                return false;
            }
            printf("velmo-player: net server GUID %s\n", manager.GetPeer().GetMyGUID().ToString().c_str());
        }
        session->server = true;
        netkit::BitStream greeting;
        greeting.Write(kGreeting);
        manager.SendRPC("Greet", kRPCModeBuffered, 0, greeting);
        // One network instantiate: cloned here, buffered for every client that joins.
        netkit::BitStream instantiate;
        const float where[3] = {1, 2, 3};
        const float turn[4] = {0, 0, 0, 1};
        if (manager.WriteInstantiateParameters(instantiate, kMarkerPrefab, 1, where, turn, 0))
        {
            manager.InstantiateFromRPC(instantiate, manager.GetPeer().GetInternalID(), netkit::Peer::GetTimeMs());
            instantiate.ResetReadPointer();
            manager.SendRPC("__RPCNetworkInstantiate", kRPCModeBuffered, 0, instantiate);
        }
        printf("velmo-player: net server listening on 127.0.0.1:%d\n", options.netServerPort);
    }
    else if (!options.netNatTarget.empty())
    {
        netkit::NetGUID target;
        if (!target.FromString(options.netNatTarget.c_str()) ||
            manager.ConnectThroughFacilitator(target, "") != 0)
        {
            error = "--net-nat-target cannot reach " + options.netNatTarget + " through " + options.netFacilitator;
            AbandonSession(*session);
            return false;
        }
    }
    else
    {
        const size_t colon = options.netConnect.rfind(':');
        const std::string host = options.netConnect.substr(0, colon);
        const int port = std::atoi(options.netConnect.c_str() + colon + 1);
        if (manager.Connect(host.c_str(), static_cast<uint16_t>(port), "") != 0)
        {
            error = "--net-connect cannot connect to " + options.netConnect;
            AbandonSession(*session);
            return false;
        }
    }
    // Given again once the peer runs, so that the view's owner is known.
    ViewOf(PPtr<GameObject>(session->moving).Get())->SetViewID(kMovingObject);
    fflush(stdout);
    s_Session = std::move(session);
    GetEngineCallbacks().levelLoaded.Register(&ReportKeptObjects);
    return true;
}

void TickNetworkSession(int tick)
{
    if (!s_Session)
        return;
    Session& session = *s_Session;
    // The session's objects are kept through scene loads; a script may still destroy one.
    GameObject* moving = PPtr<GameObject>(session.moving).Get();
    NetworkViewComponent* view = ViewOf(moving);
    if (view == nullptr)
        return;
    Transform& transform = *static_cast<Transform*>(moving->GetTransformComponent());
    if (session.server)
    {
        float p[3];
        NetworkSessionPathAt(tick, p);
        transform.SetLocalTRS(Vector3f(p[0], p[1], p[2]), transform.ReadLocalRotation(), transform.ReadLocalScale());
    }
    // The data folder's managers load after the session started: once slot 13 holds the stored manager, it lends
    // its settings and the frame's slot update steps the session. Without one the session steps itself.
    if (session.stored == nullptr && (session.stored = StoredManager()) != nullptr)
    {
        session.stored->Attach(session.manager.get());
        session.manager->SetSendrate(kSessionSendrate);
        printf("velmo-player: net stepped by the stored network manager (log level %d)\n", session.stored->GetDebugLevel());
        fflush(stdout);
    }
    if (session.stored == nullptr || StoredManager() != session.stored)
        session.manager->NetworkUpdate();
    if (session.server || !view->GetView().HasReceivedInitialState())
        return;
    const Vector3f at = transform.ReadLocalPosition();
    const float p[3] = {at.x, at.y, at.z};
    if (p[0] == session.printed[0] && p[1] == session.printed[1] && p[2] == session.printed[2])
        return;
    for (int i = 0; i < 3; ++i)
        session.printed[i] = p[i];
    printf("velmo-player: net position %.6f %.6f %.6f\n", p[0], p[1], p[2]);
    fflush(stdout);
}

void StopNetworkSession()
{
    if (!s_Session)
        return;
    GetEngineCallbacks().levelLoaded.Unregister(&ReportKeptObjects);
    if (s_Session->stored != nullptr && StoredManager() == s_Session->stored)
        s_Session->stored->Attach(nullptr);
    s_Session->manager->Disconnect(300, true);
    AbandonSession(*s_Session);
    s_Session.reset();
}
