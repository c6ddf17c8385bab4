/*
 * Follows a compiled program from the shader blob to a SerializedSubProgram: a platform is chosen,
 * the entry is decompressed into a buffer, the table at its start gives the range of each program,
 * and that range is parsed into a record. Well-formed input comes from the content tools' writers
 * or is laid out word by word with PutWord and PutString. Damaged input has to end in an empty
 * buffer, a count of zero or a null record. The last test changes random bytes and runs both the
 * parser and the table reader over them.
 */
#include <gtest/gtest.h>
#include <lz4.h>
#include <cstring>
#include <random>
#include "Runtime/Foundation/Utilities/Decompressor.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
class ShaderBlobTest : public ShaderRuntimeTest
{
protected:
    static std::vector<uint8_t> Entry(const ShaderBlobProgram& program)
    {
        std::vector<uint8_t> entry;
        WriteShaderBlobEntry(program, entry);
        return entry;
    }
    // Null means the entry was refused. Otherwise the caller owns the record and frees it with the
    // kMemShader label.
    static SerializedSubProgram* Read(const std::vector<uint8_t>& entry) { return ReadSubProgramBlob(entry.data(), entry.data() + entry.size()); }
    // Copies the word in the host's byte order. The data pointer is taken after the resize, which
    // may move the storage.
    static void PutWord(std::vector<uint8_t>& out, uint32_t value)
    {
        const size_t at = out.size();
        out.resize(at + 4);
        memcpy(out.data() + at, &value, 4);
    }
    // The stored length leaves out the padding: "_Color" is stored as 6, followed by its
    // characters and two zeros. "$Globals" has eight characters and needs none.
    static void PutString(std::vector<uint8_t>& out, const std::string& text)
    {
        PutWord(out, uint32_t(text.size()));
        out.insert(out.end(), text.begin(), text.end());
        while (out.size() % 4 != 0)
            out.push_back(0);
    }
};

TEST_F(ShaderBlobTest, RendererValuesMapToTheirCompilerPlatforms)
{
    // Even a negative renderer value must get an answer; -1 gives 20, as 0 does.
    const struct
    {
        int renderer;
        uint32_t platform;
    } cases[] = {{11, 9}, {8, 5}, {17, 15}, {16, 14}, {4, 20}, {0, 20}, {22, 19}, {23, 20}, {-1, 20}};
    for (const auto& row : cases)
        EXPECT_EQ(ShaderCompilerPlatformForRenderer(row.renderer), row.platform) << row.renderer;
}

TEST_F(ShaderBlobTest, SelectsTheDevicePlatformOrReportsAndTakesTheFirst)
{
    dynamic_array<uint32_t> platforms(kMemTempAlloc);
    platforms.push_back(5);
    platforms.push_back(9);
    // Platform 9 is listed twice, and the first of the two, index 1, must be taken.
    platforms.push_back(9);
    EXPECT_EQ(SelectShaderBlobPlatform(platforms, kRendererOpenGLES3), 1u);
    EXPECT_EQ(SelectShaderBlobPlatform(platforms, kRendererNone), 0u);
    // Having no renderer takes the first entry silently. This check has to stay ahead of the Metal
    // call, which falls back to the same entry but reports it.
    EXPECT_TRUE(ShaderOutputCapture::lines.empty());
    EXPECT_EQ(SelectShaderBlobPlatform(platforms, kRendererMetal), 0u);
    EXPECT_TRUE(ShaderOutputCapture::Has("Desired shader compiler platform 14 is not available in shader blob"));
}

