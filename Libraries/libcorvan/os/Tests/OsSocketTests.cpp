// The OS layer's sockets on loopback: handles, life of a record, errors, options, polls, transfers, Unix domain.
#include "Libraries/libcorvan/os/OsSocket.h"
#include "Libraries/libcorvan/os/OsSocketErrors.h"
#include "Libraries/libcorvan/os/OsSocketHandles.h"
#include "Libraries/libcorvan/os/OsSocketOptions.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

using namespace corvan::os;

namespace
{
// Type indices as Create takes them, which are not the system's SOCK_ values: a record made with
// kDatagram, 1 here, reports SOCK_DGRAM as its type.
constexpr int32_t kStream = 0;
constexpr int32_t kDatagram = 1;
constexpr int32_t kTcp = 6;
constexpr int32_t kUdp = 17;

// A record that is closed when the test is done with it (records in the table are closed by their last release).
struct ScopedSocket
{
    // A test that hands its record to the handle table calls release() on this pointer. It is then
    // null, and closing and deleting are left to the table's last release.
    std::unique_ptr<OsSocket> socket = std::make_unique<OsSocket>();
    ~ScopedSocket()
    {
        if (socket != nullptr)
            socket->Close();
    }
    OsSocket* operator->() const { return socket.get(); }
    int fd() const { return socket->descriptor; }
};

OsEndPoint Loopback4(uint16_t port = 0)
{
    OsEndPoint endPoint;
    endPoint.family = kFamilyIndexInet;
    endPoint.ipv4Address = INADDR_LOOPBACK;
    endPoint.port = port;
    return endPoint;
}

OsEndPoint Loopback6(uint16_t port = 0)
{
    OsEndPoint endPoint;
    endPoint.family = kFamilyIndexInet6;
    // ::1 is fifteen zero bytes and a final 1, so this relies on a new OsEndPoint starting with a
    // zeroed address.
    endPoint.ipv6Address[15] = 1;
    endPoint.port = port;
    return endPoint;
}

// A connected stream pair over a listener bound to port 0 of `local`.
struct ConnectedPair
{
    // Destroyed in reverse order, so both ends are closed before the listener.
    ScopedSocket listener, client, server;

