/*
 * Runs one networking session over a Peer, as server or as client, from start or connect to
 * teardown. NetworkUpdate is the pump: it receives packets, DispatchPacket stores the current
 * packet and its sender in members, and HandlePacket and its helpers read those members, so they
 * work only during a dispatch. A client asks for its initialisation in HandleConnectionAccepted,
 * the server answers in InitializeNewClient, and the client takes on its role in
 * ReceiveClientInit. Disconnect resets the session state, and scripts hear of outcomes through
 * SendScriptMessage.
 */
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkViewComponent.h"
#include "Runtime/Networking/NetworkLog.h"
#include "Runtime/Networking/NetworkScriptMessages.h"
#include "Runtime/Player/RealtimeClock.h"

using namespace netkit;

namespace
{
const int kConnectAttempts = 12;
const int kConnectIntervalMs = 500;

// Writes six bytes: the four address bytes with their bits flipped, then the port unflipped. The
// bytes 7F 00 00 01 go out as 80 FF FF FE. HandleRelayedMessage relies on this size for its
// offsets.
void WriteInvertedAddress(BitStream& stream, const SystemAddress& address)
{
    const uint32_t inverted = ~address.binaryAddress;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&inverted), 32);
    stream.Write(address.port);
}

// Flips the address bits back. The output is assigned only after both reads succeed, so a stream
// that ends early leaves it unchanged.
bool ReadInvertedAddress(BitStream& stream, SystemAddress& address)
{
    uint32_t inverted = 0;
    uint16_t port = 0;
    if (!stream.ReadBits(reinterpret_cast<uint8_t*>(&inverted), 32) || !stream.Read(port))
        return false;
    address = SystemAddress::FromHostPort(~inverted, port);
    return true;
}

double Now()
{
    return RealtimeSinceFirstQuery();
}
}  // namespace

// The manager takes ownership of the peer, which its destructor destroys. Construction ends with a
// Disconnect, so a new manager starts from the same state as one whose session has ended.
NetworkManager::NetworkManager(Peer* peer) : m_Peer(peer)
{
    m_SendScriptMessage = [](const char* name, const int32_t* argument) { SendNetworkScriptMessage(name, argument); };
    // The last two arguments are the server's player id and this peer's own. The latter is -1
    // until a session assigns one.
    m_ViewIDAllocator.Init(m_BatchSize, m_MinimumFreeViewIDs, 0, -1);
    RegisterBuiltinRPCs();
    m_Peer->SetOccasionalPing(true);
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    // Scripts hear nothing from a manager being destroyed, and view components no longer register with it.
    m_SendScriptMessage = nullptr;
    NetworkViewComponent::ForgetNetworkViewManager(this);
    Disconnect(0, true);
    // The views stay alive: they are only unlinked, so that their own end does not reach back into this manager.
    for (NetworkView* view : m_AllViews)
        view->manager = nullptr;
    m_PingThread.WaitForExit(kThreadWaitRequestQuit);
    // A ping already handed to the thread has left the queue, so this loop releases only the
    // references of pings that never started.
    for (PingTime* ping : m_PingQueue)
        ping->ReleaseReference();
    m_PingQueue.clear();
    // The peer goes last because Disconnect above still uses it.
    DestroyPeer(m_Peer);
}

// Nothing is sent here. The ping waits in first-in, first-out order until NetworkUpdate finds the
// ping thread idle.
PingTime* NetworkManager::QueuePing(const char* address)
{
    PingTime* ping = new PingTime(address);
    ping->AddReference();  // the queue's, handed to the thread when it runs
    m_PingQueue.push_back(ping);
    return ping;
}

// The level is kept twice: in this manager, and in the log's process-wide setting that decides
// what is printed.
void NetworkManager::SetDebugLevel(int32_t level)
{
    m_DebugLevel = level;
    SetNetworkDebugLevel(level);
}

void NetworkManager::ApplySettings(const NetworkManagerSettings& settings)
{
    SetDebugLevel(settings.debugLevel);
    SetSendrate(settings.sendrate);
}

void NetworkManager::ChangeFacilitator(const SystemAddress& address)
{
    // Whether the peer was linked to the previous facilitator is asked before the link is closed: afterwards the
    // answer is always no, and a redirected server would be left without a facilitator.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true);
    // The old link's disconnect may still arrive after the switch. HandleDisconnect compares it
    // with this address, so a server ignores it instead of looking for a player there.
    m_PreviousFacilitator = m_FacilitatorAddress;
    SetFacilitatorAddress(address);
    if (wasConnected && !m_Peer->Connect(address.ToString(false).c_str(), address.port, nullptr, 0,
                                         kConnectAttempts, kConnectIntervalMs))
        NetworkAlwaysError("Internal problem connecting to new facilitator address");
}

void NetworkManager::SetFacilitatorAddress(const SystemAddress& address)
{
    m_FacilitatorAddress = address;
    // The plugin takes introductions from this facilitator only.
    m_NatClient.SetFacilitator(address);
}

// True means only that the attempt has started. Its outcome comes later as a packet, handled in
// HandleConnectionAccepted or HandlePacket.
bool NetworkManager::ConnectToFacilitator()
{
    // Both sides of an introduction hear of it through the plugin: the client asks, the server is told who comes.
    if (!m_NatPluginAttached)
    {
        m_Peer->AttachPlugin(&m_NatClient);
        m_NatPluginAttached = true;
    }
    if (m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port, nullptr, 0,
                        kConnectAttempts, kConnectIntervalMs))
        return true;
    NetworkAlwaysError("Failed to connect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
    return false;
}

