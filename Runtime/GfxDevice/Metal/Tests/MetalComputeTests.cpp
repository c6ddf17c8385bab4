// Compute on the Metal device, run on the layer: programs from blobs (and damaged blobs), the thread limit, the
// kernel's resources at their indices, direct and indirect dispatch, one dispatch per SetComputeProgram, reading a
// kernel's writes back, and counters copied on the GPU. The kernel is Tests/Shaders/fill.comp of the layer's tests.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>
#include "Platform/MetalKit/MTKComputePipelineState.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"
#include "Runtime/GfxDevice/Metal/ComputeProgramMetal.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"
#include "Tools/ContentBuilder/MetalComputeProgramBuilder.h"

namespace
{
using metal_device_test::Console;

const int32_t kTargetTextureID = 4101;
const uint32_t kValuesID = 71;
const uint32_t kArgumentsID = 72;
// The kernel writes index * 3 + 5 into its buffer, so value 0 is 5 and value 2 is 11. No written
// value is zero, which keeps it apart from a cleared buffer.
const uint32_t kScale = 3, kBias = 5;

// Puts the program text first and the thread-group size behind it as three little-endian 32-bit
// integers, 12 bytes in all. 8 becomes 8, 0, 0, 0. The sizes are signed so that a test can also
// store -8.
std::vector<uint8_t> ComputeBlob(const std::string& text, int32_t x, int32_t y, int32_t z)
{
    std::vector<uint8_t> blob(text.begin(), text.end());
    for (int32_t v : {x, y, z})
        for (int b = 0; b < 4; ++b)
            blob.push_back(uint8_t(uint32_t(v) >> (8 * b)));
    return blob;
}

// Holds the program, the buffers and the target texture that a test makes, and removes them in
// TearDown, also when the test stopped early. Tests go through MakeProgram, MakeTarget and
// MakeBuffer, then Bind, a dispatch, and Values to read the result.
class MetalCompute : public metal_device_test::MetalDeviceTest
{
protected:
    void SetUp() override
    {
        metal_device_test::MetalDeviceTest::SetUp();
        // A skip or a fatal failure in the base returns from the base's SetUp only, so it has to
        // be looked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        kernelText = metalkit_test::RegisterBuiltShader("fill.comp", kMTKFunctionTypeKernel, "computeMain");
        ASSERT_FALSE(kernelText.empty()) << "the build made no compute kernel";
    }
    void TearDown() override
    {
        // The device can be missing when SetUp stopped early. What was made on it goes first,
        // since the base's TearDown comes last.
        if (device != nullptr)
        {
            if (program != nullptr)
                device->DestroyComputeProgram(program);
            for (GfxBuffer* buffer : buffers)
                device->DeleteBuffer(buffer);
            device->DeleteTexture(kTargetTextureID);
        }
        // Drops the test's own reference from MakeTarget, after the device has removed the
        // texture's id.
        MTKReleaseAndClear(target);
        metal_device_test::MetalDeviceTest::TearDown();
    }

