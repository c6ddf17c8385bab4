/*
 * Checks when a pipeline cache lookup reuses a pipeline, makes a new one or gives null. The
 * fixture prepares a vertex and a fragment program, a vertex layout and a format set; Key() joins
 * them with a blend state, input mask, first buffer and stride, and Get() takes that key beside
 * the two programs themselves. Creations() and Size() then tell a hit from a new attempt, and two
 * tests go on to draw with the pipeline and read the presented pixels. Keys name programs by
 * serial, which is what the tests on freed and forgotten programs rest on.
 */
#include <cstring>
#include <string>
#include <vector>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKPipelineStates.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/MetalPipelineCache.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/VertexChannels.h"

namespace
{
using metal_device_test::MetalDeviceTest;

class MetalPipelines : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        // Without a device the programs cannot be built, so the fields keep their initial values.
        if (device == nullptr)
            return;
        const std::string vertexText = metalkit_test::RegisterBuiltShader("solid.vert", kMTKFunctionTypeVertex);
        const std::string fragmentText = metalkit_test::RegisterBuiltShader("solid.frag", kMTKFunctionTypeFragment);
        vertex = GpuProgramMetal::CreateFromSource(layerDevice, 1, vertexText.data(), vertexText.size(), "main0");
        fragment = GpuProgramMetal::CreateFromSource(layerDevice, 2, fragmentText.data(), fragmentText.size(), "main0");
        // The tests read this name back as the pipeline's label, which shows which fragment
        // program a pipeline was made of.
        fragment->SetName("solid");
        // Indexed by channel, with the attribute location in the vertex function as the value; -1
        // marks a channel without one.
        vertex->channelLocations[0] = 0;  // position
        vertex->channelLocations[2] = 1;  // colour
        // Both channels share stream 0: two floats of position at offset 0, then four floats of
        // colour at offset 8. One vertex is 8 + 16 = 24 bytes, the stride most keys below pass.
        layout.channels[0] = ChannelInfo{0, 0, 0, 2};
        layout.channels[2] = ChannelInfo{0, 8, 0, 4};
        MetalRenderPassFormatSet set;
        // Fields not set below must be zero, so that equal sets are also equal as bytes.
        memset(&set, 0, sizeof(set));
        set.color[0] = kMTKPixelFormatBGRA8Unorm;
        set.depth = kMTKPixelFormatDepth32Float_Stencil8;
        set.stencil = kMTKPixelFormatDepth32Float_Stencil8;
        set.sampleCount = 1;
        set.colorCount = 1;
        // Keys carry this index instead of the formats, so the set has to be registered before
        // Key() is called.
        formatSet = cache.FormatSetIndex(set);
    }
    void TearDown() override
    {
        // The cache is emptied while the programs and the device its pipelines were made with
        // still exist.
        cache.Clear();
        VELMO_DELETE(vertex, kMemShader);
        VELMO_DELETE(fragment, kMemShader);
        MetalDeviceTest::TearDown();
    }
    // A triangle over the target drawn with the pipeline, whose default stream (white) is bound: white where it lies.
    void ExpectWhiteTriangle(MTKRenderPipelineState* pipeline, uint32_t firstBuffer)
    {
        // The corners (-1, -1), (-1, 3) and (3, -1) make one triangle that covers the whole clip
        // square, so any pixel of the target can be sampled.
        const float positions[] = {-1, -1, -1, 3, 3, -1};
        // A single four-float value, shared by all three vertices.
        const float ones[] = {1, 1, 1, 1};
        const float transform[] = {1, 1, 0, 0};
        MTKRef<MTKBuffer> vertices = MTKRef<MTKBuffer>::Adopt(layerDevice->newBufferWithBytes(positions, sizeof(positions)));
        MTKRef<MTKBuffer> white = MTKRef<MTKBuffer>::Adopt(layerDevice->newBufferWithBytes(ones, sizeof(ones)));
        device->BeginFrame();
        // Cleared to opaque black: the colour bytes checked below can reach 255 only through the
        // draw.
        device->Clear(1 | 2 | 4, ColorRGBAf{0, 0, 0, 1}, 1.0f, 0);
        MTKRenderCommandEncoder* encoder = device->CommandContext().RenderEncoder();
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_NE(encoder, nullptr);
        encoder->setRenderPipelineState(pipeline);
        encoder->setVertexBuffer(vertices.get(), 0, firstBuffer);
        // The default stream is bound four places after the first vertex buffer. With firstBuffer
        // 2 the vertices are at 2 and white at 6.
        encoder->setVertexBuffer(white.get(), 0, firstBuffer + 4);
        // Index 1 is taken by these bytes, in the same table as the vertex buffers. A pipeline
        // drawn here therefore needs a firstBuffer other than 1, which is why the drawing tests
        // pass 2.
        encoder->setVertexBytes(transform, sizeof(transform), 1);
        encoder->drawPrimitives(kMTKPrimitiveTypeTriangle, 0, 3);
        device->PresentFrame();
        const std::vector<uint8_t> pixels = PresentedPixels();
        ASSERT_FALSE(pixels.empty());
        // Samples the pixel at column 5 of row 4, four bytes per pixel.
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(pixels[4 * (kWidth * 4 + 5) + channel], 255) << channel;
    }
    MetalRenderPipelineKey Key(const DeviceBlendState* blend, uint32_t inputMask, uint32_t firstBuffer, uint32_t stride)
    {
        MetalRenderPipelineKey key;
        // Keys are compared as bytes, so padding and unused strides must be zero too; otherwise
        // two equal keys could differ.
        memset(&key, 0, sizeof(key));
        key.vertexProgram = vertex->Serial();
        key.fragmentProgram = fragment->Serial();
        key.layout = &layout;
        key.blend = reinterpret_cast<const MetalBlendState*>(blend);
        // The first buffer starts at bit 1 and the input mask at bit 6, so firstBuffer must stay
        // below 32 or it runs into the mask. With firstBuffer 1 and mask 0x5 (channels 0 and 2)
        // this gives 2 | 320 = 322.
        key.packed = (firstBuffer << 1) | (inputMask << 6);
        key.formatSet = formatSet;
        key.strides[0] = stride;
        return key;
    }

    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    // Keys hold the address of this layout, not its contents. The tests that alter it do so before
    // their first lookup, since a later change would leave the key's bytes as they were.
    VertexChannelLayout layout;
    MetalPipelineCache cache;
    uint32_t formatSet = 0;
};

