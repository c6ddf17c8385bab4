// The blit on the recording device: the device's wireframe mode is off for the blit's draws and back on after,
// and the matrices a caller set come back.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/Blit.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Shaders/Tests/ContentShaderDrawing.h"

namespace
{
// Notes wireframe switches together with the draw count at that moment, which places a switch
// before or after a quad without watching the draws themselves.
class WireframeDevice : public ShaderTestDevice
{
public:
    // Each switch with the number of quads drawn before it.
    void SetWireframe(bool wire) override
    {
        wireframe = wire;
        switches.emplace_back(wire, Vbo().draws.size());
    }
    bool GetWireframe() const override { return wireframe; }
    bool wireframe = false;
    std::vector<std::pair<bool, size_t>> switches;
};

class BlitTest : public ShaderRuntimeTest
{
protected:
    void SetUp() override
    {
        ShaderRuntimeTest::SetUp();
        // The base fixture's device is unset before it is deleted, so the global device does not
        // point at freed memory while the recording one takes its place.
        SetGfxDevice(nullptr);
        VELMO_DELETE(device, kMemGfxDevice);
        wire = VELMO_NEW(WireframeDevice, kMemGfxDevice)();
        // The fixture's device pointer and wire name one object: tests drive it through device and
        // read the records through wire.
        device = wire;
        SetGfxDevice(device);
        TextureObjectMap::Create();
        made.push_back(ContentShader("BlitCopy.json", mapper, "Hidden/BlitCopy"));
    }
    void TearDown() override
    {
        // Runs before the base teardown, while the objects and the device of this test still
        // exist.
        ForgetBlitMaterials();
        ShaderRuntimeTest::TearDown();
    }
    RenderTexture* MakeTexture()
    {
        RenderTexture* rt = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        rt->AssignWidth(16);
        rt->AssignHeight(16);
        rt->PostLoad(0);
        made.push_back(rt);
        return rt;
    }
    WireframeDevice* wire = nullptr;
};

TEST_F(BlitTest, WireframeIsOffOnlyDuringTheBlitAndTheMatricesComeBack)
{
    RenderTexture* source = MakeTexture();
    RenderTexture* destination = MakeTexture();
    Matrix4x4f projection;
    // Lopsided bounds and a shifted view, so neither matrix could be mistaken for an identity left
    // behind.
    projection.SetOrthographic(-3.0f, 3.0f, -2.0f, 2.0f, 0.5f, 50.0f);
    Matrix4x4f view = Matrix4x4f::identity;
    view.PostTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(view);
    device->SetWireframe(true);
    // Read after the switch to wireframe, which draws nothing, so the count holds for the first
    // two switches.
    const size_t before = wire->Vbo().draws.size();
    ASSERT_TRUE(Blit(source, destination));
    // On, off before the quad, on again after it.
    const std::vector<std::pair<bool, size_t>> expected = {{true, before}, {false, before}, {true, before + 1}};
    EXPECT_EQ(wire->switches, expected);
    EXPECT_TRUE(device->GetWireframe());
    EXPECT_TRUE(MatricesNearlyEqual(device->GetProjectionMatrix(), projection, 0.0f));
    EXPECT_TRUE(MatricesNearlyEqual(device->GetViewMatrix(), view, 0.0f));
    // The same object on both sides draws nothing.
    const size_t after = wire->Vbo().draws.size();
    // Still answers true: nothing to do is not a failure.
    EXPECT_TRUE(Blit(source, source));
    EXPECT_EQ(wire->Vbo().draws.size(), after);
}

// The quad's sheet: "_MainTex_ST" from the caller's scale and offset, the camera depth textures' scale-offsets over
// the whole quad.
TEST_F(BlitTest, TheSheetCarriesTheScaleOffsetsOfTheSourceAndTheDepthTextures)
{
    RenderTexture* source = MakeTexture();
    RenderTexture* destination = MakeTexture();
    // Emptied so that back() can come from this blit alone.
    wire->sheets.clear();
    // Four different numbers, so a swapped scale and offset or x and y would show; they arrive as
    // (scale.x, scale.y, offset.x, offset.y).
    ASSERT_TRUE(Blit(source, destination, 0, Vector2f(0.5f, 2.0f), Vector2f(0.25f, -1.0f)));
    ASSERT_FALSE(wire->sheets.empty());
    const auto& record = wire->sheets.back();
    ShaderPropertySheet sheet(kMemTempAlloc);
    ASSERT_TRUE(sheet.AttachFlattened(record.flattened.data(), record.flattened.size()));
    struct Case
    {
        const char* name;
        Vector4f value;
    };
    const Case cases[] = {{"_MainTex_ST", Vector4f(0.5f, 2.0f, 0.25f, -1.0f)},
                          {"_CameraDepthTexture_ST", Vector4f(1, 1, 0, 0)},
                          {"_CameraDepthNormalsTexture_ST", Vector4f(1, 1, 0, 0)},
                          {"_LastCameraDepthTexture_ST", Vector4f(1, 1, 0, 0)},
                          {"_LastCameraDepthNormalsTexture_ST", Vector4f(1, 1, 0, 0)}};
    for (const Case& c : cases)
    {
        const int index = sheet.FindProperty(ShaderPropertyIdForName(c.name), kShaderPropVector);
        // A missing property gives a negative index, so the assertion ends the test before the
        // index is used to fetch.
        ASSERT_GE(index, 0) << c.name;
        const Vector4f got = sheet.FetchVector(index);
        // Compared exactly: a float holds these values without rounding.
        EXPECT_EQ(got.x, c.value.x) << c.name;
        EXPECT_EQ(got.y, c.value.y) << c.name;
        EXPECT_EQ(got.z, c.value.z) << c.name;
        EXPECT_EQ(got.w, c.value.w) << c.name;
    }
}
}  // namespace
