// The archive reader over archives of every layout: what it reads, what it refuses and how it shares its cache.
#include "Runtime/VirtualFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/Tests/ArchiveTestSupport.h"
#include <gtest/gtest.h>
#include <thread>

using namespace archive_test;

namespace
{
// Owns one reader for the length of a scope: the file is let go first, then the reader itself.
// Tests whose Initialize fails use it too, so ReleaseFile also runs on a reader that has no file
// open.
struct ReaderHandle
{
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    ~ReaderHandle()
    {
        reader->ReleaseFile();
        reader->Release();
    }
};

// Reads a node whole by its place in the unpacked stream. An empty node gives an empty string
// without a read, since its offset may be the stream's end, where ReadRange refuses even one byte.
std::string ReadNode(ArchiveStorageReader& reader, const ArchiveNode& node)
{
    std::string bytes(node.size, '\0');
    uint64_t read = 0;
    if (node.size > 0)
    {
        EXPECT_TRUE(reader.ReadRange(node.offset, node.size, bytes.data(), &read)) << node.path.c_str();
        EXPECT_EQ(read, node.size);
    }
    return bytes;
}

struct LayoutCase
{
    const char* name;
    ArchiveLayout layout;
    // Empty keeps the signature that the write options start with.
    const char* signature;
    uint32_t version;
    uint32_t flags;
    CompressionType blocks;
    bool streamed;
};

// Other tests pick rows by index: row 0 for its stored blocks and known byte offsets, row 3 for
// its blocks-info at the end. Add new rows at the end or adjust those tests.
const LayoutCase kLayouts[] = {
    {"stored", ArchiveLayout::kMain, "VelmoFS", 6, 0x40, kCompressionNone, false},
    {"lz4", ArchiveLayout::kMain, "VelmoFS", 6, 0x40, kCompressionLz4, false},
    {"lz4hc with lz4 blocks-info", ArchiveLayout::kMain, "VelmoFS", 6, 0x40 | kCompressionLz4, kCompressionLz4HC, false},
    {"lzma with lzma blocks-info at the end", ArchiveLayout::kMain, "VelmoFS", 6, 0xC0 | kCompressionLzma, kCompressionLzma, false},
    {"streamed lzma, alternate header", ArchiveLayout::kMain, "VelmoFS", 6, 0x140, kCompressionLzma, true},
    {"web signature with version 6", ArchiveLayout::kMain, "VelmoWeb", 6, 0x40, kCompressionLz4, false},
    {"legacy raw", ArchiveLayout::kLegacyRaw, "", 3, 0, kCompressionNone, false},
    {"legacy raw version 4", ArchiveLayout::kLegacyRaw, "", 4, 0, kCompressionNone, false},
    {"legacy web", ArchiveLayout::kLegacyWeb, "", 3, 0, kCompressionNone, false},
    {"legacy archive", ArchiveLayout::kLegacyArchive, "", 5, 0, kCompressionLz4, false},
    {"legacy archive, streamed lzma", ArchiveLayout::kLegacyArchive, "", 5, 0, kCompressionLzma, true},
};

// Writes three nodes, the middle one empty. Tests address them by index: 0 is first, 1 the empty
// file, 2 is second.
std::vector<uint8_t> TwoFiles(const LayoutCase& layout, const std::string& first, const std::string& second)
{
    ArchiveWriter writer;
    writer.BeginBlocks(layout.blocks, 4096, layout.streamed);
    writer.AddFile("level0", first.data(), first.size(), kArchiveNodeIsSerializedFile);
    writer.AddFile("Levels/empty.txt", "", 0);
    writer.AddFile("Levels/set.txt", second.data(), second.size());
    ArchiveWriteOptions options;
    options.layout = layout.layout;
    if (*layout.signature)
        options.signature = layout.signature;
    options.version = layout.version;
    options.archiveFlags = layout.flags;
    return Archive(writer, options);
}

class ArchiveReaderTest : public ::testing::Test
{
protected:
    // The default name is reused, so a later Put overwrites the earlier file. Loops therefore keep
    // their ReaderHandle inside the loop body, where it releases the file before the next round
    // writes.
    std::string Put(const std::vector<uint8_t>& bytes, const char* name = "a.velmo3d")
    {
        const std::string path = m_Dir / name;
        WriteBytes(path, bytes);
        return path;
    }
    ScratchDirectory m_Dir;
    ConsoleCapture m_Console;
};
}  // namespace

