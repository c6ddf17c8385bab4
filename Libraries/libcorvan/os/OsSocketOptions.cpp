// The option table, and getting and setting options on a socket record through it.
#include "Libraries/libcorvan/os/OsSocketOptions.h"

#include "Libraries/libcorvan/os/OsSocket.h"
#include "Libraries/libcorvan/os/OsSocketErrors.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace corvan::os
{
namespace
{
struct OptionEntry
{
    int32_t name;
    int systemName;
    SocketOptionKind kind;
};

// Every name is mapped by the system's symbol: the class library's numbers are another system's.
const OptionEntry kIpOptions[] = {
    {1, IP_OPTIONS, SocketOptionKind::Plain},
    {2, IP_HDRINCL, SocketOptionKind::Plain},
    {3, IP_TOS, SocketOptionKind::Plain},
    {4, IP_TTL, SocketOptionKind::Plain},
    {9, IP_MULTICAST_IF, SocketOptionKind::Plain},
    {10, IP_MULTICAST_TTL, SocketOptionKind::Plain},
    {11, IP_MULTICAST_LOOP, SocketOptionKind::Plain},
    {kOptionIpAddMembership, IP_ADD_MEMBERSHIP, SocketOptionKind::Plain},
    {kOptionIpDropMembership, IP_DROP_MEMBERSHIP, SocketOptionKind::Plain},
    {kOptionIpDontFragment, 0, SocketOptionKind::NoCall},
};

const OptionEntry kSocketOptions[] = {
    {1, SO_DEBUG, SocketOptionKind::Plain},
    {2, SO_ACCEPTCONN, SocketOptionKind::Plain},
    {kOptionReuseAddress, SO_REUSEADDR, SocketOptionKind::ReuseAddress},
    {8, SO_KEEPALIVE, SocketOptionKind::Plain},
    {16, SO_DONTROUTE, SocketOptionKind::Plain},
    {32, SO_BROADCAST, SocketOptionKind::Plain},
    // 64 (use loopback) has no counterpart here.
    {kOptionLinger, SO_LINGER, SocketOptionKind::Linger},
    {256, SO_OOBINLINE, SocketOptionKind::Plain},
    {4097, SO_SNDBUF, SocketOptionKind::Plain},
    {4098, SO_RCVBUF, SocketOptionKind::Plain},
    {4099, SO_SNDLOWAT, SocketOptionKind::Plain},
    {4100, SO_RCVLOWAT, SocketOptionKind::Plain},
    {kOptionSendTimeout, SO_SNDTIMEO, SocketOptionKind::Timeout},
    {kOptionReceiveTimeout, SO_RCVTIMEO, SocketOptionKind::Timeout},
    {kOptionError, SO_ERROR, SocketOptionKind::Error},
    {4104, SO_TYPE, SocketOptionKind::Plain},
    {kOptionExclusiveAddressUse, SO_REUSEADDR, SocketOptionKind::ExclusiveAddressUse},
    {kOptionDontLinger, SO_LINGER, SocketOptionKind::DontLinger},
    // The class library's maximum-connections name reaches the linger option, whose number it shares elsewhere.
    {kOptionMaxConnections, SO_LINGER, SocketOptionKind::Plain},
};

template <size_t N>
bool FindOption(const OptionEntry (&table)[N], int level, int32_t name, SystemSocketOption* option)
{
    for (const OptionEntry& entry : table)
        if (entry.name == name)
        {
            *option = SystemSocketOption{level, entry.systemName, entry.kind};
            return true;
        }
    return false;
}

timeval TimeoutFromMilliseconds(int32_t milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0; // no time-out
    return timeval{milliseconds / 1000, (milliseconds % 1000) * 1000};
}

int32_t MillisecondsFromTimeout(const timeval& timeout)
{
    return static_cast<int32_t>(timeout.tv_sec * 1000 + timeout.tv_usec / 1000);
}

// Four bytes into a caller's buffer that is long enough for them.
bool StoreInteger(int32_t value, uint8_t* buffer, int32_t* length)
{
    if (buffer == nullptr || *length < static_cast<int32_t>(sizeof(value)))
        return false;
    memcpy(buffer, &value, sizeof(value));
    *length = sizeof(value);
    return true;
}
} // namespace

bool MapSocketOption(int32_t level, int32_t name, SystemSocketOption* option)
{
    switch (level)
    {
        case kOptionLevelIp: return FindOption(kIpOptions, IPPROTO_IP, name, option);
        case kOptionLevelTcp:
            if (name != 1)
                return false;
            *option = SystemSocketOption{IPPROTO_TCP, TCP_NODELAY, SocketOptionKind::Plain};
            return true;
        case kOptionLevelSocket: return FindOption(kSocketOptions, SOL_SOCKET, name, option);
        default: return false;
    }
}

int OsSocket::GetOption(int32_t level, int32_t name, uint8_t* buffer, int32_t* length)
{
    SystemSocketOption option;
    if (!MapOption(level, name, &option))
        return 1;
    if (*length < 0 || (*length > 0 && buffer == nullptr))
        return Fail(WSAEFAULT);
    const int fd = descriptor;
    switch (option.kind)
    {
        case SocketOptionKind::NoCall: return StoreInteger(0, buffer, length) ? 0 : Fail(WSAEFAULT);
        case SocketOptionKind::Timeout:
        {
            timeval timeout{};
            socklen_t size = sizeof(timeout);
            if (getsockopt(fd, option.level, option.name, &timeout, &size) != 0)
                return FailWithErrno();
            return StoreInteger(MillisecondsFromTimeout(timeout), buffer, length) ? 0 : Fail(WSAEFAULT);
        }
        case SocketOptionKind::Error:
        {
            int pending = 0;
            socklen_t size = sizeof(pending);
            if (getsockopt(fd, option.level, option.name, &pending, &size) != 0)
                return FailWithErrno();
            // A pending error becomes the socket's last error; without one the last failure is the answer.
            if (pending != 0)
                lastError = SocketErrorFromErrno(pending);
            return StoreInteger(lastError, buffer, length) ? 0 : Fail(WSAEFAULT);
        }
        default:
        {
            socklen_t size = static_cast<socklen_t>(*length);
            if (getsockopt(fd, option.level, option.name, buffer, &size) != 0)
                return FailWithErrno();
            *length = static_cast<int32_t>(size);
            return 0;
        }
    }
}

int OsSocket::GetOption(int32_t level, int32_t name, int32_t* first, int32_t* second)
{
    *first = 0;
    if (second != nullptr)
        *second = 0;
    SystemSocketOption option;
    if (!MapOption(level, name, &option))
        return 1;
    const int fd = descriptor;
    switch (option.kind)
    {
        case SocketOptionKind::NoCall: return 0;
        case SocketOptionKind::Linger:
        case SocketOptionKind::DontLinger:
        {
            linger value{};
            socklen_t size = sizeof(value);
            if (getsockopt(fd, option.level, option.name, &value, &size) != 0)
                return FailWithErrno();
            if (option.kind == SocketOptionKind::DontLinger)
                *first = value.l_onoff == 0 ? 1 : 0;
            else
            {
                *first = value.l_onoff;
                if (second != nullptr)
                    *second = value.l_linger;
            }
            return 0;
        }
        case SocketOptionKind::Timeout:
        {
            // Read as the system keeps it: a four-byte read would answer the seconds field alone.
            timeval timeout{};
            socklen_t size = sizeof(timeout);
            if (getsockopt(fd, option.level, option.name, &timeout, &size) != 0)
                return FailWithErrno();
            *first = MillisecondsFromTimeout(timeout);
            return 0;
        }
        default:
        {
            int value = 0;
            socklen_t size = sizeof(value);
            if (getsockopt(fd, option.level, option.name, &value, &size) != 0)
                return FailWithErrno();
            if (option.kind == SocketOptionKind::ExclusiveAddressUse)
                value = value == 0 ? 1 : 0;
            else if (option.kind == SocketOptionKind::Error && value != 0)
                lastError = value = SocketErrorFromErrno(value);
            *first = value;
            return 0;
        }
    }
}

namespace
{
// After a successful reuse-address set, datagram sockets get the same value for SO_REUSEPORT, so several sockets
// can share a port as the class library expects.
void MirrorReusePort(int fd, const SystemSocketOption& option, const void* value, socklen_t size)
{
    if (option.kind != SocketOptionKind::ReuseAddress && option.kind != SocketOptionKind::ExclusiveAddressUse)
        return;
    int type = 0;
    socklen_t typeSize = sizeof(type);
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) == 0 && type == SOCK_DGRAM)
        setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, value, size);
}
} // namespace

