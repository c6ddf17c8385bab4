/*
 * Exercises the device's blend, depth and stencil states: how descriptions become shared state
 * objects, and what is picked for the encoder at draw time. The device tests create states from
 * descriptions, set them, and read the outcome through CurrentDepthStencilState, which returns the
 * combined object and reports through its bool whether it is to be sent. Render targets and the
 * flipped projection feed into that answer too, so some tests change those instead of the
 * descriptions. The last test needs no device and checks MetalStencilKeepsUniformValue against a
 * table.
 */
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
    // Changing a factor of the second target alone has to give another object, so sharing can't be
    // decided by the first target.
    b.dstBlend[1] = 4;
    EXPECT_NE(device->CreateBlendState(a), device->CreateBlendState(b));
    GfxDepthState depth;
    EXPECT_EQ(device->CreateDepthState(depth), device->CreateDepthState(GfxDepthState{}));
}

TEST_F(MetalStates, BadIndicesFromShadersGiveTheDefaultStateAndAMessage)
{
    GfxBlendState bad;
    // One bad value in the third target is enough: the whole description is replaced, and the
    // object returned is the one a default description gives.
    bad.blendOp[2] = 36;
    EXPECT_EQ(device->CreateBlendState(bad), device->CreateBlendState(GfxBlendState{}));
    GfxDepthState badDepth;
    badDepth.depthFunc = 9;
    EXPECT_EQ(device->CreateDepthState(badDepth), device->CreateDepthState(GfxDepthState{}));
    GfxStencilState badStencil;
    badStencil.passFront = 8;
    EXPECT_EQ(device->CreateStencilState(badStencil), device->CreateStencilState(GfxStencilState{}));
    // The console isn't cleared between the three bad descriptions, so both messages are looked
    // for in the text they left together.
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
    // The depth compare set as Less comes out as Greater, while the stencil's Less below stays
    // Less; mirroring both would break stencil tests.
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
    // Starts as true so that the false expected below can only come from the call.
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
    // With only the front face described, a swap shows plainly: the front descriptor disappears
    // and the back one carries Equal.
    stencil.funcBack = 0;
    device->SetStencilState(device->CreateStencilState(stencil), 1);
    device->SetInvertProjection(true);
    bool send = false;
    MTKDepthStencilState* flipped = device->CurrentDepthStencilState(send);
    EXPECT_FALSE(flipped->hasFrontStencil());
    ASSERT_TRUE(flipped->hasBackStencil());
    EXPECT_EQ(flipped->backStencil().stencilCompareFunction, kMTKCompareEqual);
    // Turning the flip off must bring the unswapped faces back without setting the stencil state
    // again.
    device->SetInvertProjection(false);
    EXPECT_TRUE(device->CurrentDepthStencilState(send)->hasFrontStencil());
}
TEST(MetalStencilUniformValue, OnlyOperationsThatLeaveTheValueKeepIt)
{
    struct Case
    {
        const char* name;
        bool enabled;
        uint8_t writeMask, pass, fail, zfail;
        bool backOnly;  // the operations on the back face, the front one keeping
        // Wider than the 8-bit value so that the 0x100 row can be written; its low byte is 0,
        // which equals the stored 0.
        uint32_t reference;
        uint8_t value;
        bool keeps;
    };
    // The mask row, traced: replacing 0 by reference 2 under write mask 0x01 changes bit 0 only,
    // and that bit is 0 in both, so the value stays 0. Zero keeps a stored 0 but not a stored 2.
    const Case cases[] = {
        {"the test off", false, 0xFF, 3, 3, 3, false, 1, 0, true},
        {"nothing written", true, 0x00, 3, 3, 3, false, 1, 0, true},
        {"every operation keeping", true, 0xFF, 0, 0, 0, false, 7, 0, true},
        {"zero over 0", true, 0xFF, 1, 0, 0, false, 7, 0, true},
        {"zero over 2", true, 0xFF, 1, 0, 0, false, 0, 2, false},
        {"replace with the same value", true, 0xFF, 2, 2, 2, false, 0, 0, true},
        {"replace with another value", true, 0xFF, 2, 0, 0, false, 1, 0, false},
        {"replace with another value outside the write mask", true, 0x01, 2, 0, 0, false, 2, 0, true},
        {"replace where the depth test fails", true, 0xFF, 0, 0, 2, false, 1, 0, false},
        {"replace where the stencil test fails", true, 0xFF, 0, 2, 0, false, 1, 0, false},
        {"increment", true, 0xFF, 3, 0, 0, false, 0, 0, false},
        {"invert", true, 0xFF, 5, 0, 0, false, 0, 0, false},
        {"decrement wrapping, on the back face only", true, 0xFF, 7, 0, 0, true, 0, 0, false},
        {"a reference past 8 bits reads its low byte", true, 0xFF, 2, 0, 0, false, 0x100, 0, true},
    };
    for (const Case& c : cases)
    {
        GfxStencilState state;
        state.enabled = c.enabled;
        state.writeMask = c.writeMask;
        // The operations go to one face only; the other keeps the defaults of GfxStencilState, so
        // the back-face row fails unless the function looks at both faces.
        uint8_t* pass = c.backOnly ? &state.passBack : &state.passFront;
        uint8_t* fail = c.backOnly ? &state.failBack : &state.failFront;
        uint8_t* zfail = c.backOnly ? &state.zfailBack : &state.zfailFront;
        *pass = c.pass;
        *fail = c.fail;
        *zfail = c.zfail;
        EXPECT_EQ(MetalStencilKeepsUniformValue(state, c.reference, c.value), c.keeps) << c.name;
    }
}
}
