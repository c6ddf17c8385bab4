// Method bodies of System.IO.Stream and System.IO.MemoryStream.
#include "Managed/mscorlib/System.IO/StreamSupport.h"

#include <algorithm>
#include <cstring>

using corvan::classlib::io::BytesOf;
using corvan::classlib::io::CheckRange;

// Every stream class raises through the base's message form.
void System_IO_IOException_ctor_Message(System_IO_IOException* receiver, ManagedStringHeader* message, const VmMethodRecord*)
{
    // Hands the message to the base constructor through a base-class view of the same object;
    // nothing is stored at this level.
    System_SystemException_ctor_Message(corvan::vm::AsBase<System_SystemException>(receiver), message, nullptr);
}

void System_IO_EndOfStreamException_ctor_Message(System_IO_EndOfStreamException* receiver, ManagedStringHeader* message,
                                                 const VmMethodRecord*)
{
    // Goes one level up at a time, so the message passes through the IOException constructor and
    // then the SystemException one.
    System_IO_IOException_ctor_Message(corvan::vm::AsBase<System_IO_IOException>(receiver), message, nullptr);
}

// --- Stream: the one-byte forms go through the array forms ----------------------------------------------------------

int32_t System_IO_Stream_ReadByte(System_IO_Stream* receiver, const VmMethodRecord*)
{
    const auto uses = System_IO_Stream_ReadByte_Uses();
    ManagedArrayHeader* one = corvan::vm::CodegenNewVector(uses.System_Byte_Array, 1);
    // The virtual call lands in the subclass's own Read. End of stream has to be -1, because 0 is
    // a valid byte: the normal results are 0 to 255.
    if (System_IO_Stream_Read_Virtual(receiver, one, 0, 1) == 0)
        return -1;
    return BytesOf(one)[0];
}

void System_IO_Stream_WriteByte(System_IO_Stream* receiver, uint8_t value, const VmMethodRecord*)
{
    const auto uses = System_IO_Stream_WriteByte_Uses();
    // A fresh one-element array is allocated on each call, so a subclass that gets many single
    // bytes gains from overriding this, as MemoryStream does for ReadByte.
    ManagedArrayHeader* one = corvan::vm::CodegenNewVector(uses.System_Byte_Array, 1);
    BytesOf(one)[0] = value;
    System_IO_Stream_Write_Virtual(receiver, one, 0, 1);
}

void System_IO_Stream_Flush(System_IO_Stream*, const VmMethodRecord*)
{
}

void System_IO_Stream_Dispose_Boolean(System_IO_Stream*, bool, const VmMethodRecord*)
{
}

void System_IO_Stream_Dispose(System_IO_Stream* receiver, const VmMethodRecord*)
{
    // Close calls Dispose and Dispose calls the Boolean form, each virtually. A subclass that
    // overrides only the Boolean form, as FileStream does, therefore releases its resources by
    // either route.
    System_IO_Stream_Dispose_System_Boolean_Virtual(receiver, true);
}

void System_IO_Stream_Close(System_IO_Stream* receiver, const VmMethodRecord*)
{
    System_IO_Stream_Dispose_Void_Virtual(receiver);
}

// --- MemoryStream ---------------------------------------------------------------------------------------------------

namespace
{
void RequireOpen(System_IO_MemoryStream* stream)
{
    // Looks only at the flag set by Dispose_Boolean; the buffer itself stays in place after
    // closing.
    if (corvan::vm::CodegenNullCheck(stream)->m_Closed)
        corvan::classlib::RaiseInvalidOperation("Cannot access a closed Stream.");
}
} // namespace

void System_IO_MemoryStream_ctor(System_IO_MemoryStream* receiver, const VmMethodRecord*)
{
    const auto uses = System_IO_MemoryStream_ctor_Uses();
    // An empty array instead of null lets Write read max_length and copy from the buffer without a
    // special case for the first write.
    receiver->m_Buffer = corvan::vm::CodegenNewVector(uses.System_Byte_Array, 0);
}

void System_IO_MemoryStream_ctor_Bytes(System_IO_MemoryStream* receiver, ManagedArrayHeader* buffer, const VmMethodRecord*)
{
    if (buffer == nullptr)
        corvan::classlib::RaiseArgumentNull("buffer");
    // The caller's array is used directly, not copied. Writes that fit change it, until a write
    // past its end moves the stream to a larger array of its own.
    receiver->m_Buffer = buffer;
    // The whole array counts as content from the start, so reading begins at its first byte and
    // can run to its last.
    receiver->m_Length = static_cast<int32_t>(buffer->max_length);
}

