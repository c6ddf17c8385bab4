/*
 * Checks that welding merges vertices with equal positions and rewrites positions and indices to
 * match. The remap array gives the new number for each old vertex, and the result is true only
 * when something merged. Empty input, nothing to merge and too many vertices all answer false.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Player/VertexWelding.h"

namespace
{
std::vector<uint16_t> Values(const dynamic_array<uint16_t>& a)
{
    return std::vector<uint16_t>(a.begin(), a.end());
}

TEST(VertexWelding, SharedPositionsMergeInFirstSeenOrder)
{
    const Vector3f P = {1, 2, 3}, Q = {-4, 0.5f, 9}, R = {7, 7, 7};
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    for (const Vector3f& v : {P, Q, P, R, Q})
        positions.push_back(v);
    dynamic_array<uint16_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
    for (uint16_t i : {0, 1, 2, 3, 4, 2})
        indices.push_back(i);
    EXPECT_TRUE(WeldVertexPositions(positions, indices, remap));
    // P, Q and R get 0, 1 and 2 as they first appear, so the order P Q P R Q gives 0 1 0 2 1. Old
    // index 3 then becomes 2.
    EXPECT_EQ(Values(remap), (std::vector<uint16_t>{0, 1, 0, 2, 1}));
    EXPECT_EQ(Values(indices), (std::vector<uint16_t>{0, 1, 0, 2, 1, 0}));
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[2].x, 7.0f);
}

TEST(VertexWelding, NothingToMergeLeavesEverythingAndNegativeZeroMerges)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
    EXPECT_FALSE(WeldVertexPositions(positions, indices, remap));
    EXPECT_TRUE(remap.empty());
    for (int i = 0; i < 100; ++i)
        positions.push_back(Vector3f{static_cast<float>(i), 0, 0});
    indices.push_back(99);
    EXPECT_FALSE(WeldVertexPositions(positions, indices, remap));
    EXPECT_EQ(positions.size(), 100u);
    // With nothing merged the remap is still filled, each vertex mapping to itself.
    EXPECT_EQ(remap[57], 57);
    EXPECT_EQ(indices[0], 99);

    positions.clear_elements();
    positions.push_back(Vector3f{0, 0, 0});
    // Negative zero equals zero as a float though its bits differ, so a comparison of raw bytes
    // would fail here.
    positions.push_back(Vector3f{-0.0f, 0, -0.0f});
    EXPECT_TRUE(WeldVertexPositions(positions, indices, remap));
    EXPECT_EQ(positions.size(), 1u);
    EXPECT_EQ(remap[1], 0);
}

TEST(VertexWelding, MoreVerticesThanSixteenBitsNumberAnswersFalseAndChangesNothing)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    // All positions are equal and could merge, but the count is checked first, so the arrays stay
    // untouched.
    positions.resize_initialized(kMaxWeldVertices + 1, Vector3f{1, 1, 1});
    dynamic_array<uint16_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
    indices.push_back(5);
    EXPECT_FALSE(WeldVertexPositions(positions, indices, remap));
    EXPECT_EQ(positions.size(), kMaxWeldVertices + 1);
    EXPECT_TRUE(remap.empty());
    EXPECT_EQ(indices[0], 5);

    // Dropping one vertex reaches the limit exactly: numbers 0 to 65,535 fit in sixteen bits.
    positions.resize_uninitialized(kMaxWeldVertices);
    EXPECT_TRUE(WeldVertexPositions(positions, indices, remap)) << "65,536 still fit";
    EXPECT_EQ(positions.size(), 1u);
    EXPECT_EQ(indices[0], 0);
}
}
