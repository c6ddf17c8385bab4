/*
 * Checks the serialized file writer in two ways. Four tests write a small file in memory and
 * compare it byte for byte with one put together by hand, each for a version whose layout differs:
 * where the metadata stands, how wide and aligned the identifiers are, and what a type or object
 * entry holds. The last test writes real objects to disk and reads them back through the file
 * reader across versions and byte orders. The layouts catch a mistake that writer and reader
 * share, which the round trip alone would miss.
 */
#include <gtest/gtest.h>
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
// The values all differ, so bytes that are shifted, cut or reversed show up in the comparison. A
// test that passes a size of 4 stores only the first half.
const uint8_t kObjectBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};

class SerializedFileWriterTest : public testing::Test
{
protected:
    void SetUp() override { EnsureSerializedFileTestTypes(); }

    // The tree is generated from a temporary object, which can be deleted at once because the tree
    // is returned by value and used without it.
    TypeTree SampleTree()
    {
        TileRecord* tile = TileRecord::Make();
        TypeTree tree;
        GenerateTypeTree(static_cast<Object&>(*tile), tree, 0);
        DeleteObjectNow(tile);
        return tree;
    }
    // The expected files take the tree's bytes from the tree's own WriteStored. The layout tests
    // therefore check where the tree is placed in the metadata, not how it is encoded.
    dynamic_array<uint8_t> Stored(const TypeTree& tree, int32_t version, bool bigEndian)
    {
        dynamic_array<uint8_t> out;
        tree.WriteStored(out, version, bigEndian);
        return out;
    }

    ScratchDirectory m_Dir;
};
}

// Version 8: header, objects from offset 24 (after the header, aligned to 8), then the byte-order
// byte and the metadata at the end of the file.
TEST_F(SerializedFileWriterTest, WritesMetadataAtTheEndBeforeVersion9)
{
    TypeTree tree = SampleTree();
    SerializedFileWriter writer(8, false, true);
    uint32_t type = writer.AddType(kTileRecordClassID, &tree);
    writer.AddObjectData(3, type, kObjectBytes, sizeof(kObjectBytes));
    dynamic_array<uint8_t> out;
    ASSERT_TRUE(writer.WriteToMemory(out));

    Bytes metadata;
    metadata.Str("2017.1.1f1").I32(9).I32(1).I32(kTileRecordClassID).Append(Stored(tree, 8, false)).I32(0);
    metadata.I32(1).I32(3).I32(24).I32(8).I32(kTileRecordClassID).I16(kTileRecordClassID).I16(0);
    metadata.I32(0).Str("");
    // The byte-order byte before the metadata counts as part of it, hence the + 1.
    uint32_t metadataSize = static_cast<uint32_t>(metadata.size() + 1);
    Bytes expected;
    // The header is big-endian even in a little-endian file. The file size is 33 plus the
    // metadata: 20 bytes of header, 4 of padding, 8 of object data and the byte-order byte. The
    // data offset is 0, so the object's entry above holds its absolute position, 24.
    expected.BE32(metadataSize).BE32(static_cast<uint32_t>(33 + metadata.size())).BE32(8).BE32(0).Zeros(4);
    expected.Zeros(4).Append(std::vector<uint8_t>(kObjectBytes, kObjectBytes + 8)).U8(0).Append(metadata.data);
    EXPECT_EQ(ToVector(out), expected.data);
}

