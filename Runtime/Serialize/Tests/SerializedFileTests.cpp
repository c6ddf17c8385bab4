/*
 * Builds serialized files with the writer, often patches bytes at known offsets, and checks what
 * opening and reading them gives. The fixture registers the sample class, turns writers and tiles
 * into bytes and keeps the files in a scratch directory. Most tests then open a file through
 * OpenedFile and look at its result, tables, objects and captured log lines. The hooks on
 * TileRecord and the stream read log are global state, so they are reset between uses.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <cstring>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
// Compared as a whole, line breaks included; the closing 8 is the platform value the test below
// writes.
const char kPlatformMessage[] =
    "The file can not be loaded because it was created for another build target that is not compatible with this platform.\nPlease make "
    "sure to build AssetBundles using the build target platform that it is used by.\nFile's Build target is: 8\n";

// For the header fields, which are big-endian in each file, and for tables of big-endian files.
// The four bytes must already exist; nothing is appended.
void PutBE32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}
// For metadata of little-endian files. Writing byte by byte lets the offset be unaligned, as with
// the object count at 63.
void PutLE32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t GetBE32(const std::vector<uint8_t>& bytes, size_t at)
{
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

class SerializedFileTest : public testing::Test
{
protected:
    void SetUp() override { EnsureSerializedFileTestTypes(); }
    // Runs also after a fatal assertion has left a test early, so a changed layout or hook cannot
    // leak into the next test.
    void TearDown() override
    {
        TileRecord::s_WithExtraField = false;
        TileRecord::s_OnStreamRead = nullptr;
    }

    // One sample tile at local identifier 1.
    std::vector<uint8_t> TileFile(uint32_t version, bool typeTrees, const char* engineVersion = "2017.1.1f1", bool bigEndian = false)
    {
        SerializedFileWriter writer(version, bigEndian, typeTrees);
        writer.SetEngineVersion(engineVersion);
        TileRecord* tile = TileRecord::MakeSample(1);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(writer.AddObject(1, *tile));
        DeleteObjectNow(tile);
        dynamic_array<uint8_t> out;
        EXPECT_TRUE(writer.WriteToMemory(out));
        return ToVector(out);
    }
    std::vector<uint8_t> Written(const SerializedFileWriter& writer)
    {
        dynamic_array<uint8_t> out;
        EXPECT_TRUE(writer.WriteToMemory(out));
        return ToVector(out);
    }
    // The tile's stream with no file around it, so a test knows its exact size and can pad it,
    // swap it or store it under another class.
    dynamic_array<uint8_t> TileBytes(int seed)
    {
        TileRecord* tile = TileRecord::MakeSample(seed);
        dynamic_array<uint8_t> bytes;
        MemoryCacheWriter cache(bytes);
        WriteObjectToCache(*tile, cache, 0);
        DeleteObjectNow(tile);
        return bytes;
    }
    // The running number gives each file its own name, so the cases of one test do not overwrite
    // each other. The file is released before the result reaches the caller.
    int32_t OpenResult(const std::vector<uint8_t>& bytes, uint32_t options = 0)
    {
        OpenedFile opened(m_Dir.Write("file" + std::to_string(m_Count++), bytes), options);
        return opened.result;
    }

    // A member of the fixture, so it outlives the files opened in a test body and removes them
    // after they are released.
    ScratchDirectory m_Dir;
    int m_Count = 0;
};
}

// Patches one header field at a time in an otherwise valid file. The 20-byte header holds the
// metadata size at 0, the file size at 4, the version at 8, the data offset at 12 and the byte
// order at 16. Both invalid and too new headers must be refused without a log line.
TEST_F(SerializedFileTest, HeaderChecksDecideTheResult)
{
    struct Case
    {
        const char* name;
        // Lambdas that capture nothing convert to this plain pointer, so the table can hold the
        // patches.
        void (*patch)(std::vector<uint8_t>&);
        int32_t result;
    };
    const Case cases[] = {
        {"unchanged version 17", [](std::vector<uint8_t>&) {}, kSerializedFileRead},
        {"version 18 is too new", [](std::vector<uint8_t>& b) { PutBE32(b, 8, 18); }, kSerializedFileTooNew},
        {"version 1", [](std::vector<uint8_t>& b) { PutBE32(b, 8, 1); }, kSerializedFileInvalid},
        {"metadata size all ones", [](std::vector<uint8_t>& b) { PutBE32(b, 0, 0xFFFFFFFFu); }, kSerializedFileInvalid},
        {"data offset past the file", [](std::vector<uint8_t>& b) { PutBE32(b, 12, GetBE32(b, 4) + 1); }, kSerializedFileInvalid},
        {"file size past the readable size", [](std::vector<uint8_t>& b) { PutBE32(b, 4, GetBE32(b, 4) + 1); }, kSerializedFileInvalid},
        {"file size 0", [](std::vector<uint8_t>& b) { PutBE32(b, 4, 0); }, kSerializedFileInvalid},
        {"byte order 2", [](std::vector<uint8_t>& b) { b[16] = 2; }, kSerializedFileInvalid},
        {"metadata larger than the file", [](std::vector<uint8_t>& b) { PutBE32(b, 0, 0x7FFFFFF0u); }, kSerializedFileInvalid},
        {"one byte left over after the user information", [](std::vector<uint8_t>& b) { PutBE32(b, 0, GetBE32(b, 0) + 1); },
         kSerializedFileInvalid},
        {"shorter than a header", [](std::vector<uint8_t>& b) { b.resize(19); }, kSerializedFileInvalid},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, so a patch never adds to the one before.
        std::vector<uint8_t> bytes = TileFile(17, false);
        c.patch(bytes);
        LogCapture log;
        EXPECT_EQ(OpenResult(bytes), c.result);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(SerializedFileTest, Version8KeepsItsMetadataAtTheEndAndObjectsBeforeIt)
{
    // Object data end exactly where the byte-order byte stands: the data limit.
    SerializedFileWriter writer(8, false, true);
    TileRecord* tile = TileRecord::MakeSample(2);
    uint32_t type = writer.AddTypeForObject(*tile);
    dynamic_array<uint8_t> data = TileBytes(2);
    // Adding raw bytes keeps the data size known exactly. The identifier has four different bytes,
    // which makes its table entry easy to find below.
    writer.AddObjectData(0x0A0B0C0D, type, data.data(), data.size());
    DeleteObjectNow(tile);
    std::vector<uint8_t> bytes = Written(writer);
    uint32_t metadataSize = GetBE32(bytes, 0);
    ASSERT_EQ(GetBE32(bytes, 4), bytes.size());
    // The data start at 24 and reach up to the metadata without a gap, so the size patched below
    // is the first that is too large.
    ASSERT_EQ(24 + data.size(), bytes.size() - metadataSize);
    EXPECT_EQ(bytes[bytes.size() - metadataSize], 0);  // byte order

    {
        OpenedFile opened(m_Dir.Write("v8", bytes));
        ASSERT_EQ(opened.result, kSerializedFileRead);
        const SerializedObjectEntry* entry = opened.file->FindObject(0x0A0B0C0D);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->byteStart, 24u);
        EXPECT_EQ(entry->byteSize, data.size());
    }
    // One byte more runs into the metadata.
    const uint8_t pattern[] = {0x0D, 0x0C, 0x0B, 0x0A, 24, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(at, bytes.end());
    size_t sizeField = static_cast<size_t>(at - bytes.begin()) + 8;
    // One more than the true size makes the object end one byte inside the metadata block.
    PutLE32(bytes, sizeField, static_cast<uint32_t>(data.size() + 1));
    EXPECT_EQ(OpenResult(bytes), kSerializedFileInvalid);
    // A big-endian byte-order byte is honoured at the end too.
    bytes[bytes.size() - metadataSize] = 2;
    EXPECT_EQ(OpenResult(bytes), kSerializedFileInvalid);
}

// A version that differs from the running one refuses a file that has objects but no type trees.
// In a version with a line break the number after it decides: "anything\n2" is read, while
// "2017.1.1f1\n3" is refused although its first part matches.
TEST_F(SerializedFileTest, EngineVersionRuleAppliesToFilesWithObjectsAndNoTypeTrees)
{
    const std::string message = "Invalid serialized file version. File: \"%s\". Expected version: 2017.1.1f1. Actual version: 2017.1.2f1.";
    struct Case
    {
        const char* version;
        bool typeTrees;
        bool withObject;
        int32_t result;
    };
    const Case cases[] = {
        {"2017.1.1f1", false, true, kSerializedFileRead},      {"2017.1.1f1\n2", false, true, kSerializedFileRead},
        {"anything\n2", false, true, kSerializedFileRead},      {"2017.1.1f1\n3", false, true, kSerializedFileInvalid},
        {"2017.1.2f1", false, true, kSerializedFileInvalid},    {"2017.1.2f1", false, false, kSerializedFileRead},
        {"2017.1.2f1", true, true, kSerializedFileRead},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        SerializedFileWriter writer(17, false, c.typeTrees);
        writer.SetEngineVersion(c.version);
        TileRecord* tile = TileRecord::MakeSample(0);
        // Added even when no object follows, so the case without an object still has a type and
        // shows that the rule looks at objects.
        writer.AddTypeForObject(*tile);
        if (c.withObject)
            writer.AddObject(1, *tile);
        DeleteObjectNow(tile);
        // The path is kept because the expected message names it.
        std::string path = m_Dir.Write("engine" + std::to_string(m_Count++), Written(writer));
        LogCapture log;
        OpenedFile opened(path);
        EXPECT_EQ(opened.result, c.result);
        // A refusal logs exactly one line and a successful opening none.
        EXPECT_EQ(log.Lines().size(), c.result == kSerializedFileRead ? 0u : 1u);
        if (strcmp(c.version, "2017.1.2f1") == 0 && c.result != kSerializedFileRead)
        {
            char expected[512];
            snprintf(expected, sizeof(expected), message.c_str(), path.c_str());
            EXPECT_EQ(log.Count(expected), 1u);
        }
        if (c.result != kSerializedFileRead)
        {
            // A refused file must not expose tables that were filled before the check failed.
            EXPECT_TRUE(opened.file->GetObjects().empty() && opened.file->GetTypes().empty());
        }
    }
    // Built-in resource files are exempt.
    EXPECT_EQ(OpenResult(TileFile(17, false, "2017.1.2f1"), kSerializedFileBuiltinResourcesOption), kSerializedFileRead);
}

TEST_F(SerializedFileTest, AnotherTargetPlatformIsRefusedWithItsValue)
{
    // Type trees are written so that the engine version rule does not apply and the platform alone
    // decides.
    SerializedFileWriter writer(17, false, true);
    writer.SetTargetPlatform(8);
    LogCapture log;
    EXPECT_EQ(OpenResult(Written(writer)), kSerializedFileInvalid);
    EXPECT_EQ(log.Count(kPlatformMessage), 1u);
}

TEST_F(SerializedFileTest, Version14IdentifiersAreAlignedWithinTheMetadataBlock)
{
    // Empty engine version: the first object entry starts at block offset 34, two padding bytes.
    SerializedFileWriter writer(14, false, false);
    writer.SetEngineVersion("");
    dynamic_array<uint8_t> data = TileBytes(3);
    uint32_t type = writer.AddType(kTileRecordClassID, nullptr);
    // The identifier is negative and its magnitude needs 33 bits, so a reader that kept 32 bits or
    // lost the sign would not find the object.
    writer.AddObjectData(-0x123456789ll, type, data.data(), data.size());
    std::vector<uint8_t> bytes = Written(writer);
    // File offsets are the 20-byte header plus the block offset: padding at 54 and 55, then the
    // identifier at 56.
    EXPECT_EQ(bytes[20 + 34], 0);
    EXPECT_EQ(bytes[20 + 35], 0);
    int64_t stored;
    // Copied out as bytes, which asks nothing of the address; the comparison relies on a
    // little-endian machine, as the file is little-endian.
    memcpy(&stored, &bytes[20 + 36], 8);
    EXPECT_EQ(stored, -0x123456789ll);

    // The option exempts this file, which has no type trees, from the engine version rule, and
    // also leads to the hide flags checked below.
    OpenedFile opened(m_Dir.Write("v14", bytes), kSerializedFileBuiltinResourcesOption);
    ASSERT_EQ(opened.result, kSerializedFileRead);
    TileRecord* read = TileRecord::Make();
    opened.file->ReadObject(-0x123456789ll, 1, true, nullptr, nullptr, *read);
    // Seed 3 gives 6 + 3 sides.
    EXPECT_EQ(read->m_Sides, 9);
    EXPECT_EQ(read->GetHideFlags(), 63u);  // objects of built-in resource files
    DeleteObjectNow(read);
}

TEST_F(SerializedFileTest, ExternalReferencesFollowTheirVersion)
{
    // Versions 4 and 5 lie on either side of the change: from 5 on the type and the guid are
    // stored, while version 4 keeps the path and both others read as zero.
    for (uint32_t version : {4u, 5u, 6u, 17u})
    {
        SCOPED_TRACE(version);
        SerializedFileWriter writer(version, false, true);
        writer.AddExternalReference("sharedassets1.assets", {0xA, 0xB, 0xC, 0xD}, 3, "ignored");
        writer.SetUserInformation("made by tests");
        OpenedFile opened(m_Dir.Write("ext" + std::to_string(version), Written(writer)));
        ASSERT_EQ(opened.result, kSerializedFileRead);
        ASSERT_EQ(opened.file->GetExternalReferences().size(), 1u);
        const SerializedExternalReference& external = opened.file->GetExternalReferences()[0];
        EXPECT_STREQ(external.path.c_str(), "sharedassets1.assets");
        EXPECT_EQ(external.type, version >= 5 ? 3 : 0);
        EXPECT_EQ(external.guid[3], version >= 5 ? 0xDu : 0u);
    }
}

TEST_F(SerializedFileTest, StrippedFlagsOfOneTypeMustAgreeBeforeVersion17)
{
    // Both entries have the key 4001, so both objects name the last one.
    SerializedFileWriter writer(15, false, false);
    dynamic_array<uint8_t> data = TileBytes(0);
    uint32_t plain = writer.AddType(kTileRecordClassID, nullptr, false);
    uint32_t stripped = writer.AddType(kTileRecordClassID, nullptr, true);
    // The two entries differ in the stripped flag alone. Object 1 was added as plain and object 2
    // as stripped, so once both name one entry their flags contradict each other and the file is
    // refused.
    writer.AddObjectData(1, plain, data.data(), data.size());
    writer.AddObjectData(2, stripped, data.data(), data.size());
    std::string path = m_Dir.Write("stripped", Written(writer));
    LogCapture log;
    OpenedFile opened(path);
    EXPECT_EQ(opened.result, kSerializedFileInvalid);
    EXPECT_EQ(log.Count("Invalid serialized file. File: \"" + path + "\""), 1u);
}

// Two types share class 4001 and differ in the script index, 0 and 1. Each object must end at an
// entry with its own index, so neither may stay on an entry picked by class alone.
TEST_F(SerializedFileTest, ObjectsWithOtherScriptIndicesMoveToTypesOfTheirOwn)
{
    SerializedFileWriter writer(15, false, false);
    dynamic_array<uint8_t> data = TileBytes(0);
    uint32_t first = writer.AddType(kTileRecordClassID, nullptr, false, 0);
    uint32_t second = writer.AddType(kTileRecordClassID, nullptr, false, 1);
    writer.AddObjectData(1, first, data.data(), data.size());
    writer.AddObjectData(2, second, data.data(), data.size());
    OpenedFile opened(m_Dir.Write("scripts", Written(writer)));
    ASSERT_EQ(opened.result, kSerializedFileRead);
    // Objects hold a position in the type table, so the lookup goes from identifier to entry to
    // type.
    const SerializedType& a = opened.file->GetTypes()[opened.file->FindObject(1)->typeIndex];
    const SerializedType& b = opened.file->GetTypes()[opened.file->FindObject(2)->typeIndex];
    EXPECT_EQ(a.scriptTypeIndex, 0);
    EXPECT_EQ(b.scriptTypeIndex, 1);
    EXPECT_EQ(b.classID, kTileRecordClassID);
}

// Stores objects under old class numbers and expects their entries to name the replacing class.
// Class 4001 has no replacement and stays, -7 becomes -1 with no type record, and 114 becomes 218
// because of the script it refers to.
TEST_F(SerializedFileTest, ClassReplacementsMoveObjectsToTheirNewClass)
{
    struct Case
    {
        int32_t stored;
        int32_t read;
    };
    const Case cases[] = {{241, 240}, {243, 273}, {245, 272}, {1011, 319}, {1054, 1055}, {-7, -1}, {4001, 4001}, {114, 218}};
    SerializedFileWriter writer(17, false, false);
    // The first external reference is file 1, which the script type on the next line points to.
    // Identifier 12000 in that file is the script that turns class 114 into 218.
    writer.AddExternalReference("library/velmo default resources", {0, 0, 0, 0}, 0);
    writer.AddScriptType(1, 12000);
    // The objects are looked up but not read, so their content does not have to suit their class.
    const uint8_t data[4] = {};
    int64_t id = 1;
    for (const Case& c : cases)
    {
        // Class 114 alone gets a script index, 0, the script type added above; the others pass -1
        // for none.
        uint32_t type = writer.AddType(c.stored, nullptr, false, c.stored == 114 ? 0 : -1);
        writer.AddObjectData(id++, type, data, sizeof(data));
    }
    OpenedFile opened(m_Dir.Write("replace", Written(writer)));
    ASSERT_EQ(opened.result, kSerializedFileRead);
    // Identifiers were given out in the order of the cases, so the second pass has to count from 1
    // again in the same order.
    id = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        const SerializedType& type = opened.file->GetTypes()[opened.file->FindObject(id++)->typeIndex];
        EXPECT_EQ(type.classID, c.read);
        if (c.read >= 0)
        {
            ASSERT_NE(type.type, nullptr);
            EXPECT_EQ(type.type->classID, c.read);
        }
        else
            EXPECT_EQ(type.type, nullptr);
    }
    // 241 became the registered AudioMixer.
    EXPECT_STREQ(opened.file->GetTypes()[opened.file->FindObject(1)->typeIndex].type->className, "AudioMixer");
}

TEST_F(SerializedFileTest, ObjectsMovingAlikeShareOneNewEntryAndItsTree)
{
    TileRecord* tile = TileRecord::MakeSample(0);
    TypeTree tree;
    // The tree describes a tile and not class 241. That is enough, as the test checks who holds
    // the tree and never reads an object through it.
    GenerateTypeTree(static_cast<Object&>(*tile), tree, 0);
    DeleteObjectNow(tile);
    SerializedFileWriter writer(17, false, true);
    uint32_t type = writer.AddType(241, &tree);
    // A recognizable hash, to show below that the new entry takes it over.
    writer.SetTypeHash(type, {1, 2, 3, 4});
    const uint8_t data[4] = {};
    for (int64_t id = 1; id <= 50; ++id)
        writer.AddObjectData(id, type, data, sizeof(data));
    OpenedFile opened(m_Dir.Write("shared", Written(writer)));
    ASSERT_EQ(opened.result, kSerializedFileRead);
    // Entry 0 is the stored class 241 and entry 1 the class 240 it moves to. All 50 objects move
    // to that one entry; a new entry for each object would give 51.
    ASSERT_EQ(opened.file->GetTypes().size(), 2u);
    const SerializedType& moved = opened.file->GetTypes()[1];
    EXPECT_EQ(moved.classID, 240);
    EXPECT_EQ(moved.typeHash[3], 4u);
    // Compares pointers: both entries refer to the same tree, not to equal copies.
    EXPECT_EQ(moved.tree, opened.file->GetTypes()[0].tree);
    for (int64_t id = 1; id <= 50; ++id)
        EXPECT_EQ(opened.file->FindObject(id)->typeIndex, 1u);
}

TEST_F(SerializedFileTest, CountsAndTypeIndicesMustFitTheTables)
{
    // Version 17 without trees: type count at file offset 36, object count at 63, the object's
    // type index at 84.
    struct Case
    {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    const Case cases[] = {
        {"huge type count", 36, 0x7FFFFFFF}, {"negative type count", 36, 0x80000000u}, {"huge object count", 63, 0x10000000},
        {"type index past the table", 84, 1}, {"negative type index", 84, 0xFFFFFFFFu},
    };
    std::vector<uint8_t> original = TileFile(17, false);
    // These two checks guard the offsets, which depend on the engine version string TileFile
    // writes. The count at 63 ends at 67, the entry is aligned to 68, and its type index lies 16
    // bytes in, at 84.
    ASSERT_EQ(original[63], 1);
    ASSERT_EQ(original[84], 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = original;
        // With 20-byte entries, 0x10000000 objects would need 0x140000000 bytes, more than 32 bits
        // hold, so the count must be checked without letting the product wrap.
        PutLE32(bytes, c.offset, c.value);
        EXPECT_EQ(OpenResult(bytes), kSerializedFileInvalid);
    }
}

TEST_F(SerializedFileTest, ScriptsOfOldFilesNeedTheirReference)
{
    // Version 10: the script reference comes out of the object's data, which needs a stored
    // "m_Script" after fields of fixed size; the tile's tree has none.
    SerializedFileWriter writer(10, false, true);
    TileRecord* tile = TileRecord::MakeSample(0);
    uint32_t type = writer.AddTypeForObject(*tile);
    DeleteObjectNow(tile);
    dynamic_array<uint8_t> data = TileBytes(0);
    // The last argument stores the object as class 114 although its type is the tile's, which
    // makes the reader look for a script reference.
    writer.AddObjectData(1, type, data.data(), data.size(), 114);
    LogCapture log;
    EXPECT_EQ(OpenResult(Written(writer)), kSerializedFileInvalid);
    EXPECT_EQ(log.Count("Script extraction failure"), 1u);
}

namespace
{
// Used for its type tree alone: one fixed-size field, then m_Script, so the reference lies four
// bytes into the data. The test writes the matching bytes by hand.
struct OldBehaviourLayout
{
    int32_t m_Enabled = 1;
    PPtr<Object> m_Script;
    static const char* GetTypeString() { return "ZiviDozavadod"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_Enabled);
        VELMO_TRANSFER(m_Script);
    }
};
}

TEST_F(SerializedFileTest, OldBehavioursFindTheirScriptInTheirData)
{
    OldBehaviourLayout layout;
    TypeTree tree;
    GenerateTypeTree(layout, tree);
    SerializedFileWriter writer(10, false, true);
    // Becomes file 1, the file index stored in each object's data below.
    writer.AddExternalReference("library/velmo default resources", {0, 0, 0, 0}, 0);
    // The type carries -1 and the tree; class 114 comes with each object.
    uint32_t type = writer.AddType(-1, &tree);
    for (int64_t id : {1, 2, 3})
    {
        Bytes data;
        // Sixteen bytes in the layout's order: m_Enabled, then the reference as file index 1 and a
        // 64-bit identifier. Objects 1 and 2 share script 12000, object 3 has 11500.
        data.I32(1).I32(1).I64(id == 3 ? 11500 : 12000);
        writer.AddObjectData(id, type, data.data.data(), data.size(), 114);
    }
    OpenedFile opened(m_Dir.Write("v10-scripts", Written(writer)));
    ASSERT_EQ(opened.result, kSerializedFileRead);
    const dynamic_array<SerializedScriptType>& scripts = opened.file->GetScriptTypes();
    // Two scripts for three objects: a reference met again reuses its entry, and the entries
    // follow the order of first use.
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].localFileIndex, 1);
    EXPECT_EQ(scripts[0].localIdentifier, 12000);
    EXPECT_EQ(scripts[1].localIdentifier, 11500);
    // The built-in script's behaviours become class 218; the other keeps its script type.
    const SerializedType& first = opened.file->GetTypes()[opened.file->FindObject(1)->typeIndex];
    const SerializedType& third = opened.file->GetTypes()[opened.file->FindObject(3)->typeIndex];
    EXPECT_EQ(first.classID, 218);
    // Objects 1 and 2 move alike and so share one entry, as in the test of the shared new entry.
    EXPECT_EQ(opened.file->FindObject(2)->typeIndex, opened.file->FindObject(1)->typeIndex);
    EXPECT_EQ(third.classID, 114);
    EXPECT_EQ(third.scriptTypeIndex, 1);
}

TEST_F(SerializedFileTest, FilesOf4GiBAreRefusedWithTheSizeMessage)
{
    // The two sizes lie on either side of the limit: 4294967295 is the largest that is opened, and
    // one byte more is refused.
    for (uint64_t size : {4294967296ull, 4294967295ull})
    {
        // Reserve, because the test makes the file itself; the directory still removes it.
        std::string path = m_Dir.Reserve("sparse" + std::to_string(size));
        int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // Extends the empty file without writing to it. The new bytes read as zero and on file
        // systems with sparse files take almost no space.
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
        close(fd);
        LogCapture log;
        OpenedFile opened(path);
        if (size == 4294967296ull)
        {
            EXPECT_EQ(opened.result, kSerializedFileTooLarge);
            std::string expected = "Serialized file size of 4.00 GB (4294967296 bytes) exceeds maximum. File name: " + path +
                                   ".  Serialized files over 4.00 GB (4294967295 bytes) cannot be loaded by the player.  Some likely ways to "
                                   "reduce this are utilizing asset bundles, re-balancing asset locations, or limiting their serialized size "
                                   "e.g. limiting the maximum texture sizes.";
            EXPECT_EQ(log.Count(expected), 1u);
        }
        else
        {
            // Opened: its all-zero header is then refused as invalid, not as too large.
            EXPECT_EQ(opened.result, kSerializedFileInvalid);
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST_F(SerializedFileTest, EqualStoredTreesReadInStreamOrderAndChangedOnesByName)
{
    std::vector<uint8_t> bytes = TileFile(17, true);
    OpenedFile opened(m_Dir.Write("trees", bytes));
    ASSERT_EQ(opened.result, kSerializedFileRead);
    TileRecord* original = TileRecord::MakeSample(1);

    TileRecord* plain = TileRecord::Make();
    const TypeTree* stored = nullptr;
    // Starts as true, so the check below shows that the read itself cleared it.
    bool byName = true;
    // The tree and the way of reading come back through the two pointers; other calls pass null
    // when they do not need them.
    opened.file->ReadObject(1, 1, true, &stored, &byName, *plain);
    EXPECT_FALSE(byName);
    EXPECT_NE(stored, nullptr);
    ExpectSameTile(*original, *plain);
    // Reading sets the comparison on the type entry, which lets the next read of this type skip
    // comparing the trees.
    EXPECT_EQ(opened.file->GetTypes()[0].comparison, kTypeComparisonEqual);
    // Once the type is known to be equal, later reads give the same answers.
    TileRecord* plainAgain = TileRecord::Make();
    const TypeTree* storedAgain = nullptr;
    byName = true;
    opened.file->ReadObject(1, 1, true, &storedAgain, &byName, *plainAgain);
    EXPECT_FALSE(byName);
    EXPECT_EQ(storedAgain, stored);
    EXPECT_EQ(storedAgain, opened.file->GetTypes()[0].tree);
    ExpectSameTile(*original, *plainAgain);
    DeleteObjectNow(plainAgain);

    // The comparison is kept per type for the open file: a second file sees the added field.
    TileRecord::s_WithExtraField = true;
    OpenedFile again(m_Dir.Write("trees2", bytes));
    TileRecord* widened = TileRecord::Make();
    LogCapture log;
    // The stored tree lacks the added field, so the read matches fields by name. That is an
    // expected difference and logs nothing.
    again.file->ReadObject(1, 1, false, nullptr, &byName, *widened);
    EXPECT_TRUE(byName);
    EXPECT_EQ(widened->m_Extra, 77);  // the default it was restored to
    ExpectSameTile(*original, *widened);
    EXPECT_TRUE(log.Lines().empty());

    // Nothing is read for an identifier the table lacks.
    byName = true;
    // The identifier does not exist, yet the out value is still set: byName goes from true to
    // false.
    again.file->ReadObject(99, 1, false, nullptr, &byName, *widened);
    EXPECT_FALSE(byName);
    for (TileRecord* tile : {original, plain, widened})
        DeleteObjectNow(tile);
}

TEST_F(SerializedFileTest, StreamReadsThatFallShortReportTheirClass)
{
    struct Case
    {
        int32_t classID;
        bool bigEndian;
        std::string message;
    };
    dynamic_array<uint8_t> data = TileBytes(0);
    const int read = static_cast<int>(data.size());
    // Four zero bytes are added after the tile, so the stored size is four more than its fields
    // take up.
    const int expected = read + 4;
    char builtin[256], unknown[256];
    snprintf(builtin, sizeof(builtin), "Mismatched serialization in the builtin class 'TileRecord'. (Read %d bytes but expected %d bytes)", read,
             expected);
    snprintf(unknown, sizeof(unknown), "Mismatched serialization in the unknown class with type id '5000'. (Read %d bytes but expected %d bytes)",
             read, expected);
    // The message follows the stored class: 4001 is registered and has a name, 5000 is not and
    // appears as a number. The fields are read into a tile in each case, because the target object
    // decides what is transferred.
    const Case cases[] = {{kTileRecordClassID, false, builtin}, {kTileRecordClassID, true, builtin}, {5000, false, unknown}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        SerializedFileWriter writer(17, c.bigEndian, false);
        uint32_t type = writer.AddType(c.classID, nullptr);
        TileRecord* tile = TileRecord::MakeSample(0);
        dynamic_array<uint8_t> padded = data;
        if (c.bigEndian)
        {
            TypeTree tree;
            GenerateTypeTree(static_cast<Object&>(*tile), tree, 0);
            // Swaps before the padding is added, since the tree describes the tile's own bytes and
            // not the four after them.
            ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), padded.data(), padded.size()));
        }
        for (int i = 0; i < 4; ++i)
            padded.push_back(0);
        writer.AddObjectData(1, type, padded.data(), padded.size());
        OpenedFile opened(m_Dir.Write("short" + std::to_string(m_Count++), Written(writer)));
        ASSERT_EQ(opened.result, kSerializedFileRead);
        TileRecord* target = TileRecord::Make();
        LogCapture log;
        opened.file->ReadObject(1, 1, true, nullptr, nullptr, *target);
        EXPECT_EQ(log.Count(c.message), 1u);
        ExpectSameTile(*tile, *target);  // what was read stays
        DeleteObjectNow(target);
        DeleteObjectNow(tile);
    }

    // The same shortfall read by name is not reported.
    SerializedFileWriter writer(17, false, true);
    TileRecord* tile = TileRecord::MakeSample(0);
    uint32_t type = writer.AddTypeForObject(*tile);
    DeleteObjectNow(tile);
    dynamic_array<uint8_t> padded = data;
    for (int i = 0; i < 4; ++i)
        padded.push_back(0);
    writer.AddObjectData(1, type, padded.data(), padded.size());
    // Set after the type was added, so the stored tree lacks the field and the running one has it.
    // That difference forces the read by name.
    TileRecord::s_WithExtraField = true;
    OpenedFile opened(m_Dir.Write("short-by-name", Written(writer)));
    TileRecord* target = TileRecord::Make();
    LogCapture log;
    bool byName = false;
    opened.file->ReadObject(1, 1, true, nullptr, &byName, *target);
    EXPECT_TRUE(byName);
    EXPECT_TRUE(log.Lines().empty());
    DeleteObjectNow(target);
}

TEST_F(SerializedFileTest, OpensFromACacheReaderAtABaseOffset)
{
    // A big-endian file of version 16, so the test covers a swapped read as well as the shifted
    // start.
    std::vector<uint8_t> file = TileFile(16, true, "2017.1.1f1", true);
    dynamic_array<uint8_t> stream;
    // The filler is not zero, so a reader that forgot the base offset would meet bytes that form
    // no header.
    for (int i = 0; i < 100; ++i)
        stream.push_back(0xEE);
    for (uint8_t b : file)
        stream.push_back(b);
    MemoryCacheReader cache(stream);
    SerializedFile* serialized = VELMO_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
    // The third argument is where the file starts within the cache. Offsets stored in the file
    // count from there, not from the start of the cache.
    EXPECT_EQ(serialized->OpenForRead(cache, 0, 100, 0xFFFFFFFFu), kSerializedFileRead);
    TileRecord* target = TileRecord::Make();
    TileRecord* original = TileRecord::MakeSample(1);
    serialized->ReadObject(1, 1, true, nullptr, nullptr, *target);
    ExpectSameTile(*original, *target);
    // The file starts with one reference and Retain adds a second, so it takes both Releases below
    // to let it go; it must not be used after the second.
    serialized->Retain();
    EXPECT_EQ(serialized->GetReferenceCount(), 2);
    serialized->Release();
    serialized->Release();
    DeleteObjectNow(target);
    DeleteObjectNow(original);
}

// Objects are found in any order (the in-order hint never answers for the wrong entry), and a
// file of many blocks reads every object right through the one file the cacher keeps open,
// also after the file's directory entry is gone.
TEST_F(SerializedFileTest, ObjectsAreFoundAndReadInAnyOrderAcrossBlocks)
{
    const int kObjects = 3000;
    SerializedFileWriter writer(17, false, false);
    for (int64_t id = 1; id <= kObjects; ++id)
    {
        TileRecord* tile = TileRecord::MakeSample(static_cast<int32_t>(id));
        // Identifiers are multiples of 3, which leaves gaps for the failed lookups below.
        ASSERT_TRUE(writer.AddObject(id * 3, *tile));
        DeleteObjectNow(tile);
    }
    const std::string path = m_Dir.Write("many", Written(writer));
    OpenedFile opened(path);
    ASSERT_EQ(opened.result, kSerializedFileRead);
    // On POSIX systems the data stay readable through a descriptor that is already open. Reading
    // by opening the path again would fail from here on.
    unlink(path.c_str());

    std::vector<int64_t> order;
    for (int64_t id = 1; id <= kObjects; ++id)
        order.push_back(id);
    for (int64_t id = kObjects; id >= 1; --id)
        order.push_back(id);
    // 7919 and 3000 have no common factor, so this visits each identifier once in scattered order:
    // 1, 1920, 839 and so on.
    for (int64_t i = 0; i < kObjects; ++i)
        order.push_back(1 + (i * 7919) % kObjects);
    TileRecord* read = TileRecord::Make();
    for (int64_t id : order)
    {
        const SerializedObjectEntry* entry = opened.file->FindObject(id * 3);
        ASSERT_NE(entry, nullptr) << id;
        // Copied out: the packed entry's identifier may lie at an address no int64_t reference may bind to.
        ASSERT_EQ(static_cast<int64_t>(entry->localIdentifier), id * 3);
        // A failed lookup between the hits: it must neither return a neighbour nor upset the next
        // search.
        EXPECT_EQ(opened.file->FindObject(id * 3 + 1), nullptr);
        opened.file->ReadObject(id * 3, 0, false, nullptr, nullptr, *read);
        ASSERT_EQ(read->m_Sides, 6 + id) << id;
    }
    // One identifier below the first entry and one above the last, which is 9000.
    EXPECT_EQ(opened.file->FindObject(0), nullptr);
    EXPECT_EQ(opened.file->FindObject(kObjects * 3 + 3), nullptr);
    DeleteObjectNow(read);
}

// A table that is most of its metadata block is checked and completed where it was read; it must
// give the same entries in either byte order, and a bad last entry must still refuse the file and
// leave no table behind.
TEST_F(SerializedFileTest, LargeObjectTablesAreCheckedInEitherByteOrder)
{
    const int kObjects = 400;
    // The upper half is not zero, so a table that swapped or kept just 32 bits of an identifier
    // would fail the comparison.
    const int64_t kFirstIdentifier = 0x0123456700000000ll;
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(17, bigEndian, false);
        for (int i = 0; i < kObjects; ++i)
        {
            TileRecord* tile = TileRecord::MakeSample(i % 5);
            ASSERT_TRUE(writer.AddObject(kFirstIdentifier + i, *tile));
            DeleteObjectNow(tile);
        }
        const std::vector<uint8_t> original = Written(writer);
        {
            OpenedFile opened(m_Dir.Write("large" + std::to_string(m_Count++), original));
            ASSERT_EQ(opened.result, kSerializedFileRead);
            ASSERT_EQ(opened.file->GetObjects().size(), size_t(kObjects));
            TileRecord* read = TileRecord::Make();
            uint32_t lastEnd = 0;
            for (int i = 0; i < kObjects; ++i)
            {
                const SerializedObjectEntry& entry = opened.file->GetObjects()[i];
                ASSERT_EQ(static_cast<int64_t>(entry.localIdentifier), kFirstIdentifier + i);
                // Starts may leave gaps for alignment but must not fall before the end of the
                // previous object, so objects do not overlap.
                EXPECT_GE(entry.byteStart, lastEnd);
                EXPECT_EQ(entry.typeIndex, 0u);
                lastEnd = entry.byteStart + entry.byteSize;
                opened.file->ReadObject(kFirstIdentifier + i, 0, false, nullptr, nullptr, *read);
                ASSERT_EQ(read->m_Sides, 6 + i % 5) << i;
            }
            EXPECT_LE(lastEnd, original.size());
            DeleteObjectNow(read);
        }

        // The last entry: its identifier, then start, size and type index.
        int64_t lastIdentifier = kFirstIdentifier + kObjects - 1;
        uint8_t pattern[8];
        memcpy(pattern, &lastIdentifier, 8);
        // The copy has the machine's byte order, low byte first, so it is turned round for a
        // big-endian file.
        if (bigEndian)
            std::reverse(std::begin(pattern), std::end(pattern));
        const size_t entry = size_t(std::search(original.begin(), original.end(), std::begin(pattern), std::end(pattern)) - original.begin());
        // Also catches a search without a match, which gives the size of the file as the position.
        ASSERT_LT(entry + 20, original.size());
        struct Case
        {
            const char* name;
            size_t offset;
            uint32_t value;
        };
        // Offsets within the 20-byte entry: identifier at 0, start at 8, size at 12, type index at
        // 16. The file has one type, so index 1 is the first past the table.
        const Case cases[] = {{"type index past the table", 16, 1}, {"size past the data", 12, 0x00FFFFFFu}, {"start past the data", 8, 0x7FFFFFFFu}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::vector<uint8_t> bytes = original;
            if (bigEndian)
                PutBE32(bytes, entry + c.offset, c.value);
            else
                PutLE32(bytes, entry + c.offset, c.value);
            OpenedFile opened(m_Dir.Write("bad" + std::to_string(m_Count++), bytes));
            EXPECT_EQ(opened.result, kSerializedFileInvalid);
            // The 399 entries before the bad one are valid, so the reader has to drop entries it
            // had already accepted.
            EXPECT_TRUE(opened.file->GetObjects().empty());
            EXPECT_EQ(opened.file->FindObject(kFirstIdentifier), nullptr);
        }
    }
}

namespace
{
// Asks for the flags of each number and counts those that are open. It opens nothing itself, so
// two counts can be compared; numbers from 4096 on are not looked at.
int OpenDescriptorCount()
{
    int count = 0;
    for (int fd = 0; fd < 4096; ++fd)
        if (fcntl(fd, F_GETFD) != -1)
            ++count;
    return count;
}
}

// Opening one file object again reads the new file only and gives back everything the first
// opening held: its table entries and its cache, with the descriptor that cache kept open.
TEST_F(SerializedFileTest, OpeningAgainReplacesTheTablesAndReleasesTheFirstCache)
{
    SerializedFileWriter second(17, false, false);
    // Identifiers 5 to 7 do not occur in the first file, whose one object is 1, so a leftover
    // entry would show up in a lookup.
    for (int64_t id = 5; id <= 7; ++id)
    {
        TileRecord* tile = TileRecord::MakeSample(static_cast<int32_t>(id));
        ASSERT_TRUE(second.AddObject(id, *tile));
        DeleteObjectNow(tile);
    }
    const std::string firstPath = m_Dir.Write("first", TileFile(17, false));
    const std::string secondPath = m_Dir.Write("second", Written(second));
    // Taken after both files are written and closed and before one is opened, so a cache that
    // stays open shows up as one more.
    const int descriptorsBefore = OpenDescriptorCount();
    {
        OpenedFile opened(firstPath);
        ASSERT_EQ(opened.result, kSerializedFileRead);
        TileRecord* read = TileRecord::Make();
        opened.file->ReadObject(1, 0, false, nullptr, nullptr, *read);
        EXPECT_EQ(read->m_Sides, 7);

        ResourceImage* images[3] = {nullptr, nullptr, nullptr};
        // Opens on the same object without releasing it first; the checks that follow see the
        // second file's three objects and no longer object 1.
        ASSERT_EQ(opened.file->OpenForRead(core::string(secondPath.c_str()), images, 7168, false, 0, 0, 0xFFFFFFFFu), kSerializedFileRead);
        EXPECT_EQ(opened.file->FindObject(1), nullptr);
        EXPECT_EQ(opened.file->GetObjects().size(), 3u);
        opened.file->ReadObject(6, 0, false, nullptr, nullptr, *read);
        EXPECT_EQ(read->m_Sides, 12);

        // Opening over a caller's cache also lets the owned one go.
        dynamic_array<uint8_t> bytes;
        for (uint8_t b : TileFile(17, false))
            bytes.push_back(b);
        MemoryCacheReader cache(bytes);
        ASSERT_EQ(opened.file->OpenForRead(cache, 0, 0, 0xFFFFFFFFu), kSerializedFileRead);
        // Checked while the file object is still in use: reading now goes through the caller's
        // memory, so no descriptor may remain.
        EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
        opened.file->ReadObject(1, 0, false, nullptr, nullptr, *read);
        EXPECT_EQ(read->m_Sides, 7);
        EXPECT_EQ(opened.file->FindObject(6), nullptr);
        DeleteObjectNow(read);
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

namespace
{
// What each stream read of the test below saw, and the file a read may read another object of.
struct StreamReadLog
{
    // In the order the reads began: an entry is added before the nested read starts, so the outer
    // object comes first.
    std::vector<TileRecord::StreamReadSight> sights;
    SerializedFile* file = nullptr;
    // Zero means that no nested read is wanted.
    int64_t nestedIdentifier = 0;
    TileRecord* nestedTarget = nullptr;
};
// Global because the hook is a plain function pointer and cannot carry state of its own.
StreamReadLog g_StreamReads;
// Its address alone matters: a recognizable user data pointer that is not null.
int g_LeftBehind;

void* NoteStreamRead(TileRecord&, const TileRecord::StreamReadSight& sight)
{
    g_StreamReads.sights.push_back(sight);
    if (g_StreamReads.nestedIdentifier != 0)
    {
        // A read inside a read of the same file: it must leave the outer read's place alone.
        const int64_t identifier = g_StreamReads.nestedIdentifier;
        // Cleared before the call, because the nested read runs this hook too and would otherwise
        // start another read without end.
        g_StreamReads.nestedIdentifier = 0;
        g_StreamReads.file->ReadObject(identifier, 1, false, nullptr, nullptr, *g_StreamReads.nestedTarget);
    }
    // Leaves a pointer on the transfer after each read. If the next read did not clear it, its
    // sight would show user data that are not null.
    return &g_LeftBehind;
}
}

// Objects read one after another each get the file's resource images (little-endian files only),
// the flags of their own read, the object's memory label and no user data left by the object
// before; a read of another object from inside a read takes nothing from the outer one.
TEST_F(SerializedFileTest, EachStreamReadGetsTheImagesFlagsAndLabelOfItsOwnRead)
{
    TileRecord::s_OnStreamRead = NoteStreamRead;
    const std::string imagePath = m_Dir.Write("images.resS", std::vector<uint8_t>(64, 0x5A));
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(17, bigEndian, false);
        for (int64_t id = 1; id <= 4; ++id)
        {
            TileRecord* tile = TileRecord::MakeSample(static_cast<int32_t>(id));
            ASSERT_TRUE(writer.AddObject(id, *tile));
            DeleteObjectNow(tile);
        }
        SerializedFile* file = VELMO_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
        // One image in the middle slot, so a mix-up of the slots would show as well as a lost
        // image.
        ResourceImage* images[3] = {nullptr, VELMO_NEW(ResourceImage, kMemSerialization)(core::string(imagePath.c_str())), nullptr};
        const ResourceImage* expectedImage = bigEndian ? nullptr : images[1];
        const std::string path = m_Dir.Write(bigEndian ? "sights-be" : "sights-le", Written(writer));
        ASSERT_EQ(file->OpenForRead(core::string(path.c_str()), images, 7168, false, 0, 0, 0xFFFFFFFFu), kSerializedFileRead);

        // The second byte order starts with an empty log; otherwise the sights of the first would
        // be counted again.
        g_StreamReads = StreamReadLog();
        g_StreamReads.file = file;
        TileRecord* targets[4];
        for (TileRecord*& target : targets)
            target = TileRecord::Make();
        file->ReadObject(1, 0, false, nullptr, nullptr, *targets[0]);
        // Object 2's read reads object 4 before its own fields.
        g_StreamReads.nestedIdentifier = 4;
        // Target 3 belongs to object 4, so after the loop each target holds the object whose
        // identifier is its index plus one.
        g_StreamReads.nestedTarget = targets[3];
        file->ReadObject(2, 1, true, nullptr, nullptr, *targets[1]);
        file->ReadObject(3, 0, true, nullptr, nullptr, *targets[2]);

        ASSERT_EQ(g_StreamReads.sights.size(), 4u);
        // The second argument of each ReadObject call in the order the reads began. Object 4 takes
        // its 1 from the hook's own call, not from object 2.
        const int modes[] = {0, 1, 1, 0};  // objects 1, 2, 4 (inside 2), 3
        for (size_t i = 0; i < 4; ++i)
        {
            const TileRecord::StreamReadSight& sight = g_StreamReads.sights[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(sight.userData, nullptr);
            EXPECT_EQ(sight.label, kMemBaseObject);
            EXPECT_NE(sight.flags & kTransferReadWriteFromSerializedFile, 0u);
            // The flag must follow the mode of that very read. Object 3 comes after two reads with
            // mode 1 and must not inherit it.
            EXPECT_EQ((sight.flags & kTransferThreadedReferenceResolution) != 0, modes[i] == 1);
            EXPECT_EQ(sight.images[0], nullptr);
            EXPECT_EQ(sight.images[1], expectedImage);
            EXPECT_EQ(sight.images[2], nullptr);
        }
        for (int32_t seed = 1; seed <= 4; ++seed)
        {
            TileRecord* original = TileRecord::MakeSample(seed);
            // The check of object 2 matters most: its fields were read after the nested read, so a
            // moved read position would spoil them.
            ExpectSameTile(*original, *targets[seed - 1]);
            DeleteObjectNow(original);
            DeleteObjectNow(targets[seed - 1]);
        }
        file->Release();
    }
}
