/*
 * Reflections are gathered in a temporary texture and then blended into the light buffer.
 * DrawDeferredReflections lays down the sky's reflection, sorts the probes and draws each one's
 * box as PlanReflectionProbe decides from where it lies between the clip planes.
 * CompositeDeferredReflections runs afterwards with the texture that the first call returned. Both
 * steps set the blend factors on the material they are given, and the stencil bits left by the
 * G-buffer keep the reflection draws off the background.
 */
#include "Runtime/Camera/RenderLoops/DeferredReflectionsPass.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraTargetFormat.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingPass.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredStencil.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Material.h"

namespace
{
int32_t s_ReflectionsId = 0;
CachedShaderPropertyId s_LightAsQuad("_LightAsQuad"), s_SrcBlend("_SrcBlend"), s_DstBlend("_DstBlend"),
    s_CameraReflections("_CameraReflectionsTexture");

// The order is shared with kProbeValueNames and with the array built in ProbeValues::Set; an entry
// moved in one has to move in all three.
enum ProbeValue
{
    kSpecCubeHDR,
    kSpecCubeBoxMin,
    kSpecCubeBoxMax,
    kSpecCubeProbePosition,
    kSpecCube1ProbePosition,
    kProbeValueCount
};
const char* const kProbeValueNames[kProbeValueCount] = {"velmo_SpecCube0_HDR", "velmo_SpecCube0_BoxMin", "velmo_SpecCube0_BoxMax",
                                                        "velmo_SpecCube0_ProbePosition", "velmo_SpecCube1_ProbePosition"};

// The built-in values one reflection draws with; those the pass found are put back when it ends, so the forward
// draws after the loop see their own probes' values again.
class ProbeValues
{
public:
    // Construction saves the current values. A name the built-in table does not know gets index
    // -1, and both Set and the destructor then pass over it.
    explicit ProbeValues(GfxDevice& device) : m_Values(device.GetBuiltinValues())
    {
        for (int i = 0; i < kProbeValueCount; ++i)
            if (FindBuiltinVectorName(kProbeValueNames[i], m_Index[i]))
                m_Saved[i] = m_Values.GetVector(m_Index[i]);
            else
                m_Index[i] = -1;
        if (!FindBuiltinTextureName("velmo_SpecCube0", m_Texture))
            m_Texture = -1;
        else
            m_SavedTexture = m_Values.textures[m_Texture];
    }
    ~ProbeValues()
    {
        for (int i = 0; i < kProbeValueCount; ++i)
            if (m_Index[i] >= 0)
                m_Values.GetVector(m_Index[i]) = m_Saved[i];
        if (m_Texture >= 0)
            m_Values.textures[m_Texture] = m_SavedTexture;
        // The values were written through references, which does not raise the flag, so it is set
        // by hand here and in Set.
        m_Values.dirty = true;
    }
    // A copy would put the saved values back a second time, perhaps over newer ones.
    ProbeValues(const ProbeValues&) = delete;
    ProbeValues& operator=(const ProbeValues&) = delete;

