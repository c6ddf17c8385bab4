/*
 * Runs the deferred path of one camera: sort and split the records, fill the G-buffer, publish its
 * textures, prepare the depth, add reflections and lights, decode the result if needed, then hand
 * the leftovers to the forward loop. Each stage reads what the one before left in the G-buffer
 * description, the stencil and the global pass state, so the order is fixed. Camera events can run
 * in between and may destroy the camera, which is why it is looked up again by instance id instead
 * of being held by reference. The global keywords are changed for the duration and put back before
 * returning.
 */
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include <algorithm>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/RenderLoops/DeferredDepthNormals.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Camera/RenderLoops/DeferredLightsDepth.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingPass.h"
#include "Runtime/Camera/RenderLoops/DeferredRecordOrder.h"
#include "Runtime/Camera/RenderLoops/DeferredReflectionsPass.h"
#include "Runtime/Camera/RenderLoops/DeferredSceneValues.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr int32_t kHDRKeyword = 22;  // "VELMO_HDR_ON"
// The material by instance id: a restarted engine destroyed the old one.
int32_t s_DeferredShadingId = 0;

CachedShaderPropertyId s_GBufferTextures[5] = {CachedShaderPropertyId("_CameraGBufferTexture0"), CachedShaderPropertyId("_CameraGBufferTexture1"),
                                               CachedShaderPropertyId("_CameraGBufferTexture2"), CachedShaderPropertyId("_CameraGBufferTexture3"),
                                               CachedShaderPropertyId("_CameraGBufferTexture4")};
CachedShaderPropertyId s_CameraNormals("_CameraNormalsTexture"), s_LastCameraNormals("_LastCameraNormalsTexture"), s_LightBuffer("_LightBuffer"),
    s_StencilNonBackground("_StencilNonBackground");

// In high dynamic range the light buffer is the camera's own target and not a G-buffer texture, so
// slot 3 is answered with the render texture active at the time of the call. The result therefore
// depends on what is bound; 0 means there is no texture.
int32_t TextureIdOf(const DeferredGBuffer& gbuffer, int t)
{
    if (t == 3 && gbuffer.hdr)
    {
        RenderTexture* target = RenderTexture::FindActive(0);
        return target != nullptr ? target->GetTextureID() : 0;
    }
    return gbuffer.targets[t] != nullptr ? gbuffer.targets[t]->GetTextureID() : 0;
}

void BindCameraTarget(GfxDevice& device, const DeferredGBuffer& gbuffer)
{
    BindDeferredTarget(device, gbuffer.cameraColor, gbuffer);
}

// The low-dynamic-range decode of the light buffer into the camera's target, over the G-buffer's pixels only.
void FinalPass(GfxDevice& device, Camera& camera, Material& material, const DeferredGBuffer& gbuffer)
{
    device.SetUserBackfaceMode(false);
    BindCameraTarget(device, gbuffer);
    const bool srgb = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    if (gPassShaderState != nullptr && gPassShaderState->m_GlobalProperties != nullptr)
        gPassShaderState->m_GlobalProperties->StoreFloat(s_StencilNonBackground, 0, float(kStencilNonBackground));
    // The camera's own colour clear, depth and stencil kept (the sky is drawn after the loop).
    const uint32_t clear = CameraClearTargetFlags(camera.GetClearFlags(), camera.GetClearFlags() == 1, true);
    // Only the colour flag is passed on, because the quad drawn below still needs the stencil bits
    // that the G-buffer pass wrote.
    if ((clear & kGfxClearColor) != 0)
        device.Clear(kGfxClearColor, CameraClearColor(camera), 1.0f, 0);
    // This pass runs only in low dynamic range, so slot 3 gives the light buffer's own texture
    // here and never the active target.
    PublishDeferredTexture(s_LightBuffer, TextureIdOf(gbuffer, 3));
    const int32_t id = camera.GetInstanceID();
    RunCameraEvent(camera, kCameraEventBeforeFinalPass);
    if (ResolveCamera(id) == nullptr)
        return;
    // The event may have bound another target, so the camera's is bound again before the quad is
    // drawn.
    BindCameraTarget(device, gbuffer);
    // It reads the light buffer and the G-buffer at the quad's coordinates, so their storage decides the flip.
    const RenderTexture* read = gbuffer.targets[0];
    // The decode is pass 1 of the material, one reason why DeferredShadingMaterial insists on at
    // least two passes.
    BlitWithMaterial(nullptr, nullptr, 0, material, 1, read != nullptr && IsStoredUpsideDown(*read) ? kBlitInputsUpsideDown : 0u);
    device.SetSRGBWrite(srgb);
    if (Camera* live = ResolveCamera(id))
        RunCameraEvent(*live, kCameraEventAfterFinalPass);
}
}  // namespace

