// Visible mesh renderers get their render nodes in the preparation jobs unless their mesh or
// additional-streams mesh has changes still to upload (or their materials are not built yet): those are
// left to the main thread, which uploads first; a frame without changes leaves nothing to it.
#include <gtest/gtest.h>
#include <utility>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/MeshRendererPreparation.h"
#include "Runtime/Camera/RenderNodePreparation.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
class MeshRendererPreparationTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        shaders.Start(&device);
        InstallMeshRendererPreparation();
    }
    void TearDown() override
    {
        UninstallMeshRendererPreparation();
        CameraTest::TearDown();
        shaders.Stop();
    }
    // The renderers the culling pass had to follow up, and the nodes it emitted.
    static std::pair<size_t, size_t> Cull(Renderer** firstFollowUp = nullptr)
    {
        CullResults results;
        CullRenderers(Matrix4x4f::identity, Matrix4x4f::identity, ~0u, results);
        if (firstFollowUp != nullptr)
            *firstFollowUp = results.followUps.empty() ? nullptr : results.followUps[0];
        return {results.followUps.size(), results.nodes.nodes.size()};
    }
    ShaderWorld shaders;
};

TEST_F(MeshRendererPreparationTest, ChangedMeshesAreUploadedInTheFollowUpBeforeEmission)
{
    ASSERT_NE(GetRendererTypeCallbacks(kRendererTypeMesh).jobFill, nullptr);
    MeshRenderer* plain = NewRenderer(Vector3f(0, 0, 0), 0);
    MeshRenderer* streamed = NewRenderer(Vector3f(0.2f, 0, 0), 0);
    ASSERT_TRUE(plain->PrepareForDraw());
    // The first frame builds the (fallback) material on the main thread.
    EXPECT_EQ(Cull(), std::make_pair(size_t(2), size_t(2)));
    EXPECT_EQ(Cull(), std::make_pair(size_t(0), size_t(2)));
    Mesh* extra = MakeMesh(4);
    streamed->SetAdditionalVertexStreams(extra->GetInstanceID());
    EXPECT_TRUE(plain->IsReadyToDraw());
    EXPECT_FALSE(streamed->IsReadyToDraw());

    Renderer* followed = nullptr;
    EXPECT_EQ(Cull(&followed), std::make_pair(size_t(1), size_t(2)));
    EXPECT_EQ(followed, streamed);
    EXPECT_TRUE(streamed->IsReadyToDraw());

    EXPECT_EQ(Cull().first, 0u);

    // An edit of the shared mesh makes both renderers drawing it wait for the upload.
    const Vector3f moved[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    m_Quad->SetVertices(moved, 4);
    EXPECT_FALSE(plain->IsReadyToDraw());
    EXPECT_EQ(Cull().first, 2u);
    EXPECT_TRUE(plain->IsReadyToDraw());

    // A renderer without a mesh needs nothing and emits nothing.
    MeshRenderer* empty = NewRenderer(Vector3f(0, 0.2f, 0), 0);
    empty->GetGameObject()->FindComponent<MeshFilter>()->SetSharedMesh(0);
    EXPECT_TRUE(empty->IsReadyToDraw());
    EXPECT_FALSE(empty->PrepareForDraw());
}
}  // namespace
