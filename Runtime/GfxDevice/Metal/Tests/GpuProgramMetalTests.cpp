/*
 * Builds program blobs by hand, turns them into GpuProgramMetal objects and checks the stage, the
 * support state, the function and the console text that come out. Blob() lays out the bytes for
 * the program tests; the shader text inside has to be registered first, because a text that is not
 * in the program table does not compile. The first fixture calls CreateFromBlob on the layer's
 * device, the second goes through the engine device's factory. The constant tests need neither:
 * they run WriteMetalConstants and ApplyMetalConstantBuffer on local arrays and compare the bytes
 * written.
 */
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"

namespace
{
using metal_device_test::MetalDeviceTest;

// Lays a blob out as a little-endian 32-bit offset, the entry name with its terminator, then the
// program text up to the end. For "main0" the offset is 4 + 5 + 1 = 10: bytes 0 to 3 hold 10, 0,
// 0, 0, the name takes bytes 4 to 9 and the text starts at byte 10. The text has no terminator, so
// its length comes from the blob's size.
std::vector<uint8_t> Blob(const std::string& entry, const std::string& text)
{
    const uint32_t offset = static_cast<uint32_t>(4 + entry.size() + 1);
    std::vector<uint8_t> blob(offset + text.size());
    blob[0] = uint8_t(offset);
    blob[1] = uint8_t(offset >> 8);
    blob[2] = uint8_t(offset >> 16);
    blob[3] = uint8_t(offset >> 24);
    memcpy(blob.data() + 4, entry.c_str(), entry.size() + 1);
    memcpy(blob.data() + offset, text.data(), text.size());
    return blob;
}

// The programs here are created on layerDevice directly, so no engine device is asked for.
class MetalPrograms : public MetalDeviceTest
{
protected:
    bool MakesDevice() const override { return false; }
};

TEST_F(MetalPrograms, ABlobCompilesToItsEntryPointWithTheStageOfItsType)
{
    const std::string vertex = metalkit_test::RegisterBuiltShader("solid.vert", kMTKFunctionTypeVertex);
    const std::string fragment = metalkit_test::RegisterBuiltShader("solid.frag", kMTKFunctionTypeFragment);
    ASSERT_FALSE(vertex.empty());
    const std::vector<uint8_t> vertexBlob = Blob("main0", vertex);
    const std::vector<uint8_t> fragmentBlob = Blob("main0", fragment);
    GpuProgramMetal* v = GpuProgramMetal::CreateFromBlob(layerDevice, kProgramTypeMetalVertex, vertexBlob.data(), vertexBlob.size());
    GpuProgramMetal* f = GpuProgramMetal::CreateFromBlob(layerDevice, kProgramTypeMetalFragment, fragmentBlob.data(), fragmentBlob.size());
    EXPECT_TRUE(v->IsSupported());
    EXPECT_EQ(v->Stage(), kMetalStageVertex);
    // Stops the test on a null function, which the next check would dereference.
    ASSERT_NE(v->Function(), nullptr);
    EXPECT_STREQ(v->Function()->name(), "main0");
    EXPECT_EQ(f->Stage(), kMetalStageFragment);
    EXPECT_EQ(v->ProgramKind(), kGpuProgramKindMetal);
    // The caller owns what CreateFromBlob returns, and that holds for unsupported programs as
    // well: the failure tests below delete theirs the same way.
    VELMO_DELETE(v, kMemShader);
    VELMO_DELETE(f, kMemShader);
}

// The text is well laid out in its blob but was never registered, so the compile step is what
// fails. The result is still a program object, one without a function, and the console carries the
// reason followed by the source.
TEST_F(MetalPrograms, ACompileErrorPrintsBothLinesAndTheSourceAndTheProgramIsUnsupported)
{
    const std::string text = "vertex float4 broken(\n  not a program\n";
    const std::vector<uint8_t> blob = Blob("broken", text);
    // Emptied so that the searches below can match nothing but this compile's output.
    metal_device_test::Console().clear();
    GpuProgramMetal* program = GpuProgramMetal::CreateFromBlob(layerDevice, kProgramTypeMetalVertex, blob.data(), blob.size());
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(program->Function(), nullptr);
    const std::string& console = metal_device_test::Console();
    EXPECT_NE(console.find("Compilation failed\nprogram text not in the bundle's program table\n\n"), std::string::npos) << console;
    EXPECT_NE(console.find("vertex float4 broken(\n"), std::string::npos) << console;
    EXPECT_NE(console.find("  not a program\n"), std::string::npos) << console;
    VELMO_DELETE(program, kMemShader);
}

TEST_F(MetalPrograms, AMissingEntryPointIsReported)
{
    const std::string vertex = metalkit_test::RegisterBuiltShader("solid.vert", kMTKFunctionTypeVertex);
    // The text is registered and compiles; the blob just names a function the library does not
    // have. This reaches the entry point lookup, a later step than the compile error above.
    const std::vector<uint8_t> blob = Blob("vertexMain", vertex);
    metal_device_test::Console().clear();
    GpuProgramMetal* program = GpuProgramMetal::CreateFromBlob(layerDevice, kProgramTypeMetalVertex, blob.data(), blob.size());
    EXPECT_FALSE(program->IsSupported());
    EXPECT_NE(metal_device_test::Console().find("Metal: Failed to get shader entry point 'vertexMain'\n"), std::string::npos);
    VELMO_DELETE(program, kMemShader);
}

TEST_F(MetalPrograms, DamagedBlobsGiveUnsupportedProgramsAndNeverReadPastTheirEnd)
{
    const std::string vertex = metalkit_test::RegisterBuiltShader("solid.vert", kMTKFunctionTypeVertex);
    const std::vector<uint8_t> good = Blob("main0", vertex);
    // Every truncation: heap copies of exactly that size, so a read past the end is caught by the sanitizers.
    for (size_t size = 0; size < 64 && size < good.size(); ++size)
    {
        // Size 0 gives an empty vector, for which a null pointer is passed with a length of 0.
        // Sizes 1 to 3 cut the offset itself, 4 to 9 cut the name and from 10 on the text is
        // missing or short.
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(size));
        GpuProgramMetal* program = GpuProgramMetal::CreateFromBlob(layerDevice, kProgramTypeMetalFragment, cut.empty() ? nullptr : cut.data(), cut.size());
        EXPECT_FALSE(program->IsSupported() && program->Function() != nullptr) << size;
        VELMO_DELETE(program, kMemShader);
    }
    // Bit flips over the header and the name.
    for (size_t byte = 0; byte < 10; ++byte)
    {
        // The ten bytes are the 4 of the offset and the 6 of "main0" with its terminator, which
        // makes 80 damaged blobs.
        for (int bit = 0; bit < 8; ++bit)
        {
            std::vector<uint8_t> flipped = good;
            // Flipping bit 0 of byte 0 turns the offset 10 into 11, so the text starts one byte
            // late and is no longer the registered one. Bit 7 of byte 3 puts the offset far past
            // the end. In bytes 4 to 8 a flip changes the name, and in byte 9 it removes the
            // terminator.
            flipped[byte] ^= uint8_t(1 << bit);
            GpuProgramMetal* program = GpuProgramMetal::CreateFromBlob(layerDevice, kProgramTypeMetalVertex, flipped.data(), flipped.size());
            EXPECT_FALSE(program->IsSupported()) << "byte " << byte << " bit " << bit;
            VELMO_DELETE(program, kMemShader);
        }
    }
    // An offset at the end leaves no text.
    std::vector<uint8_t> empty = Blob("main0", "");
    // Here the offset is 10 and so is the blob's size: in range as a position, but with zero bytes
    // of text behind it.
    GpuProgramMetal* program = GpuProgramMetal::CreateFromBlob(layerDevice, kProgramTypeMetalVertex, empty.data(), empty.size());
    EXPECT_FALSE(program->IsSupported());
    VELMO_DELETE(program, kMemShader);
}

