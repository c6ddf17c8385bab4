// The legacy networking's manager: owns one peer of the kit, the players, the RPC buffer and the view-id allocator;
// each frame it takes every pending packet and dispatches it by message number. Senders are checked: a message that
// changes state is taken only from the system entitled to send it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include "Platform/NetKit/NatPunchthrough.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Networking/ConnectedPlayer.h"
#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/NetworkEnums.h"
#include "Runtime/Networking/NetworkPrefabSource.h"
#include "Runtime/Networking/NetworkSettings.h"
#include "Runtime/Networking/PingTime.h"
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/Networking/ViewIDAllocator.h"

struct BufferedRPC
{
    core::string name;
    NetworkViewID viewID;
    int32_t playerID = -1;
    int32_t group = 0;
    dynamic_array<uint8_t> parameters;
    uint32_t parameterBits = 0;
};

class NetworkManager
{
public:
    // A script message to every active game object; argument null for the messages that carry none.
    typedef std::function<void(const char* message, const int32_t* argument)> ScriptMessageSender;

    explicit NetworkManager(netkit::Peer* peer);  // takes the peer
    ~NetworkManager();

    void SetScriptMessageSender(ScriptMessageSender sender) { m_SendScriptMessage = std::move(sender); }

    // Starts a server on port of 127.0.0.1 (or every interface when bindHost is null); false when the kit refuses.
    bool InitializeServer(int32_t maximumConnections, uint16_t port, const char* bindHost);
    int32_t Connect(const char* host, uint16_t port, const char* password);
    void Disconnect(uint32_t blockDurationMs, bool resetParameters);
    void NetworkUpdate();
    void ShutdownOnQuit(bool quitRequested);

    void HandlePacket(uint8_t messageID);
    // Hands a packet to HandlePacket as the receive loop would (tests and fuzzing).
    void DispatchPacket(netkit::Packet& packet);

    // Players.
    int32_t PlayerIDFromAddress(const netkit::SystemAddress& address) const;
    ConnectedPlayer* FindPlayer(const netkit::SystemAddress& address);
    bool IsSendingEnabled(const netkit::SystemAddress& address, int32_t group);
    void InitializeNewClient(const netkit::SystemAddress& proxiedAddress);
    void ReceiveClientInit();
    void ClientDisconnected(const netkit::SystemAddress& address);
    void DisconnectedFromServer(int32_t kind);
    int32_t AllocateScopeIndex();

