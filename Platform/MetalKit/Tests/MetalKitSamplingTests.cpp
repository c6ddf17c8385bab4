// Textures in shaders: a fragment function samples the texture and sampler bound at its index; a draw whose
// function samples an index with nothing bound is refused with a message; samplers check their settings.
#include <cstring>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKError.h"
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/MTKPipelineStates.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Platform/MetalKit/MTKSamplerState.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"

namespace
{
using metalkit_test::DeviceTest;

// The refs the helpers hand out are locals of each test body, so they let go before TearDown
// compares the count of live objects with the one taken in SetUp. An object kept in a fixture
// field would still be alive at that check and fail the test.
class MetalKitSampling : public DeviceTest
{
protected:
    // The usage is left to the caller because the two roles differ: the tests give sampled sources
    // ShaderRead and drawn targets RenderTarget. The last argument of Texture2D asks for no
    // mipmaps, so level 0 is the whole texture.
    MTKRef<MTKTexture> MakeTexture(MTKPixelFormat format, uint32_t width, uint32_t height, uint32_t usage)
    {
        MTKRef<MTKTextureDescriptor> descriptor = MTKRef<MTKTextureDescriptor>::Adopt(MTKTextureDescriptor::Texture2D(format, width, height, false));
        descriptor->usage = usage;
        return MTKRef<MTKTexture>::Adopt(device->newTextureWithDescriptor(descriptor.get()));
    }

    // Gives an empty ref when a library cannot be made, and leaves the reporting to Draw. The
    // checks inside are EXPECT, not ASSERT, because a gtest ASSERT returns without a value and
    // cannot stand in a function that returns one.
    MTKRef<MTKRenderPipelineState> TexturedPipeline()
    {
        // Registration comes first: it files the built SPIR-V under the Metal text, and that same
        // text is then the source handed to newLibraryWithSource. The text is empty when the build
        // left no shader files.
        const std::string vertexText = metalkit_test::RegisterBuiltShader("textured.vert", kMTKFunctionTypeVertex);
        const std::string fragmentText = metalkit_test::RegisterBuiltShader("textured.frag", kMTKFunctionTypeFragment);
        MTKError* error = nullptr;
        MTKRef<MTKLibrary> vertexLibrary = MTKRef<MTKLibrary>::Adopt(device->newLibraryWithSource(vertexText.c_str(), &error));
        MTKRef<MTKLibrary> fragmentLibrary = MTKRef<MTKLibrary>::Adopt(device->newLibraryWithSource(fragmentText.c_str(), &error));
        // The functions below are fetched through both refs, so an empty one has to stop here.
        if (!vertexLibrary || !fragmentLibrary)
            return MTKRef<MTKRenderPipelineState>();
        MTKRef<MTKFunction> vertex = MTKRef<MTKFunction>::Adopt(vertexLibrary->newFunctionWithName("main0"));
        MTKRef<MTKFunction> fragment = MTKRef<MTKFunction>::Adopt(fragmentLibrary->newFunctionWithName("main0"));
        // The mask has one bit per texture index: sampling index 0 gives 1 << 0 = 1. This is what
        // lets a draw know which bindings it needs, so the refusal test below depends on it.
        EXPECT_EQ(fragment->textureMask(), 1u) << "fragment texture 0 is sampled";
        EXPECT_EQ(vertex->textureMask(), 0u);
        MTKRef<MTKRenderPipelineDescriptor> descriptor = MTKRef<MTKRenderPipelineDescriptor>::Adopt(new MTKRenderPipelineDescriptor());
        descriptor->setVertexFunction(vertex.get());
        descriptor->setFragmentFunction(fragment.get());
        // Has to agree with the target given to Draw; the tests here make their targets in this
        // same format.
        descriptor->colorAttachments[0].pixelFormat = kMTKPixelFormatRGBA8Unorm;
        MTKVertexDescriptor* vertexDescriptor = descriptor->vertexDescriptor();
        // This layout mirrors the vertex array in Draw: two position floats at byte 0 and two
        // texture coordinate floats at byte 8, both from buffer 0. Four floats of 4 bytes make the
        // stride of 16. Change the array and these three lines together.
        vertexDescriptor->attributes[0] = {kMTKVertexFormatFloat2, 0, 0};
        vertexDescriptor->attributes[1] = {kMTKVertexFormatFloat2, 8, 0};
        vertexDescriptor->layouts[0].stride = 16;
        return MTKRef<MTKRenderPipelineState>::Adopt(device->newRenderPipelineStateWithDescriptor(descriptor.get(), &error));
    }

