/*
 * Gives the thread pool's socket polling three callbacks that take integer handles; receive and
 * send share one path that holds the socket, runs the operation and turns its result into a count
 * or an error.
 */
#include "Libraries/libcorvan/icalls/System/System.Net.Sockets/SocketOperations.h"

#include "Libraries/libcorvan/icalls/System/System.Net.Sockets/SocketCallScope.h"
#include "Libraries/libcorvan/vm/SocketPolling.h"

namespace corvan::icalls::System::Net::Sockets
{
namespace
{
int DescriptorOf(intptr_t handle)
{
    os::OsSocketHandleScope scope(handle);
    // An unknown handle gives -1 in place of a descriptor.
    return scope.Socket() != nullptr ? scope.Socket()->descriptor.load() : -1;
}

// The count the operation moved, or 0 with the error (6 for an unknown handle).
template <typename Operation>
int32_t Transfer(intptr_t handle, int32_t* error, Operation operation)
{
    SocketCallScope call(handle, error);
    int32_t done = 0;
    // The socket test comes first, since Succeeded reads the last error through the socket
    // pointer. A failed operation gives 0 even if it had already set done.
    return call.Socket() != nullptr && call.Succeeded(operation(*call.Socket(), &done)) ? done : 0;
}

int32_t Receive(intptr_t handle, uint8_t* bytes, int32_t size, int32_t flags, int32_t* error)
{
    return Transfer(handle, error, [&](os::OsSocket& socket, int32_t* done) {
        return socket.Receive(bytes, size, flags, done);
    });
}

int32_t Send(intptr_t handle, const uint8_t* bytes, int32_t size, int32_t flags, int32_t* error)
{
    return Transfer(handle, error, [&](os::OsSocket& socket, int32_t* done) {
        return socket.Send(bytes, size, flags, done);
    });
}
} // namespace

void InstallSocketOperationHooks()
{
    vm::SetSocketOperationHooks(vm::SocketOperationHooks{&DescriptorOf, &Receive, &Send});
}
} // namespace corvan::icalls::System::Net::Sockets
