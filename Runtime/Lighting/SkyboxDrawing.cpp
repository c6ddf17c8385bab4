#include <cmath>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraSkybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/ForwardLighting.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SkyboxMeshes.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The meshes live as engine objects; a restart of the object model takes them, so they are found by identifier
// and made again when gone.
Mesh* SkyboxMesh(int32_t& instanceID, void (*build)(Mesh&))
{
    if (instanceID != 0)
        if (Object* object = ResolveInstanceID(instanceID, false))
            return static_cast<Mesh*>(object);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemRenderer, ObjectCreationMode::Register));
    mesh->ApplyHideFlags(0x3D);
    build(*mesh);
    instanceID = mesh->GetInstanceID();
    return mesh;
}

void BuildSphere(Mesh& mesh)
{
    dynamic_array<Vector3f> triangles(kMemTempAlloc);
    BuildSkyboxSphereTriangles(3, triangles);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    dynamic_array<float> uvs(kMemTempAlloc);
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        indices.push_back(uint16_t(i));
        uvs.push_back(triangles[i].x);
        uvs.push_back(triangles[i].y);
        uvs.push_back(triangles[i].z);
    }
    mesh.SetObjectName("Skybox Sphere");
    mesh.SetVertices(triangles.data(), uint32_t(triangles.size()));
    mesh.SetUv(0, uvs.data(), 3, uint32_t(triangles.size()));
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh.RecalculateBounds();
}

Material* FindSkybox(const Camera&)
{
    RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void DrawSkybox(GfxDevice& device, Camera& camera, Material& material)
{
    static int32_t s_Cube = 0;
    static int32_t s_Sphere = 0;
    if (gPassShaderState == nullptr)
        return;
    const int passes = material.PassCount();
    // Six passes: one face each. Otherwise every pass draws the sphere.
    const bool cube = passes == 6;
    Mesh* mesh = cube ? SkyboxMesh(s_Cube, &BuildSkyboxCube) : SkyboxMesh(s_Sphere, &BuildSphere);
    // Corners inside the far plane; the shaders put the sky at the far plane themselves.
    const float size = camera.ProjectionFar() * 0.99f / std::sqrt(3.0f);
    Matrix4x4f matrix;
    matrix.SetTranslation(camera.GetPosition());
    Matrix4x4f scale;
    scale.SetScale(Vector3f(size, size, size));
    matrix = matrix * scale;
    for (int p = 0; p < passes; ++p)
    {
        const int channels = material.PreparePass(p, *gPassShaderState);
        if (channels < 0)
            continue;
        DrawMeshNow(device, uint32_t(channels), *mesh, cube ? p : 0, matrix);
    }
}
}  // namespace

void InstallSkyboxDrawing()
{
    static const CameraSkyboxHooks kHooks = {&FindSkybox, &DrawSkybox};
    SetCameraSkyboxHooks(&kHooks);
}
