/*
 * Round-trips generated sample data through the LZ4 and LZMA decoders, then feeds them cut,
 * corrupt and oversized input. Packed data comes from Lz4Compressor or straight from the LZ4 and
 * LZMA libraries, and decoders come mostly from CreateDecompressor through an owning pointer. Size
 * arguments carry the room or length in and the amount used or written out, so tests reload them
 * before each call. Output mostly goes into a buffer with guard bytes, and a log recorder counts
 * the messages a failure leaves. The streaming tests create a context, pass the property bytes
 * first, and release the context at the end.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <lz4.h>
#include <lz4hc.h>
#include <lzma.h>
#include <memory>
#include <vector>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/Decompressor.h"
#include "Runtime/Foundation/Utilities/Lz4Compressor.h"
#include "Runtime/Foundation/Utilities/LzmaDecompressor.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

// Text-like data that compresses well but not trivially: words from a small vocabulary chosen by
// a fixed pseudo-random sequence, with an occasional raw byte.
Bytes MakeSample(size_t size, uint32_t seed = 12345)
{
    static const char* const kWords[] = {"tile ", "hex ", "puzzle ", "board ", "level ", "score ", "move ", "\n"};
    Bytes out;
    out.reserve(size);
    uint32_t x = seed;
    while (out.size() < size)
    {
        // Unsigned arithmetic wraps, so a given seed yields the same bytes on every platform and a
        // failure can be repeated.
        x = x * 1664525u + 1013904223u;
        // The top four bits are zero in about one step of 16, which adds a raw byte. The word
        // index comes from bits 16 to 18, and the inner loop checks the size, so the result has
        // exactly the requested length even if a word is cut.
        if ((x >> 28) == 0)
            out.push_back(static_cast<uint8_t>(x >> 8));
        const char* word = kWords[(x >> 16) & 7];
        for (const char* c = word; *c && out.size() < size; ++c)
            out.push_back(static_cast<uint8_t>(*c));
    }
    return out;
}

// Raw LZMA1 from the library's own encoder, preceded by its 5 property bytes.
Bytes EncodeLzma(const Bytes& input)
{
    lzma_options_lzma options;
    // The preset function returns true on failure, hence EXPECT_FALSE.
    EXPECT_FALSE(lzma_lzma_preset(&options, 6));
    // The filter chain needs the LZMA_VLI_UNKNOWN entry as its terminator. It points at options,
    // which must stay alive while the encoder is set up.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    Bytes out(5);
    EXPECT_EQ(lzma_properties_encode(&filters[0], out.data()), LZMA_OK);
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_raw_encoder(&stream, filters), LZMA_OK);
    // One lzma_code call has to finish the whole stream, so the room must exceed any expected
    // growth: 1000 input bytes get 5 + 1000 + 500 + 1024 = 2529. With too little room the call
    // would not return LZMA_STREAM_END.
    out.resize(5 + input.size() + input.size() / 2 + 1024);
    stream.next_in = input.data();
    stream.avail_in = input.size();
    stream.next_out = out.data() + 5;
    stream.avail_out = out.size() - 5;
    EXPECT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
    // avail_out is now the unused room, so this trims the buffer to the property bytes plus the
    // payload.
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    return out;
}

// Frees with the same memory label, kMemFile, that the tests pass to CreateDecompressor; the two
// have to stay in step.
struct DecompressorDeleter
{
    void operator()(IDecompressor* d) const { VELMO_DELETE(d, kMemFile); }
};
typedef std::unique_ptr<IDecompressor, DecompressorDeleter> DecompressorPtr;

DecompressorPtr MakeDecompressor(CompressionType type) { return DecompressorPtr(CreateDecompressor(type, kMemFile)); }

// A destination with guard bytes on both sides, to see that nothing is written out of bounds.
struct GuardedBuffer
{
    static constexpr size_t kGuard = 64;
    Bytes storage;
    // A buffer for 16 bytes stores 144: 64 guards, the 16 usable bytes, 64 guards. Usable bytes
    // start as 0xA5 too, but only the guards are compared.
    explicit GuardedBuffer(size_t size) : storage(size + 2 * kGuard, 0xA5) {}
    uint8_t* data() { return storage.data() + kGuard; }
    size_t size() const { return storage.size() - 2 * kGuard; }
    bool GuardsIntact() const
    {
        // Walks inward from both ends at once: i covers the front guard and size - 1 - i the back
        // one.
        for (size_t i = 0; i < kGuard; ++i)
            if (storage[i] != 0xA5 || storage[storage.size() - 1 - i] != 0xA5)
                return false;
        return true;
    }
};
}  // namespace

TEST(CreateDecompressor, GivesTheDecoderForEachStoredType)
{
    RecordedLogEntries log;
    // No compression is a valid stored type without a decoder: the result is null, and the count
    // at the end of the test shows that nothing is logged for it.
    EXPECT_EQ(MakeDecompressor(kCompressionNone), nullptr);
    // High compression changes only how the encoder searches for matches. The block format is the
    // same, so both LZ4 types share one decoder, which reports kCompressionLz4.
    const struct { int32_t stored; CompressionType decoder; } cases[] = {
        {kCompressionLzma, kCompressionLzma}, {kCompressionLz4, kCompressionLz4}, {kCompressionLz4HC, kCompressionLz4}};
    for (const auto& c : cases)
    {
        DecompressorPtr d(CreateDecompressor(c.stored, kMemFile));
        ASSERT_NE(d, nullptr) << c.stored;
        EXPECT_EQ(d->GetCompressionType(), c.decoder);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(d.get()) % 16, 0u);
    }
    EXPECT_EQ(log.Count(), 0u);
}

TEST(CreateDecompressor, ReportsUnsupportedTypes)
{
    for (int32_t type : {4, -1})
    {
        // A recorder for each type keeps the entry counts apart, so each unsupported value must
        // log exactly one error.
        RecordedLogEntries log;
        EXPECT_EQ(CreateDecompressor(type, kMemFile), nullptr);
        std::vector<RecordedLogEntries::Entry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, "Decompressing this format (" + std::to_string(type) + ") is not supported on this platform.");
        EXPECT_EQ(entries[0].type, LogType_Error);
    }
}

TEST(Lz4Codec, RoundTripsPlainAndHighCompressionBlocks)
{
    const Bytes input = MakeSample(100000);
    Lz4Compressor compressor;
    Bytes packed(compressor.GetMaxCompressedSize(input.size()));
    // Goes in as the capacity of packed and comes back as the number of bytes written, which the
    // resize below relies on.
    size_t packedSize = packed.size();
    ASSERT_TRUE(compressor.Compress(input.data(), input.size(), packed.data(), packedSize));
    ASSERT_LT(packedSize, input.size());
    packed.resize(packedSize);

    // Calls the library directly, so the decoder also meets a block that Lz4Compressor did not
    // produce.
    Bytes packedHC(LZ4_compressBound(static_cast<int>(input.size())));
    const int hcSize = LZ4_compress_HC(reinterpret_cast<const char*>(input.data()), reinterpret_cast<char*>(packedHC.data()),
                                       static_cast<int>(input.size()), static_cast<int>(packedHC.size()), LZ4HC_CLEVEL_DEFAULT);
    ASSERT_GT(hcSize, 0);
    packedHC.resize(hcSize);

    const struct { CompressionType type; const Bytes* data; } cases[] = {{kCompressionLz4, &packed}, {kCompressionLz4HC, &packedHC}};
    for (const auto& c : cases)
    {
        DecompressorPtr d = MakeDecompressor(c.type);
        GuardedBuffer out(input.size());
        size_t sourceSize = c.data->size();
        size_t destinationSize = out.size();
        ASSERT_TRUE(d->Decompress(c.data->data(), sourceSize, out.data(), destinationSize));
        EXPECT_EQ(sourceSize, c.data->size());
        ASSERT_EQ(destinationSize, input.size());
        EXPECT_EQ(memcmp(out.data(), input.data(), input.size()), 0);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(Lz4Codec, CompressIntoTooSmallADestinationFailsQuietly)
{
    const Bytes input = MakeSample(4096);
    Lz4Compressor compressor;
    GuardedBuffer out(16);
    size_t destinationSize = out.size();
    RecordedLogEntries log;
    EXPECT_FALSE(compressor.Compress(input.data(), input.size(), out.data(), destinationSize));
    // Running out of room is an ordinary result here: the size comes back as 0 and no message is
    // logged, unlike the oversized capacity refused in the next test.
    EXPECT_EQ(destinationSize, 0u);
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_EQ(log.Count(), 0u);
}

TEST(Lz4Codec, RejectsTruncatedCorruptOrOversizedBlocksWithAMessage)
{
    const Bytes input = MakeSample(20000);
    Lz4Compressor compressor;
    Bytes packed(compressor.GetMaxCompressedSize(input.size()));
    size_t packedSize = packed.size();
    ASSERT_TRUE(compressor.Compress(input.data(), input.size(), packed.data(), packedSize));
    packed.resize(packedSize);

    Bytes corrupt = packed;
    // Starting at index 0 damages the block's first token as well, and every seventh byte after
    // it.
    for (size_t i = 0; i < corrupt.size(); i += 7)
        corrupt[i] = 0xFF;

    const struct { const char* what; Bytes data; size_t destination; } cases[] = {
        {"truncated", Bytes(packed.begin(), packed.begin() + packed.size() / 2), input.size()},
        {"one byte short", Bytes(packed.begin(), packed.end() - 1), input.size()},
        {"corrupt", corrupt, input.size()},
        {"destination too small", packed, input.size() - 1},
    };
    DecompressorPtr d = MakeDecompressor(kCompressionLz4);
    for (const auto& c : cases)
    {
        RecordedLogEntries log;
        // Sized to the case's own destination, so in the last case the 20000th output byte would
        // land on a guard and be noticed.
        GuardedBuffer out(c.destination);
        size_t sourceSize = c.data.size();
        size_t destinationSize = out.size();
        EXPECT_FALSE(d->Decompress(c.data.data(), sourceSize, out.data(), destinationSize)) << c.what;
        EXPECT_TRUE(out.GuardsIntact()) << c.what;
        EXPECT_EQ(log.Count(), 1u) << c.what;
    }

    // Sizes beyond one block call are refused before the library could read or write anything.
    RecordedLogEntries log;
    uint8_t tiny[8] = {};
    size_t hugeSource = size_t(0x7FFFFFFF);
    size_t destinationSize = sizeof(tiny);
    EXPECT_FALSE(d->Decompress(tiny, hugeSource, tiny, destinationSize));
    // LZ4 takes its sizes as int. This value is one more than a 32-bit int can hold, so it has to
    // be refused before it is converted.
    size_t hugeDestination = size_t(0x80000000);
    EXPECT_FALSE(compressor.Compress(tiny, sizeof(tiny), tiny, hugeDestination));
    // One message for each of the two refusals: the decompressor's source size and the
    // compressor's destination size.
    EXPECT_EQ(log.Count(), 2u);
}

TEST(Lz4Codec, HasNoStreamForm)
{
    Lz4Compressor compressor;
    DecompressorPtr d = MakeDecompressor(kCompressionLz4);
    uint8_t buffer[16] = {};
    size_t a = sizeof(buffer), b = sizeof(buffer);
    void* context = nullptr;
    EXPECT_EQ(compressor.CreateStreamContext(), nullptr);
    EXPECT_FALSE(compressor.CompressStream(nullptr, buffer, a, buffer, b));
    // A refused creation must leave the caller's pointer null, so releasing it afterwards has
    // nothing to free.
    EXPECT_FALSE(d->CreateStreamContext(context));
    EXPECT_EQ(context, nullptr);
    EXPECT_FALSE(d->DecompressStream(nullptr, buffer, a, buffer, b));
    d->ReleaseStreamContext(nullptr);
    compressor.ReleaseStreamContext(nullptr);
}

TEST(LzmaDecompressor, OneShotRoundTripsAndStopsWhenTheDestinationIsFull)
{
    const Bytes input = MakeSample(200000);
    const Bytes packed = EncodeLzma(input);
    DecompressorPtr d = MakeDecompressor(kCompressionLzma);

    // Room to spare: decoding runs to the end mark and consumes everything.
    {
        GuardedBuffer out(input.size() + 1000);
        size_t sourceSize = packed.size();
        size_t destinationSize = out.size();
        ASSERT_TRUE(d->Decompress(packed.data(), sourceSize, out.data(), destinationSize));
        EXPECT_EQ(sourceSize, packed.size());
        // The room was 201000 bytes, so the size must come back lowered to the 200000 actually
        // decoded.
        ASSERT_EQ(destinationSize, input.size());
        EXPECT_EQ(memcmp(out.data(), input.data(), input.size()), 0);
        EXPECT_TRUE(out.GuardsIntact());
    }
    // Exactly the known size, and a prefix: decoding stops where the destination is full.
    for (size_t want : {input.size(), size_t(12345), size_t(1)})
    {
        GuardedBuffer out(want);
        size_t sourceSize = packed.size();
        size_t destinationSize = out.size();
        ASSERT_TRUE(d->Decompress(packed.data(), sourceSize, out.data(), destinationSize)) << want;
        EXPECT_LE(sourceSize, packed.size());
        // Even for a single output byte the 5 property bytes count as consumed. The upper bound is
        // loose because decoding may stop before the end mark is read.
        EXPECT_GE(sourceSize, 5u);
        ASSERT_EQ(destinationSize, want);
        EXPECT_EQ(memcmp(out.data(), input.data(), want), 0);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(LzmaDecompressor, OneShotFailsWithAMessageOnShortTruncatedOrCorruptInput)
{
    const Bytes input = MakeSample(50000);
    const Bytes packed = EncodeLzma(input);

    Bytes badProperties = packed;
    // The byte packs three settings with 9 * 5 * 5 = 225 combinations, so 224 is the largest valid
    // value.
    badProperties[0] = 225;  // lc/lp/pb beyond their ranges
    Bytes badRangeCoder = packed;
    badRangeCoder[5] = 0xFF;  // an LZMA stream always starts with a zero byte
    const struct { const char* what; Bytes data; } cases[] = {
        {"empty", Bytes()},
        {"4 bytes", Bytes(packed.begin(), packed.begin() + 4)},
        {"properties only", Bytes(packed.begin(), packed.begin() + 5)},
        {"truncated", Bytes(packed.begin(), packed.begin() + packed.size() / 2)},
        {"end mark cut", Bytes(packed.begin(), packed.end() - 1)},
        {"bad properties", badProperties},
        {"bad range coder", badRangeCoder},
    };
    DecompressorPtr d = MakeDecompressor(kCompressionLzma);
    for (const auto& c : cases)
    {
        RecordedLogEntries log;
        // The spare 100 bytes matter for the "end mark cut" case. With exactly input.size() bytes
        // of room, decoding could stop on a full destination and succeed without missing the mark.
        GuardedBuffer out(input.size() + 100);
        size_t sourceSize = c.data.size();
        size_t destinationSize = out.size();
        EXPECT_FALSE(d->Decompress(c.data.data(), sourceSize, out.data(), destinationSize)) << c.what;
        // A failed LZMA call leaves both sizes as they were passed in, so they must not be read as
        // progress. The LZ4 compressor instead sets its size to 0.
        EXPECT_EQ(sourceSize, c.data.size()) << c.what;
        EXPECT_EQ(destinationSize, out.size()) << c.what;
        EXPECT_TRUE(out.GuardsIntact()) << c.what;
        ASSERT_EQ(log.Count(), 1u) << c.what;
        EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    }
}

TEST(LzmaDecompressor, OneShotNeverWritesPastTheDestinationOnGarbage)
{
    // Random payload behind valid properties: whatever the decoder makes of it, it stays in bounds.
    Bytes packed = EncodeLzma(MakeSample(1000));
    packed.resize(4000);
    uint32_t x = 99;
    // Begins at 6 to keep the property bytes 0 to 4 and the zero byte at 5. Damage there would be
    // rejected at once and the decoder would never run on the garbage.
    for (size_t i = 6; i < packed.size(); ++i)
        packed[i] = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    DecompressorPtr d = MakeDecompressor(kCompressionLzma);
    GuardedBuffer out(3000);
    size_t sourceSize = packed.size();
    size_t destinationSize = out.size();
    RecordedLogEntries log;
    // Garbage may happen to decode, so both outcomes pass: success within the room, or failure
    // with exactly one message.
    if (d->Decompress(packed.data(), sourceSize, out.data(), destinationSize))
        EXPECT_LE(destinationSize, out.size());
    else
        EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(out.GuardsIntact());
}

TEST(LzmaDecompressor, StreamDecodesInPiecesAfterThePropertyBytes)
{
    const Bytes input = MakeSample(150000);
    const Bytes packed = EncodeLzma(input);
    DecompressorPtr d = MakeDecompressor(kCompressionLzma);

    void* context = nullptr;
    ASSERT_TRUE(d->CreateStreamContext(context));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(context) % 16, 0u);

    for (int pass = 0; pass < 2; ++pass)  // the second pass reuses the context after a reset
    {
        uint8_t scratch[8];
        // Four bytes cannot hold the 5 property bytes, so the first call is refused. The context
        // must remain usable, since the next call retries with all five.
        size_t sourceSize = 4;
        size_t destinationSize = sizeof(scratch);
        EXPECT_FALSE(d->DecompressStream(context, packed.data(), sourceSize, scratch, destinationSize));

        sourceSize = 5;
        destinationSize = sizeof(scratch);
        ASSERT_TRUE(d->DecompressStream(context, packed.data(), sourceSize, scratch, destinationSize));
        EXPECT_EQ(sourceSize, 5u);
        // The property bytes only set up the decoder: they are consumed and yield no output.
        EXPECT_EQ(destinationSize, 0u);

        Bytes output;
        size_t readPos = 5;
        // Four input sizes against three output sizes repeat only after 12 steps, so each input
        // size meets each output size. The first steps pair 1 byte with room for 777, 333 with 1,
        // and 4096 with 8192.
        const size_t pieceSizes[] = {1, 333, 4096, 17};
        const size_t outSizes[] = {777, 1, 8192};
        for (int step = 0; readPos < packed.size() || output.size() < input.size(); ++step)
        {
            // Turns a decoder that makes no progress into a failed test instead of an endless
            // loop.
            ASSERT_LT(step, 100000);
            // Becomes 0 once all input is taken. The calls go on with empty pieces, because output
            // held back by a small destination still has to be drained.
            const size_t piece = std::min(pieceSizes[step % 4], packed.size() - readPos);
            GuardedBuffer out(outSizes[step % 3]);
            sourceSize = piece;
            destinationSize = out.size();
            ASSERT_TRUE(d->DecompressStream(context, packed.data() + readPos, sourceSize, out.data(), destinationSize));
            ASSERT_LE(sourceSize, piece);
            ASSERT_LE(destinationSize, out.size());
            ASSERT_TRUE(out.GuardsIntact());
            // A full destination can leave part of the piece unread. Advancing by the consumed
            // count offers the rest again in the next step.
            readPos += sourceSize;
            output.insert(output.end(), out.data(), out.data() + destinationSize);
            if (piece == 0 && destinationSize == 0)
                break;  // end mark reached: nothing more comes out
        }
        EXPECT_EQ(readPos, packed.size());
        ASSERT_EQ(output.size(), input.size());
        EXPECT_TRUE(output == input);

        // Passing an existing context resets it instead of making a new one, so the next pass must
        // send the property bytes again.
        ASSERT_TRUE(d->CreateStreamContext(context));
    }
    d->ReleaseStreamContext(context);
    d->ReleaseStreamContext(nullptr);
}

TEST(LzmaDecompressor, StreamRejectsMissingContextAndCorruptData)
{
    const Bytes input = MakeSample(10000);
    Bytes packed = EncodeLzma(input);
    DecompressorPtr d = MakeDecompressor(kCompressionLzma);
    uint8_t out[256];
    size_t sourceSize = packed.size();
    size_t destinationSize = sizeof(out);
    EXPECT_FALSE(d->DecompressStream(nullptr, packed.data(), sourceSize, out, destinationSize));

    // Byte 5 is the first one after the properties, so the properties are accepted and the failure
    // comes from the payload.
    packed[5] = 0xFF;
    void* context = nullptr;
    ASSERT_TRUE(d->CreateStreamContext(context));
    RecordedLogEntries log;
    // Properties and payload may arrive in one call; the decoder takes the first 5 bytes as
    // properties and goes on with the rest.
    EXPECT_FALSE(d->DecompressStream(context, packed.data(), sourceSize, out, destinationSize));
    EXPECT_EQ(log.Count(), 1u);
    d->ReleaseStreamContext(context);
}

// Feeds the whole stream in one piece into a room of `room` bytes; returns what DecompressStream said.
bool DecodeStreamWhole(const LzmaDecompressor& d, const Bytes& packed, Bytes& output, size_t room)
{
    void* context = nullptr;
    EXPECT_TRUE(d.CreateStreamContext(context));
    output.assign(room, 0);
    size_t sourceSize = packed.size();
    size_t destinationSize = room;
    const bool ok = d.DecompressStream(context, packed.data(), sourceSize, output.data(), destinationSize);
    // On failure the output is emptied, so a caller cannot mistake the zero fill or a partial
    // result for decoded data.
    output.resize(ok ? destinationSize : 0);
    d.ReleaseStreamContext(context);
    return ok;
}

TEST(LzmaDecompressor, StreamDictionaryAndOutputAreBoundedByTheMaximumOutput)
{
    const Bytes input = MakeSample(20000);
    Bytes packed = EncodeLzma(input);
    // Properties asking for a 4 GiB dictionary: the data decodes the same with a dictionary as large as the output.
    packed[1] = packed[2] = packed[3] = packed[4] = 0xFF;

    struct Case
    {
        const char* name;
        size_t maxOutput;
        size_t room;
        bool ok;
    };
    // The limit concerns output, not room: a maximum of 20000 with room for 20100 passes because
    // the data ends at 20000. With a maximum of 10000 the same room fails, as decoding would go
    // past it, while room for 10000 succeeds by filling up first.
    const Case cases[] = {
        {"default maximum", LzmaDecompressor::kDefaultMaxStreamOutput, input.size() + 100, true},
        {"maximum equal to the output", input.size(), input.size() + 100, true},
        {"room past the maximum", input.size() / 2, input.size() + 100, false},
        {"room within the maximum", input.size() / 2, input.size() / 2, true},
    };
    for (const Case& c : cases)
    {
        LzmaDecompressor d(c.maxOutput);
        RecordedLogEntries log;
        Bytes output;
        EXPECT_EQ(DecodeStreamWhole(d, packed, output, c.room), c.ok) << c.name;
        EXPECT_EQ(log.Count(), c.ok ? 0u : 1u) << c.name;
        if (c.ok)
        {
            // The last case stops at 10000 bytes, so the output is compared as a prefix of the
            // input.
            ASSERT_EQ(output.size(), std::min(c.room, input.size())) << c.name;
            EXPECT_TRUE(std::equal(output.begin(), output.end(), input.begin())) << c.name;
        }
    }
    EXPECT_EQ(LzmaDecompressor().GetMaxStreamOutput(), LzmaDecompressor::kDefaultMaxStreamOutput);
}
