// Test helpers for line and trail renderers: the mesh tests' world and recording device, the renderer
// scene, a settable game clock, renderers on game objects and a camera to pass to the geometry passes.
#pragma once
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Lines/LineRenderer.h"
#include "Runtime/Lines/TrailRenderer.h"

inline double& LineTestClock()
{
    static double s_Now = 0.0;
    return s_Now;
}

class LineTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureMeshTestWorld();
        static const bool classes = [] {
            LineRenderer::InitializeClass();
            TrailRenderer::InitializeClass();
            return true;
        }();
        (void)classes;
        CreateMeshIDGenerator();
        SetGfxDevice(&device);
        EnsureRendererScene();
        LineTestClock() = 0.0;
        static const EngineClockHooks hooks = {nullptr, nullptr, [] { return LineTestClock(); }, nullptr};
        SetEngineClockHooks(&hooks);
    }
    void TearDown() override
    {
        for (Object* object : m_Bare)
            DeleteObjectNow(object);
        m_Bare.clear();
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectHierarchy(*go);
        m_GameObjects.clear();
        SetEngineClockHooks(nullptr);
        SetGfxDevice(nullptr);
        VertexFormatCache::Instance().Clear();
        DestroyMeshIDGenerator();
    }
    template<class T>
    T* NewRenderer(const char* className, const Vector3f& position = Vector3f(0, 0, 0))
    {
        // Placed before it joins the scene, so that it enters where it stands.
        GameObject* go = CreateGameObjectWithHideFlags("Line", false, 0, "Transform", className, nullptr);
        m_GameObjects.push_back(go);
        Place(*go, position);
        T* renderer = go->FindComponent<T>();
        renderer->RestoreDefaults();
        renderer->SetMaterialCount(1);
        go->Activate();
        renderer->BoundsChanged();
        return renderer;
    }
    // A renderer on no game object (stored forms: a read takes the stored game object link).
    template<class T>
    T* NewBare()
    {
        T* renderer = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        renderer->RestoreDefaults();
        m_Bare.push_back(renderer);
        return renderer;
    }
    static void Place(GameObject& go, const Vector3f& position)
    {
        static_cast<Transform*>(go.GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    }
    // Moves the renderer's transform and lets it hear of the move as the scene update would.
    static void Move(Renderer& renderer, const Vector3f& position)
    {
        Place(*renderer.GetGameObject(), position);
        renderer.BoundsChanged();
    }
    Camera& TheCamera()
    {
        if (m_Camera == nullptr)
        {
            GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
            m_GameObjects.push_back(go);
            m_Camera = go->FindComponent<Camera>();
        }
        return *m_Camera;
    }

    RecordingGfxDevice device;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Bare;
    Camera* m_Camera = nullptr;
};
