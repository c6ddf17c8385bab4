// Truncated and bit-flipped files made by the writer: the reader refuses or reads them without a
// crash, a hang or a read outside the data.
#include <gtest/gtest.h>
#include <random>
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
// One configuration of the writer; the tests make one file from it and then damage that file.
struct Sample
{
    uint32_t version;
    bool bigEndian;
    bool typeTrees;
};
// Byte order alternates along the list and version 15 goes without type trees, so both settings of
// each flag meet the damage.
const Sample kSamples[] = {{6, false, true}, {8, true, true}, {10, false, true}, {11, true, true},
                           {14, false, true}, {15, true, false}, {16, false, true}, {17, true, true}};

// The file holds tiles 1, 3 and 5, a script type and an external reference, so damage can land in
// several kinds of table. The writer's answers are not checked here; the truncation test opens the
// undamaged bytes for that.
dynamic_array<uint8_t> MakeSample(const Sample& sample)
{
    SerializedFileWriter writer(sample.version, sample.bigEndian, sample.typeTrees);
    for (int i = 0; i < 3; ++i)
    {
        TileRecord* tile = TileRecord::MakeSample(i);
        writer.AddObject(2 * i + 1, *tile);
        DeleteObjectNow(tile);
    }
    writer.AddScriptType(1, 42);
    writer.AddExternalReference("sharedassets0.assets", {1, 2, 3, 4}, 2, "x");
    dynamic_array<uint8_t> out;
    writer.WriteToMemory(out);
    return out;
}

// Opens the bytes and, when that succeeds, reads every listed object; answers the open result.
int32_t OpenAndReadAll(const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cache(bytes);
    SerializedFile* file = VELMO_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
    // The file reads through the cache, which is declared first and so outlives it. Release below
    // runs for a refused file too.
    int32_t result = file->OpenForRead(cache, 0, 0, 0xFFFFFFFFu);
    if (result == kSerializedFileRead)
    {
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            EXPECT_LT(entry.typeIndex, file->GetTypes().size());
            // Summed in 64 bits: in 32 bits a start of 0xFFFFFFF0 with a size of 0x20 would wrap
            // to 0x10 and pass.
            EXPECT_LE(uint64_t(entry.byteStart) + entry.byteSize, bytes.size());
            TileRecord* tile = TileRecord::Make();
            file->ReadObject(entry.localIdentifier, 1, true, nullptr, nullptr, *tile);
            DeleteObjectNow(tile);
        }
    }
    else
        EXPECT_TRUE(file->GetObjects().empty());
    file->Release();
    return result;
}

class SerializedFileFuzzTest : public testing::Test
{
protected:
    void SetUp() override { EnsureSerializedFileTestTypes(); }
};
}

TEST_F(SerializedFileFuzzTest, TruncatedFilesAreRefused)
{
    LogCapture log;
    for (const Sample& sample : kSamples)
    {
        SCOPED_TRACE(sample.version);
        dynamic_array<uint8_t> original = MakeSample(sample);
        // Without this control a sample that never opened would let the cuts below pass for the
        // wrong reason.
        ASSERT_EQ(OpenAndReadAll(original), kSerializedFileRead);
        ForEachTruncation(original, 1, [](const dynamic_array<uint8_t>& cut) {
            EXPECT_EQ(OpenAndReadAll(cut), kSerializedFileInvalid) << "length " << cut.size();
        });
    }
}

TEST_F(SerializedFileFuzzTest, CutMetadataBlocksAreRefused)
{
    // The header is made to agree with a shorter metadata block, so the parser itself meets the cut.
    LogCapture log;
    for (const Sample& sample : kSamples)
    {
        // Version 8 counts the start of its metadata back from the end of the file, so a smaller
        // size would move the start instead of cutting the end.
        if (sample.version < 9)
            continue;
        SCOPED_TRACE(sample.version);
        dynamic_array<uint8_t> original = MakeSample(sample);
        // The size is big-endian whatever the file's own byte order. The casts keep a byte of 0x80
        // or more from being shifted into the sign bit of an int.
        uint32_t metadataSize = (uint32_t(original[0]) << 24) | (uint32_t(original[1]) << 16) | (uint32_t(original[2]) << 8) | original[3];
        // Stops one short of the true size, with which the file would open.
        for (uint32_t size = 0; size < metadataSize; ++size)
        {
            dynamic_array<uint8_t> bytes(original);
            bytes[0] = uint8_t(size >> 24);
            bytes[1] = uint8_t(size >> 16);
            bytes[2] = uint8_t(size >> 8);
            bytes[3] = uint8_t(size);
            EXPECT_EQ(OpenAndReadAll(bytes), kSerializedFileInvalid) << "metadata size " << size;
        }
    }
}

TEST_F(SerializedFileFuzzTest, BitFlippedFilesAreRefusedOrReadWithinBounds)
{
    LogCapture log;
    // The fixed seed repeats the same damage in each run. The samples share one generator, so
    // changing the list or the round count changes the flips of later samples.
    std::mt19937 random(1234);
    for (const Sample& sample : kSamples)
    {
        SCOPED_TRACE(sample.version);
        dynamic_array<uint8_t> original = MakeSample(sample);
        for (int round = 0; round < 1500; ++round)
        {
            dynamic_array<uint8_t> bytes(original);
            // One to three flips; two may hit the same bit and cancel, so an undamaged file is a
            // possible outcome.
            int flips = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < flips; ++i)
            {
                size_t at = random() % bytes.size();
                bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
            }
            int32_t result = OpenAndReadAll(bytes);
            // Too new is a fair answer as well: flipping bit 1 of version 16 gives 18.
            EXPECT_TRUE(result == kSerializedFileRead || result == kSerializedFileInvalid || result == kSerializedFileTooNew);
        }
    }
}
