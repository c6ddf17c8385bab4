// A peer of the kit: starts on a port, connects with attempts and a password, sends with priority, reliability and
// ordering channel, and hands back packets (messages 14 to 23 from its own connection events) one at a time.
// Named RPCs travel as message 11 and are run by ExecuteRPC. The transport underneath is a backend: ENet over UDP
// (CreatePeer) or an in-memory hub (HubPeer.h).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/SystemAddress.h"

namespace netkit
{
struct Packet
{
    SystemAddress systemAddress;
    NetGUID guid;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;
};

// What a registered RPC function receives.
struct RPCParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    NetGUID senderGuid;
    uint64_t remoteTimestamp = 0;  // 0: the call carried none
    const char* functionName = "";
    class Peer* recipient = nullptr;
};
typedef std::function<void(RPCParameters&)> RPCFunction;

class Plugin
{
public:
    virtual ~Plugin() = default;
    virtual void OnAttach(class Peer&) {}
    virtual void OnDetach(class Peer&) {}
    // Sees each packet before the receiver does; true when the plugin took it (the peer then frees it).
    virtual bool OnReceive(class Peer&, Packet&) { return false; }
    // A datagram that came outside every connection (Peer::SendUnconnected); true when the plugin took it.
    virtual bool OnUnconnected(class Peer&, const SystemAddress&, const uint8_t*, uint32_t) { return false; }
    // Called at each Receive, before any packet is handed out: the plugin's timers.
    virtual void Update(class Peer&) {}
};

class Peer
{
public:
    virtual ~Peer() = default;

    // maxConnections incoming connections on port (0: any free port) of bindHost (null: every interface).
    bool Startup(uint16_t maxConnections, uint16_t port, const char* bindHost);
    // One connection attempt every intervalMs, attempts times; a refusal here is a bad argument or a peer that
    // is not started. The outcome arrives as a packet: 14 accepted, 15 failed, 16 already, 18 full, 23 password.
    bool Connect(const char* host, uint16_t port, const void* password, int passwordLength, int attempts,
                 int intervalMs);
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, int channel,
              const SystemAddress& target, bool broadcast);
    bool Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability,
              int channel, const SystemAddress& target, bool broadcast);
    // One datagram to an address this peer has no connection with (NAT punch-through probes): no handshake, no
    // reliability. The receiver's plugins hear it; what none of them takes is dropped. False when not started.
    bool SendUnconnected(const SystemAddress& target, const uint8_t* data, uint32_t length);
    // An unconnected ping of the system at target; an active peer there answers, and its answer reaches this peer's
    // receiver as [28][uint64 the ping's send time, GetTimeMs] from target under the answering peer's GUID.
    bool Ping(const SystemAddress& target);
    // Sends to every connected system but target when broadcast is on.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);
    void Shutdown(uint32_t blockDurationMs, int channel = 0, PacketPriority priority = LOW_PRIORITY);
    void CloseConnection(const SystemAddress& target, bool sendNotification, int channel = 0,
                         PacketPriority priority = LOW_PRIORITY);
    bool IsActive() const { return m_Active; }
    ConnectionState GetConnectionState(const SystemAddress& target) const;
    bool IsConnected(const SystemAddress& target) const { return GetConnectionState(target) == IS_CONNECTED; }
    uint16_t NumberOfConnections() const;
    uint16_t GetMaximumNumberOfPeers() const { return m_MaxConnections; }
    void SetIncomingPassword(const void* password, int length);
    const std::string& GetIncomingPassword() const { return m_IncomingPassword; }
    SystemAddress GetInternalID() const { return m_OwnAddress; }
    NetGUID GetMyGUID() const { return m_Guid; }
    NetGUID GetGuidFromSystemAddress(const SystemAddress& address) const;
    int GetAveragePing(const SystemAddress& target) const;
    void SetOccasionalPing(bool on) { m_OccasionalPing = on; }
    void DisableSecurity() {}

    void RegisterRPC(const char* name, RPCFunction function);
    // Runs the calls whose names are not registered (the script calls of views), with the call's name.
    void SetFallbackRPC(RPCFunction function) { m_FallbackRPC = std::move(function); }
    // Message 11: [11][name][timestamp flag][uint64 timestamp][uint32 bit count][parameter bits].
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             int channel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp);
    // Writes the same call into a stream without sending it (the relayed form wraps it in a header first).
    static void WriteRPC(BitStream& out, const char* name, const BitStream* parameters, const uint64_t* timestamp);
    // Runs the registered function for a message 11 from sender; false with a reason on a bad or unknown call.
    bool ExecuteRPC(const uint8_t* data, uint32_t length, const SystemAddress& sender, std::string& error);

    void AttachPlugin(Plugin* plugin);
    void DetachPlugin(Plugin* plugin);
    bool IsPluginAttached(const Plugin* plugin) const;
    // Queues a packet for the receiver as if it came from `from` (a plugin's own outcome messages).
    void PushPacket(const SystemAddress& from, const NetGUID& guid, const uint8_t* data, uint32_t length);

    static uint64_t GetTimeMs();
    static void Sleep(uint32_t ms);

