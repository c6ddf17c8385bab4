// Blend tree evaluation: leaves and durations, the 1D rule around and beyond its thresholds, the simple directional
// centre, direct nodes with and without normalising, and trees refused before evaluation.
#include "Runtime/Animation/Records/Tests/BlendTreeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace movrel;
using movrel::testing::BlendTreeFixture;
using movrel::testing::Leaf;
using movrel::testing::TreeNodeSource;

// Identifiers of the two parameters. Tree nodes name a parameter by such an identifier, not by its
// position in the value array.
constexpr uint32_t kX = 500;
constexpr uint32_t kY = 501;

// Float parameters kX and kY, two clips of durations 2 and 4.
class BlendTreeTest : public ::testing::Test
{
protected:
    // The input and the clip list hold pointers to the fixture's members, so a value written into
    // the parameters later is seen by the next evaluation without binding again.
    void SetUp() override
    {
        constant = CreateValueArrayConstantOfType(kFloatType, 2, allocator);
        constant->values[0].id = kX;
        constant->values[1].id = kY;
        parameters = CreateValueArray(*constant, allocator);
        input.parameterConstant = constant;
        input.parameterValues = parameters;
        output = CreateBlendTreeOutput(8, allocator);
        workspace = CreateBlendTreeWorkspace(8, allocator);
        clipConstants[0].startTime = 0;
        clipConstants[0].stopTime = 2;
        // This clip starts at 1, so its duration is 5 - 1 = 4 and differs from its stop time.
        clipConstants[1].startTime = 1;
        clipConstants[1].stopTime = 5;
        table[0].constant = &clipConstants[0];
        table[1].constant = &clipConstants[1];
        clips.entries = table;
        clips.count = 2;
    }
    void TearDown() override
    {
        DestroyBlendTreeOutput(output, allocator);
        DestroyBlendTreeWorkspace(workspace, allocator);
        DestroyValueArray(parameters, allocator);
        DestroyValueArrayConstant(constant, allocator);
    }
    // Sets both parameters, evaluates, and returns the weights ordered by leaf number. The output
    // lists its leaves from the front and ends at kNoClip or at its capacity, so a leaf that is
    // not listed keeps the 0 it was given here.
    std::vector<float> Weights(const BlendTreeFixture& tree, float x, float y = 0)
    {
        parameters->floats[0] = x;
        parameters->floats[1] = y;
        // The tree is checked first because evaluation expects one that has passed this test.
        EXPECT_TRUE(BlendTreeIsSound(tree.Tree()));
        EvaluateBlendTree(tree.Tree(), input, *output, *workspace, clips);
        std::vector<float> weights(8, 0.0f);
        for (uint32_t i = 0; i < output->capacity && output->leaves[i].clipIndex != kNoClip; ++i)
            weights[output->leaves[i].leafNumber] = output->leaves[i].weight;
        return weights;
    }
    memory::MovrelAllocator allocator{kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    ValueArray* parameters = nullptr;
    BlendTreeInput input;
    BlendTreeOutput* output = nullptr;
    BlendTreeWorkspace* workspace = nullptr;
    ClipConstant clipConstants[2];
    ClipTableEntry table[2];
    ClipList clips;
};

TEST_F(BlendTreeTest, ARootLeafHasWeightOneAndItsClipsScaledDuration)
{
    BlendTreeFixture tree({Leaf(1, 0.5f)});
    Weights(tree, 0);
    EXPECT_EQ(output->leaves[0].clipIndex, 1u);
    EXPECT_FLOAT_EQ(output->leaves[0].weight, 1.0f);
    // The speed is the inverse of the duration factor: 1 / 0.5 = 2 plays the clip of 4 seconds in
    // 2.
    EXPECT_FLOAT_EQ(output->leaves[0].speed, 2.0f);
    EXPECT_FLOAT_EQ(output->duration, 2.0f); // |4 x 0.5|
    EXPECT_EQ(output->leaves[1].clipIndex, kNoClip);
    BlendTreeFixture still({Leaf(0, 0.0f)});
    // A factor of zero has no inverse, so the leaf falls back to a speed of 1.
    Weights(still, 0);
    EXPECT_FLOAT_EQ(output->leaves[0].speed, 1.0f); // duration factor 0
}

TEST_F(BlendTreeTest, OneDimensionalWeightsAroundAndBeyondTheThresholds)
{
    TreeNodeSource root;
    root.type = kBlend1D;
    root.x = kX;
    root.children = {1, 2, 3};
    root.thresholds = {0, 1, 2};
    BlendTreeFixture tree({root, Leaf(0), Leaf(1), Leaf(0)});
    // A value of 0.25 lies between the thresholds 0 and 1, so the first child gets 0.75 and the
    // second 0.25.
    EXPECT_EQ(Weights(tree, 0.25f), (std::vector<float>{0.75f, 0.25f, 0, 0, 0, 0, 0, 0}));
    // Beyond the last threshold the last child takes the full weight; nothing is extrapolated. The
    // duration is then that of its clip, 2.
    EXPECT_EQ(Weights(tree, 5.0f), (std::vector<float>{0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(output->duration, 2.0f);
    TreeNodeSource equal = root;
    // The last two children share the threshold 1. At exactly that value both get the full weight,
    // so the weights add up to 2 here.
    equal.thresholds = {0, 1, 1};
    BlendTreeFixture twins({equal, Leaf(0), Leaf(1), Leaf(0)});
    const std::vector<float> w = Weights(twins, 1.0f);
    EXPECT_EQ(w[1], 1.0f);
    EXPECT_EQ(w[2], 1.0f);
}

TEST_F(BlendTreeTest, SimpleDirectionalAtTheOriginWithoutACentreChildSharesEvenly)
{
    TreeNodeSource root;
    root.type = kBlend2DSimpleDirectional;
    root.x = kX;
    root.y = kY;
    root.children = {1, 2, 3, 4};
    // Four directions on the unit circle and no child at the origin, so at (0, 0) none is
    // preferred and each gets a quarter.
    root.positions = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    BlendTreeFixture tree({root, Leaf(0), Leaf(0), Leaf(0), Leaf(0)});
    const std::vector<float> even = Weights(tree, 0, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(even[i], 0.25f);
    // Between the first two children, on the unit circle's diagonal: a share for each, the rest spread.
    const std::vector<float> w = Weights(tree, 0.5f, 0.5f);
    EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-6f);
    // The child at (1, 0) points towards the sample and the one at (-1, 0) away from it.
    EXPECT_GT(w[0], w[2]);
}

TEST_F(BlendTreeTest, DirectNodesNormaliseOnlyWhenAskedAndNegativeValuesStillLowerTheTotal)
{
    TreeNodeSource root;
    root.type = kBlendDirect;
    root.children = {1, 2};
    root.directParameters = {kX, kY};
    root.normalize = true;
    BlendTreeFixture normalised({root, Leaf(0), Leaf(1)});
    // Normalising divides by the total: 2 / (2 + 2) = 0.5 for each child.
    std::vector<float> w = Weights(normalised, 2, 2);
    EXPECT_FLOAT_EQ(w[0], 0.5f);
    EXPECT_FLOAT_EQ(w[1], 0.5f);
    w = Weights(normalised, 3, -1); // total 2: 3 / 2 for the first, the negative child 0
    EXPECT_FLOAT_EQ(w[0], 1.5f);
    EXPECT_EQ(w[1], 0.0f);
    root.normalize = false;
    BlendTreeFixture plain({root, Leaf(0), Leaf(1)});
    // Without normalising the parameters are the weights themselves, here with a total of 4.
    w = Weights(plain, 2, 2);
    EXPECT_FLOAT_EQ(w[0], 2.0f);
    EXPECT_FLOAT_EQ(w[1], 2.0f);
}

TEST_F(BlendTreeTest, LeavesAllOfWeightZeroGiveADurationOfOne)
{
    TreeNodeSource root;
    root.type = kBlendDirect;
    root.children = {1, 2};
    // The second child has no parameter, so its weight is 0 whatever the values are; the first
    // reads kX, which is set to 0.
    root.directParameters = {kX, kNoParameter};
    BlendTreeFixture tree({root, Leaf(0), Leaf(1)});
    Weights(tree, 0, 0);
    // Leaves of weight zero are not listed at all, so the output is empty from its first entry and
    // the duration takes the fixed value 1.
    EXPECT_EQ(output->leaves[0].clipIndex, kNoClip);
    EXPECT_FLOAT_EQ(output->duration, 1.0f);
}

TEST_F(BlendTreeTest, TreesWithChildrenBeforeTheirParentOrMissingDataAreRefused)
{
    TreeNodeSource root;
    root.type = kBlend1D;
    // The second child is the root itself. A child's index must be greater than its parent's,
    // which also rules out cycles.
    root.children = {1, 0};
    root.thresholds = {0, 1};
    // The temporary fixture lives until the end of the whole statement, so the tree taken from it
    // can still be read by the check.
    EXPECT_FALSE(BlendTreeIsSound(BlendTreeFixture({root, Leaf(0)}).Tree()));
    // Index 7 lies outside a tree of two nodes.
    root.children = {1, 7};
    EXPECT_FALSE(BlendTreeIsSound(BlendTreeFixture({root, Leaf(0)}).Tree()));
    root.children = {1, 2};
    // Two children need two thresholds; one is too few.
    root.thresholds = {0};
    EXPECT_FALSE(BlendTreeIsSound(BlendTreeFixture({root, Leaf(0), Leaf(0)}).Tree()));
    root.type = kBlend2DFreeformCartesian;
    // The positions are complete, but this node type also needs data computed from them, and that
    // is absent here.
    root.positions = {{0, 0}, {1, 0}};
    EXPECT_FALSE(BlendTreeIsSound(BlendTreeFixture({root, Leaf(0), Leaf(0)}).Tree())); // no pairs or neighbours
}
} // namespace
