/*
 * Gets two peers connected to the same facilitator to exchange datagrams directly, and reports
 * whether that worked. OpenNAT sends the request, Introduce tells both sides the other's address,
 * and TakeIntroduction turns that into an Attempt that Update keeps probing. OnUnconnected ends
 * the attempt when the other side is heard, Update when time runs out; the shared ended flag
 * limits an attempt to one outcome. Update is driven by Peer::Receive, so a peer that stops
 * calling it stops probing too.
 */
#include "Platform/NetKit/NatPunchthrough.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace netkit
{
// True means only that the request went out; the outcome comes later as a packet. One target is
// remembered, so a second call makes an introduction for the earlier one count as unasked.
bool NatPunchthroughClient::OpenNAT(const NetGUID& target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    BitStream request;
    request.Write(static_cast<uint8_t>(ID_NAT_PUNCHTHROUGH_REQUEST));
    request.Write(target.g);
    if (!m_Peer->Send(request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false))
        return false;
    // Set only after the send succeeded, so a failed call leaves an earlier request waiting.
    m_Pending = true;
    m_Target = target;
    m_Facilitator = facilitator;
    return true;
}

namespace
{
// Only kProbe is answered; answering a kProbeAnswer as well would keep two peers replying to each
// other without end.
enum ProbeKind : uint8_t
{
    kProbe = 1,
    kProbeAnswer = 2,
};
const uint32_t kProbeLength = 9;
}  // namespace

bool NatPunchthroughClient::WasIntroducedTo(const SystemAddress& address) const
{
    for (const Attempt& attempt : m_Attempts)
        if (attempt.address == address)
            return true;
    return false;
}

// Running attempts are dropped without an outcome packet. The facilitator's address is kept for a
// later attach.
void NatPunchthroughClient::OnDetach(Peer&)
{
    m_Peer = nullptr;
    m_Pending = false;
    m_Attempts.clear();
}

// The not-connected answer passes on to the receiver, while an introduction is taken even when
// TakeIntroduction rejects it.
bool NatPunchthroughClient::OnReceive(Peer& peer, Packet& packet)
{
    if (packet.length == 0)
        return false;
    if (packet.data[0] == ID_NAT_TARGET_NOT_CONNECTED && packet.systemAddress == m_Facilitator)
        m_Pending = false;  // the manager reports it; nothing is coming for the request
    if (packet.data[0] != ID_NAT_CONNECT_AT)
        return false;
    TakeIntroduction(peer, packet);
    return true;
}

void NatPunchthroughClient::TakeIntroduction(Peer& peer, const Packet& packet)
{
    BitStream in(packet.data, packet.length);
    in.IgnoreBytes(1);
    NetGUID other;
    uint32_t ip = 0;
    uint16_t port = 0;
    uint8_t asked = 0;
    if (!in.Read(other.g) || !in.Read(ip) || !in.Read(port) || !in.Read(asked) || port == 0)
    {
        VELMO_LOG_ERROR_FORMAT("Received a malformed NAT introduction from %s", packet.systemAddress.ToString().c_str());
        return;
    }
    // Only this peer's facilitator may send it probing somewhere, and a peer that asked only towards the target
    // it asked for: anyone else could aim its probes at a third system.
    if (packet.systemAddress != m_Facilitator)
    {
        VELMO_LOG_ERROR_FORMAT("Ignored a NAT introduction from %s, which is not this peer's facilitator",
                               packet.systemAddress.ToString().c_str());
        return;
    }
    if (asked != 0 && !(m_Pending && other == m_Target))
    {
        VELMO_LOG_ERROR_FORMAT("Ignored a NAT introduction from %s, which this peer did not ask for",
                               packet.systemAddress.ToString().c_str());
        return;
    }
    // One request admits one introduction: a repeat marked as asked fails the test above.
    if (asked != 0)
        m_Pending = false;
    Attempt attempt;
    attempt.other = other;
    attempt.address = SystemAddress::FromHostPort(ip, port);
    attempt.asked = asked != 0;
    attempt.startMs = attempt.lastProbeMs = Peer::GetTimeMs();
    // A second introduction to the same system starts its attempt again.
    for (size_t i = 0; i < m_Attempts.size(); ++i)
        if (m_Attempts[i].other == other || m_Attempts[i].address == attempt.address)
            m_Attempts.erase(m_Attempts.begin() + static_cast<long>(i--));
    m_Attempts.push_back(attempt);
    SendProbe(peer, attempt.address, kProbe);
}

void NatPunchthroughClient::SendProbe(Peer& peer, const SystemAddress& to, uint8_t kind)
{
    uint8_t probe[kProbeLength] = {kind};
    const uint64_t own = peer.GetMyGUID().g;
    // Highest byte first: i = 0 shifts by 56, i = 7 by 0. OnUnconnected rebuilds the GUID in the
    // same order.
    for (int i = 0; i < 8; ++i)
        probe[1 + i] = static_cast<uint8_t>(own >> (56 - 8 * i));
    peer.SendUnconnected(to, probe, kProbeLength);
}

bool NatPunchthroughClient::OnUnconnected(Peer& peer, const SystemAddress& from, const uint8_t* data,
                                          uint32_t length)
{
    if (length != kProbeLength || (data[0] != kProbe && data[0] != kProbeAnswer))
        return false;
    NetGUID sender;
    sender.g = 0;
    for (int i = 0; i < 8; ++i)
        sender.g = (sender.g << 8) | data[1 + i];
    // Address and GUID must both match. TakeIntroduction removes older attempts that share either,
    // so at most one fits.
    Attempt* attempt = nullptr;
    for (Attempt& a : m_Attempts)
        if (a.address == from && a.other == sender)
            attempt = &a;
    if (attempt == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("Ignored a NAT punch-through probe from %s, which the facilitator did not introduce",
                               from.ToString().c_str());
        return true;
    }
    // Answered before the ended test, because the other side may still be waiting to hear from us
    // after our own attempt has finished.
    if (data[0] == kProbe)
        SendProbe(peer, from, kProbeAnswer);
    // A late probe can't turn a reported failure into a success, nor report a success twice.
    if (attempt->ended)
        return true;
    attempt->ended = true;
    const uint8_t outcome[2] = {ID_NAT_ATTEMPT_SUCCEEDED, static_cast<uint8_t>(attempt->asked ? 1 : 0)};
    peer.PushPacket(from, sender, outcome, 2);
    return true;
}

void NatPunchthroughClient::Update(Peer& peer)
{
    if (m_Attempts.empty())
        return;
    const uint64_t now = Peer::GetTimeMs();
    for (size_t i = 0; i < m_Attempts.size(); ++i)
    {
        Attempt& attempt = m_Attempts[i];
        const uint64_t age = now - attempt.startMs;
        // The erase leaves the attempt reference dangling, so this branch must end in continue.
        // The i-- and the loop's ++i cancel out, which visits the attempt that moved into the
        // freed slot; at i = 0 the unsigned wrap is undone the same way.
        if (attempt.ended)
        {
            // Kept a while to answer the other side's late probes and to vouch for the outcome's sender.
            if (age > 2ull * m_TimeoutMs)
                m_Attempts.erase(m_Attempts.begin() + static_cast<long>(i--));
            continue;
        }
        // With the default 5000 ms an attempt fails at age 5000 and is erased once its age passes
        // 10000.
        if (age >= m_TimeoutMs)
        {
            attempt.ended = true;
            const uint8_t outcome[2] = {ID_NAT_ATTEMPT_FAILED, static_cast<uint8_t>(attempt.asked ? 0x80 : 0)};
            peer.PushPacket(attempt.address, attempt.other, outcome, 2);
            continue;
        }
        if (now - attempt.lastProbeMs >= kProbeIntervalMs)
        {
            attempt.lastProbeMs = now;
            SendProbe(peer, attempt.address, kProbe);
        }
    }
}

NatFacilitator::NatFacilitator(Peer* peer) : m_Peer(peer) {}

// A wait of 0 makes Shutdown stop the transport without pumping for the links to close.
NatFacilitator::~NatFacilitator()
{
    m_Peer->Shutdown(0);
    DestroyPeer(m_Peer);
}

bool NatFacilitator::Start(uint16_t port, const char* bindHost, uint16_t maxConnections)
{
    return m_Peer->Startup(maxConnections, port, bindHost);
}

void NatFacilitator::Update()
{
    while (Packet* packet = m_Peer->Receive())
    {
        // An empty packet has no first byte to read, so it counts as 0 and falls to the default
        // case.
        switch (packet->length != 0 ? packet->data[0] : 0)
        {
        case ID_NEW_INCOMING_CONNECTION: m_Systems[packet->guid.g] = packet->systemAddress; break;
        case ID_DISCONNECTION_NOTIFICATION:
        case ID_CONNECTION_LOST: m_Systems.erase(packet->guid.g); break;
        case ID_NAT_PUNCHTHROUGH_REQUEST: Introduce(*packet); break;
        default: break;
        }
        m_Peer->DeallocatePacket(packet);
    }
}

std::vector<NetGUID> NatFacilitator::GetSystems() const
{
    std::vector<NetGUID> systems;
    for (const auto& [guid, address] : m_Systems)
    {
        NetGUID g;
        g.g = guid;
        systems.push_back(g);
    }
    return systems;
}

void NatFacilitator::Introduce(const Packet& request)
{
    BitStream in(request.data, request.length);
    in.IgnoreBytes(1);
    NetGUID target;
    if (!in.Read(target.g))
    {
        VELMO_LOG_ERROR_FORMAT("Received a malformed NAT punch-through request from %s", request.systemAddress.ToString().c_str());
        return;
    }
    const auto found = m_Systems.find(target.g);
    // m_Systems changes only as event packets are read, so a link may already be gone while its
    // entry remains; IsConnected asks the peer itself. A system asking for its own GUID gets the
    // same answer.
    if (found == m_Systems.end() || target == request.guid || !m_Peer->IsConnected(found->second))
    {
        BitStream answer;
        answer.Write(static_cast<uint8_t>(ID_NAT_TARGET_NOT_CONNECTED));
        answer.Write(target.g);
        m_Peer->Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, request.systemAddress, false);
        return;
    }
    // The addresses are those the facilitator's own connections see, which behind a NAT are the
    // mapped ones the other side must aim at.
    SendConnectAt(found->second, request.guid, request.systemAddress, false);
    SendConnectAt(request.systemAddress, target, found->second, true);
    ++m_Introductions;
}

// TakeIntroduction reads these fields in the same order, so both must change together.
void NatFacilitator::SendConnectAt(const SystemAddress& to, const NetGUID& other, const SystemAddress& otherAddress,
                                   bool asked)
{
    BitStream message;
    message.Write(static_cast<uint8_t>(ID_NAT_CONNECT_AT));
    message.Write(other.g);
    message.Write(otherAddress.binaryAddress);
    message.Write(otherAddress.port);
    message.Write(static_cast<uint8_t>(asked ? 1 : 0));
    m_Peer->Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
}
}  // namespace netkit
