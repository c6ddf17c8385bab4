/*
 * Checks cameras from their stored settings to the draws they cause: round trips, validity,
 * viewport and clear flags, registry order, culling, and the order in which transparent records
 * are drawn. The camera tests take their game objects from the CameraTest fixture, whose recording
 * device counts clears and keeps draws, so a test can show that nothing was drawn. For culling,
 * view and projection are multiplied into one world-to-clip matrix, from which CullRenderers fills
 * nodes and per-material records. The last two tests need no scene and hand records or matrices
 * straight to the functions. Random input has fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"

namespace
{
// The settings are moved away from the defaults checked first, so a field lost in writing or
// reading would come back as its default and fail.
TEST_F(CameraTest, DefaultsAndStoredFormRoundTrip)
{
    Camera* camera = NewCamera(0.0f);
    EXPECT_EQ(1u, camera->GetClearFlags());
    EXPECT_FLOAT_EQ(0.3f, camera->GetNear());
    EXPECT_FLOAT_EQ(1000.0f, camera->GetFar());
    EXPECT_FLOAT_EQ(60.0f, camera->GetFieldOfView());
    EXPECT_FLOAT_EQ(5.0f, camera->GetOrthographicSize());
    EXPECT_EQ(0xFFFFFFFFu, camera->GetCullingMask());
    EXPECT_EQ(3, camera->GetTargetEye());
    EXPECT_NEAR(49.0f / 255.0f, camera->GetBackgroundColor().r, 1e-6f);

    camera->AssignOrthographic(true);
    camera->AssignOrthographicSize(2.5f);
    camera->AssignClearFlags(3);
    camera->AssignCullingMask(0x101u);
    camera->AssignNormalizedRect(CameraRect{0.5f, 0.25f, 0.5f, 0.75f});
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    ASSERT_GE(WriteObjectToCache(*camera, writer, 0), 0);

    // Reading goes into a second camera, so the expected values can only have come through the
    // bytes.
    Camera* read = NewCamera(0.0f);
    MemoryCacheReader reader(bytes);
    ASSERT_TRUE(ReadObjectFromCache(*read, reader, 0, bytes.size(), 0, kMemBaseObject));
    EXPECT_TRUE(read->GetOrthographic());
    EXPECT_FLOAT_EQ(2.5f, read->GetOrthographicSize());
    EXPECT_EQ(3u, read->GetClearFlags());
    EXPECT_EQ(0x101u, read->GetCullingMask());
    EXPECT_FLOAT_EQ(0.25f, read->GetNormalizedViewportRect().y);
    EXPECT_FLOAT_EQ(0.75f, read->GetNormalizedViewportRect().height);
}

// Each broken setting is made finite again before the next one is broken, so every failed IsValid
// has a single cause.
TEST_F(CameraTest, NonFiniteSettingsMakeTheCameraInvalid)
{
    Camera* camera = NewCamera(0.0f);
    EXPECT_TRUE(camera->IsValid());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    camera->AssignFarClip(inf);
    EXPECT_FALSE(camera->IsValid());
    camera->AssignFarClip(1000.0f);
    camera->AssignFieldOfView(nan);
    EXPECT_FALSE(camera->IsValid());
    camera->AssignFieldOfView(60.0f);
    camera->AssignNormalizedRect(CameraRect{nan, 0, 1, 1});
    EXPECT_FALSE(camera->IsValid());
}

TEST_F(CameraTest, ViewportClipsToTheTargetAndClearFlagsMap)
{
    Camera* camera = NewCamera(0.0f);
    // On a 256 pixel target this rectangle runs from -128 to 128. Clipping cuts the left half away
    // and leaves x = 0, w = 128, rather than sliding the full width to the right.
    camera->AssignNormalizedRect(CameraRect{-0.5f, 0.0f, 1.0f, 1.0f});
    int x, y, w, h;
    camera->ComputePixelRect(256, 256, x, y, w, h);
    EXPECT_EQ(0, x);
    EXPECT_EQ(128, w);
    EXPECT_EQ(256, h);
    // The same clipping is applied to the stored rectangle: -0.5 to 0.5 becomes x = 0 with width
    // 0.5.
    camera->CheckConsistency();
    EXPECT_FLOAT_EQ(0.0f, camera->GetNormalizedViewportRect().x);
    EXPECT_FLOAT_EQ(0.5f, camera->GetNormalizedViewportRect().width);

    struct Case
    {
        uint32_t clearFlags;
        bool skybox, skip;
        uint32_t device;
    };
    // The device values are bit masks. A skybox takes bit 1 out of 7 and leaves 6, as the sky
    // covers the colour; skip takes the 6 away, so 7 becomes 1 and 6 becomes 0. Values outside 1
    // to 4, such as 0, 5 or all bits set, clear nothing.
    const Case cases[] = {{1, true, false, 6}, {1, false, false, 7}, {2, false, false, 7}, {3, false, false, 6}, {4, false, false, 0},
                          {2, false, true, 1}, {3, false, true, 0},  {0, false, false, 0}, {5, false, false, 0}, {0xFFFFFFFFu, false, false, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.device, CameraClearTargetFlags(c.clearFlags, c.skybox, c.skip)) << c.clearFlags << " " << c.skybox << " " << c.skip;
}

TEST_F(CameraTest, RegistryKeepsDepthOrderAndOneEntryPerCamera)
{
    Camera* a = NewCamera(0.0f);
    Camera* b = NewCamera(-1.0f);
    Camera* c = NewCamera(0.0f);
    // This is a reference to the live list, so the later checks see each change without fetching
    // it again. The camera of depth -1 leads though it was made second; equal depths stay in the
    // order they were added.
    const dynamic_array<Camera*>& cameras = GetRegisteredCameras();
    ASSERT_EQ(3u, cameras.size());
    EXPECT_EQ(b, cameras[0]);
    EXPECT_EQ(a, cameras[1]);
    EXPECT_EQ(c, cameras[2]);
    // Disable and enable: still one entry, now last among depth 0.
    a->SetEnabled(false);
    EXPECT_EQ(2u, cameras.size());
    a->SetEnabled(true);
    ASSERT_EQ(3u, cameras.size());
    EXPECT_EQ(a, cameras[2]);
    // Adding a camera that is already registered must not make a second entry; a is last among its
    // depth already, so its place stays too.
    GetCameraRegistry().AddCamera(a);
    EXPECT_EQ(a, cameras[2]);
    EXPECT_EQ(3u, cameras.size());
}

TEST_F(CameraTest, CullingTakesTheMaskTheFrustumAndFiniteBoundsOnly)
{
    Camera* camera = NewCamera(0.0f);
    // With size 5 and an aspect of 1 the view spans -5 to 5 in x and y, which leaves the quad at x
    // = 50 well outside.
    camera->AssignOrthographic(true);
    camera->AssignOrthographicSize(5.0f);
    static_cast<Transform*>(camera->GetGameObject()->GetTransformComponent())
        ->SetLocalTRS(Vector3f(0, 0, -10), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    MeshRenderer* inside = NewRenderer(Vector3f(0, 0, 0), 0, 2);
    NewRenderer(Vector3f(0, 0, 0), 9);        // a layer the mask leaves out
    NewRenderer(Vector3f(50, 0, 0), 0);       // outside the view
    MeshRenderer* broken = NewRenderer(Vector3f(0, 0, 0), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN position gives bounds that are not finite. Comparisons with NaN are false, so a plain
    // plane test could let such a renderer through.
    static_cast<Transform*>(broken->GetGameObject()->GetTransformComponent())
        ->SetLocalTRS(Vector3f(nan, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));

    const Matrix4x4f view = camera->ComputeWorldToCameraMatrix();
    const Matrix4x4f projection = camera->ComputeProjectionMatrix(1.0f);
    Matrix4x4f worldToClip;
    Matrix4x4Product(projection, view, worldToClip);
    CullResults results;
    // All four renderers are in the scene list, the broken one included, so the single node below
    // is the result of culling and not of a renderer that never joined.
    ASSERT_EQ(4u, GetRendererList().size());
    CullRenderers(worldToClip, view, ~(1u << 9), results);
    ASSERT_EQ(1u, results.nodes.nodes.size());
    // One record per material, both on the one node; no material means the default one.
    ASSERT_EQ(2u, results.records.size());
    EXPECT_EQ(0, results.records[0].nodeIndex);
    // The two records must name consecutive submeshes: the difference less one is zero.
    EXPECT_EQ(0, results.records[1].subMesh - results.records[0].subMesh - 1);
    // The camera stands at z = -10 and the quad at z = 0.
    EXPECT_FLOAT_EQ(10.0f, results.records[0].distance);
    EXPECT_EQ(inside->GetGameObject()->GetLayer(), uint32_t(results.nodes.nodes[0].layer));

    // A disabled renderer is not visible.
    inside->SetEnabled(false);
    // A new result object, so that the count owes nothing to the first call.
    CullResults none;
    CullRenderers(worldToClip, view, ~(1u << 9), none);
    EXPECT_EQ(0u, none.records.size());
}

TEST_F(CameraTest, InvalidCamerasOrEmptyTargetsDrawNothing)
{
    Camera* camera = NewCamera(0.0f);
    NewRenderer(Vector3f(0, 0, 0), 0);
    camera->AssignOrthographicSize(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(RenderCamera(device, *camera));
    // The size is made finite again so that the empty viewport alone is the reason for the next
    // refusal: the rectangle starts at the right edge and clipping leaves it no width.
    camera->AssignOrthographicSize(5.0f);
    // A viewport outside the target is empty: nothing is drawn either.
    camera->AssignNormalizedRect(CameraRect{1.0f, 0.0f, 0.5f, 1.0f});
    EXPECT_FALSE(RenderCamera(device, *camera));
    RenderCamerasForDisplay(device, 0);
    // The counters cover all three calls above; a camera that is refused must not even clear.
    EXPECT_EQ(0, device.clears);
    EXPECT_TRUE(device.draws.empty());
}

// One camera is read into again and again, so settings left by one damaged stream meet the next.
// The read's result is ignored on purpose: whether it succeeds or not, the camera must survive the
// consistency check and a render.
TEST_F(CameraTest, TruncatedAndBitFlippedCamerasReadAndRenderWithoutHarm)
{
    Camera* camera = NewCamera(0.0f);
    camera->AssignOrthographic(true);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    ASSERT_GE(WriteObjectToCache(*camera, writer, 0), 0);
    Camera* read = NewCamera(0.0f);
    std::mt19937 random(11);
    for (size_t cut = 0; cut <= bytes.size(); cut += 3)
    {
        dynamic_array<uint8_t> damaged(kMemTempAlloc);
        for (size_t i = 0; i < cut; ++i)
            damaged.push_back(bytes[i]);
        // The modulo needs a size above zero, so the empty stream of the first round stays as it
        // is. The shift by 0 to 7 flips exactly one bit.
        if (!damaged.empty())
            damaged[random() % damaged.size()] ^= uint8_t(1u << (random() % 8));
        MemoryCacheReader reader(damaged);
        ReadObjectFromCache(*read, reader, 0, damaged.size(), 0, kMemBaseObject);
        read->CheckConsistency();
        RenderCamera(device, *read);
        (void)CameraClearTargetFlags(read->GetClearFlags(), false, false);
    }
    // No renderer was added, so no camera, however odd its settings, has anything to draw.
    EXPECT_TRUE(device.draws.empty());
}

TEST(ForwardRenderLoop, OpaqueAndTransparentBandsAndStrictOrders)
{
    std::mt19937 random(7);
    dynamic_array<VisibleDrawRecord> records(kMemTempAlloc);
    // Two layers, three orders and five distances make only 30 combinations for 200 records, so
    // ties are certain and the later sort keys get used. The sequence alone is unique.
    for (uint32_t i = 0; i < 200; ++i)
    {
        VisibleDrawRecord r{};
        r.queue = (random() % 2) != 0 ? 2500 : 2501;
        r.sortingLayer = int32_t(random() % 2);
        r.sortingOrder = int32_t(random() % 3) - 1;
        r.distance = float(random() % 5);
        r.sequence = i;
        records.push_back(r);
    }
    // Strict weak order: irreflexive and asymmetric on every pair (transparent records only: the
    // opaque order reads materials).
    for (const VisibleDrawRecord& a : records)
    {
        // std::sort needs a strict weak order; with a comparison that puts a record before itself
        // its behaviour is undefined.
        EXPECT_FALSE(TransparentRecordBefore(a, a));
        for (const VisibleDrawRecord& b : records)
        {
            if (TransparentRecordBefore(a, b))
            {
                EXPECT_FALSE(TransparentRecordBefore(b, a));
            }
        }
    }
    dynamic_array<VisibleDrawRecord> transparent(kMemTempAlloc);
    for (const VisibleDrawRecord& r : records)
        if (r.queue > kLastOpaqueQueue)
            transparent.push_back(r);
    std::sort(transparent.begin(), transparent.end(), &TransparentRecordBefore);
    // Neighbours are enough: layer and order may only rise along the list, and within an equal
    // pair the distance may only fall.
    for (size_t i = 1; i < transparent.size(); ++i)
    {
        const VisibleDrawRecord& p = transparent[i - 1];
        const VisibleDrawRecord& q = transparent[i];
        if (p.sortingLayer == q.sortingLayer && p.sortingOrder == q.sortingOrder)
        {
            EXPECT_GE(p.distance, q.distance) << "farther first";
        }
        else
        {
            EXPECT_TRUE(p.sortingLayer < q.sortingLayer || (p.sortingLayer == q.sortingLayer && p.sortingOrder < q.sortingOrder));
        }
    }
}

TEST(CameraCulling, PlanesOfAnOrthographicViewAndFiniteBounds)
{
    Matrix4x4f ortho;
    ortho.SetOrthographic(-2, 2, -1, 1, 0.5f, 10);
    Plane planes[6];
    ExtractProjectionPlanes(ortho, planes);
    // Left plane: x = -2, normal +x.
    EXPECT_NEAR(1.0f, planes[0].normal.x, 1e-5f);
    // A point on the plane gives zero: 1 * -2 + 2 = 0.
    EXPECT_NEAR(2.0f, planes[0].distance, 1e-5f);
    // Normals point into the view, so the top plane at y = 1 faces down.
    EXPECT_NEAR(-1.0f, planes[3].normal.y, 1e-5f);
    EXPECT_TRUE(IsFiniteBounds(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1))));
    // The centre and the extent are broken in turn, as either one alone must be enough to refuse
    // the bounds.
    EXPECT_FALSE(IsFiniteBounds(AABB(Vector3f(std::nanf(""), 0, 0), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsFiniteBounds(AABB(Vector3f(0, 0, 0), Vector3f(std::numeric_limits<float>::infinity(), 1, 1))));
}
}  // namespace
