/*
 * Draws the deferred lights over the finished G-buffer. For each light it sets keywords and
 * values, plans the stencil work, may mark the light's volume in the stencil, then draws the
 * lighting passes as a full-screen quad, a pyramid or a sphere. Meshes and the marking material
 * are cached by instance id and fetched anew once an id no longer resolves. The global pass state
 * must exist, and its keywords are put back after each light.
 */
#include "Runtime/Camera/RenderLoops/DeferredLightingPass.h"
#include <algorithm>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const char* const kLightVolumePaths[kLightVolumeMeshCount] = {"icosphere.fbx", "icosahedron.fbx", "pyramid.fbx", "Cube.fbx"};
int32_t s_LightVolumeIds[kLightVolumeMeshCount] = {};
int32_t s_StencilWriteMaterial = 0;

CachedShaderPropertyId s_LightPos("_LightPos"), s_LightDir("_LightDir"), s_LightColor("_LightColor"), s_LightAsQuad("_LightAsQuad"),
    s_SrcBlend("_SrcBlend"), s_DstBlend("_DstBlend");

// Position and the camera-space point of the viewport corner at the quad's depth in the normal channel.
struct QuadVertex
{
    float x, y, z;
    float nx, ny, nz;
};
// Bits 0 and 1 are position and normal, matching the two float triples of QuadVertex; the struct
// and this mask must change together.
constexpr uint32_t kQuadChannels = (1u << 0) | (1u << 1);
StaticVertexFormat s_QuadFormat;
}  // namespace

// Finds or makes the material that marks light volumes. Null without the shader, in which case
// DrawOneLight falls back to a plan without marking.
Material* DeferredStencilWriteMaterial()
{
    if (s_StencilWriteMaterial != 0)
        if (Object* existing = PPtrBase::Resolve(s_StencilWriteMaterial))
            return static_cast<Material*>(existing);
    s_StencilWriteMaterial = 0;
    Shader* shader = FindShaderByName("Hidden/Internal-StencilWrite");
    static bool s_Reported = false;
    if (shader == nullptr && !s_Reported)
    {
        s_Reported = true;
        VELMO_LOG_WARNING("Deferred lights are drawn without volume marking: the shader \"Hidden/Internal-StencilWrite\" is missing");
    }
    Material* material = shader != nullptr ? Material::NewForShader(shader, 61) : nullptr;
    if (material != nullptr)
        s_StencilWriteMaterial = material->GetInstanceID();
    return material;
}

// Draws rect, given as x, y, width and height in viewport units: (0.25, 0.25, 0.5, 0.5) gives the
// corners (0.25, 0.25), (0.25, 0.75), (0.75, 0.75) and (0.75, 0.25). The depth shapes only the
// camera-space point in the normal channel; the position's z stays 0. Nothing is drawn when no
// vertex chunk can be had.
void DrawFullScreenLightQuad(GfxDevice& device, const Camera& camera, const Vector4f& rect, float depth, uint32_t channels)
{
    if (s_QuadFormat.channelMask == 0)
        StaticVertexFormat::Register(s_QuadFormat, kQuadChannels);
    if (s_QuadFormat.format == nullptr)
        s_QuadFormat.format = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(s_QuadFormat.channelMask));
    DynamicVBO& vbo = GfxDevice::DynamicVertexBuffers(device);
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(QuadVertex), 4, 6, kPrimitiveTriangles, chunk))
        return;
    const float xs[4] = {rect.x, rect.x, rect.x + rect.z, rect.x + rect.z};
    const float ys[4] = {rect.y, rect.y + rect.w, rect.y + rect.w, rect.y};
    QuadVertex* vertices = static_cast<QuadVertex*>(chunk.vertexData);
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f p = camera.ViewportToCameraPoint(Vector3f(xs[i], ys[i], depth));
        vertices[i] = QuadVertex{xs[i], ys[i], 0.0f, p.x, p.y, p.z};
    }
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::copy(indices, indices + 6, chunk.indexData);
    vbo.ReleaseChunk(chunk, 4, 6);
    const DynamicVBOChunkRange range{static_cast<int32_t>(sizeof(QuadVertex)), 0, 4, 0, 6};
    const uint32_t required = channels | kQuadChannels;
    vbo.DrawChunk(chunk, required, kQuadChannels, s_QuadFormat.format->GetDeclaration(required, nullptr, true), &range, 1);
}

