// The deferred loops' GL scene: a cube of the content's lit shader at the origin and a perspective camera at z -10
// looking along +z into a 96 x 48 render texture, on the rendering path a test asks for.
#pragma once
#include <string>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/Tests/CameraGLTestWorld.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"

// A built-in vector of the device by name ((-1, -1, -1, -1) for a name the table lacks).
inline Vector4f DeviceBuiltinVector(const char* name)
{
    int32_t index = -1;
    return FindBuiltinVectorName(name, index) ? GetGfxDevice().GetBuiltinValues().GetVector(index) : Vector4f(-1, -1, -1, -1);
}

// A global texture of the pass state by name (0 when unset).
inline int32_t GlobalTextureID(const char* name)
{
    const ShaderPropertySheet& sheet = *gPassShaderState->m_GlobalProperties;
    const int offset = sheet.FindTextureOffset(ShaderPropertyIdForName(name));
    return offset >= 0 ? sheet.GetTextureRecordAt(offset).textureID : 0;
}

// What a camera event finds of the depth-normals texture: the stack's temporary 4 (its name and texture id), the
// global "_CameraDepthNormalsTexture" and the temporary's pixels at the centre and a corner.
struct DepthNormalsSeen
{
    std::string name;
    int32_t textureID = -1, global = -1;
    uint8_t centre[4] = {}, corner[4] = {};

    void Record(int width, int height)
    {
        CameraStackRenderingState* stack = GetCurrentStackState();
        RenderTexture* texture = stack != nullptr ? stack->builtinTemporaries[4] : nullptr;
        name = texture != nullptr ? texture->GetObjectName() : "";
        textureID = texture != nullptr ? texture->GetTextureID() : 0;
        global = GlobalTextureID("_CameraDepthNormalsTexture");
        if (texture == nullptr)
            return;
        RenderTexture* bound = RenderTexture::FindActive(0);
        RenderTexture::MakeActiveTarget(texture);
        ImageReference centreImage(1, 1, 4, kTexFormatRGBA32, centre);
        ImageReference cornerImage(1, 1, 4, kTexFormatRGBA32, corner);
        GetGfxDevice().ReadbackImage(centreImage, width / 2, height / 2, 1, 1, 0, 0);
        GetGfxDevice().ReadbackImage(cornerImage, 1, 1, 1, 1, 0, 0);
        RenderTexture::MakeActiveTarget(bound);
    }
};

// "_CameraDepthTexture" as the lights begin (event 6) and as the forward opaque stage begins (event 10); at event 6
// also the camera's own depth texture and the stack's depth copy (5) and base-pass depth (6) temporaries.
struct LightsDepthSeen
{
    int32_t atLights = -1, afterLoop = -1, copy = -1, basePass = -1, own = -1;
    std::string copyName, baseName;

    void Record(const Camera& camera, int event)
    {
        if (event == 10)
            afterLoop = GlobalTextureID("_CameraDepthTexture");
        if (event != 6)
            return;
        atLights = GlobalTextureID("_CameraDepthTexture");
        own = camera.GetDepthTexture() != nullptr ? camera.GetDepthTexture()->GetTextureID() : 0;
        CameraStackRenderingState* stack = GetCurrentStackState();
        RenderTexture* copyTexture = stack != nullptr ? stack->builtinTemporaries[5] : nullptr;
        RenderTexture* base = stack != nullptr ? stack->builtinTemporaries[6] : nullptr;
        copy = copyTexture != nullptr ? copyTexture->GetTextureID() : 0;
        basePass = base != nullptr ? base->GetTextureID() : 0;
        copyName = copyTexture != nullptr ? copyTexture->GetObjectName() : "";
        baseName = base != nullptr ? base->GetObjectName() : "";
    }
};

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
