#include "Libraries/libcorvan/os/OsSocket.h"

#include "Libraries/libcorvan/os/OsSocketErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace corvan::os
{
namespace
{
int32_t SystemSocketType(int32_t typeIndex)
{
    switch (typeIndex)
    {
        case 0: return SOCK_STREAM;
        case 1: return SOCK_DGRAM;
        case 2: return SOCK_RAW;
        case 3: return SOCK_RDM;
        case 4: return SOCK_SEQPACKET;
        default: return -1;
    }
}
} // namespace

bool IsKnownSocketProtocol(int32_t protocol)
{
    switch (protocol)
    {
        case 0: case 1: case 2: case 3: case 6: case 12: case 17: case 22: case 41: return true;
        default: return false;
    }
}

int OsSocket::Fail(int32_t winsockError)
{
    lastError = winsockError;
    return 1;
}

int OsSocket::FailWithErrno()
{
    return Fail(SocketErrorFromErrno(errno));
}

bool OsSocket::SystemAddress(const OsEndPoint& endPoint, sockaddr_storage* address, socklen_t* length)
{
    const int32_t error = BuildSystemAddress(endPoint, address, length);
    if (error != 0)
        Fail(error);
    return error == 0;
}

int OsSocket::Create(int32_t familyIndex, int32_t typeIndex, int32_t protocolNumber)
{
    descriptor = -1;
    open = false;
    stillReadable = 1;
    family = SystemFamilyOfIndex(familyIndex);
    type = SystemSocketType(typeIndex);
    protocol = IsKnownSocketProtocol(protocolNumber) ? protocolNumber : -1;
    // Values without a system number never reach the system.
    if (family == -1)
        return Fail(WSAEAFNOSUPPORT);
    if (type == -1)
        return Fail(WSAESOCKTNOSUPPORT);
    if (protocol == -1)
        return Fail(WSAEPROTONOSUPPORT);

    int fd = socket(family, type, protocol);
    if (fd == -1 && family == AF_INET && type == SOCK_RAW && protocol == 0)
    {
        fd = socket(family, type, IPPROTO_IPIP);
        if (fd != -1)
            protocol = IPPROTO_IPIP;
    }
    if (fd == -1)
        return FailWithErrno();

    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0)
    {
        const int error = errno;
        close(fd);
        return Fail(SocketErrorFromErrno(error));
    }
    descriptor = fd;
    open = true;
    return 0;
}

int OsSocket::Close()
{
    lastError = 0;
    stillReadable = 0;
    const int fd = descriptor.exchange(-1);
    // The exchange makes a second, concurrent close a no-op instead of closing a descriptor number reused since.
    if (open.exchange(false) && fd != -1)
    {
        // Closing alone leaves a thread blocked in a receive or accept on this socket waiting for ever; shutting
        // both directions down first wakes it, and its call fails because the socket is no longer readable.
        shutdown(fd, SHUT_RDWR);
        if (close(fd) != 0)
            lastError = SocketErrorFromErrno(errno);
    }
    family = type = protocol = -1;
    return 0;
}

int OsSocket::SetBlocking(bool blocking)
{
    const int fd = descriptor;
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1)
        return FailWithErrno();
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (fcntl(fd, F_SETFL, wanted) == -1)
        return FailWithErrno();
    return 0;
}

int OsSocket::Bind(const OsEndPoint& endPoint)
{
    sockaddr_storage address;
    socklen_t length = 0;
    if (!SystemAddress(endPoint, &address, &length))
        return 1;
    if (bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0)
        return FailWithErrno();
    return 0;
}

int OsSocket::Connect(const OsEndPoint& endPoint)
{
    sockaddr_storage address;
    socklen_t length = 0;
    if (!SystemAddress(endPoint, &address, &length))
        return 1;
    const int fd = descriptor;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return 0;
    if (errno != EINTR)
        return FailWithErrno();

    // An interrupted connect goes on in the background: wait until it is decided and read its outcome.
    pollfd entry{fd, POLLOUT, 0};
    int polled;
    do
        polled = poll(&entry, 1, -1);
    while (polled == -1 && errno == EINTR);
    if (polled == -1)
        return FailWithErrno();
    int outcome = 0;
    socklen_t outcomeLength = sizeof(outcome);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &outcome, &outcomeLength) != 0)
        return FailWithErrno();
    return outcome == 0 ? 0 : Fail(SocketErrorFromErrno(outcome));
}

