// The layer's compute encoder on its own: the tests' kernel (Tests/Shaders/fill.comp) dispatched with its
// resources, and each misuse reported once and dispatching nothing.
#include <cstring>
#include <functional>
#include <vector>
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKComputePipelineState.h"
#include "Platform/MetalKit/MTKError.h"
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/MTKVulkan.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"

namespace
{
using metalkit_test::DeviceTest;

// What one dispatch is given; each case changes one thing of the good set.
struct DispatchSetup
{
    MTKComputePipelineState* pipeline;
    MTKBuffer* constants;
    MTKBuffer* values;
    MTKBuffer* arguments;
    MTKTexture* target;
    MTKTexture* readOnly;
};

// Builds the kernel's pipeline and small textures, and runs each encoder on a queue and command
// buffer of its own, so bindings from one case cannot reach the next.
class MetalKitCompute : public DeviceTest
{
protected:
    // Gives an empty reference when the library cannot be made, so a caller has to test the result
    // before using it.
    MTKRef<MTKComputePipelineState> Pipeline()
    {
        const std::string text = metalkit_test::RegisterBuiltShader("fill.comp", kMTKFunctionTypeKernel, "computeMain");
        EXPECT_FALSE(text.empty());
        MTKError* error = nullptr;
        MTKRef<MTKLibrary> library = MTKRef<MTKLibrary>::Adopt(device->newLibraryWithSource(text.c_str(), &error));
        if (!library)
            return MTKRef<MTKComputePipelineState>();
        MTKRef<MTKFunction> function = MTKRef<MTKFunction>::Adopt(library->newFunctionWithName("computeMain"));
        return MTKRef<MTKComputePipelineState>::Adopt(device->newComputePipelineStateWithFunction(function.get(), &error));
    }
    // The textures differ in usage alone, so a dispatch refused for one and accepted for another
    // is judged by its usage flags.
    MTKRef<MTKTexture> Texture(uint32_t usage)
    {
        MTKTextureSettings settings;
        settings.width = settings.height = 8;
        settings.usage = usage;
        return MTKRef<MTKTexture>::Adopt(MTKTexture::Create(device, settings));
    }
    // Runs one compute encoder with encode and gives the first count values after the buffer completed.
    void Run(const std::function<void(MTKComputeCommandEncoder*)>& encode)
    {
        MTKRef<MTKCommandQueue> queue = MTKRef<MTKCommandQueue>::Adopt(device->newCommandQueue());
        MTKRef<MTKCommandBuffer> buffer = MTKRef<MTKCommandBuffer>::Adopt(queue->newCommandBuffer());
        MTKRef<MTKComputeCommandEncoder> encoder = MTKRef<MTKComputeCommandEncoder>::Adopt(buffer->newComputeCommandEncoder());
        // A failed ASSERT returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(encoder);
        encode(encoder.get());
        // A case may have ended the encoder itself, so it is ended here only while still open.
        if (!encoder->ended())
            encoder->endEncoding();
        buffer->commit();
        // The caller reads the kernel's output straight after Run, so the work has to be finished
        // by then.
        buffer->waitUntilCompleted();
        // Holds for the misuse cases too: a refused dispatch must not make the whole buffer fail.
        EXPECT_EQ(buffer->status(), kMTKCommandBufferStatusCompleted);
    }
};

TEST_F(MetalKitCompute, AKernelRunsWithItsResourcesAndEveryMisuseIsReportedAndDispatchesNothing)
{
    MTKRef<MTKComputePipelineState> pipeline = Pipeline();
    ASSERT_TRUE(pipeline);
    // Packs the three sizes into one number: 8 * 100 + 8 * 10 + 8 = 888.
    EXPECT_EQ(pipeline->localSize()[0] * 100 + pipeline->localSize()[1] * 10 + pipeline->localSize()[2], 888u);
    // Scale 2 and bias 1: value i has to come out as i * 2 + 1, so the first is 1 and the last, at
    // 511, is 1023.
    const uint32_t scaleBias[4] = {2, 1, 0, 0};
    MTKRef<MTKBuffer> constants = MTKRef<MTKBuffer>::Adopt(device->newBufferWithBytes(scaleBias, sizeof(scaleBias)));
    // One 32-bit value for each of the 8 * 8 * 8 = 512 threads of a single group, 2048 bytes in
    // all.
    MTKRef<MTKBuffer> values = MTKRef<MTKBuffer>::Adopt(device->newBufferWithLength(8 * 8 * 8 * 4));
    // An indirect dispatch reads three 32-bit counts, 12 bytes, and this buffer has 16. From
    // offset 8 they would end at byte 20, past the end; from offset 2 they end at 14, inside it,
    // so alignment is the only thing wrong there.
    const uint32_t groups[4] = {1, 1, 1, 0};
    MTKRef<MTKBuffer> arguments = MTKRef<MTKBuffer>::Adopt(device->newBufferWithBytes(groups, sizeof(groups)));
    MTKRef<MTKTexture> target = Texture(kMTKTextureUsageShaderRead | kMTKTextureUsageShaderWrite);
    MTKRef<MTKTexture> readOnly = Texture(kMTKTextureUsageShaderRead);
    const MTKSize eights{8, 8, 8};
    // Asked of the device because the limit differs between GPUs; limitX + 1 is the first count
    // beyond it.
    const uint32_t limitX = device->vulkan().Properties().limits.maxComputeWorkGroupCount[0];
    struct Case
    {
        const char* name;
        int errors;  // validation errors; a case without any dispatches
        std::function<void(MTKComputeCommandEncoder*)> encode;
    };
    // The complete, valid set. Cases call this first and then spoil one thing, so that a reported
    // error has a known cause.
    auto bindAll = [&](MTKComputeCommandEncoder* e) {
        e->setComputePipelineState(pipeline.get());
        e->setBuffer(constants.get(), 0, 0);
        e->setBuffer(values.get(), 0, 1);
        e->setTexture(target.get(), 3);
    };
    const Case cases[] = {
        {"all bound", 0, [&](MTKComputeCommandEncoder* e) { bindAll(e), e->dispatchThreadgroups({1, 1, 1}, eights); }},
        {"indirect from the last 12 bytes", 0,
         [&](MTKComputeCommandEncoder* e) { bindAll(e), e->dispatchThreadgroupsWithIndirectBuffer(arguments.get(), 0, eights); }},
        {"no pipeline", 1,
         [&](MTKComputeCommandEncoder* e) {
             bindAll(e);
             e->setComputePipelineState(nullptr);
             e->dispatchThreadgroups({1, 1, 1}, eights);
         }},
        {"another thread-group size", 1, [&](MTKComputeCommandEncoder* e) { bindAll(e), e->dispatchThreadgroups({1, 1, 1}, {4, 4, 4}); }},
        {"more groups than the device runs", 1,
         [&](MTKComputeCommandEncoder* e) { bindAll(e), e->dispatchThreadgroups({limitX + 1, 1, 1}, eights); }},
        {"no device buffer", 1,
         [&](MTKComputeCommandEncoder* e) {
             bindAll(e);
             e->setBuffer(nullptr, 0, 1);
             e->dispatchThreadgroups({1, 1, 1}, eights);
         }},
        {"the written texture at another index", 1,
         [&](MTKComputeCommandEncoder* e) {
             // Index 3 is emptied first; with the target still bound there, the dispatch would be
             // valid whatever index 2 holds.
             bindAll(e);
             e->setTexture(nullptr, 3);
             e->setTexture(target.get(), 2);
             e->dispatchThreadgroups({1, 1, 1}, eights);
         }},
        {"a written texture without the shader-write usage", 1,
         [&](MTKComputeCommandEncoder* e) {
             bindAll(e);
             e->setTexture(readOnly.get(), 3);
             e->dispatchThreadgroups({1, 1, 1}, eights);
         }},
        {"the written texture only at index 16, past the last", 2,
         [&](MTKComputeCommandEncoder* e) {
             // Two errors are expected: one for the index past the last, and one for the dispatch,
             // which then finds nothing at index 3.
             bindAll(e);
             e->setTexture(nullptr, 3);
             e->setTexture(target.get(), 16);
             e->dispatchThreadgroups({1, 1, 1}, eights);
         }},
        {"indirect arguments reaching past the end", 1,
         [&](MTKComputeCommandEncoder* e) { bindAll(e), e->dispatchThreadgroupsWithIndirectBuffer(arguments.get(), 8, eights); }},
        {"indirect arguments not 4-byte aligned", 1,
         [&](MTKComputeCommandEncoder* e) { bindAll(e), e->dispatchThreadgroupsWithIndirectBuffer(arguments.get(), 2, eights); }},
        {"a dispatch after endEncoding", 1,
         [&](MTKComputeCommandEncoder* e) {
             // Run sees that the encoder has ended and does not end it a second time.
             bindAll(e);
             e->endEncoding();
             e->dispatchThreadgroups({1, 1, 1}, eights);
         }},
    };
    for (const Case& c : cases)
    {
        // Clears the previous case's results, which would otherwise count as right. Zero is never
        // a right value, since i * 2 + 1 is at least 1, so a dispatch that did not run scores 0.
        memset(values->contents(), 0, values->length());
        // The error count runs on through the cases, so each one is judged by the difference.
        const int32_t before = NewErrors();
        uint32_t dispatches = 0;
        Run([&](MTKComputeCommandEncoder* e) {
            c.encode(e);
            // Read inside the callback, because Run owns the encoder and drops its reference on
            // return.
            dispatches = e->dispatchCount();
        });
        EXPECT_EQ(NewErrors() - before, c.errors) << c.name << ": " << MTKLastValidationError();
        const uint32_t* written = static_cast<const uint32_t*>(values->contents());
        size_t right = 0;
        for (uint32_t i = 0; i < 8 * 8 * 8; ++i)
            right += written[i] == i * 2 + 1 ? 1 : 0;
        // All 512 values or none: a dispatch that ran in part fails in either kind of case.
        EXPECT_EQ(right, c.errors == 0 ? size_t(8 * 8 * 8) : size_t(0)) << c.name;
        EXPECT_EQ(dispatches, c.errors == 0 ? 1u : 0u) << c.name;
    }
}
}