    GpuComputeProgram* Create(const std::vector<uint8_t>& blob) { return device->CreateComputeProgram(blob.data(), blob.size()); }
    void MakeProgram()
    {
        program = Create(ComputeBlob(kernelText, 8, 8, 8));
        ASSERT_NE(program, nullptr) << Console();
    }
    GfxBuffer* MakeBuffer(uint32_t id, uint64_t bytes, uint32_t target = 0x20)
    {
        GfxBufferDesc desc;
        desc.size = bytes;
        desc.target = target;
        desc.computeID = id;
        // Kept in the list so that TearDown deletes it; a test that deletes a buffer itself must
        // take it out again.
        buffers.push_back(device->CreateBuffer(desc, nullptr, 0));
        return buffers.back();
    }
    // A 16x16 RGBA8 texture kernels may write, registered under kTargetTextureID.
    void MakeTarget()
    {
        MTKTextureSettings settings;
        settings.width = settings.height = 16;
        // Without the write usage the device would refuse to let a kernel write the texture.
        settings.usage = kMTKTextureUsageShaderRead | kMTKTextureUsageShaderWrite;
        target = MTKTexture::Create(layerDevice, settings);
        ASSERT_NE(target, nullptr);
        // New texture memory holds whatever was there: the texels the kernel leaves alone start at zero.
        const std::vector<uint8_t> zeros(16 * 16 * 4, 0);
        ASSERT_TRUE(target->replaceRegion(MTKRegion::Make2D(0, 0, 16, 16), 0, 0, zeros.data(), 16 * 4));
        device->RegisterNativeTexture(kTargetTextureID, reinterpret_cast<intptr_t>(target), 2);
    }
    // SetComputeProgram, the constants and the kernel's buffer and texture as the engine's compute shaders bind
    // them: values as random-write buffer at index 1, the texture as random write with the top bit.
    void Bind(uint32_t textureWord = 0x80000003u, bool bindValues = true, uint32_t constantBytes = 16)
    {
        // Comes before the constants and resources because they belong to the dispatch that this
        // call starts. One call covers one dispatch, so Bind has to run again before the next.
        device->SetComputeProgram(program);
        // The kernel's block is these 16 bytes. A smaller constantBytes hands over just the front
        // of them, which is how a block that is too short is tested.
        const uint32_t constants[4] = {kScale, kBias, 0, 0};
        const int32_t ids[1] = {0};
        const uint32_t sizes[1] = {constantBytes}, offsets[1] = {0};
        const int32_t slots[1] = {0};
        device->UpdateComputeConstantBuffers(1, ids, 1, reinterpret_cast<const uint8_t*>(constants), sizes, offsets, slots);
        // Entry 0 is the buffer and entry 1 the texture; an id of 0 in the other list means that
        // the entry is not of that kind. With bindValues false, entry 0 names nothing at all.
        const int32_t bufferIDs[2] = {bindValues ? int32_t(kValuesID) : 0, 0};
        const int32_t textureIDs[2] = {0, kTargetTextureID};
        // The low part of a word is the index and the top bit marks a texture: 1 is buffer index
        // 1, 0x80000003 texture index 3.
        const int32_t words[2] = {1, int32_t(textureWord)};
        ComputeResourceBindings bindings;
        bindings.randomWriteCount = 2;
        bindings.randomWriteBufferIDs = bufferIDs;
        bindings.randomWriteTextureIDs = textureIDs;
        bindings.randomWriteBindings = words;
        device->UpdateComputeResources(bindings);
    }
    std::vector<uint32_t> Values(size_t count)
    {
        // Starts from a value that is neither zero nor one the kernel writes here, so a read that
        // was refused is not taken for a result.
        std::vector<uint32_t> values(count, 0xFFFFFFFFu);
        device->GetComputeBufferData(int32_t(kValuesID), values.data(), count * 4, 0);
        return values;
    }
    // How many of the first count values are index * scale + bias.
    size_t Written(const std::vector<uint32_t>& values)
    {
        size_t written = 0;
        for (size_t i = 0; i < values.size(); ++i)
            written += values[i] == uint32_t(i) * kScale + kBias ? 1 : 0;
        return written;
    }

    // Arguments (4, 2, 1) in the last 12 bytes (offset 16) of a 28-byte buffer run 32 x 16 x 8 threads; places
    // that leave the buffer or are not 4-byte aligned are refused with a message and dispatch nothing.
    void CheckIndirect()
    {
        MakeProgram();
        MakeTarget();
        // 4 x 2 x 1 groups of 8 x 8 x 8 threads make 32 x 16 x 8 = 4096 values of 4 bytes.
        MakeBuffer(kValuesID, 32 * 16 * 8 * 4);
        MakeBuffer(kArgumentsID, 28);
        // The nines in front would be read as group counts if the offset were ignored.
        const uint32_t arguments[7] = {9, 9, 9, 9, 4, 2, 1};
        device->SetComputeBufferData(int32_t(kArgumentsID), arguments, sizeof(arguments), 0);
        struct Case
        {
            const char* name;
            uint32_t offset;
            bool dispatched;
        };
        const Case cases[] = {
            {"the last 12 bytes", 16, true},
            {"4 bytes past the end", 20, false},
            {"not 4-byte aligned", 14, false},
            {"an offset that wraps", 0xFFFFFFFCu, false},
        };
        const std::vector<uint32_t> zeros(32 * 16 * 8, 0);
        // With 12 bytes of arguments in a 28-byte buffer, offset 16 ends exactly at 28 and offset
        // 20 at 32. Offset 14 ends at 26, so it fails on alignment alone. 0xFFFFFFFC + 12 wraps to
        // 8 in 32 bits, which would look like a place inside the buffer.
        for (const Case& c : cases)
        {
            // Cleared for each case, since the values of the first dispatch would otherwise still
            // be there and make a refused one look as if it had run.
            device->SetComputeBufferData(int32_t(kValuesID), zeros.data(), zeros.size() * 4, 0);
            Console().clear();
            Bind();
            device->DispatchComputeProgramIndirect(program, int32_t(kArgumentsID), c.offset);
            EXPECT_EQ(Written(Values(zeros.size())), c.dispatched ? zeros.size() : 0u) << c.name;
            // Position 0 means that the refusal is the first thing printed since the console was
            // cleared; a dispatch that ran must not print it.
            EXPECT_EQ(Console().find("Metal: indirect dispatch refused: 12 bytes of arguments"), c.dispatched ? std::string::npos : 0u)
                << c.name << ": " << Console();
        }
    }

