// Decompression through the engine's decompressor interface against the plain library calls.
#include <benchmark/benchmark.h>
#include <cstring>
#include <lz4.h>
#include <lzma.h>
#include <vector>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/Decompressor.h"

namespace
{
typedef std::vector<uint8_t> Bytes;
// 256 KB, or 262144 bytes: the size of the unpacked sample, of each output buffer and of the bytes
// counted per iteration, so the three stay equal.
constexpr size_t kSampleSize = 256 * 1024;

// Builds repeatable text-like data: the generator starts from a fixed value, so each run packs the
// same bytes. Repeated words give the codecs matches to find, and stray bytes break up the
// pattern.
Bytes MakeSample(size_t size)
{
    static const char* const kWords[] = {"tile ", "hex ", "puzzle ", "board ", "level ", "score ", "move ", "\n"};
    Bytes out;
    out.reserve(size);
    uint32_t x = 12345;
    while (out.size() < size)
    {
        x = x * 1664525u + 1013904223u;
        // True when the top four bits are zero, about one step in sixteen. The single push needs
        // no size check of its own, as the loop condition has just shown room for one byte.
        if ((x >> 28) == 0)
            out.push_back(static_cast<uint8_t>(x >> 8));
        // Bits 16 to 18 pick one of the eight words. The size test inside the loop cuts the last
        // word short, so the result has exactly the requested length.
        for (const char* c = kWords[(x >> 16) & 7]; *c && out.size() < size; ++c)
            out.push_back(static_cast<uint8_t>(*c));
    }
    return out;
}

const Bytes& Sample()
{
    static const Bytes sample = MakeSample(kSampleSize);
    return sample;
}

const Bytes& Lz4Packed()
{
    // The static is filled on the first call only. The benchmarks call this ahead of their timed
    // loops, which keeps the packing out of the measurements.
    static const Bytes packed = [] {
        const Bytes& in = Sample();
        // LZ4_compressBound gives the worst-case packed size, so the compressor cannot run out of
        // room even on data that doesn't shrink.
        Bytes out(LZ4_compressBound(static_cast<int>(in.size())));
        const int n = LZ4_compress_default(reinterpret_cast<const char*>(in.data()), reinterpret_cast<char*>(out.data()),
                                           static_cast<int>(in.size()), static_cast<int>(out.size()));
        out.resize(n);
        return out;
    }();
    return packed;
}

// The packed layout is 5 bytes of encoded LZMA properties followed by the raw LZMA1 stream. The
// raw benchmarks depend on it: they decode the properties from the first 5 bytes and start the
// stream at offset 5.
const Bytes& LzmaPacked()
{
    static const Bytes packed = [] {
        const Bytes& in = Sample();
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 6);
        // liblzma reads the filter chain up to the LZMA_VLI_UNKNOWN entry, so that terminator has
        // to stay last.
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        Bytes out(5 + in.size() + 4096);
        lzma_properties_encode(&filters[0], out.data());
        lzma_stream s = LZMA_STREAM_INIT;
        if (lzma_raw_encoder(&s, filters) != LZMA_OK)
            return Bytes();
        s.next_in = in.data();
        s.avail_in = in.size();
        s.next_out = out.data() + 5;
        s.avail_out = out.size() - 5;
        // LZMA_FINISH tells the encoder that no more input follows; only LZMA_STREAM_END means the
        // whole stream was flushed into the buffer.
        if (lzma_code(&s, LZMA_FINISH) != LZMA_STREAM_END)
            out.clear();
        else
            out.resize(out.size() - s.avail_out);
        lzma_end(&s);
        return out;
    }();
    return packed;
}

void SetCounters(benchmark::State& state)
{
    // Counts unpacked bytes, so the reported rates are output rates and compare across codecs
    // whatever their packing ratio.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSampleSize));
}

void BM_Lz4_Engine(benchmark::State& state)
{
    IDecompressor* d = CreateDecompressor(kCompressionLz4, kMemFile);
    const Bytes& packed = Lz4Packed();
    Bytes out(kSampleSize);
    for (auto _ : state)
    {
        // Both sizes are passed by reference and overwritten with the bytes consumed and produced,
        // so they are set again for each run.
        size_t sourceSize = packed.size();
        size_t destinationSize = out.size();
        bool ok = d->Decompress(packed.data(), sourceSize, out.data(), destinationSize);
        benchmark::DoNotOptimize(ok);
        // Makes the compiler treat the output buffer as observed, so the writes into it are not
        // dropped.
        benchmark::ClobberMemory();
    }
    SetCounters(state);
    // The label must be the one the decompressor was created with.
    VELMO_DELETE(d, kMemFile);
}
BENCHMARK(BM_Lz4_Engine);

