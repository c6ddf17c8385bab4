/*
 * Runs a connection handshake, a packet queue and named RPCs on top of an abstract transport.
 * While it is pumped, the backend reports events through the OnTransport methods, which move an
 * entry of m_Links from state to state and queue results in m_Incoming; Receive offers these to
 * the plugins, then to the caller. A connector sends kHello once its transport is up, the listener
 * answers kWelcome or kRefuse, and user messages pass only on a Connected link. Startup must
 * succeed before Connect or Send can, and packets from Receive go back through DeallocatePacket.
 */
#include "Platform/NetKit/Peer.h"
#include <chrono>
#include <random>
#include <thread>

namespace netkit
{
namespace
{
// The first byte of every transport datagram: the kit's own handshake beside the user's messages.
enum ControlKind : uint8_t
{
    kUserMessage = 0,
    kHello = 1,    // connector -> listener: guid, password
    kWelcome = 2,  // listener -> connector: guid
    kRefuse = 3,   // listener -> connector: the message number of the refusal
};
// The first byte of the peer's own unconnected datagrams; every other one is offered to the plugins.
enum UnconnectedKind : uint8_t
{
    // These two values are tested before the plugins are asked, so a plugin's own datagrams must
    // not start with 0xF0 or 0xF1. The punch-through probes start with 1 or 2.
    kUnconnectedPing = 0xF0,  // [kind][uint64 send time]
    kUnconnectedPong = 0xF1,  // [kind][uint64 the ping's send time][uint64 the answering peer's GUID]
};
// Connect rejects a longer password, SetIncomingPassword cuts one down, and the hello is read with
// the same limit.
const uint32_t kMaxPasswordLength = 256;
const uint32_t kMaxRPCNameLength = 255;

uint64_t NewGuid()
{
    static std::mt19937_64 generator(std::random_device{}() ^ static_cast<uint64_t>(Peer::GetTimeMs()));
    uint64_t value = generator();
    // The value reserved for "unassigned" is stepped down by one, so no peer gets it as its
    // identity.
    return value == UNASSIGNED_NET_GUID.g ? value - 1 : value;
}
}  // namespace

Peer::Peer()
{
    m_Guid.g = NewGuid();
}

// The members are set only once the backend runs, so a failed start can be tried again. The GUID
// comes from the constructor and stays the same across a Shutdown and a new start.
bool Peer::Startup(uint16_t maxConnections, uint16_t port, const char* bindHost)
{
    if (m_Active)
        return false;
    SystemAddress own;
    if (!BackendStart(maxConnections, port, bindHost, own))
        return false;
    m_OwnAddress = own;
    m_MaxConnections = maxConnections;
    m_Active = true;
    return true;
}

bool Peer::Connect(const char* host, uint16_t port, const void* password, int passwordLength, int attempts,
                   int intervalMs)
{
    SystemAddress target;
    if (!m_Active || host == nullptr || port == 0 || !target.FromString(host) || passwordLength < 0 ||
        static_cast<uint32_t>(passwordLength) > kMaxPasswordLength || attempts < 1 || intervalMs < 1)
        return false;
    target.port = port;
    // An existing link also returns true. If it is Connected a packet says so at once; a running
    // attempt simply goes on and reports its own outcome.
    auto found = m_Links.find(target);
    if (found != m_Links.end())
    {
        if (found->second.state == LinkState::Connected)
            Deliver(ID_ALREADY_CONNECTED, target, found->second.guid);
        return true;
    }
    Link link;
    link.outgoing = true;
    if (passwordLength > 0 && password != nullptr)
        link.password.assign(static_cast<const char*>(password), static_cast<size_t>(passwordLength));
    // Stored before the backend is called, so that a connect event finds the link marked outgoing.
    // Without the entry OnTransportConnected would take it for an incoming connection and wait for
    // a hello.
    m_Links[target] = link;
    // The attempts become one time limit: 6 attempts at 500 ms give 3000 ms.
    if (!BackendConnect(target, static_cast<uint32_t>(attempts) * static_cast<uint32_t>(intervalMs)))
    {
        m_Links.erase(target);
        return false;
    }
    return true;
}

bool Peer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, int channel,
                const SystemAddress& target, bool broadcast)
{
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel, target, broadcast);
}