    std::string kernelText;
    GpuComputeProgram* program = nullptr;
    std::vector<GfxBuffer*> buffers;
    MTKTexture* target = nullptr;
};

// A device whose pipelines run at most 512 threads per group.
class MetalCompute512 : public MetalCompute
{
protected:
    MTKDeviceProfile Profile() const override
    {
        MTKDeviceProfile profile;
        // Equal to the 8 x 8 x 8 threads of the test kernel, so that kernel sits exactly on the
        // limit.
        profile.maxThreadsPerThreadgroup = 512;
        return profile;
    }
};

// A device without GPU indirect dispatch (not of family 3): the arguments are read on the CPU.
class MetalComputeCpuIndirect : public MetalCompute
{
protected:
    MTKDeviceProfile Profile() const override
    {
        MTKDeviceProfile profile;
        // Sets bits 0 and 1 and leaves bit 4 clear, the bit that indirect dispatch depends on.
        profile.featureSets = 0x3u;
        return profile;
    }
};

TEST_F(MetalCompute512, BlobsAreReadOrRefusedWithTheirMessage)
{
    MTKShaderFunctionCode other;
    other.name = "otherKernel";
    other.type = kMTKFunctionTypeKernel;
    other.entryPoint = "main";
    std::vector<MTKShaderFunctionCode> found;
    ASSERT_TRUE(MTKShaderTable::Find(kernelText.data(), kernelText.size(), found));
    // Borrows the working code of the fill kernel, so the library is valid and the missing name
    // computeMain is the one thing wrong with it.
    other.spirv = found[0].spirv;
    const std::string noEntryText = "kernel void otherKernel() {}\n";
    MTKShaderTable::Register(noEntryText.data(), noEntryText.size(), {other});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> blob;
        const char* message;  // nullptr: a program
    };
    const std::vector<uint8_t> whole = ComputeBlob(kernelText, 8, 8, 8);
    const Case cases[] = {
        {"(8, 8, 8) is 512 threads, the limit", whole, nullptr},
        {"(16, 16, 4) is 1024 threads",
         ComputeBlob(kernelText, 16, 16, 4),
         "Metal: Compute shader has 1024 threads in a threadgroup which is more than the supported max of 512 in this device\n"},
        {"no bytes", {}, "cannot hold the thread-group size"},
        {"11 bytes", std::vector<uint8_t>(whole.begin(), whole.begin() + 11), "cannot hold the thread-group size"},
        {"only the group size", ComputeBlob("", 8, 8, 8), "holds no program text"},
        {"a zero dimension", ComputeBlob(kernelText, 8, 0, 8), "thread-group size 8 x 0 x 8"},
        {"a negative dimension", ComputeBlob(kernelText, -8, 8, 8), "thread-group size -8 x 8 x 8"},
        {"a text not in the program table", ComputeBlob(kernelText.substr(0, kernelText.size() - 2), 8, 8, 8), "Metal: Failed to create compute library\n"},
        {"a library without computeMain", ComputeBlob(noEntryText, 8, 8, 8), "Metal: Failed to get shader entry point\n"},
        {"a group size the kernel was not made with", ComputeBlob(kernelText, 4, 4, 4), "is not the kernel's 8 x 8 x 8"},
    };
    // The limit is inclusive: 8 x 8 x 8 = 512 passes and 16 x 16 x 4 = 1024 does not. 4 x 4 x 4 is
    // just 64 threads and is still refused, because the size in the blob must agree with the one
    // built into the kernel. The text cut by two characters differs from the registered one.
    for (const Case& c : cases)
    {
        Console().clear();
        GpuComputeProgram* made = Create(c.blob);
        if (c.message == nullptr)
        {
            ASSERT_NE(made, nullptr) << c.name << ": " << Console();
            const ComputeProgramMetal* metal = reinterpret_cast<const ComputeProgramMetal*>(made);
            // Folds the three dimensions into one number, so 8, 8, 8 is compared as 888.
            EXPECT_EQ(metal->threadGroupSize[0] * 100 + metal->threadGroupSize[1] * 10 + metal->threadGroupSize[2], 888) << c.name;
            EXPECT_EQ(metal->pipeline->maxTotalThreadsPerThreadgroup(), 512u);
            // Takes the handle by reference and sets it to null, as the next check shows.
            device->DestroyComputeProgram(made);
            EXPECT_EQ(made, nullptr) << "the handle is cleared";
            continue;
        }
        EXPECT_EQ(made, nullptr) << c.name;
        EXPECT_NE(Console().find(c.message), std::string::npos) << c.name << ": " << Console();
        if (made != nullptr)
            device->DestroyComputeProgram(made);
    }
    // Registers the text again with no functions, so that otherKernel does not stay behind for
    // later tests.
    MTKShaderTable::Register(noEntryText.data(), noEntryText.size(), {});
}

