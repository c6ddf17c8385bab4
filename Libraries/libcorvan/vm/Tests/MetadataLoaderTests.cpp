// The metadata file as the runtime maps it: written by the metagen builder from the test assembly's declaration,
// read back table by table, and refused cleanly when missing, foreign, stale, truncated or corrupt.
#include "Libraries/libcorvan/vm/MetadataLoader.h"

#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Tools/metagen/DeclarationReader.h"
#include "Tools/metagen/MetadataFileWriter.h"
#include "Tools/metagen/ProgramBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace corvan::vm
{
namespace
{
// Turns one test declaration into a metadata image, writes that image or a damaged copy to disk,
// and loads it through the runtime's loader. The suite set-up runs declaration, program and image
// once, and the tests share the results through s_Program and s_Image without changing them. Each
// test then gets its own data directory, so files from one test are not seen by another. The order
// within a test is WriteFile, then Load, then reads through m_File, which stay valid until the
// next Load or TearDown unmaps the file. Accepted files are compared with s_Program or read to
// their last table byte; refused ones are judged by status, message and printed text.
class MetadataLoaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One default-constructed element is enough, since the reader fills it in place. The
        // vector is moved into BuildProgram below and must not be used after that.
        std::vector<metagen::AssemblyDecl> assemblies(1);
        metagen::Diagnostics diagnostics;
        ASSERT_TRUE(metagen::ReadDeclarationFile(METAGEN_TEST_DECLARATION, &assemblies[0], &diagnostics))
            << diagnostics.Joined();
        // The suite owns this object from here until TearDownTestSuite deletes it. It has to
        // outlive the tests, because they use it as the expected answer for what the file holds.
        s_Program = new metagen::Program;
        ASSERT_TRUE(metagen::BuildProgram(std::move(assemblies), s_Program, &diagnostics)) << diagnostics.Joined();
        s_Image = metagen::BuildMetadataImage(*s_Program);
    }

    static void TearDownTestSuite()
    {
        delete s_Program;
        s_Program = nullptr;
    }

    void SetUp() override
    {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a string literal.
        char pattern[] = "/tmp/corvan-metadata-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_DataDirectory = pattern;
        std::filesystem::create_directories(m_DataDirectory + "/Metadata");
        // Load passes only a bare file name, so the loader finds the test's file through this
        // setting. It has to be set before the first Load.
        utils::SetDataDirectory(m_DataDirectory);
    }

    void TearDown() override
    {
        // This also runs when the last load was refused and m_File.base is null, so unmapping has
        // to accept a file that holds no mapping.
        UnmapMetadataFile(&m_File);
        std::filesystem::remove_all(m_DataDirectory);
        utils::SetDataDirectory("");
    }

    std::string FilePath() const { return m_DataDirectory + "/Metadata/global-metadata.dat"; }

    void WriteFile(const std::vector<uint8_t>& bytes) const
    {
        // Truncation matters when a test writes repeatedly: a shorter image must not keep the tail
        // of a longer one. The stream closes on return, so the bytes are flushed before Load opens
        // the file.
        std::ofstream file(FilePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    bool Load(MetadataFileCheck* check)
    {
        // Tests call Load in loops with the same m_File. Without this, the next successful load
        // would overwrite the only record of the earlier mapping.
        UnmapMetadataFile(&m_File);
        return LoadMetadataFile("global-metadata.dat", &m_File, check);
    }

    // Works on a copy, because s_Image is shared by the suite. The checksum is not renewed after
    // the change, so the rows built with this helper expect the header check's own status, not a
    // checksum failure.
    static std::vector<uint8_t> WithHeaderWord(size_t wordIndex, int32_t value)
    {
        std::vector<uint8_t> bytes = s_Image;
        memcpy(bytes.data() + wordIndex * 4, &value, 4);
        return bytes;
    }

    // Words 0 and 1 are the magic and the version, then each table has an offset word followed by
    // a size word. Table 3 therefore has its offset in word 8 and its size in word 9, which is
    // byte 36 of the file.
    static size_t SizeWord(MetadataTable table) { return 2 + 2 * table + 1; }
    static size_t OffsetWord(MetadataTable table) { return 2 + 2 * table; }

    static metagen::Program* s_Program;
    static std::vector<uint8_t> s_Image;
    std::string m_DataDirectory;
    GlobalMetadataFile m_File;
};

metagen::Program* MetadataLoaderTest::s_Program = nullptr;
std::vector<uint8_t> MetadataLoaderTest::s_Image;

// Walks the program and the file side by side with the same indices, so a record written in
// another order than the program's fails as surely as a wrong value.
TEST_F(MetadataLoaderTest, MapsTheFileAndReadsEveryTableBack)
{
    WriteFile(s_Image);
    MetadataFileCheck check;
    ASSERT_TRUE(Load(&check)) << check.message;
    const metagen::Program& program = *s_Program;
    EXPECT_EQ(m_File.length, s_Image.size());

    // Types, with their names pointing into the mapping and their member runs.
    ASSERT_EQ(m_File.Count(kTableTypeDefinitions), program.types.size());
    for (uint32_t t = 0; t < program.types.size(); ++t)
    {
        const TypeDefinitionRecord& record = m_File.Entry<TypeDefinitionRecord>(kTableTypeDefinitions, t);
        const metagen::ResolvedType& type = program.types[t];
        EXPECT_STREQ(m_File.String(record.name_index), type.name.c_str());
        EXPECT_STREQ(m_File.String(record.namespace_index), type.nameSpace.c_str());
        EXPECT_EQ(record.byval_type_index, type.byvalUse);
        // The parent is stored as an index of a type use, not of a type definition. If the parent
        // is definition 4 and its byvalUse is 9, the record holds 9; a type without a parent holds
        // -1.
        EXPECT_EQ(record.parent_index, type.parent < 0 ? -1 : program.types[type.parent].byvalUse);
        EXPECT_EQ(record.vtable_count, type.vtable.size());
        // This must be an ASSERT: the loop below takes its bound from the file but indexes the
        // program's vector, so a larger count would read past the vector's end. The method and
        // parameter counts are guarded in the same way.
        ASSERT_EQ(record.field_count, type.fields.size());
        for (uint32_t f = 0; f < record.field_count; ++f)
        {
            // Types share one field table and own a run of it. With field_start 7, the field at f
            // = 2 is record 9.
            const FieldDefinitionRecord& field = m_File.Entry<FieldDefinitionRecord>(kTableFields, record.field_start + f);
            EXPECT_STREQ(m_File.String(field.name_index), type.fields[f].name.c_str());
            EXPECT_EQ(field.type_index, type.fields[f].typeUse);
        }
        ASSERT_EQ(record.method_count, type.methods.size());
        for (uint32_t m = 0; m < record.method_count; ++m)
        {
            const MethodDefinitionRecord& method =
                m_File.Entry<MethodDefinitionRecord>(kTableMethods, record.method_start + m);
            const metagen::ResolvedMethod& expected = type.methods[m];
            EXPECT_STREQ(m_File.String(method.name_index), expected.name.c_str());
            // Unlike parent_index, this is a type definition index, so it can be compared with the
            // loop counter directly.
            EXPECT_EQ(method.declaring_type, static_cast<int32_t>(t));
            EXPECT_EQ(method.slot, expected.slot);
            EXPECT_EQ(method.method_index, expected.methodPointerIndex);
            ASSERT_EQ(method.parameter_count, expected.parameters.size());
            for (uint32_t p = 0; p < method.parameter_count; ++p)
                EXPECT_STREQ(m_File.String(m_File.Entry<ParameterDefinitionRecord>(kTableParameters,
                                                                                   method.parameter_start + p)
                                               .name_index),
                             expected.parameters[p].name.c_str());
        }
        // The vtable decodes to the precomputed methods.
        for (uint32_t s = 0; s < record.vtable_count; ++s)
        {
            // An entry packs a kind and an index into one word. Both are checked, because the
            // right index under another kind would refer to something else.
            const uint32_t encoded = m_File.Entry<uint32_t>(kTableVTableMethods, record.vtable_start + s);
            EXPECT_EQ(EncodedKind(encoded), kEncodedMethodDefinition);
            EXPECT_EQ(static_cast<int32_t>(EncodedIndex(encoded)), type.vtable[s]);
        }
    }
    // Method definition 0 is the placeholder that keeps encoded index 0 meaning "no method".
    EXPECT_EQ(m_File.Entry<MethodDefinitionRecord>(kTableMethods, 0).declaring_type, -1);

    // String literals are bounded by their length, not a terminator.
    ASSERT_EQ(m_File.Count(kTableStringLiterals), program.literals.size());
    for (uint32_t i = 0; i < program.literals.size(); ++i)
    {
        const StringLiteralRecord& literal = m_File.Entry<StringLiteralRecord>(kTableStringLiterals, i);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_File.StringLiteralData(literal.data_index)), literal.length),
                  program.literals[i]);
    }

    // Image and assembly, with the entry point.
    ASSERT_EQ(m_File.Count(kTableImages), 1u);
    ASSERT_EQ(m_File.Count(kTableAssemblies), 1u);
    const ImageDefinitionRecord& image = m_File.Entry<ImageDefinitionRecord>(kTableImages, 0);
    EXPECT_STREQ(m_File.String(image.name_index), "CorvanTests.dll");
    EXPECT_EQ(image.type_count, program.types.size());
    EXPECT_STREQ(m_File.String(m_File.Entry<MethodDefinitionRecord>(kTableMethods, image.entry_point_index).name_index),
                 "Main");
    const AssemblyRecord& assembly = m_File.Entry<AssemblyRecord>(kTableAssemblies, 0);
    EXPECT_STREQ(m_File.String(assembly.aname.name_index), "CorvanTests");
    EXPECT_EQ(assembly.aname.culture_index, -1);
    EXPECT_EQ(assembly.aname.major * 1000 + assembly.aname.minor * 100 + assembly.aname.build * 10 + assembly.aname.revision,
              1234);

    // Usage lists and their pairs.
    ASSERT_EQ(m_File.Count(kTableUsageLists), program.usageLists.size());
    for (uint32_t l = 0; l < program.usageLists.size(); ++l)
    {
        const UsageListRecord& list = m_File.Entry<UsageListRecord>(kTableUsageLists, l);
        ASSERT_EQ(list.count, program.usageLists[l].pairs.size());
        for (uint32_t p = 0; p < list.count; ++p)
        {
            const UsagePairRecord& pair = m_File.Entry<UsagePairRecord>(kTableUsagePairs, list.start + p);
            // The first half of a pair is the slot to fill and the second is the encoded item that
            // goes into it.
            EXPECT_EQ(pair.destination_index, program.usageLists[l].pairs[p].first);
            EXPECT_EQ(pair.encoded_source_index, program.usageLists[l].pairs[p].second);
        }
    }

    // Literal fields carry their values by element type: the enum member as its underlying uint8.
    bool sawMaxId = false, sawBlue = false;
    // A default value record holds no name, so the field is found through field_index and then its
    // name_index. The two flags make the test fail when a field is absent; otherwise its value
    // check would simply not run.
    for (uint32_t i = 0; i < m_File.Count(kTableFieldDefaultValues); ++i)
    {
        const FieldDefaultValueRecord& value = m_File.Entry<FieldDefaultValueRecord>(kTableFieldDefaultValues, i);
        const char* name = m_File.String(m_File.Entry<FieldDefinitionRecord>(kTableFields, value.field_index).name_index);
        if (strcmp(name, "MaxId") == 0)
        {
            int32_t stored = 0;
            // Copied bytewise because the value is raw data, and reading it through an int32_t
            // pointer would assume an alignment that nothing here establishes.
            memcpy(&stored, m_File.DefaultValueData(value.data_index), 4);
            EXPECT_EQ(stored, 1000);
            sawMaxId = true;
        }
        if (strcmp(name, "Blue") == 0)
        {
            EXPECT_EQ(*m_File.DefaultValueData(value.data_index), 2);
            sawBlue = true;
        }
    }
    EXPECT_TRUE(sawMaxId);
    EXPECT_TRUE(sawBlue);
}

