/*
 * Drives the script-facing mesh functions on one four-vertex mesh: channels and triangles go in
 * while it is readable, then readability is switched off and the refusals are checked. The object
 * name is set first because the expected messages quote it. Log capture begins just before the
 * refused calls, and each message must be counted once.
 */
#include <gtest/gtest.h>
#include "Runtime/Graphics/Mesh/MeshScriptingEntryPoints.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
class MeshEntryPointsTest : public MeshTestBase
{
};

TEST_F(MeshEntryPointsTest, CreateSetTrianglesAndRefusals)
{
    Mesh* mesh = MeshEntry_InternalCreate();
    // MeshEntry_InternalCreate bypasses NewMesh, so the mesh is listed here for TearDown to
    // delete.
    m_Objects.push_back(mesh);
    mesh->SetObjectName("Board");
    EXPECT_NE(0u, mesh->GetMeshID());
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    MeshEntry_SetArrayForChannel(*mesh, 0, false, 3, positions, 4);
    const float uv3[12] = {};
    MeshEntry_SetArrayForChannel(*mesh, 4, false, 3, uv3, 4);
    MeshEntry_SetArrayForChannel(*mesh, 5, false, 1, uv3, 4);   // dimension 1 is not offered here
    EXPECT_TRUE(MeshEntry_HasChannel(*mesh, 4));
    EXPECT_FALSE(MeshEntry_HasChannel(*mesh, 5));
    EXPECT_FALSE(MeshEntry_HasChannel(*mesh, -1));

    // Starting from three submeshes shows what index -1 does: the six indices replace the whole
    // list, leaving one submesh instead of three.
    mesh->ResizeSubMeshes(3, false);
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    MeshEntry_SetTriangles(*mesh, -1, triangles, 6, true);
    EXPECT_EQ(1, MeshEntry_GetSubMeshCount(*mesh));
    EXPECT_EQ(6u, mesh->GetSubMesh(0).indexCount);

    mesh->SetIsReadable(false);
    LogCapture log;
    EXPECT_FALSE(MeshEntry_GetCanAccess(*mesh));
    MeshEntry_RecalculateBounds(*mesh);
    MeshEntry_PrintErrorCantAccessMesh(*mesh, 7);
    MeshEntry_PrintErrorCantAccessMeshForIndices(*mesh);
    MeshEntry_PrintErrorBadSubmeshIndexTriangles(*mesh);
    EXPECT_EQ(1u, log.Count("Not allowed to call RecalculateBounds() on mesh 'Board'"));
    EXPECT_EQ(1u, log.Count("Not allowed to access tangents on mesh 'Board' (isReadable is false; Read/Write must be enabled in import settings)"));
    EXPECT_EQ(1u, log.Count("Not allowed to access triangles/indices on mesh 'Board' (isReadable is false; Read/Write must be enabled in import settings)"));
    EXPECT_EQ(1u, log.Count("Failed getting triangles. Submesh index is out of bounds."));
}
}  // namespace