TEST_F(MetalCompute, DamagedBlobsAreRefusedWithAMessageNeverACrash)
{
    const std::vector<uint8_t> whole = ComputeBlob(kernelText, 8, 8, 8);
    std::vector<std::vector<uint8_t>> damaged;
    // The step grows with the length: 0 to 8 are each tried, then 10, 12, 14 and so on in widening
    // steps. Short blobs, where the size bytes are incomplete, are covered closely without trying
    // each length of the text.
    for (size_t length = 0; length < whole.size(); length += 1 + length / 8)
        damaged.emplace_back(whole.begin(), whole.begin() + long(length));
    // A fixed seed gives the same damage on each run, so the blob number in a failure message can
    // be found again.
    std::mt19937 random(115);
    for (int i = 0; i < 200; ++i)
    {
        std::vector<uint8_t> flipped = whole;
        // Half the flips land in the group size, where each one changes a dimension.
        const size_t at = i % 2 == 0 ? whole.size() - 12 + random() % 12 : random() % (whole.size() - 12);
        // One bit is enough in either part: in the text it no longer matches the registered
        // program, and in the group size it no longer matches the kernel's 8 x 8 x 8.
        flipped[at] ^= uint8_t(1u << (random() % 8));
        damaged.push_back(flipped);
    }
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        Console().clear();
        GpuComputeProgram* made = Create(damaged[i]);
        EXPECT_EQ(made, nullptr) << "damaged blob " << i << " of " << damaged[i].size() << " bytes";
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the output begins with the prefix.
        EXPECT_EQ(Console().rfind("Metal: ", 0), 0u) << "damaged blob " << i << " gave no message";
        if (made != nullptr)
            device->DestroyComputeProgram(made);
    }
}

