// The environment capture of a skybox on Mesa's OpenGL ES: each of the six faces of the solver's sky is the sky seen
// that way, taken to linear and scaled by the ambient intensity.
#include <cmath>
#include <vector>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Camera/Tests/CameraGLTestWorld.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GI/Enlighten/GIColorCurves.h"
#include "Runtime/GI/Enlighten/GIEnvironmentCapture.h"
#include "Runtime/Lighting/ForwardLighting.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
class GIEnvironmentCaptureGLTest : public CameraGLTestWorld
{
protected:
    void SetUp() override
    {
        CameraGLTestWorld::SetUp();
        if (HasFatalFailure())
            return;
        render = static_cast<RenderSettings*>(Object::Produce(RenderSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        render->RestoreDefaults();
        previous = GameManagerInSlotIfLoaded(kRenderSettingsSlot);
        SetGameManagerInSlot(kRenderSettingsSlot, render);
    }
    void TearDown() override
    {
        // The sky meshes hold this device's buffers; the next test's device makes its own.
        ForgetSkyboxMeshes();
        if (render != nullptr)
        {
            SetGameManagerInSlot(kRenderSettingsSlot, previous);
            DeleteObjectNow(render);
        }
        CameraGLTestWorld::TearDown();
    }
    Material* Sky(const char* file)
    {
        Material* material = Material::NewForShader(KeptContentShader(file));
        made.push_back(material);
        return material;
    }

    RenderSettings* render = nullptr;
    GameManager* previous = nullptr;
};

TEST_F(GIEnvironmentCaptureGLTest, ASixSidedSkyGivesEachFaceItsColourInLinearScaledByTheIntensity)
{
    Material* sky = Sky("Skybox-6Sided.json");
    // The faces in the capture's order (+X, -X, +Y, -Y, +Z, -Z) and the six-sided sky's colour of each.
    const char* const properties[6] = {"_LeftColor", "_RightColor", "_UpColor", "_DownColor", "_FrontColor", "_BackColor"};
    const ColorRGBAf colours[6] = {ColorRGBAf(0.2f, 0.7f, 0.3f, 1), ColorRGBAf(0.7f, 0.2f, 0.6f, 1), ColorRGBAf(0.9f, 0.9f, 0.5f, 1),
                                   ColorRGBAf(0.25f, 0.2f, 0.5f, 1), ColorRGBAf(0.2f, 0.4f, 0.8f, 1), ColorRGBAf(0.8f, 0.4f, 0.2f, 1)};
    for (int face = 0; face < 6; ++face)
        sky->AssignColor(ShaderPropertyIdForName(properties[face]), colours[face]);
    render->m_SkyboxMaterial = PPtr<Material>(sky);
    render->m_AmbientMode = 0;
    render->m_AmbientIntensity = 0.5f;
    const int n = 8;
    std::vector<float> buffer(size_t(6 * n * n * 4), -1.0f);
    ASSERT_TRUE(CaptureEnvironment(n, buffer.data()));
    for (int face = 0; face < 6; ++face)
        for (int texel : {0, n * n / 2 + n / 2, n * n - 1})
        {
            const float* rgba = &buffer[size_t((face * n * n + texel) * 4)];
            const float want[3] = {colours[face].r, colours[face].g, colours[face].b};
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(GIGammaToLinear(0.5f * want[c]), rgba[c], 0.004f) << "face " << face << " texel " << texel << " channel " << c;
            EXPECT_EQ(1.0f, rgba[3]);
        }
}

TEST_F(GIEnvironmentCaptureGLTest, ASphereSkyFillsEveryFaceAndTheDeviceIsLeftAsItWas)
{
    Material* sky = Sky("Skybox-Gradient.json");
    const ColorRGBAf skyColour(0.2f, 0.4f, 0.9f, 1), groundColour(0.5f, 0.3f, 0.1f, 1);
    sky->AssignColor(ShaderPropertyIdForName("_SkyColor"), skyColour);
    sky->AssignColor(ShaderPropertyIdForName("_GroundColor"), groundColour);
    render->m_SkyboxMaterial = PPtr<Material>(sky);
    render->m_AmbientMode = 0;
    render->m_AmbientIntensity = 1.0f;
    GfxDevice& device = GetGfxDevice();
    const bool frameBefore = device.GetRenderState().insideFrame;
    const int n = 4;
    std::vector<float> buffer(size_t(6 * n * n * 4), -1.0f);
    ASSERT_TRUE(CaptureEnvironment(n, buffer.data()));
    // Every texel of every face was written by the sky (no clear colour's zero alpha left, no untouched -1).
    for (size_t texel = 0; texel < buffer.size() / 4; ++texel)
    {
        EXPECT_EQ(1.0f, buffer[texel * 4 + 3]) << texel;
        for (int c = 0; c < 3; ++c)
            EXPECT_GE(buffer[texel * 4 + size_t(c)], 0.0f) << texel;
    }
    // The up face is the sky, the down face the ground: the faces look the sky's own ways.
    const float* up = &buffer[size_t((2 * n * n + n * n / 2 + n / 2) * 4)];
    const float* down = &buffer[size_t((3 * n * n + n * n / 2 + n / 2) * 4)];
    EXPECT_NEAR(GIGammaToLinear(skyColour.b), up[2], 0.004f);
    EXPECT_NEAR(GIGammaToLinear(skyColour.r), up[0], 0.004f);
    EXPECT_NEAR(GIGammaToLinear(groundColour.r), down[0], 0.004f);
    EXPECT_NEAR(GIGammaToLinear(groundColour.b), down[2], 0.004f);
    EXPECT_EQ(frameBefore, device.GetRenderState().insideFrame);
    EXPECT_EQ(nullptr, RenderTexture::FindActive());
}
}  // namespace
