#include "Platform/NetKit/NatPunchthrough.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace netkit
{
bool NatPunchthroughClient::OpenNAT(const NetGUID& target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    BitStream request;
    request.Write(static_cast<uint8_t>(ID_NAT_PUNCHTHROUGH_REQUEST));
    request.Write(target.g);
    if (!m_Peer->Send(request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false))
        return false;
    m_Pending = true;
    m_Target = target;
    m_Facilitator = facilitator;
    return true;
}

void NatPunchthroughClient::OnDetach(Peer&)
{
    m_Peer = nullptr;
    m_Pending = false;
}

bool NatPunchthroughClient::OnReceive(Peer& peer, Packet& packet)
{
    if (packet.length == 0 || packet.data[0] != ID_NAT_CONNECT_AT)
        return false;
    BitStream in(packet.data, packet.length);
    in.IgnoreBytes(1);
    NetGUID other;
    uint32_t ip = 0;
    uint16_t port = 0;
    uint8_t asked = 0;
    if (!in.Read(other.g) || !in.Read(ip) || !in.Read(port) || !in.Read(asked) || port == 0)
    {
        VELMO_LOG_ERROR_FORMAT("Received a malformed NAT introduction from %s", packet.systemAddress.ToString().c_str());
        return true;
    }
    // Only the facilitator asked, naming the target asked for, can send this peer to connect somewhere; being
    // the target of someone else's request only tells it who is coming.
    if (asked != 0 && !(m_Pending && packet.systemAddress == m_Facilitator && other == m_Target))
    {
        VELMO_LOG_ERROR_FORMAT("Ignored a NAT introduction from %s, which this peer did not ask for",
                               packet.systemAddress.ToString().c_str());
        return true;
    }
    if (asked != 0)
        m_Pending = false;
    const uint8_t outcome[2] = {ID_NAT_ATTEMPT_SUCCEEDED, static_cast<uint8_t>(asked != 0 ? 1 : 0)};
    peer.PushPacket(SystemAddress::FromHostPort(ip, port), other, outcome, 2);
    return true;
}

NatFacilitator::NatFacilitator(Peer* peer) : m_Peer(peer) {}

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
    if (found == m_Systems.end() || target == request.guid || !m_Peer->IsConnected(found->second))
    {
        BitStream answer;
        answer.Write(static_cast<uint8_t>(ID_NAT_TARGET_NOT_CONNECTED));
        answer.Write(target.g);
        m_Peer->Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, request.systemAddress, false);
        return;
    }
    SendConnectAt(found->second, request.guid, request.systemAddress, false);
    SendConnectAt(request.systemAddress, target, found->second, true);
    ++m_Introductions;
}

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