    // Uses EXPECT throughout because gtest's ASSERT macros return from the function, which a
    // constructor does not allow. A failed step therefore does not stop the ones after it, and the
    // test body runs on with whatever was set up.
    explicit ConnectedPair(const OsEndPoint& local)
    {
        const int32_t family = local.family;
        // Unix domain sockets have no TCP underneath, so they are created with protocol 0.
        EXPECT_EQ(listener->Create(family, kStream, family == kFamilyIndexUnix ? 0 : kTcp), 0);
        EXPECT_EQ(listener->Bind(local), 0) << listener->lastError;
        EXPECT_EQ(listener->Listen(4), 0);
        OsEndPoint bound;
        // The client must connect to what the system really bound: `local` may still say port 0.
        EXPECT_EQ(listener->GetLocalEndPoint(&bound), 0);
        EXPECT_EQ(client->Create(family, kStream, family == kFamilyIndexUnix ? 0 : kTcp), 0);
        // One thread can connect and then accept, because the system completes the connection into
        // the listener's backlog before Accept takes it out.
        EXPECT_EQ(client->Connect(bound), 0) << client->lastError;
        OsSocket* accepted = nullptr;
        EXPECT_EQ(listener->Accept(&accepted), 0);
        // Accept hands over a new heap record. The pair becomes its owner, and the unused record
        // that ScopedSocket made is deleted. If Accept failed, that unused record stays, so
        // `server` is never null.
        if (accepted != nullptr)
            server.socket.reset(accepted);
    }
};

// Asks the system directly, past the OS layer, so that a mistake the layer makes alike in setting
// and getting an option still shows. Gives -1 when the query fails without writing a value.
int IntegerOption(int fd, int level, int name)
{
    int value = -1;
    socklen_t size = sizeof(value);
    EXPECT_EQ(getsockopt(fd, level, name, &value, &size), 0);
    return value;
}

// The first test of the file: on the executable's first run no other socket of this process has been registered
// yet; the numbering goes on for the process, so a later run counts from its own first handle.
TEST(OsSocketHandleTest, HandlesStartAtOneAndCountUsers)
{
    // Registering counts as one use of the record, held by the registration itself, and the table
    // owns the record from here on.
    const uint32_t first = OsSocketHandles::Register(new OsSocket());
    const uint32_t second = OsSocketHandles::Register(new OsSocket());
    // Set once per process. When the tests are repeated in one process, `first` has moved on but
    // this still holds the first run's handle, so the next line keeps its meaning.
    static const uint32_t firstOfProcess = first;
    EXPECT_EQ(firstOfProcess, 1u);
    EXPECT_EQ(second, first + 1);
    // Unknown handles give null: 0 is below the first number handed out, and 9999 is expected to
    // lie far beyond the handles registered so far.
    EXPECT_EQ(OsSocketHandles::Acquire(0), nullptr);
    EXPECT_EQ(OsSocketHandles::Acquire(9999), nullptr);
    // Releasing an unknown handle must do nothing; the records registered above are still found
    // afterwards.
    OsSocketHandles::Release(0);
    OsSocketHandles::Release(9999);

    OsSocket* record = OsSocketHandles::Acquire(first);
    ASSERT_NE(record, nullptr);
    OsSocketHandles::Release(first);
    // The count goes from 1 at registration to 2 at Acquire, back to 1 at Release and to 0 here,
    // so the handle is unknown on the next line.
    OsSocketHandles::Unregister(first);
    EXPECT_EQ(OsSocketHandles::Acquire(first), nullptr);
    OsSocketHandles::Release(second); // a registration can be given back as a plain release too

    // The last value is 0x100000002, whose low 32 bits are 2, the form of an ordinary handle. A
    // scope takes a full intptr_t and must treat all three values as unknown, then end without a
    // record to release.
    for (intptr_t unknown : {intptr_t{-1}, intptr_t{0}, static_cast<intptr_t>(uint64_t{1} << 32 | 2)})
    {
        OsSocketHandleScope scope(unknown);
        EXPECT_EQ(scope.Socket(), nullptr) << unknown;
    }
}

// Walks the use count through a close that overlaps a call. It stands at 2 after the Acquire
// below; the first close takes it to 3, then 2 by Unregister and 1 by Release; the second takes it
// to 2 and back to 1. Only the release for the call in progress brings it to 0.
TEST(OsSocketHandleTest, ClosedRecordLivesUntilItsLastUserReleasesIt)
{
    auto* socket = new OsSocket();
    ASSERT_EQ(socket->Create(kFamilyIndexInet, kStream, kTcp), 0);
    const uint32_t handle = OsSocketHandles::Register(socket);
    ASSERT_EQ(OsSocketHandles::Acquire(handle), socket); // a call in progress on another thread

    // Closing, twice (as two threads may): each its own use, the close, and the release of the registration, which
    // only the first one gives back.
    for (int close = 0; close < 2; ++close)
    {
        ASSERT_EQ(OsSocketHandles::Acquire(handle), socket);
        // Closing a record that is already closed succeeds too, so two closing threads need not
        // agree on who was first.
        EXPECT_EQ(socket->Close(), 0);
        // The second time round this must leave the count alone. Dropping it again would free the
        // record under the call that is still using it.
        OsSocketHandles::Unregister(handle);
        OsSocketHandles::Release(handle);
    }

    OsSocket* stillThere = OsSocketHandles::Acquire(handle);
    ASSERT_EQ(stillThere, socket);
    // Close has reset the fields, but the memory is still valid: a late user sees descriptor -1
    // rather than a number the system may have given to another socket by now.
    EXPECT_EQ(stillThere->descriptor, -1);
    EXPECT_EQ(stillThere->family, -1);
    OsSocketHandles::Release(handle);

    OsSocketHandles::Release(handle); // the call in progress ends
    EXPECT_EQ(OsSocketHandles::Acquire(handle), nullptr);
}

// Closing from one thread has to end a receive that is blocked on another, and the record has to
// outlive that receive, since the receiver still reads its error from it.
TEST(OsSocketTest, CloseWakesAReceiveBlockedOnTheSocket)
{
    ConnectedPair pair(Loopback4());
    // Takes the record away from the pair, whose destructor would otherwise close and delete what
    // the table now owns.
    OsSocket* client = pair.client.socket.release();
    const uint32_t handle = OsSocketHandles::Register(client);

    // Atomic because the main thread watches it while the receiver runs. The plain variables below
    // are read only after join, which orders those reads after the receiver's writes.
    std::atomic<bool> entered{false};
    int result = -1;
    int32_t error = -1, received = -1;
    std::thread receiver([&] {
        // Holds a use of the record until the lambda ends. It is taken before `entered` is set, so
        // the closing thread cannot remove the registration first.
        OsSocketHandleScope scope(handle);
        uint8_t buffer[10];
        entered = true;
        result = scope.Socket()->Receive(buffer, sizeof(buffer), 0, &received);
        error = scope.Socket()->lastError; // the record is still valid here
    });
    while (!entered)
        std::this_thread::yield();
    // `entered` is set just before the call, not inside it, so this pause gives the receiver time
    // to really block in Receive.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    {
        OsSocketHandleScope scope(handle);
        EXPECT_EQ(scope.Socket()->Close(), 0);
        // Gives back the registration's use. The uses of this scope and of the receiver's remain,
        // and whichever ends last deletes the record.
        OsSocketHandles::Unregister(handle);
    }
    receiver.join();
    // The peer is still open and has sent nothing, so only the close can have ended the call. It
    // must come back as a failure with WSAEINTR, not as 0 with zero bytes, which would read as an
    // end of stream.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(error, WSAEINTR);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(OsSocketHandles::Acquire(handle), nullptr);
}

TEST(OsSocketTest, ReceiveAfterShuttingDownTheReceiveSideIsInterrupted)
{
    ConnectedPair pair(Loopback4());
    // 0 shuts down the receiving side, 1 the sending side. After the former the system answers a
    // receive with zero bytes, just as it does at the peer's end of stream; the layer has to tell
    // the two apart and report this one as interrupted.
    EXPECT_EQ(pair.server->Shutdown(0), 0);
    uint8_t buffer[10];
    int32_t received = -1;
    EXPECT_EQ(pair.server->Receive(buffer, sizeof(buffer), 0, &received), 1);
    EXPECT_EQ(pair.server->lastError, WSAEINTR);

    // The peer's end of stream is still an end of stream.
    EXPECT_EQ(pair.server->Shutdown(1), 0);
    // The server closed its sending side, so here zero bytes are a success: the result is 0 and so
    // is the count.
    EXPECT_EQ(pair.client->Receive(buffer, sizeof(buffer), 0, &received), 0);
    EXPECT_EQ(received, 0);
}

