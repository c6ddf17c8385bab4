// Creating, binding, connecting, closing, options, polls and selects of the socket calls.
#include "Libraries/libcorvan/icalls/System/System.Net.Sockets/Socket.h"

#include "Libraries/libcorvan/icalls/System/SystemClasses.h"
#include "Libraries/libcorvan/icalls/System/System.Net.Sockets/SocketCallScope.h"
#include "Libraries/libcorvan/icalls/System/System.Net/SocketAddressBytes.h"
#include "Libraries/libcorvan/os/OsSocketErrors.h"
#include "Libraries/libcorvan/os/OsSocketOptions.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <memory>
#include <vector>

namespace corvan::icalls::System::Net::Sockets
{
namespace
{
// The ioctl command the class library never lets through (it would change blocking behind the socket's back).
constexpr int32_t kRefusedIoctlCommand = 21537;

// An array's elements and length; none for a null array.
uint8_t* ArrayBytes(ManagedArrayHeader* array, int32_t* length)
{
    *length = array != nullptr ? static_cast<int32_t>(vm::ArrayByteLength(array)) : 0;
    return array != nullptr ? static_cast<uint8_t*>(vm::ArrayFirstElement(array)) : nullptr;
}

// The 32-bit IPv4 address an address object keeps in "m_Address"; false without one.
bool AddressOf(CorvanObject* address, uint32_t* value)
{
    if (const auto* wide = InstanceFieldAs<int64_t>(address, "m_Address", kElementI8))
        *value = static_cast<uint32_t>(*wide);
    else if (const auto* narrow = InstanceFieldAs<int32_t>(address, "m_Address", kElementI4))
        *value = static_cast<uint32_t>(*narrow);
    else
        return false;
    return true;
}

int32_t SetMembership(os::OsSocket* socket, int32_t level, int32_t name, CorvanObject* option)
{
    auto* const* group = InstanceFieldAs<CorvanObject*>(option, "group", kElementClass);
    auto* const* local = InstanceFieldAs<CorvanObject*>(option, "local", kElementClass);
    uint32_t groupAddress = 0, localAddress = 0;
    if (group == nullptr || local == nullptr || !AddressOf(*group, &groupAddress))
        return os::WSAEINVAL;
    // A membership without a local address joins on any interface.
    if (*local != nullptr && !AddressOf(*local, &localAddress))
        return os::WSAEINVAL;
    return socket->SetMembershipOption(level, name, groupAddress, localAddress) == 0 ? 0 : socket->lastError;
}

int32_t SetLinger(os::OsSocket* socket, int32_t level, int32_t name, CorvanObject* option)
{
    const auto* enabled = InstanceFieldAs<bool>(option, "enabled", kElementBoolean);
    const auto* seconds = InstanceFieldAs<int32_t>(option, "seconds", kElementI4);
    if (enabled == nullptr || seconds == nullptr)
        return os::WSAEINVAL;
    return socket->SetLingerOption(level, name, *enabled, *seconds) == 0 ? 0 : socket->lastError;
}

int16_t SelectEvents(int group)
{
    static const int16_t kEvents[3] = {os::kPollReadable, os::kPollWritable, os::kPollError};
    return kEvents[group];
}

// Whether a polled socket of the group is ready in the group's sense.
bool SelectReady(int group, int16_t returned)
{
    switch (group)
    {
        case 0: return (returned & (os::kPollReadable | os::kPollError)) != 0;
        case 1: return (returned & (os::kPollWritable | os::kPollError)) != 0;
        default: return (returned & os::kPollError) != 0;
    }
}

// A new socket address of the socket's local or remote end; null with WSAEAFNOSUPPORT when it cannot be expressed.
CorvanObject* EndPointObject(intptr_t handle, int32_t* error, int (os::OsSocket::*query)(os::OsEndPoint*))
{
    SocketCallScope call(handle, error);
    os::OsEndPoint endPoint;
    if (call.Socket() == nullptr || !call.Succeeded((call.Socket()->*query)(&endPoint)))
        return nullptr;
    CorvanObject* address = Net::SocketAddressFromEndPoint(endPoint);
    if (address == nullptr)
        call.Fail(os::WSAEAFNOSUPPORT);
    return address;
}

// The handles a select holds while it polls.
class HeldHandles
{
public:
    ~HeldHandles()
    {
        for (uint32_t handle : m_Handles)
            os::OsSocketHandles::Release(handle);
    }
    // The socket's descriptor while it is held; -1 for a handle the table does not know.
    int32_t Hold(intptr_t handle)
    {
        if (handle <= 0 || static_cast<uintptr_t>(handle) > UINT32_MAX)
            return -1;
        os::OsSocket* socket = os::OsSocketHandles::Acquire(static_cast<uint32_t>(handle));
        if (socket == nullptr)
            return -1;
        m_Handles.push_back(static_cast<uint32_t>(handle));
        return socket->descriptor;
    }

private:
    std::vector<uint32_t> m_Handles;
};
} // namespace

intptr_t Socket::Create(CorvanObject*, int32_t family, int32_t type, int32_t protocol, int32_t* error)
{
    *error = 0;
    const int32_t familyIndex = os::FamilyIndexOfLibraryFamily(family);
    if (familyIndex == -1)
    {
        *error = os::WSAEAFNOSUPPORT;
        return 0;
    }
    if (type < 1 || type > 5)
    {
        *error = os::WSAESOCKTNOSUPPORT;
        return 0;
    }
    if (!os::IsKnownSocketProtocol(protocol))
    {
        *error = os::WSAEPROTONOSUPPORT;
        return 0;
    }
    auto socket = std::make_unique<os::OsSocket>();
    if (socket->Create(familyIndex, type - 1, protocol) != 0)
    {
        *error = socket->lastError;
        return 0;
    }
    return os::OsSocketHandles::Register(socket.release());
}

intptr_t Socket::Accept(intptr_t handle, int32_t* error, bool)
{
    SocketCallScope call(handle, error);
    if (call.Socket() == nullptr)
        return 0;
    os::OsSocket* accepted = nullptr;
    if (!call.Succeeded(call.Socket()->Accept(&accepted)))
        return 0;
    return os::OsSocketHandles::Register(accepted);
}

int32_t Socket::GetAvailable(intptr_t handle, int32_t* error)
{
    SocketCallScope call(handle, error);
    int32_t count = 0;
    if (call.Socket() == nullptr || !call.Succeeded(call.Socket()->GetAvailable(&count)))
        return 0;
    return count;
}

void Socket::Bind(intptr_t handle, CorvanObject* socketAddress, int32_t* error)
{
    SocketCallScope call(handle, error);
    os::OsEndPoint endPoint;
    if (call.Socket() != nullptr && Net::EndPointFromSocketAddress(socketAddress, &endPoint, error))
        call.Succeeded(call.Socket()->Bind(endPoint));
}

void Socket::Connect(intptr_t handle, CorvanObject* socketAddress, int32_t* error)
{
    SocketCallScope call(handle, error);
    os::OsEndPoint endPoint;
    if (call.Socket() != nullptr && Net::EndPointFromSocketAddress(socketAddress, &endPoint, error))
        call.Succeeded(call.Socket()->Connect(endPoint));
}

void Socket::SetBlocking(intptr_t handle, bool blocking, int32_t* error)
{
    SocketCallScope call(handle, error);
    if (call.Socket() != nullptr)
        call.Succeeded(call.Socket()->SetBlocking(blocking));
}

void Socket::Close(intptr_t handle, int32_t* error)
{
    *error = 0;
    if (handle == 0)
        return;
    SocketCallScope call(handle, error);
    if (call.Socket() == nullptr)
        return;
    call.Socket()->Close();
    // The scope gives back this call's own use; the registration goes once, however often the socket is closed.
    os::OsSocketHandles::Unregister(call.Handle());
}

void Socket::Disconnect(intptr_t handle, bool, int32_t* error)
{
    SocketCallScope call(handle, error);
    if (call.Socket() != nullptr)
        call.Succeeded(call.Socket()->Disconnect());
}

void Socket::Listen(intptr_t handle, int32_t backlog, int32_t* error)
{
    SocketCallScope call(handle, error);
    if (call.Socket() != nullptr)
        call.Succeeded(call.Socket()->Listen(backlog));
}

void Socket::Shutdown(intptr_t handle, int32_t how, int32_t* error)
{
    SocketCallScope call(handle, error);
    if (call.Socket() != nullptr)
        call.Succeeded(call.Socket()->Shutdown(how));
}

void Socket::GetOptionBytes(intptr_t handle, int32_t level, int32_t name, ManagedArrayHeader** value,
                            int32_t* error)
{
    SocketCallScope call(handle, error);
    if (call.Socket() == nullptr)
        return;
    int32_t length = 0;
    uint8_t* bytes = ArrayBytes(value != nullptr ? *value : nullptr, &length);
    call.Succeeded(call.Socket()->GetOption(level, name, bytes, &length));
}

void Socket::GetOptionObject(intptr_t handle, int32_t level, int32_t name, CorvanObject** value, int32_t* error)
{
    SocketCallScope call(handle, error);
    if (call.Socket() == nullptr)
        return;
    int32_t first = 0, second = 0;
    if (!call.Succeeded(call.Socket()->GetOption(level, name, &first, &second)) || value == nullptr)
        return;
    if (name != os::kOptionLinger)
    {
        *value = vm::BoxValue(vm::CoreClasses().int32_class, &first);
        return;
    }
    CorvanObject* linger = vm::AllocateManagedObject(RequireSystemClass("System.Net.Sockets", "LingerOption"));
    if (auto* enabled = InstanceFieldAs<bool>(linger, "enabled", kElementBoolean))
        *enabled = first != 0;
    if (auto* seconds = InstanceFieldAs<int32_t>(linger, "seconds", kElementI4))
        *seconds = second;
    *value = linger;
}

void Socket::SetOption(intptr_t handle, int32_t level, int32_t name, CorvanObject* option, ManagedArrayHeader* bytes,
                       int32_t value, int32_t* error)
{
    SocketCallScope call(handle, error);
    os::OsSocket* socket = call.Socket();
    if (socket == nullptr)
        return;
    if (bytes != nullptr)
    {
        int32_t length = 0;
        const uint8_t* data = ArrayBytes(bytes, &length);
        call.Succeeded(socket->SetOption(level, name, data, length));
    }
    else if (option == nullptr)
        call.Succeeded(socket->SetOption(level, name, value));
    else if (name == os::kOptionIpAddMembership || name == os::kOptionIpDropMembership)
        call.Fail(SetMembership(socket, level, name, option));
    else if (name == os::kOptionLinger)
        call.Fail(SetLinger(socket, level, name, option));
    else
        call.Fail(os::WSAEINVAL);
}

bool Socket::Poll(intptr_t handle, int32_t mode, int32_t timeoutMicroseconds, int32_t* error)
{
    SocketCallScope call(handle, error);
    if (call.Socket() == nullptr)
        return false;
    if (mode < 0 || mode > 2)
    {
        call.Fail(os::WSAEFAULT);
        return false;
    }
    os::OsPollRequest request{call.Socket()->descriptor, SelectEvents(mode), 0};
    int32_t ready = 0, pollError = 0;
    if (os::OsSocket::Poll(&request, 1, timeoutMicroseconds, &ready, &pollError) != 0)
    {
        call.Fail(pollError);
        return false;
    }
    return ready > 0 && request.returnedEvents != 0;
}

void Socket::Select(ManagedArrayHeader** sockets, int32_t timeoutMicroseconds, int32_t* error)
{
    *error = 0;
    if (sockets == nullptr || *sockets == nullptr)
        return;
    ManagedArrayHeader* input = *sockets;
    auto* const* entries = static_cast<CorvanObject* const*>(vm::ArrayFirstElement(input));
    const uint32_t count = input->max_length;

    HeldHandles held;
    std::vector<os::OsPollRequest> requests;
    int group = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (entries[i] == nullptr)
        {
            ++group; // the null after the error group may be there or not
            if (group > 3)
            {
                *error = os::WSAEFAULT;
                return;
            }
            continue;
        }
        if (group > 2)
        {
            *error = os::WSAEFAULT; // a fourth group
            return;
        }
        const auto* handle = InstanceFieldAs<intptr_t>(entries[i], "socket", kElementI);
        requests.push_back({held.Hold(handle != nullptr ? *handle : 0), SelectEvents(group), 0});
    }
    if (requests.empty())
        return;

