/*
 * Decides which depth textures a camera needs, draws them from the culled records and publishes
 * them as global shader properties. WantedDepthTextureBits combines the camera's own mode, its
 * rendering path and the screen-space shadows; RenderCameraDepthTextures then makes the depth
 * texture and after it the depth-normals one. Each goes through the same steps: drop the old
 * texture, begin a cleared target, run the before event, draw, publish, run the after event. The
 * soft-particles keyword in the shared pass state is decided anew on every call.
 */
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStereo.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DepthAndReplacementPasses.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The soft-particles keyword: set while a depth texture exists for particles to read.
const int32_t kSoftParticlesKeyword = 21;

bool IsDeferred(const Camera& camera)
{
    const int32_t path = camera.GetEffectiveRenderingPath();
    return path == kRenderPathPrePass || path == kRenderPathDeferred;
}

// Orthographic cameras never get soft particles, whatever the quality level says, and neither does
// a camera drawn before the quality settings are loaded.
bool SoftParticles(const Camera& camera)
{
    const QualitySettings* quality = dynamic_cast<QualitySettings*>(GameManagerInSlotIfLoaded(kQualitySettingsSlot));
    return !camera.GetOrthographic() && quality != nullptr && quality->GetCurrent().softParticles;
}

void PublishTexture(const char* name, const char* lastName, RenderTexture* texture)
{
    if (gPassShaderState == nullptr || gPassShaderState->m_GlobalProperties == nullptr)
        return;
    ShaderPropertySheet& sheet = *gPassShaderState->m_GlobalProperties;
    // Both names get the same texture; without one they get id 0. The sheet belongs to the shared
    // pass state, so the values stay visible to later passes until another camera publishes.
    for (const char* property : {name, lastName})
        sheet.StoreTextureSlot(ShaderPropertyIdForName(property), texture != nullptr ? texture->GetTextureID() : 0, kRTDimension2D, 0);
}

// A pool texture of the camera's pixel size, point-filtered, bound and cleared.
RenderTexture* BeginDepthTarget(GfxDevice& device, Camera& camera, int colorFormat, const char* name, const ColorRGBAf& clearColor)
{
    RenderTexture* texture = TempRenderTexturePool::Instance().Acquire(-1, -1, 2, colorFormat);
    // Callers skip the whole pass on null, including its events and its publishing.
    if (texture == nullptr)
        return nullptr;
    texture->SetObjectName(name);
    texture->AssignFilterMode(0);
    // The target must be active before the clear, which acts on whatever target is current.
    RenderTexture::MakeActiveTarget(texture);
    device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
    SetupCameraRender(device, camera);
    return texture;
}

// Null until SetShadowedMainLightQuery is called; until then shadows never ask for a depth
// texture.
ShadowedMainLightQuery s_ShadowedMainLight = nullptr;

bool ScreenSpaceShadowsNeedDepth(const Camera& camera, const CullResults& results)
{
    // A replacement shader that takes no lighting draws no shadows to gather, so it needs no depth
    // on their account. One without a runtime form counts the same.
    if (results.replacementShader != nullptr)
    {
        const RuntimeShader* replacement = results.replacementShader->GetRuntimeShader();
        if (replacement == nullptr || !replacement->needsLighting)
            return false;
    }
    GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    if (settings == nullptr || !settings->GetCurrentTierSettings().useCascadedShadowMaps ||
        settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Mode == 0)
        return false;
    return s_ShadowedMainLight != nullptr && s_ShadowedMainLight(camera, results);
}

}  // namespace

// Null when the graphics settings are not loaded or the built-in shader's mode is 0; the
// depth-normals pass is then left out even if the camera asks for it.
Shader* DepthNormalsShader()
{
    GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals);
    return builtin.m_Mode != 0 ? builtin.m_Shader.Get() : nullptr;
}

void SetShadowedMainLightQuery(ShadowedMainLightQuery query)
{
    s_ShadowedMainLight = query;
}

uint32_t WantedDepthTextureBits(const Camera& camera, const CullResults* results)
{
    // Other bits of the camera's mode are dropped, so a zero result means that no texture is
    // needed.
    uint32_t wanted = camera.GetDepthTextureMode() & (kDepthTextureModeDepth | kDepthTextureModeDepthNormals);
    // No device here keeps a G-buffer depth of its own, so deferred paths need the depth texture.
    if (IsDeferred(camera))
        return (wanted | kDepthTextureModeDepth) & ~uint32_t(kDepthTextureModeDepthNormals);
    // The screen-space shadow gather reads the camera's depth.
    if (results != nullptr && (wanted & kDepthTextureModeDepth) == 0 && ScreenSpaceShadowsNeedDepth(camera, *results))
        wanted |= kDepthTextureModeDepth;
    return wanted;
}

