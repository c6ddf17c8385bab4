/*
 * These tests push bytes through a deflate helper in both directions, with plain C callbacks
 * standing where a managed stream would be. A compressing helper hands finished blocks to a Sink
 * and a decompressing one pulls its input from a Source, so a test can choose piece sizes, count
 * calls and make chosen calls fail. Compress and Decompress each run a whole stream, and
 * InflateWithZlib decodes the output without the helper, so that two errors which cancel out still
 * show. The sink or source has to outlive its stream, since closing may still call back. For the
 * allocation test a counting table replaces the helper's allocator and keeps its state in statics.
 */
#include "Libraries/libcorvan/icalls/System/System.IO.Compression/DeflateHelper.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

using namespace corvan::icalls::System::IO::Compression;

namespace
{
using Bytes = std::vector<uint8_t>;

// The managed stream's side of a compressing helper: keeps what it is given, or fails on chosen calls.
struct Sink
{
    Bytes bytes;
    // Counts failed calls as well, so a test can tell a sink that was never reached from one that
    // refused.
    int calls = 0;
    int failFromCall = -1; // this call and every later one; -1 never
    int failOnlyCall = -1; // just this one

    // Returning the full length reports the block as taken. A failed call keeps none of its bytes,
    // so `bytes` holds the successful blocks only, in order.
    static int32_t Write(uint8_t* buffer, int32_t length, void* handle)
    {
        Sink* sink = static_cast<Sink*>(handle);
        const int call = sink->calls++;
        // Only failFromCall needs the check against -1, because call >= -1 would hold for each
        // call. Calls are numbered from 0, so failOnlyCall = -1 matches none. With failFromCall =
        // 1, call 0 is stored and calls 1, 2 and so on fail.
        if ((sink->failFromCall >= 0 && call >= sink->failFromCall) || call == sink->failOnlyCall)
            return -1;
        sink->bytes.insert(sink->bytes.end(), buffer, buffer + length);
        return length;
    }
};

// The managed stream's side of a decompressing helper: hands out its bytes in pieces of at most `piece`.
struct Source
{
    Bytes bytes;
    // Never passes bytes.size(), which keeps the unsigned subtraction in Read from wrapping round.
    size_t position = 0;
    int32_t piece = kDeflateHelperBlockSize;
    int calls = 0;
    // May be switched in the middle of a stream. A failing call leaves `position` alone, so after
    // recovery the next read carries on at the same byte.
    bool failing = false;

