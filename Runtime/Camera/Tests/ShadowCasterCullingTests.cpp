// Shadow-caster culling and the camera's shadow culling data: which nodes cast, the standard projection that
// replaces an oblique one, the fade sphere of stable fit, the fade vector, and the caster planes of a light.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/Foundation/Math/PlaneCulling.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

namespace
{
// A camera at the origin looking down -z (its forward), perspective or orthographic.
ShadowCullCamera LookingDownZ(bool orthographic, float fieldOfView = 60.0f)
{
    ShadowCullCamera camera;
    camera.cameraToWorld.SetIdentity();
    camera.worldToCamera.SetIdentity();
    camera.position = Vector3f(0, 0, 0);
    camera.nearClip = 0.5f;
    camera.farClip = 100.0f;
    camera.fieldOfView = fieldOfView;
    camera.aspect = 1.0f;
    camera.orthographic = orthographic;
    Matrix4x4f projection;
    if (orthographic)
        projection.SetOrthographic(-5, 5, -5, 5, camera.nearClip, camera.farClip);
    else
        projection.SetPerspective(fieldOfView, 1.0f, camera.nearClip, camera.farClip);
    camera.worldToClip = projection * camera.worldToCamera;
    return camera;
}

struct Nodes
{
    std::vector<SceneNode> nodes;
    std::vector<NodeBounds> bounds;
    void Add(const Vector3f& centre, uint32_t shadowMode, int32_t layer = 0)
    {
        Renderer* const someRenderer = reinterpret_cast<Renderer*>(uintptr_t(16));
        nodes.push_back(SceneNode{someRenderer, layer, 0x8000000000000000ull, -1, 0, 0, 0, shadowMode << kSceneNodeShadowCasterShift});
        bounds.push_back(NodeBounds(centre, Vector3f(0.5f, 0.5f, 0.5f)));
    }
};
}  // namespace

TEST(ShadowCullData, AnObliqueProjectionCullsWithTheStandardOne)
{
    ShadowCullCamera camera = LookingDownZ(false);
    ShadowCullData data;
    SetupShadowCullData(camera, kShadowProjectionCloseFit, 40.0f, data);
    EXPECT_FALSE(data.replacedProjection);
    // An oblique near plane: the projection's third row tilted.
    camera.worldToClip.Get(2, 1) += 0.5f;
    SetupShadowCullData(camera, kShadowProjectionCloseFit, 40.0f, data);
    EXPECT_TRUE(data.replacedProjection);
    EXPECT_TRUE(MatricesNearlyEqual(data.cullingMatrix, data.standardProjection, 1e-6f));
    // Near plane across the view at the near clip, far planes at the far clip and at the shadow distance.
    EXPECT_NEAR(-0.5f, data.shadowPlanes[kFrustumNear].distance, 1e-6f);
    EXPECT_NEAR(40.0f, data.shadowPlanes[kFrustumFar].distance, 1e-5f);
    EXPECT_NEAR(100.0f, data.cameraPlanes[kFrustumFar].distance, 1e-4f);
    EXPECT_NEAR(0.4f, data.shadowFarRatio, 1e-6f);
}

TEST(ShadowCullData, StableFitFadeSphereAndTheFadeVector)
{
    ShadowCullData data;
    SetupShadowCullData(LookingDownZ(true), kShadowProjectionStableFit, 50.0f, data);
    ASSERT_TRUE(data.useFadeSphere);
    EXPECT_NEAR(-0.4f * 50.0f, data.fadeCenter.z, 1e-4f);
    EXPECT_NEAR(0.6f * 50.0f, data.fadeRadius, 1e-4f);
    Vector4f centreAndType;
    float distance = 0, fade = 0;
    GetShadowFade(data, centreAndType, distance, fade);
    EXPECT_EQ(1.0f, centreAndType.w);
    EXPECT_NEAR(30.0f, fade, 1e-4f);
    // A perspective camera of 90 degrees keeps 0.4 of the half-open view: h = 0.2.
    SetupShadowCullData(LookingDownZ(false, 90.0f), kShadowProjectionStableFit, 50.0f, data);
    EXPECT_NEAR(-10.0f, data.fadeCenter.z, 1e-4f);
    SetupShadowCullData(LookingDownZ(false), kShadowProjectionCloseFit, 50.0f, data);
    EXPECT_FALSE(data.useFadeSphere);
    EXPECT_EQ(1e15f, data.fadeRadius);

    const Vector4f none = ComputeLightShadowData(100.0f, 0.75f, 50.0f, 0.0f);
    EXPECT_EQ(0.25f, none.x);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), none.y);
    EXPECT_EQ(0.0f, none.z);
    EXPECT_EQ(1.0f, none.w);
    const Vector4f faded = ComputeLightShadowData(100.0f, 1.0f, 50.0f, 30.0f);
    EXPECT_NEAR(2.0f, faded.y, 1e-6f);
    EXPECT_NEAR(0.1f, faded.z, 1e-6f);   // fading over the last 10 units
    EXPECT_NEAR(-2.0f, faded.w, 1e-5f);  // starting at 20
    // A shadow distance of 0 divides by nothing.
    const Vector4f zero = ComputeLightShadowData(100.0f, 1.0f, 0.0f, 30.0f);
    EXPECT_TRUE(std::isinf(zero.y) && zero.z == 0.0f && zero.w == 1.0f);
    SetupShadowCullData(LookingDownZ(false), kShadowProjectionStableFit, 0.0f, data);
    EXPECT_TRUE(std::isfinite(data.fadeRadius) && std::isfinite(data.shadowFarRatio));
}