// Without broadcast, target must be Connected. With it, target is the one left out, and the result
// is true if the backend took the message for at least one link.
bool Peer::Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability,
                int channel, const SystemAddress& target, bool broadcast)
{
    if (!m_Active || data == nullptr || length == 0)
        return false;
    // The scratch stream is reused to put the kind byte in front: a 5-byte message goes out as 6
    // bytes, and OnTransportData strips the first again.
    m_Scratch.Reset();
    m_Scratch.Write(static_cast<uint8_t>(kUserMessage));
    m_Scratch.WriteBytes(data, length);
    const bool flush = priority == IMMEDIATE_PRIORITY;
    if (!broadcast)
    {
        auto found = m_Links.find(target);
        if (found == m_Links.end() || found->second.state != LinkState::Connected)
            return false;
        return BackendSend(target, m_Scratch.GetData(), m_Scratch.GetNumberOfBytesUsed(), reliability, channel,
                           flush);
    }
    bool sent = false;
    for (auto& [address, link] : m_Links)
    {
        if (link.state != LinkState::Connected || address == target)
            continue;
        // Unlike ||, this |= still makes the call after an earlier success, so the remaining links
        // get their send.
        sent |= BackendSend(address, m_Scratch.GetData(), m_Scratch.GetNumberOfBytesUsed(), reliability, channel,
                            flush);
    }
    return sent;
}

bool Peer::SendUnconnected(const SystemAddress& target, const uint8_t* data, uint32_t length)
{
    if (!m_Active || data == nullptr || length == 0)
        return false;
    return BackendSendUnconnected(target, data, length);
}

bool Peer::Ping(const SystemAddress& target)
{
    BitStream ping;
    ping.Write(static_cast<uint8_t>(kUnconnectedPing));
    ping.Write(GetTimeMs());
    return SendUnconnected(target, ping.GetData(), ping.GetNumberOfBytesUsed());
}

void Peer::OnTransportUnconnected(const SystemAddress& remote, const uint8_t* data, uint32_t length)
{
    if (length != 0 && (data[0] == kUnconnectedPing || data[0] == kUnconnectedPong))
    {
        BitStream in(data, length);
        in.IgnoreBytes(1);
        uint64_t sent = 0;
        NetGUID answering;
        if (!in.Read(sent))
            return;
        if (data[0] == kUnconnectedPing)
        {
            BitStream pong;
            pong.Write(static_cast<uint8_t>(kUnconnectedPong));
            // The asker's own send time goes back unchanged, so it can work out the round trip
            // without keeping a list of pings or comparing two machines' clocks.
            pong.Write(sent);
            pong.Write(m_Guid.g);
            SendUnconnected(remote, pong.GetData(), pong.GetNumberOfBytesUsed());
            return;
        }
        if (!in.Read(answering.g))
            return;
        // The time is written highest byte first; the round trip is GetTimeMs at arrival minus
        // this value.
        uint8_t delivered[9] = {ID_PONG};
        for (int i = 0; i < 8; ++i)
            delivered[1 + i] = static_cast<uint8_t>(sent >> (56 - 8 * i));
        Deliver(ID_PONG, remote, answering, delivered, sizeof(delivered));
        return;
    }
    for (size_t i = 0; i < m_Plugins.size(); ++i)
        if (m_Plugins[i]->OnUnconnected(*this, remote, data, length))
            return;
}

// Plugins run their timers first, so an outcome they push can be returned by this same call. Null
// means the queue ran empty, even if plugins took packets on the way.
Packet* Peer::Receive()
{
    for (size_t i = 0; i < m_Plugins.size(); ++i)
        m_Plugins[i]->Update(*this);
    // The transport is pumped only when nothing is queued, so a backlog is handed out before new
    // data is taken in.
    if (m_Active && m_Incoming.empty())
        BackendPump(0);
    while (!m_Incoming.empty())
    {
        Packet* packet = m_Incoming.front();
        m_Incoming.pop_front();
        bool taken = false;
        // By index, without a copy (no allocation per packet): a plugin may detach itself while it handles one.
        for (size_t i = 0; i < m_Plugins.size() && !taken; ++i)
            taken = m_Plugins[i]->OnReceive(*this, *packet);
        // From here the caller owns the packet and its data.
        if (!taken)
            return packet;
        DeallocatePacket(packet);
    }
    return nullptr;
}

// The bytes are copied by Deliver, so a plugin may pass an array from its own stack.
void Peer::PushPacket(const SystemAddress& from, const NetGUID& guid, const uint8_t* data, uint32_t length)
{
    if (data != nullptr && length != 0)
        Deliver(data[0], from, guid, data, length);
}

void Peer::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    delete[] packet->data;
    delete packet;
}