// Each case spoils one argument, so the error shows which one was refused. A refused Create must
// leave the record as if untouched, with descriptor -1 and `open` false.
TEST(OsSocketTest, CreationRefusesWhatTheSystemCannotExpress)
{
    struct Case
    {
        int32_t family, type, protocol, error;
    };
    for (const Case& c : {Case{8, kStream, 0, WSAEAFNOSUPPORT}, Case{9, kStream, 0, WSAEAFNOSUPPORT},
                          Case{-1, kStream, 0, WSAEAFNOSUPPORT}, Case{kFamilyIndexInet, 5, 0, WSAESOCKTNOSUPPORT},
                          Case{kFamilyIndexInet, kStream, 255, WSAEPROTONOSUPPORT}})
    {
        OsSocket socket;
        EXPECT_EQ(socket.Create(c.family, c.type, c.protocol), 1);
        EXPECT_EQ(socket.lastError, c.error) << c.family << " " << c.type << " " << c.protocol;
        EXPECT_EQ(socket.descriptor, -1);
        EXPECT_FALSE(socket.open);
    }

    ScopedSocket made;
    ASSERT_EQ(made->Create(kFamilyIndexInet6, kDatagram, kUdp), 0);
    EXPECT_TRUE(made->open);
    EXPECT_EQ(made->stillReadable, 1);
    // After creation the record holds the system's constants, not the indices passed in.
    EXPECT_EQ(made->family, AF_INET6);
    EXPECT_EQ(made->type, SOCK_DGRAM);
    // Create turns reuse-address on by itself; no option has been set here.
    EXPECT_EQ(IntegerOption(made.fd(), SOL_SOCKET, SO_REUSEADDR), 1);
}

// The port is bound but Listen is never called, so the system refuses a connection to it, and no
// other program can begin to listen there meanwhile.
TEST(OsSocketTest, ConnectingToAPortNobodyListensOnIsRefused)
{
    ScopedSocket holder; // keeps the port taken, so nothing else listens on it
    ASSERT_EQ(holder->Create(kFamilyIndexInet, kStream, kTcp), 0);
    ASSERT_EQ(holder->Bind(Loopback4()), 0);
    OsEndPoint bound;
    ASSERT_EQ(holder->GetLocalEndPoint(&bound), 0);
    EXPECT_EQ(bound.family, kFamilyIndexInet);
    EXPECT_EQ(bound.ipv4Address, INADDR_LOOPBACK);
    // The request said port 0; the end point read back must carry the port that was really given.
    EXPECT_NE(bound.port, 0);

    ScopedSocket client;
    ASSERT_EQ(client->Create(kFamilyIndexInet, kStream, kTcp), 0);
    EXPECT_EQ(client->Connect(bound), 1);
    EXPECT_EQ(client->lastError, WSAECONNREFUSED);
}

TEST(OsSocketTest, ErrnoValuesMapToWinsockCodesByName)
{
    // The codes are written as numbers, so a wrong WSA constant in the header does not hide a
    // wrong mapping. Adding 10000 is not the rule: on Linux EINVAL is 22 and gives 10022, but
    // EAGAIN is 11 and gives 10035. Several errno values share a code, as ENOENT and ECONNREFUSED
    // do.
    const std::pair<int, int32_t> cases[] = {
        {0, 0}, {EPERM, 10013}, {EACCES, 10013}, {ENOENT, 10061}, {ECONNREFUSED, 10061}, {EINTR, 10004},
        {ENXIO, 11001}, {EBADF, 10038}, {ENOTSOCK, 10038}, {ENOMEM, 10055}, {ECONNABORTED, 10050}, {EINVAL, 10022},
        {EPIPE, 10058}, {EAGAIN, 10035}, {EINPROGRESS, 10036}, {EMSGSIZE, 10040}, {ENOPROTOOPT, 10042},
        {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048}, {ECONNRESET, 10054}, {ENOTCONN, 10057}, {ETIMEDOUT, 10060},
        {EHOSTUNREACH, 10065}, {EOPNOTSUPP, 10045}, {E2BIG, 10107}, {EROFS, 10107},
    };
    for (const auto& [error, code] : cases)
        EXPECT_EQ(SocketErrorFromErrno(error), code) << error;
}

