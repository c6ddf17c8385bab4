/*
 * Clears, draws and copies on textures of at most 16x16 texels, then reads bytes back and compares
 * them with values that can be worked out by hand. For a drawing test, MakeTarget gives the
 * texture, SolidPipeline the pipeline, RunPass records one pass and waits for it, and ReadBack
 * fetches the texels. That wait is what lets a test read the target straight after RunPass. The
 * remaining tests cover blits, uploads, staged reads and the pipeline layout chosen for a fragment
 * function that writes.
 */
#include <cstring>
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKError.h"
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/MTKPipelineStates.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/MTKVulkan.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"

namespace
{
using metalkit_test::DeviceTest;

// Four bytes in memory order, so getBytes can fill an array of these directly. The names fit RGBA;
// for a BGRA texture r holds the blue byte and b the red one.
struct Pixel
{
    uint8_t r, g, b, a;
};

// Each pass gets a queue and command buffer of its own, so only the textures and buffers a test
// passes in link one pass to the next.
class MetalKitRender : public DeviceTest
{
protected:
    MTKRef<MTKTexture> MakeTarget(MTKPixelFormat format, uint32_t width, uint32_t height)
    {
        // The last argument, false, asks for no mipmap chain; the upload test passes true to get
        // one.
        MTKRef<MTKTextureDescriptor> descriptor = MTKRef<MTKTextureDescriptor>::Adopt(MTKTextureDescriptor::Texture2D(format, width, height, false));
        descriptor->usage = kMTKTextureUsageRenderTarget | kMTKTextureUsageShaderRead;
        return MTKRef<MTKTexture>::Adopt(device->newTextureWithDescriptor(descriptor.get()));
    }

    // Reads level 0 and works only for formats of 4 bytes a texel. Rows are tightly packed, so the
    // texel at (x, y) is element y * width + x. A failed read marks the test as failed but still
    // returns the vector.
    std::vector<Pixel> ReadBack(MTKTexture* texture)
    {
        std::vector<Pixel> pixels(texture->width() * texture->height());
        EXPECT_TRUE(texture->getBytes(pixels.data(), texture->width() * 4, MTKRegion::Make2D(0, 0, texture->width(), texture->height()), 0));
        return pixels;
    }

    // One pass over the target with the given clear colour; draw runs inside it when given.
    template <typename Draw>
    void RunPass(MTKTexture* target, MTKClearColor clear, Draw&& draw)
    {
        MTKRef<MTKCommandQueue> queue = MTKRef<MTKCommandQueue>::Adopt(device->newCommandQueue());
        MTKRef<MTKCommandBuffer> buffer = MTKRef<MTKCommandBuffer>::Adopt(queue->newCommandBuffer());
        MTKRef<MTKRenderPassDescriptor> pass = MTKRef<MTKRenderPassDescriptor>::Adopt(new MTKRenderPassDescriptor());
        pass->colorAttachments[0].setTexture(target);
        pass->colorAttachments[0].loadAction = kMTKLoadActionClear;
        // Keeps what the pass rendered once it ends; without the store the texels read back later
        // would be undefined.
        pass->colorAttachments[0].storeAction = kMTKStoreActionStore;
        pass->colorAttachments[0].clearColor = clear;
        MTKRef<MTKRenderCommandEncoder> encoder = MTKRef<MTKRenderCommandEncoder>::Adopt(buffer->newRenderCommandEncoder(pass.get()));
        // Leaves only RunPass when it fails; the test itself goes on to read a target that was
        // never drawn.
        ASSERT_TRUE(encoder);
        // The encoder is lent for the length of this call, and draw must not end it, as that is
        // done on the next line.
        draw(encoder.get());
        encoder->endEncoding();
        buffer->commit();
        buffer->waitUntilCompleted();
        EXPECT_EQ(buffer->status(), kMTKCommandBufferStatusCompleted);
    }

