// The camera tests' world: cameras and quad-sized mesh renderers on game objects of their own,
// destroyed after each test.
#pragma once
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

class CameraTest : public MeshTestBase
{
protected:
    // Renderers join the scene and follow their transforms.
    void SetUp() override
    {
        MeshTestBase::SetUp();
        if (TransformChangeDispatch::Get() == nullptr)
            TransformChangeDispatch::CreateInstance();
        EnsureRendererScene();
    }
    void TearDown() override
    {
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectHierarchy(*go);
        m_GameObjects.clear();
        MeshTestBase::TearDown();
    }
    // The recording device draws into its back buffer (640 x 480) from now on.
    void BindBackBuffer()
    {
        RenderTargetSetup setup;
        setup.color[0] = device.GetBackBufferColorSurface();
        setup.depth = device.GetBackBufferDepthSurface();
        setup.colorCount = 1;
        device.SetRenderTargets(setup);
    }
    Camera* NewCamera(float depth)
    {
        GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        m_GameObjects.push_back(go);
        Camera* camera = go->FindComponent<Camera>();
        camera->AssignDepth(depth);
        return camera;
    }
    // A quad-sized renderer at (x, y, z) on the layer.
    MeshRenderer* NewRenderer(const Vector3f& position, uint32_t layer, int count = 1)
    {
        if (m_Quad == nullptr)
            m_Quad = MakeMesh(4, {0, 1, 2, 2, 3, 0});
        GameObject* go = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_GameObjects.push_back(go);
        go->SetLayer(layer);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        go->FindComponent<MeshFilter>()->SetSharedMesh(m_Quad->GetInstanceID());
        MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
        renderer->SetMaterialCount(count);
        renderer->PostLoad(0);
        return renderer;
    }
    std::vector<GameObject*> m_GameObjects;
    Mesh* m_Quad = nullptr;
};

// A device that makes render textures of every format up to 4096 pixels, with the camera's target
// calls installed and the back buffer bound; the capabilities come back afterwards.
class CameraTargetTestBase : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        m_Caps = GraphicsCapsInstance();
        AllowEveryRenderTexture();
        InstallCameraTargetHooks();
        BindBackBuffer();
    }
    void TearDown() override
    {
        TempRenderTexturePool::Instance().DestroyAll();
        CameraTest::TearDown();
        GraphicsCapsInstance() = m_Caps;
    }
    static void AllowEveryRenderTexture()
    {
        GraphicsCaps& caps = GraphicsCapsInstance();
        caps.maxRenderbufferSize = 4096;
        caps.npotSupport2 = 1;
        caps.hasDepthTextures = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
    }
    GraphicsCaps m_Caps;
};