// Every option goes through the layer, is checked at the system, and is read back through the
// layer, which covers the translation in both directions.
TEST(OsSocketTest, OptionNamesReachTheSystemOptions)
{
    struct Case
    {
        int32_t level, name;
        int systemLevel, systemName;
        int32_t value;
    };
    ScopedSocket socket;
    ASSERT_EQ(socket->Create(kFamilyIndexInet, kStream, kTcp), 0);
    // `name` is Winsock's number, which differs from the system's: IP_TTL is 4 there and 2 on
    // Linux. Reuse-address is tried with 0 because Create has already set it to 1, and writing 1
    // again would prove nothing.
    for (const Case& c : {Case{kOptionLevelSocket, 8, SOL_SOCKET, SO_KEEPALIVE, 1},
                          Case{kOptionLevelSocket, 32, SOL_SOCKET, SO_BROADCAST, 1},
                          Case{kOptionLevelSocket, 256, SOL_SOCKET, SO_OOBINLINE, 1},
                          Case{kOptionLevelSocket, 4, SOL_SOCKET, SO_REUSEADDR, 0},
                          Case{kOptionLevelIp, 4, IPPROTO_IP, IP_TTL, 33},
                          Case{kOptionLevelIp, 3, IPPROTO_IP, IP_TOS, 16},
                          Case{kOptionLevelTcp, 1, IPPROTO_TCP, TCP_NODELAY, 1}})
    {
        EXPECT_EQ(socket->SetOption(c.level, c.name, c.value), 0) << c.name << " " << socket->lastError;
        EXPECT_EQ(IntegerOption(socket.fd(), c.systemLevel, c.systemName), c.value) << c.name;
        int32_t first = -1, second = -1;
        EXPECT_EQ(socket->GetOption(c.level, c.name, &first, &second), 0);
        EXPECT_EQ(first, c.value) << c.name;
    }
    int32_t type = 0, unused = 0;
    // The type comes back as the system's SOCK_STREAM, not as kStream, which is 0.
    EXPECT_EQ(socket->GetOption(kOptionLevelSocket, 4104, &type, &unused), 0);
    EXPECT_EQ(type, SOCK_STREAM);

    // Names the layer does not offer on levels it knows, and in the last two pairs levels other
    // than the three used above. All of them must fail with the same code.
    for (const auto& [level, name] : {std::pair{kOptionLevelIp, 0}, std::pair{kOptionLevelIp, 5},
                                      std::pair{kOptionLevelIp, 8}, std::pair{kOptionLevelIp, 15},
                                      std::pair{kOptionLevelTcp, 2}, std::pair{kOptionLevelSocket, 64},
                                      std::pair{kOptionLevelSocket, 4105}, std::pair{41, 1}, std::pair{17, 1}})
    {
        // Cleared each time round, so an error left by the previous pair cannot pass for this
        // one's.
        socket->lastError = 0;
        EXPECT_EQ(socket->SetOption(level, name, 1), 1);
        EXPECT_EQ(socket->lastError, WSAENOPROTOOPT) << level << " " << name;
    }
}

TEST(OsSocketTest, TimeOutsAreMillisecondsOutsideAndTimevalsInside)
{
    ScopedSocket socket;
    ASSERT_EQ(socket->Create(kFamilyIndexInet, kStream, kTcp), 0);
    // 1500 milliseconds become 1 second and 500000 microseconds in the timeval that the system
    // stores.
    ASSERT_EQ(socket->SetOption(kOptionLevelSocket, kOptionReceiveTimeout, 1500), 0);
    timeval timeout{};
    socklen_t size = sizeof(timeout);
    ASSERT_EQ(getsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, &size), 0);
    EXPECT_EQ(timeout.tv_sec, 1);
    EXPECT_EQ(timeout.tv_usec, 500000);

    uint8_t bytes[8] = {};
    // The length goes in as the room in the buffer, 8, and comes back as the bytes written, 4.
    int32_t length = sizeof(bytes);
    ASSERT_EQ(socket->GetOption(kOptionLevelSocket, kOptionReceiveTimeout, bytes, &length), 0);
    int32_t milliseconds = 0;
    memcpy(&milliseconds, bytes, sizeof(milliseconds));
    EXPECT_EQ(length, 4);
    EXPECT_EQ(milliseconds, 1500);
    int32_t first = 0, second = 0;
    ASSERT_EQ(socket->GetOption(kOptionLevelSocket, kOptionReceiveTimeout, &first, &second), 0);
    EXPECT_EQ(first, 1500);

    // A buffer too short for the answer is refused, not written past.
    uint8_t shortBuffer[2] = {0xAA, 0xAA};
    length = sizeof(shortBuffer);
    EXPECT_EQ(socket->GetOption(kOptionLevelSocket, kOptionReceiveTimeout, shortBuffer, &length), 1);
    EXPECT_EQ(socket->lastError, WSAEFAULT);
    // The bytes are as they were before the call: a refused read leaves the buffer alone.
    EXPECT_EQ(shortBuffer[0], 0xAA);

    // The byte form of SetOption takes the same value as the four bytes of an int32_t in the
    // machine's own order.
    const int32_t sendTimeout = 2500;
    ASSERT_EQ(socket->SetOption(kOptionLevelSocket, kOptionSendTimeout, reinterpret_cast<const uint8_t*>(&sendTimeout),
                                sizeof(sendTimeout)),
              0);
    // `size` still holds the size of a timeval, because the first getsockopt wrote the same length
    // back.
    ASSERT_EQ(getsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, &size), 0);
    EXPECT_EQ(timeout.tv_sec, 2);
    EXPECT_EQ(timeout.tv_usec, 500000);
}