// Version 11: metadata after the header, 32-bit identifiers, object script index, script types
// and an external reference with its ignored text, GUID and type.
TEST_F(SerializedFileWriterTest, WritesTheVersion11Layout)
{
    TypeTree tree = SampleTree();
    SerializedFileWriter writer(11, false, true);
    uint32_t type = writer.AddType(kTileRecordClassID, &tree);
    // The objects are added in the order 5, 2 but expected in the order of their identifiers, both
    // in the table and in the data. Object 2 takes 4 bytes at offset 0, and object 5 starts at 8
    // because the data is aligned to 8.
    writer.AddObjectData(5, type, kObjectBytes, 8);
    writer.AddObjectData(2, type, kObjectBytes, 4);
    writer.AddScriptType(1, 11500);
    writer.AddExternalReference("sharedassets0.assets", {1, 2, 3, 4}, 2, "x");
    dynamic_array<uint8_t> out;
    ASSERT_TRUE(writer.WriteToMemory(out));

    Bytes metadata;
    metadata.Str("2017.1.1f1").I32(9).I32(1).I32(kTileRecordClassID).Append(Stored(tree, 11, false)).I32(0);
    metadata.I32(2);
    metadata.I32(2).I32(0).I32(4).I32(kTileRecordClassID).I16(kTileRecordClassID).I16(-1);
    metadata.I32(5).I32(8).I32(8).I32(kTileRecordClassID).I16(kTileRecordClassID).I16(-1);
    metadata.I32(1).I32(1).I32(11500);
    metadata.I32(1).Str("x").I32(1).I32(2).I32(3).I32(4).I32(2).Str("sharedassets0.assets");
    metadata.Str("");
    // The data starts at the next multiple of 16 after the 20-byte header and the metadata, and
    // the offsets in the object table count from there. The 16 added for the file size is 4 bytes
    // of data, 4 of padding and 8 of data.
    uint32_t dataOffset = static_cast<uint32_t>((20 + metadata.size() + 15) & ~size_t(15));
    Bytes expected;
    expected.BE32(static_cast<uint32_t>(metadata.size())).BE32(dataOffset + 16).BE32(11).BE32(dataOffset).Zeros(4);
    expected.Append(metadata.data).Zeros(dataOffset - 20 - metadata.size());
    expected.Append(std::vector<uint8_t>(kObjectBytes, kObjectBytes + 4)).Zeros(4).Append(std::vector<uint8_t>(kObjectBytes, kObjectBytes + 8));
    EXPECT_EQ(ToVector(out), expected.data);
}

// Version 15 without type trees: type hashes, aligned 64-bit identifiers, stripped flags.
TEST_F(SerializedFileWriterTest, WritesTheVersion15LayoutWithAlignedIdentifiers)
{
    SerializedFileWriter writer(15, false, false);
    // Passes true for the stripped flag and 0 for the script index, so both differ from the
    // defaults the version 17 test gets (0 and -1) and can be recognised in the object's entry.
    uint32_t type = writer.AddType(kTileRecordClassID, nullptr, true, 0);
    writer.SetTypeHash(type, {9, 8, 7, 6});
    // The identifier is 2 to the power of 32, the first that does not fit in 32 bits. Cut to 32
    // bits it would become 0.
    writer.AddObjectData(0x100000000ll, type, kObjectBytes, 8);
    dynamic_array<uint8_t> out;
    ASSERT_TRUE(writer.WriteToMemory(out));

    Bytes metadata;
    metadata.Str("2017.1.1f1").I32(9).U8(0).I32(1).I32(kTileRecordClassID).I32(9).I32(8).I32(7).I32(6);  // 40 bytes
    metadata.I32(1);                                                                                         // 44, aligned
    metadata.I64(0x100000000ll).I32(0).I32(8).I32(kTileRecordClassID).I16(kTileRecordClassID).I16(0).U8(1);  // 69
    metadata.I32(0).I32(0).Str("");
    ASSERT_EQ(metadata.size(), 78u);
    Bytes expected;
    // 20 + 78 = 98 is rounded up to 112, so 14 bytes of padding precede the object's 8 bytes, and
    // the file ends at 120.
    expected.BE32(78).BE32(112 + 8).BE32(15).BE32(112).Zeros(4).Append(metadata.data).Zeros(112 - 98);
    expected.Append(std::vector<uint8_t>(kObjectBytes, kObjectBytes + 8));
    EXPECT_EQ(ToVector(out), expected.data);
}

