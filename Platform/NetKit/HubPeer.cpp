/*
 * Implements the Peer backend without sockets: sending appends an event to the receiving peer's
 * m_Inbox, and BackendPump later turns the events into OnTransport calls. The hub's port map is
 * how peers find each other, so a peer is reachable only between BackendStart and BackendStop.
 * Inboxes are written without a lock, which means the peers of one hub must share a thread. The
 * hub must outlive its peers, as stopping removes their map entry.
 */
#include "Platform/NetKit/HubPeer.h"
#include <arpa/inet.h>

namespace netkit
{
HubPeer::~HubPeer()
{
    Shutdown(0);
}

bool HubPeer::BackendStart(uint16_t, uint16_t port, const char*, SystemAddress& own)
{
    if (port == 0)
    {
        while (m_Hub.m_Peers.count(m_Hub.m_NextPort) != 0)
            ++m_Hub.m_NextPort;
        port = m_Hub.m_NextPort++;
    }
    // A taken port fails before m_Started is set, so a later BackendStop leaves the other peer's
    // entry alone.
    if (m_Hub.m_Peers.count(port) != 0)
        return false;
    m_Address = SystemAddress::FromHostPort(htonl(INADDR_LOOPBACK), port);
    m_Hub.m_Peers[port] = this;
    m_Started = true;
    own = m_Address;
    return true;
}

HubPeer* HubPeer::Find(const SystemAddress& address) const
{
    if (address.binaryAddress != htonl(INADDR_LOOPBACK))
        return nullptr;
    auto found = m_Hub.m_Peers.find(address.port);
    return found == m_Hub.m_Peers.end() ? nullptr : found->second;
}

void HubPeer::Post(EventKind kind, const SystemAddress& from, bool graceful, const uint8_t* data, uint32_t length)
{
    Event event{kind, from, graceful, {}};
    if (!m_FreeBuffers.empty())
    {
        event.bytes = std::move(m_FreeBuffers.back());
        m_FreeBuffers.pop_back();
    }
    // Room for a typical message from the start, so recycled buffers rarely grow.
    if (event.bytes.capacity() < 64)
        event.bytes.reserve(64);
    event.bytes.assign(data, data + length);
    m_Inbox.push_back(std::move(event));
}

bool HubPeer::BackendConnect(const SystemAddress& target, uint32_t)
{
    HubPeer* other = Find(target);
    if (other == nullptr || other == this)
    {
        // Nobody there, or this peer itself: the call still succeeds, and the failure arrives as
        // an event when this peer pumps.
        Post(EventKind::Disconnected, target, false, nullptr, 0);
        return true;
    }
    other->Post(EventKind::Connected, m_Address, false, nullptr, 0);
    Post(EventKind::Connected, target, false, nullptr, 0);
    return true;
}

bool HubPeer::BackendSend(const SystemAddress& target, const uint8_t* data, uint32_t length, PacketReliability,
                          int, bool)
{
    return Forward(EventKind::Data, target, data, length);
}

bool HubPeer::BackendSendUnconnected(const SystemAddress& target, const uint8_t* data, uint32_t length)
{
    return Forward(EventKind::Unconnected, target, data, length);
}

bool HubPeer::Forward(EventKind kind, const SystemAddress& target, const uint8_t* data, uint32_t length)
{
    HubPeer* other = Find(target);
    if (other == nullptr)
        return false;
    // A dropped datagram counts as sent, so the sender cannot tell. Connect and close events
    // bypass the filter because they are posted directly.
    if (m_Hub.m_Drop && m_Hub.m_Drop(m_Address, target, data, length))
        return true;
    other->Post(kind, m_Address, false, data, length);
    return true;
}

void HubPeer::BackendClose(const SystemAddress& target, bool notify, bool now)
{
    if (HubPeer* other = Find(target))
        other->Post(EventKind::Disconnected, m_Address, notify, nullptr, 0);
    if (!now)
        Post(EventKind::Disconnected, target, notify, nullptr, 0);
}

void HubPeer::BackendPump(uint32_t)
{
    // Only what is in the inbox now: events posted while handling them wait for the next pump.
    const size_t end = m_Inbox.size();
    // The second test matters when a handler stops the peer, which empties the inbox and sets the
    // head to 0.
    while (m_InboxHead < end && m_InboxHead < m_Inbox.size())
    {
        // Moved out first, because a handler may post to this inbox and make the vector
        // reallocate.
        Event event = std::move(m_Inbox[m_InboxHead++]);
        switch (event.kind)
        {
        case EventKind::Connected: OnTransportConnected(event.from); break;
        case EventKind::Data:
            OnTransportData(event.from, event.bytes.data(), static_cast<uint32_t>(event.bytes.size()));
            break;
        case EventKind::Disconnected: OnTransportDisconnected(event.from, event.graceful); break;
        case EventKind::Unconnected:
            OnTransportUnconnected(event.from, event.bytes.data(), static_cast<uint32_t>(event.bytes.size()));
            break;
        }
        m_FreeBuffers.push_back(std::move(event.bytes));
    }
    // If 3 events were handled and a handler posted a fourth, the head is 3 and the size 4, so the
    // queue stays as it is for the next pump.
    if (m_InboxHead == m_Inbox.size())
    {
        m_Inbox.clear();
        m_InboxHead = 0;
    }
}

void HubPeer::BackendStop()
{
    if (!m_Started)
        return;
    m_Hub.m_Peers.erase(m_Address.port);
    m_Inbox.clear();
    m_InboxHead = 0;
    m_Started = false;
}
}  // namespace netkit