void BM_Lz4_Raw(benchmark::State& state)
{
    const Bytes& packed = Lz4Packed();
    Bytes out(kSampleSize);
    for (auto _ : state)
    {
        // Returns the decoded size, or a negative value on malformed input, and writes no more
        // than the given capacity.
        int n = LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()), reinterpret_cast<char*>(out.data()),
                                    static_cast<int>(packed.size()), static_cast<int>(out.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    SetCounters(state);
}
BENCHMARK(BM_Lz4_Raw);

void BM_LzmaOneShot_Engine(benchmark::State& state)
{
    IDecompressor* d = CreateDecompressor(kCompressionLzma, kMemFile);
    const Bytes& packed = LzmaPacked();
    Bytes out(kSampleSize);
    for (auto _ : state)
    {
        size_t sourceSize = packed.size();
        size_t destinationSize = out.size();
        // The packed data goes in from its first byte, properties included, whereas the raw
        // version parses those 5 bytes itself.
        bool ok = d->Decompress(packed.data(), sourceSize, out.data(), destinationSize);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    SetCounters(state);
    VELMO_DELETE(d, kMemFile);
}
BENCHMARK(BM_LzmaOneShot_Engine);

// The plain library one-shot: decoder set up from the properties, run, torn down.
void BM_LzmaOneShot_Raw(benchmark::State& state)
{
    const Bytes& packed = LzmaPacked();
    Bytes out(kSampleSize);
    for (auto _ : state)
    {
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        // Allocates the options structure that filters[0].options points to; with a null allocator
        // it comes from malloc, hence the plain free below.
        lzma_properties_decode(&filters[0], nullptr, packed.data(), 5);
        lzma_stream s = LZMA_STREAM_INIT;
        lzma_ret init = lzma_raw_decoder(&s, filters);
        // The decoder has taken what it needs from the options by now. Freeing them before the
        // result is tested covers the failure path too.
        free(filters[0].options);
        if (init != LZMA_OK)
        {
            state.SkipWithError("decoder set-up failed");
            // SkipWithError doesn't leave the loop by itself, so the break is needed.
            break;
        }
        s.next_in = packed.data() + 5;
        s.avail_in = packed.size() - 5;
        s.next_out = out.data();
        s.avail_out = out.size();
        lzma_ret ret = lzma_code(&s, LZMA_RUN);
        benchmark::DoNotOptimize(ret);
        // Releases the decoder's memory in each iteration, so set-up and teardown are part of the
        // measured time.
        lzma_end(&s);
        benchmark::ClobberMemory();
    }
    SetCounters(state);
}
BENCHMARK(BM_LzmaOneShot_Raw);

// Stream decoding in 16 KB pieces with a context kept across runs (reset per run).
void BM_LzmaStream_Engine(benchmark::State& state)
{
    IDecompressor* d = CreateDecompressor(kCompressionLzma, kMemFile);
    const Bytes& packed = LzmaPacked();
    Bytes out(kSampleSize);
    void* context = nullptr;
    for (auto _ : state)
    {
        // The first iteration passes a null context and gets a new one; later iterations pass the
        // same context back and only reset it.
        d->CreateStreamContext(context);
        size_t readPos = 0, writePos = 0;
        while (writePos < out.size())
        {
            // Offers at most 16384 bytes, less at the end of the input and 0 once it is used up.
            // The decoder may still have output to deliver at that point.
            size_t sourceSize = std::min<size_t>(16384, packed.size() - readPos);
            size_t destinationSize = out.size() - writePos;
            if (!d->DecompressStream(context, packed.data() + readPos, sourceSize, out.data() + writePos, destinationSize))
                break;
            // Moves on by what was really consumed and produced, so input the decoder left over is
            // offered again in the next piece.
            readPos += sourceSize;
            writePos += destinationSize;
            // No input taken and no output made means no further progress; without this exit,
            // truncated data would loop forever.
            if (sourceSize == 0 && destinationSize == 0)
                break;
        }
        benchmark::DoNotOptimize(writePos);
        benchmark::ClobberMemory();
    }
    // The context is released through the decompressor, so this has to come before the
    // decompressor is destroyed.
    d->ReleaseStreamContext(context);
    SetCounters(state);
    VELMO_DELETE(d, kMemFile);
}
BENCHMARK(BM_LzmaStream_Engine);

void BM_LzmaStream_Raw(benchmark::State& state)
{
    const Bytes& packed = LzmaPacked();
    Bytes out(kSampleSize);
    for (auto _ : state)
    {
        // The decoder is built anew in each iteration here, while the engine version keeps its
        // context across iterations.
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_properties_decode(&filters[0], nullptr, packed.data(), 5);
        lzma_stream s = LZMA_STREAM_INIT;
        lzma_ret init = lzma_raw_decoder(&s, filters);
        free(filters[0].options);
        if (init != LZMA_OK)
        {
            state.SkipWithError("decoder set-up failed");
            break;
        }
        size_t readPos = 5;
        s.next_out = out.data();
        s.avail_out = out.size();
        while (s.avail_out > 0)
        {
            s.next_in = packed.data() + readPos;
            s.avail_in = std::min<size_t>(16384, packed.size() - readPos);
            const size_t before = s.avail_in;
            lzma_ret ret = lzma_code(&s, LZMA_RUN);
            // avail_in now holds the unread rest: with 16384 offered and 384 left, readPos
            // advances by 16000.
            readPos += before - s.avail_in;
            // Ends on LZMA_STREAM_END as well as on errors. A decoder that can make no progress
            // reports LZMA_BUF_ERROR, so exhausted input ends the loop too.
            if (ret != LZMA_OK)
                break;
        }
        benchmark::DoNotOptimize(s.avail_out);
        lzma_end(&s);
        benchmark::ClobberMemory();
    }
    SetCounters(state);
}
BENCHMARK(BM_LzmaStream_Raw);
}  // namespace