    // Nothing is set on the descriptor, so the tests lean on its default filters taking the
    // nearest texel. A linear default would blend texels wherever a pixel falls between two of
    // them.
    MTKRef<MTKSamplerState> PointSampler()
    {
        MTKRef<MTKSamplerDescriptor> descriptor = MTKRef<MTKSamplerDescriptor>::Adopt(new MTKSamplerDescriptor());
        return MTKRef<MTKSamplerState>::Adopt(device->newSamplerStateWithDescriptor(descriptor.get()));
    }

    // One full-target quad (two triangles, texture coordinates 0..1 with v down) drawn with the textures the
    // setup binds; the target's bytes after it.
    template <typename Setup>
    std::vector<uint8_t> Draw(MTKTexture* target, Setup&& setup, uint32_t* drawCount = nullptr)
    {
        // Made anew for every call, so a test that draws twice also registers the shaders twice.
        MTKRef<MTKRenderPipelineState> pipeline = TexturedPipeline();
        EXPECT_TRUE(pipeline);
        // Each row of four floats is x, y, u, v. Clip space has y up while v runs down, so the
        // corner (-1, 1) gets (0, 0) and the corner (-1, -1) gets (0, 1); row 0 of the texture
        // thus lands on row 0 of the target. The two triangles share the diagonal from (1, 1) to
        // (-1, -1).
        const float vertices[] = {-1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 1, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1};
        MTKRef<MTKBuffer> vertexBuffer = MTKRef<MTKBuffer>::Adopt(device->newBufferWithBytes(vertices, sizeof(vertices)));
        MTKRef<MTKCommandQueue> queue = MTKRef<MTKCommandQueue>::Adopt(device->newCommandQueue());
        MTKRef<MTKCommandBuffer> buffer = MTKRef<MTKCommandBuffer>::Adopt(queue->newCommandBuffer());
        MTKRef<MTKRenderPassDescriptor> pass = MTKRef<MTKRenderPassDescriptor>::Adopt(new MTKRenderPassDescriptor());
        pass->colorAttachments[0].setTexture(target);
        pass->colorAttachments[0].loadAction = kMTKLoadActionClear;
        pass->colorAttachments[0].storeAction = kMTKStoreActionStore;
        // Clearing alpha to 0 as well makes an undrawn pixel differ from the expected colours,
        // which all have a nonzero alpha.
        pass->colorAttachments[0].clearColor = {0, 0, 0, 0};
        MTKRef<MTKRenderCommandEncoder> encoder = MTKRef<MTKRenderCommandEncoder>::Adopt(buffer->newRenderCommandEncoder(pass.get()));
        // Without a pipeline or an encoder the draw is skipped but the function still commits and
        // returns a full-sized vector, so callers can index it. The caller's drawCount then keeps
        // the value it came with.
        if (pipeline && encoder)
        {
            encoder->setRenderPipelineState(pipeline.get());
            encoder->setVertexBuffer(vertexBuffer.get(), 0, 0);
            // The caller's bindings have to be in place before the draw, since that is where the
            // bound indices are checked against what the function samples.
            setup(encoder.get());
            encoder->drawPrimitives(kMTKPrimitiveTypeTriangle, 0, 6);
            // A refused draw does not raise this count, which is how a test tells a refusal from a
            // draw that left no visible trace.
            if (drawCount != nullptr)
                *drawCount = encoder->drawCount();
            encoder->endEncoding();
        }
        buffer->commit();
        // getBytes reads on the CPU, so the GPU has to be done with the target first; without the
        // wait the pixels could be those from before the pass.
        buffer->waitUntilCompleted();
        // Rows are packed without padding, 4 bytes a pixel, which holds for the RGBA8 targets used
        // here. A 4x4 target gives 64 bytes.
        std::vector<uint8_t> pixels(target->width() * target->height() * 4);
        target->getBytes(pixels.data(), target->width() * 4, MTKRegion::Make2D(0, 0, target->width(), target->height()), 0);
        return pixels;
    }
};

TEST_F(MetalKitSampling, AFragmentFunctionReadsTheTextureBoundAtItsIndex)
{
    // Four texels, one colour each; drawn point-sampled over a 4x4 target, each quarter takes one texel.
    MTKRef<MTKTexture> source = MakeTexture(kMTKPixelFormatRGBA8Unorm, 2, 2, kMTKTextureUsageShaderRead);
    // Row 0 is red then green, row 1 blue then white. The row pitch of 8 below is two texels of 4
    // bytes.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(source->replaceRegion(MTKRegion::Make2D(0, 0, 2, 2), 0, 0, texels, 8));
    MTKRef<MTKTexture> target = MakeTexture(kMTKPixelFormatRGBA8Unorm, 4, 4, kMTKTextureUsageRenderTarget);
    MTKRef<MTKSamplerState> sampler = PointSampler();
    ASSERT_TRUE(source && target && sampler);
    const std::vector<uint8_t> pixels = Draw(target.get(), [&](MTKRenderCommandEncoder* encoder) {
        encoder->setFragmentTexture(source.get(), 0);
        encoder->setFragmentSamplerState(sampler.get(), 0);
    });
    // Pixel (3, 0) starts at byte (0 * 4 + 3) * 4 = 12. Its centre lies at u = 3.5 / 4 = 0.875,
    // and 0.875 * 2 = 1.75 falls in texel column 1, so green is expected; pixel (0, 0) has u =
    // 0.125 and falls in column 0.
    auto at = [&](uint32_t x, uint32_t y) { return std::vector<uint8_t>(pixels.begin() + (y * 4 + x) * 4, pixels.begin() + (y * 4 + x) * 4 + 4); };
    EXPECT_EQ(at(0, 0), std::vector<uint8_t>(texels, texels + 4)) << "top left: texel (0, 0)";
    EXPECT_EQ(at(3, 0), std::vector<uint8_t>(texels + 4, texels + 8));
    EXPECT_EQ(at(0, 3), std::vector<uint8_t>(texels + 8, texels + 12));
    EXPECT_EQ(at(3, 3), std::vector<uint8_t>(texels + 12, texels + 16));
    EXPECT_EQ(NewErrors(), 0) << MTKLastValidationError();
}

// The single channel has to arrive in alpha with the colours at 0. Read as a plain red channel it
// would come out as 200, 0, 0, 255 instead.
TEST_F(MetalKitSampling, AnAlphaOnlyTextureIsReadAsAlpha)
{
    // One byte per texel, hence the row pitch of 1 in the write below.
    MTKRef<MTKTexture> source = MakeTexture(kMTKPixelFormatA8Unorm, 1, 1, kMTKTextureUsageShaderRead);
    const uint8_t alpha = 200;
    ASSERT_TRUE(source->replaceRegion(MTKRegion::Make2D(0, 0, 1, 1), 0, 0, &alpha, 1));
    MTKRef<MTKTexture> target = MakeTexture(kMTKPixelFormatRGBA8Unorm, 2, 2, kMTKTextureUsageRenderTarget);
    MTKRef<MTKSamplerState> sampler = PointSampler();
    const std::vector<uint8_t> pixels = Draw(target.get(), [&](MTKRenderCommandEncoder* encoder) {
        encoder->setFragmentTexture(source.get(), 0);
        encoder->setFragmentSamplerState(sampler.get(), 0);
    });
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 200}));
    EXPECT_EQ(NewErrors(), 0) << MTKLastValidationError();
}

