/*
 * Checks a camera's numbers against values worked out by hand: its stored form, point conversions,
 * projections, validity, culling planes, shader values and view-projection history. Most tests
 * start from a camera at the origin with a 200 x 100 target, change one setting at a time and read
 * the derived result straight after, so the order of the steps within a test matters. Tests that
 * touch shared state, such as the graphics capabilities or the colour space query, set it back
 * before they end.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
// ViewCamera gives the conversion and projection tests their known starting point. Write and Read
// carry a camera through its serialized bytes, and FindFloat locates a field in those bytes by its
// value.
class CameraMatrixTest : public CameraTest
{
protected:
    // A camera at the origin looking along +z into a 200 x 100 target.
    Camera* ViewCamera(bool orthographic)
    {
        Camera* camera = NewCamera(0.0f);
        camera->AssignOrthographic(orthographic);
        // The target size comes before ResetAspect, which derives the aspect from it: 200 / 100 =
        // 2.
        camera->AssignTargetSize(200, 100);
        camera->ResetAspect();
        return camera;
    }
    dynamic_array<uint8_t> Write(Camera& camera)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter writer(bytes);
        EXPECT_GE(WriteObjectToCache(camera, writer, 0), 0);
        return bytes;
    }
    // Reads the bytes into a new camera, so fields the stream fails to deliver keep that camera's
    // own values and show up in the comparisons. The flags tell the reader, for example, to swap
    // byte order.
    Camera* Read(const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
    {
        Camera* camera = NewCamera(0.0f);
        MemoryCacheReader reader(bytes);
        EXPECT_TRUE(ReadObjectFromCache(*camera, reader, 0, bytes.size(), flags, kMemBaseObject));
        return camera;
    }
    static size_t FindFloat(const dynamic_array<uint8_t>& bytes, float value)
    {
        // Tries each byte offset, not just the multiples of 4, so that a caller can test the
        // alignment itself. The first match wins, so the value looked for must not occur earlier
        // in the stream. Returns size_t(-1) when it is absent or the stream is shorter than 4
        // bytes.
        for (size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (std::memcmp(bytes.data() + i, &value, 4) == 0)
                return i;
        return size_t(-1);
    }
    // A tolerance of 0 asks for exact equality in each component.
    static void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
};

TEST_F(CameraMatrixTest, StoredFormInBothByteOrdersWithItsAlignmentPoints)
{
    Camera* camera = NewCamera(0.0f);
    camera->AssignOrthographic(true);
    // 7.25 serves as a marker: it is found again in the stream by its exact bit pattern.
    camera->AssignOrthographicSize(7.25f);
    camera->AssignFieldOfView(35.0f);
    camera->AssignCullingMask(0x00FF00F0u);
    camera->AssignBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*camera), tree, 0);
    EXPECT_EQ(2, tree.Root().Node().m_Version);

    dynamic_array<uint8_t> bytes = Write(*camera);
    // After the orthographic flag the stream pads to 4: whatever the pad bytes hold, the size reads.
    const size_t size = FindFloat(bytes, 7.25f);
    // Later lines index backwards from this offset, so a missing value has to stop the test here.
    ASSERT_NE(size_t(-1), size);
    ASSERT_EQ(0u, size % 4);
    // The flag takes the first byte of its group of 4 and the size starts the next group, which
    // leaves bytes size - 3 to size - 1 as padding. They are overwritten with 0xAB below to show
    // that the reader skips them.
    EXPECT_EQ(1, bytes[size - 4]);
    for (size_t i = size - 3; i < size; ++i)
        bytes[i] = 0xAB;
    // The four flags before the stereo convergence fill their 4 bytes: no pad there.
    const size_t convergence = FindFloat(bytes, 10.0f);
    ASSERT_NE(size_t(-1), convergence);
    // The flag sits directly against the convergence value; had there been padding, this byte
    // would not be the flag.
    EXPECT_EQ(1, bytes[convergence - 1]);  // occlusion culling on

    for (bool bigEndian : {false, true})
    {
        // Each pass works on its own copy, because the swap changes the stream in place. It needs
        // the type tree to know the width of each field: a byte stays put while a 4-byte float is
        // reversed.
        dynamic_array<uint8_t> stream = bytes;
        if (bigEndian)
        {
            ASSERT_TRUE(SwapStreamToOtherByteOrder(tree.Root(), stream.data(), stream.size()));
        }
        Camera* read = Read(stream, bigEndian ? uint32_t(kTransferSwapEndianess) : 0u);
        EXPECT_TRUE(read->GetOrthographic()) << bigEndian;
        EXPECT_FLOAT_EQ(7.25f, read->GetOrthographicSize()) << bigEndian;
        EXPECT_FLOAT_EQ(35.0f, read->GetFieldOfView()) << bigEndian;
        EXPECT_EQ(0x00FF00F0u, read->GetCullingMask()) << bigEndian;
        EXPECT_FLOAT_EQ(0.75f, read->GetBackgroundColor().b) << bigEndian;
        EXPECT_TRUE(read->GetOcclusionCulling()) << bigEndian;
        // The target eye was not assigned above, so this checks that the value a new camera starts
        // with survives the trip.
        EXPECT_EQ(3, read->GetTargetEye()) << bigEndian;
    }
}

TEST_F(CameraMatrixTest, TheFormerNameOfTheOrthographicFlagReads)
{
    Camera::InitializeClass();
    Camera* camera = NewCamera(0.0f);
    camera->AssignOrthographic(true);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*camera), tree, 0);
    bool renamed = false;
    // Walks only the direct children of the root; a node without a tree marks the end. Only the
    // name in the tree changes, so the bytes written below still have the present layout.
    for (TypeTreeNodeRef child = tree.Root().FirstChild(); child.Tree() != nullptr; child = child.NextSibling())
        if (std::strcmp(child.FieldName(), "orthographic") == 0)
        {
            tree.SetFieldName(child, "is ortho graphic");
            renamed = true;
            break;
        }
    // Without a renamed field, the read below would match the present name and prove nothing about
    // the former one.
    ASSERT_TRUE(renamed);
    dynamic_array<uint8_t> bytes = Write(*camera);
    Camera* read = NewCamera(0.0f);
    MemoryCacheReader reader(bytes);
    // Reads by matching the tree's field names instead of by fixed layout, which is the path that
    // has to recognise the former name.
    ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), 0, kMemBaseObject);
    EXPECT_TRUE(read->GetOrthographic());
}

TEST_F(CameraMatrixTest, ScreenAndWorldPointsConvertBothWays)
{
    for (bool orthographic : {false, true})
    {
        Camera* camera = ViewCamera(orthographic);
        // The centre pixel at distance near lies on the view axis.
        Vector3f centre;
        // Pixel (100, 50) is the middle of the 200 x 100 target, and the third component is a
        // distance along the view direction. With the camera at the origin the result is therefore
        // (0, 0, 0.3).
        ASSERT_TRUE(camera->ScreenToWorldPoint(Vector3f(100, 50, 0.3f), centre));
        ExpectNear(Vector3f(0, 0, 0.3f), centre, 1e-4f);
        const Vector3f points[] = {Vector3f(1, 2, 10), Vector3f(-3, 0.5f, 4), Vector3f(0, -1, 100)};
        for (const Vector3f& p : points)
        {
            Vector3f screen, back, viewport, fromViewport;
            ASSERT_TRUE(camera->WorldToScreenPoint(p, screen));
            // The screen point keeps the distance from the camera in z, here equal to p.z. Without
            // it the way back to a world point would have no depth to go by.
            EXPECT_NEAR(p.z, screen.z, 1e-4f);
            ASSERT_TRUE(camera->ScreenToWorldPoint(screen, back));
            // The allowed error grows with distance, as float error does: 0.004 at z = 4, 0.01 at
            // z = 10 and 0.1 at z = 100.
            ExpectNear(p, back, 1e-3f * std::fmax(1.0f, p.z));
            ASSERT_TRUE(camera->WorldToViewportPoint(p, viewport));
            ASSERT_TRUE(camera->ViewportToWorldPoint(viewport, fromViewport));
            ExpectNear(p, fromViewport, 1e-3f * std::fmax(1.0f, p.z));
        }
        // Orthographic: the distance does not change x and y.
        Vector3f a, b;
        ASSERT_TRUE(camera->ScreenToWorldPoint(Vector3f(150, 20, 1), a));
        ASSERT_TRUE(camera->ScreenToWorldPoint(Vector3f(150, 20, 50), b));
        if (orthographic)
        {
            EXPECT_NEAR(a.x, b.x, 1e-4f);
            EXPECT_NEAR(a.y, b.y, 1e-4f);
        }
        else
        {
            // In perspective the offset from the axis grows in proportion to the distance, so
            // going from 1 to 50 multiplies x by 50.
            EXPECT_NEAR(b.x, a.x * 50.0f, 1e-2f);
        }
        // The ray starts on the near plane, not at the camera's position, hence the origin at z =
        // 0.3.
        const Ray ray = camera->ScreenPointToRay(100, 50);
        ExpectNear(Vector3f(0, 0, 1), ray.m_Direction, 1e-4f);
        ExpectNear(Vector3f(0, 0, 0.3f), ray.m_Origin, 1e-4f);
    }
}

TEST_F(CameraMatrixTest, ConversionsFailWithoutATargetOrAtTheCameraPlane)
{
    Camera* camera = ViewCamera(false);
    // Filled with ones so that the zeros checked below can only come from the failing call: a
    // failed conversion clears its output.
    Vector3f out(1, 1, 1);
    // A point in the camera's own plane has no screen position.
    EXPECT_FALSE(camera->WorldToScreenPoint(Vector3f(1, 1, 0), out));
    ExpectNear(Vector3f(0, 0, 0), out, 0.0f);
    // With an empty target there are no pixels to convert from, even though the point's distance
    // of 5 is valid.
    camera->AssignTargetSize(0, 0);
    out = Vector3f(1, 1, 1);
    EXPECT_FALSE(camera->ScreenToWorldPoint(Vector3f(10, 10, 5), out));
    ExpectNear(Vector3f(0, 0, 0), out, 0.0f);
    // The ray falls back to the camera's position looking along +z.
    static_cast<Transform*>(camera->GetGameObject()->GetTransformComponent())->WriteLocalPosition(Vector3f(4, 5, 6));
    const Ray ray = camera->ScreenPointToRay(10, 10);
    ExpectNear(Vector3f(4, 5, 6), ray.m_Origin, 0.0f);
    ExpectNear(Vector3f(0, 0, 1), ray.m_Direction, 0.0f);
}

TEST_F(CameraMatrixTest, UserAndObliqueProjections)
{
    Camera* camera = ViewCamera(false);
    Matrix4x4f user;
    user.SetPerspective(50.0f, 2.0f, 0.5f, 200.0f);
    camera->AssignProjectionMatrix(user);
    // A matrix set by the user replaces both the projection and its non-jittered form. Near and
    // far are then recovered from the matrix, 0.5 and 200, in place of the camera's settings of
    // 0.3 and 1000.
    EXPECT_FALSE(camera->IsImplicitProjection());
    EXPECT_FALSE(camera->IsImplicitNonJitteredProjection());
    EXPECT_NEAR(0.5f, camera->ProjectionNear(), 1e-4f);
    EXPECT_NEAR(200.0f, camera->ProjectionFar(), 1e-1f);
    // Only the near distance is exchanged; field of view, aspect and far stay those of the user's
    // matrix.
    Matrix4x4f near2 = camera->FetchNonJitteredProjectionWithNear(2.0f);
    Matrix4x4f expected;
    expected.SetPerspective(50.0f, 2.0f, 2.0f, 200.0f);
    EXPECT_TRUE(MatricesNearlyEqual(expected, near2, 1e-3f));

    // An oblique near plane: distances come from the settings, the non-jittered projection stays
    // the camera's own, and a deferred camera draws forward.
    camera->ResetProjectionMatrix();
    Matrix4x4f oblique = user;
    // This element is 0 in a symmetric perspective matrix. A value other than 0 tilts the near
    // plane, so a single near distance can no longer be read from the matrix.
    oblique.Get(2, 0) = 0.25f;
    camera->AssignProjectionMatrix(oblique);
    EXPECT_TRUE(camera->IsImplicitNonJitteredProjection());
    EXPECT_FLOAT_EQ(camera->GetNear(), camera->ProjectionNear());
    EXPECT_FLOAT_EQ(camera->GetFar(), camera->ProjectionFar());
    GraphicsCaps& caps = GraphicsCapsInstance();
    // The capabilities are shared by the whole process, so the old value is kept here and restored
    // at the end of the test.
    const bool hadDeferred = caps.hasDeferredShading;
    caps.hasDeferredShading = true;
    // Deferred is asked for once and stays set. The steps below show what overrules it one by one:
    // the oblique matrix, then an orthographic camera, then a device without deferred shading.
    // Only the plain perspective camera in between gets it.
    camera->AssignRenderingPath(kRenderPathDeferred);
    EXPECT_EQ(kRenderPathForward, camera->GetEffectiveRenderingPath());
    camera->ResetProjectionMatrix();
    EXPECT_EQ(kRenderPathDeferred, camera->GetEffectiveRenderingPath());
    camera->AssignOrthographic(true);
    EXPECT_EQ(kRenderPathForward, camera->GetEffectiveRenderingPath());
    caps.hasDeferredShading = false;
    camera->AssignOrthographic(false);
    EXPECT_EQ(kRenderPathForward, camera->GetEffectiveRenderingPath());
    caps.hasDeferredShading = hadDeferred;
}

TEST_F(CameraMatrixTest, ValidityPixelRectsAndAspect)
{
    Camera* camera = ViewCamera(false);
    EXPECT_FLOAT_EQ(2.0f, camera->GetAspect());
    struct Case
    {
        CameraRect rect;
        bool valid;
    };
    // A rect is valid when some area is left after clipping to the 0 to 1 square. Starting at x =
    // -0.5 with width 1 leaves 0 to 0.5, while starting at 1 or at -1 only touches an edge and
    // leaves nothing.
    const Case cases[] = {{{0, 0, 1, 1}, true},       {{-0.5f, 0, 1, 1}, true}, {{1, 0, 1, 1}, false},
                          {{-1, 0, 1, 1}, false},      {{0, 0, 0, 1}, false},    {{0, 1, 1, 1}, false},
                          {{0.25f, 0.25f, 0.5f, 0.5f}, true}};
    for (const Case& c : cases)
    {
        camera->AssignNormalizedRect(c.rect);
        EXPECT_EQ(c.valid, camera->IsValidToRender()) << c.rect.x << " " << c.rect.y << " " << c.rect.width;
    }
    camera->AssignNormalizedRect(CameraRect{-0.5f, 0, 1, 1});
    // The rect spans -0.5 to 0.5 of the width and is clipped to 0 to 0.5, which is 100 of the 200
    // pixels. The height is 100 as well, so the aspect drops from 2 to 1.
    const CameraRect pixels = camera->ComputePixelRect();
    EXPECT_FLOAT_EQ(0.0f, pixels.x);
    EXPECT_FLOAT_EQ(100.0f, pixels.width);
    EXPECT_FLOAT_EQ(1.0f, camera->GetAspect());

    camera->AssignNormalizedRect(CameraRect{0, 0, 1, 1});
    // Far equal to near leaves no depth range.
    camera->AssignFarClip(camera->GetNear());
    EXPECT_FALSE(camera->IsValidToRender());
    camera->AssignFarClip(1000.0f);
    // A near distance of 0 rules out a perspective projection, but an orthographic one can still
    // be built, as the next check shows. That one fails on a view size of 0 instead.
    camera->AssignNearClip(0.0f);
    EXPECT_FALSE(camera->IsValidToRender());
    camera->AssignOrthographic(true);
    EXPECT_TRUE(camera->IsValidToRender());
    camera->AssignOrthographicSize(0.0f);
    EXPECT_FALSE(camera->IsValidToRender());

    // A height of 0 would mean a division by zero, so the aspect falls back to 1.
    camera->AssignTargetSize(200, 0);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(1.0f, camera->GetAspect());
    camera->AssignTargetSize(200, 100);
    // Pixels are divided by the target size: 50 / 200 = 0.25 for x and 50 / 100 = 0.5 for the
    // height.
    camera->AssignPixelRect(CameraRect{50, 25, 100, 50});
    EXPECT_FLOAT_EQ(0.25f, camera->GetNormalizedViewportRect().x);
    EXPECT_FLOAT_EQ(0.5f, camera->GetNormalizedViewportRect().height);
}

TEST_F(CameraMatrixTest, CullingPlanesAndLayerDistances)
{
    Camera* camera = ViewCamera(false);
    static_cast<Transform*>(camera->GetGameObject()->GetTransformComponent())->WriteLocalPosition(Vector3f(0, 0, 5));
    float distances[32] = {};
    // Layer 3 alone gets a distance of its own; the 0 in the other entries means that none is set.
    distances[3] = 40.0f;
    camera->AssignLayerCullDistances(distances);
    CullingParameters parameters;
    camera->BuildCullingParameters(parameters);
    EXPECT_EQ(6, parameters.cullingPlaneCount);
    // Near and far from the transform: distance along +z from the camera's position.
    EXPECT_NEAR(-5.3f, parameters.cullingPlanes[4].distance, 1e-4f);
    // The far plane faces back towards the camera, so its distance is positive: 5 for the camera's
    // position plus the far distance of 1000. The near plane faces forward, which gives -(5 + 0.3)
    // = -5.3.
    EXPECT_NEAR(1005.0f, parameters.cullingPlanes[5].distance, 1e-3f);
    EXPECT_EQ(kLayerCullPlanar, parameters.layerCull);
    // Layer distance 0 is the far plane.
    EXPECT_NEAR(1005.0f, parameters.layerFarCullDistances[0], 1e-3f);
    // A planar layer distance is measured along the view axis and includes the camera's position,
    // 5 + 40 = 45. The spherical form below is a radius around the camera and stays 40.
    EXPECT_NEAR(45.0f, parameters.layerFarCullDistances[3], 1e-4f);
    // Only layers with a distance of their own have their bit set, so layers using the far plane
    // can be told apart.
    EXPECT_EQ(1u << 3, parameters.layerDistanceMask);

    camera->AssignLayerCullSpherical(true);
    camera->BuildCullingParameters(parameters);
    EXPECT_EQ(kLayerCullSpherical, parameters.layerCull);
    EXPECT_FLOAT_EQ(40.0f, parameters.layerFarCullDistances[3]);

    // A user view keeps its matrix's near and far planes.
    Matrix4x4f view;
    view.SetIdentity();
    // From here the view no longer follows the transform, which still stands at z = 5. Planes
    // built from the transform would disagree with the matrix, so the expected ones are extracted
    // from the matrix itself.
    camera->AssignWorldToCameraMatrix(view);
    camera->BuildCullingParameters(parameters);
    Plane planes[6];
    ExtractProjectionPlanes(camera->GetWorldToClipMatrix(), planes);
    EXPECT_FLOAT_EQ(planes[4].distance, parameters.cullingPlanes[4].distance);
    EXPECT_FLOAT_EQ(planes[5].distance, parameters.cullingPlanes[5].distance);
}
int32_t LinearColorSpace()
{
    return 1;
}

TEST_F(CameraMatrixTest, ShaderValuesAndTheLinearBackground)
{
    Camera* camera = ViewCamera(true);  // near 0.3, far 1000, size 5, aspect 2
    CameraShaderValues values = ComputeCameraShaderValues(*camera, false);
    // Far over near, about 3333.33. Dividing in double and rounding once at the end keeps the
    // expected values within the few units in the last place that EXPECT_FLOAT_EQ allows.
    const double z = double(1000.0f) / double(0.3f);
    EXPECT_FLOAT_EQ(float(1.0 - z), values.zBufferParams.x);
    EXPECT_FLOAT_EQ(float(z), values.zBufferParams.y);
    EXPECT_FLOAT_EQ(float((1.0 - z) * double(1.0f / 1000.0f)), values.zBufferParams.z);
    EXPECT_FLOAT_EQ(1.0f / 0.3f, values.zBufferParams.w);
    // Half the view's width is size times aspect, 5 * 2 = 10, and half its height is the size
    // itself. The w component is 1 for an orthographic camera and 0 for a perspective one.
    EXPECT_FLOAT_EQ(10.0f, values.orthoParams.x);
    EXPECT_FLOAT_EQ(5.0f, values.orthoParams.y);
    EXPECT_FLOAT_EQ(1.0f, values.orthoParams.w);
    EXPECT_FLOAT_EQ(200.0f, values.screenParams.x);
    // One plus the inverse of the height: 1 + 1 / 100 = 1.01.
    EXPECT_FLOAT_EQ(1.0f + 1.0f / 100.0f, values.screenParams.w);
    EXPECT_FLOAT_EQ(0.001f, values.projectionParams.w);
    // Reversed depth: x and z negated, y = Z + x, w = 1/near + z.
    const CameraShaderValues reversed = ComputeCameraShaderValues(*camera, true);
    EXPECT_FLOAT_EQ(-values.zBufferParams.x, reversed.zBufferParams.x);
    EXPECT_FLOAT_EQ(values.zBufferParams.y + reversed.zBufferParams.x, reversed.zBufferParams.y);
    EXPECT_FLOAT_EQ(-values.zBufferParams.z, reversed.zBufferParams.z);
    camera->AssignOrthographic(false);
    EXPECT_FLOAT_EQ(0.0f, ComputeCameraShaderValues(*camera, false).orthoParams.w);

    SetCameraShaderValues(device, *camera);
    int32_t index;
    ASSERT_TRUE(FindBuiltinVectorName("_ZBufferParams", index));
    // The expected values were computed while the camera was orthographic. They still hold for
    // this perspective camera, because this component depends only on near and far.
    EXPECT_FLOAT_EQ(values.zBufferParams.y, device.GetBuiltinValues().GetVector(index).y);

    // The camera matrices: world to camera with z turned round; the near clip plane in world space
    // faces along the camera's forward axis.
    SetCameraMatrixValues(device, *camera);
    ASSERT_TRUE(FindBuiltinMatrixName("velmo_WorldToCamera", index));
    Matrix4x4f flipZ;
    // The flip is applied after the world-to-camera matrix, so it negates the camera-space z row
    // and leaves x and y as they are.
    flipZ.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f expected = flipZ * camera->ComputeWorldToCameraMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.m_Data[i], device.GetBuiltinValues().GetMatrix(index).m_Data[i]) << i;
    ASSERT_TRUE(FindBuiltinVectorName("velmo_CameraWorldClipPlanes4", index));
    const Vector4f nearPlane = device.GetBuiltinValues().GetVector(index);
    const Vector3f forward = camera->GetForward();
    // A dot product of 1 with the unit forward vector shows that the plane's normal has the same
    // direction and unit length.
    EXPECT_NEAR(nearPlane.x * forward.x + nearPlane.y * forward.y + nearPlane.z * forward.z, 1.0f, 1e-4f);

    // In a linear colour space the background's r, g and b are linearised, its alpha is not.
    camera->AssignBackgroundColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(0.5f, CameraClearColor(*camera).r);
    // The query is shared by the process, so it is installed for a single call and cleared
    // straight after; otherwise later colour checks would run in linear space.
    SetActiveColorSpaceQuery(&LinearColorSpace);
    const ColorRGBAf linear = CameraClearColor(*camera);
    SetActiveColorSpaceQuery(nullptr);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f), linear.r);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.25f), linear.g);
    // 1 maps to 1 in the conversion, so blue is the same in both colour spaces.
    EXPECT_FLOAT_EQ(1.0f, linear.b);
    EXPECT_FLOAT_EQ(0.5f, linear.a);
}
}  // namespace

TEST_F(CameraMatrixTest, TheViewProjectionHistoryStartsAsTheCameraJoinsAndMovesOnAtTheFrameEnd)
{
    Camera* camera = NewCamera(0.0f);
    // The camera's view-projection as the device draws it.
    const auto deviceViewProjection = [&] {
        // Computed anew at each call, so the result follows the camera's transform at that moment.
        // The device's adjustment is applied to the projection before the view is multiplied in.
        Matrix4x4f projection = camera->GetProjectionMatrix();
        if (HasGfxDevice())
            ApiGfxDevice().CalculateDeviceProjection(projection, GraphicsCapsInstance().usesOpenGLProjection, false);
        return projection * camera->ComputeWorldToCameraMatrix();
    };
    const auto expectSame = [](const Matrix4x4f& a, const Matrix4x4f& b, const char* what) {
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(a.m_Data[i], b.m_Data[i]) << what << " element " << i;
    };
    // Joining the lists: both frames see the camera where it stands.
    const Matrix4x4f joined = deviceViewProjection();
    expectSame(joined, camera->GetCurrentViewProjection(), "current on joining");
    expectSame(joined, camera->GetPreviousViewProjection(), "previous on joining");
    // A frame stores its matrix as current; the frame's end makes it the previous one.
    Matrix4x4f drawn;
    // A plain translation, clearly different from the joined matrix, so the checks below can tell
    // which of the two each slot holds.
    drawn.SetTranslation(Vector3f(1.0f, 2.0f, 3.0f));
    camera->AssignCurrentViewProjection(drawn);
    expectSame(joined, camera->GetPreviousViewProjection(), "previous before the frame ends");
    // Advancing copies current into previous and leaves current alone, so both slots hold the
    // drawn matrix afterwards.
    camera->AdvanceViewProjectionHistory();
    expectSame(drawn, camera->GetPreviousViewProjection(), "previous after the frame");
    expectSame(drawn, camera->GetCurrentViewProjection(), "current after the frame");
    // Leaving and joining again starts over from where the camera stands now: no motion from before it left.
    GameObject& go = *camera->GetGameObject();
    // The camera moves while it is inactive. Activating it afterwards has to refill both slots
    // from the new position, replacing the drawn matrix they still hold.
    go.SetActive(false);
    static_cast<Transform*>(go.GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, -5), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    go.SetActive(true);
    const Matrix4x4f rejoined = deviceViewProjection();
    // Element 14 carries the translation's effect on depth, which the move to z = -5 changes. If
    // it stayed equal, the two checks below could pass on the old matrix.
    EXPECT_NE(joined.m_Data[14], rejoined.m_Data[14]);
    expectSame(rejoined, camera->GetCurrentViewProjection(), "current on joining again");
    expectSame(rejoined, camera->GetPreviousViewProjection(), "previous on joining again");
}
