// What the stream, file and binary reader bodies share: the bytes of a managed byte array, the argument checks of a
// buffer range, raising the I/O errors with a message, and the binary reader's UTF-8 decoding.
#pragma once

#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <cstdint>
#include <string>

namespace corvan::classlib::io
{
inline uint8_t* BytesOf(ManagedArrayHeader* array)
{
    return reinterpret_cast<uint8_t*>(array) + kManagedArrayElementsOffset;
}

// The checks every Read and Write makes of (buffer, offset, count) before touching a byte.
inline void CheckRange(ManagedArrayHeader* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        RaiseArgumentNull("buffer");
    if (offset < 0)
        RaiseArgumentOutOfRange("offset", "Non-negative number required.");
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Non-negative number required.");
    if (static_cast<int64_t>(buffer->max_length) - offset < count)
        RaiseArgument("", "Offset and length were out of bounds for the array or count is greater than the number of elements from index to the end of the source collection.");
}

[[noreturn]] inline void RaiseIO(VmClassRecord* exceptionClass, const std::string& message)
{
    auto* exception = vm::NewObject<System_IO_IOException>(exceptionClass);
    System_IO_IOException_ctor_Message(exception, vm::NewStringFromUtf8(message.c_str()), nullptr);
    vm::RaiseManagedException(&exception->object);
}

[[noreturn]] inline void RaiseEndOfStream(VmClassRecord* endOfStreamClass)
{
    RaiseIO(endOfStreamClass, "Unable to read beyond the end of the stream.");
}

// How UTF-8 decoding treats a surrogate's three-byte form, which no UTF-8 holds: as the replacement character (the
// class library's encoding), or as that surrogate (for a format that stores a surrogate without its partner so).
enum class Utf8Surrogates
{
    Replace,
    Keep
};

// UTF-16 of the bytes; every malformed part is one replacement character (BinaryIO.cpp).
std::u16string FromUtf8(const uint8_t* bytes, size_t count, Utf8Surrogates surrogates = Utf8Surrogates::Replace);
} // namespace corvan::classlib::io
