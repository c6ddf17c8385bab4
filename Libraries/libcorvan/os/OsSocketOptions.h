// The mapping of the class library's socket option levels and names to the system's, which number them differently.
#pragma once

#include <cstdint>

namespace corvan::os
{
// The class library's option levels.
constexpr int32_t kOptionLevelIp = 0;
constexpr int32_t kOptionLevelTcp = 6;
constexpr int32_t kOptionLevelSocket = 0xFFFF;

// The class library's option names that the layer treats specially.
constexpr int32_t kOptionReuseAddress = 4;
constexpr int32_t kOptionLinger = 128;
constexpr int32_t kOptionSendTimeout = 4101;
constexpr int32_t kOptionReceiveTimeout = 4102;
constexpr int32_t kOptionError = 4103;
constexpr int32_t kOptionExclusiveAddressUse = -5;
constexpr int32_t kOptionDontLinger = -129;
constexpr int32_t kOptionMaxConnections = 0x7FFFFFFF;
constexpr int32_t kOptionIpDontFragment = 14;
constexpr int32_t kOptionIpAddMembership = 12;
constexpr int32_t kOptionIpDropMembership = 13;

enum class SocketOptionKind
{
    Plain,
    NoCall,              // accepted without a system call; reads as 0
    ReuseAddress,        // also sets SO_REUSEPORT on datagram sockets
    ExclusiveAddressUse, // SO_REUSEADDR, read inverted
    Linger,              // the (on, seconds) record
    DontLinger,          // SO_LINGER with "on" inverted
    Timeout,             // milliseconds for the class library, a timeval for the system
    Error,               // SO_ERROR, answered as a Winsock code
};

struct SystemSocketOption
{
    int level;
    int name;
    SocketOptionKind kind;
};

// False when the system has no such option (the caller reports WSAENOPROTOOPT).
bool MapSocketOption(int32_t level, int32_t name, SystemSocketOption* option);
} // namespace corvan::os