    int32_t ready = 0, pollError = 0;
    if (os::OsSocket::Poll(requests.data(), requests.size(), timeoutMicroseconds, &ready, &pollError) != 0)
    {
        *sockets = nullptr;
        *error = pollError;
        return;
    }
    const uint32_t length = static_cast<uint32_t>(ready) + 3;
    ManagedArrayHeader* result = vm::NewVectorOf(input->object.klass->element_class, length);
    auto** placed = static_cast<CorvanObject**>(vm::ArrayFirstElement(result));
    uint32_t k = 0, nulls = 0;
    size_t request = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (entries[i] == nullptr)
        {
            ++nulls;
            continue;
        }
        const int16_t returned = requests[request++].returnedEvents;
        // Each placed socket was counted as ready, so k + nulls stays inside the result.
        if (SelectReady(static_cast<int>(nulls), returned) && k + nulls < length)
            placed[k++ + nulls] = entries[i];
    }
    *sockets = result;
}

CorvanObject* Socket::GetLocalEndPoint(intptr_t handle, int32_t* error)
{
    return EndPointObject(handle, error, &os::OsSocket::GetLocalEndPoint);
}

CorvanObject* Socket::GetRemoteEndPoint(intptr_t handle, int32_t* error)
{
    return EndPointObject(handle, error, &os::OsSocket::GetRemoteEndPoint);
}

int32_t Socket::Ioctl(intptr_t handle, int32_t command, ManagedArrayHeader* input, ManagedArrayHeader* output,
                      int32_t* error)
{
    *error = 0;
    if (command == kRefusedIoctlCommand)
        return -1;
    SocketCallScope call(handle, error);
    if (call.Socket() == nullptr)
        return 0;
    int32_t inputLength = 0, outputLength = 0, written = 0;
    const uint8_t* inputBytes = ArrayBytes(input, &inputLength);
    uint8_t* outputBytes = ArrayBytes(output, &outputLength);
    if (!call.Succeeded(call.Socket()->Ioctl(command, inputBytes, inputLength, outputBytes, outputLength, &written)))
        return -1;
    return written;
}
} // namespace corvan::icalls::System::Net::Sockets
