/*
 * Checks which state calls the Metal device sends to the render encoder when it prepares a draw,
 * without issuing the draws themselves. The fixture builds two programs and a two-channel layout,
 * opens a frame and turns on the layer's call log. A test then sets state, calls PrepareDraw and
 * searches the text that MTKTakeCallLog returns. Taking the log also empties it, so each take
 * covers only the calls since the previous one.
 */
#include <cstring>
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/VertexChannels.h"

namespace
{
using metal_device_test::MetalDeviceTest;

class MetalDrawSetup : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        // A skip or failed assertion in the base SetUp returns only from that function, so this
        // one must stop by itself when no device was made.
        if (device == nullptr)
            return;
        const std::string vertexText = metalkit_test::RegisterBuiltShader("solid.vert", kMTKFunctionTypeVertex);
        const std::string fragmentText = metalkit_test::RegisterBuiltShader("solid.frag", kMTKFunctionTypeFragment);
        vertex = GpuProgramMetal::CreateFromSource(layerDevice, 1, vertexText.data(), vertexText.size(), "main0");
        fragment = GpuProgramMetal::CreateFromSource(layerDevice, 2, fragmentText.data(), fragmentText.size(), "main0");
        // Channel 0 feeds shader attribute 0 and channel 2 feeds attribute 1, matching the two
        // channels the layout fills.
        vertex->channelLocations[0] = 0;
        vertex->channelLocations[2] = 1;
        layout.channels[0] = ChannelInfo{0, 0, 0, 2};
        layout.channels[2] = ChannelInfo{0, 8, 0, 4};
        device->SetCurrentPrograms(vertex, fragment);
        device->BeginFrame();
        // Logging starts last and the log is emptied, so what setup and BeginFrame sent can't
        // satisfy a test's search.
        MTKSetCallLogging(true);
        MTKTakeCallLog();
    }
    // Also runs after a skipped SetUp, hence the null check. The order matters: the frame is
    // presented, the device goes before the programs it was using, and the programs go before the
    // base releases the layer device and counts live objects.
    void TearDown() override
    {
        MTKSetCallLogging(false);
        MTKTakeCallLog();
        if (device != nullptr)
            device->PresentFrame();
        DestroyDevice();
        VELMO_DELETE(vertex, kMemShader);
        VELMO_DELETE(fragment, kMemShader);
        MetalDeviceTest::TearDown();
    }
    // The mask 0x5 has bits 0 and 2 set, the two channels in the layout. A null result means the
    // draw would be skipped.
    bool Prepare() { return device->PrepareDraw(&layout, kStrides, 1, 0x5) != nullptr; }

    // Two floats at offset 0 and four at offset 8: 8 + 16 = 24 bytes a vertex.
    const uint32_t kStrides[1] = {24};
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    VertexChannelLayout layout;
};

// A substring search, so an expectation may give just the start of a logged call.
bool Has(const std::string& log, const char* line)
{
    return log.find(line) != std::string::npos;
}

TEST_F(MetalDrawSetup, EqualLayoutsShareADeclarationAndItsPipelineAndOneOtherOffsetGetsNewOnes)
{
    VertexChannelLayout same = layout;
    VertexChannelLayout moved = layout;
    moved.channels[2].offset = 12;
    VertexDeclaration* first = device->GetVertexDeclaration(layout);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(device->GetVertexDeclaration(same), first);
    VertexDeclaration* other = device->GetVertexDeclaration(moved);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->GetLayout().channels[2].offset, 12);
    // The pipeline comes from the declaration's layout: the shared one is made once.
    const size_t before = device->PipelineCache().Size();
    ASSERT_NE(device->PrepareDraw(&first->GetLayout(), kStrides, 1, 0x5), nullptr);
    // The equal layout must find the pipeline the line above made, so two prepared draws add one
    // entry; the moved offset below adds the second.
    ASSERT_NE(device->PrepareDraw(&device->GetVertexDeclaration(same)->GetLayout(), kStrides, 1, 0x5), nullptr);
    EXPECT_EQ(device->PipelineCache().Size(), before + 1);
    ASSERT_NE(device->PrepareDraw(&other->GetLayout(), kStrides, 1, 0x5), nullptr);
    EXPECT_EQ(device->PipelineCache().Size(), before + 2);
}

