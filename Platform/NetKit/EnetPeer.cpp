// The kit's peer over ENet: one ENet host per peer, reliable kinds on ENet's reliable flag, sequenced unreliable
// messages on its plain sends, unordered reliable messages on a channel of their own so they wait for no other.
#include <enet/enet.h>
#include <cstring>
#include <map>
#include <mutex>
#include "Platform/NetKit/Peer.h"

namespace netkit
{
namespace
{
const size_t kChannelCount = 32;
const int kUnorderedReliableChannel = kChannelCount - 1;
// Room beyond the connection limit for the systems that connect only to be told the server is full.
const size_t kRefusalSlots = 8;

void InitializeEnetOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() == 0)
            atexit(enet_deinitialize);
    });
}

SystemAddress FromEnet(const ENetAddress& address)
{
    return SystemAddress::FromHostPort(address.host, address.port);
}

// The head of the kit's datagrams outside ENet's protocol. Read as ENet's header it names peer 4094 with no flags,
// which a host of fewer than 4095 peers drops; the two letters after it keep even such a host from mistaking one.
const uint8_t kUnconnectedMark[4] = {0x0F, 0xFE, 'V', 'U'};

class EnetPeer;
// The peer whose host is being serviced on this thread: ENet's intercept hook carries no user data.
thread_local EnetPeer* t_Servicing = nullptr;
int ENET_CALLBACK InterceptUnconnected(ENetHost* host, ENetEvent*);

class EnetPeer final : public Peer
{
public:
    ~EnetPeer() override { Shutdown(0); }

    // A datagram of the kit's own outside ENet's protocol, taken before ENet reads it; false for another host's.
    bool ReceivedUnconnected(ENetHost* host, const uint8_t* data, uint32_t length)
    {
        if (host != m_Host)
            return false;
        OnTransportUnconnected(FromEnet(host->receivedAddress), data, length);
        return true;
    }

protected:
    bool BackendStart(uint16_t maxConnections, uint16_t port, const char* bindHost, SystemAddress& own) override
    {
        InitializeEnetOnce();
        ENetAddress address;
        address.host = ENET_HOST_ANY;
        address.port = port;
        if (bindHost != nullptr && enet_address_set_host_ip(&address, bindHost) != 0)
            return false;
        m_Host = enet_host_create(&address, maxConnections + kRefusalSlots, kChannelCount, 0, 0);
        if (m_Host == nullptr)
            return false;
        m_Host->intercept = &InterceptUnconnected;
        ENetAddress bound;
        if (enet_socket_get_address(m_Host->socket, &bound) != 0)
            bound = address;
        own = FromEnet(bound);
        return true;
    }

    bool BackendConnect(const SystemAddress& target, uint32_t timeoutMs) override
    {
        ENetAddress address;
        address.host = target.binaryAddress;
        address.port = target.port;
        ENetPeer* peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
        if (peer == nullptr)
            return false;
        // The connect gives up after the caller's attempts; an established link goes back to ENet's time-outs.
        enet_peer_timeout(peer, 0, timeoutMs, timeoutMs);
        m_Peers[target] = peer;
        return true;
    }

    bool BackendSend(const SystemAddress& target, const uint8_t* data, uint32_t length,
                     PacketReliability reliability, int channel, bool flush) override
    {
        auto found = m_Peers.find(target);
        if (found == m_Peers.end())
            return false;
        uint32_t flags = 0;
        int enetChannel = channel % kUnorderedReliableChannel;
        if (reliability == RELIABLE)
            enetChannel = kUnorderedReliableChannel;
        if (reliability == RELIABLE || reliability == RELIABLE_ORDERED || reliability == RELIABLE_SEQUENCED)
            flags = ENET_PACKET_FLAG_RELIABLE;
        else if (reliability == UNRELIABLE)
            flags = ENET_PACKET_FLAG_UNSEQUENCED;
        ENetPacket* packet = enet_packet_create(data, length, flags);
        if (packet == nullptr || enet_peer_send(found->second, static_cast<enet_uint8>(enetChannel), packet) != 0)
        {
            if (packet != nullptr && packet->referenceCount == 0)
                enet_packet_destroy(packet);
            return false;
        }
        if (flush)
            enet_host_flush(m_Host);
        return true;
    }

    bool BackendSendUnconnected(const SystemAddress& target, const uint8_t* data, uint32_t length) override
    {
        if (m_Host == nullptr)
            return false;
        ENetAddress address;
        address.host = target.binaryAddress;
        address.port = target.port;
        ENetBuffer buffers[2];
        buffers[0].data = const_cast<uint8_t*>(kUnconnectedMark);
        buffers[0].dataLength = sizeof(kUnconnectedMark);
        buffers[1].data = const_cast<uint8_t*>(data);
        buffers[1].dataLength = length;
        return enet_socket_send(m_Host->socket, &address, buffers, 2) > 0;
    }

    void BackendClose(const SystemAddress& target, bool notify, bool now) override
    {
        auto found = m_Peers.find(target);
        if (found == m_Peers.end())
            return;
        if (now)
        {
            enet_peer_reset(found->second);
            m_Peers.erase(found);
            return;
        }
        enet_peer_disconnect_later(found->second, notify ? 1 : 0);
    }

    void BackendPump(uint32_t waitMs) override
    {
        if (m_Host == nullptr)
            return;
        ENetEvent event;
        EnetPeer* const outer = t_Servicing;
        t_Servicing = this;
        int result = enet_host_service(m_Host, &event, waitMs);
        while (result > 0)
        {
            const SystemAddress remote = FromEnet(event.peer->address);
            switch (event.type)
            {
            case ENET_EVENT_TYPE_CONNECT:
                enet_peer_timeout(event.peer, 0, 0, 0);
                m_Peers[remote] = event.peer;
                OnTransportConnected(remote);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnTransportData(remote, event.packet->data, static_cast<uint32_t>(event.packet->dataLength));
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                m_Peers.erase(remote);
                OnTransportDisconnected(remote, event.data == 1);
                break;
            default: break;
            }
            if (m_Host == nullptr)
                break;
            result = enet_host_service(m_Host, &event, 0);
        }
        t_Servicing = outer;
    }


    void BackendStop() override
    {
        if (m_Host == nullptr)
            return;
        enet_host_flush(m_Host);
        enet_host_destroy(m_Host);
        m_Host = nullptr;
        m_Peers.clear();
    }

    int BackendPing(const SystemAddress& target) const override
    {
        auto found = m_Peers.find(target);
        return found == m_Peers.end() ? -1 : static_cast<int>(found->second->roundTripTime);
    }

private:
    ENetHost* m_Host = nullptr;
    std::map<SystemAddress, ENetPeer*> m_Peers;
};

int ENET_CALLBACK InterceptUnconnected(ENetHost* host, ENetEvent*)
{
    if (host->receivedDataLength < sizeof(kUnconnectedMark) ||
        std::memcmp(host->receivedData, kUnconnectedMark, sizeof(kUnconnectedMark)) != 0)
        return 0;
    if (t_Servicing != nullptr)
        t_Servicing->ReceivedUnconnected(host, host->receivedData + sizeof(kUnconnectedMark),
                                         static_cast<uint32_t>(host->receivedDataLength - sizeof(kUnconnectedMark)));
    return 1;
}
}  // namespace

Peer* CreatePeer()
{
    return new EnetPeer;
}

void DestroyPeer(Peer* peer)
{
    delete peer;
}
}  // namespace netkit