TEST(ShadowCasterCulling, ShadowsOnlyNodesCastButAreNeverVisibleAndNodesWithoutShadowsNeverCast)
{
    Nodes list;
    list.Add(Vector3f(0, 0, -10), 1);  // casts and is drawn
    list.Add(Vector3f(1, 0, -10), 3);  // casts, not drawn
    list.Add(Vector3f(2, 0, -10), 0);  // drawn, casts nothing
    list.Add(Vector3f(0, 0, -90), 1);  // beyond the shadow distance, outside the light's view of the frustum
    ShadowCullData data;
    const ShadowCullCamera camera = LookingDownZ(false);
    SetupShadowCullData(camera, kShadowProjectionCloseFit, 40.0f, data);
    CullingParameters cameraParameters;
    InitCullingParametersFromMatrix(camera.worldToClip, 0xFFFFFFFFu, cameraParameters);
    std::vector<int32_t> visible(list.nodes.size());
    const int visibleCount = CullSceneNodes(cameraParameters, list.nodes.data(), list.bounds.data(), int(list.nodes.size()), visible.data());
    visible.resize(size_t(visibleCount));
    EXPECT_EQ((std::vector<int32_t>{0, 2, 3}), visible);

    ShadowCasterLight sun;
    sun.directionOrPosition = Vector3f(0, -1, 0);  // straight down: across the view
    ShadowedLight lights[1];
    PrepareShadowCasterCulling(data, cameraParameters, sun, lights[0].casterParameters);
    lights[0].computeCasterBounds = true;
    ShadowCasterCullBatch batch;
    batch.Schedule(list.nodes.data(), list.bounds.data(), int(list.nodes.size()), lights, 1);
    batch.Finish();
    std::vector<int32_t> casters(lights[0].casters.begin(), lights[0].casters.end());
    EXPECT_EQ((std::vector<int32_t>{0, 1}), casters);
    EXPECT_EQ(Vector3f(-0.5f, -0.5f, -10.5f), lights[0].casterBoundsMin);
    EXPECT_EQ(Vector3f(1.5f, 0.5f, -9.5f), lights[0].casterBoundsMax);

    // A light that leaves layer 0 out finds no caster there.
    sun.cullingMask = ~1u;
    PrepareShadowCasterCulling(data, cameraParameters, sun, lights[0].casterParameters);
    batch.Schedule(list.nodes.data(), list.bounds.data(), int(list.nodes.size()), lights, 1);
    batch.Finish();
    EXPECT_EQ(0, lights[0].casterCount);
}

TEST(ShadowCasterCulling, ALayerDistanceOfZeroNeverCullsAndEmptyListsAreDoneAtOnce)
{
    Nodes list;
    for (int i = 0; i < 5000; ++i)
        list.Add(Vector3f(float(i % 7) - 3.0f, 0, -2.0f - float(i % 30)), 1, i % 2);
    ShadowCullCamera camera = LookingDownZ(false);
    camera.layerCullDistances[1] = 0.0f;
    ShadowCullData data;
    SetupShadowCullData(camera, kShadowProjectionCloseFit, 40.0f, data);
    CullingParameters cameraParameters;
    InitCullingParametersFromMatrix(camera.worldToClip, 0xFFFFFFFFu, cameraParameters);
    ShadowCasterLight sun;
    sun.directionOrPosition = Normalize(Vector3f(0.3f, -1, -0.2f));
    ShadowedLight lights[2];
    PrepareShadowCasterCulling(data, cameraParameters, sun, lights[0].casterParameters);
    // Layer 1's distance of 0 means no limit (even named in the mask); layer 0 is limited to 10 units (spherically).
    lights[1].casterParameters = lights[0].casterParameters;
    lights[1].casterParameters.layerCull = kLayerCullSpherical;
    lights[1].casterParameters.layerFarCullDistances[0] = 10.0f;
    lights[1].casterParameters.layerDistanceMask = 3u;
    ShadowCasterCullBatch batch;
    batch.Schedule(list.nodes.data(), list.bounds.data(), int(list.nodes.size()), lights, 2);
    batch.Finish();
    int layerOneCasters = 0, limitedLayerOne = 0, limitedFar = 0;
    for (int32_t i : lights[0].casters)
        layerOneCasters += list.nodes[size_t(i)].layer == 1;
    for (int32_t i : lights[1].casters)
    {
        limitedLayerOne += list.nodes[size_t(i)].layer == 1;
        limitedFar += list.nodes[size_t(i)].layer == 0 && SqrMagnitude(list.bounds[size_t(i)].m_Center) > 100.0f;
    }
    EXPECT_GT(layerOneCasters, 1000);
    EXPECT_EQ(layerOneCasters, limitedLayerOne);
    EXPECT_EQ(0, limitedFar);
    EXPECT_LT(lights[1].casterCount, lights[0].casterCount);

    // No nodes: nothing is scheduled and the batch is done before anyone waits.
    ShadowCasterCullBatch empty;
    empty.Schedule(list.nodes.data(), list.bounds.data(), 0, lights, 2);
    EXPECT_TRUE(empty.IsDone());
    empty.Finish();
    EXPECT_EQ(0, lights[0].casterCount);
}

