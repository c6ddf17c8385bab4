// The internal calls of System.Net.Sockets.Socket: sockets by integer handle, with Winsock error codes in the error
// out parameter (6 for a handle the table does not know) and the call's neutral result on failure.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::icalls::System::Net::Sockets
{
class Socket
{
public:
    // Family, type and protocol in the class library's numbers; the new handle, or 0.
    static intptr_t Create(CorvanObject* socket, int32_t family, int32_t type, int32_t protocol, int32_t* error);
    static intptr_t Accept(intptr_t handle, int32_t* error, bool blocking);
    static int32_t GetAvailable(intptr_t handle, int32_t* error);
    static void Bind(intptr_t handle, CorvanObject* socketAddress, int32_t* error);
    static void Connect(intptr_t handle, CorvanObject* socketAddress, int32_t* error);
    static void SetBlocking(intptr_t handle, bool blocking, int32_t* error);
    static void Close(intptr_t handle, int32_t* error);
    static void Disconnect(intptr_t handle, bool reuse, int32_t* error);
    static void Listen(intptr_t handle, int32_t backlog, int32_t* error);
    static void Shutdown(intptr_t handle, int32_t how, int32_t* error);

    static void GetOptionBytes(intptr_t handle, int32_t level, int32_t name, ManagedArrayHeader** value,
                               int32_t* error);
    // A System.Net.Sockets.LingerOption for linger, a boxed System.Int32 otherwise.
    static void GetOptionObject(intptr_t handle, int32_t level, int32_t name, CorvanObject** value, int32_t* error);
    // The byte array when given, else the integer when there is no option object, else the object (multicast
    // membership or linger).
    static void SetOption(intptr_t handle, int32_t level, int32_t name, CorvanObject* option,
                          ManagedArrayHeader* bytes, int32_t value, int32_t* error);

    // Mode 0 read, 1 write, 2 error; time-out in microseconds.
    static bool Poll(intptr_t handle, int32_t mode, int32_t timeoutMicroseconds, int32_t* error);
    // Sockets to test for reading, a null, for writing, a null, for errors; replaced by the ready ones in the same
    // three groups.
    static void Select(ManagedArrayHeader** sockets, int32_t timeoutMicroseconds, int32_t* error);

    // A range that does not fit the array gives 0 without an error.
    static int32_t Receive(intptr_t handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t flags,
                           int32_t* error);
    static int32_t ReceiveFrom(intptr_t handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count,
                               int32_t flags, CorvanObject** socketAddress, int32_t* error);
    // Over an array of 16-byte buffer records {length, data}.
    static int32_t ReceiveVector(intptr_t handle, ManagedArrayHeader* buffers, int32_t flags, int32_t* error);
    static int32_t Send(intptr_t handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t flags,
                        int32_t* error);
    static int32_t SendTo(intptr_t handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t flags,
                          CorvanObject* socketAddress, int32_t* error);
    static int32_t SendVector(intptr_t handle, ManagedArrayHeader* buffers, int32_t flags, int32_t* error);
    // Flags bit 0 disconnects after the transfer.
    static bool SendFile(intptr_t handle, ManagedStringHeader* fileName, ManagedArrayHeader* preBuffer,
                         ManagedArrayHeader* postBuffer, int32_t flags);

    static CorvanObject* GetLocalEndPoint(intptr_t handle, int32_t* error);
    static CorvanObject* GetRemoteEndPoint(intptr_t handle, int32_t* error);
    // The count of output bytes, or -1.
    static int32_t Ioctl(intptr_t handle, int32_t command, ManagedArrayHeader* input, ManagedArrayHeader* output,
                         int32_t* error);
};
} // namespace corvan::icalls::System::Net::Sockets