TEST_F(MetalCompute, ADispatchWritesTheBufferAndTheTextureAtSlotThreeAndReadingWaitsForIt)
{
    MakeProgram();
    MakeTarget();
    // Two groups of 8 x 8 x 8 threads side by side cover 16 x 8 x 8 = 1024 values of 4 bytes.
    MakeBuffer(kValuesID, 16 * 8 * 8 * 4);
    Bind();
    device->DispatchComputeProgram(program, 2, 1, 1);
    // Read at once: the dispatch is still in the frame's command buffer, which the read must commit and wait for.
    const std::vector<uint32_t> values = Values(16 * 8 * 8);
    EXPECT_EQ(Written(values), values.size()) << "first value " << values[0] << ", last " << values.back();
    std::vector<uint8_t> texels(16 * 16 * 4);
    ASSERT_TRUE(target->getBytes(texels.data(), 16 * 4, MTKRegion::Make2D(0, 0, 16, 16), 0));
    struct Texel
    {
        int x, y;
        uint8_t rgba[4];
    };
    // Inside the first 8 x 8 corner red is x / 7 and green y / 7, so (7, 0) is full red with no
    // green and (7, 7) has both, with blue and alpha at full. Texel (8, 0) lies outside that
    // corner and keeps the zero from MakeTarget.
    const Texel expected[] = {{0, 0, {0, 0, 255, 255}}, {7, 0, {255, 0, 255, 255}}, {7, 7, {255, 255, 255, 255}}, {8, 0, {0, 0, 0, 0}}};
    for (const Texel& t : expected)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(texels[size_t(t.y * 16 + t.x) * 4 + size_t(c)], t.rgba[c], 1) << "texel " << t.x << "," << t.y << " channel " << c;
}

// A dispatch in the middle of a frame, before the frame's pass opened or inside it: the frame keeps its clear and
// is presented, and the kernel's writes are read back.
TEST_F(MetalCompute, ADispatchMidFrameKeepsTheFramesClear)
{
    MakeProgram();
    MakeTarget();
    MakeBuffer(kValuesID, 16 * 8 * 8 * 4);
    struct Case
    {
        const char* name;
        bool passOpen;
    };
    // In the first case the clear has been asked for but no pass has taken it yet when the
    // dispatch arrives. In the second the pass is already open and is interrupted by the compute
    // work. Both must end in the same picture.
    for (const Case& c : {Case{"clear pending", false}, Case{"pass open", true}})
    {
        device->BeginFrame();
        device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        if (c.passOpen)
            device->EnsureRenderPass();
        Bind();
        device->DispatchComputeProgram(program, 2, 1, 1);
        const std::vector<uint8_t> pixels = PresentAndRead();
        ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight * 4)) << c.name;
        // BGRA: blue first.
        EXPECT_EQ(int(pixels[0]), 255) << c.name;
        // The last pixel as well as the first, so that a clear which reached just a part of the
        // image is noticed.
        EXPECT_EQ(int(pixels[(kWidth * kHeight - 1) * 4]), 255) << c.name;
        EXPECT_EQ(Written(Values(16 * 8 * 8)), 16u * 8 * 8) << c.name;
    }
}