TEST_F(MetalDrawSetup, AnUnchangedSecondDrawSendsNoState)
{
    device->SetRasterState(device->CreateRasterState(GfxRasterState{}));
    ASSERT_TRUE(Prepare());
    const std::string first = MTKTakeCallLog();
    EXPECT_TRUE(Has(first, "setRenderPipelineState solid") || Has(first, "setRenderPipelineState")) << first;
    EXPECT_TRUE(Has(first, "setDepthStencilState DepthState_#0")) << first;
    EXPECT_TRUE(Has(first, "setStencilReferenceValue 0")) << first;
    EXPECT_TRUE(Has(first, "setCullMode 2")) << first;
    ASSERT_TRUE(Prepare());
    // Compares the whole log, so even a redundant call with an unchanged value fails here.
    EXPECT_EQ(MTKTakeCallLog(), "") << "nothing changed, nothing sent";
}

TEST_F(MetalDrawSetup, WithoutADepthAttachmentOnlyTheStencilReferenceGoesOut)
{
    // These targets have colour but no depth surface. The depth-stencil state is then held back,
    // while reference 3 must still reach the encoder.
    RenderTargetSetup colorOnly;
    colorOnly.color[0] = device->GetBackBufferColorSurface();
    colorOnly.colorCount = 1;
    device->SetRenderTargets(colorOnly);
    device->SetStencilState(device->CreateStencilState(GfxStencilState{}), 3);
    ASSERT_TRUE(Prepare());
    const std::string log = MTKTakeCallLog();
    EXPECT_FALSE(Has(log, "setDepthStencilState")) << log;
    EXPECT_TRUE(Has(log, "setStencilReferenceValue 3")) << log;
}

TEST_F(MetalDrawSetup, ANewPassSendsTheKeptStencilReferenceAgain)
{
    device->SetStencilState(device->CreateStencilState(GfxStencilState{}), 6);
    ASSERT_TRUE(Prepare());
    // Closing the pass ends its encoder, and a new Metal encoder inherits no state. The stencil
    // state isn't set again here, so the 6 seen below has to come from what the device kept.
    device->CloseRenderPass();
    MTKTakeCallLog();
    ASSERT_TRUE(Prepare());
    const std::string log = MTKTakeCallLog();
    EXPECT_TRUE(Has(log, "renderEncoder")) << log;
    EXPECT_TRUE(Has(log, "setStencilReferenceValue 6")) << log;
    EXPECT_TRUE(Has(log, "setRenderPipelineState")) << "the new encoder gets its pipeline again: " << log;
}

TEST_F(MetalDrawSetup, WindingAndBiasFollowTheFlipFlagsAndAreNegated)
{
    struct Case
    {
        const char* name;
        int cull;
        bool invert, oddNegative, userBackface;
        const char* winding;
    };
    // With back culling, either flip alone turns winding 0 (clockwise) into 1. The last case
    // inverts the projection too, but with culling off the winding stays 0.
    const Case cases[] = {
        {"back culling, nothing flipped", 2, false, false, false, "setFrontFacingWinding 0"},
        {"back culling, projection inverted", 2, true, false, false, "setFrontFacingWinding 1"},
        {"odd negative scale", 2, false, true, false, "setFrontFacingWinding 1"},
        {"culling off is clockwise", 0, true, false, false, "setFrontFacingWinding 0"},
    };
    for (const Case& c : cases)
    {
        GfxRasterState raster;
        raster.cullMode = c.cull;
        raster.depthBias = 1.0f;
        raster.slopeDepthBias = 2.0f;
        device->SetRasterState(device->CreateRasterState(raster));
        device->SetInvertProjection(c.invert);
        device->SetFrontFaceFlip(c.oddNegative);
        device->SetUserBackfaceMode(c.userBackface);
        // The global bias adds to the raster state's and the sum is negated: -(1.0 + 0.5) = -1.5
        // and -(2.0 + 0.25) = -2.25, with a clamp of 0. Each case expects this call in its own
        // log, although the values never change.
        device->SetGlobalDepthBias(0.5f, 0.25f);
        MTKTakeCallLog();
        ASSERT_TRUE(Prepare()) << c.name;
        const std::string log = MTKTakeCallLog();
        EXPECT_TRUE(Has(log, c.winding)) << c.name << ": " << log;
        EXPECT_TRUE(Has(log, "setDepthBias -1.5 -2.25 0")) << c.name << ": " << log;
    }
}

TEST_F(MetalDrawSetup, NoProgramMeansTheDrawIsSkipped)
{
    device->SetCurrentPrograms(vertex, nullptr);
    EXPECT_EQ(device->PrepareDraw(&layout, kStrides, 1, 0x5), nullptr);
    // Creations still being 0 shows that the missing fragment program is caught before a pipeline
    // is made.
    EXPECT_EQ(device->PipelineCache().Creations(), 0u);
}
}
