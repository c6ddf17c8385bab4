// The kit's addresses and GUIDs: an IPv4 address (network order) with a port, and the 64-bit identity of a peer.
// Both carry a system index (0xFFFF when unassigned) that comparisons ignore.
#pragma once
#include <cstdint>
#include <string>

namespace netkit
{
struct SystemAddress
{
    uint32_t binaryAddress = 0;  // network byte order, as the socket layer holds it
    uint16_t port = 0;
    uint16_t systemIndex = 0xFFFF;

    // Dotted text, with ":port" when asked for.
    std::string ToString(bool withPort = true) const;
    // "a.b.c.d" or "a.b.c.d:port"; a host name is resolved. False (address unchanged) when it cannot be read.
    bool FromString(const char* text);
    static SystemAddress FromHostPort(uint32_t binaryAddress, uint16_t port);
};
inline bool operator==(const SystemAddress& a, const SystemAddress& b)
{
    return a.binaryAddress == b.binaryAddress && a.port == b.port;
}
inline bool operator!=(const SystemAddress& a, const SystemAddress& b) { return !(a == b); }
inline bool operator<(const SystemAddress& a, const SystemAddress& b)
{
    return a.binaryAddress != b.binaryAddress ? a.binaryAddress < b.binaryAddress : a.port < b.port;
}

struct NetGUID
{
    uint64_t g = 0xFFFFFFFFFFFFFFFFull;
    uint16_t systemIndex = 0xFFFF;

    std::string ToString() const;  // decimal
    bool FromString(const char* text);
};
inline bool operator==(const NetGUID& a, const NetGUID& b) { return a.g == b.g; }
inline bool operator!=(const NetGUID& a, const NetGUID& b) { return a.g != b.g; }

extern const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;
extern const NetGUID UNASSIGNED_NET_GUID;
}  // namespace netkit