    // RPCs.
    void SendRPCToPlayers(const char* name, const netkit::BitStream& parameters, netkit::PacketPriority priority,
                          const netkit::SystemAddress& excluded, const uint64_t* timestamp, int32_t group);
    void RelayRPC(const char* name, int32_t mode, const NetworkViewID& viewID, int32_t group, uint64_t timestamp,
                  const netkit::SystemAddress& sender, const netkit::BitStream& parameters);
    void AddRPCToBuffer(const char* name, int32_t playerID, const NetworkViewID& viewID, int32_t group,
                        const netkit::BitStream& parameters);
    void SendBufferedRPCs(const ConnectedPlayer& player);
    void RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask);
    // Sends a named call to the server (a client) or to every player (the server), buffered by mode bit 4.
    bool SendRPC(const char* name, int32_t mode, int32_t group, const netkit::BitStream& parameters);
    void RegisterRPC(const char* name, netkit::RPCFunction function) { m_Peer->RegisterRPC(name, std::move(function)); }
    // A script call from a view: [uint8 mode][compressed view id][arguments] under the method's name. A client sends
    // it to the server; the server to the players the mode names, buffered by mode bit 4 under the view's id and group.
    // The calling peer runs it too when it is a target (mode 2, or mode 0 on the server).
    bool SendViewRPC(NetworkView& view, const char* name, int32_t mode, const netkit::BitStream& arguments);
    // An arriving call of a name the kit does not know: a view's script call, run on the view, relayed by the server.
    void ReceiveViewRPC(netkit::RPCParameters& call);

    // Views.
    void RegisterView(NetworkView& view);
    void UnregisterView(NetworkView& view);
    NetworkView* FindNetworkView(const NetworkViewID& viewID);
    void AssignViewID(NetworkView& view, const NetworkViewID& viewID);
    void SendStateUpdate(NetworkView& view, const netkit::SystemAddress& address, bool broadcast);
    bool PackState(NetworkView& view, netkit::BitStream& stream, dynamic_array<uint8_t>* newState,
                   const uint8_t* previous, size_t previousSize, uint8_t messageID);
    void UnpackState(NetworkView& view, netkit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID);
    // Sends every synchronised view whose group is on (what the update does at the send rate).
    void SendTick();
    size_t GetScopeIndexCount() const { return m_ScopeIndices.size(); }

    netkit::Peer& GetPeer() { return *m_Peer; }
    int32_t GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int32_t GetPlayerID() const { return m_PlayerID; }
    int32_t GetPlayerIDCounter() const { return m_PlayerIDCounter; }
    const dynamic_array<ConnectedPlayer>& GetPlayers() const { return m_Players; }
    size_t GetRPCBufferCount() const { return m_RPCBuffer.size(); }
    const BufferedRPC& GetBufferedRPC(size_t index) const { return *m_RPCBuffer[index]; }
    ViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    uint32_t GetSendGroupMask() const { return m_SendGroupMask; }
    const netkit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    int32_t GetMinimumFreeViewIDs() const { return m_MinimumFreeViewIDs; }
    void SetMinimumFreeViewIDs(int32_t count) { m_MinimumFreeViewIDs = count < 1 ? 1 : count; }
    void SetBatchSize(int32_t size);
    int32_t GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int32_t level);
    // The stored settings take effect: log level and send rate.
    void ApplySettings(const NetworkManagerSettings& settings);
    float GetSendrate() const { return m_Sendrate; }
    void SetSendrate(float rate) { m_Sendrate = rate > 0 ? rate : 15.0f; }
    void SetUseProxy(bool on, const netkit::SystemAddress& proxy) { m_UseProxy = on; m_ProxyAddress = proxy; }
    bool GetUseProxy() const { return m_UseProxy; }
    const netkit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    // The relay proxy's own password, sent with the connection to the proxy (the connect password goes to the
    // server inside the proxy's initialisation).
    void SetProxyPassword(const char* password) { m_ProxyPassword = password != nullptr ? password : ""; }
    const core::string& GetProxyPassword() const { return m_ProxyPassword; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    void SetMasterServerAddress(const netkit::SystemAddress& address) { m_MasterServerAddress = address; }
    // Moves the facilitator; a peer connected to the current one connects to the new one, and disconnects of the
    // previous one are then ignored on a server.
    void ChangeFacilitator(const netkit::SystemAddress& address);
    // The link to the facilitator, with the NAT plugin attached; a server's, through which clients behind routers are
    // introduced to it. False when the kit refuses the connection.
    bool ConnectToFacilitator();
    // A client reaching the server of that GUID through the facilitator: the NAT plugin is attached, and once the
    // facilitator accepts, the plugin asks it for the introduction, after which the client connects to the server
    // with the password. 0, or -3 when the kit refuses to start the connection to the facilitator.
    int32_t ConnectThroughFacilitator(const netkit::NetGUID& target, const char* password);
    bool IsNATPluginAttached() const { return m_NatPluginAttached; }
    const netkit::NetGUID& GetNATTarget() const { return m_NATTarget; }
    const netkit::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetFacilitatorAddress(const netkit::SystemAddress& address);
    // The punch-through plugin (its attempt time-out is the one setting of its own).
    netkit::NatPunchthroughClient& GetNatPunchthroughClient() { return m_NatClient; }
    void SetPreviousMasterServer(const netkit::SystemAddress& address) { m_PreviousMasterServer = address; }
    // Starts the wait for a pong from a NAT target's internal address; 5 s without one fails with
    // "OnFailedToConnect" -5.
    void StartInternalConnect();
    // A client reaching the NAT target of that GUID directly on its internal addresses (the same network): each is
    // pinged, and the first pong from one of them under the target's GUID is connected to with the password.
    // 0, or -3 when the peer cannot start or none of the pings can be sent.
    int32_t ConnectToInternalAddresses(const netkit::NetGUID& target, const dynamic_array<netkit::SystemAddress>& addresses,
                                       const char* password);
    // Network instantiation: the object model's side, null while none is installed (nothing can be cloned then).
    void SetPrefabSource(NetworkPrefabSource* source) { m_PrefabSource = source; }
    // The receiving side of "__RPCNetworkInstantiate" over the parameters; the clone or null.
    void* InstantiateFromRPC(netkit::BitStream& parameters, const netkit::SystemAddress& sender, uint64_t timestamp,
                             bool* malformed = nullptr);
    // Hands the ids to the views in order; the ids left over (negative: views left without one).
    int32_t AssignViewIDsInHierarchy(const dynamic_array<NetworkView*>& views, const NetworkViewID* ids,
                                     int32_t count);
    // Writes the call's parameters for a prefab with viewCount views, from this peer's free ids; false when too few.
    bool WriteInstantiateParameters(netkit::BitStream& out, const GUID& guid, int32_t viewCount,
                                    const float position[3], const float rotation[4], int32_t group);
    // Queues a ping of the address for the ping thread, which runs one at a time in arrival order; the caller holds
    // a reference of the record and releases it.
    PingTime* QueuePing(const char* address);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }
    // Starts a connection test against the tester address (kind 1: NAT type, else reachability) over a peer of its
    // own, which the tester takes.
    void StartConnectionTest(netkit::Peer* peer, const netkit::SystemAddress& tester, int32_t kind);
    ConnectionTester* GetConnectionTester() { return m_Tester.get(); }
    int32_t GetConnectionTestStatus() const { return m_ConnectionTestStatus; }
    bool IsMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool on) { m_MessageQueueRunning = on; }
    // A packet from the master server; the interface's own handler (none in this build) would take it.
    std::function<void(netkit::Packet&)> masterServerPacketHandler;

    // Most batches one player may hold: its start-up batches and this many more requests.
    static const int32_t kMaxExtraBatchesPerPlayer = 16;

    void SendScriptMessage(const char* message, int32_t argument) { if (m_SendScriptMessage) m_SendScriptMessage(message, &argument); }
    void SendScriptMessage(const char* message) { if (m_SendScriptMessage) m_SendScriptMessage(message, nullptr); }
    int32_t GetMaxConnections() const { return m_MaxConnections; }