// First leg of a client's way to a server behind NAT. Once the facilitator accepts,
// HandleConnectionAccepted asks it for the target, and a successful punchthrough makes
// HandlePacket connect to the address found. Target and password are stored because those later
// steps need them. Returns 0 when the attempt has started and -3 when it could not.
int32_t NetworkManager::ConnectThroughFacilitator(const NetGUID& target, const char* password)
{
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 0, "127.0.0.1"))
        return -3;
    m_NATTarget = target;
    m_ConnectPassword = password != nullptr ? password : "";
    if (!ConnectToFacilitator())
    {
        // HandleConnectionAccepted takes an attached plugin as a sign that an introduction is
        // under way, so a failed start must not leave it attached.
        DetachNATPlugin();
        return -3;
    }
    NetworkInfo("Running as client. No player ID set yet.");
    return 0;
}

// Used by HandlePacket to drop punchthrough outcomes from systems the facilitator did not
// introduce. It judges the sender of the packet being dispatched.
bool NetworkManager::IsIntroducedPeer() const
{
    return m_NatPluginAttached && m_NatClient.WasIntroducedTo(m_PacketSender);
}

// Does nothing when the plugin is not attached, so Connect and Disconnect can call it without
// checking first.
void NetworkManager::DetachNATPlugin()
{
    if (!m_NatPluginAttached)
        return;
    m_Peer->DetachPlugin(&m_NatClient);
    m_NatPluginAttached = false;
}

// Opens the five-second window that NetworkUpdate measures. A matching pong closes it early in
// HandlePacket.
void NetworkManager::StartInternalConnect()
{
    m_InternalConnectPending = true;
    m_InternalConnectStart = Now();
}

// Tries a target on the same network by pinging its candidate addresses. No connection is made
// here: the first pong from the target on one of these addresses makes HandlePacket call Connect
// with the stored password. Returns 0 when at least one ping went out, otherwise -3.
int32_t NetworkManager::ConnectToInternalAddresses(const NetGUID& target, const dynamic_array<SystemAddress>& addresses,
                                                   const char* password)
{
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 0, "127.0.0.1"))
        return -3;
    m_NATTarget = target;
    m_ConnectPassword = password != nullptr ? password : "";
    // Addresses of an earlier attempt must go, or a late pong from one of them could pass for an
    // answer to this attempt.
    m_InternalAddresses.clear();
    for (const SystemAddress& address : addresses)
        if (m_Peer->Ping(address))
            m_InternalAddresses.push_back(address);
    if (m_InternalAddresses.empty())
    {
        NetworkAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                           "existing connections.");
        return -3;
    }
    StartInternalConnect();
    return 0;
}

// Both the guid and the address must match: the right system on an address that was not pinged is
// refused, and so is another system on an address that was.
bool NetworkManager::IsPingedInternalAddressOfTarget() const
{
    if (m_Packet == nullptr || m_Packet->guid != m_NATTarget)
        return false;
    for (const SystemAddress& address : m_InternalAddresses)
        if (address == m_PacketSender)
            return true;
    return false;
}

void NetworkManager::StartConnectionTest(Peer* peer, const SystemAddress& tester, int32_t kind)
{
    // HandlePacket and HandleDisconnect recognise the tester by this address and keep its
    // connections apart from those of players.
    m_TesterAddress = tester;
    // The tester is told the port this manager's own peer is using, or 0 when that peer is not
    // running.
    const uint16_t listenPort = m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
    if (!peer->IsActive())
        peer->Startup(1, 0, "127.0.0.1");
    peer->Connect(tester.ToString(false).c_str(), tester.port, nullptr, 0, 12, 500);
    // A test still in progress is dropped, since assigning the new tester destroys the old one.
    m_Tester = std::make_unique<ConnectionTester>(peer, tester, kind, Now(), listenPort);
}

// Sizes below 1 become 1, which also keeps the division by the batch size in InitializeNewClient
// defined.
void NetworkManager::SetBatchSize(int32_t size)
{
    m_BatchSize = size < 1 ? 1 : size;
    m_ViewIDAllocator.Init(m_BatchSize, m_MinimumFreeViewIDs, 0, m_PlayerID);
}

core::string NetworkManager::SenderText() const
{
    return core::string(m_PacketSender.ToString().c_str());
}

// Works only from the disconnected state. The upper bound matches the 16-bit count Startup takes:
// 65536 would wrap to 0. A peer that is already active is not started again, so the port and
// connection count given here do not reach it.
bool NetworkManager::InitializeServer(int32_t maximumConnections, uint16_t port, const char* bindHost)
{
    if (m_PeerType != kDisconnected || maximumConnections < 0 || maximumConnections > 0xFFFF)
        return false;
    if (!m_Peer->IsActive() && !m_Peer->Startup(static_cast<uint16_t>(maximumConnections), port, bindHost))
    {
        NetworkAlwaysError("Failed to initialize network interface. Is the listen port already in use?");
        return false;
    }
    m_PeerType = kServer;
    m_PlayerID = 0;
    // The server itself is player 0. InitializeNewClient increments before use, so the first
    // client becomes player 1.
    m_PlayerIDCounter = 0;
    m_MaxConnections = maximumConnections;
    m_SendGroupMask = 0xFFFFFFFFu;
    m_ViewIDAllocator.Init(m_BatchSize, m_MinimumFreeViewIDs, 0, 0);
    // The server names its own views from batch 0 onwards, as a client names them from the batches it is given.
    m_ViewIDAllocator.AddServerBatch(m_ViewIDAllocator.AllocateBatch(0));
    NetworkInfo("Running as server. Player ID is 0.");
    SendScriptMessage("OnServerInitialized", 0);
    return true;
}

