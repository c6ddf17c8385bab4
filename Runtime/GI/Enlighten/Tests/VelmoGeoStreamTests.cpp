/*
 * Checks the page buffer of VelmoGeoStream against real files: which reads are served from the
 * page, which go straight to the file, and when written bytes reach the disk. The read tests share
 * a file in which each byte shows the low eight bits of its own position, so a wrong offset is
 * seen in the value. The buffer's start and length are checked as well, since they tell which path
 * a call took.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/GI/Enlighten/Tests/GIFileFixture.h"
#include "Runtime/GI/Enlighten/VelmoGeoStream.h"

namespace
{
// A file whose byte i holds i & 0xff.
class StreamFile : public ::testing::Test
{
protected:
    void Open(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i);
        folder.Write(TestKey(0), "bin", bytes);
        const std::string path = (folder.path / GIFileRelativePath(TestKey(0), "bin").c_str()).string();
        ASSERT_TRUE(file.OpenPath(path.c_str(), kFileOpenRead));
    }
    void TearDown() override { file.Close(); }

    // Declared before the file and so destroyed after it; TearDown has closed the file by then.
    GIFolder folder;
    FileAccessor file;
};
} // namespace

TEST_F(StreamFile, ReadAcrossAPageBoundaryGoesDirectAndKeepsThePage)
{
    Open(5000);
    VelmoGeoStream stream(file);
    uint8_t first = 0xAA;
    ASSERT_EQ(stream.Read(&first, 1, 1), 1u);
    EXPECT_EQ(stream.BufferStart(), 0u);
    EXPECT_EQ(stream.BufferLength(), 4096u);
    // Four bytes from 4094 end at 4098, beyond the first page's 4096, so the page cannot serve
    // them.
    stream.Seek(4094);
    uint8_t four[4] = {};
    ASSERT_EQ(stream.Read(four, 4, 1), 1u);
    // 4094 has the low byte 254 and 4097 has 1, so the values wrap between the two pages.
    EXPECT_EQ(four[0], static_cast<uint8_t>(4094));
    EXPECT_EQ(four[3], static_cast<uint8_t>(4097));
    EXPECT_EQ(stream.BufferStart(), 0u);
    EXPECT_EQ(stream.BufferLength(), 4096u);
    EXPECT_EQ(stream.Tell(), 4098u);
    EXPECT_TRUE(stream.IsOk());
}

TEST_F(StreamFile, LastBytesOfAShortFileComeFromOnePage)
{
    Open(10);
    VelmoGeoStream stream(file);
    stream.Seek(7);
    uint8_t three[3] = {};
    ASSERT_EQ(stream.Read(three, 1, 3), 3u);
    EXPECT_EQ(three[2], 9);
    // A whole page was asked for and the file gave its ten bytes; the length is what was read, not
    // the three bytes wanted.
    EXPECT_EQ(stream.BufferLength(), 10u);
    // Backwards into the page: served from it.
    stream.Seek(2);
    uint8_t one = 0;
    ASSERT_EQ(stream.Read(&one, 1, 1), 1u);
    EXPECT_EQ(one, 2);
    EXPECT_TRUE(stream.IsOk());
}

TEST_F(StreamFile, ReadingPastTheEndFailsAndStaysFailed)
{
    Open(10);
    VelmoGeoStream stream(file);
    stream.Seek(8);
    uint8_t bytes[4] = {};
    // Bytes 8 to 11 are wanted and the file ends after 9. The result is 0 elements, even though
    // two bytes exist.
    EXPECT_EQ(stream.Read(bytes, 4, 1), 0u);
    EXPECT_FALSE(stream.IsOk());
    // The failed read may have moved the position, so the test seeks first. The read then works,
    // but IsOk stays false: a caller can check once at the end of many reads.
    stream.Seek(0);
    EXPECT_EQ(stream.Read(bytes, 1, 1), 1u);
    EXPECT_FALSE(stream.IsOk());
    // Zero-sized elements give 0 and are no failure of their own.
    EXPECT_EQ(stream.Read(bytes, 0, 4), 0u);
}

TEST_F(StreamFile, LargeReadsBypassTheBuffer)
{
    Open(20000);
    VelmoGeoStream stream(file);
    std::vector<uint8_t> all(20000);
    ASSERT_EQ(stream.Read(all.data(), 1, all.size()), all.size());
    EXPECT_EQ(all[12345], static_cast<uint8_t>(12345));
    // 20000 bytes do not fit a page, so the buffer was never filled.
    EXPECT_EQ(stream.BufferLength(), 0u);
    EXPECT_EQ(stream.Size(), 20000u);
}

TEST(VelmoGeoStreamWrite, BuffersUntilAWriteDoesNotFitThenFlushes)
{
    GIFolder folder;
    const std::string path = (folder.path / "out.bin").string();
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath(path.c_str(), kFileOpenReadWrite) || file.OpenPath(path.c_str(), kFileOpenWrite));
    {
        // The stream refers to the file, so it goes out of scope before the file is closed.
        VelmoGeoStream stream(file);
        const uint32_t word = 0x01020304;
        EXPECT_EQ(stream.Write(&word, 4, 1), 1u);
        EXPECT_EQ(stream.BufferLength(), 4u);
        EXPECT_EQ(file.GetSize(), 0u);  // still only in the buffer
        // 4 + 5000 bytes exceed the page, so the four waiting bytes are written first and the
        // large block follows at offset 4, which makes 5004.
        std::vector<uint8_t> big(5000, 7);
        EXPECT_EQ(stream.Write(big.data(), 1, big.size()), big.size());  // flushes, then goes direct
        EXPECT_EQ(stream.Tell(), 5004u);
        EXPECT_TRUE(stream.IsOk());
    }
    file.Close();
    EXPECT_EQ(std::filesystem::file_size(path), 5004u);
}
