// Light halos: the list's ids, the colour's fall-off near the camera, the 21 strip vertices of a halo,
// and the draw of every visible halo in one call through the built-in halo material.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/HaloDrawing.h"
#include "Runtime/Camera/HaloGeometry.h"
#include "Runtime/Camera/HaloList.h"
#include "Runtime/Camera/Tests/CameraDrawTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Halos are drawn with the light halo shader of the graphics settings, so the fixture installs
// settings of its own that point at the test material's shader.
class HaloTest : public CameraDrawTest
{
protected:
    void SetUp() override
    {
        CameraDrawTest::SetUp();
        settings = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Objects.push_back(settings);
        settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).m_Shader.SetInstanceID(material->GetShader()->GetInstanceID());
        SetGameManagerInSlot(kGraphicsSettingsSlot, settings);
    }
    void TearDown() override
    {
        // The halo list is shared by the whole process, so halos left in it would be drawn by
        // later tests. Removing the first entry until none is left avoids walking a list that is
        // shrinking.
        while (!GetHaloList().IsEmpty())
            GetHaloList().Remove(GetHaloList().GetHalos()[0].id);
        // The slot and the halo material are cleared before the base tears down, so that neither
        // still refers to this test's settings or shader.
        SetGameManagerInSlot(kGraphicsSettingsSlot, nullptr);
        ForgetHaloMaterial();
        CameraDrawTest::TearDown();
    }
    // A halo of the size at the world position, white, on layer 0.
    int32_t AddHalo(const Vector3f& position, float size, uint32_t layerMask = 1)
    {
        const int32_t id = GetHaloList().Add();
        GetHaloList().Update(id, nullptr, ColorRGBA32(200, 100, 50, 255), layerMask, size);
        // Update takes no position and is given a null pointer here, so the world position is
        // written straight into the entry with the new id.
        for (Halo& halo : GetHaloList().GetHalos())
            if (halo.id == id)
                halo.worldPosition = position;
        return id;
    }
    GraphicsSettings* settings = nullptr;
};
}  // namespace

TEST(HaloListTest, IdsFollowTheLastEntryAndRemovalKeepsTheOrder)
{
    HaloList list;
    EXPECT_EQ(list.Add(), 1);
    EXPECT_EQ(list.Add(), 2);
    EXPECT_EQ(list.Add(), 3);
    // This reference points into the list's own storage, so it is read only before the next Remove
    // or Add.
    const Halo& fresh = list.GetHalos()[0];
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerMask, 1u);
    EXPECT_EQ(fresh.color.a, 255);
    EXPECT_EQ(fresh.color.r, 0);
    list.Remove(2);
    // The next id is one more than the last entry's: with 1 and 3 left it is 4, and the freed 2 is
    // not handed out again.
    EXPECT_EQ(list.Add(), 4);
    ASSERT_EQ(list.GetHalos().size(), 3u);
    EXPECT_EQ(list.GetHalos()[1].id, 3);
    EXPECT_TRUE(list.Update(3, nullptr, ColorRGBA32(1, 2, 3, 4), 8, 2.5f));
    EXPECT_EQ(list.Find(3)->size, 2.5f);
    EXPECT_FALSE(list.Update(2, nullptr, ColorRGBA32(), 1, 1.0f));
}

TEST(HaloGeometryTest, TheColourDarkensWithinTwiceTheSize)
{
    const ColorRGBA32 color(200, 100, 50, 255);
    struct Case
    {
        float z;
        int e;   // the scale in 256ths
    };
    // With size 1 the colour is full from a distance of 2 outwards and falls towards nothing at a
    // distance of 1.
    const Case cases[] = {{-3.0f, 256}, {-2.0f, 256}, {-1.5f, 129}, {-1.01f, 4}};
    for (const Case& c : cases)
    {
        const ColorRGBA32 got = HaloColorAtDepth(color, c.z, 1.0f, false);
        if (c.e == 256)
        {
            EXPECT_EQ(got.r, 200) << c.z;
            continue;
        }
        // Integer division truncates: at z -1.5 red is 200 * 129 / 256 = 100 and alpha is 128, and
        // at -1.01 red is down to 3. Alpha fades along with the colour.
        EXPECT_EQ(got.r, 200 * c.e / 256) << c.z;
        EXPECT_EQ(got.g, 100 * c.e / 256) << c.z;
        EXPECT_EQ(got.a, 255 * c.e / 256) << c.z;
    }
    // Linear colour space turns red, green and blue to linear and keeps alpha.
    const ColorRGBA32 linear = HaloColorAtDepth(ColorRGBA32(255, 188, 0, 77), -5.0f, 1.0f, true);
    EXPECT_EQ(linear.r, 255);
    // An sRGB value of 188 is about 0.503 in linear light, which is 128 of 255. The tolerance of 1
    // leaves room for rounding.
    EXPECT_NEAR(linear.g, 128, 1);
    EXPECT_EQ(linear.b, 0);
    EXPECT_EQ(linear.a, 77);
}