    static int32_t Read(uint8_t* buffer, int32_t length, void* handle)
    {
        Source* source = static_cast<Source*>(handle);
        ++source->calls;
        if (source->failing)
            return -1;
        // The smallest of the three wins, and 0 means the end of the input. With 250 bytes, a
        // piece of 100 and a larger requested length, the calls return 100, 100, 50 and then 0.
        const size_t count = std::min({static_cast<size_t>(length), static_cast<size_t>(source->piece),
                                       source->bytes.size() - source->position});
        std::copy_n(source->bytes.begin() + static_cast<std::ptrdiff_t>(source->position), count, buffer);
        source->position += count;
        return static_cast<int32_t>(count);
    }
};

// The generator has a fixed seed, so each call gives the same bytes, and a shorter sample is a
// prefix of a longer one.
Bytes SampleData(size_t size)
{
    // Text-like runs that compress well, broken by stretches of noise that do not.
    std::mt19937 random(7);
    Bytes data;
    const std::string phrase = "the quick hexagon turns and connects ";
    while (data.size() < size)
    {
        // About one round in four adds 700 bytes of noise and the others add the 37 bytes of the
        // phrase. Noise therefore makes up most of the data, and the compressed size falls only by
        // what the phrases save.
        if (random() % 4 == 0)
        {
            for (int i = 0; i < 700; ++i)
                data.push_back(static_cast<uint8_t>(random()));
        }
        else
        {
            data.insert(data.end(), phrase.begin(), phrase.end());
        }
    }
    // The last round can overshoot by up to 699 bytes, so the surplus is cut off to give exactly
    // `size`.
    data.resize(size);
    return data;
}

// Deflate cannot shrink such data, so the compressed size stays close to the input size. Tests use
// this to decide how many blocks the helper has to send. Equal seeds give equal bytes.
Bytes Noise(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes data(size);
    for (uint8_t& byte : data)
        byte = static_cast<uint8_t>(random());
    return data;
}

// Runs one compressing stream from creation to close, with the data split into writes of
// writePiece bytes. Empty data makes no write at all. writePiece must not be 0, or the loop would
// never advance.
Bytes Compress(const Bytes& data, bool gzip, size_t writePiece)
{
    Sink sink;
    DeflateHelperStream* stream = DeflateHelperCreate(1, gzip, &Sink::Write, &sink);
    EXPECT_NE(stream, nullptr);
    // The last write takes what is left: 150000 bytes in pieces of 777 are 193 full writes, 149961
    // bytes, and one of 39.
    for (size_t at = 0; at < data.size(); at += writePiece)
    {
        const int32_t count = static_cast<int32_t>(std::min(writePiece, data.size() - at));
        EXPECT_EQ(DeflateHelperWrite(stream, data.data() + at, count), count);
    }
    // Has to come before the sink's bytes are returned, because closing sends what zlib still
    // holds and ends the stream.
    EXPECT_EQ(DeflateHelperClose(stream), 0);
    return sink.bytes;
}

// Reads until the helper returns 0. Small values of readLength and sourcePiece force it to stop
// and resume inside a block, on the output and the input side respectively.
Bytes Decompress(const Bytes& compressed, bool gzip, int32_t readLength, int32_t sourcePiece)
{
    Source source;
    source.bytes = compressed;
    source.piece = sourcePiece;
    DeflateHelperStream* stream = DeflateHelperCreate(0, gzip, &Source::Read, &source);
    EXPECT_NE(stream, nullptr);
    Bytes output;
    Bytes buffer(static_cast<size_t>(readLength));
    for (;;)
    {
        const int32_t produced = DeflateHelperRead(stream, buffer.data(), readLength);
        EXPECT_GE(produced, 0);
        // An error ends the loop too. The expectation above has recorded it by then, and going on
        // could loop forever on a stream that stays broken.
        if (produced <= 0)
            break;
        // Only the first `produced` bytes belong to this read; the rest of the buffer may be left
        // from an earlier one.
        output.insert(output.end(), buffer.begin(), buffer.begin() + produced);
    }
    EXPECT_EQ(DeflateHelperClose(stream), 0);
    return output;
}

// zlib's own decoder over the whole of `compressed`, flushing what it can: a second opinion on the format.
Bytes InflateWithZlib(const Bytes& compressed, int windowBits, int* status = nullptr)
{
    // The zeroed structure has null allocation functions, which makes zlib use its own, so this
    // decoder never touches the counting allocator. Callers pass -15 for raw deflate data and 31,
    // which is 15 + 16, for gzip.
    z_stream zstream{};
    EXPECT_EQ(inflateInit2(&zstream, windowBits), Z_OK);
    Bytes output;
    uint8_t block[1024];
    zstream.next_in = const_cast<uint8_t*>(compressed.data());
    zstream.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    do
    {
        zstream.next_out = block;
        zstream.avail_out = sizeof(block);
        // A full block means that more output may be waiting, so the loop goes on; a partly filled
        // one means the input is used up. 20000 bytes take 19 full blocks, 19456 bytes, and one of
        // 544. A stream without its final block ends here without Z_STREAM_END, which is how
        // callers tell a flushed stream from a closed one.
        result = inflate(&zstream, Z_SYNC_FLUSH);
        output.insert(output.end(), block, block + (sizeof(block) - zstream.avail_out));
    } while (result == Z_OK && zstream.avail_out == 0);
    inflateEnd(&zstream);
    if (status != nullptr)
        *status = result;
    return output;
}

// Fails the allocation numbered `failAt` (from 0) and tracks every block still held.
struct CountingAllocator
{
    // The table's functions get no context argument, so the counter, the failing number and the
    // set of held blocks are static. Both allocating functions share the one counter.
    static inline int s_Calls = 0;
    static inline int s_FailAt = -1;
    static inline std::unordered_set<void*> s_Live;

    static void* AllocateZeroed(size_t count, size_t size)
    {
        // The number is compared before it is raised, so the first allocation is 0 and s_FailAt =
        // -1 never matches.
        return Track(s_Calls++ == s_FailAt ? nullptr : calloc(count, size));
    }
    static void* Allocate(size_t size) { return Track(s_Calls++ == s_FailAt ? nullptr : malloc(size)); }
    static void Release(void* block)
    {
        if (block == nullptr)
            return;
        // erase returns 1 only for a block handed out and not yet released, so a second release or
        // a foreign pointer fails the test.
        EXPECT_EQ(s_Live.erase(block), 1u) << "freed a block it does not hold";
        free(block);
    }
    static void* Track(void* block)
    {
        if (block != nullptr)
            s_Live.insert(block);
        return block;
    }
    // Restarts the numbering but leaves s_Live alone, so a block leaked before the reset still
    // shows up in later checks.
    static void Reset(int failAt)
    {
        s_Calls = 0;
        s_FailAt = failAt;
    }

