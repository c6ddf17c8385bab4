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