TEST(OsSocketTest, SpecialSocketOptions)
{
    ScopedSocket stream;
    ASSERT_EQ(stream->Create(kFamilyIndexInet, kStream, kTcp), 0);
    int32_t first = -1, second = -1;

    // Exclusive address use sets reuse-address as given and reads it inverted.
    ASSERT_EQ(stream->SetOption(kOptionLevelSocket, kOptionExclusiveAddressUse, 1), 0);
    EXPECT_EQ(IntegerOption(stream.fd(), SOL_SOCKET, SO_REUSEADDR), 1);
    ASSERT_EQ(stream->GetOption(kOptionLevelSocket, kOptionExclusiveAddressUse, &first, &second), 0);
    EXPECT_EQ(first, 0);
    // Reuse-port stays off on a stream socket, in contrast to the datagram socket at the end of
    // this test.
    EXPECT_EQ(IntegerOption(stream.fd(), SOL_SOCKET, SO_REUSEPORT), 0);

    // Linger as a record, and "do not linger" as its inverse.
    ASSERT_EQ(stream->SetLingerOption(kOptionLevelSocket, kOptionLinger, true, 7), 0);
    ASSERT_EQ(stream->GetOption(kOptionLevelSocket, kOptionLinger, &first, &second), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 7);
    // Linger is on, so its inverse reads 0.
    ASSERT_EQ(stream->GetOption(kOptionLevelSocket, kOptionDontLinger, &first, &second), 0);
    EXPECT_EQ(first, 0);
    // "Do not linger" accepts a value of a single byte. Writing 1 switches linger off, so the
    // linger record read next has 0 as its first field.
    const uint8_t one = 1;
    ASSERT_EQ(stream->SetOption(kOptionLevelSocket, kOptionDontLinger, &one, 1), 0);
    ASSERT_EQ(stream->GetOption(kOptionLevelSocket, kOptionLinger, &first, &second), 0);
    EXPECT_EQ(first, 0);
    // Two bytes are refused because of their number, whatever they contain.
    const uint8_t two[2] = {0, 0};
    EXPECT_EQ(stream->SetOption(kOptionLevelSocket, kOptionDontLinger, two, 2), 1);
    EXPECT_EQ(stream->lastError, WSAEINVAL);

    // "Don't fragment" is accepted and changes nothing.
    EXPECT_EQ(stream->SetOption(kOptionLevelIp, kOptionIpDontFragment, 1), 0);
    ASSERT_EQ(stream->GetOption(kOptionLevelIp, kOptionIpDontFragment, &first, &second), 0);
    EXPECT_EQ(first, 0);
    // Filled with nines so that the zero checked below must have been written by the call.
    uint8_t bytes[4] = {9, 9, 9, 9};
    int32_t length = sizeof(bytes);
    ASSERT_EQ(stream->GetOption(kOptionLevelIp, kOptionIpDontFragment, bytes, &length), 0);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(bytes[0], 0);

    // Datagram sockets share the port as well as the address.
    ScopedSocket datagram;
    ASSERT_EQ(datagram->Create(kFamilyIndexInet, kDatagram, kUdp), 0);
    ASSERT_EQ(datagram->SetOption(kOptionLevelSocket, kOptionReuseAddress, 1), 0);
    EXPECT_EQ(IntegerOption(datagram.fd(), SOL_SOCKET, SO_REUSEPORT), 1);
    // Setting the same option on the stream socket leaves reuse-port at 0: sharing the port is
    // tied to the datagram type, not to the option alone.
    ASSERT_EQ(stream->SetOption(kOptionLevelSocket, kOptionReuseAddress, 1), 0);
    EXPECT_EQ(IntegerOption(stream.fd(), SOL_SOCKET, SO_REUSEPORT), 0);
}

TEST(OsSocketTest, ErrorOptionAnswersWinsockCodes)
{
    ScopedSocket holder;
    ASSERT_EQ(holder->Create(kFamilyIndexInet, kStream, kTcp), 0);
    ASSERT_EQ(holder->Bind(Loopback4()), 0);
    OsEndPoint bound;
    ASSERT_EQ(holder->GetLocalEndPoint(&bound), 0);

    ScopedSocket client;
    ASSERT_EQ(client->Create(kFamilyIndexInet, kStream, kTcp), 0);
    // A non-blocking connect returns before the refusal is known, so the refusal ends up as the
    // socket's pending error, which is what this test reads.
    ASSERT_EQ(client->SetBlocking(false), 0);
    ASSERT_EQ(client->Connect(bound), 1);
    EXPECT_EQ(client->lastError, WSAEINPROGRESS);
    OsPollRequest request{client.fd(), kPollWritable, 0};
    int32_t ready = 0, error = 0;
    // The time-out is in microseconds, so this waits 2 seconds at most. A failed connect also
    // makes the descriptor ready, which ends the wait early.
    ASSERT_EQ(OsSocket::Poll(&request, 1, 2000000, &ready, &error), 0);
    ASSERT_EQ(ready, 1);
    int32_t first = -1, second = -1;
    // Reading the error option takes the pending error off the system's socket, and the layer
    // keeps the translated code in lastError. The second read below finds nothing pending and
    // falls back on that.
    ASSERT_EQ(client->GetOption(kOptionLevelSocket, kOptionError, &first, &second), 0);
    EXPECT_EQ(first, WSAECONNREFUSED);
    EXPECT_EQ(client->lastError, WSAECONNREFUSED);

    // Without a pending error the byte form answers the last failure.
    uint8_t bytes[4] = {};
    int32_t length = sizeof(bytes);
    ASSERT_EQ(client->GetOption(kOptionLevelSocket, kOptionError, bytes, &length), 0);
    int32_t code = 0;
    memcpy(&code, bytes, sizeof(code));
    EXPECT_EQ(code, WSAECONNREFUSED);
}