// Each row must fail in five visible ways: Load returns false, nothing stays mapped, the status is
// the exact one, the message contains the row's text, and the file's name is printed to stderr.
TEST_F(MetadataLoaderTest, RefusesBadFilesWithAClearMessage)
{
    struct Case
    {
        const char* what;
        // False leaves the file absent, which is a different case from writing a file of zero
        // bytes.
        bool write;
        std::vector<uint8_t> bytes;
        MetadataFileStatus status;
        const char* message;
    };
    // The header stays whole, so the length check passes and the failure comes from a table that
    // now ends past the file.
    std::vector<uint8_t> truncated(s_Image.begin(), s_Image.end() - 16);
    // Exactly the size of the header is the shortest length that is not too short, so this row
    // reaches the table bounds check.
    std::vector<uint8_t> headerOnly(s_Image.begin(), s_Image.begin() + sizeof(MetadataHeader));
    std::vector<uint8_t> unterminated = s_Image;
    const MetadataTableLocation strings = reinterpret_cast<const MetadataHeader*>(s_Image.data())->tables[kTableStrings];
    // The last byte of the table is at offset + size - 1: offset 400 and size 50 give byte 449. It
    // has to be zero, or the last name would run on past the table when read as a C string.
    unterminated[strings.offset + strings.size - 1] = 'x';
    // The rows aim at separate checks. The offset 0x7ffffff0 is still positive as an int32_t, so a
    // sign test alone would let it through. Offset 8 lies inside the file but within the header.
    // Adding 2 to a good offset leaves the table near its place and breaks its alignment.
    const Case cases[] = {
        {"missing", false, {}, MetadataFileStatus::kMissing, "is missing"},
        {"empty", true, {}, MetadataFileStatus::kTooShort, "truncated"},
        {"half a header", true, std::vector<uint8_t>(s_Image.begin(), s_Image.begin() + 100), MetadataFileStatus::kTooShort, "truncated"},
        {"wrong magic", true, WithHeaderWord(0, 0x12345678), MetadataFileStatus::kBadMagic, "not a metadata file"},
        {"stale version", true, WithHeaderWord(1, kMetadataFileVersion - 1), MetadataFileStatus::kStaleVersion, "rebuild"},
        {"newer version", true, WithHeaderWord(1, kMetadataFileVersion + 1), MetadataFileStatus::kStaleVersion, "rebuild"},
        {"cut last table", true, truncated, MetadataFileStatus::kTableOutOfBounds, "outside the file"},
        {"header only", true, headerOnly, MetadataFileStatus::kTableOutOfBounds, "outside the file"},
        {"negative size", true, WithHeaderWord(SizeWord(kTableMethods), -56), MetadataFileStatus::kTableOutOfBounds, "methods"},
        {"huge offset", true, WithHeaderWord(OffsetWord(kTableTypeDefinitions), 0x7ffffff0), MetadataFileStatus::kTableOutOfBounds, "type definitions"},
        {"inside the header", true, WithHeaderWord(OffsetWord(kTableFields), 8), MetadataFileStatus::kTableOutOfBounds, "fields"},
        {"unaligned", true, WithHeaderWord(OffsetWord(kTableTypeDefinitions),
                                           reinterpret_cast<const MetadataHeader*>(s_Image.data())->tables[kTableTypeDefinitions].offset + 2),
         MetadataFileStatus::kTableMisaligned, "unaligned"},
        {"unterminated strings", true, unterminated, MetadataFileStatus::kUnterminatedStrings, "zero byte"},
    };
    for (const Case& c : cases)
    {
        // Keeps the rows independent of their order, since a file left by an earlier row would
        // defeat a "missing" row. Removing a file that does not exist is not an error here.
        std::filesystem::remove(FilePath());
        if (c.write)
            WriteFile(c.bytes);
        // Declared inside the loop so that a status or message left by the previous row cannot
        // satisfy this one.
        MetadataFileCheck check;
        ::testing::internal::CaptureStderr();
        const bool loaded = Load(&check);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_EQ(m_File.base, nullptr) << c.what;
        EXPECT_EQ(check.status, c.status) << c.what;
        EXPECT_NE(std::string(check.message).find(c.message), std::string::npos) << c.what << ": " << check.message;
        EXPECT_NE(printed.find("global-metadata.dat"), std::string::npos) << c.what << ": " << printed;
    }
}