void PublishDeferredTexture(int32_t propertyID, int32_t textureID)
{
    if (gPassShaderState != nullptr && gPassShaderState->m_GlobalProperties != nullptr)
        gPassShaderState->m_GlobalProperties->StoreTextureSlot(propertyID, textureID, kRTDimension2D, 0);
}

// Null comes back in three cases: no current camera stack, no temporary from it, or a texture that
// fails to be created on the device. Callers have to check before binding it.
RenderTexture* MakeDeferredTemporary(int type, int width, int height, int32_t colorFormat, int readWrite, const char* name, int depthFormat)
{
    CameraStackRenderingState* stack = GetCurrentStackState();
    RenderTexture* texture = stack != nullptr ? stack->GetBuiltinTemporary(type, width, height, depthFormat, colorFormat, 0, readWrite, 1) : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetObjectName(name);
    texture->AssignFilterMode(0);
    return texture->Create() ? texture : nullptr;
}

// The cache holds an instance id and not a pointer, so a material destroyed in the meantime
// resolves to null and is asked for anew instead of leaving a dangling pointer.
Material* CachedBuiltinMaterial(int type, int32_t& cachedId, int minimumPassCount)
{
    GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(type);
    Material* material = cachedId != 0 ? dynamic_cast<Material*>(PPtrBase::Resolve(cachedId)) : nullptr;
    EnsureBuiltinShaderMaterial(builtin, material, minimumPassCount);
    // The id is stored even when the checks below reject the material, so a later call starts from
    // the same object once the shader is usable again.
    cachedId = material != nullptr ? material->GetInstanceID() : 0;
    // A shader that went missing or lost its passes leaves the old material in the slot: it is not used.
    if (material == nullptr || material->GetShader() == nullptr || material->GetShader()->GetInstanceID() != builtin.m_Shader.GetInstanceID() ||
        material->PassCount() < minimumPassCount)
        return nullptr;
    return material;
}

// Has to run before the G-buffer is drawn: it fills in the surfaces, the size and the
// dynamic-range flag that the later stages and TextureIdOf rely on.
void SetDeferredCameraTarget(GfxDevice& device, Camera& camera, DeferredGBuffer& gbuffer)
{
    CameraStackRenderingState* stack = GetCurrentStackState();
    gbuffer.hdr = stack != nullptr && stack->flags.hdr;
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // A target that cannot be created is treated as if the camera had none, so colour, depth and
    // size all switch to the device's values together. The size is then that of the device's
    // current target, which makes it depend on what is bound at the call.
    if (target != nullptr && !target->Create())
        target = nullptr;
    gbuffer.cameraColor = target != nullptr ? target->GetColorSurface() : device.GetBackBufferColorSurface();
    gbuffer.cameraDepth = target != nullptr ? target->GetDepthSurface() : device.GetBackBufferDepthSurface();
    gbuffer.width = target != nullptr ? target->GetWidth() : device.GetCurrentTargetWidth();
    gbuffer.height = target != nullptr ? target->GetHeight() : device.GetCurrentTargetHeight();
}

