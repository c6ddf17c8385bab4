#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Foundation/Math/VertexNormals.h"

TEST(VertexNormals, SharedVerticesAverageByAreaAndUnusedOnesStayZero)
{
    // Two triangles on a fold: one in the xy plane (area 2), one in the xz plane (area 0.5), sharing
    // the edge 0-1; vertex 4 belongs to no triangle, triangle 2 points past the end.
    const Vector3f positions[5] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, -1}, {7, 7, 7}};
    const uint32_t indices[9] = {0, 1, 2, 0, 3, 1, 0, 1, 9};
    Vector3f normals[5];
    ComputeVertexNormals(positions, indices, 5, 3, normals);
    EXPECT_EQ(Vector3f(0, 0, 1), normals[2]);
    EXPECT_EQ(Vector3f(0, -1, 0), normals[3]);
    // (0, 0, 4) + (0, -2, 0), normalised: the larger triangle weighs more.
    EXPECT_TRUE(CompareApproximately(Vector3f(0, -2, 4) / std::sqrt(20.0f), normals[0]));
    EXPECT_EQ(normals[0], normals[1]);
    EXPECT_EQ(Vector3f(0, 0, 0), normals[4]);
}

TEST(VertexNormals, DegenerateTrianglesLeaveZeroNormals)
{
    const Vector3f positions[3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    const uint32_t indices[3] = {0, 1, 2};
    Vector3f normals[3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    ComputeVertexNormals(positions, indices, 3, 1, normals);
    for (const Vector3f& n : normals)
        EXPECT_EQ(Vector3f(0, 0, 0), n);
}