    static constexpr DeflateHelperAllocator kTable = {&AllocateZeroed, &Allocate, &Release};
};

// Installs the counting table for the length of a scope. The destructor also runs when a failed
// ASSERT leaves the test early, so the table does not stay in place for other tests. Streams
// created inside the scope have to be closed inside it, or their blocks would be released through
// a different allocator.
class AllocatorScope
{
public:
    AllocatorScope() { SetDeflateHelperAllocator(&CountingAllocator::kTable); }
    ~AllocatorScope() { SetDeflateHelperAllocator(nullptr); }
};
} // namespace

TEST(DeflateHelperTest, RoundTripsRawAndGzipStreams)
{
    const Bytes data = SampleData(150000);
    // The cases take each size to its extreme in turn: writes of one byte, reads of one byte and
    // source pieces of one byte, along with single calls that carry far more than a block.
    const struct
    {
        bool gzip;
        size_t writePiece;
        int32_t readLength;
        int32_t sourcePiece;
    } cases[] = {
        {false, 150000, 4096, 4096}, {true, 150000, 4096, 4096}, {false, 1, 100000, 4096},
        {true, 777, 1, 4096},        {false, 5000, 333, 1},      {true, 4096, 65536, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gzip " << c.gzip << ", writes of " << c.writePiece << ", reads of "
                                        << c.readLength << ", source pieces of " << c.sourcePiece);
        const Bytes compressed = Compress(data, c.gzip, c.writePiece);
        // Fatal on purpose, since the two header bytes are indexed below.
        ASSERT_GE(compressed.size(), 2u);
        EXPECT_LT(compressed.size(), data.size());
        // Compared with the flag in both directions: gzip output must start with the two magic
        // bytes and raw output must not.
        const bool gzipMagic = compressed[0] == 0x1f && compressed[1] == 0x8b;
        EXPECT_EQ(gzipMagic, c.gzip);
        EXPECT_EQ(InflateWithZlib(compressed, c.gzip ? 31 : -15), data) << "zlib itself reads the format";
        EXPECT_EQ(Decompress(compressed, c.gzip, c.readLength, c.sourcePiece), data);
    }
}

TEST(DeflateHelperTest, RefusesBadArguments)
{
    Sink sink;
    Source source;
    uint8_t buffer[16] = {};
    // Without a callback there is nowhere to send or fetch data, so creation itself fails and
    // there is nothing to close.
    EXPECT_EQ(DeflateHelperCreate(1, false, nullptr, &sink), nullptr);
    EXPECT_EQ(DeflateHelperClose(nullptr), kDeflateHelperBadArgument);
    EXPECT_EQ(DeflateHelperFlush(nullptr), kDeflateHelperBadArgument);
    EXPECT_EQ(DeflateHelperRead(nullptr, buffer, 16), kDeflateHelperBadArgument);
    EXPECT_EQ(DeflateHelperWrite(nullptr, buffer, 16), kDeflateHelperBadArgument);

    DeflateHelperStream* compressor = DeflateHelperCreate(1, true, &Sink::Write, &sink);
    DeflateHelperStream* decompressor = DeflateHelperCreate(0, true, &Source::Read, &source);
    ASSERT_NE(compressor, nullptr);
    ASSERT_NE(decompressor, nullptr);
    const int32_t lengths[] = {-1, -4096, INT32_MIN};
    for (int32_t length : lengths)
    {
        EXPECT_EQ(DeflateHelperWrite(compressor, buffer, length), kDeflateHelperBadArgument) << length;
        EXPECT_EQ(DeflateHelperRead(decompressor, buffer, length), kDeflateHelperBadArgument) << length;
    }
    EXPECT_EQ(DeflateHelperWrite(compressor, nullptr, 16), kDeflateHelperBadArgument);
    // A null buffer is refused even for 0 bytes, whereas a zero-length write from a real buffer
    // succeeds with 0.
    EXPECT_EQ(DeflateHelperWrite(compressor, nullptr, 0), kDeflateHelperBadArgument);
    EXPECT_EQ(DeflateHelperRead(decompressor, nullptr, 16), kDeflateHelperBadArgument);
    // Each stream goes one way only.
    EXPECT_EQ(DeflateHelperRead(compressor, buffer, 16), kDeflateHelperBadArgument);
    EXPECT_EQ(DeflateHelperWrite(decompressor, buffer, 16), kDeflateHelperBadArgument);
    // Flushing has nothing to do on the reading side. It counts as success, and the source must
    // not be asked for data because of it.
    EXPECT_EQ(DeflateHelperFlush(decompressor), 0);
    EXPECT_EQ(source.calls, 0);

    EXPECT_EQ(DeflateHelperClose(compressor), 0);
    EXPECT_EQ(DeflateHelperClose(decompressor), 0);
    // The refused writes must not have marked the stream as used: closing it sends nothing, not
    // even a gzip header.
    EXPECT_TRUE(sink.bytes.empty());
}

