// The deferred loops' GL scene: a cube of the content's lit shader at the origin and a perspective camera at z -10
// looking along +z into a 96 x 48 render texture, on the rendering path a test asks for.
#pragma once
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Tests/CameraGLTestWorld.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"

class DeferredGLTestWorld : public CameraGLTestWorld
{
protected:
    static constexpr int kTargetWidth = 96, kTargetHeight = 48;

    // The cube's material, mesh and the camera's target: made last in a fixture's SetUp, after the built-in shaders
    // the material's shader may look up.
    void MakeSceneObjects()
    {
        material = Material::NewForShader(KeptContentShader("Lit-Simple.json"));
        made.push_back(material);
        material->AssignColor(ShaderPropertyIdForName("_Color"), ColorRGBAf(0.9f, 0.5f, 0.2f, 1.0f));
        cube = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        made.push_back(cube);
        BuildCube(*cube);
        texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        made.push_back(texture);
        texture->AssignWidth(kTargetWidth);
        texture->AssignHeight(kTargetHeight);
        texture->AssignColorFormat(kRTFormatARGB32);
        texture->AssignDepthFormat(2);
        texture->PostLoad(0);
    }

    Camera* AddCameraOnPath(int path, bool allowHDR)
    {
        GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, -10), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        Camera* camera = go->FindComponent<Camera>();
        camera->AssignOrthographic(false);
        camera->AssignFieldOfView(30.0f);
        camera->AssignClearFlags(kCameraClearSolidColor);
        camera->AssignBackgroundColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
        camera->AssignNormalizedRect(CameraRect{0.0f, 0.0f, 1.0f, 1.0f});
        camera->AssignTargetTexture(texture);
        camera->AssignAllowMSAA(false);
        camera->AssignAllowHDR(allowHDR);
        camera->AssignRenderingPath(path);
        return camera;
    }
    void AddCube()
    {
        GameObject* go = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
        go->FindComponent<MeshFilter>()->SetSharedMesh(cube->GetInstanceID());
        MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(0, material->GetInstanceID());
        renderer->PostLoad(0);
    }

    Material* material = nullptr;
    Mesh* cube = nullptr;
    RenderTexture* texture = nullptr;
};