int OsSocket::Listen(int32_t backlog)
{
    if (listen(descriptor, backlog) != 0)
        return FailWithErrno();
    return 0;
}

int OsSocket::Accept(OsSocket** accepted)
{
    *accepted = nullptr;
    int fd;
    do
        fd = accept(descriptor, nullptr, nullptr);
    while (fd == -1 && errno == EINTR);
    if (fd == -1)
        return FailWithErrno();
    auto* socket = new OsSocket();
    socket->family = family;
    socket->type = type;
    socket->protocol = protocol;
    socket->descriptor = fd;
    socket->open = true;
    socket->stillReadable = 1;
    *accepted = socket;
    return 0;
}

int OsSocket::Shutdown(int32_t how)
{
    int systemHow;
    switch (how)
    {
        case 0: systemHow = SHUT_RD; break;
        case 1: systemHow = SHUT_WR; break;
        case 2: systemHow = SHUT_RDWR; break;
        default: return Fail(WSAEINVAL);
    }
    // Marked before the call: a receive that the shutdown wakes must already see the side closed.
    const int32_t wasReadable = stillReadable;
    if (how != 1)
        stillReadable = 0;
    if (shutdown(descriptor, systemHow) != 0)
    {
        stillReadable = wasReadable;
        return FailWithErrno();
    }
    return 0;
}

int OsSocket::Disconnect()
{
    const int fresh = socket(family, type, protocol);
    if (fresh == -1)
        return FailWithErrno();
    int placed;
    do
        placed = dup2(fresh, descriptor);
    while (placed == -1 && (errno == EAGAIN || errno == EBUSY || errno == EINTR));
    const int error = errno;
    close(fresh);
    if (placed == -1)
        return Fail(SocketErrorFromErrno(error));
    stillReadable = 1;
    return 0;
}

int OsSocket::GetAvailable(int32_t* count)
{
    *count = 0;
    int waiting = 0;
    if (ioctl(descriptor, FIONREAD, &waiting) != 0)
        return FailWithErrno();
    *count = waiting;
    return 0;
}

int OsSocket::Ioctl(int32_t command, const uint8_t* input, int32_t inputLength, uint8_t* output,
                    int32_t outputLength, int32_t* written)
{
    *written = 0;
    if (inputLength < 0 || outputLength < 0 || (inputLength > 0 && input == nullptr) ||
        (outputLength > 0 && output == nullptr))
        return Fail(WSAEFAULT);
    // The kernel writes the command's result into the same buffer: it is sized for the larger of input and output
    // and never smaller than the largest fixed record a socket command writes (an interface request), so a command
    // that returns more than it was given never writes past the buffer.
    constexpr size_t kMinimumBuffer = 256;
    std::vector<uint8_t> buffer(std::max<size_t>({static_cast<size_t>(inputLength),
                                                  static_cast<size_t>(outputLength), kMinimumBuffer}));
    if (inputLength > 0)
        memcpy(buffer.data(), input, static_cast<size_t>(inputLength));
    if (ioctl(descriptor, static_cast<unsigned long>(static_cast<uint32_t>(command)), buffer.data()) == -1)
        return FailWithErrno();
    if (outputLength > 0)
        memcpy(output, buffer.data(), static_cast<size_t>(outputLength));
    *written = outputLength;
    return 0;
}

int OsSocket::GetLocalEndPoint(OsEndPoint* endPoint)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return FailWithErrno();
    return EndPointFromSystemAddress(address, length, endPoint) ? 0 : Fail(WSAEAFNOSUPPORT);
}

int OsSocket::GetRemoteEndPoint(OsEndPoint* endPoint)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return FailWithErrno();
    return EndPointFromSystemAddress(address, length, endPoint) ? 0 : Fail(WSAEAFNOSUPPORT);
}
} // namespace corvan::os
