/*
 * Checks the stream's byte layout, growth, wrapping, blocking and refusals. The layout and growth
 * tests use growable streams on one thread and compare exact offsets. The blocking tests use two
 * threads and look at the waiting flags before they commit, so the other side is known to have
 * gone past spinning. Results that a helper thread stores in plain variables are read only after
 * it has been joined.
 */
#include "Runtime/Foundation/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    // Equal size and seed give equal bytes. With seed 7 the first three are 7 >> 3 = 0, 138 >> 3 =
    // 17 and 269 >> 3 = 33.
    std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
    {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>((i * 131 + seed) >> 3);
        return bytes;
    }

    // Copying with memcpy lets the offset be any byte position, without an aligned int32_t pointer
    // into the buffer.
    int32_t Int32At(const void* buffer, size_t offset)
    {
        int32_t value;
        memcpy(&value, static_cast<const char*>(buffer) + offset, sizeof(value));
        return value;
    }

    // A lost wake-up shows as a hang; end the process with a message instead of waiting for ctest.
    class HangWatchdog
    {
    public:
        explicit HangWatchdog(int seconds)
            : m_Thread([this, seconds] {
                  // Each round sleeps at least 10 ms, so 30 seconds become 3000 rounds. Polling
                  // lets the destructor's join return soon after a test finishes.
                  for (int i = 0; i < seconds * 100 && !m_Done.load(); ++i)
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  if (!m_Done.load())
                  {
                      fprintf(stderr, "stream threads hung\n");
                      // _Exit runs no destructors or exit handlers, so the process ends even
                      // though the hung threads can never be joined.
                      std::_Exit(3);
                  }
              })
        {
        }
        ~HangWatchdog()
        {
            m_Done.store(true);
            m_Thread.join();
        }

    private:
        // Declared before m_Thread because members are initialised in declaration order, and the
        // new thread reads this flag at once.
        std::atomic<bool> m_Done{false};
        std::thread m_Thread;
    };

    // Passing proves only that the other thread had not finished by then. A slow machine can hide
    // an early finish but cannot make a correctly blocked thread fail.
    bool NotDoneAfter(const std::atomic<bool>& done, int milliseconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return !done.load();
    }

    template<class Predicate>
    bool BecomesTrue(Predicate predicate)
    {
        // Gives up after roughly ten seconds of polling, then asks once more so that a change
        // during the last sleep still counts.
        for (int i = 0; i < 10000 && !predicate(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return predicate();
    }
}

TEST(ThreadedStreamBuffer, ChunkedWriteLaysOutSizeChunksAndMarkers)
{
    std::vector<uint8_t> source = Pattern(10000, 7);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0, kMemDefault);
    ASSERT_TRUE(stream.WriteChunked(source.data(), source.size(), 4, 4096));

    const uint8_t* buffer = static_cast<const uint8_t*>(stream.GetBuffer());
    EXPECT_EQ(Int32At(buffer, 0), 10000);
    struct Chunk { size_t offset; size_t length; size_t sourceOffset; };
    // The size takes bytes 0..4. The chunks take 4..4100, 4104..8200 and 8204..10012, each with a
    // four-byte marker behind it, so the stream ends at 10016. The last length is 10000 - 8192 =
    // 1808.
    const Chunk chunks[] = {{4, 4096, 0}, {4104, 4096, 4096}, {8204, 1808, 8192}};
    for (const Chunk& chunk : chunks)
    {
        SCOPED_TRACE(chunk.offset);
        EXPECT_EQ(memcmp(buffer + chunk.offset, source.data() + chunk.sourceOffset, chunk.length), 0);
        EXPECT_EQ(Int32At(buffer, chunk.offset + chunk.length), ThreadedStreamBuffer::kChunkMarker);
    }
    EXPECT_EQ(stream.GetCurrentSize(), 10016u);

    std::vector<uint8_t> copy(source.size());
    ASSERT_TRUE(stream.ReadChunked(copy.data(), copy.size(), 4, 4096));
    EXPECT_EQ(copy, source);
}