TEST_F(ArchiveReaderTest, ReadsEveryLayoutsNodes)
{
    // Together 10333 bytes, so a layout cut into blocks of 4096 needs three, and the first node
    // crosses block borders.
    const std::string first = Pattern(10000, 1), second = Pattern(333, 2);
    for (const LayoutCase& layout : kLayouts)
    {
        SCOPED_TRACE(layout.name);
        ReaderHandle handle;
        ASSERT_EQ(handle.reader->Initialize(Put(TwoFiles(layout, first, second)).c_str(), 0), 0) << m_Console.Text();
        const dynamic_array<ArchiveNode>& nodes = handle.reader->GetNodes();
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_STREQ(nodes[0].path.c_str(), "level0");
        EXPECT_EQ(nodes[0].flags & kArchiveNodeIsSerializedFile, 4u);
        EXPECT_EQ(nodes[1].size, 0u);
        EXPECT_EQ(ReadNode(*handle.reader, nodes[0]), first);
        EXPECT_EQ(ReadNode(*handle.reader, nodes[2]), second);
        // One Initialize counts as one open; the reads in between leave the count alone.
        EXPECT_EQ(handle.reader->GetOpenCount(), 1);
    }
}

TEST_F(ArchiveReaderTest, RefusesVersionSevenWithTheHeaderMessage)
{
    std::vector<uint8_t> bytes = TwoFiles(kLayouts[0], "abc", "de");
    // The version follows the eight bytes of "VelmoFS" and its terminator.
    PutU32(bytes, 8, 7);
    const std::string path = Put(bytes);
    ReaderHandle handle;
    EXPECT_EQ(handle.reader->Initialize(path.c_str(), 0), -1);
    EXPECT_TRUE(m_Console.Holds("Unable to read header from archive file: " + path)) << m_Console.Text();
    // A refused header leaves no open behind.
    EXPECT_EQ(handle.reader->GetOpenCount(), 0);
}

TEST_F(ArchiveReaderTest, BlocksInfoAtTheEndOfAnArchiveOfTotalSizeZeroIsAShortRead)
{
    std::vector<uint8_t> bytes = TwoFiles(kLayouts[3], "abc", "de");
    // The total size follows the signature, version and the two version strings.
    const size_t totalAt = 8 + 4 + 6 + 11;
    for (size_t i = 0; i < 8; ++i)
        bytes[totalAt + i] = 0;
    ReaderHandle handle;
    // The result is 1 here, unlike the -1 given for a refused version or a missing file; callers
    // can tell the two kinds of failure apart.
    EXPECT_EQ(handle.reader->Initialize(Put(bytes).c_str(), 0), 1);
}

TEST_F(ArchiveReaderTest, CopiesAnLzmaFlaggedBlockOfEqualSizesWithoutDecoding)
{
    std::vector<uint8_t> bytes = TwoFiles(kLayouts[0], "abc", "de");
    // The one block's flags: header (49), hash (16), count (4), sizes (8).
    bytes[49 + 16 + 4 + 8 + 1] = kCompressionLzma;
    ReaderHandle handle;
    ASSERT_EQ(handle.reader->Initialize(Put(bytes).c_str(), 0), 0);
    // The reader does see the changed type, so the missing decode below comes from the equal sizes
    // and not from the old type.
    EXPECT_EQ(handle.reader->GetBlocks()[0].CompressionType(), 1u);
    EXPECT_EQ(ReadNode(*handle.reader, handle.reader->GetNodes()[2]), "de");
    EXPECT_EQ(handle.reader->GetWholeBlockDecodeCount(), 0u);
}

TEST_F(ArchiveReaderTest, ReadsRangesAcrossBlocksInOrderAndRefusesTheEnd)
{
    ArchiveWriter writer;
    writer.BeginBlocks(kCompressionLz4, 64);
    const std::string text = Pattern(1000, 3);
    writer.AddFile("t", text.data(), text.size());
    ReaderHandle handle;
    ASSERT_EQ(handle.reader->Initialize(Put(Archive(writer)).c_str(), 0), 0);
    // 1000 bytes in blocks of 64 make 16 blocks, so most of the ranges below cross a border.
    ASSERT_GT(handle.reader->GetBlocks().size(), 10u);
    struct Range
    {
        uint64_t position, size, expected;
    };
    // {60, 10} crosses the border at 64; {63, 130} covers bytes 63 to 192 and so touches four
    // blocks; {100, 5000} is cut to the 900 bytes left and still succeeds; {999, 1} is the last
    // byte.
    const Range ranges[] = {{60, 10, 10}, {0, 1000, 1000}, {100, 5000, 900}, {999, 1, 1}, {63, 130, 130}};
    for (const Range& range : ranges)
    {
        std::string out(range.size, '\0');
        uint64_t read = 0;
        ASSERT_TRUE(handle.reader->ReadRange(range.position, range.size, out.data(), &read));
        EXPECT_EQ(read, range.expected);
        EXPECT_EQ(out.substr(0, read), text.substr(range.position, range.expected));
    }
    char byte = 0;
    // Starts at 7 so that the check for 0 shows a refused read also writes the count.
    uint64_t read = 7;
    EXPECT_FALSE(handle.reader->ReadRange(1000, 1, &byte, &read));
    EXPECT_EQ(read, 0u);
}