namespace
{
// The light's geometry with the pass already applied; false when its mesh is missing.
bool DrawLightShape(GfxDevice& device, const Camera& camera, const DeferredLight& light, bool asQuad, uint32_t channels)
{
    if (asQuad || light.type == kDeferredLightDirectional || light.type == kDeferredLightArea)
    {
        // The quad stands in the ortho set-up the caller loaded (SetupOrthoProjection over the camera's far plane).
        DrawFullScreenLightQuad(device, camera, Vector4f(0.0f, 0.0f, 1.0f, 1.0f), camera.GetNear() * 1.001f, channels);
        return true;
    }
    Matrix4x4f matrix;
    Mesh* mesh = nullptr;
    if (light.type == kDeferredLightSpot)
    {
        mesh = GetLightVolumeMesh(kLightVolumePyramid);
        // The cotangent is of half the spot angle, so range / cotangent is the cone's radius at
        // its full range: for a 60 degree spot of range 10, 10 / 1.732 is about 5.77. A cotangent
        // of 0 falls back to the range instead of dividing by zero.
        const float side = light.spotCotangent != 0.0f ? light.range / light.spotCotangent : light.range;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(side, side, light.range));
        matrix = light.localToWorld * scale;
    }
    else
    {
        mesh = GetLightVolumeMesh(UsesFineLightSphere(light.screenRect.w) ? kLightVolumeFineSphere : kLightVolumeCoarseSphere);
        matrix.SetTranslation(light.position);
        Matrix4x4f scale;
        scale.SetScale(Vector3f(light.range, light.range, light.range));
        matrix = matrix * scale;
    }
    if (mesh == nullptr)
        return false;
    DrawMeshNow(device, channels, *mesh, -1, matrix);
    return true;
}

}  // namespace

// Front and back faces share every setting. The operation is used both when the stencil and depth
// tests pass and when the stencil test fails; zfail covers a stencil pass with a depth fail.
const DeviceStencilState* DeferredStencilState(GfxDevice& device, uint32_t readMask, uint32_t writeMask, int compare, int operation, int zfail)
{
    GfxStencilState desc;
    desc.enabled = true;
    desc.readMask = uint8_t(readMask);
    desc.writeMask = uint8_t(writeMask);
    desc.funcFront = desc.funcBack = uint8_t(compare);
    desc.passFront = desc.passBack = uint8_t(operation);
    desc.failFront = desc.failBack = uint8_t(operation);
    desc.zfailFront = desc.zfailBack = uint8_t(zfail);
    return device.CreateStencilState(desc);
}

void SetDeferredRasterAndDepth(GfxDevice& device, int cull, int depthCompare)
{
    GfxRasterState raster;
    raster.cullMode = cull;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    // Depth is only tested: a light must not alter the depth that later lights are compared with.
    depth.depthWrite = false;
    depth.depthFunc = depthCompare;
    device.SetDepthState(device.CreateDepthState(depth));
}

namespace
{
// Returns false when the light's mesh is missing. Order matters: the hook's keywords and the
// sheet's values must be in place before PreparePass, and the lighting pass's stencil, raster and
// depth states come after it so that they stand over the pass's own.
bool DrawOneLight(GfxDevice& device, Camera& camera, Material& material, const DeferredLight& light, const DeferredGBuffer& gbuffer,
                  const LightLayerStencilTable& layers, PassShaderState& passState, const DeferredLightPass& lightPass)
{
    const DeferredLightingHooks* hooks = GetDeferredLightingHooks();
    const ShaderKeywordSet saved = passState.m_Keywords;
    if (hooks != nullptr)
        hooks->setupPass(device, passState.m_Keywords, light);
    DeferredLightPlan plan =
        PlanDeferredLight(light.type, light.lightingMode, light.crossesNearPlane, light.crossesFarPlane, LightLayerStencilBits(layers, light.cullingMask));
    Material* marker = plan.volumeMarking ? DeferredStencilWriteMaterial() : nullptr;
    // Covers both a plan that never marked and a missing marking shader. Afterwards volumeMarking
    // must be false whenever marker is null, as marker is dereferenced below on that flag alone.
    if (marker == nullptr)
        plan = WithoutVolumeMarking(plan);
    // One over the range squared, which lets a shader scale a squared distance without a root:
    // range 10 gives 0.01. A zero range gives 0 rather than a division by zero.
    const float inverseRange = light.range != 0.0f ? 1.0f / (light.range * light.range) : 0.0f;
    // The light's own values go into the pass state's sheet: they change with every light, not with the material.
    if (ShaderPropertySheet* sheet = passState.m_GlobalProperties)
    {
        sheet->StoreFloat(s_LightAsQuad, 0, plan.asQuad ? 1.0f : 0.0f);
        sheet->StoreVector(s_LightPos, Vector4f(light.position.x, light.position.y, light.position.z, inverseRange), 0);
        sheet->StoreVector(s_LightDir, Vector4f(light.forward.x, light.forward.y, light.forward.z, 0.0f), 0);
        sheet->StoreVector(s_LightColor, Vector4f(light.color.r, light.color.g, light.color.b, light.color.a), 0);
    }
    if (lightPass.setBlend)
    {
        // The blend factors live in the material, so they have to be written before PreparePass
        // applies it.
        material.AssignFloat(s_SrcBlend, gbuffer.hdr ? 1.0f : 2.0f);
        material.AssignFloat(s_DstBlend, gbuffer.hdr ? 1.0f : 0.0f);
    }
    BindDeferredTarget(device, gbuffer.LightColorSurface(), gbuffer);

    SavedDeviceMatrices matrices(device);
    if (plan.asQuad)
        SetupOrthoProjection(device, -1.0f, camera.GetFar());
    bool drawn = true;
    if (plan.volumeMarking)
    {
        const int channels = marker->PreparePass(0, passState);
        if (channels != -1)
        {
            // The write mask confines marking to kStencilLightVolume, leaving the other bits from
            // the G-buffer for the test below.
            device.SetStencilState(DeferredStencilState(device, 0xFF, kStencilLightVolume, plan.markCompare, 0, 5), int(plan.markReference));
            drawn = DrawLightShape(device, camera, light, false, uint32_t(channels));
        }
    }
    // An equality test matches one masked value at a time, so a light that must reach pixels with
    // different values takes a pass for each reference.
    for (int pass = 0; pass < plan.passCount && drawn; ++pass)
    {
        const int channels = material.PreparePass(lightPass.pass, passState);
        if (channels == -1)
            break;
        device.SetStencilState(DeferredStencilState(device, plan.readMask, plan.writeMask, kCompareEqual, plan.volumeMarking ? 1 : 0,
                                            plan.volumeMarking ? 1 : 0),
                               int(plan.reference[pass]));
        SetDeferredRasterAndDepth(device, plan.cull, plan.depthCompare);
        drawn = DrawLightShape(device, camera, light, plan.asQuad, uint32_t(channels));
    }
    passState.m_Keywords = saved;
    return drawn;
}
}  // namespace

