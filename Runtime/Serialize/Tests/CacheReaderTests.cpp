/*
 * Checks the readers and writers that move bytes through fixed-size cache blocks, over memory,
 * over a list of blocks and over a file. A CachedBlockReader or CachedBlockWriter keeps a cursor
 * and a locked block of a cache object and changes blocks when the cursor crosses an end; the
 * cache object hands out blocks by number through LockCacheBlock and UnlockCacheBlock.
 * CountingBytes supplies the expected contents and LogCapture the messages. The file tests add
 * what several holders share: slots, read-ahead and runs of blocks.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include "Runtime/Foundation/Utilities/AsyncReadManager.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/CachedBlockReader.h"
#include "Runtime/Serialize/CachedBlockWriter.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
// Byte i is i * 7 + 1 modulo 256: 1, 8, 15 and so on, with 253 at i = 36 and 4 at i = 37. Since 7
// is odd, no value repeats within 256 bytes, and after that the pattern starts again. Two offsets
// a multiple of 256 apart therefore look alike, so a test that must tell blocks apart by their
// contents needs another block size, such as 1000.
dynamic_array<uint8_t> CountingBytes(size_t count)
{
    dynamic_array<uint8_t> bytes;
    bytes.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

// A source whose blocks can be made unreadable.
class FailingBlockReader : public MemoryCacheReader
{
public:
    FailingBlockReader(const dynamic_array<uint8_t>& data, int32_t badBlock) : MemoryCacheReader(data), m_BadBlock(badBlock) {}
    bool LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) override
    {
        // The base still locks the block and fills start and end, so only the false result tells a
        // caller that these bytes must not be used.
        MemoryCacheReader::LockCacheBlock(block, start, end);
        return block != m_BadBlock;
    }
    core::string GetPathName() const override { return core::string("bad.assets"); }

private:
    int32_t m_BadBlock;
};

std::string TempPath(const char* name)
{
    // The process ID keeps test programs that run at the same time from sharing a file.
    return std::string("/tmp/velmo-serialize-") + std::to_string(getpid()) + "-" + name;
}
}

TEST(CachedBlockReader, ReadPastTheRangeLogsEachFailedCheckZeroFillsAndSetsTheErrorOnce)
{
    dynamic_array<uint8_t> bytes = CountingBytes(200);
    MemoryCacheReader cache(bytes);
    CachedBlockReader reader;
    // The range is 100..120 and 24 bytes are asked for, so the read passes the end by 4. The whole
    // request is refused: the 20 bytes that do exist are zeroed too, not handed out in part.
    reader.Init(&cache, 100, 20);
    LogCapture log;
    uint8_t out[24];
    memset(out, 0xAB, sizeof(out));
    reader.Read(out, sizeof(out));
    for (uint8_t byte : out)
        EXPECT_EQ(byte, 0);
    EXPECT_TRUE(reader.HasError());
    ASSERT_EQ(log.Lines().size(), 1u);  // only the range check fails: the file holds 200 bytes
    EXPECT_EQ(log.Lines()[0].message, CorruptionMessage("MemoryStream"));
    EXPECT_EQ(log.Lines()[0].mode, 0x8011);

    // With the error set, a further read gives zeros without a new log line.
    reader.Read(out, 24);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(out[0], 0);
    reader.End();
}

TEST(CachedBlockReader, ReadPastFileAndRangeLogsOncePerFailedCheck)
{
    dynamic_array<uint8_t> bytes = CountingBytes(110);
    MemoryCacheReader cache(bytes);
    CachedBlockReader reader;
    // The read would end at 116, past the range's end at 108 and the file's end at 110, so each of
    // the two checks logs its own line.
    reader.Init(&cache, 100, 8);
    LogCapture log;
    uint8_t out[16];
    reader.Read(out, sizeof(out));
    EXPECT_EQ(log.Count(CorruptionMessage("MemoryStream")), 2u);
}

TEST(CachedBlockReader, BytesAfterTheRangeInTheSameBlockAreNotHandedOut)
{
    // The range ends mid-block: the next object's bytes must not come through the fast path.
    dynamic_array<uint8_t> bytes = CountingBytes(256);
    MemoryCacheReader cache(bytes);
    CachedBlockReader reader;
    reader.Init(&cache, 0, 10);
    uint8_t out[10];
    reader.Read(out, 10);
    EXPECT_FALSE(reader.HasError());
    LogCapture log;
    uint32_t next = 0xFFFFFFFF;
    reader.Read(&next, 4);
    EXPECT_EQ(next, 0u);
    EXPECT_TRUE(reader.HasError());
}

TEST(CachedBlockReader, AKeptBlockServesTheNextRangeInsideItsLimitsOnly)
{
    dynamic_array<uint8_t> bytes = CountingBytes(600);
    MemoryCacheReader cache(bytes);
    CachedBlockReader reader;
    reader.Init(&cache, 0, 10);
    uint8_t out[10];
    reader.Read(out, 10);
    EXPECT_EQ(reader.EndKeepingBlock(), 10u);
    EXPECT_EQ(cache.GetLockCount(), 1);

    // The next range starts in the kept block: no new lock, its own end still holds.
    LogCapture log;
    reader.Init(&cache, 10, 4);
    EXPECT_EQ(cache.GetLockCount(), 1);
    uint32_t value = 0;
    reader.Read(&value, 4);
    EXPECT_EQ(memcmp(&value, bytes.data() + 10, 4), 0);
    EXPECT_FALSE(reader.HasError());
    reader.Read(&value, 4);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reader.HasError());
    EXPECT_EQ(log.Count(CorruptionMessage("MemoryStream")), 1u);
    // 14 shows that the refused read left the cursor at the end of the range.
    EXPECT_EQ(reader.EndKeepingBlock(), 14u);

    // A new range clears the error; one in another block locks that block instead.
    reader.Init(&cache, 20, 8);
    EXPECT_FALSE(reader.HasError());
    // Position 300 lies in block 1 (256..511). The count stays at 1 because the kept block 0 is
    // let go in the change to block 1.
    reader.Init(&cache, 300, 20);
    EXPECT_EQ(cache.GetLockCount(), 1);
    reader.Read(out, 10);
    EXPECT_EQ(memcmp(out, bytes.data() + 300, 10), 0);
    reader.Align();
    EXPECT_EQ(reader.EndKeepingBlock(), 312u);
    // A skip past the range is reported and leaves the cursor where it was.
    reader.Init(&cache, 590, 4);
    // 590 + 8 = 598 passes the range's end at 594 but not the file's at 600, so one line is added
    // to the one logged above.
    reader.Skip(8);
    EXPECT_EQ(reader.EndKeepingBlock(), 590u);
    EXPECT_EQ(log.Count(CorruptionMessage("MemoryStream")), 2u);
    reader.Release();
    EXPECT_EQ(cache.GetLockCount(), 0);
}

TEST(CachedBlockReader, ValuesAcrossBlocksReadTheSameAsInsideOne)
{
    dynamic_array<uint8_t> bytes = CountingBytes(600);
    MemoryCacheReader cache(bytes);
    CachedBlockReader reader;
    reader.Init(&cache, 0, 600);

    // Blocks are 256 bytes here, so a two-byte read at 255 takes its first byte from block 0 and
    // its second from block 1.
    reader.Seek(255);
    uint8_t pair[2];
    reader.Read(pair, 2);
    EXPECT_EQ(pair[0], bytes[255]);
    EXPECT_EQ(pair[1], bytes[256]);
    EXPECT_EQ(reader.GetPosition(), 257u);

    uint32_t straddling, inside, expected;
    memcpy(&expected, bytes.data() + 254, 4);
    // Position 254 is read twice: the first call starts with the cursor past 256, the second from
    // where the first left the reader. The value must not depend on the block held at the time.
    straddling = reader.ReadUInt32At(254);
    inside = reader.ReadUInt32At(254);
    EXPECT_EQ(straddling, expected);
    EXPECT_EQ(inside, expected);
    uint64_t expected64;
    memcpy(&expected64, bytes.data() + 300, 8);
    EXPECT_EQ(reader.ReadUInt64At(300), expected64);
    EXPECT_EQ(reader.ReadUInt8At(599), bytes[599]);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(reader.End(), 600u);
    EXPECT_EQ(cache.GetLockCount(), 0);
}

TEST(CachedBlockReader, ReadLargeBypassesBlocksAndMatchesTheSource)
{
    dynamic_array<uint8_t> bytes = CountingBytes(2000);
    MemoryCacheReader cache(bytes);
    CachedBlockReader reader;
    reader.Init(&cache, 3, 1997);
    dynamic_array<uint8_t> out;
    out.resize_uninitialized(1500);
    // The 1500 bytes from position 3 touch blocks 0 to 5. The cursor has to follow, because the
    // ordinary read after it goes on at 1503 and ends exactly at 2000, the end of the range.
    reader.ReadLarge(out.data(), 1500);
    EXPECT_EQ(memcmp(out.data(), bytes.data() + 3, 1500), 0);
    EXPECT_EQ(reader.GetPosition(), 1503u);
    reader.Read(out.data(), 497);
    EXPECT_EQ(memcmp(out.data(), bytes.data() + 1503, 497), 0);
    EXPECT_FALSE(reader.HasError());
}

TEST(CachedBlockReader, ShortReadsCopyExactlyTheirBytes)
{
    // Short lengths take overlapping word copies: each must write its bytes and nothing beyond.
    dynamic_array<uint8_t> bytes = CountingBytes(256);
    MemoryCacheReader cache(bytes);
    for (size_t count = 0; count <= 40; ++count)
    {
        CachedBlockReader reader;
        reader.Init(&cache, 5, 200);
        // 48 bytes leave at least 8 behind the longest read, so a copy that wrote a whole word too
        // far would show in the 0xEE fill.
        uint8_t out[48];
        memset(out, 0xEE, sizeof(out));
        reader.ReadLarge(out, count);
        EXPECT_EQ(memcmp(out, bytes.data() + 5, count), 0) << count;
        for (size_t i = count; i < sizeof(out); ++i)
            ASSERT_EQ(out[i], 0xEE) << count << " wrote byte " << i;
        EXPECT_EQ(reader.GetPosition(), 5 + count);
        reader.End();
    }
}

TEST(CachedBlockReader, AlignSkipsToTheNextMultipleOfFour)
{
    dynamic_array<uint8_t> bytes = CountingBytes(512);
    MemoryCacheReader cache(bytes);
    CachedBlockReader reader;
    reader.Init(&cache, 0, 512);
    reader.Skip(5);
    reader.Align();
    EXPECT_EQ(reader.GetPosition(), 8u);
    // From 254 the next multiple of four is 256, the first byte of the next block; a further Align
    // there moves nothing.
    reader.Seek(254);
    reader.Align();
    EXPECT_EQ(reader.GetPosition(), 256u);
    reader.Align();
    EXPECT_EQ(reader.GetPosition(), 256u);
}

TEST(CachedBlockReader, AnUnreadableBlockIsReportedLikeAnOutOfBoundsRead)
{
    dynamic_array<uint8_t> bytes = CountingBytes(512);
    FailingBlockReader cache(bytes, 1);
    CachedBlockReader reader;
    reader.Init(&cache, 0, 512);
    LogCapture log;
    uint8_t out[8];
    memset(out, 0xCD, sizeof(out));
    // Bytes 252..255 come from the readable block 0, the other four would come from block 1. The
    // zero check below covers just those four.
    reader.Seek(252);
    reader.Read(out, 8);  // crosses into the unreadable block
    EXPECT_TRUE(reader.HasError());
    EXPECT_EQ(log.Count(CorruptionMessage("bad.assets")), 1u);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(out[i], 0) << i;
    // Position 300 is in the unreadable block as well; the error is already set, so neither call
    // adds a log line.
    reader.ReadUInt32At(300);
    EXPECT_EQ(reader.ReadUInt32At(300), 0u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(MemoryCacheWriter, CompletesToTheExactSize)
{
    dynamic_array<uint8_t> data;
    MemoryCacheWriter cache(data);
    CachedBlockWriter writer;
    writer.Init(&cache);
    dynamic_array<uint8_t> source = CountingBytes(300);
    writer.Write(source.data(), 300);
    EXPECT_EQ(writer.GetPosition(), 300u);
    // 300 bytes take up two blocks of 256; after completion the array is down to what was written,
    // in capacity as well as in size.
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(data.size(), 300u);
    EXPECT_EQ(data.capacity(), 300u);
    EXPECT_EQ(memcmp(data.data(), source.data(), 300), 0);
    EXPECT_EQ(cache.GetLockCount(), 0);
}

TEST(CachedBlockWriter, AFullBlockLocksTheNextAndAlignPadsWithZeros)
{
    dynamic_array<uint8_t> data;
    MemoryCacheWriter cache(data);
    CachedBlockWriter writer;
    writer.Init(&cache);
    dynamic_array<uint8_t> source = CountingBytes(256);
    writer.Write(source.data(), 255);
    uint8_t one = 0x11;
    writer.Write(&one, 1);  // fills block 0 exactly
    EXPECT_EQ(writer.GetPosition(), 256u);
    // This byte goes to 256, the start of block 1; Align then adds three zeros, 257..259, to reach
    // 260.
    writer.Write(&one, 1);
    writer.Align();
    EXPECT_EQ(writer.GetPosition(), 260u);
    writer.CompleteWriting();
    ASSERT_EQ(data.size(), 260u);
    EXPECT_EQ(data[255], 0x11);
    EXPECT_EQ(data[256], 0x11);
    EXPECT_EQ(data[257] | data[258] | data[259], 0);
}

TEST(CachedBlockWriter, AlignPadsWithZerosAtEveryPositionAroundABlockEnd)
{
    // Inside a block the padding stores four zero bytes and moves by the padding only; near the block's end it goes
    // through the block change. The array is reused dirty, so a pad byte not written would show its old value.
    dynamic_array<uint8_t> data;
    data.resize_uninitialized(1024);
    memset(data.data(), 0xEE, data.size());
    const dynamic_array<uint8_t> source = CountingBytes(600);
    for (size_t length = 240; length <= 264; ++length)
    {
        data.clear_elements();
        MemoryCacheWriter cache(data);
        CachedBlockWriter writer;
        writer.Init(&cache);
        writer.Write(source.data(), length);
        writer.Align();
        // Rounds up to a multiple of four: 253 gives 256, and 256 stays 256.
        const size_t aligned = (length + 3) & ~size_t(3);
        EXPECT_EQ(writer.GetPosition(), aligned) << length;
        writer.Align();
        EXPECT_EQ(writer.GetPosition(), aligned) << length;
        // The marker must land right behind the padding, which shows that the place written to
        // agrees with the reported position.
        const uint8_t marker = 0x5A;
        writer.Write(&marker, 1);
        ASSERT_TRUE(writer.CompleteWriting());
        ASSERT_EQ(data.size(), aligned + 1) << length;
        EXPECT_EQ(memcmp(data.data(), source.data(), length), 0) << length;
        for (size_t i = length; i < aligned; ++i)
            EXPECT_EQ(data[i], 0) << length << " pad byte " << i;
        EXPECT_EQ(data[aligned], marker) << length;
        EXPECT_EQ(cache.GetLockCount(), 0) << length;
        // CompleteWriting leaves the array at its exact size, so it is grown and filled with 0xEE
        // again for the next length.
        data.resize_uninitialized(1024);
        memset(data.data(), 0xEE, data.size());
    }
}

TEST(BlockMemoryCacheWriter, KeepsTheBlocksOfTheSizeAndReadsBackInOrder)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    CachedBlockWriter writer;
    writer.Init(&cache);
    dynamic_array<uint8_t> source = CountingBytes(700);
    writer.Write(source.data(), 700);
    EXPECT_EQ(cache.GetBlocks().size(), 3u);
    // Started again at 0 and completed with 512 bytes: three blocks stay (512 / 256 + 1).
    writer.Init(&cache);
    writer.Write(source.data(), 512);
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(cache.GetCompletedSize(), 512u);
    EXPECT_EQ(cache.GetBlocks().size(), 3u);

    MemoryCacherReadBlocks blocks(cache.GetBlocks(), 512, BlockMemoryCacheWriter::kBlockSize);
    CachedBlockReader reader;
    reader.Init(&blocks, 0, 512);
    dynamic_array<uint8_t> out;
    out.resize_uninitialized(512);
    reader.Read(out.data(), 512);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(memcmp(out.data(), source.data(), 512), 0);
    reader.End();

    uint8_t direct[20];
    // Reads 250..269, six bytes from the first block and fourteen from the second, which need not
    // lie next to each other in memory.
    EXPECT_TRUE(blocks.DirectRead(direct, 250, 20));
    EXPECT_EQ(memcmp(direct, source.data() + 250, 20), 0);
    // The address is the writer's own first block, not a copy, so the writer's blocks have to stay
    // in place while this reader is used.
    EXPECT_EQ(blocks.GetAddressOfMemory(), cache.GetBlocks()[0]);
}

TEST(CacheReaderBase, GetAddressOfMemoryIsOnlyGivenForOnePieceOfMemory)
{
    dynamic_array<uint8_t> bytes = CountingBytes(10);
    MemoryCacheReader memory(bytes);
    EXPECT_EQ(memory.GetAddressOfMemory(), bytes.data());
    dynamic_array<uint8_t> sink;
    MemoryCacheWriter writer(sink);
    LogCapture log;
    EXPECT_EQ(writer.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Count("GetAddressOfMemory called on CacheWriterBase which does not support it"), 1u);
    EXPECT_EQ(writer.GetPendingWriteCount(), 0);
}

class FileCacherReadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateAsyncReadManager();
        m_Path = TempPath("file-cacher.bin");
        m_Bytes = CountingBytes(10000);
        ASSERT_TRUE(WriteBufferToFile(m_Bytes.data(), m_Bytes.size(), core::string(m_Path.c_str())));
    }
    void TearDown() override
    {
        unlink(m_Path.c_str());
        DestroyAsyncReadManager();
    }

    // A block reader over the whole file, read in pieces of the given size, sees the file's bytes.
    void ExpectBlockReaderSeesTheFile(CacheReaderBase& cache, size_t piece, const char* what)
    {
        CachedBlockReader reader;
        reader.Init(&cache, 0, 10000);
        dynamic_array<uint8_t> out;
        out.resize_uninitialized(10000);
        // piece has to divide 10000; otherwise the last read would ask for bytes past the range
        // and could write past the end of out. The callers use 100 and 250.
        for (size_t at = 0; at < 10000; at += piece)
            reader.Read(out.data() + at, piece);
        EXPECT_FALSE(reader.HasError()) << what;
        EXPECT_EQ(memcmp(out.data(), m_Bytes.data(), 10000), 0) << what;
        EXPECT_EQ(reader.End(), 10000u) << what;
    }

    std::string m_Path;
    dynamic_array<uint8_t> m_Bytes;
};

TEST_F(FileCacherReadTest, BlocksCoverTheFileAndReadAheadStartsTheNextBlock)
{
    FileCacherRead cache(kMemFile, core::string(m_Path.c_str()), kSerializedFileCacheBlockSize, true);
    EXPECT_EQ(cache.GetFileLength(), 10000u);
    EXPECT_EQ(cache.GetCacheSize(), 7168u);

    uint8_t* start;
    uint8_t* end;
    ASSERT_TRUE(cache.LockCacheBlock(0, &start, &end));
    EXPECT_EQ(end - start, 7168);
    EXPECT_EQ(memcmp(start, m_Bytes.data(), 7168), 0);
    // The other slot was given block 1 to read ahead.
    EXPECT_EQ(cache.GetSlotBlock(0) == 1 || cache.GetSlotBlock(1) == 1, true);
    cache.UnlockCacheBlock(0);

    ASSERT_TRUE(cache.LockCacheBlock(1, &start, &end));
    // Block 0 takes a full 7168 bytes, which leaves 10000 - 7168 = 2832 for block 1.
    EXPECT_EQ(end - start, 2832);
    EXPECT_EQ(memcmp(start, m_Bytes.data() + 7168, 2832), 0);
    cache.UnlockCacheBlock(1);

    LogCapture log;
    EXPECT_EQ(cache.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Count("GetAddressOfMemory called on CacheReaderBase which does not support it"), 1u);
}

TEST_F(FileCacherReadTest, BlockReaderReadsTheWholeFileThroughBothSlots)
{
    for (bool readAhead : {false, true})
    {
        // Blocks of 1024 bytes and reads of 100 do not line up, so some reads take their bytes
        // from two blocks, such as the one at 1000.
        FileCacherRead cache(kMemFile, core::string(m_Path.c_str()), 1024, readAhead);
        ExpectBlockReaderSeesTheFile(cache, 100, readAhead ? "read-ahead" : "no read-ahead");
    }
}

TEST_F(FileCacherReadTest, DirectReadPastTheEndIsReported)
{
    FileCacherRead cache(kMemFile, core::string(m_Path.c_str()), kSerializedFileCacheBlockSize, false);
    uint8_t out[16];
    EXPECT_TRUE(cache.DirectRead(out, 100, 16));
    EXPECT_EQ(memcmp(out, m_Bytes.data() + 100, 16), 0);
    LogCapture log;
    // Only 10 bytes follow position 9990, fewer than the 16 asked for, so the read is refused
    // rather than cut short.
    EXPECT_FALSE(cache.DirectRead(out, 9990, 16));
    EXPECT_EQ(log.Count("m_FileSize - position < size"), 1u);
}

TEST_F(FileCacherReadTest, ABlockOfAVanishedFileIsNeverReturnedAsData)
{
    // The cacher is made while the file still exists, so the failure comes up when a block is read
    // and not at construction.
    FileCacherRead cache(kMemFile, core::string(m_Path.c_str()), kSerializedFileCacheBlockSize, false);
    unlink(m_Path.c_str());
    // An open handle can go on reading an unlinked file, so the manager's cached one is closed to
    // make the next read fail.
    GetAsyncReadManager()->CloseCachedFile(cache.GetPathName());
    CachedBlockReader reader;
    LogCapture log;
    reader.Init(&cache, 0, 10000);
    uint32_t value = 0xFFFFFFFF;
    reader.Read(&value, 4);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reader.HasError());
    EXPECT_GE(log.Count(CorruptionMessage(cache.GetPathName().c_str())), 1u);
}

TEST_F(FileCacherReadTest, ResourceImageHoldsTheWholeFile)
{
    ResourceImage image(core::string(m_Path.c_str()));
    ASSERT_EQ(image.GetSize(), 10000u);
    EXPECT_TRUE(image.IsComplete());
    EXPECT_EQ(memcmp(image.GetData(), m_Bytes.data(), 10000), 0);
}

// Readers holding blocks at once (nested reads of one file; blocks of 1000 bytes so that no two
// hold the same bytes): no slot whose block is locked is
// refilled, by a lock of another block or by a read-ahead, and a third holder gets a slot of its own.
TEST_F(FileCacherReadTest, ALockedBlockIsNeverRefilledWhileAnotherReaderHoldsIt)
{
    for (bool readAhead : {false, true})
    {
        FileCacherRead cache(kMemFile, core::string(m_Path.c_str()), 1000, readAhead);
        CachedBlockReader outer;
        CachedBlockReader middle;
        CachedBlockReader inner;
        // The ranges begin in blocks 0, 3 and 6, and the loop reads 1000 bytes from each in turns
        // of 100, so three different blocks are in use at the same time.
        outer.Init(&cache, 0, 10000);
        middle.Init(&cache, 3000, 7000);
        inner.Init(&cache, 6000, 4000);
        for (size_t at = 0; at < 1000; at += 100)
        {
            uint8_t a[100], b[100], c[100];
            outer.Read(a, 100);
            middle.Read(b, 100);
            inner.Read(c, 100);
            ASSERT_EQ(memcmp(a, m_Bytes.data() + at, 100), 0) << readAhead << " " << at;
            ASSERT_EQ(memcmp(b, m_Bytes.data() + 3000 + at, 100), 0) << readAhead << " " << at;
            ASSERT_EQ(memcmp(c, m_Bytes.data() + 6000 + at, 100), 0) << readAhead << " " << at;
        }
        EXPECT_EQ(cache.GetSlotCount(), 3) << readAhead;
        // The same block held twice stays held until both let go.
        CachedBlockReader again;
        again.Init(&cache, 500, 100);
        outer.Release();
        middle.Release();
        inner.Release();
        uint8_t* start;
        uint8_t* end;
        // Blocks 1 to 8 pass through the slots while only again holds block 0. Had the release by
        // outer ended that hold, one of these locks could have refilled the slot and again would
        // read another block's bytes below.
        for (int32_t block = 1; block < 9; ++block)
        {
            ASSERT_TRUE(cache.LockCacheBlock(block, &start, &end));
            cache.UnlockCacheBlock(block);
        }
        uint8_t d[100];
        again.Read(d, 100);
        EXPECT_EQ(memcmp(d, m_Bytes.data() + 500, 100), 0) << readAhead;
        EXPECT_FALSE(again.HasError());
    }
}

TEST_F(FileCacherReadTest, WhenEverySlotIsHeldAFurtherBlockIsRefusedWithAnError)
{
    FileCacherRead cache(kMemFile, core::string(m_Path.c_str()), 1000, false);
    uint8_t* start;
    uint8_t* end;
    // kMaxSlots blocks are locked and none is let go. Block number kMaxSlots has to exist in the
    // file as well, so with ten blocks of 1000 bytes the constant may be at most 9.
    for (int32_t block = 0; block < FileCacherRead::kMaxSlots; ++block)
        ASSERT_TRUE(cache.LockCacheBlock(block, &start, &end));
    LogCapture log;
    EXPECT_FALSE(cache.LockCacheBlock(FileCacherRead::kMaxSlots, &start, &end));
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    for (int32_t block = 0; block < FileCacherRead::kMaxSlots; ++block)
    {
        // A block already held can be locked again although no slot is free, and its bytes are
        // still the ones read at first.
        ASSERT_TRUE(cache.LockCacheBlock(block, &start, &end));
        EXPECT_EQ(memcmp(start, m_Bytes.data() + block * 1000, 1000), 0) << block;
    }
}

// Cachers that read runs of blocks: blocks of 1024 bytes over the 10,000-byte file (ten blocks, the
// last one 784 bytes), runs of up to four blocks, through the read service and without one.
class FileCacherRunTest : public FileCacherReadTest
{
protected:
    static constexpr uint64_t kBlock = 1024;
    static constexpr int32_t kMaxRun = 4;

    // Every block locked on its own holds exactly its bytes of the file.
    void ExpectBlock(FileCacherRead& cache, int32_t block, const char* what)
    {
        uint8_t* start = nullptr;
        uint8_t* end = nullptr;
        ASSERT_TRUE(cache.LockCacheBlock(block, &start, &end)) << what << " " << block;
        const size_t expected = block == 9 ? 784 : 1024;
        ASSERT_EQ(static_cast<size_t>(end - start), expected) << what << " " << block;
        // Compared before the unlock: afterwards the slot may be refilled and start would point at
        // other bytes.
        EXPECT_EQ(memcmp(start, m_Bytes.data() + block * kBlock, expected), 0) << what << " " << block;
        cache.UnlockCacheBlock(block);
    }

    // Runs the check with and without the read service (the fixture's service is back afterwards).
    template<class Check>
    void WithAndWithoutReadService(Check check)
    {
        // The first pass uses the service that SetUp created. An ASSERT that fails inside the
        // passed lambda leaves just that lambda, so the service is created again in either case
        // and TearDown finds one to destroy.
        check("read service");
        DestroyAsyncReadManager();
        check("no read service");
        CreateAsyncReadManager();
    }
};

TEST_F(FileCacherRunTest, ReadingInOrderGrowsTheRunsAndKeepsEveryBlocksBounds)
{
    WithAndWithoutReadService([&](const char* what) {
        for (bool readAhead : {false, true})
        {
            FileCacherRead cache(kMemFile, core::string(m_Path.c_str()), kBlock, readAhead, kMaxRun);
            int32_t longestRun = 0;
            for (int32_t block = 0; block < 10; ++block)
            {
                ExpectBlock(cache, block, what);
                // Looked at after each block, because a later run may replace what a slot held.
                for (int slot = 0; slot < cache.GetSlotCount(); ++slot)
                    longestRun = std::max(longestRun, cache.GetSlotBlockCount(slot));
            }
            // 1, 2, then 4 blocks at once (the last run cut by the end of the file).
            EXPECT_EQ(longestRun, kMaxRun) << what << " " << readAhead;
            // Each block is let go before the next is locked, so two slots are enough.
            EXPECT_EQ(cache.GetSlotCount(), 2) << what << " " << readAhead;

            // A block reader over the whole file sees the file, across runs and blocks.
            ExpectBlockReaderSeesTheFile(cache, 250, what);
        }
    });
}

TEST_F(FileCacherRunTest, ScatteredBlocksAreReadOneAtATime)
{
    FileCacherRead cache(kMemFile, core::string(m_Path.c_str()), kBlock, false, kMaxRun);
    // No block directly follows the one asked for just before it (9 comes after 0, not after 8),
    // so the runs stay at one block.
    for (int32_t block : {5, 2, 8, 0, 9, 3})
    {
        ExpectBlock(cache, block, "scattered");
        for (int slot = 0; slot < cache.GetSlotCount(); ++slot)
            EXPECT_EQ(cache.GetSlotBlockCount(slot), 1) << block;
    }
}

// A run never takes in a block another slot holds, so each block has one slot to be locked in and
// unlocked from, and a held block is never read again under its holder.
TEST_F(FileCacherRunTest, ARunStopsBeforeABlockAnotherSlotHolds)
{
    for (bool readAhead : {false, true})
    {
        FileCacherRead cache(kMemFile, core::string(m_Path.c_str()), kBlock, readAhead, kMaxRun);
        uint8_t* heldStart = nullptr;
        uint8_t* heldEnd = nullptr;
        ASSERT_TRUE(cache.LockCacheBlock(5, &heldStart, &heldEnd));
        // 0, then 1-2, then a run from 3 that would reach 6 stops at 4.
        for (int32_t block = 0; block < 5; ++block)
            ExpectBlock(cache, block, "before the held block");
        for (int slot = 0; slot < cache.GetSlotCount(); ++slot)
        {
            const int32_t first = cache.GetSlotBlock(slot);
            // Only slots that start below the held block are judged. A run of 3-4 gives 3 + 2 = 5
            // and passes; 3-6 would give 7 and overlap block 5.
            if (first >= 0 && first < 5)
            {
                EXPECT_LE(first + cache.GetSlotBlockCount(slot), 5) << readAhead;
            }
        }
        // heldStart was handed out before the other locks; while block 5 stays locked, the pointer
        // has to remain valid and its bytes unchanged.
        EXPECT_EQ(memcmp(heldStart, m_Bytes.data() + 5 * kBlock, kBlock), 0) << readAhead;
        for (int32_t block = 6; block < 10; ++block)
            ExpectBlock(cache, block, "after the held block");
        EXPECT_EQ(memcmp(heldStart, m_Bytes.data() + 5 * kBlock, kBlock), 0) << readAhead;
        cache.UnlockCacheBlock(5);
        ExpectBlock(cache, 5, "after letting go");
    }
}

// The file loses its second half after the cacher was made: the run that reaches past the new end
// fails and is reported, never handed out as data; the blocks still in the file read again.
TEST_F(FileCacherRunTest, ARunPastTheEndOfAShrunkFileIsReportedAndItsBlocksReadAgain)
{
    WithAndWithoutReadService([&](const char* what) {
        // The second pass finds the file cut to 5000 bytes by the first, so it is written in full
        // again before the cacher is made.
        ASSERT_TRUE(WriteBufferToFile(m_Bytes.data(), m_Bytes.size(), core::string(m_Path.c_str())));
        FileCacherRead cache(kMemFile, core::string(m_Path.c_str()), kBlock, false, kMaxRun);
        ASSERT_TRUE(WriteBufferToFile(m_Bytes.data(), 5000, core::string(m_Path.c_str())));
        // In the pass without the read service there is no manager and so no cached file to close.
        if (AsyncReadManager* manager = GetAsyncReadManager())
            manager->CloseCachedFile(cache.GetPathName());
        // 0, 1-2, then 3-6 which passes the new end.
        for (int32_t block = 0; block < 3; ++block)
            ExpectBlock(cache, block, what);

        CachedBlockReader reader;
        LogCapture log;
        reader.Init(&cache, 3 * kBlock, 7 * kBlock);
        uint32_t value = 0xFFFFFFFF;
        // Block 3 ends at 4096, inside the 5000 bytes, but it is read as part of a run that
        // reaches to 7168. The run fails as a whole, so even this value comes back as zero.
        reader.Read(&value, 4);
        EXPECT_EQ(value, 0u) << what;
        EXPECT_TRUE(reader.HasError()) << what;
        EXPECT_GE(log.Count(CorruptionMessage(cache.GetPathName().c_str())), 1u) << what;
        reader.End();
        // Retried on its own, block 3 is still in the file.
        ExpectBlock(cache, 3, what);
    });
}