TEST_F(ArchiveReaderTest, TwoThreadsOnOneLzmaBlockShareOneDecode)
{
    ArchiveWriter writer;
    // One block of up to 8 MiB holds the whole 1 MiB text, so offsets 0 and 900000 fall into the
    // same block.
    writer.BeginBlocks(kCompressionLzma, 8u << 20);
    const std::string text = Pattern(1u << 20, 4);
    writer.AddFile("big", text.data(), text.size());
    ReaderHandle handle;
    ASSERT_EQ(handle.reader->Initialize(Put(Archive(writer)).c_str(), 0), 0);
    std::string a(1000, '\0'), b(1000, '\0');
    // The threads only store their results; the checks run on the test's thread after both joins,
    // when the values can be read without a race.
    bool okA = false, okB = false;
    std::thread first([&] { okA = handle.reader->ReadRange(0, a.size(), a.data(), nullptr); });
    // The second starts once the first has its cache entry (and is decoding into it).
    while (handle.reader->GetCacheEntryCount() == 0)
        std::this_thread::yield();
    std::thread second([&] { okB = handle.reader->ReadRange(900000, b.size(), b.data(), nullptr); });
    first.join();
    second.join();
    EXPECT_TRUE(okA && okB);
    EXPECT_EQ(a, text.substr(0, 1000));
    EXPECT_EQ(b, text.substr(900000, 1000));
    // Two decodes would mean that the second reader did not wait for, or did not find, the first
    // one's entry.
    EXPECT_EQ(handle.reader->GetWholeBlockDecodeCount(), 1u);
    EXPECT_EQ(handle.reader->GetCacheEntryCount(), 1u);
}

// An entry a reader is decoding into is never taken for another block: the second block gets an entry of its own, and
// once both are free the least recently used one is taken again instead of growing the cache.
TEST_F(ArchiveReaderTest, EvictionSkipsEntriesInUse)
{
    constexpr uint32_t kBlock = 512u << 10;
    ArchiveWriter writer;
    writer.BeginBlocks(kCompressionLzma, kBlock);
    // Exactly three full blocks: the first two are read at the same time, the third is kept for
    // the reuse check.
    const std::string text = Pattern(3 * kBlock, 5);
    writer.AddFile("big", text.data(), text.size());
    ReaderHandle handle;
    ASSERT_EQ(handle.reader->Initialize(Put(Archive(writer)).c_str(), 0), 0);
    ASSERT_EQ(handle.reader->GetBlocks().size(), 3u);
    std::string a(1000, '\0'), b(1000, '\0'), c(1000, '\0');
    bool okA = false, okB = false;
    std::thread first([&] { okA = handle.reader->ReadRange(10, a.size(), a.data(), nullptr); });
    // The second asks while the first decodes its block into the only entry.
    while (handle.reader->GetCacheEntryCount() == 0)
        std::this_thread::yield();
    std::thread second([&] { okB = handle.reader->ReadRange(kBlock + 20, b.size(), b.data(), nullptr); });
    first.join();
    second.join();
    EXPECT_TRUE(okA && okB);
    EXPECT_EQ(a, text.substr(10, 1000));
    EXPECT_EQ(b, text.substr(kBlock + 20, 1000));
    // Two entries show that the requests overlapped. Had the first entry been free, it would have
    // been taken again, as the third read below does.
    EXPECT_EQ(handle.reader->GetCacheEntryCount(), 2u);
    EXPECT_EQ(handle.reader->GetWholeBlockDecodeCount(), 2u);
    // Both free now: the third block reuses one of them, and what is read is the third block's.
    EXPECT_TRUE(handle.reader->ReadRange(2 * kBlock + 30, c.size(), c.data(), nullptr));
    EXPECT_EQ(c, text.substr(2 * kBlock + 30, 1000));
    EXPECT_EQ(handle.reader->GetCacheEntryCount(), 2u);
    // The count of decodes rises while the count of entries stays, so an entry was filled anew and
    // not merely found.
    EXPECT_EQ(handle.reader->GetWholeBlockDecodeCount(), 3u);
}