bool OsSocket::MapOption(int32_t level, int32_t name, SystemSocketOption* option)
{
    if (MapSocketOption(level, name, option))
        return true;
    Fail(WSAENOPROTOOPT);
    return false;
}

int OsSocket::SetSystemOption(const SystemSocketOption& option, const void* value, size_t size)
{
    const int fd = descriptor;
    if (setsockopt(fd, option.level, option.name, value, static_cast<socklen_t>(size)) != 0)
        return FailWithErrno();
    MirrorReusePort(fd, option, value, static_cast<socklen_t>(size));
    return 0;
}

int OsSocket::SetOption(int32_t level, int32_t name, int32_t value)
{
    SystemSocketOption option;
    if (!MapOption(level, name, &option))
        return 1;
    switch (option.kind)
    {
        case SocketOptionKind::NoCall: return 0;
        case SocketOptionKind::Timeout:
        {
            const timeval timeout = TimeoutFromMilliseconds(value);
            return SetSystemOption(option, &timeout, sizeof(timeout));
        }
        case SocketOptionKind::DontLinger:
        {
            const linger record{value == 0 ? 1 : 0, 0};
            return SetSystemOption(option, &record, sizeof(record));
        }
        default: return SetSystemOption(option, &value, sizeof(value));
    }
}