// Starts a connection and returns without waiting for it: 0 when the request is under way, -2 when
// the proxy cannot be contacted, -3 for other failures to start. Detaching the NAT plugin first
// matters, because while it is attached an acceptance from the facilitator's address is treated as
// an introduction step.
int32_t NetworkManager::Connect(const char* host, uint16_t port, const char* password)
{
    DetachNATPlugin();
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 0, "127.0.0.1"))
        return -3;
    const int passwordLength = password ? static_cast<int>(strlen(password)) : 0;
    if (m_UseProxy)
    {
        // This build names no default relay proxy host, so an unset proxy address has nothing to resolve to.
        if (m_ProxyAddress.binaryAddress == 0)
            NetworkAlwaysError("Cannot resolve proxy address, make sure you are connected to the internet before "
                               "connecting to a server.");
        // The connection made here is to the proxy, with the proxy's password. The game server's
        // address and password are stored and travel in the init request that
        // HandleConnectionAccepted sends.
        if (!m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(),
                             static_cast<int>(m_ProxyPassword.size()), kConnectAttempts, kConnectIntervalMs))
        {
            NetworkAlwaysError("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return -2;
        }
        NetworkInfo("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        SystemAddress server;
        if (server.FromString(host))
        {
            server.port = port;
            m_ServerAddress = server;
        }
        if (passwordLength > 0)
            m_ConnectPassword = password;
        return 0;
    }
    if (!m_Peer->Connect(host, port, password, passwordLength, kConnectAttempts, kConnectIntervalMs))
    {
        NetworkAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                           "existing connections.");
        return -3;
    }
    NetworkInfo("Running as client. No player ID set yet.");
    return 0;
}

void NetworkManager::Disconnect(uint32_t blockDurationMs, bool resetParameters)
{
    DetachNATPlugin();
    m_Peer->Shutdown(blockDurationMs, 0, LOW_PRIORITY);
    // Must run before m_PeerType is reset below, since the type tells whether there was a session
    // to report.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendScriptMessage("OnDisconnectedFromServer", ID_DISCONNECTION_NOTIFICATION);
    // The flag governs only the incoming password; the rest of the session state is reset either
    // way.
    if (resetParameters)
        m_Peer->SetIncomingPassword(nullptr, 0);
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendGroupMask = 0;
    // The buffer owns its entries, so they are deleted before the pointers are dropped.
    for (BufferedRPC* entry : m_RPCBuffer)
        delete entry;
    m_RPCBuffer.clear();
    m_ServerAddress = UNASSIGNED_SYSTEM_ADDRESS;
    m_ConnectPassword.clear();
    m_PlayerID = -1;
    m_PlayerIDCounter = 0;
    // With a send rate above 1, this puts the next due time below zero, so the first update that
    // has a player sends at once.
    m_LastSendTime = -1.0f;
    m_InternalConnectPending = false;
    m_InternalAddresses.clear();
    m_ScopeIndices.clear();
    // Scope indices start again from 0 in the next session. Marks left on the views would make a
    // new player with a reused index look as if it already had their initial state.
    for (NetworkView* view : m_AllViews)
    {
        view->ClearInitialStateSent();
        view->SetOwnerAddress(SystemAddress::FromHostPort(0, view->GetOwnerAddress().port));
    }
}