// Even an empty deflate or gzip stream takes some bytes, so close has to notice that no data came
// and skip finishing. A write of 0 bytes does not count as data.
TEST(DeflateHelperTest, CompressingNothingWritesNothing)
{
    for (bool gzip : {false, true})
    {
        Sink sink;
        DeflateHelperStream* stream = DeflateHelperCreate(1, gzip, &Sink::Write, &sink);
        ASSERT_NE(stream, nullptr);
        uint8_t byte = 0;
        EXPECT_EQ(DeflateHelperWrite(stream, &byte, 0), 0);
        EXPECT_EQ(DeflateHelperClose(stream), 0);
        EXPECT_EQ(sink.calls, 0) << "gzip " << gzip;
    }
}

TEST(DeflateHelperTest, TheEndOfTheInputStaysTheEnd)
{
    // A source that is empty from the start.
    Source empty;
    DeflateHelperStream* stream = DeflateHelperCreate(0, false, &Source::Read, &empty);
    ASSERT_NE(stream, nullptr);
    uint8_t buffer[64];
    EXPECT_EQ(DeflateHelperRead(stream, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(DeflateHelperRead(stream, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(DeflateHelperRead(stream, buffer, 0), 0);
    // One call for three reads: the helper remembers the end. Asking again could block or return
    // new data on a real stream.
    EXPECT_EQ(empty.calls, 1) << "the source is not asked again";
    // The end is reported ahead of the wrong direction: before it, the same write gives
    // kDeflateHelperBadArgument.
    EXPECT_EQ(DeflateHelperWrite(stream, buffer, 1), kDeflateHelperIoError) << "a write after the end";
    EXPECT_EQ(DeflateHelperClose(stream), 0);

    // A complete stream: the read that meets its end returns the rest, later ones 0.
    Source source;
    source.bytes = Compress(SampleData(1000), true, 1000);
    stream = DeflateHelperCreate(0, true, &Source::Read, &source);
    Bytes all(5000);
    EXPECT_EQ(DeflateHelperRead(stream, all.data(), 5000), 1000);
    // Taken as a snapshot, because the number of source calls up to here depends on the helper's
    // block size.
    const int callsAtEnd = source.calls;
    EXPECT_EQ(DeflateHelperRead(stream, all.data(), 5000), 0);
    EXPECT_EQ(source.calls, callsAtEnd);
    EXPECT_EQ(DeflateHelperWrite(stream, all.data(), 10), kDeflateHelperIoError);
    EXPECT_EQ(DeflateHelperClose(stream), 0);
}

TEST(DeflateHelperTest, CallbackFailuresAreReportedAndCloseStillFrees)
{
    const Bytes noise = Noise(64 * 1024, 3);

    // Writing: the first full block meets the failing sink; closing fails again but frees the stream.
    Sink failing;
    failing.failFromCall = 0;
    DeflateHelperStream* stream = DeflateHelperCreate(1, false, &Sink::Write, &failing);
    ASSERT_NE(stream, nullptr);
    // Noise does not shrink, so 64 KB cannot wait inside zlib and blocks must go out during the
    // write itself.
    EXPECT_EQ(DeflateHelperWrite(stream, noise.data(), static_cast<int32_t>(noise.size())), kDeflateHelperIoError);
    EXPECT_EQ(DeflateHelperClose(stream), kDeflateHelperIoError);

    // Closing: the data stays inside zlib until close, where the sink fails on the first of the blocks, on every
    // block from the second, or on the first only (a later success does not hide it).
    const struct
    {
        int failFromCall;
        int failOnlyCall;
    } closeFailures[] = {{0, -1}, {1, -1}, {-1, 0}};
    for (const auto& failure : closeFailures)
    {
        Sink sink;
        sink.failFromCall = failure.failFromCall;
        sink.failOnlyCall = failure.failOnlyCall;
        stream = DeflateHelperCreate(1, true, &Sink::Write, &sink);
        ASSERT_EQ(DeflateHelperWrite(stream, noise.data(), 9000), 9000);
        // Makes sure that call 0 belongs to close. Had the write sent a block already, the call
        // numbers in the table would mean something else. The case {1, -1} also needs close to
        // send at least two blocks, which 9000 bytes of noise provide.
        ASSERT_EQ(sink.calls, 0);
        EXPECT_EQ(DeflateHelperClose(stream), kDeflateHelperIoError)
            << "failing from " << failure.failFromCall << ", only " << failure.failOnlyCall;
        EXPECT_GE(sink.calls, 1);
    }

    // Flushing.
    Sink flushSink;
    flushSink.failFromCall = 0;
    stream = DeflateHelperCreate(1, false, &Sink::Write, &flushSink);
    ASSERT_EQ(DeflateHelperWrite(stream, noise.data(), 100), 100);
    EXPECT_EQ(DeflateHelperFlush(stream), kDeflateHelperIoError);
    EXPECT_EQ(DeflateHelperClose(stream), kDeflateHelperIoError);

    // Reading: a failing source is an error, not the end of the data; what was decoded before it is kept, and once
    // the source recovers the data goes on.
    const Bytes data = SampleData(20000);
    Source source;
    source.bytes = Compress(data, false, data.size());
    // Small pieces spread the input over many source calls, so the failure falls in the middle of
    // the data.
    source.piece = 100;
    stream = DeflateHelperCreate(0, false, &Source::Read, &source);
    Bytes output(data.size());
    // Asks for exactly the space left after `at`. Once all 20000 bytes are there it asks for 0,
    // and the answer 0 ends the loop.
    const auto readRest = [&](int32_t at) {
        return DeflateHelperRead(stream, output.data() + at, static_cast<int32_t>(output.size()) - at);
    };
    int32_t total = DeflateHelperRead(stream, output.data(), 10);
    EXPECT_EQ(total, 10);
    source.failing = true;
    int32_t produced = 0;
    // Bytes that can still be decoded from input already fetched come first, and the error is
    // returned only when a read has nothing to give.
    while ((produced = readRest(total)) > 0)
        total += produced;
    EXPECT_EQ(produced, kDeflateHelperIoError);
    source.failing = false;
    while ((produced = readRest(total)) > 0)
        total += produced;
    EXPECT_EQ(produced, 0);
    EXPECT_EQ(total, static_cast<int32_t>(data.size()));
    EXPECT_EQ(output, data);
    EXPECT_EQ(DeflateHelperClose(stream), 0);
}

TEST(DeflateHelperTest, CorruptInputGivesAZlibError)
{
    const struct
    {
        bool gzip;
        Bytes bytes;
    } cases[] = {
        {false, Bytes(300, 0xff)},
        {true, Bytes{0x1f, 0x8b, 0x09, 0x00, 0, 0, 0, 0, 0, 0}}, // an unknown method
        {true, Bytes{'n', 'o', 't', ' ', 'g', 'z', 'i', 'p'}},
        {false, Noise(5000, 11)},
    };
    for (const auto& c : cases)
    {
        Source source;
        source.bytes = c.bytes;
        DeflateHelperStream* stream = DeflateHelperCreate(0, c.gzip, &Source::Read, &source);
        ASSERT_NE(stream, nullptr);
        Bytes output(100000);
        int32_t result = 0;
        // Noise may decode to some bytes before it breaks, so positive results are skipped until
        // an error or the end. The limit of 10 keeps a decoder that never fails from hanging the
        // test.
        for (int i = 0; i < 10 && (result = DeflateHelperRead(stream, output.data(), 100000)) > 0; ++i)
        {
        }
        EXPECT_EQ(result, Z_DATA_ERROR) << "gzip " << c.gzip << ", " << c.bytes.size() << " bytes";
        EXPECT_EQ(DeflateHelperRead(stream, output.data(), 100000), Z_DATA_ERROR) << "and it stays broken";
        // Broken input is the reader's error and has been reported by the reads, so close returns
        // 0, unlike the close of a compressor whose sink fails.
        EXPECT_EQ(DeflateHelperClose(stream), 0);
    }
}

TEST(DeflateHelperTest, FlushSendsEverythingWrittenSoFar)
{
    // Incompressible data stays inside zlib until the flush, which then has more than one block to send.
    const Bytes noise = Noise(20000, 5);
    Sink sink;
    DeflateHelperStream* stream = DeflateHelperCreate(1, false, &Sink::Write, &sink);
    ASSERT_EQ(DeflateHelperWrite(stream, noise.data(), static_cast<int32_t>(noise.size())), 20000);
    EXPECT_EQ(DeflateHelperFlush(stream), 0);
    EXPECT_GT(sink.bytes.size(), 20000u);
    EXPECT_EQ(InflateWithZlib(sink.bytes, -15), noise) << "everything written is decodable after the flush";
    // zlib can answer a repeated flush without new input with Z_BUF_ERROR, which must not come out
    // as a failure.
    EXPECT_EQ(DeflateHelperFlush(stream), 0) << "flushing again with nothing new";

    const Bytes more = SampleData(3000);
    ASSERT_EQ(DeflateHelperWrite(stream, more.data(), 3000), 3000);
    EXPECT_EQ(DeflateHelperClose(stream), 0);
    Bytes all = noise;
    all.insert(all.end(), more.begin(), more.end());
    int status = Z_OK;
    // The flush neither ended nor restarted the stream: data from before and after it decodes as
    // one. Z_STREAM_END then shows that close wrote the final block.
    EXPECT_EQ(InflateWithZlib(sink.bytes, -15, &status), all);
    EXPECT_EQ(status, Z_STREAM_END);

    // A flush before any data still leaves a stream that close completes.
    Sink headerOnly;
    stream = DeflateHelperCreate(1, true, &Sink::Write, &headerOnly);
    // Unlike a stream that was never used, this one has sent output, so close must finish it for a
    // decoder to accept it.
    EXPECT_EQ(DeflateHelperFlush(stream), 0);
    EXPECT_EQ(DeflateHelperClose(stream), 0);
    EXPECT_EQ(InflateWithZlib(headerOnly.bytes, 31, &status), Bytes{});
    EXPECT_EQ(status, Z_STREAM_END);
}

TEST(DeflateHelperTest, FailingAllocationsLeaveNothingBehind)
{
    AllocatorScope scope;
    for (int compress : {1, 0})
    {
        Sink sink;
        int failAt = 0;
        DeflateHelperStream* stream = nullptr;
        // Moves the failure one allocation further each round until creation gets through. failAt
        // then equals the number of allocations creation makes: with four, rounds 0 to 3 fail and
        // round 4 succeeds. The limit of 50 only stops a creation that never succeeds.
        for (; failAt < 50; ++failAt)
        {
            CountingAllocator::Reset(failAt);
            stream = DeflateHelperCreate(compress, true, &Sink::Write, &sink);
            if (stream != nullptr)
                break;
            EXPECT_TRUE(CountingAllocator::s_Live.empty()) << "allocation " << failAt << " failed, compress " << compress;
        }
        ASSERT_NE(stream, nullptr);
        EXPECT_GE(failAt, 3) << "the record, the zlib stream and the block, then zlib's own state";
        EXPECT_FALSE(CountingAllocator::s_Live.empty());
        EXPECT_EQ(DeflateHelperClose(stream), 0);
        EXPECT_TRUE(CountingAllocator::s_Live.empty()) << "close frees everything, compress " << compress;
    }

    // zlib takes its window on the first inflate: failing that gives its memory code, and close still frees.
    CountingAllocator::Reset(-1);
    Source source;
    source.bytes = Compress(SampleData(5000), false, 5000);
    DeflateHelperStream* stream = DeflateHelperCreate(0, false, &Source::Read, &source);
    ASSERT_NE(stream, nullptr);
    // The next allocation from here on fails. Compress and the creation above have used the
    // counter already, so the number is taken from it and not written as a constant.
    CountingAllocator::s_FailAt = CountingAllocator::s_Calls;
    Bytes output(5000);
    EXPECT_EQ(DeflateHelperRead(stream, output.data(), 100), Z_MEM_ERROR);
    EXPECT_EQ(DeflateHelperClose(stream), 0);
    EXPECT_TRUE(CountingAllocator::s_Live.empty());
}