// Loads a light mesh on first use and keeps its id. Null for an index out of range or when the
// resource is not a mesh; no id is stored then, so the next call tries again.
Mesh* GetLightVolumeMesh(int which)
{
    if (which < 0 || which >= kLightVolumeMeshCount)
        return nullptr;
    if (s_LightVolumeIds[which] != 0)
        if (Object* existing = PPtrBase::Resolve(s_LightVolumeIds[which]))
            return static_cast<Mesh*>(existing);
    s_LightVolumeIds[which] = 0;
    Object* found = BuiltinResourceManagerInstance().LoadBuiltinByPath(Mesh::GetTypeRecordStatic(), kLightVolumePaths[which]);
    Mesh* mesh = dynamic_cast<Mesh*>(found);
    if (mesh != nullptr)
        s_LightVolumeIds[which] = mesh->GetInstanceID();
    return mesh;
}

// Runs the before event, the lights in the order given, then the after event, and returns how many
// lights were drawn. The device's sRGB writing is off throughout and put back at the end. Without
// a pass state it returns 0 and runs no events.
int DrawDeferredLighting(GfxDevice& device, Camera& camera, Material& material, const dynamic_array<DeferredLight>& lights,
                         const DeferredGBuffer& gbuffer, const LightLayerStencilTable& layers, const DeferredLightPass& lightPass)
{
    if (gPassShaderState == nullptr)
        return 0;
    PassShaderState& passState = *gPassShaderState;
    const bool srgb = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    device.SetUserBackfaceMode(false);
    SavedDeviceMatrices matrices(device);
    device.SetWorldMatrix(Matrix4x4f());
    const int32_t id = camera.GetInstanceID();
    RunCameraEvent(camera, kCameraEventBeforeLighting);
    int drawn = 0;
    // The event may have destroyed the camera; then no light is drawn, but the stencil and sRGB
    // state are still put back below.
    Camera* live = ResolveCamera(id);
    for (size_t i = 0; i < lights.size() && live != nullptr; ++i)
    {
        // The callback can turn a light down by returning false; after the loop it is called once
        // more with null to mark the end.
        if (lightPass.onLight != nullptr && !lightPass.onLight(lightPass.user, &lights[i]))
            continue;
        drawn += DrawOneLight(device, *live, material, lights[i], gbuffer, layers, passState, lightPass) ? 1 : 0;
    }
    // Back to no stencil for what follows.
    GfxStencilState off;
    device.SetStencilState(device.CreateStencilState(off), 0);
    if (lightPass.onLight != nullptr)
        lightPass.onLight(lightPass.user, nullptr);
    if ((live = ResolveCamera(id)) != nullptr)
        RunCameraEvent(*live, kCameraEventAfterLighting);
    device.SetSRGBWrite(srgb);
    return drawn;
}