// Version 17, big-endian, without type trees: stripped flag and script index per type, type index
// per object, one padding byte before the identifier at block offset 47.
TEST_F(SerializedFileWriterTest, WritesTheVersion17LayoutInBigEndianOrder)
{
    SerializedFileWriter writer(17, true, false);
    uint32_t type = writer.AddType(kTileRecordClassID, nullptr);
    writer.AddObjectData(1, type, kObjectBytes, 8);
    dynamic_array<uint8_t> out;
    ASSERT_TRUE(writer.WriteToMemory(out));

    Bytes metadata;
    // Switches the multi-byte metadata fields to big-endian. The header below uses BE32 as in the
    // little-endian tests, and only its byte-order flag, now 1, tells the two apart.
    metadata.bigEndian = true;
    metadata.Str("2017.1.1f1").I32(9).U8(0).I32(1).I32(kTileRecordClassID).U8(0).I16(-1).Zeros(16);  // 43
    metadata.I32(1).Zeros(1).I64(1).I32(0).I32(8).I32(0);                                               // 68
    metadata.I32(0).I32(0).Str("");
    ASSERT_EQ(metadata.size(), 77u);
    Bytes expected;
    expected.BE32(77).BE32(120).BE32(17).BE32(112).U8(1).Zeros(3).Append(metadata.data).Zeros(112 - 97);
    expected.Append(std::vector<uint8_t>(kObjectBytes, kObjectBytes + 8));
    EXPECT_EQ(ToVector(out), expected.data);
}

// Every version group, both byte orders, with and without trees: the reader gets every object back.
TEST_F(SerializedFileWriterTest, ReaderReadsBackEveryObjectOfEveryVersionAndByteOrder)
{
    struct Case
    {
        uint32_t version;
        bool bigEndian;
        bool typeTrees;
    };
    // Files without type trees appear here only from version 13 on. Version 17 is taken twice, so
    // that its layout is read both with trees and without.
    const Case cases[] = {{5, false, true}, {8, true, true},  {9, false, true},   {10, true, true},  {11, false, true},
                          {13, true, false}, {14, false, true}, {15, true, false}, {16, false, true}, {17, true, true},
                          {17, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << (c.bigEndian ? " big" : " little") << (c.typeTrees ? " trees" : ""));
        SerializedFileWriter writer(c.version, c.bigEndian, c.typeTrees);
        std::vector<TileRecord*> originals;
        for (int i = 0; i < 3; ++i)
        {
            originals.push_back(TileRecord::MakeSample(i));
            // The identifiers are 10, 6 and 2, added from high to low, so the reader must find
            // each object by its identifier and not by the order of adding.
            ASSERT_TRUE(writer.AddObject(10 - 4 * i, *originals.back()));
        }
        // Creates an empty file to get a path, with a name that differs for each case, such as
        // "v8bt" for version 8, big-endian, with trees. WriteToFile then fills it.
        std::string path = m_Dir.Write("v" + std::to_string(c.version) + (c.bigEndian ? "b" : "l") + (c.typeTrees ? "t" : ""), {});
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));

        LogCapture log;
        OpenedFile opened(path);
        ASSERT_EQ(opened.result, kSerializedFileRead);
        EXPECT_EQ(opened.file->IsBigEndian(), c.bigEndian);
        ASSERT_EQ(opened.file->GetObjects().size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            TileRecord* read = TileRecord::Make();
            // Starts as true, so the check below passes only if ReadObject sets it to false.
            bool byName = true;
            opened.file->ReadObject(10 - 4 * i, 1, true, nullptr, &byName, *read);
            EXPECT_FALSE(byName);
            EXPECT_TRUE(read->IsPersistent());
            ExpectSameTile(*originals[i], *read);
            DeleteObjectNow(read);
            DeleteObjectNow(originals[i]);
        }
        // The first line is read only when the check fails, and then the log has at least one
        // entry, so the index is valid.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].message;
    }
}
