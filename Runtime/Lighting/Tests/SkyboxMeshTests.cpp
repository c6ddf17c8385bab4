// The skies' geometry: the six faces of six vertices each, and the sphere refined uniformly and then near the
// horizon only.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/SkyboxMeshes.h"

namespace
{
TEST(SkyboxMeshes, TheSphereIsFinerNearTheHorizon)
{
    dynamic_array<Vector3f> triangles(kMemTempAlloc);
    const size_t uniform[4] = {8, 32, 128, 512};
    for (int levels = 0; levels < 4; ++levels)
    {
        BuildSkyboxSphereTriangles(levels, false, triangles);
        EXPECT_EQ(triangles.size(), uniform[levels] * 3) << levels;
    }
    BuildSkyboxSphereTriangles(3, false, triangles);
    size_t inHalf = 0;
    for (size_t t = 0; t < triangles.size(); t += 3)
        inHalf += std::fabs(triangles[t].y) <= 0.5f && std::fabs(triangles[t + 1].y) <= 0.5f && std::fabs(triangles[t + 2].y) <= 0.5f;
    BuildSkyboxSphereTriangles(3, true, triangles);
    EXPECT_GE(triangles.size() / 3, 512 + 2 * inHalf);
    for (size_t t = 0; t < triangles.size(); ++t)
        EXPECT_NEAR(Magnitude(triangles[t]), 1.0f, 1e-5f);
    // Triangles reaching above the band keep the size of the third uniform pass: the polar caps are unchanged.
    size_t polar = 0;
    for (size_t t = 0; t < triangles.size(); t += 3)
        polar += triangles[t].y > 0.9f || triangles[t + 1].y > 0.9f || triangles[t + 2].y > 0.9f;
    BuildSkyboxSphereTriangles(3, false, triangles);
    size_t polarUniform = 0;
    for (size_t t = 0; t < triangles.size(); t += 3)
        polarUniform += triangles[t].y > 0.9f || triangles[t + 1].y > 0.9f || triangles[t + 2].y > 0.9f;
    EXPECT_EQ(polar, polarUniform);
}

TEST(SkyboxMeshes, TheCubeHasSixFacesOfSixVertices)
{
    EnsureNativeClassesRegistered();
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    BuildSkyboxCube(*mesh);
    ASSERT_EQ(mesh->CountSubMeshes(), 6u);
    for (uint32_t f = 0; f < 6; ++f)
        EXPECT_EQ(mesh->GetSubMesh(f).indexCount, 6u) << f;
    DeleteObjectNow(mesh);
}
}  // namespace
