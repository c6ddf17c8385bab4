/*
 * Draws the sky material around a camera or a bare position. The installed hooks supply the
 * material and draw it: the sun's values are written first, then the material's pass count picks
 * either six cube faces or the sphere. Both routes prepare a material pass on the global pass
 * state and only then draw, with a matrix sized from the far distance. Two identifiers kept here
 * stand for the cube and sphere meshes, which are built on first use. Callers that use the two
 * Render functions directly get no sun setup from them.
 */
#include <cmath>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraSkybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Lighting/BuiltinValueWrites.h"
#include "Runtime/Lighting/ForwardLightSetup.h"
#include "Runtime/Lighting/ForwardLighting.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/Probes/ReflectionProbeTextures.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SkyboxDrawing.h"
#include "Runtime/Lighting/SkyboxMeshes.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The meshes live as engine objects; a restart of the object model takes them, so they are found by identifier
// and made again when gone.
Mesh* SkyboxMesh(int32_t& instanceID, void (*build)(Mesh&))
{
    // Zero means not made yet or forgotten; an identifier that no longer resolves falls through to
    // a rebuild, which overwrites it. The cast is unchecked, so the identifier must be one stored
    // by this function.
    if (instanceID != 0)
        if (Object* object = ResolveInstanceID(instanceID, false))
            return static_cast<Mesh*>(object);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemRenderer, ObjectCreationMode::Register));
    mesh->ApplyHideFlags(0x3D);
    build(*mesh);
    instanceID = mesh->GetInstanceID();
    return mesh;
}

// Vertices are not shared, so the indices simply count up. They fit 16 bits: three levels give 8 x
// 64 = 512 triangles, and the two horizon passes at most triple that each, so 4608 triangles or
// 13824 vertices is the ceiling. More levels must be checked against 65535.
void BuildSphere(Mesh& mesh)
{
    dynamic_array<Vector3f> triangles(kMemTempAlloc);
    BuildSkyboxSphereTriangles(3, true, triangles);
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

bool SpherePassDraws(Material& material, int pass)
{
    Shader* shader = material.ShaderOrErrorShader();
    RuntimeShader* form = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (form == nullptr || form->activeSubShader < 0 || form->activeSubShader >= form->SubShaderCount())
        return false;
    // The pass number is looked up in the active subshader, so an index past its pass list counts
    // as not drawing instead of reading out of bounds.
    const RuntimeSubShader& subShader = form->GetSubShader(form->activeSubShader);
    if (pass < 0 || size_t(pass) >= subShader.passes.size())
        return false;
    const int type = subShader.passes[size_t(pass)]->state.lightMode;
    return type == kLightModeAlways || type == kLightModeVertex || type == kLightModeForwardBase;
}

Material* FindSkybox(const Camera&)
{
    // The camera is ignored: every camera gets the material of the render settings, or null when
    // there are none.
    RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

// The sun's colour and direction for skies that draw it; no sun: black from (0, 0, -1). While reflection probes render
// their faces the sun's colour stays black (a probe reflects the sky without its sun disc). The vertex lights are
// reset.
void SetupSkyboxLighting(GfxDevice& device)
{
    RenderSettings* settings = GetRenderSettings();
    Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    Vector4f colour(0.0f, 0.0f, 0.0f, 0.0f);
    Vector3f direction(0.0f, 0.0f, -1.0f);
    if (sun != nullptr)
    {
        const SharedLightData& shared = sun->GetSharedData();
        const ColorRGBAf c = shared.GetActiveColor();
        if (ReflectionProbesBeingRendered() == 0)
            colour = Vector4f(c.r, c.g, c.b, c.a);
        // The light's local -z axis is the reverse of its forward axis, so this points towards the
        // sun. It is set even while probes render; only the colour is held back. The w of 0
        // written below marks a direction, not a position.
        direction = shared.localToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
    }
    WriteBuiltinVector(device, "_LightColor0", colour);
    WriteBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(direction.x, direction.y, direction.z, 0.0f));
    ShaderKeywordSet ignored;
    SetupVertexLights(device, ignored, 0, nullptr);
}

int32_t s_Cube = 0;
int32_t s_Sphere = 0;

// The sky's mesh around the position: corners inside the far plane (the shaders put the sky at the far plane
// themselves).
Matrix4x4f SkyboxMatrix(const Vector3f& position, float farClip)
{
    // A cube corner lies sqrt(3) half-edges from the centre, so dividing by it keeps corners at
    // 99% of the far distance. With farClip 1000 the half-edge is about 571.6 and the corners are
    // 990 away.
    const float size = farClip * 0.99f / std::sqrt(3.0f);
    Matrix4x4f matrix;
    matrix.SetTranslation(position);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(size, size, size));
    return matrix * scale;
}

void DrawSkybox(GfxDevice& device, Camera& camera, Material& material)
{
    if (gPassShaderState == nullptr)
        return;
    SetupSkyboxLighting(device);
    // Six passes: one face each. Otherwise every pass draws the sphere.
    if (material.PassCount() != 6)
    {
        // Any count other than six comes here, zero included, in which case the sphere's loop
        // draws nothing.
        RenderSkyboxSphere(device, material, camera.GetPosition(), camera.ProjectionFar());
        return;
    }
    for (int p = 0; p < 6; ++p)
        RenderSkyboxFace(device, material, p, camera.GetPosition(), camera.ProjectionFar());
}
}  // namespace

void RenderSkyboxFace(GfxDevice& device, Material& material, int pass, const Vector3f& position, float farClip)
{
    if (gPassShaderState == nullptr || pass < 0 || pass >= material.PassCount())
        return;
    // A negative result means the pass could not be prepared, so the draw is skipped. Otherwise it
    // carries the vertex channels for the draw. The pass number also selects the submesh, which is
    // why the cube has one submesh per face.
    const int channels = material.PreparePass(pass, *gPassShaderState);
    if (channels >= 0)
        DrawMeshNow(device, uint32_t(channels), *SkyboxMesh(s_Cube, &BuildSkyboxCube), pass, SkyboxMatrix(position, farClip));
}

void RenderSkyboxSphere(GfxDevice& device, Material& material, const Vector3f& position, float farClip)
{
    if (gPassShaderState == nullptr)
        return;
    Mesh* mesh = SkyboxMesh(s_Sphere, &BuildSphere);
    // Mesh and matrix are the same for all passes, so they are fetched once; each pass draws
    // submesh 0 again.
    const Matrix4x4f matrix = SkyboxMatrix(position, farClip);
    for (int p = 0; p < material.PassCount(); ++p)
    {
        // Over the sphere only passes of types always, base and vertex draw.
        if (!SpherePassDraws(material, p))
            continue;
        const int channels = material.PreparePass(p, *gPassShaderState);
        if (channels >= 0)
            DrawMeshNow(device, uint32_t(channels), *mesh, 0, matrix);
    }
}

void ForgetSkyboxMeshes()
{
    // The identifiers are cleared even when the mesh is already gone, so the next draw builds a
    // new one.
    for (int32_t* id : {&s_Cube, &s_Sphere})
    {
        if (*id != 0)
            if (Object* object = ResolveInstanceID(*id, false))
                DestroyObjectChecked(object, false);
        *id = 0;
    }
}

void InstallSkyboxDrawing()
{
    // Static storage keeps the table valid after this function returns, since only its address is
    // handed over.
    static const CameraSkyboxHooks kHooks = {&FindSkybox, &DrawSkybox};
    SetCameraSkyboxHooks(&kHooks);
}
