#include "Libraries/libcorvan/os/OsSocketAddresses.h"

#include "Libraries/libcorvan/os/OsSocketErrors.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstring>
#include <netinet/in.h>
#include <sys/un.h>

namespace corvan::os
{
namespace
{
struct FamilyEntry
{
    int32_t system;
    int32_t library;
};

const FamilyEntry kFamilies[kFamilyIndexCount] = {
    {AF_UNSPEC, 0}, {AF_UNIX, 1},       {AF_INET, 2},      {AF_IPX, 6}, {AF_SNA, 11},
    {AF_DECnet, 12}, {AF_APPLETALK, 16}, {AF_INET6, 23}, {-1, 26},
};
} // namespace

int32_t SystemFamilyOfIndex(int32_t index)
{
    return index >= 0 && index < kFamilyIndexCount ? kFamilies[index].system : -1;
}

int32_t FamilyIndexOfSystemFamily(int32_t family)
{
    for (int32_t i = 0; i < kFamilyIndexCount; ++i)
        if (family != -1 && kFamilies[i].system == family)
            return i;
    return -1;
}

int32_t LibraryFamilyOfIndex(int32_t index)
{
    return index >= 0 && index < kFamilyIndexCount ? kFamilies[index].library : -1;
}

int32_t FamilyIndexOfLibraryFamily(int32_t value)
{
    for (int32_t i = 0; i < kFamilyIndexCount; ++i)
        if (kFamilies[i].library == value)
            return i;
    return -1;
}

size_t MaximumUnixPathLength()
{
    return sizeof(sockaddr_un::sun_path) - 1;
}

int32_t BuildSystemAddress(const OsEndPoint& endPoint, sockaddr_storage* address, socklen_t* length)
{
    memset(address, 0, sizeof(*address));
    switch (endPoint.family)
    {
        case kFamilyIndexInet:
        {
            auto* inet = reinterpret_cast<sockaddr_in*>(address);
            inet->sin_family = AF_INET;
            inet->sin_port = htons(endPoint.port);
            inet->sin_addr.s_addr = htonl(endPoint.ipv4Address);
            *length = sizeof(sockaddr_in);
            return 0;
        }
        case kFamilyIndexInet6:
        {
            auto* inet6 = reinterpret_cast<sockaddr_in6*>(address);
            inet6->sin6_family = AF_INET6;
            inet6->sin6_port = htons(endPoint.port);
            memcpy(&inet6->sin6_addr, endPoint.ipv6Address, sizeof(endPoint.ipv6Address));
            inet6->sin6_scope_id = endPoint.scopeId;
            *length = sizeof(sockaddr_in6);
            return 0;
        }
        case kFamilyIndexUnix:
        {
            // The record holds a fixed number of path bytes with the terminator; a longer path is refused rather
            // than cut or copied past the record.
            if (endPoint.path.size() > MaximumUnixPathLength())
                return WSAEINVAL;
            auto* domain = reinterpret_cast<sockaddr_un*>(address);
            domain->sun_family = AF_UNIX;
            memcpy(domain->sun_path, endPoint.path.data(), endPoint.path.size());
            *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + endPoint.path.size() + 1);
            return 0;
        }
        default: return WSAEAFNOSUPPORT;
    }
}

bool EndPointFromSystemAddress(const sockaddr_storage& address, socklen_t length, OsEndPoint* endPoint)
{
    *endPoint = OsEndPoint{};
    endPoint->family = FamilyIndexOfSystemFamily(address.ss_family);
    switch (address.ss_family)
    {
        case AF_INET:
        {
            const auto& inet = reinterpret_cast<const sockaddr_in&>(address);
            endPoint->port = ntohs(inet.sin_port);
            endPoint->ipv4Address = ntohl(inet.sin_addr.s_addr);
            break;
        }
        case AF_INET6:
        {
            const auto& inet6 = reinterpret_cast<const sockaddr_in6&>(address);
            endPoint->port = ntohs(inet6.sin6_port);
            memcpy(endPoint->ipv6Address, &inet6.sin6_addr, sizeof(endPoint->ipv6Address));
            endPoint->scopeId = inet6.sin6_scope_id;
            break;
        }
        case AF_UNIX:
        {
            const auto& domain = reinterpret_cast<const sockaddr_un&>(address);
            const size_t header = offsetof(sockaddr_un, sun_path);
            size_t bytes = length > header ? static_cast<size_t>(length) - header : 0;
            bytes = strnlen(domain.sun_path, bytes < sizeof(domain.sun_path) ? bytes : sizeof(domain.sun_path));
            endPoint->path.assign(domain.sun_path, bytes);
            break;
        }
        default: break;
    }
    return endPoint->family != -1;
}
} // namespace corvan::os
