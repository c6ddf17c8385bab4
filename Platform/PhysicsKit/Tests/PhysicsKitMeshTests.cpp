/*
 * Cooks small meshes into memory, loads them back through the physics object and checks what
 * survives the trip. Triangle meshes are tested for dropped triangles, corner order and remapping,
 * convex hulls for corner count, inflation and the vertex limit. Bad sources must fail in cooking,
 * while damaged cooked bytes must fail in loading with one report each. A separate test without
 * the fixture lets a mesh outlive its foundation.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKitCooking.h"
#include "Platform/PhysicsKit/PhysicsKitGeometry.h"
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include "Platform/PhysicsKit/Tests/PhysicsKitTestHost.h"

using namespace physx;

namespace
{

// A unit cube's corners and its twelve triangles, plus one degenerate triangle at the end.
const PxVec3 kCube[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                         {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
// Thirteen triples, 39 indices in all. The last one, 2, 2, 3, repeats a corner and so has no area.
const uint16_t kCubeTriangles[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5, 2, 2, 3};

PxTriangleMeshDesc CubeTriangles()
{
    PxTriangleMeshDesc desc;
    desc.points.data = kCube;
    desc.points.count = 8;
    desc.points.stride = sizeof(PxVec3);
    desc.triangles.data = kCubeTriangles;
    desc.triangles.count = 13;
    // Three 16-bit indices take 6 bytes; the stride must agree with e16_BIT_INDICES below.
    desc.triangles.stride = 6;
    desc.flags = e16_BIT_INDICES;
    return desc;
}

// GoogleTest builds a new fixture for each test, so changed cooking parameters and recorded errors
// do not carry over to the next one.
class KitMeshTest : public ::testing::Test
{
protected:
    KitHost host;
    PxCooking cooking;
};

TEST_F(KitMeshTest, ATriangleMeshDropsDegenerateTrianglesAndRemapsToTheSource)
{
    KitByteStream bytes;
    ASSERT_TRUE(cooking.cookTriangleMesh(CubeTriangles(), bytes));
    PxTriangleMesh* mesh = host.physics->createTriangleMesh(bytes);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbVertices(), 8u);
    ASSERT_EQ(mesh->getNbTriangles(), 12u);
    // The dropped triangle is the last in the source, so the twelve kept ones hold their places
    // and entry 11 still maps to source triangle 11.
    EXPECT_EQ(mesh->getTrianglesRemap()[11], 11u);
    // Indices lie flat, three to a triangle: entry 3 is the first corner of the second triangle,
    // 0, 3, 2.
    EXPECT_EQ(mesh->getTriangles()[3], 0u);
    mesh->release();
}

TEST_F(KitMeshTest, FlippedNormalsSwapTheLastTwoCorners)
{
    PxTriangleMeshDesc desc = CubeTriangles();
    desc.flags |= eFLIPNORMALS;
    KitByteStream bytes;
    ASSERT_TRUE(cooking.cookTriangleMesh(desc, bytes));
    PxTriangleMesh* mesh = host.physics->createTriangleMesh(bytes);
    ASSERT_NE(mesh, nullptr);
    // The first source triangle is 0, 2, 1; with its last two corners swapped it reads 0, 1, 2,
    // which reverses the winding and so the normal.
    EXPECT_EQ(mesh->getTriangles()[1], 1u);
    EXPECT_EQ(mesh->getTriangles()[2], 2u);
    mesh->release();
}

TEST_F(KitMeshTest, BadSourcesAreRefused)
{
    struct Case
    {
        const char* name;
        PxVec3 corner;
        uint16_t index;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Index 8 is the first one out of range for eight points. In the NaN case the index field is
    // 0, which leaves the triangle list untouched.
    for (const Case& c : {Case{"NaN point", PxVec3(nan, 0.0f, 0.0f), 0}, Case{"index past the points", PxVec3(), 8}})
    {
        PxVec3 points[8];
        std::copy(kCube, kCube + 8, points);
        points[0] = c.corner;
        if (c.index == 0)
            points[0] = c.corner;
        uint16_t triangles[39];
        std::copy(kCubeTriangles, kCubeTriangles + 39, triangles);
        if (c.index != 0)
            triangles[4] = c.index;
        PxTriangleMeshDesc desc = CubeTriangles();
        desc.points.data = points;
        desc.triangles.data = triangles;
        KitByteStream bytes;
        EXPECT_FALSE(cooking.cookTriangleMesh(desc, bytes)) << c.name;
        // A refused cook must leave the stream empty, with no partial output that a caller might
        // store.
        EXPECT_TRUE(bytes.data.empty()) << c.name;
    }
    // Flat points span no hull.
    const PxVec3 flat[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    PxConvexMeshDesc convex;
    convex.points.data = flat;
    convex.points.count = 4;
    convex.points.stride = sizeof(PxVec3);
    KitByteStream bytes;
    EXPECT_FALSE(cooking.cookConvexMesh(convex, bytes));
}

TEST_F(KitMeshTest, AHullKeepsTheCornersAndGrowsByTheSkinWidthWhenInflated)
{
    // The cube's corners and its centre: the centre is no corner of the hull.
    PxVec3 points[9];
    std::copy(kCube, kCube + 8, points);
    PxConvexMeshDesc desc;
    desc.points.data = points;
    desc.points.count = 9;
    desc.points.stride = sizeof(PxVec3);
    desc.flags = eCOMPUTE_CONVEX;
    KitByteStream bytes;
    ASSERT_TRUE(cooking.cookConvexMesh(desc, bytes));
    PxConvexMesh* mesh = host.physics->createConvexMesh(bytes);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbVertices(), 8u);
    mesh->release();

    PxCookingParams params = cooking.getParams();
    params.skinWidth = 0.1f;
    cooking.setParams(params);
    desc.flags |= eINFLATE_CONVEX;
    KitByteStream inflated;
    ASSERT_TRUE(cooking.cookConvexMesh(desc, inflated));
    mesh = host.physics->createConvexMesh(inflated);
    ASSERT_NE(mesh, nullptr);
    const PxVec3 corner = mesh->getVertices()[0];
    // A corner starts sqrt(0.75), about 0.866, from the origin and must end at about 0.966. The
    // corner itself moves out by the skin width; moving each face out by 0.1 would put it at about
    // 1.039 instead.
    EXPECT_NEAR(std::sqrt(corner.x * corner.x + corner.y * corner.y + corner.z * corner.z), std::sqrt(0.75f) + 0.1f, 1e-4f);
    mesh->release();
}

TEST_F(KitMeshTest, AHullOfManyPointsIsReducedToTheVertexLimit)
{
    std::vector<PxVec3> sphere;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
        {
            // The half step keeps theta off the poles, where all 40 values of phi would give the
            // same point. Phi stops one step short of the full circle, so its first point is not
            // repeated, and the loops yield 1600 distinct points.
            const float theta = 3.14159f * (float(i) + 0.5f) / 40.0f, phi = 6.28318f * float(j) / 40.0f;
            sphere.push_back(PxVec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)));
        }
    PxConvexMeshDesc desc;
    desc.points.data = sphere.data();
    desc.points.count = uint32_t(sphere.size());
    desc.points.stride = sizeof(PxVec3);
    KitByteStream bytes;
    ASSERT_TRUE(cooking.cookConvexMesh(desc, bytes));
    PxConvexMesh* mesh = host.physics->createConvexMesh(bytes);
    ASSERT_NE(mesh, nullptr);
    // The upper bound is the vertex limit; the lower one is the fewest corners a solid hull can
    // have.
    EXPECT_LE(mesh->getNbVertices(), 256u);
    EXPECT_GE(mesh->getNbVertices(), 4u);
    mesh->release();
}

// An asset may hold a mesh past the kit: its tree goes with the foundation (by the allocator that made it), the mesh
// is refused for shapes from then on, and its release is still safe.
TEST(KitMeshLifetime, AMeshThatOutlivesTheFoundationIsRetired)
{
    PxTriangleMesh* mesh = nullptr;
    {
        KitHost host;
        PxCooking cooking;
        KitByteStream bytes;
        ASSERT_TRUE(cooking.cookTriangleMesh(CubeTriangles(), bytes));
        mesh = host.physics->createTriangleMesh(bytes);
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->isUsable());
    }
    // The block's end ran ~KitHost, which released the foundation while this pointer was still
    // held.
    EXPECT_FALSE(mesh->isUsable());
    // The scale is a plain 1, so the retired mesh is what makes the geometry invalid.
    EXPECT_FALSE(PxGeometryHolder::TriangleMesh(mesh, PxVec3(1.0f, 1.0f, 1.0f)).isValid());
    mesh->release();
}

// Cut and flipped cooked bytes give a mesh or a report, never a read past the bytes or a crash.
TEST_F(KitMeshTest, FuzzedCookedBytesAreReadOrRefused)
{
    KitByteStream triangles, hull;
    ASSERT_TRUE(cooking.cookTriangleMesh(CubeTriangles(), triangles));
    PxConvexMeshDesc desc;
    desc.points.data = kCube;
    desc.points.count = 8;
    desc.points.stride = sizeof(PxVec3);
    ASSERT_TRUE(cooking.cookConvexMesh(desc, hull));
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    int refused = 0;
    for (int round = 0; round < 400; ++round)
    {
        const bool convex = round % 2 == 0;
        KitByteStream bytes;
        bytes.data = convex ? hull.data : triangles.data;
        // Rounds go in fours: a cut hull, a cut triangle mesh, a flipped hull, a flipped triangle
        // mesh. The remainder is always below the full size, so a cut removes at least one byte
        // and may remove them all.
        if (round % 4 < 2)
            bytes.data.resize(random() % bytes.data.size());
        else
            for (int flip = 0; flip < 3; ++flip)
                bytes.data[random() % bytes.data.size()] ^= uint8_t(1u << (random() % 8));
        if (convex)
        {
            if (PxConvexMesh* mesh = host.physics->createConvexMesh(bytes))
                mesh->release();
            else
                ++refused;
        }
        else if (PxTriangleMesh* mesh = host.physics->createTriangleMesh(bytes))
        {
            // A flipped bit can still give a loadable mesh, but its indices must then stay within
            // its own vertices.
            for (uint32_t i = 0; i < mesh->getNbTriangles() * 3; ++i)
                EXPECT_LT(mesh->getTriangles()[i], mesh->getNbVertices());
            mesh->release();
        }
        else
            ++refused;
    }
    // Half of the 400 rounds are cuts, so more than 200 refusals means that at least one flipped
    // stream was refused too.
    EXPECT_GT(refused, 200);
    // Equal counts tie one report to each refusal and none to a mesh that loaded.
    EXPECT_EQ(host.errors.reports.size(), size_t(refused));
}
}  // namespace