// Beyond ending the session, this puts back settings that Disconnect leaves alone, such as the
// facilitator, tester and proxy addresses and the proxy password. Without a quit request it does
// nothing.
void NetworkManager::ShutdownOnQuit(bool quitRequested)
{
    if (!quitRequested)
        return;
    Disconnect(100, true);
    m_MinimumFreeViewIDs = 100;
    SetFacilitatorAddress(SystemAddress::FromHostPort(0, 50005));
    m_TesterAddress = SystemAddress::FromHostPort(0, 10737);
    m_Tester.reset();
    m_ConnectionTestStatus = -1;
    m_MaxConnections = 0;
    m_ProxyAddress = SystemAddress::FromHostPort(0, 10746);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// Makes the packet and its sender available to the handlers for the length of one call. The packet
// pointer is cleared afterwards because NetworkUpdate then gives the packet back to the peer. An
// empty packet reaches no handler.
void NetworkManager::DispatchPacket(Packet& packet)
{
    m_Packet = &packet;
    m_PacketSender = packet.systemAddress;
    uint8_t id = packet.length > 0 ? packet.data[0] : 0;
    // A timestamped packet starts with one id byte and an eight-byte time, so the real id is at
    // index 1 + 8 = 9 and the packet needs at least 10 bytes.
    if (id == ID_TIMESTAMP && packet.length >= 10)
        id = packet.data[9];
    // Master server packets go to their own handler and never to HandlePacket, even when no
    // handler is set. The test against 0 keeps an unset master server address from matching.
    if (packet.length > 0 && packet.systemAddress == m_MasterServerAddress && m_MasterServerAddress.binaryAddress != 0)
    {
        if (masterServerPacketHandler)
            masterServerPacketHandler(packet);
    }
    else if (packet.length > 0)
        HandlePacket(id);
    m_Packet = nullptr;
}

// Meant to be called regularly: timeouts, the connection test, queued pings, incoming packets and
// outgoing state all advance only here. Packets are handled before the send tick, so the tick
// works with the state they left behind.
void NetworkManager::NetworkUpdate()
{
    if (m_InternalConnectPending && Now() - m_InternalConnectStart > 5.0)
    {
        m_InternalConnectPending = false;
        NetworkAlwaysError("Unable to connect internally to NAT target(s), no response.");
        SendScriptMessage("OnFailedToConnect", -5);
    }
    if (m_Tester)
        m_ConnectionTestStatus = m_Tester->Update(Now());
    if (!m_PingQueue.empty() && !m_PingThread.IsRunning())
    {
        // Joins the finished thread before it is started again for the next ping.
        m_PingThread.WaitForExit();
        PingTime* next = m_PingQueue[0];
        m_PingQueue.erase(m_PingQueue.begin());
        // A started thread takes over the queue's reference. If it cannot start, nobody else would
        // release that reference, so it is done here.
        if (!m_PingThread.Start(&PingThreadMain, next))
            next->ReleaseReference();
    }
    // The flag is tested before each packet, so a handler that stops the queue leaves the
    // following packets with the peer until it runs again.
    while (m_MessageQueueRunning)
    {
        Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        DispatchPacket(*packet);
        m_Peer->DeallocatePacket(packet);
    }
    if (!m_Peer->IsActive())
        return;
    const float now = static_cast<float>(Now());
    // At a send rate of 20, a tick is due once more than 0.05 seconds have passed since the last.
    // Nothing is sent while the player list is empty.
    if (now > m_LastSendTime + 1.0f / m_Sendrate && !m_Players.empty())
    {
        SendTick();
        m_LastSendTime = now;
    }
    Peer::Sleep(0);
}

// Routes the current packet by its id. For messages that could redirect or end a connection, the
// sender is checked here or in the helper called, because the id alone does not show who sent
// them.
void NetworkManager::HandlePacket(uint8_t messageID)
{
    if (m_Packet == nullptr)
        return;
    // This is the raw first byte. For a timestamped packet it differs from messageID, so the log
    // lines that print it show the timestamp id.
    const uint8_t first = m_Packet->data[0];
    switch (messageID)
    {
    case ID_INTERNAL_PING: return;
    case ID_RPC:
    {
        std::string error;
        if (!m_Peer->ExecuteRPC(m_Packet->data, m_Packet->length, m_PacketSender, error))
            NetworkError("%s", error.c_str());
        return;
    }
    case ID_CONNECTION_REQUEST_ACCEPTED: HandleConnectionAccepted(); return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        NetworkAlwaysError("The connection request to %s failed. Are you sure the server can be connected to?",
                           SenderText().c_str());
        SendScriptMessage("OnFailedToConnect", ID_CONNECTION_ATTEMPT_FAILED);
        return;
    case ID_ALREADY_CONNECTED:
        NetworkError("Failed to connect to %s because this system is already connected. This can occur when the "
                     "network connection is disconnected too quickly for the remote system to receive the disconnect "
                     "notification, for example when using Network.Disconnect(0).", SenderText().c_str());
        SendScriptMessage("OnFailedToConnect", ID_ALREADY_CONNECTED);
        return;
    case ID_NEW_INCOMING_CONNECTION:
        // A connection from the tester shows that this system can be reached from outside, which
        // is recorded as status 2. It must be tested before the server check, which would close
        // the connection on a peer that is not a server.
        if (m_PacketSender == m_TesterAddress)
        {
            if (m_Tester)
            {
                m_Tester->ReachedFromOutside();
                m_ConnectionTestStatus = 2;
            }
            return;
        }
        if (m_PeerType == kServer)
            NetworkInfo("New connection established (%s)", SenderText().c_str());
        else
        {
            // Only a server takes incoming connections; any other peer closes them again.
            m_Peer->CloseConnection(m_PacketSender, true);
            NetworkError("New incoming connection but not a server.");
        }
        return;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        NetworkAlwaysError("The system we attempted to connect to is not accepting new connections.");
        SendScriptMessage("OnFailedToConnect", ID_NO_FREE_INCOMING_CONNECTIONS);
        return;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST: HandleDisconnect(messageID); return;
    case ID_RSA_PUBLIC_KEY_MISMATCH:
        NetworkAlwaysError("We preset an RSA public key which does not match what the system we connected to is using.");
        SendScriptMessage("OnFailedToConnect", ID_RSA_PUBLIC_KEY_MISMATCH);
        return;
    case ID_CONNECTION_BANNED:
        NetworkAlwaysError("We are banned from the system we attempted to connect to.");
        SendScriptMessage("OnFailedToConnect", ID_CONNECTION_BANNED);
        return;
    case ID_INVALID_PASSWORD:
        if (m_PacketSender == m_ProxyAddress)
            NetworkAlwaysError("The proxy server is using a password and has refused our connection because we did "
                               "not set it correctly.");
        else
            NetworkAlwaysError("The remote system is using a password and has refused our connection because we did "
                               "not set the correct password.");
        SendScriptMessage("OnFailedToConnect", ID_INVALID_PASSWORD);
        return;
    case ID_MODIFIED_PACKET: NetworkAlwaysError("A packet has been tampered with in transit."); return;
    case ID_PONG:
        NetworkAlwaysLog("Received pong from %s", SenderText().c_str());
        // Only the NAT target, answering on an address it was pinged at, is connected to: any other system's pong
        // would send this client elsewhere.
        if (m_InternalConnectPending && IsPingedInternalAddressOfTarget())
        {
            // Cleared before connecting, so that pongs from the target's other addresses do not
            // start a second connection and the timeout in NetworkUpdate no longer fires.
            m_InternalConnectPending = false;
            m_InternalAddresses.clear();
            Connect(m_PacketSender.ToString(false).c_str(), m_PacketSender.port, m_ConnectPassword.c_str());
        }
        return;
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    {
        // Only the facilitator this peer asked speaks of its targets.
        if (!m_NatPluginAttached || m_PacketSender != m_FacilitatorAddress)
        {
            NetworkError("Unhandled message %d from %s", first, SenderText().c_str());
            return;
        }
        BitStream in(m_Packet->data, m_Packet->length);
        in.IgnoreBytes(1);
        NetGUID target;
        target.g = 0;
        in.Read(target.g);
        if (messageID == ID_NAT_TARGET_NOT_CONNECTED)
            NetworkAlwaysError("NAT target %s not connected to NAT facilitator %s\n", target.ToString().c_str(),
                               SenderText().c_str());
        else
            NetworkAlwaysError("Connection to target %s lost\n", target.ToString().c_str());
        SendScriptMessage("OnFailedToConnect", messageID);
        return;
    }
    case ID_NAT_ATTEMPT_FAILED:
    {
        if (!IsIntroducedPeer())
        {
            NetworkError("Unhandled message %d from %s", first, SenderText().c_str());
            return;
        }
        BitStream in(m_Packet->data, m_Packet->length);
        in.IgnoreBytes(1);
        bool startedHere = false;
        in.ReadBit(startedHere);
        // The bit after the id tells which side began the attempt. Only the initiator reports a
        // failed connect to its scripts; the receiving side just logs it.
        if (startedHere)
        {
            NetworkAlwaysError("Initiating NAT punchthrough attempt to target %s failed\n",
                               m_Packet->guid.ToString().c_str());
            SendScriptMessage("OnFailedToConnect", ID_NAT_ATTEMPT_FAILED);
        }
        else
            NetworkAlwaysError("Receiving NAT punchthrough attempt from target %s failed\n",
                               m_Packet->guid.ToString().c_str());
        return;
    }
    case ID_NAT_ATTEMPT_SUCCEEDED:
        // An outcome names the system to connect to: only one the facilitator introduced may be it.
        if (!IsIntroducedPeer())
        {
            NetworkError("Unhandled message %d from %s", first, SenderText().c_str());
            return;
        }
        // A non-zero second byte marks the side that began the punchthrough, and that side now
        // connects. The other side only logs the success and leaves connecting to its peer.
        if (m_Packet->length > 1 && m_Packet->data[1] != 0)
        {
            NetworkInfo("Successfully performed NAT punchthrough to %s\n", SenderText().c_str());
            m_ServerAddress = m_PacketSender;
            if (!m_Peer->Connect(m_ServerAddress.ToString(false).c_str(), m_ServerAddress.port,
                                 m_ConnectPassword.c_str(), static_cast<int>(m_ConnectPassword.size()),
                                 kConnectAttempts, kConnectIntervalMs))
                NetworkAlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or "
                                   "too many existing connections.");
        }
        else
            NetworkInfo("Successfully accepted NAT punchthrough connection from %s\n", SenderText().c_str());
        return;
    case ID_STATE_UPDATE:
    case ID_STATE_INITIAL:
        // The stream is passed on from its first byte, id and any timestamp included, and
        // ReceiveStateUpdate is given only the address to credit.
        m_Scratch.SetData(m_Packet->data, m_Packet->length);
        ReceiveStateUpdate(m_PacketSender);
        return;
    case ID_CLIENT_INIT: ReceiveClientInit(); return;
    case ID_REMOVE_RPCS: ReceiveRemoveRPCs(); return;
    case ID_REQUEST_CLIENT_INIT:
        m_Scratch.SetData(m_Packet->data, m_Packet->length);
        // Skips the id, so that InitializeNewClient finds the protocol version next. The
        // unassigned address tells it that the client is direct, not relayed.
        m_Scratch.IgnoreBytes(1);
        InitializeNewClient(UNASSIGNED_SYSTEM_ADDRESS);
        return;
    case ID_PROXY_MESSAGE: HandleRelayedMessage(); return;
    case ID_PROXY_SERVER_INIT: HandleProxyServerInit(); return;
    default: NetworkError("Unhandled message %d from %s", first, SenderText().c_str()); return;
    }
}

