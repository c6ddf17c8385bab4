// The socket calls of System.dll over loopback, with the class library's "System" assembly declared for the test.
#include "Libraries/libcorvan/icalls/System/System.ComponentModel/Win32Error.h"
#include "Libraries/libcorvan/icalls/System/System.Net.Sockets/Socket.h"
#include "Libraries/libcorvan/icalls/System/System.Net.Sockets/SocketOperations.h"
#include "Libraries/libcorvan/os/OsSocketErrors.h"
#include "Libraries/libcorvan/os/OsSocketOptions.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/SocketPolling.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace corvan::icalls
{
namespace
{
using System::Net::Sockets::Socket;
using Bytes = std::vector<uint8_t>;

// The class library's numbers.
constexpr int32_t kInterNetwork = 2;
constexpr int32_t kInterNetworkV6 = 23;
constexpr int32_t kUnixFamily = 1;
constexpr int32_t kStream = 1;
constexpr int32_t kDatagram = 2;
constexpr int32_t kTcp = 6;
constexpr int32_t kUdp = 17;
constexpr int32_t kInvalidHandle = 6;

class SocketCallsTest : public vm::testing::ObjectRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        return vm::fixtures::MetadataCacheFixture::ReadText(CORVAN_SYSTEM_DECLARATION);
    }

    void TearDown() override
    {
        int32_t error = 0;
        for (intptr_t handle : m_Handles)
            Socket::Close(handle, &error);
        ObjectRuntimeTest::TearDown();
    }

    intptr_t NewSocket(int32_t family, int32_t type, int32_t protocol)
    {
        int32_t error = -1;
        const intptr_t handle = Socket::Create(nullptr, family, type, protocol, &error);
        EXPECT_NE(handle, 0) << error;
        EXPECT_EQ(error, 0);
        m_Handles.push_back(handle);
        return handle;
    }

    intptr_t Keep(intptr_t handle)
    {
        m_Handles.push_back(handle);
        return handle;
    }

    ManagedArrayHeader* ByteArray(const Bytes& bytes)
    {
        ManagedArrayHeader* array = vm::NewVectorOf(Core().byte_class, static_cast<int64_t>(bytes.size()));
        if (!bytes.empty())
            memcpy(vm::ArrayFirstElement(array), bytes.data(), bytes.size());
        return array;
    }

    static Bytes BytesOf(ManagedArrayHeader* array)
    {
        const auto* first = static_cast<const uint8_t*>(vm::ArrayFirstElement(array));
        return Bytes(first, first + array->max_length);
    }

    CorvanObject* Address(const Bytes& bytes)
    {
        CorvanObject* address = vm::AllocateManagedObject(Class("System.Net", "SocketAddress"));
        *Field<ManagedArrayHeader*>(address, "data") = ByteArray(bytes);
        return address;
    }

    static Bytes AddressBytes(CorvanObject* address)
    {
        if (address == nullptr)
            return {};
        return BytesOf(*Field<ManagedArrayHeader*>(address, "data"));
    }

    static Bytes Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port)
    {
        return {2, 0, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port), a, b, c, d};
    }

    static uint16_t PortOf(const Bytes& address) { return static_cast<uint16_t>(address[2] << 8 | address[3]); }

    template <typename Value>
    static Value* Field(CorvanObject* object, const char* name)
    {
        const VmFieldRecord* field = vm::ClassFieldByName(vm::ObjectClass(object), name);
        EXPECT_NE(field, nullptr) << name;
        return reinterpret_cast<Value*>(reinterpret_cast<uint8_t*>(object) + vm::FieldGetOffset(field));
    }

    // A managed Socket object holding `handle`.
    CorvanObject* SocketObject(intptr_t handle)
    {
        CorvanObject* socket = vm::AllocateManagedObject(Class("System.Net.Sockets", "Socket"));
        *Field<intptr_t>(socket, "socket") = handle;
        return socket;
    }

    ManagedArrayHeader* SocketArray(const std::vector<CorvanObject*>& sockets)
    {
        ManagedArrayHeader* array =
            vm::NewVectorOf(Class("System.Net.Sockets", "Socket"), static_cast<int64_t>(sockets.size()));
        auto** slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(array));
        for (size_t i = 0; i < sockets.size(); ++i)
            slots[i] = sockets[i];
        return array;
    }

    struct Pair
    {
        intptr_t listener, client, server;
    };

    // A connected TCP pair over 127.0.0.1; the connection is queued by the listener before it is accepted.
    Pair ConnectedPair()
    {
        Pair pair{};
        int32_t error = -1;
        pair.listener = NewSocket(kInterNetwork, kStream, kTcp);
        Socket::Bind(pair.listener, Address(Ipv4(127, 0, 0, 1, 0)), &error);
        EXPECT_EQ(error, 0);
        Socket::Listen(pair.listener, 4, &error);
        EXPECT_EQ(error, 0);
        CorvanObject* bound = Socket::GetLocalEndPoint(pair.listener, &error);
        pair.client = NewSocket(kInterNetwork, kStream, kTcp);
        Socket::Connect(pair.client, bound, &error);
        EXPECT_EQ(error, 0);
        pair.server = Keep(Socket::Accept(pair.listener, &error, true));
        EXPECT_EQ(error, 0);
        EXPECT_NE(pair.server, 0);
        return pair;
    }

    std::vector<intptr_t> m_Handles;
};

