/*
 * Makes deliberately wrong calls on the MTK classes and checks that they are refused and reported
 * instead of disturbing the work on the GPU. Two tests walk a table: they build fresh objects for
 * a row, note the validation error count, make the one bad call and expect the count to grow by
 * exactly one. They then commit the same command buffer, so a refusal must leave it usable. The
 * last test covers library creation, whose failures come back as a null library plus an MTKError.
 */
#include <functional>
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKError.h"
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"

namespace
{
using metalkit_test::DeviceTest;

// What each misuse case gets: an open pass over a 4x4 target, a 16-byte buffer and the command buffer.
struct Scene
{
    MTKDevice* device;
    MTKCommandBuffer* buffer;
    MTKRenderCommandEncoder* encoder;
    MTKTexture* target;
    MTKBuffer* small;
};

// One table row. The run function must raise exactly one validation error, since the loop compares
// the count before and after it; messagePart is a substring that the last error has to contain.
struct Misuse
{
    const char* name;
    std::function<void(Scene&)> run;
    const char* messagePart;
};

class MetalKitValidation : public DeviceTest
{
};

TEST_F(MetalKitValidation, EachMisuseIsReportedAndDropped)
{
    // Some of the limits in numbers: offset 16 leaves nothing of a 16-byte buffer, 9 UInt16
    // indices need 18 bytes where 16 exist, and a scissor at 2 with extent 4 reaches 6 on a target
    // 4 wide.
    const Misuse cases[] = {
        {"buffer index past the limit", [](Scene& s) { s.encoder->setVertexBuffer(s.small, 0, 31); }, "past the last buffer index"},
        {"offset past the buffer", [](Scene& s) { s.encoder->setFragmentBuffer(s.small, 16, 0); }, "past the buffer"},
        {"draw without a pipeline", [](Scene& s) { s.encoder->drawPrimitives(kMTKPrimitiveTypeTriangle, 0, 3); }, "no render pipeline"},
        {"indices past the index buffer",
         [](Scene& s) { s.encoder->drawIndexedPrimitives(kMTKPrimitiveTypeTriangle, 9, kMTKIndexTypeUInt16, s.small, 0); }, "do not fit"},
        {"scissor outside the pass", [](Scene& s) { s.encoder->setScissorRect({2, 2, 4, 4}); }, "outside"},
        {"empty viewport", [](Scene& s) { s.encoder->setViewport(MTKViewport{}); }, "not a viewport"},
        {"second encoder while one is open", [](Scene& s) { EXPECT_EQ(s.buffer->newBlitCommandEncoder(), nullptr); }, "still open"},
        {"commit with an open encoder", [](Scene& s) { s.buffer->commit(); }, "still open"},
        {"call on an ended encoder",
         [](Scene& s) {
             // Ending the pass is legal and adds no error; only the call after it counts. The
             // cleanup below checks ended() so that it does not end this encoder twice.
             s.encoder->endEncoding();
             s.encoder->setStencilReferenceValue(3);
         },
         "has ended"},
        {"read outside the texture",
         [](Scene& s) {
             // Four rows of 16 bytes fill these 64 exactly, so it is the region that gets refused:
             // from 2 with extent 4 it reaches 6 in a 4x4 texture.
             uint8_t bytes[64];
             EXPECT_FALSE(s.target->getBytes(bytes, 16, MTKRegion::Make2D(2, 2, 4, 4), 0));
         },
         "outside"},
        {"staged read outside the texture",
         [](Scene& s) {
             bool read = false;
             EXPECT_FALSE(s.target->readBytes(MTKRegion::Make2D(2, 2, 4, 4), 0, 0, [&](const uint8_t*, size_t) { read = true; }));
             EXPECT_FALSE(read) << "a refused read hands no rows";
         },
         "outside"},
        {"more levels than the size has",
         [](Scene& s) {
             MTKTextureSettings settings;
             settings.width = settings.height = 4;
             // A 4x4 texture has three levels, 4, 2 and 1 pixels wide, so a fourth has no size
             // left.
             settings.mipmapLevelCount = 4;
             EXPECT_EQ(MTKTexture::Create(s.device, settings), nullptr);
         },
         "levels"},
        {"a buffer of no bytes", [](Scene& s) { EXPECT_EQ(s.device->newBufferWithLength(0), nullptr); }, "0 bytes"},
    };
    for (const Misuse& misuse : cases)
    {
        MTKRef<MTKTextureDescriptor> descriptor =
            MTKRef<MTKTextureDescriptor>::Adopt(MTKTextureDescriptor::Texture2D(kMTKPixelFormatRGBA8Unorm, 4, 4, false));
        descriptor->usage = kMTKTextureUsageRenderTarget;
        MTKRef<MTKTexture> target = MTKRef<MTKTexture>::Adopt(device->newTextureWithDescriptor(descriptor.get()));
        MTKRef<MTKBuffer> small = MTKRef<MTKBuffer>::Adopt(device->newBufferWithLength(16));
        MTKRef<MTKCommandQueue> queue = MTKRef<MTKCommandQueue>::Adopt(device->newCommandQueue());
        MTKRef<MTKCommandBuffer> buffer = MTKRef<MTKCommandBuffer>::Adopt(queue->newCommandBuffer());
        MTKRef<MTKRenderPassDescriptor> pass = MTKRef<MTKRenderPassDescriptor>::Adopt(new MTKRenderPassDescriptor());
        pass->colorAttachments[0].setTexture(target.get());
        MTKRef<MTKRenderCommandEncoder> encoder = MTKRef<MTKRenderCommandEncoder>::Adopt(buffer->newRenderCommandEncoder(pass.get()));
        ASSERT_TRUE(encoder) << misuse.name;
        Scene scene{device, buffer.get(), encoder.get(), target.get(), small.get()};
        // Taken after the setup and compared as a difference, so errors from earlier rows or tests
        // do not disturb the result.
        const int32_t before = MTKValidationErrorCount();
        misuse.run(scene);
        EXPECT_EQ(MTKValidationErrorCount() - before, 1) << misuse.name;
        EXPECT_NE(MTKLastValidationError().find(misuse.messagePart), std::string::npos) << misuse.name << ": " << MTKLastValidationError();
        // The pass still ends and runs: nothing the misuse did reached Vulkan.
        if (!encoder->ended())
            encoder->endEncoding();
        // After the refused commit the buffer should still be not enqueued, so that case is
        // committed here, once its encoder has been ended.
        if (buffer->status() == kMTKCommandBufferStatusNotEnqueued)
            buffer->commit();
        buffer->waitUntilCompleted();
        EXPECT_EQ(buffer->status(), kMTKCommandBufferStatusCompleted) << misuse.name;
    }
}

TEST_F(MetalKitValidation, PassDescriptorsThatCannotBeDrawnGiveNoEncoder)
{
    // One descriptor makes three textures and is edited between the calls, so the order matters:
    // texture is made before the render target usage is set, wider is 8x4, and target is 4x4
    // again.
    MTKRef<MTKTextureDescriptor> sampledOnly =
        MTKRef<MTKTextureDescriptor>::Adopt(MTKTextureDescriptor::Texture2D(kMTKPixelFormatRGBA8Unorm, 4, 4, true));
    MTKRef<MTKTexture> texture = MTKRef<MTKTexture>::Adopt(device->newTextureWithDescriptor(sampledOnly.get()));
    sampledOnly->usage = kMTKTextureUsageRenderTarget;
    sampledOnly->width = 8;
    MTKRef<MTKTexture> wider = MTKRef<MTKTexture>::Adopt(device->newTextureWithDescriptor(sampledOnly.get()));
    sampledOnly->width = 4;
    MTKRef<MTKTexture> target = MTKRef<MTKTexture>::Adopt(device->newTextureWithDescriptor(sampledOnly.get()));
    ASSERT_TRUE(texture && wider && target);
    struct Case
    {
        const char* name;
        std::function<void(MTKRenderPassDescriptor&)> fill;
    };
    const Case cases[] = {
        {"no attachment and no size", [](MTKRenderPassDescriptor&) {}},
        {"texture not made for rendering", [&](MTKRenderPassDescriptor& pass) { pass.colorAttachments[0].setTexture(texture.get()); }},
        {"level past the last",
         [&](MTKRenderPassDescriptor& pass) {
             pass.colorAttachments[0].setTexture(target.get());
             // A 4x4 mip chain has levels 0 to 2, which makes 3 the first one missing.
             pass.colorAttachments[0].level = 3;
         }},
        {"attachments of two sizes",
         [&](MTKRenderPassDescriptor& pass) {
             pass.colorAttachments[0].setTexture(target.get());
             pass.colorAttachments[1].setTexture(wider.get());
         }},
        {"colour texture as depth", [&](MTKRenderPassDescriptor& pass) { pass.depthAttachment.setTexture(target.get()); }},
        {"resolve of a single-sample texture",
         [&](MTKRenderPassDescriptor& pass) {
             pass.colorAttachments[0].setTexture(target.get());
             pass.colorAttachments[0].storeAction = kMTKStoreActionMultisampleResolve;
         }},
    };
    MTKRef<MTKCommandQueue> queue = MTKRef<MTKCommandQueue>::Adopt(device->newCommandQueue());
    for (const Case& bad : cases)
    {
        MTKRef<MTKCommandBuffer> buffer = MTKRef<MTKCommandBuffer>::Adopt(queue->newCommandBuffer());
        MTKRef<MTKRenderPassDescriptor> pass = MTKRef<MTKRenderPassDescriptor>::Adopt(new MTKRenderPassDescriptor());
        bad.fill(*pass.get());
        const int32_t before = MTKValidationErrorCount();
        EXPECT_EQ(buffer->newRenderCommandEncoder(pass.get()), nullptr) << bad.name;
        EXPECT_EQ(MTKValidationErrorCount() - before, 1) << bad.name;
        // The refused call opened no encoder, so the buffer can be committed without ending
        // anything.
        buffer->commit();
        buffer->waitUntilCompleted();
    }
}

TEST_F(MetalKitValidation, OnlyRegisteredProgramTextsMakeLibraries)
{
    MTKError* error = nullptr;
    EXPECT_EQ(device->newLibraryWithSource("kernel void unknown() {}", &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->localizedDescription(), "Compilation failed");
    // Cleared before the next call, so the null check proves that this call set it.
    error = nullptr;
    EXPECT_EQ(device->newLibraryWithSource("", &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->localizedFailureReason(), "empty program text");

    MTKShaderFunctionCode broken;
    broken.name = "main0";
    // Three words are too short for a SPIR-V module, whose header alone takes five, and the first
    // is not the magic number.
    broken.spirv = {1, 2, 3};
    const char* text = "vertex float4 broken() {}";
    // Registering the text gets it past the lookup, so the failure that follows comes from its
    // SPIR-V.
    MTKShaderTable::Register(text, strlen(text), {broken});
    error = nullptr;
    EXPECT_EQ(device->newLibraryWithSource(text, &error), nullptr) << "a registered text with bad SPIR-V is still a failure";
    ASSERT_NE(error, nullptr);

    const std::string built = metalkit_test::RegisterBuiltShader("solid.frag", kMTKFunctionTypeFragment);
    // The good case: without it, a device that refused every source would pass the checks above.
    // The error pointer is optional here.
    MTKRef<MTKLibrary> library = MTKRef<MTKLibrary>::Adopt(device->newLibraryWithSource(built.c_str(), nullptr));
    ASSERT_TRUE(library);
    EXPECT_EQ(library->functionNames(), std::vector<std::string>{"main0"});
    EXPECT_EQ(library->newFunctionWithName("missing"), nullptr);
}
}
