/*
 * Encodes protobuf varints and text fields straight to a descriptor. The returned sizes let a
 * caller measure a nested message first and then write its length in front of it.
 */
#include "Runtime/CrashReporting/ProtobufWriters.h"
#include <cstring>
#include <unistd.h>

namespace
{
int Emit(int descriptor, const void* bytes, size_t length)
{
    if (descriptor >= 0 && length > 0)
    {
        const ssize_t ignored = write(descriptor, bytes, length);
        (void)ignored;
    }
    return static_cast<int>(length);
}

int WriteVarint64(int descriptor, uint64_t value)
{
    // 64 bits at seven per byte need at most ten bytes.
    uint8_t bytes[10];
    size_t n = 0;
    while (value >= 0x80)
    {
        // The low seven bits go first, and the top bit says more follow: 300 becomes AC 02.
        bytes[n++] = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    bytes[n++] = static_cast<uint8_t>(value);
    return Emit(descriptor, bytes, n);
}
} // namespace

int WriteProtobufVarint(int descriptor, uint32_t value)
{
    return WriteVarint64(descriptor, value);
}

int WriteProtobufVarintField(int descriptor, uint32_t field, uint64_t value)
{
    // Wire type 0 leaves the low three bits clear: field 12 gives 0x60.
    const int key = WriteProtobufVarint(descriptor, field << 3);
    return key + WriteVarint64(descriptor, value);
}

int WriteProtobufStringField(int descriptor, uint32_t field, const char* text)
{
    const size_t length = text != nullptr ? strlen(text) : 0;
    int written = WriteProtobufVarint(descriptor, (field << 3) | 2);
    written += WriteProtobufVarint(descriptor, static_cast<uint32_t>(length));
    return written + Emit(descriptor, text, length);
}
