// Sends and receives of the socket calls: byte ranges of managed arrays, buffer lists and files.
#include "Libraries/libcorvan/icalls/System/System.Net.Sockets/Socket.h"

#include "Libraries/libcorvan/icalls/System/System.Net.Sockets/SocketCallScope.h"
#include "Libraries/libcorvan/icalls/System/System.Net/SocketAddressBytes.h"
#include "Libraries/libcorvan/os/OsSocketErrors.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <vector>

namespace corvan::icalls::System::Net::Sockets
{
namespace
{
// The bytes [offset, offset + count) of the array; false when there is no array, a negative offset or count, or a
// range past its end. The class library's checks are not relied on.
bool ByteRange(ManagedArrayHeader* array, int32_t offset, int32_t count, uint8_t** data)
{
    if (array == nullptr || offset < 0 || count < 0)
        return false;
    if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) > vm::ArrayByteLength(array))
        return false;
    *data = static_cast<uint8_t*>(vm::ArrayFirstElement(array)) + offset;
    return true;
}

// The class library's buffer record: a 32-bit length, then the data pointer.
struct BufferRecord
{
    int32_t length;
    uint8_t* data;
};
static_assert(sizeof(BufferRecord) == 16);

// The spans of a buffer-list array; false when it is missing or its elements are not buffer records.
bool BufferSpans(ManagedArrayHeader* buffers, std::vector<os::OsBufferSpan>* spans)
{
    if (buffers == nullptr || buffers->object.klass->element_size != sizeof(BufferRecord))
        return false;
    const auto* records = static_cast<const BufferRecord*>(vm::ArrayFirstElement(buffers));
    spans->resize(buffers->max_length);
    for (uint32_t i = 0; i < buffers->max_length; ++i)
        (*spans)[i] = os::OsBufferSpan{records[i].data, records[i].length};
    return true;
}

// A file-transfer buffer: a whole array, or nothing.
void WholeArray(ManagedArrayHeader* array, const uint8_t** data, int32_t* length)
{
    *data = array != nullptr ? static_cast<const uint8_t*>(vm::ArrayFirstElement(array)) : nullptr;
    *length = array != nullptr ? static_cast<int32_t>(vm::ArrayByteLength(array)) : 0;
}

// A send or receive over the bytes [offset, offset + count) of the array: 0 without an error when the range does not
// fit. `transfer(call, data, done)` runs the operation and answers whether it succeeded.
template <typename Transfer>
int32_t RangeTransfer(intptr_t handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t* error,
                      Transfer transfer)
{
    SocketCallScope call(handle, error);
    uint8_t* data = nullptr;
    if (call.Socket() == nullptr || !ByteRange(buffer, offset, count, &data))
        return 0;
    int32_t done = 0;
    return transfer(call, data, &done) ? done : 0;
}

int32_t VectorCall(intptr_t handle, ManagedArrayHeader* buffers, int32_t flags, int32_t* error, bool send)
{
    SocketCallScope call(handle, error);
    if (call.Socket() == nullptr)
        return 0;
    std::vector<os::OsBufferSpan> spans;
    if (!BufferSpans(buffers, &spans))
    {
        call.Fail(os::WSAEFAULT);
        return 0;
    }
    int32_t count = 0;
    const auto spanCount = static_cast<int32_t>(spans.size());
    const int result = send ? call.Socket()->SendVector(spans.data(), spanCount, &count, flags)
                            : call.Socket()->ReceiveVector(spans.data(), spanCount, &count, flags);
    return call.Succeeded(result) ? count : 0;
}
} // namespace

int32_t Socket::Receive(intptr_t handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t flags,
                        int32_t* error)
{
    return RangeTransfer(handle, buffer, offset, count, error,
                         [&](const SocketCallScope& call, uint8_t* data, int32_t* done) {
        return call.Succeeded(call.Socket()->Receive(data, count, flags, done));
    });
}

int32_t Socket::ReceiveFrom(intptr_t handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count,
                            int32_t flags, CorvanObject** socketAddress, int32_t* error)
{
    return RangeTransfer(handle, buffer, offset, count, error,
                         [&](const SocketCallScope& call, uint8_t* data, int32_t* done) {
        // The given address must be one the calls can express; the sender replaces it.
        os::OsEndPoint given, sender;
        if (!Net::EndPointFromSocketAddress(socketAddress != nullptr ? *socketAddress : nullptr, &given, error) ||
            !call.Succeeded(call.Socket()->ReceiveFrom(data, count, flags, done, &sender)))
            return false;
        *socketAddress = Net::SocketAddressFromEndPoint(sender);
        return true;
    });
}

int32_t Socket::ReceiveVector(intptr_t handle, ManagedArrayHeader* buffers, int32_t flags, int32_t* error)
{
    return VectorCall(handle, buffers, flags, error, false);
}

int32_t Socket::Send(intptr_t handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t flags,
                     int32_t* error)
{
    return RangeTransfer(handle, buffer, offset, count, error,
                         [&](const SocketCallScope& call, uint8_t* data, int32_t* done) {
        return call.Succeeded(call.Socket()->Send(data, count, flags, done));
    });
}

int32_t Socket::SendTo(intptr_t handle, ManagedArrayHeader* buffer, int32_t offset, int32_t count, int32_t flags,
                       CorvanObject* socketAddress, int32_t* error)
{
    return RangeTransfer(handle, buffer, offset, count, error,
                         [&](const SocketCallScope& call, uint8_t* data, int32_t* done) {
        os::OsEndPoint destination;
        return Net::EndPointFromSocketAddress(socketAddress, &destination, error) &&
               call.Succeeded(call.Socket()->SendTo(destination, data, count, flags, done));
    });
}

int32_t Socket::SendVector(intptr_t handle, ManagedArrayHeader* buffers, int32_t flags, int32_t* error)
{
    return VectorCall(handle, buffers, flags, error, true);
}

bool Socket::SendFile(intptr_t handle, ManagedStringHeader* fileName, ManagedArrayHeader* preBuffer,
                      ManagedArrayHeader* postBuffer, int32_t flags)
{
    if (fileName == nullptr)
        return false;
    os::OsSocketHandleScope scope(handle);
    if (scope.Socket() == nullptr)
        return false;
    os::OsSendFileBuffers buffers;
    WholeArray(preBuffer, &buffers.pre, &buffers.preLength);
    WholeArray(postBuffer, &buffers.post, &buffers.postLength);
    if (scope.Socket()->SendFile(vm::StringToUtf8(fileName), buffers) != 0)
        return false;
    if ((flags & 1) != 0)
        scope.Socket()->Disconnect();
    return true;
}
} // namespace corvan::icalls::System::Net::Sockets