// Registered RPCs, plugins and the incoming password survive a shutdown; links and queued packets
// don't. A packet the caller already holds is not in the queue and still has to be freed by the
// caller.
void Peer::Shutdown(uint32_t blockDurationMs, int, PacketPriority)
{
    if (!m_Active)
        return;
    for (auto& [address, link] : m_Links)
    {
        if (link.state == LinkState::Connected)
            BackendClose(address, true, false);
        // User messages that arrive during the wait below are dropped because the link is no
        // longer Connected.
        link.state = LinkState::Closing;
    }
    // Pumping lets OnTransportDisconnected remove links as they close, so the wait can end early.
    // A duration of 0 skips it.
    const uint64_t until = GetTimeMs() + blockDurationMs;
    while (blockDurationMs > 0 && !m_Links.empty() && GetTimeMs() < until)
        BackendPump(5);
    BackendStop();
    m_Links.clear();
    for (Packet* packet : m_Incoming)
        DeallocatePacket(packet);
    m_Incoming.clear();
    m_Active = false;
    m_OwnAddress = UNASSIGNED_SYSTEM_ADDRESS;
}

// With a notification the link stays as Closing until the transport reports its end. Without one
// it is erased here, and a later event for that address finds no link and is ignored.
void Peer::CloseConnection(const SystemAddress& target, bool sendNotification, int, PacketPriority)
{
    auto found = m_Links.find(target);
    if (found == m_Links.end())
        return;
    BackendClose(target, sendNotification, !sendNotification);
    if (sendNotification)
        found->second.state = LinkState::Closing;
    else
        m_Links.erase(found);
}

ConnectionState Peer::GetConnectionState(const SystemAddress& target) const
{
    auto found = m_Links.find(target);
    if (found == m_Links.end())
        return IS_NOT_CONNECTED;
    switch (found->second.state)
    {
    case LinkState::Connected: return IS_CONNECTED;
    case LinkState::Closing: return IS_DISCONNECTING;
    case LinkState::Connecting: return IS_PENDING;
    default: return IS_CONNECTING;
    }
}

// Outgoing connections count too, so they also use up the room that a hello is checked against.
uint16_t Peer::NumberOfConnections() const
{
    uint16_t count = 0;
    for (const auto& entry : m_Links)
        count = static_cast<uint16_t>(count + (entry.second.state == LinkState::Connected ? 1 : 0));
    return count;
}

// A 300-byte password is cut to 256 bytes. After clearing, only a hello with an empty password
// matches.
void Peer::SetIncomingPassword(const void* password, int length)
{
    if (password == nullptr || length <= 0)
        m_IncomingPassword.clear();
    else
        m_IncomingPassword.assign(static_cast<const char*>(password),
                                  static_cast<size_t>(length > static_cast<int>(kMaxPasswordLength)
                                                          ? kMaxPasswordLength : length));
}

NetGUID Peer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    auto found = m_Links.find(address);
    return found == m_Links.end() ? UNASSIGNED_NET_GUID : found->second.guid;
}

// -1 stands for no connection here, and is also what a backend without its own BackendPing gives.
int Peer::GetAveragePing(const SystemAddress& target) const
{
    return IsConnected(target) ? BackendPing(target) : -1;
}

// Registering a name again replaces its function.
void Peer::RegisterRPC(const char* name, RPCFunction function)
{
    m_RPCs[name] = std::move(function);
}

// ExecuteRPC reads these fields in the same order. The flag is written in either case, the
// timestamp only when there is one, and null parameters give a bit count of 0.
void Peer::WriteRPC(BitStream& out, const char* name, const BitStream* parameters, const uint64_t* timestamp)
{
    out.Write(static_cast<uint8_t>(ID_RPC));
    out.WriteString(name, static_cast<uint32_t>(std::strlen(name)));
    out.WriteBit(timestamp != nullptr);
    if (timestamp != nullptr)
        out.Write(*timestamp);
    const uint32_t bits = parameters ? parameters->GetNumberOfBitsUsed() : 0;
    out.Write(bits);
    if (parameters)
        out.WriteStream(*parameters);
}

bool Peer::RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
               int channel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp)
{
    // ExecuteRPC reads names with this same limit, so a longer one is refused here instead of
    // failing at the other end.
    if (name == nullptr || std::strlen(name) > kMaxRPCNameLength)
        return false;
    BitStream call;
    WriteRPC(call, name, parameters, timestamp);
    return Send(call, priority, reliability, channel, target, broadcast);
}

