#include "Libraries/libcorvan/icalls/System/System.IO.Compression/DeflateHelper.h"

#include <zlib.h>

#include <atomic>
#include <cstdlib>

namespace corvan::icalls::System::IO::Compression
{
namespace
{
constexpr DeflateHelperAllocator kPlatformAllocator = {&::calloc, &::malloc, &::free};
std::atomic<const DeflateHelperAllocator*> s_Allocator{&kPlatformAllocator};

constexpr int kCompressionLevel = Z_DEFAULT_COMPRESSION;
constexpr int kMemoryLevel = 8;
constexpr int kGzipWindowBits = 31; // 15 bits of window, gzip header and trailer
constexpr int kRawWindowBits = -15; // 15 bits of window, no header

// zlib's state takes its memory from the allocator the stream was created with, kept as zlib's opaque value.
voidpf ZlibAllocate(voidpf opaque, uInt count, uInt size)
{
    return static_cast<const DeflateHelperAllocator*>(opaque)->allocateZeroed(count, size);
}

void ZlibRelease(voidpf opaque, voidpf block)
{
    static_cast<const DeflateHelperAllocator*>(opaque)->release(block);
}

const DeflateHelperAllocator* AllocatorOf(const DeflateHelperStream* stream)
{
    return static_cast<const DeflateHelperAllocator*>(stream->zstream->opaque);
}

void FreeStream(DeflateHelperStream* stream, const DeflateHelperAllocator* allocator)
{
    allocator->release(stream->buffer);
    allocator->release(stream->zstream);
    allocator->release(stream);
}

// zlib must not keep pointing into a caller's buffer once the call that lent it returns.
void ForgetCallerInput(z_stream* zstream)
{
    zstream->next_in = nullptr;
    zstream->avail_in = 0;
}

void ForgetCallerOutput(z_stream* zstream)
{
    zstream->next_out = nullptr;
    zstream->avail_out = 0;
}

void ResetBlockOutput(DeflateHelperStream* stream)
{
    stream->zstream->next_out = stream->buffer;
    stream->zstream->avail_out = kDeflateHelperBlockSize;
}

// Hands the compressed bytes gathered in the block to the callback and makes the whole block free again.
int32_t EmptyBlockBuffer(DeflateHelperStream* stream)
{
    const int32_t pending = kDeflateHelperBlockSize - static_cast<int32_t>(stream->zstream->avail_out);
    int32_t result = 0;
    if (pending != 0 && stream->callback(stream->buffer, pending, stream->streamHandle) < 0)
        result = kDeflateHelperIoError;
    ResetBlockOutput(stream);
    return result;
}

int32_t FinishCompression(DeflateHelperStream* stream)
{
    for (;;)
    {
        const int status = deflate(stream->zstream, Z_FINISH);
        // Once the callback fails the rest of the stream has nowhere to go.
        if (EmptyBlockBuffer(stream) != 0)
            return kDeflateHelperIoError;
        if (status == Z_STREAM_END)
            return 0;
        if (status != Z_OK)
            return status;
    }
}
} // namespace

void SetDeflateHelperAllocator(const DeflateHelperAllocator* allocator)
{
    s_Allocator.store(allocator != nullptr ? allocator : &kPlatformAllocator, std::memory_order_release);
}

DeflateHelperStream* DeflateHelperCreate(int32_t compress, bool gzip, DeflateHelperCallback callback,
                                         void* streamHandle)
{
    if (callback == nullptr)
        return nullptr;
    const DeflateHelperAllocator* allocator = s_Allocator.load(std::memory_order_acquire);
    auto* stream = static_cast<DeflateHelperStream*>(allocator->allocateZeroed(1, sizeof(DeflateHelperStream)));
    if (stream == nullptr)
        return nullptr;
    stream->zstream = static_cast<z_stream*>(allocator->allocateZeroed(1, sizeof(z_stream)));
    stream->buffer = static_cast<uint8_t*>(allocator->allocate(kDeflateHelperBlockSize));
    if (stream->zstream == nullptr || stream->buffer == nullptr)
    {
        FreeStream(stream, allocator);
        return nullptr;
    }

    z_stream* zstream = stream->zstream;
    zstream->zalloc = &ZlibAllocate;
    zstream->zfree = &ZlibRelease;
    zstream->opaque = const_cast<DeflateHelperAllocator*>(allocator);
    stream->callback = callback;
    stream->streamHandle = streamHandle;
    stream->compress = compress != 0 ? 1 : 0;

    const int windowBits = gzip ? kGzipWindowBits : kRawWindowBits;
    const int status = stream->compress != 0
                           ? deflateInit2(zstream, kCompressionLevel, Z_DEFLATED, windowBits, kMemoryLevel,
                                          Z_DEFAULT_STRATEGY)
                           : inflateInit2(zstream, windowBits);
    // A failed initialisation has already released whatever zlib took.
    if (status != Z_OK)
    {
        FreeStream(stream, allocator);
        return nullptr;
    }
    if (stream->compress != 0)
        ResetBlockOutput(stream);
    return stream;
}

int32_t DeflateHelperClose(DeflateHelperStream* stream)
{
    if (stream == nullptr)
        return kDeflateHelperBadArgument;
    z_stream* zstream = stream->zstream;
    int32_t result = 0;
    if (stream->compress != 0)
    {
        // A stream that has produced anything, if only a flushed header, is finished so that it decodes.
        if (zstream->total_in != 0 || zstream->total_out != 0)
            result = FinishCompression(stream);
        deflateEnd(zstream);
    }
    else
    {
        inflateEnd(zstream);
    }
    FreeStream(stream, AllocatorOf(stream));
    return result;
}

int32_t DeflateHelperFlush(DeflateHelperStream* stream)
{
    if (stream == nullptr)
        return kDeflateHelperBadArgument;
    if (stream->compress == 0)
        return 0;
    z_stream* zstream = stream->zstream;
    for (;;)
    {
        const int status = deflate(zstream, Z_PARTIAL_FLUSH);
        // zlib's answer to a flush with nothing new since the last one.
        if (status == Z_BUF_ERROR)
            break;
        if (status != Z_OK)
            return status;
        // A full block may leave more behind: zlib wants to be called again until it stops short of the end.
        if (zstream->avail_out != 0)
            break;
        if (EmptyBlockBuffer(stream) != 0)
            return kDeflateHelperIoError;
    }
    return EmptyBlockBuffer(stream);
}

int32_t DeflateHelperRead(DeflateHelperStream* stream, uint8_t* buffer, int32_t length)
{
    if (stream == nullptr || buffer == nullptr || length < 0)
        return kDeflateHelperBadArgument;
    if (stream->eof != 0)
        return 0;
    if (stream->compress != 0)
        return kDeflateHelperBadArgument;
    if (length == 0)
        return 0;

    z_stream* zstream = stream->zstream;
    zstream->next_out = buffer;
    zstream->avail_out = static_cast<uInt>(length);
    for (;;)
    {
        if (zstream->avail_in == 0)
        {
            const int32_t received = stream->callback(stream->buffer, kDeflateHelperBlockSize, stream->streamHandle);
            if (received == 0)
                break;
            // A failing source is not the end of the data, and a count past the block is no count at all. Bytes
            // this call has produced are handed over first; the source is asked again on the next call.
            if (received < 0 || received > kDeflateHelperBlockSize)
            {
                const int32_t produced = length - static_cast<int32_t>(zstream->avail_out);
                ForgetCallerOutput(zstream);
                return produced != 0 ? produced : kDeflateHelperIoError;
            }
            zstream->next_in = stream->buffer;
            zstream->avail_in = static_cast<uInt>(received);
        }
        const int status = inflate(zstream, Z_SYNC_FLUSH);
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK)
        {
            ForgetCallerOutput(zstream);
            return status;
        }
        if (zstream->avail_out == 0)
        {
            ForgetCallerOutput(zstream);
            return length;
        }
    }
    stream->eof = 1;
    const int32_t produced = length - static_cast<int32_t>(zstream->avail_out);
    ForgetCallerOutput(zstream);
    return produced;
}

int32_t DeflateHelperWrite(DeflateHelperStream* stream, const uint8_t* buffer, int32_t length)
{
    if (stream == nullptr || buffer == nullptr || length < 0)
        return kDeflateHelperBadArgument;
    if (stream->eof != 0)
        return kDeflateHelperIoError;
    if (stream->compress == 0)
        return kDeflateHelperBadArgument;
    if (length == 0)
        return 0;

    z_stream* zstream = stream->zstream;
    zstream->next_in = const_cast<uint8_t*>(buffer);
    zstream->avail_in = static_cast<uInt>(length);
    // The block always has room on entry: every call that fills it empties it.
    while (zstream->avail_in != 0)
    {
        const int status = deflate(zstream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
        {
            ForgetCallerInput(zstream);
            return status;
        }
        if (zstream->avail_out == 0 && EmptyBlockBuffer(stream) != 0)
        {
            ForgetCallerInput(zstream);
            return kDeflateHelperIoError;
        }
    }
    ForgetCallerInput(zstream);
    return length;
}
} // namespace corvan::icalls::System::IO::Compression
