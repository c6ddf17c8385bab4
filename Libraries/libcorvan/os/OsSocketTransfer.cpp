// Sending and receiving on a socket record: plain, with addresses, vectored, and whole files.
#include "Libraries/libcorvan/os/OsSocket.h"

#include "Libraries/libcorvan/os/OsSocketErrors.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <vector>

namespace corvan::os
{
namespace
{
bool FlagsAllowed(int32_t flags)
{
    return (flags & ~kSocketFlagsAllowed) == 0;
}

// Sends never raise SIGPIPE: a peer that has gone away is an error code for the caller, not the end of the process.
constexpr int kSendFlags = MSG_NOSIGNAL;

bool BuildVector(const OsBufferSpan* buffers, int32_t count, std::vector<iovec>* vector)
{
    if (count < 0 || (count > 0 && buffers == nullptr))
        return false;
    vector->resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        if (buffers[i].length < 0)
            return false;
        (*vector)[static_cast<size_t>(i)] = iovec{buffers[i].data, static_cast<size_t>(buffers[i].length)};
    }
    return true;
}

// Waits until the socket takes more data; for a non-blocking socket in the middle of a file transfer.
bool WaitWritable(int fd)
{
    pollfd entry{fd, POLLOUT, 0};
    int polled;
    do
        polled = poll(&entry, 1, -1);
    while (polled == -1 && errno == EINTR);
    return polled != -1;
}

// Sends the whole buffer, going on after partial sends; errno describes a failure.
bool SendAll(int fd, const uint8_t* data, int32_t length)
{
    size_t done = 0;
    while (done < static_cast<size_t>(length))
    {
        const ssize_t sent = send(fd, data + done, static_cast<size_t>(length) - done, kSendFlags);
        if (sent >= 0)
            done += static_cast<size_t>(sent);
        else if (errno == EAGAIN)
        {
            if (!WaitWritable(fd))
                return false;
        }
        else if (errno != EINTR)
            return false;
    }
    return true;
}

// The file transfer cannot ask the system to spare the process SIGPIPE: the signal is held back on this thread for
// the transfer, and one it raised is taken off again.
class SigpipeHold
{
public:
    SigpipeHold()
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_WasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe, &m_Previous);
    }
    ~SigpipeHold()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!m_WasPending && sigismember(&pending, SIGPIPE) == 1)
        {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec none{0, 0};
            sigtimedwait(&pipe, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &m_Previous, nullptr);
    }
    SigpipeHold(const SigpipeHold&) = delete;
    SigpipeHold& operator=(const SigpipeHold&) = delete;

private:
    sigset_t m_Previous;
    bool m_WasPending;
};
} // namespace

int SystemMessageFlags(int32_t flags)
{
    // The class library's out-of-band, peek and do-not-route bits; its other allowed bits (the vector length hint and
    // partial messages) have no system counterpart and are not passed on: on this system their numbers mean other
    // things (0x8000 would hold data back as if more were coming).
    int system = 0;
    if ((flags & 0x1) != 0)
        system |= MSG_OOB;
    if ((flags & 0x2) != 0)
        system |= MSG_PEEK;
    if ((flags & 0x4) != 0)
        system |= MSG_DONTROUTE;
    return system;
}

int OsSocket::Receive(uint8_t* buffer, int32_t count, int32_t flags, int32_t* received)
{
    *received = 0;
    if (!FlagsAllowed(flags))
        return Fail(WSAEOPNOTSUPP);
    if (count < 0)
        return Fail(WSAEFAULT);
    ssize_t got;
    do
        got = recvfrom(descriptor, buffer, static_cast<size_t>(count), SystemMessageFlags(flags), nullptr, nullptr);
    while (got == -1 && errno == EINTR);
    if (got == -1)
        return FailWithErrno();
    // After the receive side was shut down (or the socket closed under the call) no data is not the end of the
    // stream but an interrupted call.
    if (got == 0 && count > 0 && stillReadable == 0)
        return Fail(WSAEINTR);
    *received = static_cast<int32_t>(got);
    return 0;
}

int OsSocket::ReceiveFrom(uint8_t* buffer, int32_t count, int32_t flags, int32_t* received, OsEndPoint* sender)
{
    *received = 0;
    *sender = OsEndPoint{};
    if (!FlagsAllowed(flags))
        return Fail(WSAEOPNOTSUPP);
    if (count < 0)
        return Fail(WSAEFAULT);
    sockaddr_storage address{};
    socklen_t length;
    ssize_t got;
    do
    {
        length = sizeof(address);
        got = recvfrom(descriptor, buffer, static_cast<size_t>(count), SystemMessageFlags(flags),
                       reinterpret_cast<sockaddr*>(&address), &length);
    } while (got == -1 && errno == EINTR);
    if (got == -1)
        return FailWithErrno();
    if (got == 0 && count > 0 && stillReadable == 0)
        return Fail(WSAEINTR);
    // The data is taken either way; a sender the layer cannot express is reported by family -1, not by losing it.
    EndPointFromSystemAddress(address, length, sender);
    *received = static_cast<int32_t>(got);
    return 0;
}