TEST(ThreadedStreamBuffer, ChunksAboveFourBytesAlignmentStartAndEndAligned)
{
    std::vector<uint8_t> source = Pattern(100, 3);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 0, kMemDefault);
    ASSERT_TRUE(stream.WriteChunked(source.data(), source.size(), 16, 40));

    // Size at 0; chunks of 40, 40, 20 at 16, 64, 112, each padded to 48 / 48 / 32 and followed by a marker.
    const uint8_t* buffer = static_cast<const uint8_t*>(stream.GetBuffer());
    EXPECT_EQ(memcmp(buffer + 16, source.data(), 40), 0);
    EXPECT_EQ(Int32At(buffer, 64), ThreadedStreamBuffer::kChunkMarker);
    // The marker at 64 ends at 68, and 68 rounded up to 16 is 80. In the same way the marker at
    // 128 ends at 132 and the last chunk starts at 144.
    EXPECT_EQ(memcmp(buffer + 80, source.data() + 40, 40), 0);
    EXPECT_EQ(Int32At(buffer, 128), ThreadedStreamBuffer::kChunkMarker);
    EXPECT_EQ(memcmp(buffer + 144, source.data() + 80, 20), 0);
    EXPECT_EQ(Int32At(buffer, 176), ThreadedStreamBuffer::kChunkMarker);
    EXPECT_EQ(stream.GetCurrentSize(), 180u);

    std::vector<uint8_t> copy(source.size());
    ASSERT_TRUE(stream.ReadChunked(copy.data(), copy.size(), 16, 40));
    EXPECT_EQ(copy, source);
}

TEST(ThreadedStreamBuffer, GrowableBufferGrowsByAtLeastTheStepAndKeepsItsData)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 100, kMemDefault);
    // 25 values of four bytes fill the 100 bytes exactly, so nothing has to grow yet.
    for (int32_t i = 0; i < 25; ++i)
        ASSERT_TRUE(stream.WriteValue(i));
    EXPECT_EQ(stream.GetBufferSize(), 100u);

    ASSERT_TRUE(stream.WriteValue(int32_t(25)));   // bytes 100..104
    EXPECT_EQ(stream.GetBufferSize(), 100u + ThreadedStreamBuffer::kGrowStep);

    // An item larger than the step grows the buffer to exactly its end.
    size_t end = stream.GetCurrentSize() + 3 * ThreadedStreamBuffer::kGrowStep;
    // Growing by one step would give 100 + 2 steps in all, short of the 104 + 3 steps needed, so
    // the item's end decides the new size.
    ASSERT_NE(stream.WriteReserve(3 * ThreadedStreamBuffer::kGrowStep), nullptr);
    EXPECT_EQ(stream.GetBufferSize(), end);

    // The values were written before the buffer was reallocated, so reading them back shows that
    // growth carried them over.
    for (int32_t i = 0; i <= 25; ++i)
    {
        int32_t value = -1;
        ASSERT_TRUE(stream.ReadValue(value));
        EXPECT_EQ(value, i);
    }
}

TEST(ThreadedStreamBuffer, ReadsAFinishedRecordingAndStopsAtItsEnd)
{
    const int32_t recording[] = {10, 20, 30};
    ThreadedStreamBuffer stream;
    stream.CreateReadOnly(recording, sizeof(recording));
    // The second pass repeats every check after Reset, including the failure at the end.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int32_t expected : recording)
        {
            int32_t value = 0;
            ASSERT_TRUE(stream.ReadValue(value));
            EXPECT_EQ(value, expected);
        }
        RecordedLogEntries log;
        int32_t past = 0;
        // The fourth value would end at byte 16 of 12. A read-only stream reports that at once
        // instead of waiting for a writer.
        EXPECT_FALSE(stream.ReadValue(past));
        EXPECT_TRUE(log.Contains("past the end"));
        EXPECT_EQ(stream.WriteReserve(4), nullptr);
        stream.Reset();   // rewinds
    }
}

TEST(ThreadedStreamBuffer, ItemPassingTheEndMovesToTheNextLapOnBothSides)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    const char* start = static_cast<const char*>(stream.GetBuffer());

    std::vector<uint8_t> first = Pattern(40, 1);
    std::vector<uint8_t> second = Pattern(40, 2);
    void* room = stream.WriteReserve(40);
    ASSERT_EQ(room, start);
    memcpy(room, first.data(), 40);
    stream.CommitWrite();
    const void* item = stream.ReadReserve(40);
    ASSERT_EQ(item, start);
    // Without this commit the single thread would block in the next WriteReserve. With it the new
    // lap has 40 + 64 - 64 = 40 writable bytes, just enough.
    stream.CommitRead();

    // Bytes 40..80 would pass the end: the item goes to offset 0 of the next lap.
    room = stream.WriteReserve(40);
    ASSERT_EQ(room, start);
    memcpy(room, second.data(), 40);
    stream.CommitWrite();
    item = stream.ReadReserve(40);
    ASSERT_EQ(item, start);
    EXPECT_EQ(memcmp(item, second.data(), 40), 0);
    stream.CommitRead();
}