TEST_F(SocketCallsTest, CreateChecksFamilyTypeAndProtocol)
{
    struct Case
    {
        int32_t family, type, protocol, error;
    };
    for (const Case& c : {Case{26, kStream, 0, os::WSAEAFNOSUPPORT}, // known to the class library, not to the system
                          Case{3, kStream, 0, os::WSAEAFNOSUPPORT}, Case{kInterNetwork, 0, 0, os::WSAESOCKTNOSUPPORT},
                          Case{kInterNetwork, 6, 0, os::WSAESOCKTNOSUPPORT},
                          Case{kInterNetwork, kStream, 255, os::WSAEPROTONOSUPPORT}})
    {
        int32_t error = 0;
        EXPECT_EQ(Socket::Create(nullptr, c.family, c.type, c.protocol, &error), 0);
        EXPECT_EQ(error, c.error) << c.family << " " << c.type << " " << c.protocol;
    }

    const intptr_t handle = NewSocket(kInterNetworkV6, kDatagram, kUdp);
    int32_t error = -1;
    Socket::Close(handle, &error);
    EXPECT_EQ(error, 0);
    Socket::Close(handle, &error);
    EXPECT_EQ(error, kInvalidHandle);
    Socket::Close(0, &error);
    EXPECT_EQ(error, 0);
}

TEST_F(SocketCallsTest, UnknownHandlesGiveInvalidHandleAndNeutralResults)
{
    ManagedArrayHeader* buffer = ByteArray(Bytes(4));
    for (intptr_t handle : {intptr_t{0}, intptr_t{-3}, intptr_t{987654}})
    {
        int32_t error = 0;
        EXPECT_EQ(Socket::Accept(handle, &error, true), 0);
        EXPECT_EQ(error, kInvalidHandle);
        error = 0;
        EXPECT_EQ(Socket::Receive(handle, buffer, 0, 4, 0, &error), 0);
        EXPECT_EQ(error, kInvalidHandle);
        error = 0;
        EXPECT_EQ(Socket::GetAvailable(handle, &error), 0);
        EXPECT_EQ(error, kInvalidHandle);
        error = 0;
        EXPECT_FALSE(Socket::Poll(handle, 0, 0, &error));
        EXPECT_EQ(error, kInvalidHandle);
        error = 0;
        EXPECT_EQ(Socket::GetLocalEndPoint(handle, &error), nullptr);
        EXPECT_EQ(error, kInvalidHandle);
        error = 0;
        Socket::Listen(handle, 1, &error);
        EXPECT_EQ(error, kInvalidHandle);
        EXPECT_FALSE(Socket::SendFile(handle, vm::NewStringFromUtf8("/dev/null"), nullptr, nullptr, 0));
    }
}