TEST_F(MetalPipelines, EqualBlendBytesGiveOneStateAndOnePipeline)
{
    GfxBlendState alpha;
    alpha.srcBlend[0] = 5;
    alpha.dstBlend[0] = 10;
    GfxBlendState same = alpha;
    MTKRenderPipelineState* first = cache.Get(layerDevice, Key(device->CreateBlendState(alpha), 0x5, 1, 24), vertex, fragment);
    // The key holds the blend state's address, so this key equals the first one only if
    // CreateBlendState returns the same pointer for equal contents.
    MTKRenderPipelineState* second = cache.Get(layerDevice, Key(device->CreateBlendState(same), 0x5, 1, 24), vertex, fragment);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.Creations(), 1u);
    EXPECT_TRUE(first->blendingEnabled(0));
    EXPECT_STREQ(first->label(), "solid");
}

TEST_F(MetalPipelines, ADefaultFirstEntryKeepsBlendingOffWithoutPerTargetBlending)
{
    GfxBlendState state;
    state.srcBlend[1] = 5;  // only entry 1 differs, and entry 0 serves every target
    MTKRenderPipelineState* pipeline = cache.Get(layerDevice, Key(device->CreateBlendState(state), 0x5, 1, 24), vertex, fragment);
    ASSERT_NE(pipeline, nullptr);
    EXPECT_FALSE(pipeline->blendingEnabled(0));
}