// The engine's factory on the Metal device: the blob's bytes pass whole (its header holds zero bytes) and the
// program reads its inputs at the variant's channel locations.
class MetalProgramFactory : public MetalDeviceTest
{
};

TEST_F(MetalProgramFactory, TheDeviceMakesAProgramOfTheWholeBlobWithTheChannelLocations)
{
    InstallGfxDeviceMetal();
    const std::string vertex = metalkit_test::RegisterBuiltShader("solid.vert", kMTKFunctionTypeVertex);
    const std::vector<uint8_t> blob = Blob("main0", vertex);
    // Channel 0 reads location 0 and channel 2 reads location 1, the others hold -1. The gap at
    // channel 1 shows a table that was packed or shifted on its way into the program.
    const int32_t locations[8] = {0, -1, 1, -1, -1, -1, -1, -1};
    // The size travels with the pointer because the bytes are not a C string: the header starts
    // 10, 0, 0, 0, so a length taken from the first zero byte would be 1.
    GpuProgram* made = device->CreateGpuProgram(kProgramTypeMetalVertex, reinterpret_cast<const char*>(blob.data()), blob.size(), locations);
    ASSERT_NE(made, nullptr);
    // The kind is checked before the cast below, which does no check of its own.
    ASSERT_EQ(made->ProgramKind(), kGpuProgramKindMetal);
    GpuProgramMetal* program = static_cast<GpuProgramMetal*>(made);
    EXPECT_TRUE(program->IsSupported()) << metal_device_test::Console();
    EXPECT_NE(program->Function(), nullptr);
    EXPECT_EQ(std::vector<int32_t>(program->channelLocations, program->channelLocations + 8), std::vector<int32_t>(locations, locations + 8));
    VELMO_DELETE(program, kMemShader);
    // Cut one byte short, the text is no longer the registered one.
    GpuProgram* cut = device->CreateGpuProgram(kProgramTypeMetalVertex, reinterpret_cast<const char*>(blob.data()), blob.size() - 1, nullptr);
    // A failed compile still gives an object; failure shows in IsSupported, not in a null pointer.
    ASSERT_NE(cut, nullptr);
    EXPECT_FALSE(cut->IsSupported());
    VELMO_DELETE(cut, kMemShader);
}

