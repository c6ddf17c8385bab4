// An in-memory network for tests and benchmarks: peers on one hub reach each other by 127.0.0.1 and a port the hub
// hands out, in order, with loss scripted by a filter. Delivery happens when the receiving peer pumps.
#pragma once
#include <functional>
#include <map>
#include <vector>
#include "Platform/NetKit/Peer.h"

namespace netkit
{
class HubPeer;

class Hub
{
public:
    // Answers true to drop a datagram (the kit's handshake travels the same way).
    typedef std::function<bool(const SystemAddress& from, const SystemAddress& to, const uint8_t* data,
                               uint32_t length)> DropFilter;
    void SetDropFilter(DropFilter filter) { m_Drop = std::move(filter); }

private:
    friend class HubPeer;
    std::map<uint16_t, HubPeer*> m_Peers;
    uint16_t m_NextPort = 40000;
    DropFilter m_Drop;
};

class HubPeer final : public Peer
{
public:
    explicit HubPeer(Hub& hub) : m_Hub(hub) {}
    ~HubPeer() override;

protected:
    bool BackendStart(uint16_t maxConnections, uint16_t port, const char* bindHost, SystemAddress& own) override;
    bool BackendConnect(const SystemAddress& target, uint32_t timeoutMs) override;
    bool BackendSend(const SystemAddress& target, const uint8_t* data, uint32_t length,
                     PacketReliability reliability, int channel, bool flush) override;
    bool BackendSendUnconnected(const SystemAddress& target, const uint8_t* data, uint32_t length) override;
    void BackendClose(const SystemAddress& target, bool notify, bool now) override;
    void BackendPump(uint32_t waitMs) override;
    void BackendStop() override;
    int BackendPing(const SystemAddress&) const override { return 0; }

private:
    enum class EventKind { Connected, Data, Disconnected, Unconnected };
    struct Event
    {
        EventKind kind;
        SystemAddress from;
        bool graceful = false;
        std::vector<uint8_t> bytes;
    };
    void Post(EventKind kind, const SystemAddress& from, bool graceful, const uint8_t* data, uint32_t length);
    HubPeer* Find(const SystemAddress& address) const;
    // A datagram to the peer at target, through the drop filter; false when no peer is there.
    bool Forward(EventKind kind, const SystemAddress& target, const uint8_t* data, uint32_t length);

    Hub& m_Hub;
    SystemAddress m_Address;
    bool m_Started = false;
    // A queue over a vector that is emptied once read through, so a steady exchange reuses its storage.
    std::vector<Event> m_Inbox;
    size_t m_InboxHead = 0;
    std::vector<std::vector<uint8_t>> m_FreeBuffers;  // recycled so a steady exchange allocates nothing
};
}  // namespace netkit
