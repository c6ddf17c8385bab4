/*
 * Checks how a file-backed provider presents part of a file as a region of its own. The fixture
 * writes a 1,000-byte file whose contents reveal their position, and each test opens it through
 * Init with some offset and size. Positions and sizes are then checked as counted from the
 * region's start, not the file's.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Classes/VideoLoader/VideoDataProvider.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"

namespace
{
class VideoDataProviderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.IsValid());
        path = (dir / "clip.bin").c_str();
        FILE* file = std::fopen(path.c_str(), "wb");
        // Byte i holds i's low byte, so a value read back shows where in the file it came from.
        for (int i = 0; i < 1000; ++i)
            std::fputc(i & 0xFF, file);
        std::fclose(file);
    }
    ScratchDirectory dir;
    std::string path;
};

TEST_F(VideoDataProviderTest, ARegionFromAnOffsetReadsOnlyItsOwnBytes)
{
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(path.c_str(), 200, 0));
    EXPECT_EQ(provider.GetSize(), 800u);
    EXPECT_EQ(provider.GetPosition(), 0u);
    std::vector<uint8_t> buffer(100, 0xEE);
    struct Case
    {
        uint64_t position;
        uint64_t read;
    };
    // The region is 800 bytes long: at 790 only 10 of the 100 bytes asked for are left, and at or
    // past 800 nothing is.
    for (Case c : {Case{0, 100}, Case{790, 10}, Case{800, 0}, Case{900, 0}})
    {
        EXPECT_EQ(provider.ReadAt(c.position, 100, buffer.data()), c.read) << c.position;
        if (c.read > 0)
        {
            // Position 790 is file byte 990, whose low byte is 222.
            EXPECT_EQ(buffer[0], static_cast<uint8_t>((200 + c.position) & 0xFF)) << c.position;
        }
    }
    // Read continues where the positioned read left the file.
    EXPECT_TRUE(provider.Seek(795));
    EXPECT_EQ(provider.GetPosition(), 795u);
    EXPECT_EQ(provider.Read(100, buffer.data()), 5u);
    EXPECT_EQ(provider.GetPosition(), 800u);
    EXPECT_EQ(provider.Read(100, buffer.data()), 0u);
}

TEST_F(VideoDataProviderTest, RegionsPastTheFilesEndAreCutOrRefused)
{
    struct Case
    {
        uint64_t offset;
        uint64_t size;
        bool ok;
        uint64_t expectedSize;
    };
    // A size of 0 means up to the file's end. An offset equal to the length, 1000, gives a valid
    // empty region; 1001 is refused.
    for (Case c : {Case{200, 300, true, 300}, Case{900, 500, true, 100}, Case{1000, 0, true, 0}, Case{1001, 0, false, 0},
                   Case{5000, 10, false, 0}})
    {
        VideoDataFileProvider provider;
        EXPECT_EQ(provider.Init(path.c_str(), c.offset, c.size), c.ok) << c.offset;
        EXPECT_EQ(provider.GetSize(), c.expectedSize) << c.offset;
        uint8_t byte = 0;
        EXPECT_EQ(provider.ReadAt(0, 1, &byte), c.expectedSize > 0 ? 1u : 0u) << c.offset;
    }
}

TEST_F(VideoDataProviderTest, AMissingFileFailsAndReadsNothing)
{
    VideoDataFileProvider provider;
    EXPECT_FALSE(provider.Init((dir / "missing.bin").c_str(), 0, 0));
    uint8_t byte = 0;
    EXPECT_EQ(provider.ReadAt(0, 1, &byte), 0u);
    EXPECT_EQ(provider.Read(1, &byte), 0u);
    EXPECT_EQ(provider.GetSize(), 0u);
}
}  // namespace