    void Set(int32_t cubeTextureID, const Vector4f& hdr, const Vector4f& boxMin, const Vector4f& boxMax, const Vector4f& position,
             const Vector4f& position1)
    {
        const Vector4f values[kProbeValueCount] = {hdr, boxMin, boxMax, position, position1};
        for (int i = 0; i < kProbeValueCount; ++i)
            if (m_Index[i] >= 0)
                m_Values.GetVector(m_Index[i]) = values[i];
        if (m_Texture >= 0)
        {
            // Only the texture and its dimension change; the slot's other fields stay, and the
            // destructor restores the whole slot.
            m_Values.textures[m_Texture].textureID = cubeTextureID;
            m_Values.textures[m_Texture].dimension = kRTDimensionCube;
        }
        m_Values.dirty = true;
    }

private:
    BuiltinShaderValues& m_Values;
    int32_t m_Index[kProbeValueCount];
    // An entry is filled only where the index beside it is not -1.
    Vector4f m_Saved[kProbeValueCount];
    int32_t m_Texture = -1;
    BuiltinTextureSlot m_SavedTexture{};
};

float SquaredLength(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

void StoreGlobalFloat(PassShaderState& passState, int32_t id, float value)
{
    // Without a global property sheet the value is dropped silently.
    if (passState.m_GlobalProperties != nullptr)
        passState.m_GlobalProperties->StoreFloat(id, 0, value);
}

// The stencil the reflections read: the G-buffer's pixels (0x80), or within a marked volume (0x90, cleared as drawn).
void SetReflectionStencil(GfxDevice& device, const DeferredReflectionPlan& plan)
{
    // The same operation serves for pass, fail and depth fail. For a marked volume it zeroes bit
    // 0x10 wherever the box is drawn, whatever the tests say, while the write mask keeps 0x80. The
    // next probe therefore starts with a clear mark.
    device.SetStencilState(DeferredStencilState(device, plan.readMask, plan.writeMask, kCompareEqual, plan.stencilOperation, plan.stencilOperation),
                           int(plan.reference));
}

void DrawQuad(GfxDevice& device, const Camera& camera, uint32_t channels)
{
    SavedDeviceMatrices matrices(device);
    SetupOrthoProjection(device, -1.0f, camera.GetFar());
    // The quad lies just beyond the near plane so that it is not clipped: a near plane of 0.3 puts
    // it at 0.3003.
    DrawFullScreenLightQuad(device, camera, Vector4f(0.0f, 0.0f, 1.0f, 1.0f), camera.GetNear() * 1.001f, channels);
}

// One probe's box; false when the pass cannot be applied.
bool DrawProbe(GfxDevice& device, const Camera& camera, Material& material, Mesh& cube, const DeferredReflectionProbe& probe,
               const DeferredReflectionPlan& plan, ProbeValues& values, PassShaderState& passState)
{
    const Vector3f& c = probe.center;
    const Vector3f& h = probe.halfExtents;
    // The shader gets the box without its blend margin, while the cube drawn below includes it. A
    // centre of (0, 2, 0) with half extents (5, 2, 5) gives corners (-5, 0, -5) and (5, 4, 5). The
    // fourth component of the position switches box projection, and that of the second position
    // carries the blend distance.
    values.Set(probe.textureID, probe.hdrDecode, Vector4f(c.x - h.x, c.y - h.y, c.z - h.z, 1.0f), Vector4f(c.x + h.x, c.y + h.y, c.z + h.z, 1.0f),
               Vector4f(probe.position.x, probe.position.y, probe.position.z, probe.boxProjection ? 1.0f : 0.0f),
               Vector4f(0.0f, 0.0f, 0.0f, plan.blendDistance));
    StoreGlobalFloat(passState, s_LightAsQuad, plan.asQuad ? 1.0f : 0.0f);
    Matrix4x4f matrix;
    matrix.SetTranslation(c);
    Matrix4x4f scale;
    scale.SetScale(plan.drawnSize);
    // The scale applies first and the translation second; the other way round, the box's centre
    // would be scaled as well.
    matrix = matrix * scale;
    Material* marker = plan.volumeMarking ? DeferredStencilWriteMaterial() : nullptr;
    // The plan is const, so a fallback for a missing marker changes this copy.
    DeferredReflectionPlan drawn = plan;
    if (plan.volumeMarking && marker != nullptr)
    {
        const int markChannels = marker->PreparePass(0, passState);
        if (markChannels != -1)
        {
            // Bit 0x10 of the pixels the box covers: inverted where its faces fail the depth test.
            device.SetStencilState(DeferredStencilState(device, 0xFF, kStencilLightVolume, kCompareAlways, 0, 5), int(kStencilNonBackground));
            // With both faces drawn, a surface inside the box fails the depth test against the
            // back face only, and one inversion sets the bit. A surface in front of the box fails
            // against both faces, and two inversions clear it again. A surface behind fails
            // neither. This holds only while no face is cut by a clip plane, which is why other
            // boxes are not marked.
            DrawMeshNow(device, uint32_t(markChannels), cube, -1, matrix);
        }
        else
            marker = nullptr;
    }
    if (plan.volumeMarking && marker == nullptr)
    {
        // Unmarked, the box still reaches its pixels through the G-buffer's bit alone.
        drawn.volumeMarking = false;
        // Only the front faces' depth test limits the box now, so surfaces behind it are drawn
        // too.
        drawn.readMask = kStencilNonBackground;
        drawn.writeMask = 0xFF;
        drawn.reference = kStencilNonBackground;
        drawn.stencilOperation = 0;
    }
    // The pass is prepared after the marker's draw, which had prepared a pass of its own. The
    // raster, depth and stencil states follow, so they are the ones in force when the box is
    // drawn.
    const int channels = material.PreparePass(0, passState);
    if (channels == -1)
        return false;
    if (drawn.asQuad)
    {
        // A box that reaches across both clip planes has no dependable faces to draw, so the quad
        // ignores depth and relies on the stencil alone.
        SetDeferredRasterAndDepth(device, kCullOff, kCompareAlways);
        SetReflectionStencil(device, drawn);
        DrawQuad(device, camera, uint32_t(channels));
        return true;
    }
    SetDeferredRasterAndDepth(device, drawn.cull, drawn.depthCompare);
    SetReflectionStencil(device, drawn);
    DrawMeshNow(device, uint32_t(channels), cube, -1, matrix);
    return true;
}
}  // namespace

void SortReflectionProbes(dynamic_array<DeferredReflectionProbe>& probes)
{
    // Later probes blend over earlier ones, so the more important come last and, at equal
    // importance, the smaller. Importance 1 with half extents (10, 10, 10) precedes importance 1
    // with (2, 2, 2), and both precede importance 2. The stable sort keeps full ties in the order
    // they were collected.
    std::stable_sort(probes.begin(), probes.end(), [](const DeferredReflectionProbe& a, const DeferredReflectionProbe& b) {
        if (a.importance != b.importance)
            return a.importance < b.importance;
        return SquaredLength(a.halfExtents) > SquaredLength(b.halfExtents);
    });
}

DeferredReflectionPlan PlanReflectionProbe(const DeferredReflectionProbe& probe, float nearPlane, float farPlane, const Vector3f& cameraPosition,
                                           const Vector3f& cameraForward)
{
    DeferredReflectionPlan plan;
    const float blend = probe.blendDistance;
    // The blend margin is added on each side, and the absolute value keeps a negative extent from
    // shrinking the box.
    const Vector3f reach(std::fabs(probe.halfExtents.x) + blend, std::fabs(probe.halfExtents.y) + blend, std::fabs(probe.halfExtents.z) + blend);
    plan.drawnSize = Vector3f(2.0f * reach.x, 2.0f * reach.y, 2.0f * reach.z);
    // The shader never receives a blend distance below 0.001 from a probe, while the drawn size
    // uses the value as given.
    plan.blendDistance = std::max(blend, 0.001f);
    const float radius = std::sqrt(SquaredLength(reach));
    const Vector3f toCentre(probe.center.x - cameraPosition.x, probe.center.y - cameraPosition.y, probe.center.z - cameraPosition.z);
    // This is the centre's depth along the view direction, which is a true distance only if
    // cameraForward has unit length.
    const float s = toCentre.x * cameraForward.x + toCentre.y * cameraForward.y + toCentre.z * cameraForward.z;
    // The box is tested by its bounding sphere. Half extents of 5 with a blend of 1 reach 6 on
    // each axis, a radius of about 10.4. With planes at 0.3 and 1000, a centre at depth 8 spans
    // -2.4 to 18.4 and crosses the near plane, while one at depth 50 spans 39.6 to 60.4 and is
    // marked in the stencil.
    const bool crossesFar = farPlane * 0.999f <= s + radius;
    const bool crossesNear = nearPlane * 1.001f >= s - radius;
    plan.asQuad = crossesFar && crossesNear;
    // A box that crosses just one plane gets neither the quad nor the marking and is drawn as a
    // plain box against the G-buffer's bit.
    plan.volumeMarking = !crossesFar && !crossesNear;
    plan.readMask = kStencilNonBackground;
    plan.reference = kStencilNonBackground;
    if (plan.volumeMarking)
    {
        plan.readMask = kStencilNonBackground | kStencilLightVolume;
        plan.writeMask = kStencilLightVolume;
        plan.reference = kStencilNonBackground | kStencilLightVolume;
        plan.stencilOperation = 1;  // zero: each pixel of the volume takes this probe once
    }
    // A camera inside the box sees only its back faces, behind the scene's surfaces; every other box draws its front
    // faces in front of them, set here rather than left from whatever drew before.
    plan.cull = crossesNear ? kCullFront : kCullBack;
    plan.depthCompare = crossesNear ? kCompareGreater : kCompareLEqual;
    return plan;
}

Material* DeferredReflectionsMaterial()
{
    GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    // Null covers both settings that are not loaded and a deferred reflections mode of 0.
    if (settings == nullptr || settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Mode == 0)
        return nullptr;
    return CachedBuiltinMaterial(kBuiltinShaderDeferredReflections, s_ReflectionsId, 1);
}

int DrawDeferredReflections(GfxDevice& device, Camera& camera, Material& material, const DeferredGBuffer& gbuffer, RenderTexture*& target)
{
    // Cleared first, so every early return leaves the caller with null.
    target = nullptr;
    CameraStackRenderingState* stack = GetCurrentStackState();
    if (gPassShaderState == nullptr || stack == nullptr)
        return 0;
    PassShaderState& passState = *gPassShaderState;
    RenderTexture* texture = stack->GetBuiltinTemporary(kDeferredReflectionsTemporary, gbuffer.width, gbuffer.height, 0,
                                                        ChooseCameraTargetFormat(gbuffer.hdr, true, false), 0, 1, 1);
    if (texture == nullptr)
        return 0;
    texture->SetObjectName(kDeferredReflectionsName);
    texture->AssignFilterMode(0);
    if (!texture->Create())
        return 0;
    // From here on the target is valid even if nothing gets drawn; a result of 0 alone does not
    // mean failure.
    target = texture;
    const bool srgb = device.GetSRGBWrite();
    // Reflections are written and blended without sRGB conversion; the former setting returns
    // before the closing event.
    device.SetSRGBWrite(false);
    BindDeferredTarget(device, texture->GetColorSurface(), gbuffer);
    // Only colour is cleared, because the bound depth and stencil belong to the G-buffer and the
    // probes test against them.
    device.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.SetUserBackfaceMode(false);
    // A camera event can destroy the camera, so it is found again by its id after the event
    // instead of through the reference.
    const int32_t id = camera.GetInstanceID();
    RunCameraEvent(camera, kCameraEventBeforeReflections);
    Camera* live = ResolveCamera(id);
    int draws = 0;
    if (live != nullptr)
    {
        SavedDeviceMatrices matrices(device);
        device.SetWorldMatrix(Matrix4x4f());
        // Built after the event and destroyed with this block, so it saves what the event left and
        // restores it before the closing event runs.
        ProbeValues values(device);
        GfxStencilState off;
        device.SetStencilState(device.CreateStencilState(off), 0);
        // The event may have bound another target, so the texture is bound again.
        BindDeferredTarget(device, texture->GetColorSurface(), gbuffer);

        dynamic_array<DeferredReflectionProbe> probes(kMemTempAlloc);
        DeferredDefaultReflection sky;
        if (const DeferredLightingHooks* hooks = GetDeferredLightingHooks())
            if (hooks->collectReflections != nullptr)
                hooks->collectReflections(probes, sky);

        // The sky's reflection under every probe; without a default reflection the built-in cube stands in for the
        // probes' values and no quad is drawn.
        const float inf = std::numeric_limits<float>::infinity();
        const bool skyQuad = sky.textureID != 0;
        // An infinite box contains every point, and the zero in the position's fourth component
        // turns box projection off for the sky.
        values.Set(skyQuad ? sky.textureID : BuiltinTextures::BlackCubeTextureId(), sky.hdrDecode, Vector4f(-inf, -inf, -inf, 1.0f),
                   Vector4f(inf, inf, inf, 1.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
        StoreGlobalFloat(passState, s_LightAsQuad, 1.0f);
        // Factors 1 and 0 make the sky replace what the texture holds.
        material.AssignFloat(s_SrcBlend, 1.0f);
        material.AssignFloat(s_DstBlend, 0.0f);
        if (skyQuad)
        {
            const int channels = material.PreparePass(0, passState);
            if (channels != -1)
            {
                DeferredReflectionPlan plan;
                plan.readMask = kStencilNonBackground;
                plan.reference = kStencilNonBackground;
                SetDeferredRasterAndDepth(device, kCullOff, kCompareAlways);
                SetReflectionStencil(device, plan);
                DrawQuad(device, *live, uint32_t(channels));
                ++draws;
            }
        }

        SortReflectionProbes(probes);
        // Probes blend over the sky with this pair of factors. It is set before the loop because
        // DrawProbe prepares the pass anew for each probe.
        material.AssignFloat(s_SrcBlend, 5.0f);
        material.AssignFloat(s_DstBlend, 10.0f);
        // Without probes the mesh is not looked up, and a null mesh skips the loop.
        Mesh* cube = probes.empty() ? nullptr : GetLightVolumeMesh(kLightVolumeCube);
        // The camera's viewing direction (its camera-to-world matrix looks down -z in this engine).
        Vector3f forward = live->GetForward();
        const float length = std::sqrt(SquaredLength(forward));
        // A direction too short to normalise becomes zero instead of dividing by almost nothing;
        // each probe's centre then counts as depth 0.
        forward = length > 1e-5f ? Vector3f(forward.x / length, forward.y / length, forward.z / length) : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f position = live->GetPosition();
        for (size_t i = 0; i < probes.size() && cube != nullptr; ++i)
        {
            const DeferredReflectionPlan plan = PlanReflectionProbe(probes[i], live->GetNear(), live->GetFar(), position, forward);
            draws += DrawProbe(device, *live, material, *cube, probes[i], plan, values, passState) ? 1 : 0;
        }
        device.SetStencilState(device.CreateStencilState(off), 0);
    }
    device.SetSRGBWrite(srgb);
    // The camera is looked up again, as it may be gone since the first event, and without it the
    // closing event is skipped.
    if ((live = ResolveCamera(id)) != nullptr)
        RunCameraEvent(*live, kCameraEventAfterReflections);
    return draws;
}

void CompositeDeferredReflections(GfxDevice& device, Camera& camera, Material& material, const DeferredGBuffer& gbuffer, RenderTexture& target)
{
    // The composite is the material's second pass, so a material with fewer passes leaves the
    // light buffer as it was.
    if (gPassShaderState == nullptr || material.PassCount() < 2)
        return;
    PassShaderState& passState = *gPassShaderState;
    // Light adds in high dynamic range; the low one's light buffer holds exp2(-light), so light multiplies into it.
    material.AssignFloat(s_SrcBlend, gbuffer.hdr ? 1.0f : 2.0f);
    // In the low range, stored light of 0.5 and a reflection of 0.25 give exp2(-0.5) * exp2(-0.25)
    // = exp2(-0.75), so the product stands for their sum.
    material.AssignFloat(s_DstBlend, gbuffer.hdr ? 1.0f : 0.0f);
    if (passState.m_GlobalProperties != nullptr)
        passState.m_GlobalProperties->StoreTextureSlot(s_CameraReflections, target.GetTextureID(), kRTDimension2D, 0);
    StoreGlobalFloat(passState, s_LightAsQuad, 1.0f);
    // This also unbinds the reflections texture as a target before the pass samples it.
    BindDeferredTarget(device, gbuffer.LightColorSurface(), gbuffer);
    const bool srgb = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    const int channels = material.PreparePass(1, passState);
    if (channels != -1)
    {
        SetDeferredRasterAndDepth(device, kCullOff, kCompareAlways);
        GfxStencilState off;
        // No stencil test is needed: the reflection draws skip background pixels, which keep the
        // clear value of zero.
        device.SetStencilState(device.CreateStencilState(off), 0);
        DrawQuad(device, camera, uint32_t(channels));
    }
    device.SetSRGBWrite(srgb);
}