TEST_F(SocketCallsTest, EndPointsBecomeSocketAddressBytes)
{
    int32_t error = -1;
    const intptr_t v4 = NewSocket(kInterNetwork, kStream, kTcp);
    Socket::Bind(v4, Address(Ipv4(127, 0, 0, 1, 0)), &error);
    ASSERT_EQ(error, 0);
    const Bytes local = AddressBytes(Socket::GetLocalEndPoint(v4, &error));
    ASSERT_EQ(error, 0);
    ASSERT_EQ(local.size(), 8u);
    EXPECT_NE(PortOf(local), 0);
    EXPECT_EQ(local, Ipv4(127, 0, 0, 1, PortOf(local)));

    const intptr_t v6 = NewSocket(kInterNetworkV6, kDatagram, kUdp);
    Bytes loopback6(28, 0);
    loopback6[0] = kInterNetworkV6;
    loopback6[23] = 1;
    Socket::Bind(v6, Address(loopback6), &error);
    ASSERT_EQ(error, 0);
    Bytes bound6 = AddressBytes(Socket::GetLocalEndPoint(v6, &error));
    ASSERT_EQ(bound6.size(), 28u);
    EXPECT_NE(PortOf(bound6), 0);
    bound6[2] = bound6[3] = 0;
    EXPECT_EQ(bound6, loopback6);

    // Not connected: no remote end point.
    EXPECT_EQ(Socket::GetRemoteEndPoint(v4, &error), nullptr);
    EXPECT_EQ(error, os::WSAENOTCONN);
}

TEST_F(SocketCallsTest, MalformedAddressesRaiseSystemException)
{
    const intptr_t handle = NewSocket(kInterNetwork, kStream, kTcp);
    Bytes unixTooLong(257, 'a');
    unixTooLong[0] = kUnixFamily;
    unixTooLong[1] = 0;
    Bytes ipv6Short(27, 0);
    ipv6Short[0] = kInterNetworkV6;
    for (const Bytes& bytes : {Bytes{}, Bytes{2}, Bytes{2, 0, 0, 80, 127, 0, 0}, ipv6Short, unixTooLong})
    {
        int32_t error = 0;
        CorvanObject* raised = vm::testing::RaisedBy([&] { Socket::Bind(handle, Address(bytes), &error); });
        EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.SystemException") << bytes.size();
    }
    int32_t error = 0;
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { Socket::Connect(handle, nullptr, &error); })),
              "System.SystemException");

    // Families without an address form: IPX, one beyond the class library's range, and one without an index.
    for (const Bytes& bytes : {Bytes{6, 0, 0, 0, 0, 0, 0, 0}, Bytes{29, 0, 0, 0, 0, 0, 0, 0},
                               Bytes{26, 0, 0, 0, 0, 0, 0, 0}})
    {
        error = 0;
        Socket::Bind(handle, Address(bytes), &error);
        EXPECT_EQ(error, os::WSAEAFNOSUPPORT) << int(bytes[0]);
    }
}

TEST_F(SocketCallsTest, ConnectionRefusedAndItsMessage)
{
    int32_t error = -1;
    const intptr_t holder = NewSocket(kInterNetwork, kStream, kTcp);
    Socket::Bind(holder, Address(Ipv4(127, 0, 0, 1, 0)), &error);
    CorvanObject* bound = Socket::GetLocalEndPoint(holder, &error);
    const intptr_t client = NewSocket(kInterNetwork, kStream, kTcp);
    Socket::Connect(client, bound, &error);
    EXPECT_EQ(error, os::WSAECONNREFUSED);
    EXPECT_EQ(vm::StringToUtf8(System::ComponentModel::Win32Error::GetMessage(error)), "Connection refused");
}

