// Projectors: the matrices into the projector's texture, depth and clip spaces, the records its frustum touches,
// and the registry's map in key order.
#include <gtest/gtest.h>
#include "Runtime/Camera/ProjectorRecords.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"

namespace
{
// A projector at the origin looking along its forward axis +z, near 1 and far 11.
ProjectorRecord ProjectorLookingDownZ()
{
    ProjectorRecord projector;
    projector.nearClip = 1.0f;
    projector.farClip = 11.0f;
    projector.fieldOfView = 60.0f;
    projector.worldToProjector.SetIdentity();
    return projector;
}
}  // namespace

TEST(ProjectorRecords, ClipAndDistanceMatricesCarryTheDepthInX)
{
    ProjectorMatrices m;
    ComputeProjectorMatrices(ProjectorLookingDownZ(), m);
    const Vector3f atSix(0, 0, 6);
    EXPECT_NEAR(0.5f, m.clip.MultiplyPoint3(atSix).x, 1e-6f);
    EXPECT_NEAR(6.0f / 11.0f, m.distance.MultiplyPoint3(atSix).x, 1e-6f);
    // The axis maps to the middle of the projector's texture.
    Vector3f uv;
    ASSERT_TRUE(m.projector.PerspectiveMultiplyPoint3(atSix, uv));
    EXPECT_NEAR(0.5f, uv.x, 1e-6f);
    EXPECT_NEAR(0.5f, uv.y, 1e-6f);
}

TEST(ProjectorRecords, TouchedRecordsSkipIgnoredLayersAndTheMapKeepsKeyOrder)
{
    ProjectorRecord projector = ProjectorLookingDownZ();
    ProjectorMatrices m;
    ComputeProjectorMatrices(projector, m);
    RenderNode records[3];
    records[0].worldBounds = AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f));
    records[1].worldBounds = AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f));
    records[1].layer = 3;
    records[2].worldBounds = AABB(Vector3f(0, 0, -20), Vector3f(0.5f, 0.5f, 0.5f));  // behind the projector
    dynamic_array<int32_t> touched(kMemTempAlloc);
    EXPECT_EQ(2, CollectProjectedRecords(m, 0u, records, 3, touched));
    EXPECT_EQ(1, CollectProjectedRecords(m, 1u << 3, records, 3, touched));
    EXPECT_EQ(0, touched[0]);
    EXPECT_EQ(0, CollectProjectedRecords(m, 0u, records + 2, 1, touched));

    ProjectorRecord a, b;
    AddProjector(20, &a);
    AddProjector(10, &b);
    ASSERT_EQ(2u, GetProjectors().size());
    EXPECT_EQ(10, GetProjectors()[0].key);
    EXPECT_EQ(&b, GetProjectors()[0].projector);
    RemoveProjector(10);
    RemoveProjector(20);
    EXPECT_TRUE(GetProjectors().empty());
}