TEST_F(ShaderBlobTest, DecompressingRefusesEntriesOutsideTheBlobOrOfAnotherLength)
{
    const std::string text(100, 'x');
    // The bound is the largest size LZ4 can need, so the compression cannot run out of room. The
    // blob below gets only the bytes really used, which makes its end the end of the entry.
    std::vector<char> compressed(size_t(LZ4_compressBound(100)));
    const int length = LZ4_compress_default(text.data(), compressed.data(), 100, int(compressed.size()));
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    for (int i = 0; i < length; ++i)
        blob.push_back(uint8_t(compressed[size_t(i)]));
    IDecompressor* decompressor = CreateDecompressor(3, kMemTempAlloc);
    ASSERT_NE(decompressor, nullptr);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // This byte tells two outcomes apart. An empty length or an offset at the end leaves the
    // buffer as it was, while an entry that fails later empties it, so old bytes cannot pass for
    // the new entry.
    buffer.push_back(7);

    DecompressShaderBlobEntry(*decompressor, blob, buffer, 0, uint32_t(length), 0, "S");             // empty length: unchanged
    DecompressShaderBlobEntry(*decompressor, blob, buffer, 100, uint32_t(length), uint32_t(blob.size()), "S");   // offset at the end
    EXPECT_EQ(buffer.size(), 1u);
    DecompressShaderBlobEntry(*decompressor, blob, buffer, 100, uint32_t(length), 0, "S");
    ASSERT_EQ(buffer.size(), 100u);
    EXPECT_EQ(buffer[99], 'x');
    DecompressShaderBlobEntry(*decompressor, blob, buffer, 100, uint32_t(length) + 1, 0, "S");       // runs past the blob
    EXPECT_TRUE(buffer.empty());
    // The buffer is empty after the previous call, so a byte is added to show that the next one
    // clears it.
    buffer.push_back(1);
    DecompressShaderBlobEntry(*decompressor, blob, buffer, 120, uint32_t(length), 0, "S");           // decodes to 100, not 120
    EXPECT_TRUE(buffer.empty());
    EXPECT_TRUE(ShaderOutputCapture::Has("Shader 'S': compiled program entry lies outside the shader blob"));
    EXPECT_TRUE(ShaderOutputCapture::Has("Shader 'S': compiled program entry does not decompress to its stored length"));
    VELMO_DELETE(decompressor, kMemTempAlloc);
}

TEST_F(ShaderBlobTest, TheEntryTableMustFitItsBuffer)
{
    std::vector<uint8_t> table;
    WriteShaderBlobTable({std::vector<uint8_t>(8, 1), std::vector<uint8_t>(4, 2)}, table);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    for (uint8_t byte : table)
        buffer.push_back(byte);
    EXPECT_EQ(ShaderBlobEntryCount(buffer), 2u);
    const uint8_t *begin, *end;
    ASSERT_TRUE(ShaderBlobEntry(buffer, 1, begin, end));
    EXPECT_EQ(end - begin, 4);
    // The count itself is already out of range: with two entries the valid indices are 0 and 1.
    EXPECT_FALSE(ShaderBlobEntry(buffer, 2, begin, end));
    buffer.pop_back();   // the last entry now runs past the buffer
    // One entry that does not fit makes the whole table count as empty; the first entry is not
    // offered either.
    EXPECT_EQ(ShaderBlobEntryCount(buffer), 0u);
    buffer.clear();
    // Eight bytes in all, claiming 0x40000000 entries. Eight times that is 2^33, which is 0 in 32
    // bits, so a check done in 32 bits would see a need of 4 bytes and accept the table.
    for (uint32_t word : {0x40000000u, 0u})
        for (int i = 0; i < 4; ++i)
            buffer.push_back(uint8_t(word >> (8 * i)));
    EXPECT_EQ(ShaderBlobEntryCount(buffer), 0u);   // 4 + 8N would not fit
}

