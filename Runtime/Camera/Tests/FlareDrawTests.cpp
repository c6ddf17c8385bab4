// Lens flares drawn for a camera with a flare layer: flares it sees whose asset and texture resolve, one draw of
// quads per run of one texture; without the lens-flare shader, a texture or the layer, nothing.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareDrawing.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Tests/CameraDrawTestSupport.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material.h"

namespace
{
class FlareDrawTest : public CameraDrawTest
{
protected:
    void SetUp() override
    {
        CameraDrawTest::SetUp();
        settings = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Objects.push_back(settings);
        settings->GetBuiltinShaderSettings(kBuiltinShaderLensFlare).m_Shader.SetInstanceID(material->GetShader()->GetInstanceID());
        SetGameManagerInSlot(kGraphicsSettingsSlot, settings);
    }
    void TearDown() override
    {
        SetGameManagerInSlot(kGraphicsSettingsSlot, nullptr);
        ForgetFlareMaterial();
        CameraDrawTest::TearDown();
        FlareManager::Destroy();
    }
    // A camera at the origin looking down +z with a flare layer.
    Camera* NewFlareCamera()
    {
        GameObject* go = CreateGameObject("Camera", "Transform", "Camera", "FlareLayer", nullptr);
        m_GameObjects.push_back(go);
        return go->FindComponent<Camera>();
    }
    Texture2D* NewTexture()
    {
        auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
        return texture;
    }
    // A flare asset of `elements` elements on the texture (none: no texture).
    Flare* NewFlare(Texture2D* texture, int elements)
    {
        Flare* flare = static_cast<Flare*>(Object::Produce(Flare::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Objects.push_back(flare);
        if (texture != nullptr)
            flare->GetTexture() = PPtr<Texture>(texture);
        for (int i = 0; i < elements; ++i)
            flare->GetElements().push_back(FlareElement());
        return flare;
    }
    // A flare entry at the world position; no transform, so the position stays as given.
    void AddEntry(const Flare* flare, const Vector3f& position)
    {
        FlareManager& manager = FlareManager::Instance();
        const int32_t index = manager.AddFlare();
        manager.UpdateFlare(index, flare->GetInstanceID(), nullptr, false, ColorRGBAf(1, 1, 1, 1), -1, 0, 1.0f, 3.0f);
        manager.GetFlares()[size_t(index)].position = position;
    }
    GraphicsSettings* settings = nullptr;
};
}  // namespace

TEST_F(FlareDrawTest, EachRunOfOneTextureIsOneDrawOfTheQuadsOfItsFlares)
{
    Camera* camera = NewFlareCamera();
    Texture2D* a = NewTexture();
    Texture2D* b = NewTexture();
    AddEntry(NewFlare(a, 2), Vector3f(0, 0, 10));
    AddEntry(NewFlare(a, 1), Vector3f(1, 1, 10));
    AddEntry(NewFlare(nullptr, 3), Vector3f(0, 0, 10));   // no texture, no flare
    AddEntry(NewFlare(b, 1), Vector3f(0, 0, 10));
    AddEntry(NewFlare(b, 5), Vector3f(0, 0, 5000));       // beyond the far plane: never seen
    const size_t before = device.Vbo().draws.size();
    DrawFlares(device, *camera, *gPassShaderState);
    ASSERT_EQ(device.Vbo().draws.size(), before + 2);
    const FakeDynamicVBO::Draw& first = device.Vbo().draws[before];
    const FakeDynamicVBO::Draw& second = device.Vbo().draws[before + 1];
    EXPECT_EQ(first.topology, kPrimitiveQuads);
    EXPECT_EQ(first.vertexCount, 3u * kFlareVerticesPerElement);
    EXPECT_EQ(second.vertexCount, 1u * kFlareVerticesPerElement);
    // The quads are in view space in front of the camera, at the flare's depth.
    ASSERT_EQ(first.vertices.size(), 3u * kFlareVerticesPerElement * sizeof(FlareVertex));
    FlareVertex v;
    std::memcpy(&v, first.vertices.data(), sizeof(v));
    EXPECT_NEAR(v.position.z, -10.0f, 1e-4f);

    // Without the lens-flare shader nothing is drawn.
    settings->GetBuiltinShaderSettings(kBuiltinShaderLensFlare).m_Shader.SetInstanceID(0);
    ForgetFlareMaterial();
    DrawFlares(device, *camera, *gPassShaderState);
    EXPECT_EQ(device.Vbo().draws.size(), before + 2);
}

TEST_F(FlareDrawTest, ACameraDrawsFlaresOnlyWithAnEnabledFlareLayer)
{
    Camera* camera = NewFlareCamera();
    AddEntry(NewFlare(NewTexture(), 2), Vector3f(0, 0, 10));
    for (bool enabled : {true, false})
    {
        camera->GetGameObject()->FindComponent<FlareLayer>()->SetEnabled(enabled);
        const size_t before = device.Vbo().draws.size();
        EXPECT_TRUE(RenderCamera(device, *camera));
        size_t flares = 0;
        for (size_t i = before; i < device.Vbo().draws.size(); ++i)
            flares += device.Vbo().draws[i].topology == kPrimitiveQuads && device.Vbo().draws[i].vertexCount == 2u * kFlareVerticesPerElement ? 1 : 0;
        EXPECT_EQ(flares, enabled ? 1u : 0u) << enabled;
    }
}
