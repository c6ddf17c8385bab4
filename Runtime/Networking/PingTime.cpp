/*
 * Runs one ping on its own thread and publishes the round-trip time through a locked result.
 * PingThreadMain resets the result and copies the address under the lock, Measure does the
 * blocking network work without it, and the outcome goes back under the lock, so a caller polling
 * GetTime or IsDone does not wait for the network. A failed receive ends the ping as done with -1;
 * the other early exits log a message and leave it not done.
 */
#include "Runtime/Networking/PingTime.h"
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "Platform/NetKit/Peer.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Networking/NetworkLog.h"

int32_t PingTime::GetTime()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Time;
}

bool PingTime::IsDone()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Done != 0;
}

// Words are built high byte first, whatever the host's byte order. The IPv4 request below sums
// 0x0800 and 28 words of 0x5858 to 0x9B1A0, folds to 0xB1A9 and returns 0x4E56, sent as the bytes
// 4E 56.
uint16_t InternetChecksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(data[i]) << 8 | data[i + 1];
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (length % 2 != 0)
        sum += static_cast<uint32_t>(data[length - 1]) << 8;
    // Adding the carries back can carry again, so the fold repeats until the sum fits in 16 bits.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

namespace
{
void PrintSystemError(const char* text)
{
    fprintf(stderr, "%s: %s\n", text, strerror(errno));
}

void Measure(PingTime& ping, core::string address, int32_t& time, bool& store)
{
    store = false;
    if (address.empty())
    {
        NetworkAlwaysError("No IP present in PingTime structure.");
        return;
    }
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
    {
        NetworkAlwaysError("Incorrectly formatted IP address.");
        return;
    }
    const int family = found->ai_family;
    // The address is copied out so the resolver's list can be freed here, ahead of all the later
    // exits.
    sockaddr_storage target = {};
    memcpy(&target, found->ai_addr, found->ai_addrlen);
    const socklen_t targetLength = found->ai_addrlen;
    freeaddrinfo(found);
    if (family == AF_INET6)
    {
        const uint8_t* bytes = reinterpret_cast<sockaddr_in6*>(&target)->sin6_addr.s6_addr;
        static const uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        // The twelve-byte prefix marks an IPv4 address written as IPv6, ::ffff:a.b.c.d.
        if (memcmp(bytes, kMapped, 12) == 0)
        {
            NetworkAlwaysError("Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses.");
            return;
        }
    }
    const int protocol = family == AF_INET6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
    const int fd = socket(family, SOCK_DGRAM, protocol);
    if (fd < 0)
    {
        NetworkAlwaysError("Cannot open socket");
        return;
    }
    int bufferSize = 61440;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
    // Without this one-second limit a lost answer would block recv, and the thread would keep its
    // reference to the ping.
    timeval timeout = {1, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        NetworkAlwaysError("Ping: Error setting socket options");
        close(fd);
        return;
    }
    // Connecting a datagram socket sends nothing; it fixes the peer, so send and recv need no
    // address.
    if (connect(fd, reinterpret_cast<sockaddr*>(&target), targetLength) != 0)
    {
        PrintSystemError("Ping: Error during connect");
        close(fd);
        return;
    }
    uint8_t request[64];
    memset(request, 'X', sizeof(request));
    // An echo request is type 128 in ICMPv6 and 8 in ICMP. The other seven header bytes are
    // zeroed, which the checksum needs because it is computed over its own field.
    request[0] = family == AF_INET6 ? 128 : 8;
    memset(request + 1, 0, 7);
    if (family == AF_INET)
    {
        const uint16_t checksum = InternetChecksum(request, sizeof(request));
        request[2] = static_cast<uint8_t>(checksum >> 8);
        request[3] = static_cast<uint8_t>(checksum);
    }
    const uint64_t start = netkit::Peer::GetTimeMs();
    if (send(fd, request, sizeof(request), 0) != static_cast<ssize_t>(sizeof(request)))
    {
        PrintSystemError("Ping: Error sending ICMP packet");
        close(fd);
        return;
    }
    uint8_t reply[64];
    const ssize_t received = recv(fd, reply, sizeof(reply), 0);
    if (received < 0)
    {
        PrintSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
        time = -1;
    }
    else if (received == 0)
    {
        ConsolePrintf("Ping: Nothing to receive");
        close(fd);
        return;
    }
    else
        time = static_cast<int32_t>(netkit::Peer::GetTimeMs() - start);
    if (close(fd) != 0)
        PrintSystemError("Ping: Error closing socket");
    store = true;
    (void)ping;
}
}  // namespace

void* PingThreadMain(void* pingTime)
{
    PingTime& ping = *static_cast<PingTime*>(pingTime);
    core::string address;
    {
        std::lock_guard<std::mutex> lock(ping.m_Lock);
        ping.m_Time = -1;
        ping.m_Done = 0;
        address = ping.m_Address;
    }
    int32_t time = -1;
    bool store = false;
    Measure(ping, address, time, store);
    // Time and done flag change under one lock, so a caller that sees IsDone return true then
    // reads the final time.
    if (store)
    {
        std::lock_guard<std::mutex> lock(ping.m_Lock);
        ping.m_Time = time;
        ping.m_Done = 1;
    }
    // This may delete the ping, so it comes after the last access and outside the block that holds
    // its mutex.
    ping.ReleaseReference();
    return nullptr;
}
