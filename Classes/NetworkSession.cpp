#include "Classes/NetworkSession.h"
#include <cmath>
#include <cstdio>
#include <memory>
#include "Classes/PlayerCommandLine.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkScriptMessages.h"
#include "Runtime/Networking/TransformState.h"

namespace
{
const NetworkViewID kMovingObject = NetworkViewID::Scene(1, 0);
const int32_t kGreeting = 42;
// The one prefab of the session's asset table: an object with one view over a transform state.
const GUID kMarkerPrefab(0x5e55, 1, 2, 3);

class SessionPrefabs final : public NetworkPrefabSource
{
public:
    struct Clone
    {
        TransformState state;
        std::unique_ptr<ObservedTransformState> observed;
        NetworkView view;
    };
    LookUp Find(const GUID& guid, void*& prefab) override
    {
        prefab = this;
        return guid == kMarkerPrefab ? kFound : kAbsent;
    }
    int32_t ComponentCount(void*) override { return 1; }
    void* Clone(void*, int32_t, const float position[3], const float rotation[4],
                dynamic_array<NetworkView*>& views) override
    {
        clones.push_back(std::make_unique<struct Clone>());
        struct Clone& clone = *clones.back();
        for (int i = 0; i < 3; ++i)
            clone.state.position[i] = position[i];
        for (int i = 0; i < 4; ++i)
            clone.state.rotation[i] = rotation[i];
        clone.observed = std::make_unique<ObservedTransformState>(clone.state);
        clone.view.SetObserved(clone.observed.get());
        views.push_back(&clone.view);
        return &clone;
    }
    void FinishClone(void* clone, const NetworkMessageInfo& info) override
    {
        printf("velmo-player: net instantiated view %s from player %d\n",
               static_cast<struct Clone*>(clone)->view.GetViewID().ToString().c_str(), info.sender);
    }
    std::vector<std::unique_ptr<struct Clone>> clones;
};

struct Session
{
    SessionPrefabs prefabs;  // outlives the manager, which unlinks the clones' views when it goes
    std::unique_ptr<NetworkManager> manager;
    TransformState state;
    std::unique_ptr<ObservedTransformState> observed;
    NetworkView view;
    bool server = false;
    float printed[3] = {NAN, NAN, NAN};
};
std::unique_ptr<Session> s_Session;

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
    if (options.netServerPort == 0 && options.netConnect.empty())
        return true;
    auto session = std::make_unique<Session>();
    session->manager = std::make_unique<NetworkManager>(netkit::CreatePeer());
    NetworkManager& manager = *session->manager;
    manager.SetScriptMessageSender(&PrintScriptMessage);
    manager.SetPrefabSource(&session->prefabs);
    // Every frame may send: the path moves each tick.
    manager.SetSendrate(1000.0f);
    manager.RegisterRPC("Greet", [](netkit::RPCParameters& call) {
        netkit::BitStream in(call.input, (call.numberOfBitsOfData + 7) / 8);
        int32_t value = 0;
        if (in.Read(value))
            printf("velmo-player: net RPC Greet %d\n", value);
    });
    session->observed = std::make_unique<ObservedTransformState>(session->state);
    session->view.SetObserved(session->observed.get());
    if (options.netServerPort != 0)
    {
        if (!manager.InitializeServer(8, static_cast<uint16_t>(options.netServerPort), "127.0.0.1"))
        {
            error = "--net-server cannot listen on 127.0.0.1:" + std::to_string(options.netServerPort);
            return false;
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
    else
    {
        const size_t colon = options.netConnect.rfind(':');
        const std::string host = options.netConnect.substr(0, colon);
        const int port = std::atoi(options.netConnect.c_str() + colon + 1);
        if (manager.Connect(host.c_str(), static_cast<uint16_t>(port), "") != 0)
        {
            error = "--net-connect cannot connect to " + options.netConnect;
            return false;
        }
    }
    manager.RegisterView(session->view);
    manager.AssignViewID(session->view, kMovingObject);
    fflush(stdout);
    s_Session = std::move(session);
    return true;
}

void TickNetworkSession(int tick)
{
    if (!s_Session)
        return;
    Session& session = *s_Session;
    if (session.server)
        NetworkSessionPathAt(tick, session.state.position);
    session.manager->NetworkUpdate();
    if (session.server || !session.view.HasReceivedInitialState())
        return;
    const float* p = session.state.position;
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
    s_Session->manager->Disconnect(300, true);
    s_Session.reset();
}
