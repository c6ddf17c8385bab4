// Asynchronous socket operations of the class library: the "Socket I/O Polling Thread", which waits until the
// socket of a pending operation is ready and then hands the operation to the async I/O pool, and the blocking
// receive and send that a pool thread performs before it runs the operation's callback delegate. The sockets
// themselves belong to the socket layer, which reaches this file through SocketOperationHooks.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/os/OsSocketErrors.h"

#include <cstddef>
#include <cstdint>

namespace corvan::vm
{
struct AsyncResultObject;

// The class library's socket operation (the target of a Socket.SocketAsyncCall delegate), in its field order.
struct SocketOperationObject
{
    CorvanObject object;
    intptr_t socket;  // the socket layer's handle
    ManagedArrayHeader* buffer;
    int32_t offset;
    int32_t size;
    int32_t socket_flags;
    int32_t total;  // bytes moved
    int32_t error;  // Winsock code, 0 for success
    int32_t operation;
    uint8_t blocking;  // set: a connect (operation 1) goes to the pool instead of the polling thread
    AsyncResultObject* async_result;
};

static_assert(offsetof(SocketOperationObject, socket) == 16);
static_assert(offsetof(SocketOperationObject, buffer) == 24);
static_assert(offsetof(SocketOperationObject, offset) == 32);
static_assert(offsetof(SocketOperationObject, size) == 36);
static_assert(offsetof(SocketOperationObject, socket_flags) == 40);
static_assert(offsetof(SocketOperationObject, total) == 44);
static_assert(offsetof(SocketOperationObject, error) == 48);
static_assert(offsetof(SocketOperationObject, operation) == 52);
static_assert(offsetof(SocketOperationObject, blocking) == 56);
static_assert(offsetof(SocketOperationObject, async_result) == 64);
static_assert(sizeof(SocketOperationObject) == 72);

inline constexpr int32_t kSocketOperationConnect = 1;
inline constexpr int32_t kSocketOperationReceive = 2;
inline constexpr int32_t kSocketOperationSend = 4;
// Operations 0 to 9 wait for their socket on the polling thread first.
inline constexpr int32_t kSocketOperationPolledLimit = 10;

// What the socket layer supplies. Without a member, the operation it would serve cannot be done: a receive or send
// stores WSAEOPNOTSUPP, and an operation whose descriptor is unknown is not polled but run at
// once, so that its callback sees the error.
struct SocketOperationHooks
{
    // The descriptor to poll for a socket handle; -1 when the handle names no open socket.
    int (*descriptor_of)(intptr_t socket);
    // Blocking transfer of `size` bytes at `bytes`: the count moved, with the Winsock error code (0 for success) in
    // `error`.
    int32_t (*receive)(intptr_t socket, uint8_t* bytes, int32_t size, int32_t flags, int32_t* error);
    int32_t (*send)(intptr_t socket, const uint8_t* bytes, int32_t size, int32_t flags, int32_t* error);
};
// Installed by the socket layer; null members stay unserved. Copied.
void SetSocketOperationHooks(const SocketOperationHooks& hooks);

// True when the operation waits for its socket on the polling thread.
bool IsPolledSocketOperation(const SocketOperationObject* operation);
// Hands a socket call to the polling thread, starting the thread on first use. Raises
// System.ExecutionEngineException "Initialization socket polling thread for thread pool failed!" when it cannot
// start.
void PollSocketOperation(AsyncResultObject* asyncResult);
// The blocking receive (operation 2) or send (operation 4), storing the count and the error in the operation;
// nothing for other operations. A buffer range outside the buffer stores WSAEINVAL.
void PerformSocketOperation(CorvanObject* operation);

// Start-up (from InitializeThreadPools) and shutdown: the record is made empty; shutdown stops the polling thread
// when it runs, waits for it and frees the record.
void CreateSocketPollRecord();
void ShutdownSocketPolling();
// Whether the polling thread runs (tests and diagnostics).
bool SocketPollingThreadRuns();
} // namespace corvan::vm