TEST(HaloGeometryTest, AHaloIsAStripOf21VerticesAroundItsRaisedCentre)
{
    Halo halo;
    halo.viewPosition = Vector3f(1, 2, -10);
    halo.size = 3.0f;
    halo.color = ColorRGBA32(10, 20, 30, 40);
    HaloVertex v[kHaloVertexCount];
    BuildHaloVertices(halo, HaloBuildCamera(), v);
    // View z is negative in front of the camera, so adding about a third of the size brings the
    // centre nearer: from -10 to -9.001.
    const Vector3f raised(1, 2, -10 + 3.0f * 0.333f);
    // The centre takes 12 of the 21 vertices: 0, 20 and the odd ones. The nine even ones from 2 to
    // 18 are the ring. The doubled centre at each end gives triangles without area, so the strips
    // of several halos can follow one another in one draw without a visible join.
    for (int i : {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20})
    {
        EXPECT_TRUE(v[i].position == raised) << i;
        EXPECT_EQ(v[i].uv.x, 0.5f) << i;
    }
    // The ring from (-a, 0) round through the corners back to (-a, 0), at the halo's own depth.
    const float ring[9][4] = {{-3, 0, 0, 0.5f}, {-3, -3, 0, 0}, {0, -3, 0.5f, 0}, {3, -3, 1, 0}, {3, 0, 1, 0.5f},
                              {3, 3, 1, 1},     {0, 3, 0.5f, 1}, {-3, 3, 0, 1},   {-3, 0, 0, 0.5f}};
    for (int k = 0; k < 9; ++k)
    {
        // A ring row holds the x and y offsets from the centre, then the u and v coordinates.
        const HaloVertex& p = v[2 + 2 * k];
        EXPECT_TRUE(p.position == Vector3f(1 + ring[k][0], 2 + ring[k][1], -10)) << k;
        EXPECT_EQ(p.uv.x, ring[k][2]) << k;
        EXPECT_EQ(p.uv.y, ring[k][3]) << k;
        EXPECT_EQ(p.color.r, 10) << k;
    }
}

TEST_F(HaloTest, VisibleHalosDrawInOneCallNearOnesAndOtherLayersDoNot)
{
    Camera* camera = NewCamera(0.0f);
    // The camera looks down +z: view z is minus the distance.
    AddHalo(Vector3f(0, 0, 10), 1.0f);
    AddHalo(Vector3f(2, 0, 8), 1.0f);
    AddHalo(Vector3f(0, 0, 0.5f), 1.0f);     // within its own size
    AddHalo(Vector3f(0, 0, -5), 1.0f);       // behind
    AddHalo(Vector3f(0, 0, 6), 1.0f, 1u << 9);
    camera->AssignCullingMask(~(1u << 9));
    const size_t before = device.Vbo().draws.size();
    DrawHalos(device, *camera, *gPassShaderState);
    ASSERT_EQ(device.Vbo().draws.size(), before + 1);
    const FakeDynamicVBO::Draw& draw = device.Vbo().draws.back();
    // Of the five halos only those at distances 10 and 8 are left, giving 42 vertices in a single
    // strip.
    EXPECT_EQ(draw.vertexCount, 2u * kHaloVertexCount);
    EXPECT_EQ(draw.topology, kPrimitiveTriangleStrip);
    ASSERT_EQ(draw.vertices.size(), 2u * kHaloVertexCount * sizeof(HaloVertex));
    HaloVertex first;
    // Vertices 0 and 1 are the raised centre, so the third is read instead: the ring's first
    // point, one size to the left at x -1 and at the halo's own depth of -10.
    std::memcpy(&first, draw.vertices.data() + 2 * sizeof(HaloVertex), sizeof(first));
    EXPECT_NEAR(first.position.x, -1.0f, 1e-5f);
    EXPECT_NEAR(first.position.z, -10.0f, 1e-4f);

    // Under a replacement shader, or with only near halos, nothing is drawn.
    while (GetHaloList().GetHalos().size() > 0)
        GetHaloList().Remove(GetHaloList().GetHalos()[0].id);
    AddHalo(Vector3f(0, 0, 0.9f), 1.0f);
    DrawHalos(device, *camera, *gPassShaderState);
    EXPECT_EQ(device.Vbo().draws.size(), before + 1);
}

TEST_F(HaloTest, ACameraWithoutAFlareLayerDrawsItsHalosWhenItRenders)
{
    Camera* camera = NewCamera(0.0f);
    AddHalo(Vector3f(0, 0, 10), 1.0f);
    const size_t before = device.Vbo().draws.size();
    EXPECT_TRUE(RenderCamera(device, *camera));
    size_t halos = 0;
    // Rendering a camera may issue other dynamic draws, so only those with exactly one halo's 21
    // vertices are counted.
    for (size_t i = before; i < device.Vbo().draws.size(); ++i)
        halos += device.Vbo().draws[i].vertexCount == kHaloVertexCount ? 1 : 0;
    EXPECT_EQ(halos, 1u);
}