// The second argument picks the type written: 1 gives 32-bit integers, 2 one-byte bools, 3 16-bit
// halves. The return value is the number of bytes written, so three bools give 3 and two halves
// give 4.
TEST(MetalConstants, ValuesAreWrittenInTheDeclaredType)
{
    // Any value other than zero becomes 1, including the negative one; the byte is not a truncated
    // copy of the float.
    const float bools[3] = {0.0f, 2.5f, -1.0f};
    // Filled with 9, which no bool is written as, so a write beyond the third byte would show.
    uint8_t bytes[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(WriteMetalConstants(bytes, 2, bools, 3), 3u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 9) << "nothing past the three bools";

    // The fraction is dropped towards zero: -2.7 gives -2, where rounding down would give -3.
    const float ints[2] = {2.7f, -2.7f};
    int32_t out[2];
    WriteMetalConstants(reinterpret_cast<uint8_t*>(out), 1, ints, 2);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], -2);

    // The table is set up before the first half is written. 1.0 has the biased exponent 15, which
    // is 15 << 10 = 0x3C00; -0.5 has 14 and the sign bit, 0x3800 + 0x8000 = 0xB800.
    InitializeHalfConversionTable();
    const float halves[2] = {1.0f, -0.5f};
    uint16_t halfOut[2];
    EXPECT_EQ(WriteMetalConstants(reinterpret_cast<uint8_t*>(halfOut), 3, halves, 2), 4u);
    EXPECT_EQ(halfOut[0], 0x3C00);
    EXPECT_EQ(halfOut[1], 0xB800);

    // A plain cast of 1e20 to a 32-bit integer is undefined in C++, so the writer has to clamp
    // before it converts.
    const float huge[1] = {1e20f};
    WriteMetalConstants(reinterpret_cast<uint8_t*>(out), 1, huge, 1);
    EXPECT_EQ(out[0], INT32_MAX) << "out of range saturates instead of undefined conversion";
}

TEST(MetalConstants, AStreamThatReachesPastItsBlockIsRefused)
{
    // The parameters are four floats at byte 0 and three bools at byte 16. The bools take one byte
    // each, so the block is used up to byte 19.
    ConstantBufferParameter buffer;
    ValueParameter vector{0, 0, 0, 0, 1, 4, 0};
    ValueParameter flag{1, 16, 3, 2, 1, 1, 0};
    buffer.params.push_back(vector);
    buffer.params.push_back(flag);
    std::vector<uint8_t> stream;
    auto put16 = [&](uint16_t v) {
        stream.push_back(uint8_t(v));
        stream.push_back(uint8_t(v >> 8));
    };
    auto putFloat = [&](float f) {
        uint8_t b[4];
        memcpy(b, &f, 4);
        stream.insert(stream.end(), b, b + 4);
    };
    // An entry is the parameter's index, its element count and then its values as floats, whatever
    // type the block stores. The vector takes 4 + 16 bytes, the bools 4 + 12 and the end word 4,
    // so the stream is 40 bytes long.
    put16(0);
    put16(1);
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f})
        putFloat(f);
    put16(1);
    put16(3);
    for (float f : {1.0f, 0.0f, 5.0f})
        putFloat(f);
    // The block ends with a whole 32-bit word, as the value stream writes it.
    put16(0xFFFF);
    put16(0);
    uint8_t block[32] = {};
    // The call moves this pointer along as it reads, which is why it is set back to the start
    // before each further call.
    const uint8_t* at = stream.data();
    ASSERT_TRUE(ApplyMetalConstantBuffer(buffer, at, stream.data() + stream.size(), block, sizeof(block)));
    // The end word is consumed too, so that a caller can go on reading whatever follows the
    // block's values.
    EXPECT_EQ(at, stream.data() + stream.size());
    float first[4];
    memcpy(first, block, 16);
    EXPECT_EQ(first[3], 4.0f);
    EXPECT_EQ(block[16], 1);
    EXPECT_EQ(block[17], 0);
    EXPECT_EQ(block[18], 1);

    // The same stream into a block too small for the bools, cut short, or naming a parameter that is not there.
    at = stream.data();
    // The bools end at byte 19, one more than the 18 bytes given here.
    EXPECT_FALSE(ApplyMetalConstantBuffer(buffer, at, stream.data() + stream.size(), block, 18));
    at = stream.data();
    // Ten bytes hold the first entry's 4-byte head and 6 of the 16 bytes its four floats need.
    EXPECT_FALSE(ApplyMetalConstantBuffer(buffer, at, stream.data() + 10, block, sizeof(block)));
    // Changes the low byte of the first index from 0 to 7, while the buffer has parameters 0 and
    // 1.
    stream[0] = 7;
    at = stream.data();
    EXPECT_FALSE(ApplyMetalConstantBuffer(buffer, at, stream.data() + stream.size(), block, sizeof(block)));
}
}