TEST(ShadowCasterCulling, CasterPlanesOfADirectionalLightBoundTheFrustumAsTheLightSeesIt)
{
    ShadowCullData data;
    SetupShadowCullData(LookingDownZ(false), kShadowProjectionCloseFit, 40.0f, data);
    Plane planes[10];
    const Vector3f down(0, -1, 0);
    const int count = BuildShadowCasterPlanes(data, kShadowLightDirectional, down, 0u, 1.0f, 0.4f, planes);
    ASSERT_GT(count, 0);
    ASSERT_LE(count, 10);
    // A point in the shadow frustum, and one straight above it (it shades the first), are inside every plane; a
    // point below the frustum is not.
    const Vector3f inside(0, 0, -20), above(0, 50, -20), below(0, -50, -20);
    bool insideAll = true, aboveAll = true, belowAll = true;
    for (int i = 0; i < count; ++i)
    {
        insideAll = insideAll && planes[i].GetDistanceToPoint(inside) >= 0.0f;
        aboveAll = aboveAll && planes[i].GetDistanceToPoint(above) >= 0.0f;
        belowAll = belowAll && planes[i].GetDistanceToPoint(below) >= 0.0f;
    }
    EXPECT_TRUE(insideAll);
    EXPECT_TRUE(aboveAll);
    EXPECT_FALSE(belowAll);
}

// One cascade's caster planes hold what can shadow its slice of the view and nothing of the other slices: with the
// light straight down, a box in the near slice (or above it, shading it) casts into the near cascade only, a box in
// the far slice into the far one only, a box beside the view into neither. An empty slice gives no planes (all pass).
TEST(ShadowCasterCulling, EachCascadesCasterPlanesHoldOnlyWhatShadowsItsSlice)
{
    ShadowCullData data;
    SetupShadowCullData(LookingDownZ(false), kShadowProjectionCloseFit, 40.0f, data);
    const Vector3f down(0, -1, 0);
    Plane nearPlanes[10], farPlanes[10];
    const int nearCount = BuildCascadeCasterPlanes(data, down, 0.5f, 10.0f, nearPlanes);
    const int farCount = BuildCascadeCasterPlanes(data, down, 10.0f, 40.0f, farPlanes);
    ASSERT_GT(nearCount, 0);
    ASSERT_GT(farCount, 0);
    struct Case
    {
        const char* what;
        Vector3f centre;
        bool inNear, inFar;
    };
    const Case cases[] = {{"in the near slice", Vector3f(0, 0, -5), true, false},
                          {"above the near slice", Vector3f(0, 30, -5), true, false},
                          {"in the far slice", Vector3f(0, 0, -30), false, true},
                          {"above the far slice", Vector3f(0, 30, -30), false, true},
                          {"beyond the shadow distance", Vector3f(0, 0, -60), false, false},
                          {"beside the view", Vector3f(40, 0, -5), false, false},
                          {"below the view", Vector3f(0, -40, -5), false, false}};
    for (const Case& c : cases)
    {
        const AABB box(c.centre, Vector3f(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(AABBIntersectsPlanes(box, nearPlanes, nearCount), c.inNear) << c.what;
        EXPECT_EQ(AABBIntersectsPlanes(box, farPlanes, farCount), c.inFar) << c.what;
    }
    Plane none[10];
    EXPECT_EQ(BuildCascadeCasterPlanes(data, down, 10.0f, 10.0f, none), 0);
}
