/*
 * Checks the stencil values that the G-buffer pass and the deferred light passes must agree on, by
 * comparing function results with expected bytes and drawing nothing. Excluded layers are first
 * assigned to a table, and both the G-buffer references and the lights' layer bits are then read
 * from it, so a pixel's bit and the bit a light tests match. Those layer bits feed a light's plan,
 * which holds its shape, references, masks and depth test, and a plan with volume marking can be
 * reduced to one without.
 */
#include <gtest/gtest.h>
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredStencil.h"

namespace
{
TEST(DeferredStencil, TheFirstFourExcludedLayersGetBitsThreeToZero)
{
    LightLayerStencilTable table;
    // Layers 1, 4, 5, 9, 20 and 31: only the first four get a bit.
    const uint32_t mask = (1u << 1) | (1u << 4) | (1u << 5) | (1u << 9) | (1u << 20) | (1u << 31);
    AssignLightLayerStencilBits(table, mask);
    EXPECT_EQ(mask, table.layerMask);
    // The count covers all six excluded layers although only four have a bit, so it must not be
    // taken as the number of bits in use.
    EXPECT_EQ(6, table.count);
    // Bits go out from 3 downwards in rising layer order. A value of -1 covers both excluded
    // layers past the fourth and layers that nobody excludes, such as 0 and 2.
    const int expected[][2] = {{1, 3}, {4, 2}, {5, 1}, {9, 0}, {20, -1}, {31, -1}, {0, -1}, {2, -1}};
    for (const auto& [layer, bit] : expected)
        EXPECT_EQ(bit, table.bits[layer]) << "layer " << layer;
    // A light that excludes layer 4 and layer 20 tests bit 2 alone: layer 20 has none, so it is lit by it.
    EXPECT_EQ(1u << 2, LightLayerStencilBits(table, ~((1u << 4) | (1u << 20))));
    // A light that reaches all layers tests no bit, even though the table has some assigned.
    EXPECT_EQ(0u, LightLayerStencilBits(table, 0xFFFFFFFFu));
}

TEST(DeferredStencil, ExcludedLayersAreTheInverseOfTheLightsCommonMask)
{
    // With a count of 0 the null array is acceptable, and no light means no excluded layer.
    EXPECT_EQ(0u, ExcludedLightLayers(nullptr, 0));
    const uint32_t all[] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    EXPECT_EQ(0u, ExcludedLightLayers(all, 2));
    // A mask of 0 lights nothing and excludes nothing from the others.
    const uint32_t some[] = {~(1u << 3), 0u, ~(1u << 7)};
    // The two non-zero masks share all bits but 3 and 7, so the inverse is 0x88. Letting the 0
    // take part would make every layer an excluded one.
    EXPECT_EQ((1u << 3) | (1u << 7), ExcludedLightLayers(some, 3));
}

TEST(DeferredStencil, GBufferReferencesCarryTheNodeBits)
{
    LightLayerStencilTable table;
    // Layer 8 is the only excluded layer, so it takes the first bit handed out, bit 3, which is
    // 0x08 in the references below.
    AssignLightLayerStencilBits(table, 1u << 8);
    struct Case
    {
        int32_t layer;
        bool baked, within;
        uint32_t reference;
    };
    // Each reference has 0x80, adds 0x40 when not baked and 0x20 when not within, then the layer's
    // bit. Layer 8, not baked and within, gives 0x80 + 0x40 + 0x08 = 0xC8. Layer 40 lies outside
    // the 32-bit mask and adds nothing.
    const Case cases[] = {
        {0, false, true, 0x80 | 0x40},          {0, true, true, 0x80},         {0, false, false, 0x80 | 0x40 | 0x20},
        {8, true, false, 0x80 | 0x20 | 0x08},   {8, false, true, 0xC8},        {40, false, true, 0xC0},
    };
    for (const Case& c : cases)
    {
        const uint32_t reference = GBufferStencilReference(table, c.layer, c.baked, c.within);
        EXPECT_EQ(c.reference, reference) << "layer " << c.layer << " baked " << c.baked << " within " << c.within;
        // The G-buffer never writes the light volumes' bit.
        EXPECT_EQ(0u, reference & ~kGBufferStencilWriteMask & 0xFFu);
    }
}

TEST(DeferredStencil, LightPlansFollowTypeModeAndClipPlanes)
{
    struct Case
    {
        const char* what;
        int32_t type, mode;
        bool nearPlane, farPlane;
        uint32_t layerBits;
        bool quad, marking;
        int passes;
        uint32_t ref0, ref1, readMask, writeMask;
        int cull, depth;
    };
    // A directional light, or a volume crossing both planes, becomes a quad. A volume crossing
    // only the near plane draws its back faces with a greater test, since its front faces may be
    // clipped. One that crosses neither gets the marking pass, which writes bit 0x10 alone.
    const Case cases[] = {
        {"directional", kDeferredLightDirectional, 0, false, false, 0, true, false, 1, 0x80, 0, 0x80, 0xFF, kCullBack, kCompareLEqual},
        {"directional across both planes", kDeferredLightDirectional, 0, true, true, 0, true, false, 1, 0x80, 0, 0x80, 0xFF, kCullBack,
         kCompareLEqual},
        {"point around the camera", kDeferredLightPoint, 0, true, false, 0, false, false, 1, 0x80, 0, 0x80, 0xFF, kCullFront, kCompareGreater},
        {"point between the planes", kDeferredLightPoint, 0, false, false, 0, false, true, 1, 0x90, 0, 0x90, 0x10, kCullBack, kCompareLEqual},
        {"spot across both planes", kDeferredLightSpot, 0, true, true, 0, true, false, 1, 0x80, 0, 0x80, 0xFF, kCullBack, kCompareLEqual},
        {"mode 1", kDeferredLightPoint, 1, true, false, 0, false, false, 1, 0xC0, 0, 0xC0, 0xFF, kCullFront, kCompareGreater},
        {"mode 2", kDeferredLightDirectional, 2, false, false, 0, true, false, 2, 192, 128, 0x80, 0xFF, kCullBack, kCompareLEqual},
        {"excluding layers", kDeferredLightDirectional, 0, false, false, 0x05, true, false, 1, 0x80, 0, 0x85, 0xFF, kCullBack, kCompareLEqual},
    };
    for (const Case& c : cases)
    {
        const DeferredLightPlan plan = PlanDeferredLight(c.type, c.mode, c.nearPlane, c.farPlane, c.layerBits);
        EXPECT_EQ(c.quad, plan.asQuad) << c.what;
        EXPECT_EQ(c.marking, plan.volumeMarking) << c.what;
        EXPECT_EQ(c.passes, plan.passCount) << c.what;
        EXPECT_EQ(c.ref0, plan.reference[0]) << c.what;
        // Rows with one pass hold 0 in ref1 as filler, so the second reference is compared only
        // for two-pass plans.
        if (c.passes == 2)
        {
            EXPECT_EQ(c.ref1, plan.reference[1]) << c.what;
        }
        // Layer bits join the read mask but not the reference: 0x05 gives mask 0x85 against 0x80,
        // so a pixel carrying either layer bit differs from the reference.
        EXPECT_EQ(c.readMask, plan.readMask) << c.what;
        EXPECT_EQ(c.writeMask, plan.writeMask) << c.what;
        EXPECT_EQ(c.cull, plan.cull) << c.what;
        EXPECT_EQ(c.depth, plan.depthCompare) << c.what;
    }
}

TEST(DeferredStencil, VolumeMarkingTestsTheExcludedLayersOnly)
{
    const DeferredLightPlan open = PlanDeferredLight(kDeferredLightPoint, 0, false, false, 0);
    EXPECT_EQ(kCompareAlways, open.markCompare);
    EXPECT_EQ(0xC0u, open.markReference);
    // The layer bit 0x02 is added to the marking reference and turns the compare from always to
    // not equal.
    const DeferredLightPlan layered = PlanDeferredLight(kDeferredLightSpot, 0, false, false, 0x02);
    EXPECT_EQ(kCompareNotEqual, layered.markCompare);
    EXPECT_EQ(0xC2u, layered.markReference);
}

TEST(DeferredStencil, WithoutTheStencilWriteShaderALightStillReachesItsPixels)
{
    // A marked light tests bit 0x10 that only the marking pass sets: without that pass the plan drops the bit.
    const DeferredLightPlan marked = PlanDeferredLight(kDeferredLightPoint, 0, false, false, 0x04);
    // Fatal on purpose: the checks below mean nothing if the plan was never marked.
    ASSERT_TRUE(marked.volumeMarking);
    const DeferredLightPlan plain = WithoutVolumeMarking(marked);
    EXPECT_FALSE(plain.volumeMarking);
    EXPECT_EQ(0x80u, plain.reference[0]);
    // Only 0x10 leaves the mask. The layer bit 0x04 stays, so the light keeps testing its excluded
    // layer.
    EXPECT_EQ(0x84u, plain.readMask);
    EXPECT_EQ(0xFFu, plain.writeMask);
    // An unmarked plan is kept as it is.
    const DeferredLightPlan quad = PlanDeferredLight(kDeferredLightDirectional, 2, false, false, 0);
    const DeferredLightPlan same = WithoutVolumeMarking(quad);
    EXPECT_EQ(quad.reference[0], same.reference[0]);
    EXPECT_EQ(quad.reference[1], same.reference[1]);
    EXPECT_EQ(quad.readMask, same.readMask);
}

TEST(DeferredStencil, TheFineSphereServesLightsTallerThanAQuarterOfTheScreen)
{
    EXPECT_FALSE(UsesFineLightSphere(0.1f));
    // The limit is exclusive: exactly a quarter still uses the coarse sphere.
    EXPECT_FALSE(UsesFineLightSphere(0.25f));
    EXPECT_TRUE(UsesFineLightSphere(0.2501f));
}

TEST(DeferredGBufferLayout, FormatsAndShadowMaskModes)
{
    // RT2 and the LDR light buffer in ARGB2101010 when the device renders it.
    const int32_t with[] = {0, 0, 8, 8, 0};
    const int32_t without[] = {0, 0, 0, 0, 0};
    for (int t = 0; t < 5; ++t)
    {
        EXPECT_EQ(with[t], GBufferColorFormat(t, true)) << t;
        EXPECT_EQ(without[t], GBufferColorFormat(t, false)) << t;
    }
    // A false first argument gives 0 whatever the second one is. With true, the second argument
    // decides: 4 gives 2 and 5 gives 1.
    EXPECT_EQ(0, DeferredShadowMaskMode(false, 4));
    EXPECT_EQ(0, DeferredShadowMaskMode(false, 8));
    EXPECT_EQ(2, DeferredShadowMaskMode(true, 4));
    EXPECT_EQ(1, DeferredShadowMaskMode(true, 5));
}
}  // namespace
