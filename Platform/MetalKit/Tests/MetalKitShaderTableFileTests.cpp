/*
 * Checks the binary form of the shader table by writing two small entries to bytes and reading
 * them back, whole, cut short, with single bits flipped, or with a false count. MTKReadShaderTable
 * is tested on its own, giving entries or an error text, while the truncation test goes through
 * MTKRegisterShaderTableFile and watches the process-wide table count. Bad input must end in a
 * message and leave nothing behind.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Platform/MetalKit/MTKShaderTableFile.h"

namespace
{
// The second entry holds two functions, so the reader has to keep nested lists apart.
std::vector<MTKShaderTableEntry> TwoEntries()
{
    MTKShaderFunctionCode vertex;
    vertex.name = "vertexMain";
    vertex.type = kMTKFunctionTypeVertex;
    vertex.entryPoint = "main";
    // A five-word SPIR-V header, starting with the magic number, and one instruction of two words.
    vertex.spirv = {0x07230203u, 0x10000, 0, 10, 0, 0x00020011u, 1};
    MTKShaderFunctionCode fragment = vertex;
    fragment.name = "fragmentMain";
    fragment.type = kMTKFunctionTypeFragment;
    return {{"vertex text", {vertex}}, {"fragment text", {fragment, vertex}}};
}

TEST(MetalKitShaderTableFile, RoundTripsItsEntries)
{
    std::vector<uint8_t> bytes;
    MTKWriteShaderTable(TwoEntries(), bytes);
    std::vector<MTKShaderTableEntry> back;
    std::string error;
    ASSERT_TRUE(MTKReadShaderTable(bytes.data(), bytes.size(), back, error)) << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].text, "fragment text");
    ASSERT_EQ(back[1].functions.size(), 2u);
    EXPECT_EQ(back[1].functions[0].name, "fragmentMain");
    EXPECT_EQ(back[1].functions[0].type, kMTKFunctionTypeFragment);
    EXPECT_EQ(back[1].functions[1].spirv, TwoEntries()[0].functions[0].spirv);
}

TEST(MetalKitShaderTableFile, EveryTruncationIsAClearErrorAndRegistersNothing)
{
    std::vector<uint8_t> bytes;
    MTKWriteShaderTable(TwoEntries(), bytes);
    const size_t registered = MTKShaderTable::Count();
    // Starts at size 0, where a null pointer is passed with it.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        // A copy of exactly that size, so a read past it is caught by the sanitizers.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(size));
        std::string error;
        EXPECT_FALSE(MTKRegisterShaderTableFile(cut.empty() ? nullptr : cut.data(), cut.size(), error)) << size;
        // rfind with position 0 looks only at the start, so the result 0 means the message begins
        // with this prefix.
        EXPECT_EQ(error.rfind("Metal program table: ", 0), 0u) << size << ": " << error;
    }
    // Holds even for cuts that leave the first entry whole: a partly readable table registers none
    // of it.
    EXPECT_EQ(MTKShaderTable::Count(), registered);
}

TEST(MetalKitShaderTableFile, BitFlipsGiveAnErrorOrAWellFormedTable)
{
    std::vector<uint8_t> bytes;
    MTKWriteShaderTable(TwoEntries(), bytes);
    int refused = 0;
    for (size_t byte = 0; byte < bytes.size(); ++byte)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            std::vector<uint8_t> flipped = bytes;
            // Each try starts from a fresh copy, so exactly one bit differs from the good table.
            flipped[byte] ^= uint8_t(1 << bit);
            std::vector<MTKShaderTableEntry> out;
            std::string error;
            if (!MTKReadShaderTable(flipped.data(), flipped.size(), out, error))
            {
                ++refused;
                EXPECT_TRUE(out.empty());
                EXPECT_FALSE(error.empty());
                continue;
            }
            // What is accepted holds only well-formed functions.
            for (const MTKShaderTableEntry& entry : out)
                for (const MTKShaderFunctionCode& function : entry.functions)
                {
                    EXPECT_EQ(function.spirv[0], 0x07230203u);
                    EXPECT_GE(function.type, kMTKFunctionTypeVertex);
                    EXPECT_LE(function.type, kMTKFunctionTypeKernel);
                }
        }
    }
    // Guards against a reader that accepts everything.
    EXPECT_GT(refused, 0);
}

TEST(MetalKitShaderTableFile, CountsBeyondTheBytesAreRefusedBeforeAllocating)
{
    // The last four bytes, low byte first, claim 0x7FFFFFFF entries with nothing behind them;
    // reserving room for that count before checking it would ask for a huge block.
    std::vector<uint8_t> bytes = {'M', 'T', 'L', 'T', 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    std::vector<MTKShaderTableEntry> out;
    std::string error;
    EXPECT_FALSE(MTKReadShaderTable(bytes.data(), bytes.size(), out, error));
    EXPECT_NE(error.find("entry count"), std::string::npos) << error;
}
}