bool Peer::ExecuteRPC(const uint8_t* data, uint32_t length, const SystemAddress& sender, std::string& error)
{
    BitStream in(data, length);
    uint8_t id = 0;
    std::string name;
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
    uint32_t bits = 0;
    // The order of the tests is the order of the fields, and a failed read stops the chain. The
    // bit count is checked against what is left in the message before it sizes the buffer below.
    if (!in.Read(id) || id != ID_RPC || !in.ReadString(name, kMaxRPCNameLength) || !in.ReadBit(hasTimestamp) ||
        (hasTimestamp && !in.Read(timestamp)) || !in.Read(bits) || bits > in.GetNumberOfUnreadBits())
    {
        error = "Malformed RPC message";
        return false;
    }
    auto found = m_RPCs.find(name);
    if (found == m_RPCs.end() && !m_FallbackRPC)
    {
        error = "RPC function " + name + " is not registered";
        return false;
    }
    // Rounded up to whole bytes: 13 bits need (13 + 7) / 8 = 2 bytes. The first 8 are read
    // directly and 5 remain for the branch below.
    std::vector<uint8_t> parameters((bits + 7) / 8);
    in.ReadBits(parameters.data(), bits - bits % 8);
    if (bits % 8 != 0)
    {
        // The last partial byte keeps its bits at the top, where a reader of the parameters expects them.
        uint8_t last = 0;
        in.ReadBits(&last, bits % 8);
        // For 13 bits this is index 1 and a shift by 3, so the five bits 10110 become 10110000.
        parameters[bits / 8] = static_cast<uint8_t>(last << (8 - bits % 8));
    }
    // The input and the name point into locals of this method, so a function must copy what it
    // wants to keep after it returns.
    RPCParameters call;
    call.input = parameters.data();
    call.numberOfBitsOfData = bits;
    call.sender = sender;
    call.senderGuid = GetGuidFromSystemAddress(sender);
    // A call that really carried timestamp 0 looks the same as one without a timestamp.
    call.remoteTimestamp = hasTimestamp ? timestamp : 0;
    call.functionName = name.c_str();
    call.recipient = this;
    if (found != m_RPCs.end())
        found->second(call);
    else
        m_FallbackRPC(call);
    return true;
}

// Attach order is the order in which plugins are offered packets, and the first to take one ends
// the round. Attaching twice does nothing. Only the pointer is kept, so the plugin must live until
// it is detached.
void Peer::AttachPlugin(Plugin* plugin)
{
    for (Plugin* attached : m_Plugins)
        if (attached == plugin)
            return;
    m_Plugins.push_back(plugin);
    plugin->OnAttach(*this);
}

void Peer::DetachPlugin(Plugin* plugin)
{
    for (size_t i = 0; i < m_Plugins.size(); ++i)
        if (m_Plugins[i] == plugin)
        {
            // Removed before OnDetach runs, so IsPluginAttached is already false inside that call.
            m_Plugins.erase(m_Plugins.begin() + static_cast<long>(i));
            plugin->OnDetach(*this);
            return;
        }
}

bool Peer::IsPluginAttached(const Plugin* plugin) const
{
    for (const Plugin* attached : m_Plugins)
        if (attached == plugin)
            return true;
    return false;
}