// Each case leaves out one half of the pair, since sampling needs both the texture and the sampler
// at the index.
TEST_F(MetalKitSampling, ADrawThatSamplesAnUnboundIndexIsRefused)
{
    MTKRef<MTKTexture> source = MakeTexture(kMTKPixelFormatRGBA8Unorm, 1, 1, kMTKTextureUsageShaderRead);
    MTKRef<MTKTexture> target = MakeTexture(kMTKPixelFormatRGBA8Unorm, 2, 2, kMTKTextureUsageRenderTarget);
    MTKRef<MTKSamplerState> sampler = PointSampler();
    struct Case
    {
        const char* what;
        bool texture, sampler;
    } cases[] = {{"no texture", false, true}, {"no sampler", true, false}};
    for (const Case& c : cases)
    {
        // The error count runs on through the whole test, so the second case has to measure from
        // its own start.
        const int32_t before = NewErrors();
        // A start value other than 0 shows that the count was really written: had Draw skipped its
        // encoding, 99 would remain and the check for 0 would fail.
        uint32_t draws = 99;
        Draw(
            target.get(),
            [&](MTKRenderCommandEncoder* encoder) {
                if (c.texture)
                    encoder->setFragmentTexture(source.get(), 0);
                if (c.sampler)
                    encoder->setFragmentSamplerState(sampler.get(), 0);
            },
            &draws);
        EXPECT_EQ(draws, 0u) << c.what;
        EXPECT_EQ(NewErrors() - before, 1) << c.what;
        // The message names the texture index in both cases, also when it is the sampler that is
        // missing.
        EXPECT_NE(std::string(MTKLastValidationError()).find("fragment texture 0"), std::string::npos) << MTKLastValidationError();
    }
}