protected:
    Peer();
    // Backend operations: the transport under the kit's own connection handshake.
    virtual bool BackendStart(uint16_t maxConnections, uint16_t port, const char* bindHost, SystemAddress& own) = 0;
    virtual bool BackendConnect(const SystemAddress& target, uint32_t timeoutMs) = 0;
    virtual bool BackendSend(const SystemAddress& target, const uint8_t* data, uint32_t length,
                             PacketReliability reliability, int channel, bool flush) = 0;
    virtual bool BackendSendUnconnected(const SystemAddress& target, const uint8_t* data, uint32_t length) = 0;
    virtual void BackendClose(const SystemAddress& target, bool notify, bool now) = 0;
    virtual void BackendPump(uint32_t waitMs) = 0;
    virtual void BackendStop() = 0;
    virtual int BackendPing(const SystemAddress&) const { return -1; }

    // Events the backend reports while pumping.
    void OnTransportConnected(const SystemAddress& remote);
    void OnTransportData(const SystemAddress& remote, const uint8_t* data, uint32_t length);
    void OnTransportDisconnected(const SystemAddress& remote, bool graceful);
    void OnTransportUnconnected(const SystemAddress& remote, const uint8_t* data, uint32_t length);

private:
    enum class LinkState
    {
        Connecting,    // our attempt, transport not up yet
        AwaitingWelcome,
        AwaitingHello, // their attempt, transport up
        Connected,
        Closing,
    };
    struct Link
    {
        LinkState state = LinkState::Connecting;
        bool outgoing = false;
        bool reported = false;  // a connection outcome went to the receiver already
        NetGUID guid;
        std::string password;   // what we send in our hello
    };
    void Deliver(uint8_t id, const SystemAddress& from, const NetGUID& guid, const uint8_t* rest = nullptr,
                 uint32_t restLength = 0);
    void SendControl(const SystemAddress& to, const BitStream& body);

    bool m_Active = false;
    bool m_OccasionalPing = false;
    uint16_t m_MaxConnections = 0;
    SystemAddress m_OwnAddress = UNASSIGNED_SYSTEM_ADDRESS;
    NetGUID m_Guid;
    std::string m_IncomingPassword;
    std::map<SystemAddress, Link> m_Links;
    std::deque<Packet*> m_Incoming;
    std::map<std::string, RPCFunction> m_RPCs;
    RPCFunction m_FallbackRPC;
    std::vector<Plugin*> m_Plugins;
    BitStream m_Scratch;
};

// A peer over ENet (UDP). Destroy through DestroyPeer or delete.
Peer* CreatePeer();
void DestroyPeer(Peer* peer);
}  // namespace netkit