private:
    bool SendToPlayer(const ConnectedPlayer& player, const netkit::BitStream& message,
                      netkit::PacketReliability reliability);
    bool SendRPCToPlayer(const ConnectedPlayer& player, const char* name, const netkit::BitStream& parameters,
                         const uint64_t* timestamp);
    void HandleConnectionAccepted();
    void DetachNATPlugin();
    bool IsIntroducedPeer() const;
    bool IsPingedInternalAddressOfTarget() const;
    void HandleDisconnect(uint8_t messageID);
    void HandleRelayedMessage();
    void HandleProxyServerInit();
    void ReceiveRemoveRPCs();
    void ReceiveStateUpdate(const netkit::SystemAddress& sender);
    void RegisterBuiltinRPCs();
    void RPCRequestViewIDBatch(netkit::RPCParameters& call);
    void RPCReceiveViewIDBatch(netkit::RPCParameters& call);
    void RPCNetworkDestroy(netkit::RPCParameters& call);
    void RPCNetworkInstantiate(netkit::RPCParameters& call);
    core::string SenderText() const;

    dynamic_array<NetworkView*> m_AllViews;
    dynamic_array<NetworkView*> m_SyncedViews;
    dynamic_array<NetworkView*> m_UnsyncedViews;
    // Reused by every state send so that a warm send tick allocates nothing.
    netkit::BitStream m_StateStream;
    netkit::BitStream m_RelayStream;
    dynamic_array<uint8_t> m_NewState;
    dynamic_array<int32_t> m_UpdateList;
    dynamic_array<int32_t> m_InitialList;
    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    float m_LastSendTime = -1.0f;
    int32_t m_PeerType = kDisconnected;
    int32_t m_PlayerID = -1;
    int32_t m_PlayerIDCounter = 0;
    int32_t m_MinimumFreeViewIDs = 100;
    int32_t m_BatchSize = 50;
    netkit::Peer* m_Peer;
    netkit::Packet* m_Packet = nullptr;
    netkit::SystemAddress m_PacketSender;  // the current packet's sender (the relayed source inside 135)
    netkit::BitStream m_Scratch;
    netkit::SystemAddress m_ServerAddress = netkit::UNASSIGNED_SYSTEM_ADDRESS;
    core::string m_ConnectPassword;
    dynamic_array<BufferedRPC*> m_RPCBuffer;
    dynamic_array<ConnectedPlayer> m_Players;
    int32_t m_DebugLevel = 0;
    ViewIDAllocator m_ViewIDAllocator;
    uint32_t m_SendGroupMask = 0;
    bool m_InternalConnectPending = false;
    double m_InternalConnectStart = 0;
    dynamic_array<netkit::SystemAddress> m_InternalAddresses;  // pinged for the internal connect
    netkit::SystemAddress m_FacilitatorAddress = netkit::SystemAddress::FromHostPort(0, 50005);
    netkit::NatPunchthroughClient m_NatClient;
    bool m_NatPluginAttached = false;
    netkit::NetGUID m_NATTarget;
    netkit::SystemAddress m_TesterAddress = netkit::SystemAddress::FromHostPort(0, 10737);
    netkit::SystemAddress m_ProxyAddress = netkit::SystemAddress::FromHostPort(0, 10746);
    netkit::SystemAddress m_MasterServerAddress = netkit::SystemAddress::FromHostPort(0, 23466);
    netkit::SystemAddress m_PreviousMasterServer = netkit::SystemAddress::FromHostPort(0, 0);
    netkit::SystemAddress m_PreviousFacilitator = netkit::SystemAddress::FromHostPort(0, 0);
    dynamic_array<bool> m_ScopeIndices;
    int32_t m_MaxConnections = 0;
    bool m_UseProxy = false;
    core::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    ScriptMessageSender m_SendScriptMessage;
    std::unique_ptr<ConnectionTester> m_Tester;
    NetworkPrefabSource* m_PrefabSource = nullptr;
    NativeThread m_PingThread;
    dynamic_array<PingTime*> m_PingQueue;
    int32_t m_ConnectionTestStatus = -1;
};
