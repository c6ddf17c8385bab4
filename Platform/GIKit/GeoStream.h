// The kit's input and output stream interfaces, which the engine implements over its own files.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Geo
{
class IGeoInputStream
{
public:
    virtual ~IGeoInputStream() = default;
    // Elements read; 0 for an empty request or a failure.
    virtual size_t Read(void* destination, size_t elementSize, size_t count) = 0;
    // Bytes in the whole stream, so a reader can refuse a size field no file this long could hold
    // before it allocates; the unknown answer is the largest value.
    virtual uint64_t Size() { return UINT64_MAX; }
    virtual uint64_t Tell() = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual bool IsEof() = 0;
    virtual bool IsOk() = 0;
};

class IGeoStream : public IGeoInputStream
{
public:
    virtual size_t Write(const void* source, size_t elementSize, size_t count) = 0;
};

// Bytes between the stream's position and its end (0 when the position is past it).
inline uint64_t BytesLeft(IGeoInputStream& stream)
{
    const uint64_t size = stream.Size();
    const uint64_t position = stream.Tell();
    return position < size ? size - position : 0;
}
} // namespace Geo