TEST(OsSocketTest, PollReportsReadinessAndHonoursTimeOuts)
{
    ConnectedPair pair(Loopback4());
    // A descriptor of -1 holds a place in the array but is skipped, so callers can pass sparse
    // lists.
    OsPollRequest requests[3] = {{pair.server.fd(), kPollReadable, 0}, {-1, kPollReadable, 0},
                                 {pair.client.fd(), kPollWritable, 0}};
    int32_t ready = -1, error = -1;
    ASSERT_EQ(OsSocket::Poll(requests, 3, 0, &ready, &error), 0);
    // Counts the entries that have events, not the entries passed: only the client is ready, since
    // an idle connection can be written to but has nothing to read.
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(requests[0].returnedEvents, 0);
    EXPECT_EQ(requests[1].returnedEvents, 0);
    // Masked, because the system may report further events along with the one asked for.
    EXPECT_EQ(requests[2].returnedEvents & kPollWritable, kPollWritable);

    int32_t sent = 0;
    ASSERT_EQ(pair.client->Send(reinterpret_cast<const uint8_t*>("x"), 1, 0, &sent), 0);
    // Waits up to a second, since the byte may take a moment to reach the other end.
    ASSERT_EQ(OsSocket::Poll(requests, 1, 1000000, &ready, &error), 0);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(requests[0].returnedEvents & kPollReadable, kPollReadable);

    // Microseconds below one millisecond poll once.
    OsPollRequest quiet{pair.client.fd(), kPollReadable, 0};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(OsSocket::Poll(&quiet, 1, 999, &ready, &error), 0);
    EXPECT_EQ(ready, 0);
    // Had 999 been taken as milliseconds, the wait would overrun this limit; half a second still
    // leaves room on a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// An empty handler is needed rather than SIG_IGN: a signal that is ignored does not interrupt a
// system call, and the poll would never see EINTR.
void IgnoreSignal(int) {}

// Signals arrive about 200, 400 and 600 milliseconds into a poll of one second, which has to last
// its second all the same, neither ending early nor starting over.
TEST(OsSocketTest, InterruptedPollGoesOnWithTheTimeLeft)
{
    struct sigaction action{};
    action.sa_handler = IgnoreSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction previous{};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    ConnectedPair pair(Loopback4());
    // The signal must reach the thread that is polling, so the helper aims at this one by
    // pthread_kill instead of signalling the process.
    const pthread_t poller = pthread_self();
    std::thread interrupter([poller] {
        for (int i = 0; i < 3; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            pthread_kill(poller, SIGUSR1);
        }
    });
    OsPollRequest quiet{pair.client.fd(), kPollReadable, 0};
    int32_t ready = -1, error = -1;
    const auto start = std::chrono::steady_clock::now();
    const int result = OsSocket::Poll(&quiet, 1, 1000000, &ready, &error);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    interrupter.join();
    // Put back only after the join: with the default action restored, a late SIGUSR1 would end the
    // process.
    sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ready, 0);
    // The two limits separate the possible mistakes. Giving up at the first signal would take
    // about 200 milliseconds, and starting the full second again after each signal about 1600.
    EXPECT_GE(elapsed, std::chrono::milliseconds(950));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
}

TEST(OsSocketTest, SendsAndReceivesWithFlagsVectorsAndAddresses)
{
    ConnectedPair pair(Loopback6());
    int32_t count = 0;
    // An unsupported flag fails the whole call and sends nothing: the receives below find only
    // "hello".
    EXPECT_EQ(pair.client->Send(reinterpret_cast<const uint8_t*>("abc"), 3, 0x20, &count), 1);
    EXPECT_EQ(pair.client->lastError, WSAEOPNOTSUPP);
    // The partial-message bit is allowed and does not hold the data back.
    ASSERT_EQ(pair.client->Send(reinterpret_cast<const uint8_t*>("hello"), 5, 0x8000, &count), 0);
    EXPECT_EQ(count, 5);

    uint8_t buffer[16] = {};
    // Peeking leaves the data queued, so the vector receive after it still gets all five bytes.
    ASSERT_EQ(pair.server->Receive(buffer, 2, 0x2 /* peek */, &count), 0);
    EXPECT_EQ(count, 2);
    uint8_t head[2], tail[8];
    OsBufferSpan spans[2] = {{head, 2}, {tail, 8}};
    // Spans are filled in order: "he" fills the first, "llo" goes to the second, and the last five
    // bytes of `tail` stay unused. The count is the total over the spans.
    ASSERT_EQ(pair.server->ReceiveVector(spans, 2, &count, 0), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 2) + std::string(reinterpret_cast<char*>(tail), 3), "hello");

    // Lengths are signed here, so a negative one has to be refused before it can turn into a huge
    // unsigned size.
    OsBufferSpan bad[1] = {{head, -1}};
    EXPECT_EQ(pair.server->ReceiveVector(bad, 1, &count, 0), 1);
    EXPECT_EQ(pair.server->lastError, WSAEFAULT);
    EXPECT_EQ(pair.server->Receive(buffer, -1, 0, &count), 1);

    uint8_t part1[] = {'a', 'b'}, part2[] = {'c'};
    OsBufferSpan out[2] = {{part1, 2}, {part2, 1}};
    // The parts go out in order as one run of bytes, so the client reads "abc" with no trace of
    // the split.
    ASSERT_EQ(pair.server->SendVector(out, 2, &count, 0), 0);
    EXPECT_EQ(count, 3);
    OsEndPoint sender;
    ASSERT_EQ(pair.client->ReceiveFrom(buffer, sizeof(buffer), 0, &count, &sender), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(count)), "abc");

    OsEndPoint remote;
    ASSERT_EQ(pair.client->GetRemoteEndPoint(&remote), 0);
    EXPECT_EQ(remote.family, kFamilyIndexInet6);
    // The last byte of ::1, so the address survived the trip through the system's form.
    EXPECT_EQ(remote.ipv6Address[15], 1);
    EXPECT_NE(remote.port, 0);

    // Datagrams carry their sender.
    ScopedSocket a, b;
    ASSERT_EQ(a->Create(kFamilyIndexInet, kDatagram, kUdp), 0);
    ASSERT_EQ(b->Create(kFamilyIndexInet, kDatagram, kUdp), 0);
    // `a` is bound as well, though it only sends: its port is then known before the datagram
    // leaves and can be compared with the sender that `b` reports.
    ASSERT_EQ(a->Bind(Loopback4()), 0);
    ASSERT_EQ(b->Bind(Loopback4()), 0);
    OsEndPoint aAddress, bAddress;
    ASSERT_EQ(a->GetLocalEndPoint(&aAddress), 0);
    ASSERT_EQ(b->GetLocalEndPoint(&bAddress), 0);
    ASSERT_EQ(a->SendTo(bAddress, reinterpret_cast<const uint8_t*>("ping"), 4, 0, &count), 0);
    ASSERT_EQ(b->ReceiveFrom(buffer, sizeof(buffer), 0, &count, &sender), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(sender.family, kFamilyIndexInet);
    EXPECT_EQ(sender.ipv4Address, INADDR_LOOPBACK);
    EXPECT_EQ(sender.port, aAddress.port);
}