TEST(ThreadedStreamBuffer, ReaderBlocksOnAnEmptyBufferUntilTheWriterCommits)
{
    HangWatchdog watchdog(30);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 256, kMemDefault);
    std::atomic<bool> done{false};
    int32_t received = 0;
    std::thread reader([&] {
        stream.ReadValue(received);
        stream.CommitRead();
        done.store(true);
    });

    // The flag goes up only after the reader has finished spinning, so from here on the test
    // exercises the sleeping path.
    ASSERT_TRUE(BecomesTrue([&] { return stream.IsReaderWaiting(); }));
    EXPECT_FALSE(done.load());
    stream.WriteValue(int32_t(77));
    EXPECT_TRUE(NotDoneAfter(done, 50));   // written but not committed
    stream.CommitWrite();
    reader.join();
    EXPECT_EQ(received, 77);
    EXPECT_GT(stream.GetReadWaitSeconds(), 0.0);
}

TEST(ThreadedStreamBuffer, WriterBlocksOnAFullBufferUntilTheReaderCommits)
{
    HangWatchdog watchdog(30);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 256, kMemDefault);
    // 64 values of four bytes fill the ring to its last byte, so the next one must wait for the
    // reader.
    for (int32_t i = 0; i < 64; ++i)
        ASSERT_TRUE(stream.WriteValue(i));
    stream.CommitWrite();

    std::atomic<bool> done{false};
    std::thread writer([&] {
        stream.WriteValue(int32_t(64));   // a full buffer ahead of the reader
        stream.CommitWrite();
        done.store(true);
    });

    ASSERT_TRUE(BecomesTrue([&] { return stream.IsWriterWaiting(); }));
    EXPECT_FALSE(done.load());
    int32_t value = -1;
    ASSERT_TRUE(stream.ReadValue(value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(NotDoneAfter(done, 50));   // read but not committed
    // Committing one value frees four bytes at the start of the ring, which is all the writer
    // needs for value 64.
    stream.CommitRead();
    writer.join();
    EXPECT_GT(stream.GetWriteWaitSeconds(), 0.0);

    // Value 64 lies at offset 0 of the second lap, so the last read also makes the reader wrap.
    for (int32_t i = 1; i <= 64; ++i)
    {
        ASSERT_TRUE(stream.ReadValue(value));
        EXPECT_EQ(value, i);
    }
}

TEST(ThreadedStreamBuffer, CarriesLongStreamsThroughASmallRingWithoutLosingWakeUps)
{
    HangWatchdog watchdog(60);
    ThreadedStreamBuffer values(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    // The ring holds 16 values, so this makes 12500 laps, with a commit on both sides for every
    // value.
    const int32_t kCount = 200000;
    int32_t mismatches = 0;
    std::thread consumer([&] {
        for (int32_t i = 0; i < kCount; ++i)
        {
            int32_t value = -1;
            values.ReadValue(value);
            values.CommitRead();
            mismatches += value != i;
        }
    });
    for (int32_t i = 0; i < kCount; ++i)
    {
        values.WriteValue(i);
        values.CommitWrite();
    }
    consumer.join();
    EXPECT_EQ(mismatches, 0);

    // Chunked data with alignment 16 through a ring smaller than the data; chunks wrap.
    ThreadedStreamBuffer chunks(ThreadedStreamBuffer::kModeThreaded, 1000, kMemDefault);
    std::vector<uint8_t> source = Pattern(300000, 9);
    std::vector<uint8_t> copy(source.size());
    // The first three rounds pass a null destination: ReadChunked then skips the bytes but still
    // waits and commits for each chunk. Only the last round is compared.
    std::thread reader([&] {
        for (int repeat = 0; repeat < 4; ++repeat)
            chunks.ReadChunked(repeat == 3 ? copy.data() : nullptr, copy.size(), 16, 200);
    });
    for (int repeat = 0; repeat < 4; ++repeat)
        ASSERT_TRUE(chunks.WriteChunked(source.data(), source.size(), 16, 200));
    reader.join();
    EXPECT_EQ(copy, source);
}

TEST(ThreadedStreamBuffer, RefusesItemsThatCanNeverFit)
{
    RecordedLogEntries log;
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    // Each refusal comes before any waiting, so one thread can run this without a partner. Each
    // also logs one entry, which the count of five at the end relies on.
    EXPECT_EQ(ring.WriteReserve(65), nullptr);
    EXPECT_EQ(ring.ReadReserve(65), nullptr);
    EXPECT_EQ(ring.WriteReserve(4, 3), nullptr);
    EXPECT_FALSE(ring.WriteChunked("abcd", 4, 4, 0));

    ThreadedStreamBuffer empty;
    EXPECT_FALSE(empty.Create(ThreadedStreamBuffer::kModeThreaded, 0, kMemDefault));
    EXPECT_EQ(log.Count(), 5u);
}
