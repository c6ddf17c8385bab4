// Reflection probe blending for a renderer: the default record where no probe overlaps, the order of overlapping
// probes, the blend factor of each case and the growth of box-projected boxes.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Lighting/Probes/ReflectionProbeBlending.h"

namespace
{
ReflectionProbeCullData TwoProbes(int32_t importance0, int32_t importance1)
{
    ReflectionProbeCullData data;
    data.defaultReflection = MakeDefaultReflection(99, Vector4f(1, 1, 0, 0));
    // Probe 0 covers x in [-2, 0], probe 1 x in [-1, 3]; both y and z in [-1, 1].
    data.bounds.push_back(AABB(Vector3f(-1, 0, 0), Vector3f(1, 1, 1)));
    data.bounds.push_back(AABB(Vector3f(1, 0, 0), Vector3f(2, 1, 1)));
    for (int i = 0; i < 2; ++i)
    {
        ReflectionProbeRecord record;
        record.textureID = 10 + i;
        record.importance = i == 0 ? importance0 : importance1;
        record.localToWorld.SetTranslation(Vector3f(float(i), 5, 0));
        data.data.push_back(record);
    }
    return data;
}
}  // namespace

TEST(ReflectionProbeBlending, NoOverlapGivesTheDefaultRecordBitForBit)
{
    ReflectionProbeCullData data = TwoProbes(1, 1);
    NodeReflectionData out;
    BlendReflectionProbes(data, AABB(Vector3f(50, 0, 0), Vector3f(1, 1, 1)), -1, -1, kReflectionProbesBlend, out);
    EXPECT_EQ(0, std::memcmp(&out, &data.defaultReflection, sizeof(out)));
    data.bounds.clear();
    data.data.clear();
    BlendReflectionProbes(data, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), -1, -1, kReflectionProbesBlend, out);
    EXPECT_EQ(0, std::memcmp(&out, &data.defaultReflection, sizeof(out)));
}

TEST(ReflectionProbeBlending, OneProbeBlendsWithTheSkyByItsShareOfTheSample)
{
    ReflectionProbeCullData data = TwoProbes(1, 1);
    data.bounds.resize_uninitialized(1);
    data.data.resize_uninitialized(1);
    // The sample box x in [-1, 1] overlaps probe 0 over x in [-1, 0] and y in [0, 1]: a quarter of it.
    const AABB sample(Vector3f(0, 1, 0), Vector3f(1, 1, 1));
    NodeReflectionData out;
    BlendReflectionProbes(data, sample, -1, -1, kReflectionProbesBlendWithSkybox, out);
    EXPECT_EQ(10, out.slots[0].textureID);
    EXPECT_EQ(99, out.slots[1].textureID);
    EXPECT_NEAR(0.25f, out.blendFactor, 1e-6f);
    BlendReflectionProbes(data, sample, -1, -1, kReflectionProbesBlend, out);
    EXPECT_EQ(1.0f, out.blendFactor);
    EXPECT_EQ(Vector3f(0, 5, 0), out.slots[0].probePosition);
}

TEST(ReflectionProbeBlending, ImportanceComesBeforeOverlapAndAnAnchorForcesItsProbe)
{
    // Probe 1 overlaps the sample more, but probe 0 is more important: it comes first, its factor its share.
    ReflectionProbeCullData data = TwoProbes(2, 1);
    const AABB sample(Vector3f(0, 0, 0), Vector3f(1, 1, 1));  // volume 8: 4 with probe 0, 8 with probe 1
    NodeReflectionData out;
    BlendReflectionProbes(data, sample, -1, -1, kReflectionProbesBlend, out);
    EXPECT_EQ(10, out.slots[0].textureID);
    EXPECT_EQ(11, out.slots[1].textureID);
    EXPECT_NEAR(0.5f, out.blendFactor, 1e-6f);
    // Equal importance: the larger overlap first.
    data = TwoProbes(1, 1);
    BlendReflectionProbes(data, sample, -1, -1, kReflectionProbesBlend, out);
    EXPECT_EQ(11, out.slots[0].textureID);
    // An anchor: its probe alone, factor 1 whatever the usage.
    BlendReflectionProbes(data, sample, 0, 1, kReflectionProbesBlendWithSkybox, out);
    EXPECT_EQ(10, out.slots[0].textureID);
    EXPECT_EQ(99, out.slots[1].textureID);
    EXPECT_EQ(1.0f, out.blendFactor);
}

TEST(ReflectionProbeBlending, EqualWeightsGoByDistanceAndBoxProjectionGrowsTheBox)
{
    ReflectionProbeCullData data = TwoProbes(1, 1);
    // Two probes of the same size overlapping the sample equally; probe 1's centre is nearer.
    data.bounds[0] = AABB(Vector3f(-2.5f, 0, 0), Vector3f(3, 1, 1));
    data.bounds[1] = AABB(Vector3f(2.4f, 0, 0), Vector3f(3, 1, 1));
    data.data[1].boxProjection = true;
    const AABB sample(Vector3f(0, 0, 0), Vector3f(0.5f, 2, 0.5f));
    NodeReflectionData out;
    BlendReflectionProbes(data, sample, -1, -1, kReflectionProbesBlend, out);
    EXPECT_EQ(11, out.slots[0].textureID);
    // The box-projected probe's box grows to hold the sample box (y reaches 2).
    EXPECT_EQ(1.0f, out.slots[0].boxProjection);
    EXPECT_NEAR(2.0f, out.slots[0].boxCenter.y + out.slots[0].boxExtent.y, 1e-6f);
    EXPECT_NEAR(-2.0f, out.slots[0].boxCenter.y - out.slots[0].boxExtent.y, 1e-6f);
    EXPECT_EQ(Vector3f(3, 1, 1), out.slots[1].boxExtent);  // not box-projected: its own box
}