    // The tests' solid-colour pipeline: position (float2) and colour (float4) from buffer 0, stride 24.
    MTKRef<MTKRenderPipelineState> SolidPipeline(MTKPixelFormat format, const char* fragmentStem = "solid.frag")
    {
        const std::string vertexText = metalkit_test::RegisterBuiltShader("solid.vert", kMTKFunctionTypeVertex);
        const std::string fragmentText = metalkit_test::RegisterBuiltShader(fragmentStem, kMTKFunctionTypeFragment);
        EXPECT_FALSE(vertexText.empty());
        MTKError* error = nullptr;
        MTKRef<MTKLibrary> vertexLibrary = MTKRef<MTKLibrary>::Adopt(device->newLibraryWithSource(vertexText.c_str(), &error));
        MTKRef<MTKLibrary> fragmentLibrary = MTKRef<MTKLibrary>::Adopt(device->newLibraryWithSource(fragmentText.c_str(), &error));
        EXPECT_TRUE(vertexLibrary && fragmentLibrary) << (error != nullptr ? error->localizedFailureReason() : "");
        // The check above does not stop the function, and the lines below dereference both
        // libraries, so it has to return here. Callers test for the empty reference.
        if (!vertexLibrary || !fragmentLibrary)
            return MTKRef<MTKRenderPipelineState>();
        MTKRef<MTKFunction> vertex = MTKRef<MTKFunction>::Adopt(vertexLibrary->newFunctionWithName("main0"));
        MTKRef<MTKFunction> fragment = MTKRef<MTKFunction>::Adopt(fragmentLibrary->newFunctionWithName("main0"));
        MTKRef<MTKRenderPipelineDescriptor> descriptor = MTKRef<MTKRenderPipelineDescriptor>::Adopt(new MTKRenderPipelineDescriptor());
        descriptor->setVertexFunction(vertex.get());
        descriptor->setFragmentFunction(fragment.get());
        // Has to be the format of the target the pass attaches, which is why the drawing tests
        // give the same one to MakeTarget and SolidPipeline.
        descriptor->colorAttachments[0].pixelFormat = format;
        descriptor->label = "solid";
        MTKVertexDescriptor* vertexDescriptor = descriptor->vertexDescriptor();
        // A vertex is six floats: the position takes bytes 0 to 7 and the colour bytes 8 to 23,
        // hence the offset of 8 and the stride of 24. The vertex arrays in the tests must keep
        // this layout.
        vertexDescriptor->attributes[0] = {kMTKVertexFormatFloat2, 0, 0};
        vertexDescriptor->attributes[1] = {kMTKVertexFormatFloat4, 8, 0};
        vertexDescriptor->layouts[0].stride = 24;
        MTKRef<MTKRenderPipelineState> state =
            MTKRef<MTKRenderPipelineState>::Adopt(device->newRenderPipelineStateWithDescriptor(descriptor.get(), &error));
        EXPECT_TRUE(state) << (error != nullptr ? error->localizedFailureReason() : "");
        return state;
    }
};

// A staged read hands the region's rows tightly packed, the bytes getBytes copies out.
TEST_F(MetalKitRender, AStagedReadHandsTheRowsGetBytesCopies)
{
    MTKRef<MTKTexture> texture = MakeTarget(kMTKPixelFormatRGBA8Unorm, 8, 4);
    ASSERT_NE(texture.get(), nullptr);
    std::vector<uint8_t> bytes(8 * 4 * 4);
    // The bytes wrap at 256, but 7 is odd, so all 128 stay different and a texel taken from the
    // wrong place shows.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    ASSERT_TRUE(texture->replaceRegion(MTKRegion::Make2D(0, 0, 8, 4), 0, 0, bytes.data(), 32));
    // Starts at (1, 1) and is narrower than the texture, so the packed row of 5 * 4 = 20 bytes
    // differs from the texture's own 32. A read that ignored the origin or the row length would
    // give other bytes.
    const MTKRegion region = MTKRegion::Make2D(1, 1, 5, 2);
    std::vector<uint8_t> copied(5 * 2 * 4);
    ASSERT_TRUE(texture->getBytes(copied.data(), 20, region, 0));
    std::vector<uint8_t> staged;
    size_t stagedRowBytes = 0;
    // The rows are copied out within the callback, so the test does not depend on how long the
    // pointer stays valid.
    ASSERT_TRUE(texture->readBytes(region, 0, 0, [&](const uint8_t* rows, size_t rowBytes) {
        stagedRowBytes = rowBytes;
        // Uses the row length that was handed over: 2 rows of 20 bytes make 40, the size of
        // copied. A padded row would make the two vectors differ in length.
        staged.assign(rows, rows + rowBytes * 2);
    }));
    EXPECT_EQ(stagedRowBytes, 20u);
    EXPECT_EQ(staged, copied);
    // Ties the result to the upload, since two reads with the same mistake would still agree with
    // each other. Row 1, column 1 starts at byte (8 + 1) * 4 = 36, which was filled with 36 * 7 +
    // 3 = 255.
    EXPECT_EQ(copied[0], bytes[(1 * 8 + 1) * 4]) << "the region's first texel";
}

TEST_F(MetalKitRender, AClearActionFillsTheTargetWithTheClearColour)
{
    MTKRef<MTKTexture> target = MakeTarget(kMTKPixelFormatRGBA8Unorm, 8, 4);
    ASSERT_TRUE(target);
    // The callback records nothing, so the load action alone has to fill the target.
    RunPass(target.get(), {0.25, 0.5, 0.75, 1.0}, [](MTKRenderCommandEncoder*) {});
    for (const Pixel& pixel : ReadBack(target.get()))
    {
        // 0.25 * 255 is 63.75, 0.5 * 255 is 127.5 and 0.75 * 255 is 191.25; the tolerance of 1
        // accepts 127.5 rounded either way.
        EXPECT_NEAR(pixel.r, 64, 1);
        EXPECT_NEAR(pixel.g, 128, 1);
        EXPECT_NEAR(pixel.b, 191, 1);
        EXPECT_EQ(pixel.a, 255);
    }
    EXPECT_EQ(NewErrors(), 0);
}

TEST_F(MetalKitRender, BgraTargetsStoreBlueFirst)
{
    MTKRef<MTKTexture> target = MakeTarget(kMTKPixelFormatBGRA8Unorm, 4, 4);
    ASSERT_TRUE(target);
    RunPass(target.get(), {1.0, 0.0, 0.0, 1.0}, [](MTKRenderCommandEncoder*) {});
    const Pixel first = ReadBack(target.get())[0];
    EXPECT_EQ(first.r, 0);    // byte 0 is blue
    EXPECT_EQ(first.b, 255);  // byte 2 is red
}

TEST_F(MetalKitRender, ATriangleInTheUpperHalfOfClipSpaceLandsInTheTopRows)
{
    MTKRef<MTKTexture> target = MakeTarget(kMTKPixelFormatRGBA8Unorm, 16, 16);
    MTKRef<MTKRenderPipelineState> pipeline = SolidPipeline(kMTKPixelFormatRGBA8Unorm);
    ASSERT_TRUE(target && pipeline);
    // A quad over the upper half (y from 0 to 1, y up), green, as two triangles.
    const float vertices[] = {
        -1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, -1, 1, 0, 1, 0, 1,
        -1, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1,  1, 0, 1, 0, 1,
    };
    MTKRef<MTKBuffer> vertexBuffer = MTKRef<MTKBuffer>::Adopt(device->newBufferWithBytes(vertices, sizeof(vertices)));
    // Scale 1 and offset 0 on both axes, so the vertices stay where they are.
    const float transform[4] = {1, 1, 0, 0};
    RunPass(target.get(), {0, 0, 0, 1}, [&](MTKRenderCommandEncoder* encoder) {
        encoder->setRenderPipelineState(pipeline.get());
        encoder->setVertexBuffer(vertexBuffer.get(), 0, 0);
        // The constants go in as plain bytes at index 1, the index where the next test binds a
        // buffer.
        encoder->setVertexBytes(transform, sizeof(transform), 1);
        encoder->drawPrimitives(kMTKPrimitiveTypeTriangle, 0, 6);
        // Counts draw calls, not primitives: the two triangles are one draw.
        EXPECT_EQ(encoder->drawCount(), 1u);
    });
    const std::vector<Pixel> pixels = ReadBack(target.get());
    // The centre of row 2 is at y = 1 - 2.5 / 8 = 0.6875, inside the quad, and that of row 13 at
    // -0.6875, below it. An image turned upside down would fail both checks.
    EXPECT_EQ(pixels[2 * 16 + 5].g, 255) << "row 2 (top half) is drawn";
    EXPECT_EQ(pixels[13 * 16 + 5].g, 0) << "row 13 (bottom half) keeps the clear";
    EXPECT_EQ(NewErrors(), 0) << MTKLastValidationError();
}

TEST_F(MetalKitRender, ConstantsComeFromTheBufferBoundAtTheirIndex)
{
    MTKRef<MTKTexture> target = MakeTarget(kMTKPixelFormatRGBA8Unorm, 16, 16);
    MTKRef<MTKRenderPipelineState> pipeline = SolidPipeline(kMTKPixelFormatRGBA8Unorm);
    ASSERT_TRUE(target && pipeline);
    // A full-screen triangle in red, scaled by the constants to cover only the left half (x in -1..0).
    const float vertices[] = {-1, -1, 1, 0, 0, 1, -1, 3, 1, 0, 0, 1, 3, -1, 1, 0, 0, 1};
    // Scale x by 0.25, then move it by -0.75: x = -1 stays at -1 and x = 3 lands on 0. The slanted
    // edge leaves full height only up to x = -0.5, so the checks below sample close to the left
    // and right borders.
    const float halfWidth[4] = {0.25f, 1, -0.75f, 0};
    MTKRef<MTKBuffer> vertexBuffer = MTKRef<MTKBuffer>::Adopt(device->newBufferWithBytes(vertices, sizeof(vertices)));
    MTKRef<MTKBuffer> constants = MTKRef<MTKBuffer>::Adopt(device->newBufferWithBytes(halfWidth, sizeof(halfWidth)));
    RunPass(target.get(), {0, 0, 1, 1}, [&](MTKRenderCommandEncoder* encoder) {
        encoder->setRenderPipelineState(pipeline.get());
        encoder->setVertexBuffer(vertexBuffer.get(), 0, 0);
        encoder->setVertexBuffer(constants.get(), 0, 1);
        encoder->drawPrimitives(kMTKPrimitiveTypeTriangle, 0, 3);
    });
    const std::vector<Pixel> pixels = ReadBack(target.get());
    EXPECT_EQ(pixels[8 * 16 + 1].r, 255) << "left edge is red";
    EXPECT_EQ(pixels[8 * 16 + 14].b, 255) << "right edge keeps the blue clear";
    EXPECT_EQ(pixels[8 * 16 + 14].r, 0);
}

// Draws that only move a constant buffer's offset share one descriptor set and differ in their dynamic offsets;
// near the buffer's end (less than a uniform range left) the descriptor starts at the offset, as before.
TEST_F(MetalKitRender, EachDrawReadsTheConstantsAtItsOwnOffsetOfOneBuffer)
{
    MTKRef<MTKTexture> target = MakeTarget(kMTKPixelFormatRGBA8Unorm, 16, 16);
    MTKRef<MTKRenderPipelineState> pipeline = SolidPipeline(kMTKPixelFormatRGBA8Unorm);
    ASSERT_TRUE(target && pipeline);
    const float vertices[] = {-1, -1, 1, 0, 0, 1, -1, 3, 1, 0, 0, 1, 3, -1, 1, 0, 0, 1};
    MTKRef<MTKBuffer> vertexBuffer = MTKRef<MTKBuffer>::Adopt(device->newBufferWithBytes(vertices, sizeof(vertices)));
    // Each entry scales the triangle to a quarter of the width (x from -1 + 0.5 q to -0.5 + 0.5 q).
    const size_t length = 2 * 65536;
    MTKRef<MTKBuffer> constants = MTKRef<MTKBuffer>::Adopt(device->newBufferWithLength(length));
    // Writes one set of constants at a byte offset. For q = 2 the shift is -0.75 + 1 = 0.25, which
    // puts the triangle's left side at x = 0, the middle of the target.
    auto quarter = [&](size_t offset, float q) {
        const float entry[4] = {0.25f, 1, -0.75f + 0.5f * q, 0};
        memcpy(static_cast<uint8_t*>(constants->contents()) + offset, entry, sizeof(entry));
    };
    // No entry is written for quarter 1, so it has to keep the blue clear.
    quarter(0, 0);
    quarter(4096, 2);
    // Only 256 bytes remain after this offset, which brings in the case near the buffer's end.
    quarter(length - 256, 3);
    // Shifted by 5, the triangle spans x from 4.75 to 5.75, wholly outside clip space, so a draw
    // with these constants leaves no texel.
    const float offscreen[4] = {0.25f, 1, 5, 0};
    MTKRef<MTKBuffer> other = MTKRef<MTKBuffer>::Adopt(device->newBufferWithBytes(offscreen, sizeof(offscreen)));
    RunPass(target.get(), {0, 0, 1, 1}, [&](MTKRenderCommandEncoder* encoder) {
        encoder->setRenderPipelineState(pipeline.get());
        encoder->setVertexBuffer(vertexBuffer.get(), 0, 0);
        encoder->setVertexBuffer(constants.get(), 0, 1);
        encoder->drawPrimitives(kMTKPrimitiveTypeTriangle, 0, 3);
        // Same buffer and index with a new offset. If the draw kept the old offset, quarter 0
        // would be drawn twice and quarter 2 would stay blue.
        encoder->setVertexBuffer(constants.get(), 4096, 1);
        encoder->drawPrimitives(kMTKPrimitiveTypeTriangle, 0, 3);
        // Puts a different buffer at the index between two uses of constants. If the last draw
        // went on reading this one, quarter 3 would stay blue.
        encoder->setVertexBuffer(other.get(), 0, 1);
        encoder->drawPrimitives(kMTKPrimitiveTypeTriangle, 0, 3);
        encoder->setVertexBuffer(constants.get(), length - 256, 1);
        encoder->drawPrimitives(kMTKPrimitiveTypeTriangle, 0, 3);
    });
    const std::vector<Pixel> pixels = ReadBack(target.get());
    const bool drawn[4] = {true, false, true, true};
    for (int q = 0; q < 4; ++q)
    {
        // Samples columns 2, 6, 10 and 14 of row 8. There a triangle reaches about 6.1 columns
        // from its left side, so the one starting at column 0 stops short of the centre of column
        // 6, and the one starting at column 8 short of column 14.
        const Pixel& pixel = pixels[8 * 16 + 4 * q + 2];
        EXPECT_EQ(pixel.r, drawn[q] ? 255 : 0) << "quarter " << q;
        EXPECT_EQ(pixel.b, drawn[q] ? 0 : 255) << "quarter " << q;
    }
    EXPECT_EQ(NewErrors(), 0);
}

TEST_F(MetalKitRender, BlitsCopyTexturesIntoBuffersAndBuffersIntoBuffers)
{
    MTKRef<MTKTexture> target = MakeTarget(kMTKPixelFormatRGBA8Unorm, 4, 2);
    ASSERT_TRUE(target);
    RunPass(target.get(), {1, 0, 0, 1}, [](MTKRenderCommandEncoder*) {});
    MTKRef<MTKBuffer> pixels = MTKRef<MTKBuffer>::Adopt(device->newBufferWithLength(4 * 2 * 4));
    MTKRef<MTKBuffer> copy = MTKRef<MTKBuffer>::Adopt(device->newBufferWithLength(4 * 2 * 4));
    // A pattern that differs from the red texels' bytes, 255 and 0, so a byte the copy did not
    // touch can be told from one it wrote.
    memset(copy->contents(), 0x55, copy->length());
    MTKRef<MTKCommandQueue> queue = MTKRef<MTKCommandQueue>::Adopt(device->newCommandQueue());
    MTKRef<MTKCommandBuffer> buffer = MTKRef<MTKCommandBuffer>::Adopt(queue->newCommandBuffer());
    MTKRef<MTKBlitCommandEncoder> blit = MTKRef<MTKBlitCommandEncoder>::Adopt(buffer->newBlitCommandEncoder());
    // The whole 4x2 level goes into the buffer with 4 * 4 = 16 bytes a row, which fills its 32
    // bytes exactly.
    blit->copyFromTextureToBuffer(target.get(), 0, 0, {0, 0, 0}, {4, 2, 1}, pixels.get(), 0, 16);
    // Reads what the copy before it wrote, so the two have to run in the order recorded. It takes
    // 8 bytes from byte 4 on, the second and third texels, and puts them at the start of copy.
    blit->copyFromBuffer(pixels.get(), 4, copy.get(), 0, 8);
    blit->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();
    const uint8_t* bytes = static_cast<const uint8_t*>(copy->contents());
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    // The alpha of the second copied texel, the last byte the copy should write.
    EXPECT_EQ(bytes[7], 255);
    EXPECT_EQ(bytes[8], 0x55) << "nothing past the copied 8 bytes";
    EXPECT_EQ(NewErrors(), 0);
}

TEST_F(MetalKitRender, UploadedRegionsReadBackUnchanged)
{
    MTKRef<MTKTextureDescriptor> descriptor =
        MTKRef<MTKTextureDescriptor>::Adopt(MTKTextureDescriptor::Texture2D(kMTKPixelFormatRGBA8Unorm, 8, 8, true));
    MTKRef<MTKTexture> texture = MTKRef<MTKTexture>::Adopt(device->newTextureWithDescriptor(descriptor.get()));
    ASSERT_TRUE(texture);
    // The sides go 8, 4, 2, 1, which makes four levels.
    EXPECT_EQ(texture->mipmapLevelCount(), 4u);
    uint8_t bytes[2 * 2 * 4];
    for (size_t i = 0; i < sizeof(bytes); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    // Level 2 is 8 >> 2 = 2 texels a side, so the region covers it whole with rows of 2 * 4 = 8
    // bytes.
    ASSERT_TRUE(texture->replaceRegion(MTKRegion::Make2D(0, 0, 2, 2), 2, 0, bytes, 8));
    // Starts as zeros, while all uploaded bytes but the first are not zero, so a read that copied
    // nothing fails the comparison.
    uint8_t back[sizeof(bytes)] = {};
    ASSERT_TRUE(texture->getBytes(back, 8, MTKRegion::Make2D(0, 0, 2, 2), 2));
    EXPECT_EQ(memcmp(bytes, back, sizeof(bytes)), 0);
}

// A fragment function's written buffers and textures (set 1) are the pipeline's own; set 0 stays the common one,
// where two textures at one binding are not a fault.
TEST_F(MetalKitRender, OnlySetOneOfAFragmentFunctionIsWhatItWrites)
{
    struct Case
    {
        const char* fragment;
        size_t writes;
        uint32_t bufferMask;
    };
    // Only write.frag is expected to report a write, with bit 2 alone set in its mask; the other
    // two must report none.
    const Case cases[] = {{"solid.frag", 0, 0}, {"write.frag", 1, 1u << 2}, {"shared.frag", 0, 0}};
    for (const Case& c : cases)
    {
        // The vertex stage is the same for each case, so a difference in the results comes from
        // the fragment function.
        MTKRef<MTKRenderPipelineState> state = SolidPipeline(kMTKPixelFormatRGBA8Unorm, c.fragment);
        ASSERT_TRUE(state) << c.fragment;
        EXPECT_EQ(state->fragmentWrites().size(), c.writes) << c.fragment;
        EXPECT_EQ(state->fragmentWriteBufferMask(), c.bufferMask) << c.fragment;
        // Checks both directions: without writes the pipeline must use the very layout passed in,
        // and with writes it must give a different one.
        EXPECT_EQ(state->layout(device->vulkan().CommonLayout()) == device->vulkan().CommonLayout(), c.writes == 0) << c.fragment;
    }
}
}