// Blending asked of an attachment whose format cannot blend (as on the devices the back end runs on) is left off with
// the message; the pipeline is still made, so its draws write without blending.
TEST_F(MetalPipelines, BlendingIsLeftOffWithAMessageWhereTheFormatCannotBlend)
{
    struct Row
    {
        MTKPixelFormat format;
        bool blends;
    };
    const Row rows[] = {{kMTKPixelFormatBGRA8Unorm, true}, {kMTKPixelFormatRGBA16Float, true}, {kMTKPixelFormatR32Float, true},
                        {kMTKPixelFormatRGBA32Float, false}};
    GfxBlendState alpha;
    alpha.srcBlend[0] = 5;
    alpha.dstBlend[0] = 10;
    // One blend state serves all rows, so the colour format is what decides the outcome.
    const DeviceBlendState* blend = device->CreateBlendState(alpha);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "pixel format " << int(row.format));
        MetalRenderPassFormatSet set;
        memset(&set, 0, sizeof(set));
        set.color[0] = row.format;
        set.sampleCount = 1;
        set.colorCount = 1;
        // Key() reads the fixture's formatSet, so it is replaced before the key is built.
        formatSet = cache.FormatSetIndex(set);
        // Emptied for each row, so that a message from an earlier format is not taken for this
        // one's.
        metal_device_test::Console().clear();
        MTKRenderPipelineState* pipeline = cache.Get(layerDevice, Key(blend, 0x5, 1, 24), vertex, fragment);
        ASSERT_NE(pipeline, nullptr) << metal_device_test::Console();
        EXPECT_EQ(pipeline->blendingEnabled(0), row.blends);
        const std::string message = "Metal: Blending not supported for format " + std::to_string(int(row.format)) + "\n";
        EXPECT_EQ(metal_device_test::Console().find(message) != std::string::npos, !row.blends) << metal_device_test::Console();
    }
}

TEST_F(MetalPipelines, AFailedKeyIsNotTriedAgain)
{
    layout.channels[2] = ChannelInfo{0, 8, 13, 4};  // colour in a format no vertex format stands for
    const MetalRenderPipelineKey key = Key(nullptr, 0x5, 1, 24);
    metal_device_test::Console().clear();
    EXPECT_EQ(cache.Get(layerDevice, key, vertex, fragment), nullptr);
    EXPECT_EQ(cache.Get(layerDevice, key, vertex, fragment), nullptr);
    // The failed attempt counts as a creation, so a second attempt would make this 2.
    EXPECT_EQ(cache.Creations(), 1u);
    EXPECT_NE(metal_device_test::Console().find("Metal: Error creating pipeline state ("), std::string::npos) << metal_device_test::Console();
}

TEST_F(MetalPipelines, WideStridesAndManyFormatSetsKeepTheirOwnKeys)
{
    const MetalRenderPipelineKey narrow = Key(nullptr, 0x5, 1, 24);
    MetalRenderPipelineKey wide = narrow;
    // 280 and 24 have the same low byte, so a key that kept strides in 8 bits would confuse the
    // two. The format set below is moved by 256 for the same reason.
    wide.strides[0] = 24 + 256;
    MetalRenderPipelineKey otherSet = narrow;
    otherSet.formatSet = narrow.formatSet + 256;
    EXPECT_NE(memcmp(&narrow, &wide, sizeof(narrow)), 0);
    EXPECT_NE(memcmp(&narrow, &otherSet, sizeof(narrow)), 0);
    EXPECT_EQ(cache.Get(layerDevice, otherSet, vertex, fragment), nullptr) << "a set index never handed out makes nothing";
}

TEST_F(MetalPipelines, AMeshWithoutColourReadsWhiteFromTheDefaultStream)
{
    // A dimension of 0 means the mesh has no colour; what remains is two floats of position, hence
    // the stride of 8. The mask still asks for channel 2.
    layout.channels[2] = ChannelInfo{0, 0, 0, 0};
    const uint32_t firstBuffer = 2;
    MTKRenderPipelineState* pipeline = cache.Get(layerDevice, Key(nullptr, 0x5, firstBuffer, 8), vertex, fragment);
    ASSERT_NE(pipeline, nullptr);
    ExpectWhiteTriangle(pipeline, firstBuffer);
}
}

