// NAT punch-through over the kit: the client plugin a peer attaches to be introduced to a target peer, and our
// facilitator, a service on a peer of its own that introduces two of the systems connected to it to each other.
// The exchange: the client sends [64][uint64 target GUID] to the facilitator; the facilitator answers
// [69][uint64 target GUID] when the target is not connected to it, else sends each side
// [65][uint64 other GUID][uint32 other IP][uint16 other port][uint8 1 to the side that asked, 0 to the target];
// the plugin turns 65 into the receiver's 74 ([74][that byte]) coming from the other side's address.
#pragma once
#include <cstdint>
#include <map>
#include "Platform/NetKit/Peer.h"

namespace netkit
{
class NatPunchthroughClient final : public Plugin
{
public:
    // Asks the facilitator for an introduction to the target; false when the plugin is not attached or the peer
    // is not connected to that facilitator.
    bool OpenNAT(const NetGUID& target, const SystemAddress& facilitator);
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override;
    bool OnReceive(Peer& peer, Packet& packet) override;

private:
    Peer* m_Peer = nullptr;
    bool m_Pending = false;
    NetGUID m_Target;
    SystemAddress m_Facilitator;
};

class NatFacilitator
{
public:
    explicit NatFacilitator(Peer* peer);  // takes the peer
    ~NatFacilitator();
    NatFacilitator(const NatFacilitator&) = delete;
    NatFacilitator& operator=(const NatFacilitator&) = delete;

    // Listens on port of bindHost (0: any free port).
    bool Start(uint16_t port, const char* bindHost, uint16_t maxConnections = 64);
    // Takes every pending packet: connections come and go, requests are answered.
    void Update();
    SystemAddress GetAddress() const { return m_Peer->GetInternalID(); }
    bool Knows(const NetGUID& guid) const { return m_Systems.count(guid.g) != 0; }
    int GetIntroductions() const { return m_Introductions; }

private:
    void Introduce(const Packet& request);
    void SendConnectAt(const SystemAddress& to, const NetGUID& other, const SystemAddress& otherAddress, bool asked);
    Peer* m_Peer;
    std::map<uint64_t, SystemAddress> m_Systems;
    int m_Introductions = 0;
};
}  // namespace netkit