int OsSocket::SetLingerOption(int32_t level, int32_t name, bool enabled, int32_t seconds)
{
    SystemSocketOption option;
    if (!MapOption(level, name, &option))
        return 1;
    if (option.kind == SocketOptionKind::NoCall)
        return 0;
    const linger record{enabled ? 1 : 0, seconds};
    return SetSystemOption(option, &record, sizeof(record));
}

int OsSocket::SetOption(int32_t level, int32_t name, const uint8_t* bytes, int32_t length)
{
    SystemSocketOption option;
    if (!MapOption(level, name, &option))
        return 1;
    if (length < 0 || (length > 0 && bytes == nullptr))
        return Fail(WSAEFAULT);
    switch (option.kind)
    {
        case SocketOptionKind::NoCall: return 0;
        case SocketOptionKind::DontLinger:
        {
            if (length != 1)
                return Fail(WSAEINVAL);
            const linger record{bytes[0] == 0 ? 1 : 0, 0};
            return SetSystemOption(option, &record, sizeof(record));
        }
        case SocketOptionKind::Timeout:
        {
            int32_t milliseconds;
            if (length < static_cast<int32_t>(sizeof(milliseconds)))
                return Fail(WSAEINVAL);
            memcpy(&milliseconds, bytes, sizeof(milliseconds));
            const timeval timeout = TimeoutFromMilliseconds(milliseconds);
            return SetSystemOption(option, &timeout, sizeof(timeout));
        }
        default: return SetSystemOption(option, bytes, static_cast<size_t>(length));
    }
}

int OsSocket::SetMembershipOption(int32_t level, int32_t name, uint32_t group, uint32_t local)
{
    SystemSocketOption option;
    if (!MapOption(level, name, &option))
        return 1;
    ip_mreqn request{};
    request.imr_multiaddr.s_addr = group;
    request.imr_address.s_addr = local;
    request.imr_ifindex = 0;
    return SetSystemOption(option, &request, sizeof(request));
}
} // namespace corvan::os