float DeferredShadowDistance(const Camera& camera)
{
    const QualitySettings* quality = QualitySettingsInstance();
    const float distance = quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f;
    // With a shadow distance of 150 and a far plane at 100 the result is 100. Without quality
    // settings it is 0, which puts everything beyond the shadows.
    return std::min(distance, camera.GetFar());
}

// Only layers that some light leaves out need a stencil bit; a layer lit by all of them can never
// be rejected. The table must be ready before the G-buffer is drawn, since each record's stencil
// reference is built from it.
void AssignDeferredLightLayers(const dynamic_array<DeferredLight>& lights, LightLayerStencilTable& layers)
{
    dynamic_array<uint32_t> masks(kMemTempAlloc);
    for (const DeferredLight& light : lights)
        masks.push_back(light.cullingMask);
    AssignLightLayerStencilBits(layers, ExcludedLightLayers(masks.data(), int(masks.size())));
}

Material* DeferredShadingMaterial()
{
    return CachedBuiltinMaterial(kBuiltinShaderDeferredShading, s_DeferredShadingId, 2);
}

// The camera reference is good only until the G-buffer pass, which runs camera events; after that
// the code goes through live, which is null once the camera is gone. The two returns before the
// sort leave everything as it was. A later false leaves the records sorted but the forward list
// unchanged.
bool RunDeferredShading(GfxDevice& device, Camera& camera, CullResults& results, size_t begin, size_t end, dynamic_array<int32_t>& forward)
{
    if (gPassShaderState == nullptr)
        return false;
    Material* material = DeferredShadingMaterial();
    if (material == nullptr)
        return false;
    PassShaderState& passState = *gPassShaderState;
    // A full copy, so that the dynamic-range keyword and any keyword a later stage switches are
    // undone together.
    const ShaderKeywordSet savedKeywords = passState.m_Keywords;
    // The records in the G-buffer's order; the forward leftovers keep it.
    SortCameraDeferredRecords(camera, results, begin, end, false);

    DeferredGBuffer gbuffer;
    SetDeferredCameraTarget(device, camera, gbuffer);

    // The lights first: the main light's mode decides which records the G-buffer keeps.
    dynamic_array<DeferredLight> lights(kMemTempAlloc);
    if (const DeferredLightingHooks* hooks = GetDeferredLightingHooks())
        hooks->collectLights(lights);
    // Only the last light is examined, so the hook has to put the main light at the end of the
    // list for its mode to count.
    const bool mainLightDynamicOnly = !lights.empty() && lights.back().main && lights.back().lightingMode == 1;
    // This engine bakes no shadow masks yet, so no record needs RT4.
    const int shadowMaskMode = DeferredShadowMaskMode(false, GraphicsCapsInstance().maxRenderTargets);

    DeferredObjectSplit split;
    // The flags are stored by record position, so the split must follow the sort; reordering the
    // records afterwards would pair them with the wrong flags.
    SplitDeferredObjects(results, begin, end, DeferredShadowDistance(camera), shadowMaskMode, mainLightDynamicOnly, split);

    LightLayerStencilTable layers;
    AssignDeferredLightLayers(lights, layers);
    // The G-buffer reads the fade's scale and offset only; the lights read it whole.
    const DeferredShadowFade fade = ComputeDeferredShadowFade(camera);
    WriteShadowFadeCenter(device, fade);
    WriteDeferredAmbient(device);
    WriteLightmapFade(device, fade, false);

    // The keyword is set either way, since the global state may still carry the choice of an
    // earlier camera, and it must be settled before the first draw.
    if (gbuffer.hdr)
        passState.m_Keywords.Enable(kHDRKeyword);
    else
        passState.m_Keywords.Disable(kHDRKeyword);
    const int32_t id = camera.GetInstanceID();
    const int drawn = DrawDeferredGBuffer(device, camera, results, begin, end, split, layers, shadowMaskMode, gbuffer);
    // Only a negative count is a failure. Zero draws is a valid empty G-buffer, and the
    // reflections, lights and final pass still run.
    if (drawn < 0)
    {
        // No G-buffer (its targets could not be made, reported by the stack): the forward loop draws every record
        // rather than losing the G-buffer's ones.
        BindCameraTarget(device, gbuffer);
        passState.m_Keywords = savedKeywords;
        return false;
    }
    Camera* live = ResolveCamera(id);
    // If an event destroyed the camera, all shading is skipped, but the target, the keywords and
    // the forward list are still dealt with below.
    if (live != nullptr)
    {
        for (int t = 0; t < gbuffer.count; ++t)
            PublishDeferredTexture(s_GBufferTextures[t], TextureIdOf(gbuffer, t));
        PublishDeferredTexture(s_CameraNormals, TextureIdOf(gbuffer, 2));
        PublishDeferredTexture(s_LastCameraNormals, TextureIdOf(gbuffer, 2));
        // Dereferencing the first target relies on the G-buffer pass having succeeded, which the
        // negative count above has ruled on.
        PrepareDeferredShadingDepth(device, *live, results, split, gbuffer, *gbuffer.targets[0], HasShadowedDirectionalMainLight(lights));
        // The reflections and lights read the camera's matrices and values again (the G-buffer pass kept them).
        SetupCameraRender(device, *live);
        // Reflections are optional: without their material the lights are still drawn.
        if (Material* reflections = DeferredReflectionsMaterial())
        {
            RenderTexture* reflectionsTarget = nullptr;
            DrawDeferredReflections(device, *live, *reflections, gbuffer, reflectionsTarget);
            // The lookup comes first in the condition so that live is refreshed even when no
            // reflections target was made; the lighting below tests it.
            if ((live = ResolveCamera(id)) != nullptr && reflectionsTarget != nullptr)
                CompositeDeferredReflections(device, *live, *reflections, gbuffer, *reflectionsTarget);
        }
        if (live != nullptr)
        {
            SetupCameraRender(device, *live);
            // The G-buffer needed only scale and offset, with z and w at 1; the lights also take
            // the shadow and fade distances, so the vector is written again in full.
            WriteLightmapFade(device, fade, true);
            DrawDeferredLighting(device, *live, *material, lights, gbuffer, layers);
        }
        if (live != nullptr && (live = ResolveCamera(id)) != nullptr)
        {
            SetupCameraRender(device, *live);
            if (gbuffer.hdr)
            {
                // The light was added straight into the camera's target, so there is nothing to
                // decode, yet both events still run for whatever is attached to them. The first
                // may destroy the camera, hence the lookup before the second.
                RunCameraEvent(*live, kCameraEventBeforeFinalPass);
                if ((live = ResolveCamera(id)) != nullptr)
                    RunCameraEvent(*live, kCameraEventAfterFinalPass);
            }
            else
                FinalPass(device, *live, *material, gbuffer);
        }
        // The final-pass events may have removed the camera, so it is looked up before its depth
        // texture mode is read.
        if (live != nullptr && (live = ResolveCamera(id)) != nullptr && (live->GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
            CombineDepthNormals(device, gbuffer.width, gbuffer.height);
        if (live != nullptr && (live = ResolveCamera(id)) != nullptr)
            RestoreCameraDepthTexture(*live);
    }
    // The camera's target for what follows (sky, forward leftovers, transparent objects).
    BindCameraTarget(device, gbuffer);
    if ((live = ResolveCamera(id)) != nullptr)
    {
        SetupCameraRender(device, *live);
    }
    device.SetUserBackfaceMode(false);
    passState.m_Keywords = savedKeywords;
    // The caller's list is replaced only here, on success; the indices keep the sorted order.
    forward.resize_uninitialized(0);
    for (int32_t r : split.forward)
        forward.push_back(r);
    return true;
}
