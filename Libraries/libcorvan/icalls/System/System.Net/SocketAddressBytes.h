// Managed System.Net.SocketAddress objects and the socket layer's end points. The address's first field is a byte
// array: the class library's family (little-endian), then for IPv4 the port and address (big-endian), for IPv6 the
// port, four zero bytes, the address and the scope id, for Unix domain the path and a zero byte.
#pragma once

#include "Libraries/libcorvan/os/OsSocketAddresses.h"

#include <cstdint>

struct CorvanObject;

namespace corvan::icalls::System::Net
{
// Raises System.SystemException when the bytes do not fit their family (or there are none); false with
// WSAEAFNOSUPPORT in `error` for a family other than IPv4, IPv6 and Unix domain.
bool EndPointFromSocketAddress(CorvanObject* address, os::OsEndPoint* endPoint, int32_t* error);

// A new SocketAddress, made without a constructor; null when the end point is not IPv4, IPv6 or Unix domain.
CorvanObject* SocketAddressFromEndPoint(const os::OsEndPoint& endPoint);
} // namespace corvan::icalls::System::Net