TEST_F(ShaderBlobTest, ReadsAnEntryWrittenByTheContentTools)
{
    ShaderBlobProgram program;
    // Names of 10 and 5 characters are followed by padding. A reader that did not skip it would
    // misread the code and the channels behind them.
    program.keywords = {"FOG_LINEAR", "ABCDE", ""};
    program.code = "abcdef";
    // Bits 0, 2 and 3 for the channels below: 1 + 4 + 8 = 13.
    program.sourceMap = 13;
    program.channels = {{0, 0}, {2, 2}, {3, 3}};
    const std::vector<uint8_t> entry = Entry(program);
    // Peeking gives the type without building a record, so there is nothing to free, and it must
    // agree with the type in the full record.
    EXPECT_EQ(PeekSubProgramBlobType(entry.data(), entry.data() + entry.size()), 4);
    SerializedSubProgram* record = Read(entry);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_GpuProgramType, 4);
    EXPECT_TRUE(record->m_Keywords.IsEnabled(ShaderKeywordNames::IndexForName("FOG_LINEAR")));
    EXPECT_TRUE(record->m_Keywords.IsEnabled(ShaderKeywordNames::IndexForName("ABCDE")));
    ASSERT_EQ(record->m_ProgramCode.size(), 6u);
    EXPECT_EQ(memcmp(record->m_ProgramCode.data(), "abcdef", 6), 0);
    EXPECT_EQ(record->m_Channels.m_SourceMap, 13);
    EXPECT_EQ(record->m_Channels.m_Channels.size(), 3u);
    VELMO_DELETE(record, kMemShader);
}

TEST_F(ShaderBlobTest, ReadsConstantBuffersAndBindingsOfEveryKind)
{
    std::vector<uint8_t> entry;
    for (uint32_t word : {uint32_t(kShaderBlobEntryMagic), 4u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u})   // no keywords, no code, no channels
        PutWord(entry, word);
    PutWord(entry, 2);   // blocks: the loose values, then one constant buffer
    PutString(entry, "$Globals");
    PutWord(entry, 0);
    PutWord(entry, 1);
    PutString(entry, "_Color");
    for (uint32_t word : {0u, 0u, 4u, 0u, 0u, 16u})
        PutWord(entry, word);
    PutString(entry, "Lights");
    PutWord(entry, 20);
    PutWord(entry, 1);
    PutString(entry, "_World");
    for (uint32_t word : {0u, 4u, 4u, 1u, 0u, 0u})
        PutWord(entry, word);
    // Six bindings follow, each a name and three words. The first word is the kind: 0 is a
    // texture, 1 a constant buffer, 3 a UAV and 4 a sampler.
    PutWord(entry, 6);
    PutString(entry, "_MainTex");
    // The last word packs two values: the low byte is the dimension, here 2, and the upper 24 bits
    // are the sampler index with its sign, here -1. In the next binding 3 * 256 + 5 gives sampler
    // 3 and dimension 5.
    for (uint32_t word : {0u, 1u, 0xFFFFFF02u})
        PutWord(entry, word);
    PutString(entry, "_Other");
    for (uint32_t word : {0u, 2u, 3u * 256u + 5u})
        PutWord(entry, word);
    PutString(entry, "Lights");
    for (uint32_t word : {1u, 3u, 0u})
        PutWord(entry, word);
    PutString(entry, "sampler");
    for (uint32_t word : {4u, 6u, 77u})
        PutWord(entry, word);
    // Kind 7 leaves no record. It stands before _Uav to show that the reader still steps over all
    // of its words and finds the next binding.
    PutString(entry, "skipped");
    for (uint32_t word : {7u, 0u, 0u})
        PutWord(entry, word);
    PutString(entry, "_Uav");
    for (uint32_t word : {3u, 1u, 9u})
        PutWord(entry, word);
    SerializedSubProgram* record = Read(entry);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->m_VectorParams.size(), 1u);
    EXPECT_EQ(record->m_VectorParams[0].m_Index, 16);
    // Two blocks were stored but only one buffer comes out, since the values of the first block go
    // to the record itself.
    ASSERT_EQ(record->m_ConstantBuffers.size(), 1u);
    EXPECT_EQ(record->m_ConstantBuffers[0].m_Size, 20);
    EXPECT_EQ(record->m_ConstantBuffers[0].m_MatrixParams.size(), 1u);
    ASSERT_EQ(record->m_TextureParams.size(), 2u);
    EXPECT_EQ(record->m_TextureParams[0].m_SamplerIndex, -1);
    EXPECT_EQ(record->m_TextureParams[0].m_Dim, 2);
    EXPECT_EQ(record->m_TextureParams[1].m_SamplerIndex, 3);
    EXPECT_EQ(record->m_TextureParams[1].m_Dim, 5);
    EXPECT_EQ(record->m_ConstantBufferBindings.size(), 1u);
    ASSERT_EQ(record->m_Samplers.size(), 1u);
    EXPECT_EQ(record->m_Samplers[0].sampler, 77u);
    EXPECT_EQ(record->m_Samplers[0].bindPoint, 6);
    ASSERT_EQ(record->m_UAVParams.size(), 1u);
    EXPECT_EQ(record->m_UAVParams[0].m_OriginalIndex, 9);
    VELMO_DELETE(record, kMemShader);
}