// Half of the iterations cut the file and half flip bits. A flipped file may still be accepted,
// for instance when two flips hit the same bit and cancel out, so the test demands a message on
// refusal and readable tables on acceptance.
TEST_F(MetadataLoaderTest, SurvivesTruncatedAndBitFlippedFiles)
{
    std::mt19937 random(20261216);
    int refused = 0;
    for (int iteration = 0; iteration < 400; ++iteration)
    {
        std::vector<uint8_t> bytes = s_Image;
        // The new length is between 0 and size - 1, so an even iteration never leaves the file
        // whole.
        if (iteration % 2 == 0)
            bytes.resize(std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random));
        else
        {
            // Flips concentrated on the header, where a flip changes what the loader must check.
            const int flips = std::uniform_int_distribution<int>(1, 4)(random);
            for (int i = 0; i < flips; ++i)
            {
                // Flips 0 and 2 land in the header and flips 1 and 3 anywhere in the file, so each
                // odd iteration touches the header at least once. The limit is the last valid
                // index because the distribution includes both ends.
                const size_t limit = (i % 2 == 0 ? sizeof(MetadataHeader) : bytes.size()) - 1;
                const size_t at = std::uniform_int_distribution<size_t>(0, limit)(random);
                bytes[at] ^= static_cast<uint8_t>(1u << std::uniform_int_distribution<int>(0, 7)(random));
            }
        }
        WriteFile(bytes);
        MetadataFileCheck check;
        ::testing::internal::CaptureStderr();
        const bool loaded = Load(&check);
        ::testing::internal::GetCapturedStderr();
        if (!loaded)
        {
            ++refused;
            EXPECT_NE(check.message[0], '\0');
            continue;
        }
        // Whatever was accepted lies wholly inside the mapping: reading every table byte must not fault.
        unsigned sum = 0;
        for (uint32_t t = 0; t < kMetadataTableCount; ++t)
        {
            const MetadataTableLocation location = m_File.Location(static_cast<MetadataTable>(t));
            // The casts make a negative size fail instead of pass: offset 100 with size -56
            // becomes 100 + 4294967240, far above the length. The ASSERT stops the test before the
            // loop below reads outside the mapping.
            ASSERT_LE(static_cast<uint64_t>(location.offset) + static_cast<uint32_t>(location.size), m_File.length);
            for (int32_t i = 0; i < location.size; ++i)
                sum += m_File.base[location.offset + i];
        }
        (void)sum;
    }
    // The 200 even iterations can supply at most 200 refusals, so passing takes at least one
    // refused bit flip as well.
    EXPECT_GT(refused, 200);  // every truncation and most header flips are caught
}
} // namespace
} // namespace corvan::vm
