#include "Platform/MetalKit/MTKPipelineStates.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"

namespace
{
using metal_device_test::MetalDeviceTest;

class MetalStates : public MetalDeviceTest
{
};

TEST_F(MetalStates, EqualDescriptionsGiveOneStateObject)
{
    GfxBlendState a;
    a.srcBlend[0] = 5;
    a.dstBlend[0] = 10;
    GfxBlendState b = a;
    EXPECT_EQ(device->CreateBlendState(a), device->CreateBlendState(b));
    b.dstBlend[1] = 4;
    EXPECT_NE(device->CreateBlendState(a), device->CreateBlendState(b));
    GfxDepthState depth;
    EXPECT_EQ(device->CreateDepthState(depth), device->CreateDepthState(GfxDepthState{}));
}

TEST_F(MetalStates, BadIndicesFromShadersGiveTheDefaultStateAndAMessage)
{
    GfxBlendState bad;
    bad.blendOp[2] = 36;
    EXPECT_EQ(device->CreateBlendState(bad), device->CreateBlendState(GfxBlendState{}));
    GfxDepthState badDepth;
    badDepth.depthFunc = 9;
    EXPECT_EQ(device->CreateDepthState(badDepth), device->CreateDepthState(GfxDepthState{}));
    GfxStencilState badStencil;
    badStencil.passFront = 8;
    EXPECT_EQ(device->CreateStencilState(badStencil), device->CreateStencilState(GfxStencilState{}));
    EXPECT_NE(metal_device_test::Console().find("Metal: a blend state with a factor or operation out of range"), std::string::npos)
        << metal_device_test::Console();
    EXPECT_NE(metal_device_test::Console().find("Metal: a stencil state"), std::string::npos);
}

TEST_F(MetalStates, DepthComparesAreMirroredAndStencilComparesAreNot)
{
    GfxDepthState less;
    less.depthFunc = 2;  // Less
    GfxStencilState stencil;
    stencil.enabled = true;
    stencil.funcFront = 2;  // Less
    stencil.funcBack = 0;   // Disabled: no back-face descriptor
    device->SetDepthState(device->CreateDepthState(less));
    device->SetStencilState(device->CreateStencilState(stencil), 7);
    bool send = false;
    MTKDepthStencilState* state = device->CurrentDepthStencilState(send);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(send) << "the display's depth surface is attached";
    EXPECT_EQ(state->depthCompareFunction(), kMTKCompareGreater);
    EXPECT_TRUE(state->depthWriteEnabled());
    ASSERT_TRUE(state->hasFrontStencil());
    EXPECT_EQ(state->frontStencil().stencilCompareFunction, kMTKCompareLess);
    EXPECT_FALSE(state->hasBackStencil());
    EXPECT_STREQ(state->label(), "DepthState_#0");
    EXPECT_EQ(device->CurrentDepthStencilState(send), state) << "one state per key";
}

TEST_F(MetalStates, WithoutADepthAttachmentOnlyTheStencilReferenceIsSent)
{
    RenderTargetSetup colorOnly;
    colorOnly.color[0] = device->GetBackBufferColorSurface();
    colorOnly.colorCount = 1;
    device->SetRenderTargets(colorOnly);
    bool send = true;
    device->CurrentDepthStencilState(send);
    EXPECT_FALSE(send);
}

TEST_F(MetalStates, InvalidatingStateKeepsTheStencilReference)
{
    device->SetStencilState(device->CreateStencilState(GfxStencilState{}), 5);
    device->InvalidateState();
    EXPECT_EQ(device->CurrentStencilReference(), 5);
}

TEST_F(MetalStates, StencilFacesSwapWhileFlippedOnlyWhereTheOsAsks)
{
    GraphicsCapsInstance().metal.swapStencilFacesWhenFlipped = true;
    GfxStencilState stencil;
    stencil.enabled = true;
    stencil.funcFront = 3;  // Equal
    stencil.funcBack = 0;
    device->SetStencilState(device->CreateStencilState(stencil), 1);
    device->SetInvertProjection(true);
    bool send = false;
    MTKDepthStencilState* flipped = device->CurrentDepthStencilState(send);
    EXPECT_FALSE(flipped->hasFrontStencil());
    ASSERT_TRUE(flipped->hasBackStencil());
    EXPECT_EQ(flipped->backStencil().stencilCompareFunction, kMTKCompareEqual);
    device->SetInvertProjection(false);
    EXPECT_TRUE(device->CurrentDepthStencilState(send)->hasFrontStencil());
}
}