TEST_F(ArchiveReaderTest, UnsupportedBlockTypesFailTheReadWithTheMessage)
{
    for (uint16_t type : {4, 9})
    {
        ArchiveWriter writer;
        writer.BeginBlocks(kCompressionLz4, 4096);
        const std::string text = Pattern(2000, 5);
        writer.AddFile("t", text.data(), text.size());
        std::vector<uint8_t> bytes = Archive(writer);
        // Offset 78 is the low byte of the first block's two-byte flags, where the compression
        // type sits: 49 bytes of header, 16 of hash, 4 of block count, 8 for the block's two
        // sizes, then the high byte.
        bytes[49 + 16 + 4 + 8 + 1] = static_cast<uint8_t>(type);
        ReaderHandle handle;
        // Opening succeeds with an unknown type; the type is refused only when a block is read.
        ASSERT_EQ(handle.reader->Initialize(Put(bytes).c_str(), 0), 0);
        std::string out(10, '\0');
        EXPECT_FALSE(handle.reader->ReadRange(0, 10, out.data(), nullptr));
        EXPECT_TRUE(m_Console.Holds("Decompressing this format (" + std::to_string(type) + ") is not supported on this platform."))
            << m_Console.Text();
    }
}

TEST_F(ArchiveReaderTest, StreamsLzmaInChunksAndRefusesStreamedLz4)
{
    ArchiveWriter writer;
    // The block size of 1 MiB exceeds the 300000 bytes, so the whole text is one streamed block.
    writer.BeginBlocks(kCompressionLzma, 1u << 20, true);
    const std::string text = Pattern(300000, 6);
    writer.AddFile("s", text.data(), text.size());
    ReaderHandle handle;
    ASSERT_EQ(handle.reader->Initialize(Put(Archive(writer)).c_str(), 0), 0);
    ASSERT_TRUE(handle.reader->GetBlocks()[0].IsStreamed());
    // Forward across a chunk boundary, then back to the start (the stream starts again), then the tail.
    struct Range
    {
        uint64_t position, size;
    };
    // 65530 + 20 passes 65536. The last range reads everything from the start again, after the
    // tail was read.
    for (const Range& range : {Range{65530, 20}, Range{10, 100}, Range{299990, 10}, Range{0, 300000}})
    {
        std::string out(range.size, '\0');
        uint64_t read = 0;
        ASSERT_TRUE(handle.reader->ReadRange(range.position, range.size, out.data(), &read));
        EXPECT_EQ(read, range.size);
        EXPECT_EQ(out, text.substr(range.position, range.size));
    }
    // All four ranges, including the steps back, were served through one cache entry.
    EXPECT_EQ(handle.reader->GetCacheEntryCount(), 1u);

    ArchiveWriter lz4;
    lz4.BeginBlocks(kCompressionLz4, 1u << 20, true);
    lz4.AddFile("s", text.data(), text.size());
    ReaderHandle streamedLz4;
    // Takes another file name because the first reader still has its archive open. A streamed lz4
    // block does not stop the archive from opening; only the read fails.
    ASSERT_EQ(streamedLz4.reader->Initialize(Put(Archive(lz4), "b.velmo3d").c_str(), 0), 0);
    std::string out(10, '\0');
    EXPECT_FALSE(streamedLz4.reader->ReadRange(0, 10, out.data(), nullptr));
}

TEST_F(ArchiveReaderTest, ReleasingTheLastOpenEmptiesTheCache)
{
    ArchiveWriter writer;
    writer.BeginBlocks(kCompressionLz4, 4096);
    const std::string text = Pattern(20000, 7);
    writer.AddFile("t", text.data(), text.size());
    // Held without ReaderHandle, because the test calls ReleaseFile itself and looks at the counts
    // before the final Release.
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    ASSERT_EQ(reader->Initialize(Put(Archive(writer)).c_str(), 0), 0);
    std::string out(9000, '\0');
    // Bytes 100 to 9099 lie in three blocks of 4096, yet one entry must be enough for them.
    ASSERT_TRUE(reader->ReadRange(100, out.size(), out.data(), nullptr));
    EXPECT_GE(reader->GetCacheEntryCount(), 1u);
    // Sequential reads reuse idle entries instead of growing the cache per block.
    EXPECT_LE(reader->GetCacheEntryCount(), 1u);
    reader->ReleaseFile();
    EXPECT_EQ(reader->GetOpenCount(), 0);
    // Letting go of the last open drops the cached blocks, while the reader object itself lives on
    // until Release.
    EXPECT_EQ(reader->GetCacheEntryCount(), 0u);
    reader->Release();
}

TEST_F(ArchiveReaderTest, MissingFileIsRefusedWithTheOpenMessage)
{
    ReaderHandle handle;
    const std::string path = m_Dir / "absent.velmo3d";
    // A file that cannot be opened gives -1, the same result as a refused header; the printed
    // message tells them apart.
    EXPECT_EQ(handle.reader->Initialize(path.c_str(), 0), -1);
    EXPECT_TRUE(m_Console.Holds("Unable to open archive file: " + path)) << m_Console.Text();
}