// The content builder makes the kernel from its GLSL ES text (the blob and the layer's program), and the device
// runs what it made; text the tools refuse gives a reason, no program.
TEST_F(MetalCompute, TheContentBuilderMakesAKernelFromItsGlslEsTextThatTheDeviceRuns)
{
    const std::string source = metalkit_test::ReadFile(velmo_test_paths::TestPath("VELMO_METAL_TEST_KERNEL_SOURCE"));
    ASSERT_FALSE(source.empty());
    MetalComputeProgram built;
    std::string error;
    ASSERT_TRUE(BuildMetalComputeProgram(source, built, error)) << error;
    EXPECT_EQ(built.threadGroupSize[0] * 100 + built.threadGroupSize[1] * 10 + built.threadGroupSize[2], 888);
    EXPECT_NE(built.text.find("kernel void computeMain("), std::string::npos);
    MTKShaderFunctionCode code;
    code.name = "computeMain";
    code.type = kMTKFunctionTypeKernel;
    code.entryPoint = "main";
    code.spirv = built.spirv;
    // A blob carries the text but not the code; the layer finds the code by that text. Without
    // this entry, Create would fail as it does for a text that is not in the table.
    MTKShaderTable::Register(built.text.data(), built.text.size(), {code});
    program = Create(MetalComputeProgramBlob(built));
    ASSERT_NE(program, nullptr) << Console();
    MakeTarget();
    MakeBuffer(kValuesID, 16 * 8 * 8 * 4);
    Bind();
    device->DispatchComputeProgram(program, 2, 1, 1);
    EXPECT_EQ(Written(Values(16 * 8 * 8)), 16u * 8 * 8);

    const char* refused[] = {
        "#version 310 es\nlayout(local_size_x = 4) in;\nvoid main() { undefinedName = 1; }\n",
        "not a program at all",
        "#version 310 es\nprecision highp float;\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n",
    };
    // The three fail for different reasons: an undeclared name inside a compute shader, text that
    // is no GLSL, and a fragment shader that is valid but not a kernel.
    for (const char* text : refused)
    {
        MetalComputeProgram none;
        // Cleared each time, as the reason left by the previous text would satisfy the check that
        // there is one.
        error.clear();
        EXPECT_FALSE(BuildMetalComputeProgram(text, none, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(MetalCompute, ATextureBoundAtAnotherSlotIsNotTheOneTheKernelWrites)
{
    MakeProgram();
    MakeTarget();
    MakeBuffer(kValuesID, 16 * 8 * 8 * 4);
    // Slot 2: the kernel's texture 3 has nothing bound, so the device skips the dispatch before the layer sees it.
    Bind(0x80000002u);
    device->DispatchComputeProgram(program, 2, 1, 1);
    // The buffer started zeroed and no index * 3 + 5 is zero, so a count of 0 means that the
    // kernel did not run.
    EXPECT_EQ(Written(Values(16 * 8 * 8)), 0u);
    EXPECT_NE(Console().find("Metal: compute dispatch skipped: the kernel writes texture index 3, but no texture is bound"), std::string::npos)
        << Console();
}

// A render texture made for random writes is a texture kernels write; resources the kernel cannot take are
// refused by the device with a message, and nothing is dispatched (the layer never sees the dispatch).
TEST_F(MetalCompute, KernelsWriteRandomWriteRenderTexturesAndUnfitResourcesSkipTheDispatch)
{
    MakeProgram();
    struct Case
    {
        const char* name;
        int format;
        uint32_t surfaceFlags;  // 0x10: made for random writes, 0x4: sRGB
        int samples;
        bool bindValues;
        uint32_t constantBytes;
        const char* message;  // null: dispatched
    };
    const Case cases[] = {
        {"a random-write render texture", 7, 0x10, 1, true, 16, nullptr},
        {"a render texture without random writes", 7, 0, 1, true, 16, "writes texture index 3, but the texture was not made for random writes"},
        {"an sRGB random-write render texture", 7, 0x14, 1, true, 16, "writes texture index 3, but the device cannot write the texture's format from shaders"},
        {"no buffer at the kernel's buffer index", 7, 0x10, 1, false, 16, "reads buffer index 1, which has no buffer bound"},
        {"constants shorter than the kernel's block", 7, 0x10, 1, true, 8, "reads 16 bytes at buffer index 0, but the buffer bound there has 8"},
    };
    // Each case makes a surface and a buffer under the same ids as the one before, so both are
    // removed at the end of the loop body.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The surface's texture goes under the id that Bind uses, so it takes the place of
        // MakeTarget's texture here.
        RenderSurfaceHandle surface = device->CreateRenderColorSurface(c.samples > 1 ? 0 : kTargetTextureID, 16, 16, c.samples, 1, 2, c.format,
                                                                       c.surfaceFlags);
        ASSERT_NE(surface, nullptr) << Console();
        MakeBuffer(kValuesID, 16 * 8 * 8 * 4);
        const std::vector<uint32_t> zeros(16 * 8 * 8, 0);
        device->SetComputeBufferData(int32_t(kValuesID), zeros.data(), zeros.size() * 4, 0);
        // Emptied after the setup, so that the output checked below comes from binding,
        // dispatching and reading back.
        Console().clear();
        Bind(0x80000003u, c.bindValues, c.constantBytes);
        device->DispatchComputeProgram(program, 2, 1, 1);
        EXPECT_EQ(Written(Values(zeros.size())), c.message == nullptr ? zeros.size() : 0u);
        if (c.message == nullptr)
        {
            EXPECT_EQ(Console(), "");
            const MetalTextureRecord* record = device->FindTexture(kTargetTextureID);
            ASSERT_NE(record, nullptr);
            std::vector<uint8_t> texels(16 * 16 * 4);
            ASSERT_TRUE(record->texture->getBytes(texels.data(), 16 * 4, MTKRegion::Make2D(0, 0, 16, 16), 0));
            // The kernel's first group writes its 8x8 corner: (x / 7, y / 7, 1, 1).
            EXPECT_NEAR(texels[(7 * 16 + 7) * 4 + 0], 255, 1);
            EXPECT_NEAR(texels[(7 * 16 + 7) * 4 + 1], 255, 1);
            // Texel (7, 0) has full red and no green, which tells the two directions apart; (7, 7)
            // above has both at full and could not.
            EXPECT_NEAR(texels[7 * 4 + 0], 255, 1);
            EXPECT_NEAR(texels[7 * 4 + 1], 0, 1);
        }
        else
            EXPECT_EQ(Console().find(std::string("Metal: compute dispatch skipped: the kernel ") + c.message), 0u) << Console();
        device->DestroyRenderSurface(surface);
        device->DeleteBuffer(buffers.back());
        // Takes the deleted buffer out of the list, which TearDown would otherwise delete a second
        // time.
        buffers.pop_back();
    }
}

TEST_F(MetalCompute, ASecondDispatchWithoutSetComputeProgramIsNotEncoded)
{
    MakeProgram();
    MakeTarget();
    MakeBuffer(kValuesID, 16 * 8 * 8 * 4);
    Bind();
    device->DispatchComputeProgram(program, 2, 1, 1);
    EXPECT_EQ(Written(Values(16 * 8 * 8)), 16u * 8 * 8);
    const std::vector<uint32_t> zeros(16 * 8 * 8, 0);
    // Puts the zeros back, because a second run of the kernel would write the same values and
    // could not be told from the first.
    device->SetComputeBufferData(int32_t(kValuesID), zeros.data(), zeros.size() * 4, 0);
    device->DispatchComputeProgram(program, 2, 1, 1);
    EXPECT_EQ(Values(16 * 8 * 8), zeros) << "the encoder ended with the first dispatch";
    Bind();
    device->DispatchComputeProgram(program, 2, 1, 1);
    EXPECT_EQ(Written(Values(16 * 8 * 8)), 16u * 8 * 8) << "a new SetComputeProgram dispatches again";
}

TEST_F(MetalCompute, IndirectDispatchReadsItsArgumentsOnTheGpu)
{
    // Makes sure that the default profile really takes the GPU path, as CheckIndirect expects the
    // same results from both.
    ASSERT_TRUE(GraphicsCapsInstance().metal.hasIndirectDraw);
    CheckIndirect();
}

TEST_F(MetalComputeCpuIndirect, IndirectDispatchReadsItsArgumentsOnTheCpu)
{
    // The counterpart of the check above: with this profile the arguments must come through the
    // CPU path.
    ASSERT_FALSE(GraphicsCapsInstance().metal.hasIndirectDraw);
    CheckIndirect();
}

TEST_F(MetalCompute, CopyCountCopiesTheCounterOnTheGpuAndRefusesPlacesOutsideTheDestination)
{
    const uint32_t kCounted = 81, kDestination = 82;
    MakeBuffer(kCounted, 64, 0x20 | 0x10);
    MakeBuffer(kDestination, 16);
    // 77 is none of the marks 1 to 4, so the word that received the counter can be picked out.
    device->SetComputeBufferCounterValue(int32_t(kCounted), 77);
    const uint32_t marks[4] = {1, 2, 3, 4};
    device->SetComputeBufferData(int32_t(kDestination), marks, sizeof(marks), 0);
    struct Case
    {
        const char* name;
        uint32_t offset;
        bool copied;
    };
    const Case cases[] = {{"word 2", 8, true}, {"the last word", 12, true}, {"past the end", 16, false}, {"unaligned", 6, false}};
    // The counter is one 4-byte word in a 16-byte destination: offset 12 ends exactly at 16,
    // offset 16 would end at 20, and 6 is not a multiple of 4.
    for (const Case& c : cases)
    {
        device->SetComputeBufferData(int32_t(kDestination), marks, sizeof(marks), 0);
        Console().clear();
        device->CopyComputeBufferCount(int32_t(kCounted), int32_t(kDestination), c.offset);
        uint32_t read[4] = {};
        device->GetComputeBufferData(int32_t(kDestination), read, sizeof(read), 0);
        // Compares all four words, so that a copy must change the word at its offset and leave the
        // other three, and a refused one must change none.
        for (uint32_t w = 0; w < 4; ++w)
            EXPECT_EQ(read[w], c.copied && w * 4 == c.offset ? 77u : marks[w]) << c.name << " word " << w;
        EXPECT_EQ(Console().find("Metal: ComputeBuffer.CopyCount refused"), c.copied ? std::string::npos : 0u) << c.name << ": " << Console();
    }
}

// The SPIR-V the build made of one of the layer's test kernels (empty when it is missing).
std::vector<uint32_t> BuiltSpirv(const char* name)
{
    const std::string bytes = metalkit_test::ReadFile(std::string(velmo_test_paths::TestPath("VELMO_METALKIT_TEST_SHADERS")) + "/" + name);
    // SPIR-V is a stream of 32-bit words. A missing file leaves the vector empty, and the tests
    // stop on that.
    std::vector<uint32_t> spirv(bytes.size() / 4);
    memcpy(spirv.data(), bytes.data(), spirv.size() * 4);
    return spirv;
}

TEST(MetalComputeKernelInterface, TheKernelsResourcesAndGroupSizeComeFromItsCode)
{
    const std::vector<uint32_t> spirv = BuiltSpirv("fill.comp.spv");
    ASSERT_FALSE(spirv.empty());
    std::vector<MTKComputeResource> resources;
    uint32_t local[3];
    std::string reason;
    ASSERT_TRUE(MTKSpirvComputeInterface(spirv, resources, local, reason)) << reason;
    EXPECT_EQ(local[0] * 100 + local[1] * 10 + local[2], 888u);
    ASSERT_EQ(resources.size(), 3u);
    std::map<uint32_t, VkDescriptorType> byBinding;
    for (const MTKComputeResource& r : resources)
        byBinding[r.binding] = r.type;
    EXPECT_EQ(byBinding[0], VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
    EXPECT_EQ(byBinding[1], VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    // Buffers keep their index as the binding, while the image that the device calls texture index
    // 3 is found at 35, which is 32 higher.
    EXPECT_EQ(byBinding[35], VK_DESCRIPTOR_TYPE_STORAGE_IMAGE);
    // The 16 bytes at binding 0 are the four 32-bit constants that Bind passes, and the reason why
    // a constant buffer of 8 bytes is refused.
    for (const MTKComputeResource& r : resources)
        EXPECT_EQ(r.minimumBytes, r.binding == 0 ? 16u : 0u) << "binding " << r.binding << ": a runtime array alone needs no bytes";
    // Cut anywhere inside an instruction, or with the magic damaged, the module is refused, never read past.
    for (size_t words : {size_t(0), size_t(4), size_t(6), spirv.size() / 2 + 1})
    {
        std::vector<uint32_t> cut(spirv.begin(), spirv.begin() + long(std::min(words, spirv.size())));
        // The upper half of an instruction's first word is its length in words. Setting it to
        // 0xFFFF while keeping the opcode below makes the sixth word claim 65535 words where one
        // is left.
        if (cut.size() > 5)
            cut.back() = 0xFFFF0000u | (cut.back() & 0xFFFFu);  // a word count past the end
        EXPECT_FALSE(MTKSpirvComputeInterface(cut, resources, local, reason)) << words << " words";
    }
}

// The bytes a block's fixed members take, from the member offsets, array and matrix strides and row-major
// decorations of its code: what a bound buffer must hold at least.
TEST(MetalComputeKernelInterface, ABlocksFixedMembersGiveTheBytesItsBufferMustHold)
{
    const std::vector<uint32_t> spirv = BuiltSpirv("blocks.comp.spv");
    ASSERT_FALSE(spirv.empty());
    std::vector<MTKComputeResource> resources;
    uint32_t local[3];
    std::string reason;
    ASSERT_TRUE(MTKSpirvComputeInterface(spirv, resources, local, reason)) << reason;
    std::map<uint32_t, uint64_t> minimum;
    for (const MTKComputeResource& r : resources)
        minimum[r.binding] = r.minimumBytes;
    // Compares the whole map, so a binding too many or too few fails the test just as a wrong size
    // does.
    EXPECT_EQ(minimum, (std::map<uint32_t, uint64_t>{{0, 176}, {2, 16}}));
}
}