// An accepted connection means different things depending on who accepted it. The facilitator and
// a server's proxy are dealt with first and return; whatever remains is taken as a client's link
// to its server, direct or through the proxy, and is answered with an init request.
void NetworkManager::HandleConnectionAccepted()
{
    // A client with the NAT plugin came to its facilitator to be introduced to its server: the facilitator is
    // neither its server nor the place for its initialisation.
    if (m_PacketSender == m_FacilitatorAddress && m_NatPluginAttached && m_PeerType != kServer)
    {
        NetworkInfo("Connected to facilitator at %s\n", SenderText().c_str());
        NetworkInfo("Doing NAT punch through to %s using %s\n", m_NATTarget.ToString().c_str(),
                    m_FacilitatorAddress.ToString().substr(0, 32).c_str());
        if (!m_NatClient.OpenNAT(m_NATTarget, m_FacilitatorAddress))
            NetworkAlwaysError("Failed to ask NAT facilitator %s for punch through to %s\n", SenderText().c_str(),
                               m_NATTarget.ToString().c_str());
        return;
    }
    if (m_PacketSender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        NetworkInfo("Connected to facilitator at %s\n", SenderText().c_str());
        return;
    }
    if (m_PacketSender == m_ProxyAddress && m_PeerType == kServer)
    {
        if (!m_UseProxy)
        {
            NetworkAlwaysError("Connected to proxy server but proxy support not enabled.");
            return;
        }
        // Asks the proxy for a relay port. The answer arrives in HandleProxyServerInit.
        m_Scratch.Reset();
        m_Scratch.Write(static_cast<uint8_t>(ID_PROXY_SERVER_INIT));
        m_Scratch.Write(static_cast<uint32_t>(1));
        if (!m_Peer->Send(m_Scratch, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ProxyAddress, false))
        {
            NetworkAlwaysError("Failed to send server init to proxy server.");
            return;
        }
        NetworkInfo("Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str());
        return;
    }
    m_Scratch.Reset();
    SystemAddress target = m_PacketSender;
    if (m_UseProxy)
    {
        // The relayed request carries the server's address, so the proxy can tell which server is
        // meant, and the password behind a bit that says whether one follows. The password length
        // is written as 64 bits ahead of its bytes.
        m_Scratch.Write(static_cast<uint8_t>(ID_PROXY_INIT_MESSAGE));
        m_Scratch.Write(static_cast<uint32_t>(1));
        WriteInvertedAddress(m_Scratch, m_ServerAddress);
        m_Scratch.WriteBit(!m_ConnectPassword.empty());
        if (!m_ConnectPassword.empty())
        {
            m_Scratch.Write(static_cast<uint64_t>(m_ConnectPassword.size()));
            m_Scratch.WriteBytes(m_ConnectPassword.c_str(), static_cast<uint32_t>(m_ConnectPassword.size()));
        }
        m_Scratch.WriteBit(m_NatPluginAttached);
        m_Scratch.Write(static_cast<uint32_t>(1));
        target = m_ProxyAddress;
        NetworkInfo("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
    }
    else
    {
        m_Scratch.Write(static_cast<uint8_t>(ID_REQUEST_CLIENT_INIT));
        // InitializeNewClient reads this number as the protocol version.
        m_Scratch.Write(static_cast<uint32_t>(1));
        // ReceiveClientInit accepts the server's reply from this address, so it must be recorded
        // before the reply can arrive.
        m_ServerAddress = m_PacketSender;
    }
    if (!m_Peer->Send(m_Scratch, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false))
        NetworkAlwaysError("Failed to send client init to server.");
    NetworkInfo("Connected to %s\n", SenderText().c_str());
}

// The order of the tests matters: helper systems such as the tester, facilitator and proxy are
// sorted out first, because further down a sender counts as a player on a server, or as the end of
// the session on a client.
void NetworkManager::HandleDisconnect(uint8_t messageID)
{
    if (m_PacketSender == m_TesterAddress ||
        (m_PeerType == kServer && (m_PacketSender == m_PreviousMasterServer || m_PacketSender == m_PreviousFacilitator)))
        return;
    if (m_PacketSender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        // A server keeps its facilitator connection.
        if (m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port, nullptr, 0,
                            kConnectAttempts, kConnectIntervalMs))
            NetworkAlwaysLog("Connection lost to NAT facilitator, reconnecting.\n");
        else
            NetworkAlwaysError("Failed to reconnect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
        return;
    }
    if (m_PacketSender == m_ProxyAddress)
    {
        NetworkLog("Lost connection to proxy server at %s", SenderText().c_str());
        if (m_PeerType == kClient)
            SendScriptMessage("OnDisconnectedFromServer", messageID);
        return;
    }
    if (m_PeerType == kServer)
    {
        // The player id is looked up before ClientDisconnected removes the entry; afterwards the
        // lookup would give -1.
        NetworkInfo("A client has disconnected from this server. Player ID %d, IP %s",
                    PlayerIDFromAddress(m_PacketSender), SenderText().c_str());
        ClientDisconnected(m_PacketSender);
        return;
    }
    // A client's session ends when its server goes, or when its facilitator does (its way to the server); a
    // stray disconnect of another system ends nothing.
    if (m_PeerType == kClient && m_PacketSender != m_ServerAddress && m_PacketSender != m_FacilitatorAddress)
        return;
    NetworkAlwaysLog("The server has disconnected from the client. Most likely the server has shut down.");
    DisconnectedFromServer(messageID);
}

// Unwraps a message the proxy passes on for a client and handles it under that client's address.
// The wrapper is one id byte, four address bytes and two port bytes, so the inner message starts
// at index 7 and a packet needs at least 8 bytes.
void NetworkManager::HandleRelayedMessage()
{
    // Only the relay proxy this server uses may speak for other systems.
    if (!m_UseProxy || m_PacketSender != m_ProxyAddress || m_PeerType != kServer)
    {
        NetworkError("Unhandled message %d from %s", m_Packet->data[0], SenderText().c_str());
        return;
    }
    m_Scratch.SetData(m_Packet->data, m_Packet->length);
    m_Scratch.IgnoreBytes(1);
    SystemAddress source;
    if (!ReadInvertedAddress(m_Scratch, source) || m_Packet->length < 8)
    {
        NetworkError("Unhandled relayed message %d from %s", 0, SenderText().c_str());
        return;
    }
    uint8_t inner = m_Packet->data[7];
    // An inner timestamp moves the real id to index 7 + 1 + 8 = 16. A packet too short to hold it
    // yields 0 and ends in the default case.
    if (inner == ID_TIMESTAMP)
        inner = m_Packet->length > 16 ? m_Packet->data[16] : 0;
    switch (inner)
    {
    case ID_RPC:
    {
        std::string error;
        // The RPC runs with the client as its sender, not the proxy, so looking up the player by
        // address finds the right one.
        if (!m_Peer->ExecuteRPC(m_Packet->data + 7, m_Packet->length - 7, source, error))
            NetworkError("Error receiving proxy RPC: %s", error.c_str());
        return;
    }
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo("A proxied client has disconnected from this server. Player ID %d, IP %s",
                    PlayerIDFromAddress(source), source.ToString().c_str());
        ClientDisconnected(source);
        return;
    case ID_STATE_UPDATE:
    case ID_STATE_INITIAL:
        NetworkLog("State update from client %s, through proxy", source.ToString().c_str());
        // The scratch stream already stands behind the wrapper, at the inner message's id.
        ReceiveStateUpdate(source);
        return;
    case ID_REQUEST_CLIENT_INIT:
    {
        // Skips the inner id and reads the proxy's version; the protocol version that
        // InitializeNewClient expects comes next in the same stream.
        m_Scratch.IgnoreBytes(1);
        uint32_t version = 0;
        m_Scratch.Read(version);
        NetworkLog("Proxy version %d", static_cast<int>(version));
        InitializeNewClient(source);
        return;
    }
    default: NetworkError("Unhandled relayed message %d from %s", inner, SenderText().c_str()); return;
    }
}

void NetworkManager::HandleProxyServerInit()
{
    // The reply comes from the proxy only; anyone else could otherwise move this server's relay port.
    if (m_PacketSender != m_ProxyAddress)
    {
        NetworkError("Unhandled message %d from %s", m_Packet->data[0], SenderText().c_str());
        return;
    }
    BitStream in(m_Packet->data, m_Packet->length);
    in.IgnoreBytes(1);
    uint32_t version = 0;
    uint16_t port = 0;
    in.Read(version);
    in.Read(port);
    NetworkLog("Proxy version %d", static_cast<int>(version));
    // Port 0 means that the proxy had no port to give. Scripts receive the same message in both
    // cases and tell them apart by the argument: -2 for success, -1 for failure.
    if (port != 0)
    {
        m_RelayPort = port;
        NetworkLog("Successfully initialized relay service from proxy server. Using port %u.", port);
        SendScriptMessage("OnServerInitialized", -2);
    }
    else
    {
        NetworkLog("Failed to initialize relay service from proxy server. No available ports reported.");
        SendScriptMessage("OnServerInitialized", -1);
    }
}

// Players ----------------------------------------------------------------------------------------------------------

int32_t NetworkManager::PlayerIDFromAddress(const SystemAddress& address) const
{
    for (const ConnectedPlayer& player : m_Players)
        if (player.address == address)
            return player.playerID;
    return -1;
}

// The pointer leads into m_Players itself, so it must not be kept across an insertion or removal.
ConnectedPlayer* NetworkManager::FindPlayer(const SystemAddress& address)
{
    for (ConnectedPlayer& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

bool NetworkManager::IsSendingEnabled(const SystemAddress& address, int32_t group)
{
    ConnectedPlayer* player = FindPlayer(address);
    if (player == nullptr)
    {
        NetworkInfo("NetworkPlayer instance not found for address %s, probably not connected",
                    address.ToString().c_str());
        return false;
    }
    // Groups share 32 mask bits: group 33 uses the same bit as group 1. The cast to unsigned keeps
    // the shift in range for negative groups too, so -1 uses bit 31.
    return (player->sendGroupMask & (1u << (static_cast<uint32_t>(group) % 32))) != 0;
}

// Reuses the lowest free slot before growing the list: with slots used, free, used it returns 1.
// Each view then has the new player in scope at that index.
int32_t NetworkManager::AllocateScopeIndex()
{
    for (size_t i = 0; i < m_ScopeIndices.size(); ++i)
        if (!m_ScopeIndices[i])
        {
            m_ScopeIndices[i] = true;
            for (NetworkView* view : m_AllViews)
            {
                // A reused index still carries the marks of the player who had it before. Without
                // clearing them, the new player would count as having received the initial state
                // already.
                view->SetInitialStateSent(static_cast<int32_t>(i), false);
                view->SetScope(static_cast<int32_t>(i), true);
            }
            return static_cast<int32_t>(i);
        }
    m_ScopeIndices.push_back(true);
    const int32_t index = static_cast<int32_t>(m_ScopeIndices.size() - 1);
    for (NetworkView* view : m_AllViews)
        view->SetScope(index, true);
    return index;
}

// The server's half of the handshake. m_Scratch must already stand at the client's protocol
// version, which both callers arrange by skipping what precedes it. A proxied address comes from
// the relay wrapper, while a direct client is identified by the packet's sender.
void NetworkManager::InitializeNewClient(const SystemAddress& proxiedAddress)
{
    if (m_PeerType != kServer || m_Packet == nullptr)
        return;
    const bool proxied = proxiedAddress != UNASSIGNED_SYSTEM_ADDRESS;
    const SystemAddress address = proxied ? proxiedAddress : m_PacketSender;
    // A direct client has finished the kit's handshake; a system the kit does not know is nobody's player.
    if (!proxied && !m_Peer->IsConnected(m_PacketSender))
    {
        NetworkError("Ignored an initialization request from %s, which is not connected", address.ToString().c_str());
        return;
    }
    // A repeated request would make a second player of the same system.
    if (FindPlayer(address) != nullptr)
    {
        NetworkError("Ignored a repeated initialization request from %s", address.ToString().c_str());
        return;
    }
    // Taken only after the checks, so a refused request uses up no id. The counter only rises
    // during a session, so the id of a player who left is not given to another.
    const int32_t playerID = ++m_PlayerIDCounter;
    uint32_t version = 0;
    m_Scratch.Read(version);
    NetworkLog("Network protocol version %d connected", static_cast<int>(version));
    ConnectedPlayer player;
    player.playerID = playerID;
    player.scopeIndex = AllocateScopeIndex();
    player.address = address;
    player.relayed = proxied;
    player.guid = core::string(m_Packet->guid.ToString().c_str());
    BitStream reply;
    // A relayed client's reply is wrapped with its address, so the proxy can tell whom it is for.
    if (proxied)
    {
        NetworkInfo("Registering new proxied client %s", address.ToString().c_str());
        reply.Write(static_cast<uint8_t>(ID_PROXY_SERVER_MESSAGE));
        WriteInvertedAddress(reply, address);
    }
    m_Players.push_back(player);
    const uint32_t batchSize = static_cast<uint32_t>(m_ViewIDAllocator.GetBatchSize());
    // Divides rounding up: a minimum of 100 free ids with batches of 50 gives 99 / 50 + 1 = 2, and
    // a minimum of 101 gives 3.
    const uint32_t wanted = (static_cast<uint32_t>(m_ViewIDAllocator.GetMinimumFreeIds()) - 1) / batchSize + 1;
    // The id space ends: a player gets the batches that are left, logged when they are fewer than it needs.
    dynamic_array<uint32_t> batches(kMemTempAlloc);
    for (uint32_t i = 0; i < wanted; ++i)
    {
        const int32_t batch = m_ViewIDAllocator.AllocateBatch(playerID);
        if (batch < 0)
        {
            NetworkAlwaysError("No view ID batches are left for player %d: it got %d of %d", playerID,
                               static_cast<int>(batches.size()), static_cast<int>(wanted));
            break;
        }
        batches.push_back(static_cast<uint32_t>(batch));
    }
    const uint32_t batchCount = static_cast<uint32_t>(batches.size());
    // The order and widths from here on must match what ReceiveClientInit reads: a constant, the
    // server's player id, the client's own, the batch size, the batch count and then the batch
    // indices.
    reply.Write(static_cast<uint8_t>(ID_CLIENT_INIT));
    reply.Write(static_cast<int32_t>(1));
    reply.Write(m_PlayerID);
    reply.Write(playerID);
    reply.Write(batchSize);
    reply.Write(batchCount);
    for (uint32_t batch : batches)
        reply.Write(batch);
    NetworkLog("Allocated %d batches of size %d for player %d", batchCount, batchSize, playerID);
    // Goes to the packet's sender, which for a relayed client is the proxy.
    if (m_Peer->Send(reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_PacketSender, false))
        NetworkInfo("Sent initalization to player %d", playerID);
    else
        NetworkAlwaysError("Failed to send initialization message to new client");
    // Buffered RPCs come after the initialisation, because the client lists the server as a player
    // only once it has taken that message in.
    SendBufferedRPCs(player);
    SendScriptMessage("OnPlayerConnected", playerID);
}

void NetworkManager::ReceiveClientInit()
{
    // Only the server this client connected to initialises it.
    if (m_PeerType == kServer || m_Packet == nullptr ||
        (m_PacketSender != m_ServerAddress && !(m_UseProxy && m_PacketSender == m_ProxyAddress)))
    {
        NetworkError("Unhandled message %d from %s", ID_CLIENT_INIT, SenderText().c_str());
        return;
    }
    BitStream in(m_Packet->data, m_Packet->length);
    in.IgnoreBytes(1);
    int32_t constant = 0, serverPlayer = 0, ownPlayer = 0;
    uint32_t batchSize = 0, batchCount = 0;
    // Every value is the server's: each is checked before any arithmetic, and the whole message is read into a
    // fresh allocator, which replaces this one only when all of it holds, so a bad message leaves the state whole.
    const bool header = in.Read(constant) && in.Read(serverPlayer) && in.Read(ownPlayer) && in.Read(batchSize) &&
                        in.Read(batchCount);
    const char* fault = nullptr;
    if (!header)
        fault = "it is cut short";
    else if (serverPlayer < 0 || ownPlayer < 0 || serverPlayer == ownPlayer)
        fault = "its player ids are out of range";
    else if (!ViewIDAllocator::BatchFits(0, batchSize))
        fault = "its batch size is out of range";
    // Filled separately and copied over m_ViewIDAllocator only after AddBatches has accepted every
    // index.
    ViewIDAllocator incoming;
    if (fault == nullptr)
    {
        incoming.Init(static_cast<int32_t>(batchSize), m_MinimumFreeViewIDs, serverPlayer, ownPlayer);
        // The count may claim more than the message holds: it stops at the message's end.
        const uint64_t held = in.GetNumberOfUnreadBits() / 32;
        const uint32_t count = batchCount < held ? batchCount : static_cast<uint32_t>(held);
        dynamic_array<int32_t> batches(kMemTempAlloc);
        batches.reserve(count);
        for (uint32_t i = 0; i < count && fault == nullptr; ++i)
        {
            uint32_t batch = 0;
            in.Read(batch);
            // Indices are unsigned on the wire but signed in the allocator, so a value above
            // INT32_MAX would turn negative. Setting the fault ends the loop and skips AddBatches.
            if (batch > INT32_MAX)
                fault = "a batch index is out of range";
            batches.push_back(static_cast<int32_t>(batch));
        }
        if (fault == nullptr && !incoming.AddBatches(batches))
            fault = "a batch index is out of range or repeated";
    }
    if (fault != nullptr)
    {
        NetworkAlwaysError("Received a malformed client initialization from %s", SenderText().c_str());
        NetworkInfo("The client initialization was dropped: %s", fault);
        return;
    }
    m_ViewIDAllocator = incoming;
    // A client's list holds one entry, the server, so scope index 0 is free for it. The address is
    // the packet's sender, which is the proxy for a relayed client.
    m_Players.clear();
    ConnectedPlayer server;
    server.playerID = serverPlayer;
    server.scopeIndex = 0;
    server.address = m_PacketSender;
    m_Players.push_back(server);
    m_PlayerID = ownPlayer;
    m_PeerType = kClient;
    m_SendGroupMask = 0xFFFFFFFFu;
    // A relayed client gets its packets from the proxy, so the proxy stands in for the server from
    // here on. The real server's address has already gone out in the init request.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Sent once the player id, the role and the player list are in place, so scripts that react to
    // it find a complete session.
    SendScriptMessage("OnConnectedToServer");
    NetworkInfo("Set player ID to %d\n", ownPlayer);
}

// Removes a player in two stages around the script message: marked as disconnected but still
// listed while scripts hear of it, then erased. An address without a player is logged and changes
// nothing.
void NetworkManager::ClientDisconnected(const SystemAddress& address)
{
    const int32_t playerID = PlayerIDFromAddress(address);
    if (playerID == -1)
    {
        NetworkAlwaysError("A client which was not in the connected player list disconnected. ???");
        return;
    }
    FindPlayer(address)->disconnected = true;
    SendScriptMessage("OnPlayerDisconnected", playerID);
    // The entry is searched for again instead of keeping the earlier pointer, since code run by
    // the message may have changed the list.
    for (size_t i = 0; i < m_Players.size(); ++i)
        if (m_Players[i].address == address)
        {
            // Frees the slot for AllocateScopeIndex to reuse. The bounds test covers an index that
            // no longer lies within the list.
            const int32_t scope = m_Players[i].scopeIndex;
            if (scope >= 0 && static_cast<size_t>(scope) < m_ScopeIndices.size())
                m_ScopeIndices[static_cast<size_t>(scope)] = false;
            m_Players.erase(m_Players.begin() + i);
            break;
        }
}

// Ends a client's session as far as its role and player list go. Unlike Disconnect, it leaves the
// peer running and keeps the RPC buffer and the views' marks. Scripts are told first, while the
// role and the list still describe the session that ended.
void NetworkManager::DisconnectedFromServer(int32_t kind)
{
    SendScriptMessage("OnDisconnectedFromServer", kind);
    m_PeerType = kDisconnected;
    m_Players.clear();
}