// On a plain send the system raises SIGPIPE when the peer has gone, which by default ends the
// process. Reaching the expectations at all is part of the result.
TEST(OsSocketTest, SendToAPeerThatHasGoneIsAnErrorNotASignal)
{
    ConnectedPair pair(Loopback4());
    // The pair's destructor closes this record a second time, which is harmless.
    pair.server->Close();
    std::vector<uint8_t> data(65536, 'x');
    int32_t sent = 0;
    int result = 0;
    // The first sends may still succeed, because the connection is known to be dead only once the
    // peer's reset has come back. The loop allows up to 64 sends of 64 KiB each.
    for (int i = 0; i < 64 && result == 0; ++i)
        result = pair.client->Send(data.data(), static_cast<int32_t>(data.size()), 0, &sent);
    EXPECT_EQ(result, 1);
    // Timing decides the code: ECONNRESET gives WSAECONNRESET, and EPIPE gives WSAESHUTDOWN.
    EXPECT_TRUE(pair.client->lastError == WSAESHUTDOWN || pair.client->lastError == WSAECONNRESET)
        << pair.client->lastError;
}

TEST(OsSocketTest, IoctlBufferHoldsTheCommandsOutput)
{
    ConnectedPair pair(Loopback4());
    int32_t sent = 0;
    ASSERT_EQ(pair.client->Send(reinterpret_cast<const uint8_t*>("abc"), 3, 0, &sent), 0);
    int32_t waiting = 0;
    // The bytes may take a moment to arrive, so this asks up to 100 times, 5 milliseconds apart,
    // before the count is judged.
    for (int i = 0; i < 100 && waiting < 3; ++i)
    {
        ASSERT_EQ(pair.server->GetAvailable(&waiting), 0);
        if (waiting < 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(waiting, 3);

    // No input at all: the command still writes its four bytes, into the layer's own buffer.
    int32_t answer = -1, written = -1;
    // The command is the system's own request code, passed as it is. `written` reports the size of
    // the answer, the four bytes of an int.
    ASSERT_EQ(pair.server->Ioctl(FIONREAD, nullptr, 0, reinterpret_cast<uint8_t*>(&answer), sizeof(answer), &written),
              0)
        << pair.server->lastError;
    EXPECT_EQ(written, 4);
    EXPECT_EQ(answer, 3);

    // The input is const, so the command's output must not land in it. The answer is 3 again
    // because asking for the waiting bytes does not consume them.
    const int32_t input = 0;
    answer = -1;
    ASSERT_EQ(pair.server->Ioctl(FIONREAD, reinterpret_cast<const uint8_t*>(&input), sizeof(input),
                                 reinterpret_cast<uint8_t*>(&answer), sizeof(answer), &written),
              0);
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(pair.server->Ioctl(FIONREAD, nullptr, -4, nullptr, 0, &written), 1);
    EXPECT_EQ(pair.server->lastError, WSAEFAULT);
}

// Gives each test a new directory for its files and socket paths, and removes it with all it holds
// afterwards.
class OsSocketFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, not a pointer to a literal, since mkdtemp replaces the six X
        // characters in place.
        char pattern[] = "/tmp/corvan-os-socket-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // With an error code given, a failed removal is ignored instead of thrown out of TearDown.
        std::filesystem::remove_all(m_Root, ignored);
    }
    std::string m_Root;
};

// Collects data until `expected` bytes are there, the stream ends or a receive fails, so a short
// result means one of the last two. On a blocking socket it waits for as long as the peer stays
// connected but sends less than `expected`.
std::string ReceiveAll(OsSocket& socket, size_t expected)
{
    std::string text;
    uint8_t buffer[4096];
    int32_t got = 0;
    while (text.size() < expected && socket.Receive(buffer, sizeof(buffer), 0, &got) == 0 && got > 0)
        text.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(got));
    return text;
}