// The rows sit on the edges of the ranges: anisotropy 16 is accepted and 17 is not, 0 is too low,
// and a minimum level of 4 above a maximum of 2 leaves no level to choose.
TEST_F(MetalKitSampling, SamplerSettingsOutsideTheirRangesAreRefused)
{
    struct Case
    {
        const char* what;
        uint32_t anisotropy;
        float minimum, maximum;
        bool made;
    } cases[] = {{"defaults", 1, 0.0f, 1000.0f, true},
                 {"anisotropy 16", 16, 0.0f, 1000.0f, true},
                 {"anisotropy 17", 17, 0.0f, 1000.0f, false},
                 {"anisotropy 0", 0, 0.0f, 1000.0f, false},
                 {"levels reversed", 1, 4.0f, 2.0f, false}};
    for (const Case& c : cases)
    {
        // A fresh descriptor for every row keeps the settings not listed at their defaults, so a
        // refusal can come from the row's own values alone.
        MTKRef<MTKSamplerDescriptor> descriptor = MTKRef<MTKSamplerDescriptor>::Adopt(new MTKSamplerDescriptor());
        descriptor->maxAnisotropy = c.anisotropy;
        descriptor->lodMinClamp = c.minimum;
        descriptor->lodMaxClamp = c.maximum;
        const int32_t before = NewErrors();
        MTKRef<MTKSamplerState> state = MTKRef<MTKSamplerState>::Adopt(device->newSamplerStateWithDescriptor(descriptor.get()));
        EXPECT_EQ(bool(state), c.made) << c.what;
        // A refusal is a null state together with exactly one validation error; an accepted
        // sampler adds none.
        EXPECT_EQ(NewErrors() - before, c.made ? 0 : 1) << c.what;
    }
}
}