// The value stream holds a scalar array's elements 4 bytes apart; the programs' blocks are std140, whose arrays
// keep each element 16 bytes apart. A float3 writes three floats, so a float packed after it keeps its value.
TEST(MetalConstants, ArraysTakeTheBlocksStrideAndAFloat3LeavesTheNextFloat)
{
    // With 16 bytes per element the float array has its elements at bytes 0, 16 and 32, and the
    // float2 array at 48 and 64. The float3 fills bytes 72 to 83 and the single float 84 to 87,
    // directly behind it.
    ConstantBufferParameter buffer;
    buffer.params.push_back(ValueParameter{0, 0, 3, 0, 1, 1, 0});    // float[3] at 0
    buffer.params.push_back(ValueParameter{1, 48, 2, 0, 1, 2, 0});   // float2[2] at 48
    buffer.params.push_back(ValueParameter{2, 84, 0, 0, 1, 1, 0});   // float at 84, after the float3
    buffer.params.push_back(ValueParameter{3, 72, 0, 0, 1, 3, 0});   // float3 at 72
    std::vector<uint8_t> stream;
    // Packs an entry's head into one word, the index in the low half and the count in the high
    // half. 3 << 16 | 0 gives the bytes 0, 0, 3, 0, the same as writing index 0 and count 3 as
    // 16-bit values.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            stream.push_back(uint8_t(v >> (8 * i)));
    };
    auto putFloats = [&](std::initializer_list<float> values) {
        for (float f : values)
        {
            uint32_t bits;
            memcpy(&bits, &f, 4);
            put32(bits);
        }
    };
    put32(3u << 16 | 0);
    putFloats({1, 2, 3});
    put32(2u << 16 | 1);
    // Elements of a vector array are padded to four floats in the stream, unlike those of the
    // scalar array above, which follow each other directly.
    putFloats({4, 5, 0, 0, 6, 7, 0, 0});
    // The float is sent before the float3 on purpose: a float3 that wrote all four of its streamed
    // values would then replace the 9 at byte 84 with 99.
    put32(1u << 16 | 2);
    putFloats({9});
    put32(1u << 16 | 3);
    putFloats({10, 11, 12, 99});
    put32(0xFFFF);
    float block[24];
    // The stream holds no -1, so a float that still has it was not written.
    for (float& f : block)
        f = -1;
    const uint8_t* at = stream.data();
    ASSERT_TRUE(ApplyMetalConstantBuffer(buffer, at, stream.data() + stream.size(), reinterpret_cast<uint8_t*>(block), sizeof(block)));
    EXPECT_EQ(at, stream.data() + stream.size());
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[1], -1) << "nothing between the elements";
    EXPECT_EQ(block[4], 2);
    EXPECT_EQ(block[8], 3);
    // The second float2 starts at byte 48 + 16 = 64, which is float 16 of the block.
    EXPECT_EQ(block[12], 4);
    EXPECT_EQ(block[13], 5);
    EXPECT_EQ(block[16], 6);
    EXPECT_EQ(block[17], 7);
    EXPECT_EQ(block[18], 10);
    EXPECT_EQ(block[20], 12);
    EXPECT_EQ(block[21], 9) << "the float after the float3 is not overwritten by its fourth component";
    // The array reaching past the block is refused.
    at = stream.data();
    // In 40 bytes the float array still fits, as its last element ends at byte 36, but the float2
    // array starts at 48.
    EXPECT_FALSE(ApplyMetalConstantBuffer(buffer, at, stream.data() + stream.size(), reinterpret_cast<uint8_t*>(block), 40));
}
