// The world of the camera tests on Mesa: the OpenGL ES device, shader drawing, the renderer scene and the camera
// target hooks, with a script mapper, graphics settings and one quality level in their manager slots. The game
// objects in `gameObjects` and then the objects in `made` (the last made first) go at the end of each test, then
// the managers.
#pragma once
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/ContentShaderDrawing.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

class CameraGLTestWorld : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (HasFatalFailure())
            return;
        CreateMeshIDGenerator();
        StartShaderDrawing();
        TextureObjectMap::Create();
        if (TransformChangeDispatch::Get() == nullptr)
            TransformChangeDispatch::CreateInstance();
        EnsureRendererScene();
        InstallCameraTargetHooks();
        mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        SetGameManagerInSlot(kScriptMapperSlot, mapper);
        settings = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        SetGameManagerInSlot(kGraphicsSettingsSlot, settings);
        quality = static_cast<QualitySettings*>(Object::Produce(QualitySettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        quality->m_QualitySettings.push_back(QualitySetting());
        quality->m_CurrentQuality = 0;
        SetGameManagerInSlot(kQualitySettingsSlot, quality);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (GameObject* go : gameObjects)
                DestroyGameObjectHierarchy(*go);
            gameObjects.clear();
            TempRenderTexturePool::Instance().DestroyAll();
            SetGameManagerInSlot(kScriptMapperSlot, nullptr);
            SetGameManagerInSlot(kGraphicsSettingsSlot, nullptr);
            SetGameManagerInSlot(kQualitySettingsSlot, nullptr);
            ForgetBlitMaterials();
            // The last made first: materials before their shaders.
            for (auto object = made.rbegin(); object != made.rend(); ++object)
                if (*object != nullptr)
                    DeleteObjectNow(*object);
            made.clear();
            for (Object* object : {static_cast<Object*>(mapper), static_cast<Object*>(settings), static_cast<Object*>(quality)})
                if (object != nullptr)
                    DeleteObjectNow(object);
            StopShaderDrawing();
            DestroyMeshIDGenerator();
        }
        GfxDeviceGLESTest::TearDown();
    }
    // A content shader kept until the end of the test (listed by the mapper under listedName when given).
    Shader* KeptContentShader(const char* file, const char* listedName = nullptr)
    {
        Shader* shader = ContentShader(file, listedName != nullptr ? mapper : nullptr, listedName);
        made.push_back(shader);
        return shader;
    }

    ScriptMapper* mapper = nullptr;
    GraphicsSettings* settings = nullptr;
    QualitySettings* quality = nullptr;
    std::vector<Object*> made;
    std::vector<GameObject*> gameObjects;
};

// Each face of a cube render texture's mip 0 reads back, at texel (16, 16), the colour of its index within the
// tolerance (in 8-bit steps).
inline void ExpectCubeFaceColours(GfxDevice& device, RenderTexture& cube, const ColorRGBAf (&colors)[6], int tolerance)
{
    for (int face = 0; face < 6; ++face)
    {
        RenderTexture::MakeActiveTarget(&cube, 0, face);
        uint8_t pixel[4] = {};
        ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
        ASSERT_TRUE(device.ReadbackImage(image, 16, 16, 1, 1, 0, 0));
        const float want[3] = {colors[face].r, colors[face].g, colors[face].b};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(pixel[c]), int(want[c] * 255.0f), tolerance) << "face " << face << " channel " << c;
    }
}
