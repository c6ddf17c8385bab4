// Socket addresses as the socket layer passes them (OsEndPoint), the layer's family numbering shared with the class
// library, and the conversions to and from the system's sockaddr records.
#pragma once

#include <cstdint>
#include <string>
#include <sys/socket.h>

namespace corvan::os
{
// The layer's own family indices: 0 unspecified, 1 Unix domain, 2 IPv4, 3 IPX, 4 SNA, 5 DECnet, 6 AppleTalk,
// 7 IPv6, 8 a family the class library knows that has no system family (creation fails).
constexpr int32_t kFamilyIndexUnspecified = 0;
constexpr int32_t kFamilyIndexUnix = 1;
constexpr int32_t kFamilyIndexInet = 2;
constexpr int32_t kFamilyIndexInet6 = 7;
constexpr int32_t kFamilyIndexCount = 9;

// The class library's address family values of the three families addresses are built for.
constexpr int32_t kLibraryFamilyUnix = 1;
constexpr int32_t kLibraryFamilyInet = 2;
constexpr int32_t kLibraryFamilyInet6 = 23;

// -1 when the index has no system family.
int32_t SystemFamilyOfIndex(int32_t index);
// -1 when the system family has no index.
int32_t FamilyIndexOfSystemFamily(int32_t family);
// The class library's value of an index, -1 outside the table.
int32_t LibraryFamilyOfIndex(int32_t index);
// -1 when the class library's value has no index.
int32_t FamilyIndexOfLibraryFamily(int32_t value);

struct OsEndPoint
{
    int32_t family = -1; // family index, -1 when the family has none
    uint16_t port = 0;   // IPv4 and IPv6, host order
    uint32_t ipv4Address = 0; // host order
    uint8_t ipv6Address[16] = {};
    uint32_t scopeId = 0;
    std::string path; // Unix domain, without a terminator
};

// The longest Unix-domain path the system takes, without its terminator.
size_t MaximumUnixPathLength();

// Fills `address` for an IPv4, IPv6 or Unix-domain end point. 0 on success; WSAEAFNOSUPPORT for any other family,
// WSAEINVAL for a Unix path the system's record cannot hold.
int32_t BuildSystemAddress(const OsEndPoint& endPoint, sockaddr_storage* address, socklen_t* length);

// The end point of a system address of `length` bytes. False (family -1) when the family has no index.
bool EndPointFromSystemAddress(const sockaddr_storage& address, socklen_t length, OsEndPoint* endPoint);
} // namespace corvan::os
