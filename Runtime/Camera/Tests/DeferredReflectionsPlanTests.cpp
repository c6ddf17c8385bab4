// The order the deferred reflections draw their probes in and how each probe's box is drawn, without a device.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/RenderLoops/DeferredReflectionsPass.h"
#include "Runtime/Camera/RenderLoops/DeferredStencil.h"

namespace
{
DeferredReflectionProbe Probe(int16_t importance, const Vector3f& halfExtents, const Vector3f& center = Vector3f(0, 0, 0), float blend = 1.0f)
{
    DeferredReflectionProbe probe;
    probe.importance = importance;
    probe.halfExtents = halfExtents;
    probe.center = center;
    probe.blendDistance = blend;
    return probe;
}

TEST(DeferredReflectionsPlan, ProbesDrawByImportanceThenLargerBoxesFirst)
{
    dynamic_array<DeferredReflectionProbe> probes(kMemTempAlloc);
    // Tagged by the texture id so the order can be read back.
    const struct
    {
        int16_t importance;
        Vector3f half;
        int32_t tag;
    } input[] = {{2, Vector3f(9, 9, 9), 1}, {1, Vector3f(1, 1, 1), 2}, {1, Vector3f(4, 4, 4), 3}, {-1, Vector3f(1, 0, 0), 4}, {1, Vector3f(1, 1, 1), 5}};
    for (const auto& in : input)
    {
        probes.push_back(Probe(in.importance, in.half));
        probes.back().textureID = in.tag;
    }
    SortReflectionProbes(probes);
    std::vector<int32_t> order;
    for (const DeferredReflectionProbe& probe : probes)
        order.push_back(probe.textureID);
    // The importance-2 probe draws after every importance-1 one, so it wins where they overlap; equal boxes keep
    // their list order.
    EXPECT_EQ((std::vector<int32_t>{4, 3, 2, 5, 1}), order);
}

TEST(DeferredReflectionsPlan, TheBoxsPlaceAgainstTheClipPlanesChoosesItsDraw)
{
    // A camera at the origin looking along +z, near 0.3, far 100; a box of half extents 1 with blend distance 1
    // (bounding radius sqrt(12) = 3.46).
    const Vector3f eye(0, 0, 0), forward(0, 0, 1);
    struct Case
    {
        const char* name;
        float centreZ;
        bool asQuad, marking;
        int32_t cull, depth;
        uint32_t readMask, writeMask, reference;
        int32_t operation;
    } cases[] = {
        // Between the planes: marked first, drawn with back-face culling and LEqual, the mark cleared as it draws.
        {"between", 20.0f, false, true, kCullBack, kCompareLEqual, 0x90, 0x10, 0x90, 1},
        // Around the camera: its back faces behind the scene's surfaces.
        {"camera inside", 0.0f, false, false, kCullFront, kCompareGreater, 0x80, 0xFF, 0x80, 0},
        // Across the far plane only: its states are set, not left from the previous draw.
        {"across far", 98.0f, false, false, kCullBack, kCompareLEqual, 0x80, 0xFF, 0x80, 0},
    };
    for (const Case& c : cases)
    {
        const DeferredReflectionPlan plan = PlanReflectionProbe(Probe(1, Vector3f(1, 1, 1), Vector3f(0, 0, c.centreZ)), 0.3f, 100.0f, eye, forward);
        EXPECT_EQ(c.asQuad, plan.asQuad) << c.name;
        EXPECT_EQ(c.marking, plan.volumeMarking) << c.name;
        EXPECT_EQ(c.cull, plan.cull) << c.name;
        EXPECT_EQ(c.depth, plan.depthCompare) << c.name;
        EXPECT_EQ(c.readMask, plan.readMask) << c.name;
        EXPECT_EQ(c.writeMask, plan.writeMask) << c.name;
        EXPECT_EQ(c.reference, plan.reference) << c.name;
        EXPECT_EQ(c.operation, plan.stencilOperation) << c.name;
    }
    // A box whose sphere spans both planes is a full-screen quad.
    const DeferredReflectionPlan huge = PlanReflectionProbe(Probe(1, Vector3f(80, 80, 80)), 0.3f, 100.0f, eye, forward);
    EXPECT_TRUE(huge.asQuad);
    EXPECT_FALSE(huge.volumeMarking);
}

TEST(DeferredReflectionsPlan, TheDrawnBoxGrowsByTheBlendDistanceAndAZeroBlendIsSentAsAThousandth)
{
    const DeferredReflectionPlan none = PlanReflectionProbe(Probe(1, Vector3f(-2, 3, 4), Vector3f(0, 0, 50), 0.0f), 0.3f, 100.0f, Vector3f(0, 0, 0),
                                                            Vector3f(0, 0, 1));
    EXPECT_FLOAT_EQ(0.001f, none.blendDistance);
    // Negative extents count by their size.
    EXPECT_FLOAT_EQ(4.0f, none.drawnSize.x);
    EXPECT_FLOAT_EQ(6.0f, none.drawnSize.y);
    EXPECT_FLOAT_EQ(8.0f, none.drawnSize.z);
    const DeferredReflectionPlan some = PlanReflectionProbe(Probe(1, Vector3f(2, 3, 4), Vector3f(0, 0, 50), 0.5f), 0.3f, 100.0f, Vector3f(0, 0, 0),
                                                            Vector3f(0, 0, 1));
    EXPECT_FLOAT_EQ(0.5f, some.blendDistance);
    EXPECT_FLOAT_EQ(5.0f, some.drawnSize.x);
    EXPECT_FLOAT_EQ(9.0f, some.drawnSize.z);
}
}  // namespace