void RenderCameraDepthTextures(GfxDevice& device, Camera& camera, const CullResults& results)
{
    // Before graphics start-up there is no pass state: the textures are made and cleared, not drawn.
    PassShaderState* passState = gPassShaderState;
    const bool soft = SoftParticles(camera);
    const uint32_t wanted = WantedDepthTextureBits(camera, &results);
    if (passState != nullptr)
    {
        // Switched off first so that the previous camera's state does not leak into this one.
        // Deferred cameras get it back here, ahead of the early return below; the others only once
        // a depth texture is wanted and the device supports it.
        passState->m_Keywords.Disable(kSoftParticlesKeyword);
        if (soft && IsDeferred(camera))
            passState->m_Keywords.Enable(kSoftParticlesKeyword);
    }
    if (wanted == 0 || !GraphicsCapsInstance().hasDepthTextures || !camera.IsValidToRender())
        return;
    if ((wanted & kDepthTextureModeDepth) != 0 && soft && passState != nullptr)
        passState->m_Keywords.Enable(kSoftParticlesKeyword);

    // Camera events may end with the camera destroyed, so the id is what survives them.
    const int32_t id = camera.GetInstanceID();
    if ((wanted & kDepthTextureModeDepth) != 0)
    {
        // The old texture goes before the new one is asked for, so if the pool has none to give,
        // the camera is left without a texture and not with an outdated one.
        camera.AssignDepthTexture(nullptr);
        if (RenderTexture* texture = BeginDepthTarget(device, camera, kRTFormatDepth, "Camera DepthTexture", ColorRGBAf(1, 1, 1, 1)))
        {
            camera.AssignDepthTexture(texture);
            DrawVROcclusionMesh(camera);
            RunCameraEvent(camera, kCameraEventBeforeDepthTexture);
            if (passState != nullptr)
                RenderDepthOfRecords(device, results, ReplacementInfo(), *passState);
            device.SetUserBackfaceMode(false);
            // Published before the after event, so command buffers run there can already read the
            // texture by name.
            PublishTexture("_CameraDepthTexture", "_LastCameraDepthTexture", texture);
            if (Camera* live = ResolveCamera(id))
                RunCameraEvent(*live, kCameraEventAfterDepthTexture);
        }
    }
    Shader* depthNormals = (wanted & kDepthTextureModeDepthNormals) != 0 ? DepthNormalsShader() : nullptr;
    // The depth pass's events may have destroyed the camera, so from here on the resolved pointer
    // replaces the reference passed in.
    Camera* live = ResolveCamera(id);
    if (depthNormals != nullptr && live != nullptr)
    {
        live->AssignDepthNormalsTexture(nullptr);
        if (RenderTexture* texture = BeginDepthTarget(device, *live, kRTFormatARGB32, "Camera DepthNormalsTexture", ColorRGBAf(0.5f, 0.5f, 1, 1)))
        {
            live->AssignDepthNormalsTexture(texture);
            RunCameraEvent(*live, kCameraEventBeforeDepthNormalsTexture);
            ReplacementInfo info;
            info.shader = depthNormals;
            // The RenderType tag of each material's shader picks the subshader of the
            // depth-normals shader that draws it.
            info.tagID = ShaderTagNames::BuiltinTags().renderType;
            if (passState != nullptr)
                RenderReplacementOfRecords(device, results, info, *passState);
            device.SetUserBackfaceMode(false);
            PublishTexture("_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture", texture);
            // Assigned again, not merely tested, as the earlier pointer may be stale after the
            // first event and the drawing.
            if ((live = ResolveCamera(id)) != nullptr)
                RunCameraEvent(*live, kCameraEventAfterDepthNormalsTexture);
        }
    }
}

void ReleaseCameraDepthTextures(Camera& camera)
{
    // Both are dropped whatever the camera wants now, since its mode or path may have changed
    // after the textures were made.
    camera.AssignDepthTexture(nullptr);
    camera.AssignDepthNormalsTexture(nullptr);
}
