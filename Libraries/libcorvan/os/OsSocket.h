// The socket record of the runtime's OS layer: Winsock behaviour (error codes, the class library's numbers for
// families, types, protocols, options and flags) over the system's sockets. Every operation returns 0 on success
// and 1 on failure, with the Winsock code of the failure in `lastError`.
#pragma once

#include "Libraries/libcorvan/os/OsSocketAddresses.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace corvan::os
{
struct SystemSocketOption;

// One entry of a poll: descriptor -1 is skipped. Events are the poll bits (1 readable, 4 writable, 8 error).
struct OsPollRequest
{
    int32_t descriptor;
    int16_t events;
    int16_t returnedEvents;
};

constexpr int16_t kPollReadable = 1;
constexpr int16_t kPollWritable = 4;
constexpr int16_t kPollError = 8;

// One buffer of a vectored send or receive.
struct OsBufferSpan
{
    uint8_t* data;
    int32_t length;
};

// What a file transfer sends before and after the file; null or empty buffers are skipped.
struct OsSendFileBuffers
{
    const uint8_t* pre = nullptr;
    int32_t preLength = 0;
    const uint8_t* post = nullptr;
    int32_t postLength = 0;
};

// The class library's send and receive flags: every other bit is refused with WSAEOPNOTSUPP.
constexpr int32_t kSocketFlagsAllowed = 0x8017;

class OsSocket
{
public:
    OsSocket() = default;
    OsSocket(const OsSocket&) = delete;
    OsSocket& operator=(const OsSocket&) = delete;

    // Family index (see OsSocketAddresses.h), type index (0 stream, 1 datagram, 2 raw, 3 reliable datagram,
    // 4 sequenced packet) and protocol number.
    int Create(int32_t familyIndex, int32_t typeIndex, int32_t protocol);
    // Always 0. Threads blocked on the socket are woken first, so their calls fail and release the record.
    int Close();
    int SetBlocking(bool blocking);
    int Bind(const OsEndPoint& endPoint);
    int Connect(const OsEndPoint& endPoint);
    int Listen(int32_t backlog);
    // A new record for the accepted connection, for the caller to register.
    int Accept(OsSocket** accepted);
    // 0 receive, 1 send, 2 both.
    int Shutdown(int32_t how);
    // Puts a fresh socket of the same kind under the same descriptor number.
    int Disconnect();

    int Receive(uint8_t* buffer, int32_t count, int32_t flags, int32_t* received);
    // A sender whose family has no index gives family -1 in `sender`.
    int ReceiveFrom(uint8_t* buffer, int32_t count, int32_t flags, int32_t* received, OsEndPoint* sender);
    int ReceiveVector(const OsBufferSpan* buffers, int32_t count, int32_t* received, int32_t flags);
    int Send(const uint8_t* buffer, int32_t count, int32_t flags, int32_t* sent);
    int SendTo(const OsEndPoint& destination, const uint8_t* buffer, int32_t count, int32_t flags, int32_t* sent);
    int SendVector(const OsBufferSpan* buffers, int32_t count, int32_t* sent, int32_t flags);
    int SendFile(const std::string& path, const OsSendFileBuffers& buffers);

    // Bytes waiting to be received.
    int GetAvailable(int32_t* count);
    // The output receives the command's result up to its own length; `written` tells how many bytes it got.
    int Ioctl(int32_t command, const uint8_t* input, int32_t inputLength, uint8_t* output, int32_t outputLength,
              int32_t* written);
    int GetLocalEndPoint(OsEndPoint* endPoint);
    int GetRemoteEndPoint(OsEndPoint* endPoint);

    // Options by the class library's level and name (OsSocketOptions.h). The byte form reads into `buffer` of
    // `*length` bytes; the integer form answers one value, or for linger (on, seconds).
    int GetOption(int32_t level, int32_t name, uint8_t* buffer, int32_t* length);
    int GetOption(int32_t level, int32_t name, int32_t* first, int32_t* second);
    int SetOption(int32_t level, int32_t name, int32_t value);
    int SetLingerOption(int32_t level, int32_t name, bool enabled, int32_t seconds);
    int SetOption(int32_t level, int32_t name, const uint8_t* bytes, int32_t length);
    // Multicast membership: group and local interface addresses as the class library stores them (network order).
    int SetMembershipOption(int32_t level, int32_t name, uint32_t group, uint32_t local);

    // Time-out in microseconds, negative for none. An interrupted poll goes on with the time that is left.
    static int Poll(OsPollRequest* requests, size_t count, int32_t timeoutMicroseconds, int32_t* ready,
                    int32_t* error);

    static void Startup() {}
    static void Cleanup() {}

    std::atomic<bool> open{false};
    std::atomic<int32_t> descriptor{-1};
    int32_t family = -1;   // system family
    int32_t type = -1;     // system socket type
    int32_t protocol = -1;
    int32_t lastError = 0;
    // 1 after creation and accept, 0 once the receive side is shut down.
    std::atomic<int32_t> stillReadable{0};

private:
    int Fail(int32_t winsockError);
    int FailWithErrno();
    // The system address of an end point; false with the failure recorded.
    bool SystemAddress(const OsEndPoint& endPoint, sockaddr_storage* address, socklen_t* length);
    // False with WSAENOPROTOOPT recorded when the system has no such option.
    bool MapOption(int32_t level, int32_t name, SystemSocketOption* option);
    int SetSystemOption(const SystemSocketOption& option, const void* value, size_t size);
    int TransferVector(const OsBufferSpan* buffers, int32_t count, int32_t* done, int32_t flags, bool sending);
};

// Send and receive flags in the system's numbering; the flag check is done by the caller.
int SystemMessageFlags(int32_t flags);
// The protocol numbers a socket may be created with (0, ICMP, IGMP, GGP, TCP, PUP, UDP, IDP, IPv6).
bool IsKnownSocketProtocol(int32_t protocol);
} // namespace corvan::os