int32_t System_IO_MemoryStream_Read(System_IO_MemoryStream* receiver, ManagedArrayHeader* buffer, int32_t offset,
                                    int32_t count, const VmMethodRecord*)
{
    RequireOpen(receiver);
    CheckRange(buffer, offset, count);
    // With length 10, position 8 and count 5, this gives 2. At the end it gives 0, which the
    // caller sees as end of stream.
    const int32_t taken = std::min(count, receiver->m_Length - receiver->m_Position);
    if (taken <= 0)
        return 0;
    // memmove rather than memcpy, since the destination may be the very array the stream was
    // constructed over.
    std::memmove(BytesOf(buffer) + offset, BytesOf(receiver->m_Buffer) + receiver->m_Position, static_cast<size_t>(taken));
    receiver->m_Position += taken;
    return taken;
}

int32_t System_IO_MemoryStream_ReadByte(System_IO_MemoryStream* receiver, const VmMethodRecord*)
{
    RequireOpen(receiver);
    if (receiver->m_Position >= receiver->m_Length)
        return -1;
    // Reads straight from the buffer, avoiding the one-element array of the base version.
    return BytesOf(receiver->m_Buffer)[receiver->m_Position++];
}

void System_IO_MemoryStream_Write(System_IO_MemoryStream* receiver, ManagedArrayHeader* buffer, int32_t offset,
                                  int32_t count, const VmMethodRecord*)
{
    RequireOpen(receiver);
    CheckRange(buffer, offset, count);
    // Added in 64 bits, so a position near the 32-bit limit plus a large count is caught by the
    // next test instead of wrapping around. Position and length can then stay int32_t.
    const int64_t end = static_cast<int64_t>(receiver->m_Position) + count;
    if (end > INT32_MAX)
        corvan::classlib::RaiseArgumentOutOfRange("count", "Stream was too long.");
    // With 256 bytes of capacity and position 250, writing 10 gives end 260, and the new capacity
    // is 512. A first write of 10 bytes into an empty stream gets 256.
    if (end > static_cast<int64_t>(receiver->m_Buffer->max_length))
    {
        // Doubling keeps a long run of small writes linear.
        const int64_t capacity = std::min<int64_t>(INT32_MAX, std::max<int64_t>({end, 256, 2 * int64_t(receiver->m_Buffer->max_length)}));
        const auto uses = System_IO_MemoryStream_Write_Uses();
        ManagedArrayHeader* grown = corvan::vm::CodegenNewVector(uses.System_Byte_Array, capacity);
        // Only the m_Length bytes in use are carried over; the rest of the old array is spare
        // room.
        std::memcpy(BytesOf(grown), BytesOf(receiver->m_Buffer), static_cast<size_t>(receiver->m_Length));
        receiver->m_Buffer = grown;
    }
    std::memmove(BytesOf(receiver->m_Buffer) + receiver->m_Position, BytesOf(buffer) + offset, static_cast<size_t>(count));
    receiver->m_Position = static_cast<int32_t>(end);
    // Overwriting in the middle must not shorten the stream: with length 10 and position 2,
    // writing 3 bytes gives position 5 and length still 10.
    receiver->m_Length = std::max(receiver->m_Length, receiver->m_Position);
}

int64_t System_IO_MemoryStream_get_Length(System_IO_MemoryStream* receiver, const VmMethodRecord*)
{
    RequireOpen(receiver);
    return receiver->m_Length;
}

int64_t System_IO_MemoryStream_get_Position(System_IO_MemoryStream* receiver, const VmMethodRecord*)
{
    RequireOpen(receiver);
    return receiver->m_Position;
}

void System_IO_MemoryStream_Dispose_Boolean(System_IO_MemoryStream* receiver, bool, const VmMethodRecord*)
{
    // Only the flag changes, so disposing twice is harmless and ToArray can still reach the bytes.
    receiver->m_Closed = true;
}

// The bytes written so far, copied (also after the stream was closed).
ManagedArrayHeader* System_IO_MemoryStream_ToArray(System_IO_MemoryStream* receiver, const VmMethodRecord*)
{
    const auto uses = System_IO_MemoryStream_ToArray_Uses();
    // Sized by m_Length, not by capacity or position: 10 bytes held in a 256-byte buffer give a
    // 10-element array, wherever the position stands.
    ManagedArrayHeader* copy = corvan::vm::CodegenNewVector(uses.System_Byte_Array, corvan::vm::CodegenNullCheck(receiver)->m_Length);
    std::memcpy(BytesOf(copy), BytesOf(receiver->m_Buffer), static_cast<size_t>(receiver->m_Length));
    return copy;
}
