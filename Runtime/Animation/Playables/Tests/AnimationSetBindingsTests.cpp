// The common binding set of several clips: distinct bindings sorted positions, rotations, scales by path hash, a
// binding constant in every clip within 1e-6 kept as a constant (its values once), a rotation and an Euler binding
// on one path sharing one value, and per clip the curve behind each value.
#include <gtest/gtest.h>

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationSetBindings.h"
#include "Runtime/Animation/Playables/Tests/FixtureClip.h"

#include <memory>
#include <vector>

namespace
{
using movrel::testing::ClipSource;

// The first `denseCurves` curves are sampled (two frames, all 0), the rest constant.
FixtureClip ListedClip(std::vector<ClipCurveBinding> bindings, uint32_t denseCurves, std::vector<float> constants)
{
    ClipSource source;
    source.denseCurves = denseCurves;
    source.dense.assign(size_t(denseCurves) * 2, 0.0f);
    source.constants = std::move(constants);
    return FixtureClip(std::move(bindings), source);
}

// An empty clip: no compiled data.
class EmptyClip final : public AnimationClipObject
{
public:
    double GetLength() const override { return 0.0; }
};

ClipCurveBinding Transform(uint32_t path, uint32_t attribute, uint8_t custom = 0)
{
    ClipCurveBinding b;
    b.pathHash = path;
    b.attribute = attribute;
    b.customType = custom;
    return b;
}

struct SetHolder
{
    movrel::memory::MovrelAllocator allocator{kMemAnimation};
    AnimationSetBindings* set = nullptr;
    ~SetHolder() { ReleaseAnimationSetBindings(set, allocator); }
};

TEST(AnimationSetBindingsTest, AConstantBindingStaysConstantOnlyWhenEveryClipAgreesWithin1e6)
{
    struct Case
    {
        float second;
        bool constant;
    };
    for (const Case& c : {Case{1.0000005f, true}, Case{1.000002f, false}})
    {
        // Both clips hold the position of path 7 as constants (1, 2, 3); the second differs in x.
        const FixtureClip a = ListedClip({Transform(7, kCurvePosition)}, 0, {1.0f, 2.0f, 3.0f});
        const FixtureClip b = ListedClip({Transform(7, kCurvePosition)}, 0, {c.second, 2.0f, 3.0f});
        dynamic_array<const AnimationClipObject*> clips(kMemTempAlloc);
        clips.push_back(&a);
        clips.push_back(&b);
        SetHolder holder;
        holder.set = BuildAnimationSetBindings(clips, holder.allocator);
        ASSERT_NE(holder.set, nullptr);
        ASSERT_EQ(holder.set->transformBindings.size(), 1u);
        EXPECT_EQ(holder.set->constantStart, c.constant ? 0 : 1) << c.second;
        // The constant's values appear once.
        EXPECT_EQ(holder.set->constantValues.size(), c.constant ? 3u : 0u) << c.second;
    }
}

TEST(AnimationSetBindingsTest, BindingsSortByKindAndPathAndEachClipMapsItsCurves)
{
    // Clip a: scale of path 5, quaternion of path 9, position of path 3 (curves 0-2, 3-6, 7-9).
    const FixtureClip a = ListedClip({Transform(5, kCurveScale), Transform(9, kCurveRotation), Transform(3, kCurvePosition)}, 10, {});
    // Clip b: Euler angles (order 2) of path 9, then a float of another class.
    ClipCurveBinding weight;
    weight.classID = 114;
    weight.pathHash = 1;
    weight.attribute = 77;
    const FixtureClip b = ListedClip({Transform(9, kCurveEuler, 12), weight}, 4, {});
    const EmptyClip empty;
    dynamic_array<const AnimationClipObject*> clips(kMemTempAlloc);
    clips.push_back(&a);
    clips.push_back(&b);
    clips.push_back(&empty);
    SetHolder holder;
    holder.set = BuildAnimationSetBindings(clips, holder.allocator);
    ASSERT_NE(holder.set, nullptr);
    const AnimationSetBindings& set = *holder.set;

    ASSERT_EQ(set.transformBindings.size(), 3u);
    EXPECT_EQ(set.transformBindings[0].pathHash, 3u);
    EXPECT_EQ(set.transformBindings[1].pathHash, 9u);
    EXPECT_EQ(set.transformBindings[1].attribute, uint32_t(kCurveRotation));
    EXPECT_EQ(set.transformBindings[2].pathHash, 5u);
    ASSERT_EQ(set.floatBindings.size(), 1u);
    // The constant: the float first, then the transforms.
    const movrel::ValueArrayConstant& constant = *set.clipSet->constant;
    ASSERT_EQ(constant.values.size(), 4u);
    EXPECT_EQ(constant.values[0].type, uint32_t(movrel::kFloatType));
    EXPECT_EQ(constant.values[3].type, uint32_t(movrel::kScaleType));

    const movrel::ClipBindingTable& ta = set.clipSet->entries[0].table;
    EXPECT_EQ(ta.positions[0], 7);
    EXPECT_EQ(ta.quaternions[0], 3);
    EXPECT_EQ(ta.eulers[0], -1);
    EXPECT_EQ(ta.scales[0], 0);
    EXPECT_EQ(set.clipSet->entries[0].field, 10u);
    const movrel::ClipBindingTable& tb = set.clipSet->entries[1].table;
    EXPECT_EQ(tb.quaternions[0], -1);
    EXPECT_EQ(tb.eulers[0], 0);
    EXPECT_EQ(tb.rotationOrders[0], 2);
    EXPECT_EQ(tb.floats[0], 3);
    // A clip without compiled data keeps its entry, with an empty table.
    EXPECT_EQ(set.clipSet->entries[2].clip, &empty);
    EXPECT_EQ(set.clipSet->entries[2].table.positions, nullptr);
    EXPECT_EQ(FindClipEntry(set, &b), &set.clipSet->entries[1]);
}

TEST(AnimationSetBindingsTest, BindingsThatAskForMoreCurvesThanTheClipHoldsContributeNothing)
{
    // A damaged clip: a rotation binding (4 curves) over a clip of 2 curves.
    const FixtureClip damaged = ListedClip({Transform(9, kCurveRotation)}, 2, {});
    dynamic_array<const AnimationClipObject*> clips(kMemTempAlloc);
    clips.push_back(&damaged);
    SetHolder holder;
    holder.set = BuildAnimationSetBindings(clips, holder.allocator);
    ASSERT_NE(holder.set, nullptr);
    EXPECT_TRUE(holder.set->transformBindings.empty());
    EXPECT_EQ(holder.set->clipSet->entries[0].table.quaternions, nullptr);
}
}  // namespace