namespace
{
// The pass's channels leave out an input the vertex function reads (its colour): it reads the default stream's
// white, as OpenGL ES reads a disabled attribute's constant, instead of the pipeline being refused.
TEST_F(MetalPipelines, AnInputThePassDoesNotNameReadsTheDefaultStream)
{
    vertex->channelLocations[2] = -1;
    metal_device_test::Console().clear();
    const uint32_t firstBuffer = 2;
    // The layout still describes a colour, but mask 0x1 names channel 0 alone.
    MTKRenderPipelineState* pipeline = cache.Get(layerDevice, Key(nullptr, 0x1, firstBuffer, 8), vertex, fragment);
    ASSERT_NE(pipeline, nullptr) << metal_device_test::Console();
    ExpectWhiteTriangle(pipeline, firstBuffer);
}

// A program freed without the device hearing of it (deleted while no device was current) and another made at the
// same address: the new one's key must not find the pipeline made of the old one's function and vertex inputs.
TEST_F(MetalPipelines, AProgramMadeWhereAFreedOneWasGetsAPipelineOfItsOwn)
{
    // Built now because Key() reads the serial from the fragment program, which is about to be
    // freed.
    const MetalRenderPipelineKey oldKey = Key(nullptr, 0x5, 1, 24);
    MTKRenderPipelineState* old = cache.Get(layerDevice, oldKey, vertex, fragment);
    ASSERT_NE(old, nullptr);
    // Kept for comparison only; it is not dereferenced after the delete.
    const void* freedAddress = fragment;
    const uint64_t freedSerial = fragment->Serial();
    VELMO_DELETE(fragment, kMemShader);
    // The allocator hands the freed block out again for a program of the same size (tried a few times, as other
    // allocations may take it first); the keys must differ either way.
    const std::string fragmentText = metalkit_test::RegisterBuiltShader("solid.frag", kMTKFunctionTypeFragment);
    // Programs that landed elsewhere stay alive until the end of the test, so the allocator cannot
    // offer their addresses again in the next try.
    std::vector<GpuProgramMetal*> others;
    // Stored in the fixture's field, which TearDown deletes, so it must not keep pointing at the
    // freed program.
    fragment = GpuProgramMetal::CreateFromSource(layerDevice, 2, fragmentText.data(), fragmentText.size(), "main0");
    for (int i = 0; i < 8 && static_cast<const void*>(fragment) != freedAddress; ++i)
    {
        others.push_back(fragment);
        fragment = GpuProgramMetal::CreateFromSource(layerDevice, 2, fragmentText.data(), fragmentText.size(), "main0");
    }
    SCOPED_TRACE(static_cast<const void*>(fragment) == freedAddress ? "made at the freed address" : "the allocator gave another address");
    fragment->SetName("second");
    EXPECT_NE(fragment->Serial(), freedSerial);
    // The key carries the freed serial while the program passed beside it has another.
    EXPECT_EQ(cache.Get(layerDevice, oldKey, vertex, fragment), nullptr) << "a key naming the freed program serves no other program";
    MTKRenderPipelineState* made = cache.Get(layerDevice, Key(nullptr, 0x5, 1, 24), vertex, fragment);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->label(), "second") << "made of the new program, not found from the old one";
    // One for the old program and one for the new; the refused lookup adds none.
    EXPECT_EQ(cache.Creations(), 2u);
    for (GpuProgramMetal* other : others)
        VELMO_DELETE(other, kMemShader);
}

// Destroying a program drops the pipelines made of it (and only those).
TEST_F(MetalPipelines, ForgettingAProgramDropsOnlyItsPipelines)
{
    ASSERT_NE(cache.Get(layerDevice, Key(nullptr, 0x5, 1, 24), vertex, fragment), nullptr);
    // The stride alone differs, which gives the same two programs a second pipeline.
    ASSERT_NE(cache.Get(layerDevice, Key(nullptr, 0x5, 1, 32), vertex, fragment), nullptr);
    const std::string fragmentText = metalkit_test::RegisterBuiltShader("solid.frag", kMTKFunctionTypeFragment);
    GpuProgramMetal* other = GpuProgramMetal::CreateFromSource(layerDevice, 2, fragmentText.data(), fragmentText.size(), "main0");
    MetalRenderPipelineKey otherKey = Key(nullptr, 0x5, 1, 24);
    // Key() fills in the fixture's fragment program, so the serial is replaced to match the
    // program passed to Get().
    otherKey.fragmentProgram = other->Serial();
    ASSERT_NE(cache.Get(layerDevice, otherKey, vertex, other), nullptr);
    EXPECT_EQ(cache.Size(), 3u);
    cache.Forget(fragment);
    // Both strides of the forgotten program are gone: 3 - 2 = 1.
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_NE(cache.Get(layerDevice, otherKey, vertex, other), nullptr);
    EXPECT_EQ(cache.Creations(), 3u) << "the other program's pipeline was kept";
    // Forget() takes the program itself, so it comes before the delete.
    cache.Forget(other);
    EXPECT_EQ(cache.Size(), 0u);
    VELMO_DELETE(other, kMemShader);
}
}
