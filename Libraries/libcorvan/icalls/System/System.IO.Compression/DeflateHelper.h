// The native side of the class library's deflate and gzip streams: zlib, fed from or draining into the managed
// stream through a callback, in blocks of at most kDeflateHelperBlockSize bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct z_stream_s;

namespace corvan::icalls::System::IO::Compression
{
// Reads up to `length` compressed bytes into `buffer` (decompressing) or writes `length` bytes from it
// (compressing) for the managed stream `streamHandle`; answers the byte count, 0 at the end of the input, or a
// negative value on failure.
using DeflateHelperCallback = int32_t (*)(uint8_t* buffer, int32_t length, void* streamHandle);

inline constexpr int32_t kDeflateHelperBlockSize = 4096;
// Codes besides zlib's own.
inline constexpr int32_t kDeflateHelperBadArgument = -10; // null stream or buffer, negative length, wrong direction
inline constexpr int32_t kDeflateHelperIoError = -11;     // the callback failed, or a write after the end

struct DeflateHelperStream
{
    z_stream_s* zstream;
    uint8_t* buffer; // the block exchanged with the callback
    DeflateHelperCallback callback;
    void* streamHandle;
    uint8_t compress;
    uint8_t eof; // decompression reached the end of its input
};

// Null for a null callback or when memory runs out (nothing is left allocated). `compress` non-zero compresses;
// `gzip` selects the gzip format over raw deflate.
DeflateHelperStream* DeflateHelperCreate(int32_t compress, bool gzip, DeflateHelperCallback callback,
                                         void* streamHandle);
// Finishes a compressed stream that has started, then frees everything, also when finishing fails.
int32_t DeflateHelperClose(DeflateHelperStream* stream);
// Sends everything written so far through the callback; 0 for a decompressing stream.
int32_t DeflateHelperFlush(DeflateHelperStream* stream);
// Bytes decompressed into `buffer` (fewer than `length` only at the end of the input), or a negative code.
int32_t DeflateHelperRead(DeflateHelperStream* stream, uint8_t* buffer, int32_t length);
// `length` once every byte is taken, or a negative code.
int32_t DeflateHelperWrite(DeflateHelperStream* stream, const uint8_t* buffer, int32_t length);

// Where helper streams and their zlib state take memory: calloc, malloc and free unless replaced (tests replace
// them to make allocations fail). A stream frees with the table it was created with, so the table must outlive it;
// null restores the default.
struct DeflateHelperAllocator
{
    void* (*allocateZeroed)(size_t count, size_t size);
    void* (*allocate)(size_t size);
    void (*release)(void* block);
};
void SetDeflateHelperAllocator(const DeflateHelperAllocator* allocator);
} // namespace corvan::icalls::System::IO::Compression