int OsSocket::TransferVector(const OsBufferSpan* buffers, int32_t count, int32_t* done, int32_t flags, bool sending)
{
    *done = 0;
    if (!FlagsAllowed(flags))
        return Fail(WSAEOPNOTSUPP);
    std::vector<iovec> vector;
    if (!BuildVector(buffers, count, &vector))
        return Fail(WSAEFAULT);
    msghdr message{};
    message.msg_iov = vector.data();
    message.msg_iovlen = vector.size();
    ssize_t moved;
    do
        moved = sending ? sendmsg(descriptor, &message, SystemMessageFlags(flags) | kSendFlags)
                        : recvmsg(descriptor, &message, SystemMessageFlags(flags));
    while (moved == -1 && errno == EINTR);
    if (moved == -1)
        return FailWithErrno();
    if (!sending && moved == 0 && stillReadable == 0)
        return Fail(WSAEINTR);
    *done = static_cast<int32_t>(moved);
    return 0;
}

int OsSocket::ReceiveVector(const OsBufferSpan* buffers, int32_t count, int32_t* received, int32_t flags)
{
    return TransferVector(buffers, count, received, flags, false);
}

int OsSocket::Send(const uint8_t* buffer, int32_t count, int32_t flags, int32_t* sent)
{
    *sent = 0;
    if (!FlagsAllowed(flags))
        return Fail(WSAEOPNOTSUPP);
    if (count < 0)
        return Fail(WSAEFAULT);
    ssize_t done;
    do
        done = send(descriptor, buffer, static_cast<size_t>(count), SystemMessageFlags(flags) | kSendFlags);
    while (done == -1 && errno == EINTR);
    if (done == -1)
        return FailWithErrno();
    *sent = static_cast<int32_t>(done);
    return 0;
}

int OsSocket::SendTo(const OsEndPoint& destination, const uint8_t* buffer, int32_t count, int32_t flags,
                     int32_t* sent)
{
    *sent = 0;
    if (!FlagsAllowed(flags))
        return Fail(WSAEOPNOTSUPP);
    if (count < 0)
        return Fail(WSAEFAULT);
    sockaddr_storage address;
    socklen_t length = 0;
    if (!SystemAddress(destination, &address, &length))
        return 1;
    ssize_t done;
    do
        done = sendto(descriptor, buffer, static_cast<size_t>(count), SystemMessageFlags(flags) | kSendFlags,
                      reinterpret_cast<const sockaddr*>(&address), length);
    while (done == -1 && errno == EINTR);
    if (done == -1)
        return FailWithErrno();
    *sent = static_cast<int32_t>(done);
    return 0;
}

int OsSocket::SendVector(const OsBufferSpan* buffers, int32_t count, int32_t* sent, int32_t flags)
{
    return TransferVector(buffers, count, sent, flags, true);
}

int OsSocket::SendFile(const std::string& path, const OsSendFileBuffers& buffers)
{
    if (buffers.preLength < 0 || buffers.postLength < 0)
        return Fail(WSAEFAULT);
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file == -1)
        return FailWithErrno();
    const int fd = descriptor;
    SigpipeHold hold;
    const auto failAndClose = [&] {
        const int error = errno;
        close(file);
        return Fail(SocketErrorFromErrno(error));
    };

    if (buffers.pre != nullptr && buffers.preLength > 0 && !SendAll(fd, buffers.pre, buffers.preLength))
        return failAndClose();
    struct stat status;
    if (fstat(file, &status) != 0)
        return failAndClose();
    off_t offset = 0;
    while (offset < status.st_size)
    {
        const ssize_t done = sendfile(fd, file, &offset, static_cast<size_t>(status.st_size - offset));
        if (done > 0)
            continue;
        if (done == 0)
            break; // the file got shorter while it was sent
        // Only a call that itself was interrupted or would block is tried again.
        if (errno == EAGAIN)
        {
            if (!WaitWritable(fd))
                return failAndClose();
        }
        else if (errno != EINTR)
            return failAndClose();
    }
    if (buffers.post != nullptr && buffers.postLength > 0 && !SendAll(fd, buffers.post, buffers.postLength))
        return failAndClose();
    close(file);
    return 0;
}
} // namespace corvan::os