TEST_F(OsSocketFileTest, SendFileSendsBuffersAroundTheWholeFile)
{
    std::string contents;
    // The letters repeat every 26 bytes, so a lost or shifted stretch is likely to break the
    // comparison.
    for (int i = 0; i < 20000; ++i)
        contents += static_cast<char>('a' + i % 26);
    const std::string path = m_Root + "/payload.bin";
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(contents.data(), 1, contents.size(), file);
    fclose(file);

    ConnectedPair pair(Loopback4());
    OsSendFileBuffers buffers;
    buffers.pre = reinterpret_cast<const uint8_t*>("<<");
    buffers.preLength = 2;
    buffers.post = reinterpret_cast<const uint8_t*>(">>");
    buffers.postLength = 2;
    std::string received;
    // Read on another thread, since a blocking SendFile may wait until the peer takes data. The 4
    // extra bytes are the two around each end: 20004 in all. `received` may be looked at only
    // after the join.
    std::thread reader([&] { received = ReceiveAll(*pair.server.socket, contents.size() + 4); });
    EXPECT_EQ(pair.client->SendFile(path, buffers), 0) << pair.client->lastError;
    reader.join();
    EXPECT_EQ(received, "<<" + contents + ">>");

    // A file larger than the socket takes at once, on a non-blocking socket: partial transfers and calls that
    // would block go on until the whole file is sent.
    std::string large(4 << 20, '\0');
    // The first term repeats every 256 bytes and the second shifts each 4096-byte page by one, so
    // two pages that were swapped or sent twice show up, unless they lie a multiple of 256 pages
    // apart.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + i / 4096);
    const std::string largePath = m_Root + "/large.bin";
    file = fopen(largePath.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(large.data(), 1, large.size(), file);
    fclose(file);
    // Only the sending end becomes non-blocking; the server still blocks, as ReceiveAll needs.
    ASSERT_EQ(pair.client->SetBlocking(false), 0);
    std::thread slowReader([&] {
        // The late start lets the buffers fill up first, so the sender runs into calls that would
        // block.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        received = ReceiveAll(*pair.server.socket, large.size());
    });
    EXPECT_EQ(pair.client->SendFile(largePath, OsSendFileBuffers{}), 0) << pair.client->lastError;
    slowReader.join();
    // Compared inside EXPECT_TRUE, so a failure prints the size received and not 4 MiB of bytes.
    EXPECT_TRUE(received == large) << received.size();

    EXPECT_EQ(pair.client->SendFile(m_Root + "/missing", OsSendFileBuffers{}), 1);
    EXPECT_EQ(pair.client->lastError, WSAECONNREFUSED); // ENOENT through the socket table
}

TEST_F(OsSocketFileTest, UnixDomainSocketsAndTheirPathLimit)
{
    OsEndPoint local;
    local.family = kFamilyIndexUnix;
    local.path = m_Root + "/s";
    {
        // The block closes this pair before the length checks begin.
        ConnectedPair pair(local);
        OsEndPoint bound;
        ASSERT_EQ(pair.listener->GetLocalEndPoint(&bound), 0);
        EXPECT_EQ(bound.family, kFamilyIndexUnix);
        // The path comes back without its terminator or any padding.
        EXPECT_EQ(bound.path, local.path);
        int32_t count = 0;
        ASSERT_EQ(pair.client->Send(reinterpret_cast<const uint8_t*>("unix"), 4, 0, &count), 0);
        EXPECT_EQ(ReceiveAll(*pair.server.socket, 4), "unix");
    }

    // The system keeps 107 path bytes and a terminator: one more is refused before any copy.
    const std::string base = m_Root + "/";
    OsEndPoint longest;
    longest.family = kFamilyIndexUnix;
    // Pads the name to the exact limit. The directory takes 28 bytes and the slash one more, which
    // leaves 78 letters to reach 107.
    longest.path = base + std::string(MaximumUnixPathLength() - base.size(), 'p');
    ASSERT_EQ(longest.path.size(), 107u);
    ScopedSocket fits;
    ASSERT_EQ(fits->Create(kFamilyIndexUnix, kStream, 0), 0);
    EXPECT_EQ(fits->Bind(longest), 0) << fits->lastError;

    // One byte too many, 108, would fill the system's field and leave no room for the terminator;
    // 300 too many would run far past its end.
    for (size_t extra : {size_t{1}, size_t{300}})
    {
        OsEndPoint tooLong = longest;
        tooLong.path += std::string(extra, 'q');
        ScopedSocket socket;
        ASSERT_EQ(socket->Create(kFamilyIndexUnix, kStream, 0), 0);
        EXPECT_EQ(socket->Bind(tooLong), 1);
        EXPECT_EQ(socket->lastError, WSAEINVAL);
        // Connect and SendTo take an end point just as Bind does, so each of them has to check the
        // length for itself.
        EXPECT_EQ(socket->Connect(tooLong), 1);
        EXPECT_EQ(socket->lastError, WSAEINVAL);
        int32_t sent = 0;
        EXPECT_EQ(socket->SendTo(tooLong, reinterpret_cast<const uint8_t*>("x"), 1, 0, &sent), 1);
        EXPECT_EQ(socket->lastError, WSAEINVAL);
    }
}

TEST(OsSocketTest, DisconnectKeepsTheDescriptorNumberWithAFreshSocket)
{
    ConnectedPair pair(Loopback4());
    // Whoever holds the descriptor number must be able to go on using it after the disconnect.
    const int before = pair.client.fd();
    ASSERT_EQ(pair.client->Disconnect(), 0);
    EXPECT_EQ(pair.client.fd(), before);
    OsEndPoint remote;
    // The number is the same but the connection is gone: the socket behind it has no peer.
    EXPECT_EQ(pair.client->GetRemoteEndPoint(&remote), 1);
    EXPECT_EQ(pair.client->lastError, WSAENOTCONN);
    // The new socket is of the same type as the one it replaced.
    EXPECT_EQ(IntegerOption(pair.client.fd(), SOL_SOCKET, SO_TYPE), SOCK_STREAM);
}
} // namespace
