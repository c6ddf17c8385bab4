// NAT punch-through over the kit: the client plugin a peer attaches to be introduced to a target peer, and our
// facilitator, a service on a peer of its own that introduces two of the systems connected to it to each other.
// The exchange: the client sends [64][uint64 target GUID] to the facilitator; the facilitator answers
// [69][uint64 target GUID] when the target is not connected to it, else sends each side
// [65][uint64 other GUID][uint32 other IP][uint16 other port][uint8 1 to the side that asked, 0 to the target].
// Each side then punches: it sends unconnected probes [1][uint64 own GUID] to the other side's address every
// 100 ms and answers each probe of the other side with [2][uint64 own GUID]. Hearing the other side (a probe or an
// answer) is the success, [74][that byte] to the receiver from the other side's address; hearing nothing within
// the attempt time-out is the failure, [73][bit set on the side that asked] from there.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "Platform/NetKit/Peer.h"

namespace netkit
{
class NatPunchthroughClient final : public Plugin
{
public:
    // Asks the facilitator for an introduction to the target; false when the plugin is not attached or the peer
    // is not connected to that facilitator.
    bool OpenNAT(const NetGUID& target, const SystemAddress& facilitator);
    // The facilitator whose introductions this peer takes: a target, which never asks, learns it here.
    void SetFacilitator(const SystemAddress& facilitator) { m_Facilitator = facilitator; }
    // How long an introduced peer has to be heard before the attempt fails.
    void SetAttemptTimeoutMs(uint32_t ms) { m_TimeoutMs = ms; }
    uint32_t GetAttemptTimeoutMs() const { return m_TimeoutMs; }
    // Whether the facilitator introduced this address lately (its attempt running, or ended within the time-out).
    bool WasIntroducedTo(const SystemAddress& address) const;

    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override;
    bool OnReceive(Peer& peer, Packet& packet) override;
    bool OnUnconnected(Peer& peer, const SystemAddress& from, const uint8_t* data, uint32_t length) override;
    void Update(Peer& peer) override;

    static const uint32_t kDefaultAttemptTimeoutMs = 5000;
    static const uint32_t kProbeIntervalMs = 100;

private:
    struct Attempt
    {
        NetGUID other;
        SystemAddress address;
        bool asked = false;
        bool ended = false;  // heard from, or timed out
        uint64_t startMs = 0;
        uint64_t lastProbeMs = 0;
    };
    void TakeIntroduction(Peer& peer, const Packet& packet);
    void SendProbe(Peer& peer, const SystemAddress& to, uint8_t kind);
    Peer* m_Peer = nullptr;
    bool m_Pending = false;
    NetGUID m_Target;
    SystemAddress m_Facilitator = UNASSIGNED_SYSTEM_ADDRESS;
    uint32_t m_TimeoutMs = kDefaultAttemptTimeoutMs;
    std::vector<Attempt> m_Attempts;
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
    // The GUIDs of the systems connected to it, lowest first.
    std::vector<NetGUID> GetSystems() const;
    int GetIntroductions() const { return m_Introductions; }

private:
    void Introduce(const Packet& request);
    void SendConnectAt(const SystemAddress& to, const NetGUID& other, const SystemAddress& otherAddress, bool asked);
    Peer* m_Peer;
    std::map<uint64_t, SystemAddress> m_Systems;
    int m_Introductions = 0;
};
}  // namespace netkit