TEST_F(ShaderBlobTest, MalformedEntriesGiveNoRecord)
{
    ShaderBlobProgram program;
    program.keywords = {"KEYWORD"};
    program.code = "void main() {}";
    const std::vector<uint8_t> good = Entry(program);
    std::vector<uint8_t> magicOnly;
    PutWord(magicOnly, kShaderBlobEntryMagic);
    // A type of 0 is the answer when the entry ends before its type word.
    EXPECT_EQ(PeekSubProgramBlobType(magicOnly.data(), magicOnly.data() + magicOnly.size()), 0);
    EXPECT_EQ(Read(magicOnly), nullptr);
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[0] ^= 1;
    EXPECT_EQ(Read(wrongMagic), nullptr);
    // Every truncation of a good entry is refused, never read past its end.
    for (size_t size = 0; size < good.size(); ++size)
    {
        // At size 0 the vector's data pointer may be null, so the reader has to compare its bounds
        // before it touches a byte. The full size is left out of the loop because that entry is
        // valid.
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(size));
        EXPECT_EQ(Read(cut), nullptr) << size;
    }
    // A code or string length near 2^32 must not wrap the bounds check.
    std::vector<uint8_t> huge = good;
    // Rounding this value up to a multiple of four in 32 bits gives 0, since 0xFFFFFFFD + 3 is
    // 2^32, and a length of 0 would seem to fit.
    const uint32_t enormous = 0xFFFFFFFDu;
    memcpy(huge.data() + 24, &enormous, 4);
    EXPECT_EQ(Read(huge), nullptr);
}

TEST_F(ShaderBlobTest, RandomEntriesAndTablesNeverCrash)
{
    ShaderBlobProgram program;
    program.keywords = {"FOG_LINEAR"};
    program.code = "#version 300 es\nvoid main() {}\n";
    program.channels = {{0, 0}, {3, 3}};
    const std::vector<uint8_t> good = Entry(program);
    // The fixed seed gives the same entries on every run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round)
    {
        std::vector<uint8_t> entry = good;
        // One to six bytes are overwritten. A new byte may equal the old one, so a round can also
        // leave the entry valid, and both results of Read are accepted.
        const int flips = 1 + int(random() % 6);
        for (int i = 0; i < flips; ++i)
            entry[random() % entry.size()] = uint8_t(random());
        if (SerializedSubProgram* record = Read(entry))
            VELMO_DELETE(record, kMemShader);
        dynamic_array<uint8_t> table(kMemTempAlloc);
        for (uint8_t byte : entry)
            table.push_back(byte);
        // The same bytes are now taken as an entry table. Whatever count is reported is a promise:
        // each index below it must give a range that ends within the buffer. The limit of 16 keeps
        // a large count from slowing the rounds.
        const uint32_t count = ShaderBlobEntryCount(table);
        for (uint32_t i = 0; i < count && i < 16; ++i)
        {
            const uint8_t *begin, *end;
            ASSERT_TRUE(ShaderBlobEntry(table, i, begin, end));
            ASSERT_LE(end, table.data() + table.size());
        }
    }
}
}  // namespace