TEST_F(SocketCallsTest, SendAndReceiveCheckTheirRanges)
{
    const Pair pair = ConnectedPair();
    int32_t error = -1;
    ManagedArrayHeader* out = ByteArray({'x', 'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(Socket::Send(pair.client, out, 1, 5, 0, &error), 5);
    EXPECT_EQ(error, 0);

    ManagedArrayHeader* in = ByteArray(Bytes(10, 0));
    struct Range
    {
        int32_t offset, count;
    };
    for (const Range& r : {Range{8, 4}, Range{-1, 2}, Range{0, -1}, Range{11, 0}, Range{INT32_MAX, 2}})
    {
        error = -1;
        EXPECT_EQ(Socket::Receive(pair.server, in, r.offset, r.count, 0, &error), 0) << r.offset << " " << r.count;
        EXPECT_EQ(error, 0);
        error = -1;
        EXPECT_EQ(Socket::Send(pair.server, in, r.offset, r.count, 0, &error), 0);
        EXPECT_EQ(error, 0);
    }
    EXPECT_EQ(Socket::Receive(pair.server, nullptr, 0, 0, 0, &error), 0);

    int32_t waiting = 0;
    for (int i = 0; i < 100 && waiting < 5; ++i)
        if ((waiting = Socket::GetAvailable(pair.server, &error)) < 5)
            usleep(5000);
    EXPECT_EQ(waiting, 5);
    EXPECT_EQ(Socket::Receive(pair.server, in, 5, 5, 0, &error), 5);
    EXPECT_EQ(BytesOf(in), (Bytes{0, 0, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'}));

    EXPECT_EQ(Socket::Receive(pair.server, in, 0, 4, 0x40, &error), 0);
    EXPECT_EQ(error, os::WSAEOPNOTSUPP);

    Socket::Shutdown(pair.server, 0, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Socket::Receive(pair.server, in, 0, 10, 0, &error), 0);
    EXPECT_EQ(error, os::WSAEINTR);
}

TEST_F(SocketCallsTest, DatagramsCarryTheSendersAddress)
{
    int32_t error = -1;
    const intptr_t a = NewSocket(kInterNetwork, kDatagram, kUdp);
    const intptr_t b = NewSocket(kInterNetwork, kDatagram, kUdp);
    Socket::Bind(a, Address(Ipv4(127, 0, 0, 1, 0)), &error);
    Socket::Bind(b, Address(Ipv4(127, 0, 0, 1, 0)), &error);
    CorvanObject* aAddress = Socket::GetLocalEndPoint(a, &error);
    CorvanObject* bAddress = Socket::GetLocalEndPoint(b, &error);

    ManagedArrayHeader* payload = ByteArray({'p', 'i', 'n', 'g'});
    EXPECT_EQ(Socket::SendTo(a, payload, 0, 4, 0, bAddress, &error), 4);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Socket::SendTo(a, payload, 2, 3, 0, bAddress, &error), 0); // past the end
    EXPECT_EQ(error, 0);

    ManagedArrayHeader* in = ByteArray(Bytes(8, 0));
    CorvanObject* sender = Address(Ipv4(0, 0, 0, 0, 0));
    CorvanObject* given = sender;
    EXPECT_EQ(Socket::ReceiveFrom(b, in, 2, 6, 0, &sender, &error), 4);
    EXPECT_EQ(error, 0);
    EXPECT_NE(sender, given);
    EXPECT_EQ(AddressBytes(sender), AddressBytes(aAddress));
    EXPECT_EQ(BytesOf(in), (Bytes{0, 0, 'p', 'i', 'n', 'g', 0, 0}));
}

TEST_F(SocketCallsTest, UnixDomainSocketsByPath)
{
    char pattern[] = "/tmp/corvan-socket-calls-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/listener";
    Bytes address{kUnixFamily, 0};
    address.insert(address.end(), path.begin(), path.end());
    address.push_back(0);

    int32_t error = -1;
    const intptr_t listener = NewSocket(kUnixFamily, kStream, 0);
    Socket::Bind(listener, Address(address), &error);
    ASSERT_EQ(error, 0);
    Socket::Listen(listener, 2, &error);
    EXPECT_EQ(AddressBytes(Socket::GetLocalEndPoint(listener, &error)), address);
    const intptr_t client = NewSocket(kUnixFamily, kStream, 0);
    Socket::Connect(client, Address(address), &error);
    EXPECT_EQ(error, 0);
    const intptr_t server = Keep(Socket::Accept(listener, &error, true));
    EXPECT_EQ(Socket::Send(client, ByteArray({'u'}), 0, 1, 0, &error), 1);
    ManagedArrayHeader* in = ByteArray(Bytes(1, 0));
    EXPECT_EQ(Socket::Receive(server, in, 0, 1, 0, &error), 1);
    EXPECT_EQ(BytesOf(in), Bytes{'u'});

    // A path the system's address record cannot hold is refused, whatever the class library allowed.
    Bytes tooLong{kUnixFamily, 0};
    tooLong.insert(tooLong.end(), 200, 'z');
    tooLong.push_back(0);
    const intptr_t other = NewSocket(kUnixFamily, kStream, 0);
    Socket::Bind(other, Address(tooLong), &error);
    EXPECT_EQ(error, os::WSAEINVAL);

    unlink(path.c_str());
    rmdir(pattern);
}

TEST_F(SocketCallsTest, SelectReturnsTheReadyGroups)
{
    const Pair pair = ConnectedPair();
    CorvanObject* quiet = SocketObject(pair.server);   // nothing to read, no error
    CorvanObject* writable = SocketObject(pair.client); // room to write
    int32_t error = -1;

    ManagedArrayHeader* sockets = SocketArray({quiet, nullptr, writable, nullptr, quiet, nullptr});
    Socket::Select(&sockets, 1000000, &error);
    EXPECT_EQ(error, 0);
    ASSERT_NE(sockets, nullptr);
    ASSERT_EQ(sockets->max_length, 4u);
    auto** result = static_cast<CorvanObject**>(vm::ArrayFirstElement(sockets));
    EXPECT_EQ(result[0], nullptr);
    EXPECT_EQ(result[1], writable);
    EXPECT_EQ(result[2], nullptr);
    EXPECT_EQ(result[3], nullptr);
    EXPECT_EQ(sockets->object.klass, vm::GetVectorClass(Class("System.Net.Sockets", "Socket")));

    // Readable after data arrives, in the first group.
    EXPECT_EQ(Socket::Send(pair.client, ByteArray({1}), 0, 1, 0, &error), 1);
    sockets = SocketArray({quiet, nullptr, nullptr});
    Socket::Select(&sockets, 1000000, &error);
    ASSERT_EQ(sockets->max_length, 4u);
    EXPECT_EQ(static_cast<CorvanObject**>(vm::ArrayFirstElement(sockets))[0], quiet);

    // A fourth null is refused and leaves the array alone; no sockets at all poll nothing.
    ManagedArrayHeader* malformed = SocketArray({quiet, nullptr, nullptr, nullptr, nullptr});
    ManagedArrayHeader* given = malformed;
    Socket::Select(&malformed, 0, &error);
    EXPECT_EQ(error, os::WSAEFAULT);
    EXPECT_EQ(malformed, given);
    ManagedArrayHeader* empty = SocketArray({nullptr, nullptr, nullptr});
    given = empty;
    Socket::Select(&empty, 0, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(empty, given);
}

TEST_F(SocketCallsTest, PollModes)
{
    const Pair pair = ConnectedPair();
    int32_t error = -1;
    EXPECT_TRUE(Socket::Poll(pair.client, 1, 0, &error));
    EXPECT_FALSE(Socket::Poll(pair.client, 0, 0, &error));
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(Socket::Poll(pair.client, 3, 0, &error));
    EXPECT_EQ(error, os::WSAEFAULT);
}

TEST_F(SocketCallsTest, OptionObjectsAndBytes)
{
    const intptr_t handle = NewSocket(kInterNetwork, kStream, kTcp);
    int32_t error = -1;
    CorvanObject* value = nullptr;
    Socket::GetOptionObject(handle, os::kOptionLevelSocket, os::kOptionReuseAddress, &value, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(vm::ObjectClass(value), Core().int32_class);
    EXPECT_EQ(*static_cast<int32_t*>(vm::UnboxValuePointer(value)), 1);

    CorvanObject* linger = vm::AllocateManagedObject(Class("System.Net.Sockets", "LingerOption"));
    *Field<bool>(linger, "enabled") = true;
    *Field<int32_t>(linger, "seconds") = 9;
    Socket::SetOption(handle, os::kOptionLevelSocket, os::kOptionLinger, linger, nullptr, 0, &error);
    ASSERT_EQ(error, 0);
    Socket::GetOptionObject(handle, os::kOptionLevelSocket, os::kOptionLinger, &value, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(vm::ObjectClass(value), Class("System.Net.Sockets", "LingerOption"));
    EXPECT_TRUE(*Field<bool>(value, "enabled"));
    EXPECT_EQ(*Field<int32_t>(value, "seconds"), 9);

    // The byte array wins over the integer; the integer is used without an object.
    Socket::SetOption(handle, os::kOptionLevelSocket, os::kOptionReceiveTimeout, nullptr, ByteArray({0xDC, 0x05, 0, 0}),
                      77, &error);
    ASSERT_EQ(error, 0);
    ManagedArrayHeader* read = ByteArray(Bytes(4, 0xFF));
    Socket::GetOptionBytes(handle, os::kOptionLevelSocket, os::kOptionReceiveTimeout, &read, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(BytesOf(read), (Bytes{0xDC, 0x05, 0, 0})); // 1500
    Socket::SetOption(handle, os::kOptionLevelSocket, os::kOptionReceiveTimeout, nullptr, nullptr, 2000, &error);
    Socket::GetOptionObject(handle, os::kOptionLevelSocket, os::kOptionReceiveTimeout, &value, &error);
    EXPECT_EQ(*static_cast<int32_t*>(vm::UnboxValuePointer(value)), 2000);

    // Any other object, or a membership object without its addresses, is an invalid argument.
    Socket::SetOption(handle, os::kOptionLevelSocket, 8, linger, nullptr, 0, &error);
    EXPECT_EQ(error, os::WSAEINVAL);
    CorvanObject* membership = vm::AllocateManagedObject(Class("System.Net.Sockets", "MulticastOption"));
    Socket::SetOption(handle, os::kOptionLevelIp, os::kOptionIpAddMembership, membership, nullptr, 0, &error);
    EXPECT_EQ(error, os::WSAEINVAL);
    Socket::SetOption(handle, os::kOptionLevelSocket, 64, nullptr, nullptr, 1, &error);
    EXPECT_EQ(error, os::WSAENOPROTOOPT);
}

TEST_F(SocketCallsTest, MulticastMembershipReadsTheAddresses)
{
    const intptr_t handle = NewSocket(kInterNetwork, kDatagram, kUdp);
    CorvanObject* group = vm::AllocateManagedObject(Class("System.Net", "IPAddress"));
    *Field<int64_t>(group, "m_Address") = 0x010000EF; // 239.0.0.1 as the class library keeps it
    CorvanObject* local = vm::AllocateManagedObject(Class("System.Net", "IPAddress"));
    *Field<int64_t>(local, "m_Address") = 0x0100007F; // 127.0.0.1
    CorvanObject* membership = vm::AllocateManagedObject(Class("System.Net.Sockets", "MulticastOption"));
    *Field<CorvanObject*>(membership, "group") = group;
    *Field<CorvanObject*>(membership, "local") = local;
    int32_t error = -1;
    Socket::SetOption(handle, os::kOptionLevelIp, os::kOptionIpAddMembership, membership, nullptr, 0, &error);
    if (error == 0)
    {
        Socket::SetOption(handle, os::kOptionLevelIp, os::kOptionIpDropMembership, membership, nullptr, 0, &error);
        EXPECT_EQ(error, 0);
    }
    else // a system without multicast on loopback: the request still reached it
        EXPECT_NE(error, os::WSAEINVAL);
}

TEST_F(SocketCallsTest, IoctlAndBufferLists)
{
    const Pair pair = ConnectedPair();
    int32_t error = -1;
    EXPECT_EQ(Socket::Ioctl(pair.server, 21537, ByteArray({1, 0, 0, 0}), nullptr, &error), -1);
    EXPECT_EQ(error, 0);

    VmClassRecord* bufferClass = ClassNamed("System.Net.Sockets.Socket/WSABUF");
    ASSERT_NE(bufferClass, nullptr);
    ManagedArrayHeader* first = ByteArray({'a', 'b'});
    ManagedArrayHeader* second = ByteArray({'c'});
    ManagedArrayHeader* list = vm::NewVectorOf(bufferClass, 2);
    struct Record
    {
        int32_t length;
        void* data;
    };
    auto* records = static_cast<Record*>(vm::ArrayFirstElement(list));
    records[0] = {2, vm::ArrayFirstElement(first)};
    records[1] = {1, vm::ArrayFirstElement(second)};
    EXPECT_EQ(Socket::SendVector(pair.client, list, 0, &error), 3);
    EXPECT_EQ(error, 0);

    ManagedArrayHeader* output = ByteArray(Bytes(4, 0));
    int32_t written = 0;
    for (int i = 0; i < 100; ++i)
    {
        written = Socket::Ioctl(pair.server, FIONREAD, nullptr, output, &error);
        int32_t waiting = 0;
        memcpy(&waiting, vm::ArrayFirstElement(output), sizeof(waiting));
        if (waiting == 3)
            break;
        usleep(5000);
    }
    EXPECT_EQ(written, 4);
    EXPECT_EQ(BytesOf(output), (Bytes{3, 0, 0, 0}));

    ManagedArrayHeader* in1 = ByteArray(Bytes(1, 0));
    ManagedArrayHeader* in2 = ByteArray(Bytes(4, 0));
    records[0] = {1, vm::ArrayFirstElement(in1)};
    records[1] = {4, vm::ArrayFirstElement(in2)};
    EXPECT_EQ(Socket::ReceiveVector(pair.server, list, 0, &error), 3);
    EXPECT_EQ(BytesOf(in1), Bytes{'a'});
    EXPECT_EQ(BytesOf(in2), (Bytes{'b', 'c', 0, 0}));

    records[0].length = -1;
    EXPECT_EQ(Socket::ReceiveVector(pair.server, list, 0, &error), 0);
    EXPECT_EQ(error, os::WSAEFAULT);
    EXPECT_EQ(Socket::SendVector(pair.client, ByteArray({1, 2}), 0, &error), 0); // not a buffer list
    EXPECT_EQ(error, os::WSAEFAULT);
}

TEST_F(SocketCallsTest, SendFileWithBuffersAndDisconnect)
{
    char path[] = "/tmp/corvan-sendfile-XXXXXX";
    const int file = mkstemp(path);
    ASSERT_NE(file, -1);
    ASSERT_EQ(write(file, "body", 4), 4);
    close(file);

    const Pair pair = ConnectedPair();
    EXPECT_FALSE(Socket::SendFile(pair.client, nullptr, nullptr, nullptr, 0));
    EXPECT_TRUE(Socket::SendFile(pair.client, vm::NewStringFromUtf8(path), ByteArray({'['}), ByteArray({']'}), 1));
    ManagedArrayHeader* in = ByteArray(Bytes(6, 0));
    int32_t error = -1, got = 0;
    for (int i = 0; i < 100 && got < 6; ++i)
    {
        const int32_t part = Socket::Receive(pair.server, in, got, 6 - got, 0, &error);
        if (part <= 0)
            break;
        got += part;
    }
    EXPECT_EQ(BytesOf(in), (Bytes{'[', 'b', 'o', 'd', 'y', ']'}));
    // Disconnected afterwards: a fresh, unconnected socket under the same handle.
    EXPECT_EQ(Socket::GetRemoteEndPoint(pair.client, &error), nullptr);
    EXPECT_EQ(error, os::WSAENOTCONN);
    EXPECT_FALSE(Socket::SendFile(pair.server, vm::NewStringFromUtf8("/nonexistent/file"), nullptr, nullptr, 0));
    unlink(path);
}
TEST_F(SocketCallsTest, PoolThreadsTransferThroughTheSocketLayer)
{
    // The declared operation class is the layout the thread pool reads.
    VmClassRecord* operationClass = ClassNamed("System.Net.Sockets.Socket/SocketAsyncResult");
    ASSERT_NE(operationClass, nullptr);
    CorvanObject* operation = vm::AllocateManagedObject(operationClass);
    EXPECT_EQ(operationClass->instance_size, sizeof(vm::SocketOperationObject));
    struct Expected
    {
        const char* name;
        size_t offset;
    };
    for (const Expected& e : {Expected{"socket", offsetof(vm::SocketOperationObject, socket)},
                              Expected{"buffer", offsetof(vm::SocketOperationObject, buffer)},
                              Expected{"size", offsetof(vm::SocketOperationObject, size)},
                              Expected{"total", offsetof(vm::SocketOperationObject, total)},
                              Expected{"error", offsetof(vm::SocketOperationObject, error)},
                              Expected{"operation", offsetof(vm::SocketOperationObject, operation)},
                              Expected{"blocking", offsetof(vm::SocketOperationObject, blocking)},
                              Expected{"async_result", offsetof(vm::SocketOperationObject, async_result)}})
        EXPECT_EQ(reinterpret_cast<uint8_t*>(Field<uint8_t>(operation, e.name)) - reinterpret_cast<uint8_t*>(operation),
                  static_cast<ptrdiff_t>(e.offset))
            << e.name;

    System::Net::Sockets::InstallSocketOperationHooks();
    const Pair pair = ConnectedPair();
    auto* fields = reinterpret_cast<vm::SocketOperationObject*>(operation);
    fields->socket = pair.client;
    fields->buffer = ByteArray({'-', 'a', 's', 'y', 'n', 'c'});
    fields->offset = 1;
    fields->size = 5;
    fields->operation = vm::kSocketOperationSend;
    vm::PerformSocketOperation(operation);
    EXPECT_EQ(fields->error, 0);
    EXPECT_EQ(fields->total, 5);

    fields->socket = pair.server;
    fields->buffer = ByteArray(Bytes(5, 0));
    fields->offset = 0;
    fields->operation = vm::kSocketOperationReceive;
    vm::PerformSocketOperation(operation);
    EXPECT_EQ(fields->error, 0);
    EXPECT_EQ(fields->total, 5);
    EXPECT_EQ(BytesOf(fields->buffer), (Bytes{'a', 's', 'y', 'n', 'c'}));

    fields->socket = 424242;
    vm::PerformSocketOperation(operation);
    EXPECT_EQ(fields->error, kInvalidHandle);
    EXPECT_EQ(fields->total, 0);
    vm::SetSocketOperationHooks(vm::SocketOperationHooks{});
}
} // namespace
} // namespace corvan::icalls
