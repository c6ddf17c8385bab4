#include "Runtime/Foundation/Utilities/LzmaDecompressor.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include <cstdint>
#include <cstdio>
#include <lzma.h>
#include <new>

namespace
{

// Every request the LZMA library makes goes to the memory manager under the file label.
// Requests may fail: the library turns null into LZMA_MEM_ERROR, which fails the call.
void* LzmaAlloc(void*, size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return AllocateWithLabel(count * size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void LzmaFree(void*, void* ptr)
{
    if (ptr != nullptr)
        FreeWithLabel(ptr, kMemFile);
}

const lzma_allocator kLzmaEngineAllocator = {LzmaAlloc, LzmaFree, nullptr};

void ReportLzmaError(const char* what, lzma_ret ret)
{
    const char* reason;
    switch (ret)
    {
        case LZMA_DATA_ERROR: reason = "the data is corrupt"; break;
        case LZMA_BUF_ERROR: reason = "the data is truncated"; break;
        case LZMA_MEM_ERROR: reason = "out of memory"; break;
        case LZMA_OPTIONS_ERROR: reason = "the properties are invalid or unsupported"; break;
        default: reason = "internal decoder error"; break;
    }
    char message[192];
    snprintf(message, sizeof(message), "LZMA %s failed: %s (%d)", what, reason, static_cast<int>(ret));
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
}

// Sets up a raw LZMA1 decoder on `stream` from the 5 property bytes. When the output is known
// to be at most maxOutput bytes, the dictionary need not be larger than that (a match can never
// reach further back than the output produced), which spares a needless large allocation.
lzma_ret InitRawDecoder(lzma_stream& stream, const uint8_t* properties, size_t maxOutput)
{
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_ret ret = lzma_properties_decode(&filters[0], &kLzmaEngineAllocator, properties, LzmaDecompressor::kPropertiesSize);
    if (ret != LZMA_OK)
        return ret;
    lzma_options_lzma* options = static_cast<lzma_options_lzma*>(filters[0].options);
    if (maxOutput < options->dict_size)
        options->dict_size = maxOutput < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : static_cast<uint32_t>(maxOutput);
    stream.allocator = &kLzmaEngineAllocator;
    ret = lzma_raw_decoder(&stream, filters);
    LzmaFree(nullptr, options);
    return ret;
}

// Runs the decoder until the output is full, the end mark is reached or the input is used up
// (no further progress). LZMA_BUF_ERROR is the library's "no progress possible" and is returned
// as such, so the caller decides whether running dry is acceptable.
lzma_ret RunDecoder(lzma_stream& stream)
{
    for (;;)
    {
        const size_t inBefore = stream.avail_in;
        const size_t outBefore = stream.avail_out;
        const lzma_ret ret = lzma_code(&stream, LZMA_RUN);
        if (ret != LZMA_OK || stream.avail_out == 0)
            return ret;
        if (stream.avail_in == 0 && inBefore == stream.avail_in && outBefore == stream.avail_out)
            return LZMA_BUF_ERROR;
    }
}

struct LzmaStreamContext
{
    lzma_stream stream = LZMA_STREAM_INIT;
    bool tablesAllocated = false;
    bool started = false;
    size_t produced = 0;  // by this stream so far
};
}  // namespace

bool LzmaDecompressor::Decompress(const void* source, size_t& sourceSize, void* destination, size_t& destinationSize) const
{
    if (sourceSize < kPropertiesSize)
    {
        char message[128];
        snprintf(message, sizeof(message), "LZMA data of %zu bytes is shorter than its %d property bytes", sourceSize,
                 static_cast<int>(kPropertiesSize));
        ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_ret ret = InitRawDecoder(stream, bytes, destinationSize);
    if (ret != LZMA_OK)
    {
        ReportLzmaError("decoder set-up", ret);
        return false;
    }
    stream.next_in = bytes + kPropertiesSize;
    stream.avail_in = sourceSize - kPropertiesSize;
    stream.next_out = static_cast<uint8_t*>(destination);
    stream.avail_out = destinationSize;
    ret = RunDecoder(stream);
    const size_t consumed = (sourceSize - kPropertiesSize) - stream.avail_in;
    const size_t produced = destinationSize - stream.avail_out;
    lzma_end(&stream);

    // Decoding may stop wherever the destination is full, but input that runs out before both
    // the end mark and a full destination is a truncated stream, not a success.
    if (ret != LZMA_OK && ret != LZMA_STREAM_END)
    {
        ReportLzmaError("decompression", ret);
        return false;
    }
    sourceSize = consumed + kPropertiesSize;
    destinationSize = produced;
    return true;
}

bool LzmaDecompressor::CreateStreamContext(void*& context) const
{
    LzmaStreamContext* state = static_cast<LzmaStreamContext*>(context);
    if (state == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(LzmaStreamContext), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
        if (memory == nullptr)
            return false;
        state = new (memory) LzmaStreamContext();
        context = state;
    }
    else if (state->tablesAllocated)
    {
        lzma_end(&state->stream);
        state->stream = LZMA_STREAM_INIT;
        state->tablesAllocated = false;
    }
    state->started = false;
    state->produced = 0;
    return true;
}

void LzmaDecompressor::ReleaseStreamContext(void* context) const
{
    LzmaStreamContext* state = static_cast<LzmaStreamContext*>(context);
    if (state == nullptr)
        return;
    if (state->tablesAllocated)
        lzma_end(&state->stream);
    state->~LzmaStreamContext();
    FreeWithLabel(state, kMemFile);
}

bool LzmaDecompressor::DecompressStream(void* context, const void* source, size_t& sourceSize, void* destination, size_t& destinationSize) const
{
    LzmaStreamContext* state = static_cast<LzmaStreamContext*>(context);
    if (state == nullptr)
        return false;

    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    size_t headerSize = 0;
    if (!state->started)
    {
        // Too short a first piece is not an error of the data: the caller retries with more.
        if (sourceSize < kPropertiesSize)
            return false;
        const lzma_ret ret = InitRawDecoder(state->stream, bytes, m_MaxStreamOutput);
        if (ret != LZMA_OK)
        {
            ReportLzmaError("stream set-up", ret);
            return false;
        }
        state->tablesAllocated = true;
        state->started = true;
        headerSize = kPropertiesSize;
    }

    lzma_stream& stream = state->stream;
    stream.next_in = bytes + headerSize;
    stream.avail_in = sourceSize - headerSize;
    stream.next_out = static_cast<uint8_t*>(destination);
    // The decoder never sees room past the stream's maximum, so a capped dictionary is always large enough.
    const size_t room = m_MaxStreamOutput - state->produced;
    stream.avail_out = destinationSize < room ? destinationSize : room;
    const size_t offered = stream.avail_out;
    lzma_ret ret = offered != 0 ? RunDecoder(stream) : LZMA_OK;
    const size_t producedNow = offered - stream.avail_out;
    state->produced += producedNow;
    if (destinationSize > room && state->produced == m_MaxStreamOutput && ret != LZMA_STREAM_END)
    {
        // Output is full at the maximum: one more byte would tell whether the stream ends here.
        uint8_t probe;
        stream.next_out = &probe;
        stream.avail_out = 1;
        const lzma_ret more = lzma_code(&stream, LZMA_RUN);
        if (more == LZMA_OK && stream.avail_out == 0)
        {
            char message[160];
            snprintf(message, sizeof(message), "LZMA stream decompression failed: the stream produces more than its "
                     "maximum of %zu bytes", m_MaxStreamOutput);
            ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
            return false;
        }
        ret = more;
    }
    // Running dry is normal between pieces: the next piece continues where this one stopped.
    if (ret != LZMA_OK && ret != LZMA_STREAM_END && ret != LZMA_BUF_ERROR)
    {
        ReportLzmaError("stream decompression", ret);
        return false;
    }
    sourceSize = headerSize + (sourceSize - headerSize - stream.avail_in);
    destinationSize = producedNow;
    return true;
}