uint64_t Peer::GetTimeMs()
{
    using namespace std::chrono;
    // The steady clock doesn't jump when the system time is set, but its start point is arbitrary:
    // only differences between values from the same machine mean anything.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Peer::Sleep(uint32_t ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// With rest given, those bytes are the whole packet and id goes unused, which is why user messages
// pass 0. Without it the packet is the single byte id. The data is copied, so the transport's
// buffer isn't needed afterwards.
void Peer::Deliver(uint8_t id, const SystemAddress& from, const NetGUID& guid, const uint8_t* rest,
                   uint32_t restLength)
{
    Packet* packet = new Packet;
    packet->systemAddress = from;
    packet->guid = guid;
    if (rest != nullptr)
    {
        packet->length = restLength;
        packet->data = new uint8_t[restLength];
        std::memcpy(packet->data, rest, restLength);
    }
    else
    {
        packet->length = 1;
        packet->data = new uint8_t[1];
        packet->data[0] = id;
    }
    packet->bitSize = packet->length * 8;
    m_Incoming.push_back(packet);
}

// Goes to the backend directly, because Send refuses a link that isn't Connected yet and would put
// the user message byte in front.
void Peer::SendControl(const SystemAddress& to, const BitStream& body)
{
    BackendSend(to, body.GetData(), body.GetNumberOfBytesUsed(), RELIABLE_ORDERED, 0, true);
}

void Peer::OnTransportConnected(const SystemAddress& remote)
{
    auto found = m_Links.find(remote);
    if (found != m_Links.end() && found->second.outgoing)
    {
        found->second.state = LinkState::AwaitingWelcome;
        BitStream hello;
        hello.Write(static_cast<uint8_t>(kHello));
        hello.Write(m_Guid.g);
        hello.WriteString(found->second.password.data(), static_cast<uint32_t>(found->second.password.size()));
        SendControl(remote, hello);
        return;
    }
    // No outgoing link means the other side connected. A fresh entry replaces one left under that
    // address, so old state can't leak into the new handshake.
    Link link;
    link.state = LinkState::AwaitingHello;
    m_Links[remote] = link;
}

void Peer::OnTransportData(const SystemAddress& remote, const uint8_t* data, uint32_t length)
{
    auto found = m_Links.find(remote);
    if (found == m_Links.end() || length == 0)
        return;
    Link& link = found->second;
    BitStream in(data, length);
    uint8_t kind = 0;
    in.Read(kind);
    switch (kind)
    {
    case kUserMessage:
        // Only a system that finished the handshake is heard; anything else is a stray or a forged sender.
        if (link.state == LinkState::Connected && length > 1)
            Deliver(0, remote, link.guid, data + 1, length - 1);
        return;
    case kHello:
    {
        // Only the first hello counts; a repeat finds the link Connected or Closing and is
        // ignored.
        if (link.state != LinkState::AwaitingHello)
            return;
        uint64_t guid = 0;
        std::string password;
        uint8_t refusal = 0;
        // The first failing test picks the refusal, so a wrong password is reported even when the
        // listener is full. This link isn't Connected yet and doesn't count itself: with a limit
        // of 2 and two connections, 2 >= 2 refuses the third.
        if (!in.Read(guid) || !in.ReadString(password, kMaxPasswordLength))
            refusal = ID_MODIFIED_PACKET;
        else if (password != m_IncomingPassword)
            refusal = ID_INVALID_PASSWORD;
        else if (NumberOfConnections() >= m_MaxConnections)
            refusal = ID_NO_FREE_INCOMING_CONNECTIONS;
        if (refusal != 0)
        {
            BitStream refuse;
            refuse.Write(static_cast<uint8_t>(kRefuse));
            refuse.Write(refusal);
            // The refusal must be sent before the close, or the connector would learn only that
            // its attempt failed.
            SendControl(remote, refuse);
            link.state = LinkState::Closing;
            BackendClose(remote, false, false);
            return;
        }
        link.guid.g = guid;
        link.state = LinkState::Connected;
        BitStream welcome;
        welcome.Write(static_cast<uint8_t>(kWelcome));
        welcome.Write(m_Guid.g);
        // Sent before the event is queued, so the welcome is on its way before the receiver can
        // learn of the connection and send to it.
        SendControl(remote, welcome);
        Deliver(ID_NEW_INCOMING_CONNECTION, remote, link.guid);
        return;
    }
    case kWelcome:
    {
        uint64_t guid = 0;
        if (link.state != LinkState::AwaitingWelcome || !in.Read(guid))
            return;
        link.guid.g = guid;
        link.state = LinkState::Connected;
        link.reported = true;
        Deliver(ID_CONNECTION_REQUEST_ACCEPTED, remote, link.guid);
        return;
    }
    case kRefuse:
    {
        uint8_t code = 0;
        // The code becomes the packet's message number as it stands, so only refusal numbers pass;
        // otherwise the far side could make any message appear here.
        if (link.state != LinkState::AwaitingWelcome || !in.Read(code) ||
            (code != ID_INVALID_PASSWORD && code != ID_NO_FREE_INCOMING_CONNECTIONS && code != ID_MODIFIED_PACKET &&
             code != ID_CONNECTION_BANNED))
            return;
        // Keeps OnTransportDisconnected from adding a failed attempt to the refusal already
        // delivered.
        link.reported = true;
        link.state = LinkState::Closing;
        Deliver(code, remote, link.guid);
        return;
    }
    default: return;
    }
}

void Peer::OnTransportDisconnected(const SystemAddress& remote, bool graceful)
{
    auto found = m_Links.find(remote);
    if (found == m_Links.end())
        return;
    // Copied because the erase destroys the entry, and the GUID and flags are still needed below.
    const Link link = found->second;
    m_Links.erase(found);
    // A Connected link reports a disconnection or a loss, an outgoing one without an outcome
    // reports a failed attempt. An incoming link that never finished its handshake ends silently.
    if (link.state == LinkState::Connected)
        Deliver(graceful ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST, remote, link.guid);
    else if (link.outgoing && !link.reported)
        Deliver(ID_CONNECTION_ATTEMPT_FAILED, remote, link.guid);
}
}  // namespace netkit
