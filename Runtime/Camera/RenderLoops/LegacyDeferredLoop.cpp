/*
 * Draws a camera's opaque records in three stages that hand data on through textures and stencil:
 * normals and specular, then light gathered in a buffer, then the surfaces again, lit by that
 * buffer. RunLegacyDeferred sorts and splits the records once, so both geometry stages walk the
 * same split with the same stencil layers. Camera events between the stages can destroy the
 * camera, so it is kept by instance ID and looked up again before further use. Keywords in the
 * shared pass state are changed for the run and put back at its end. Records that the split sets
 * aside go back to the caller as indices.
 */
#include "Runtime/Camera/RenderLoops/LegacyDeferredLoop.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStereo.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/RenderLoops/DeferredDepthNormals.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingPass.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredSceneValues.h"
#include "Runtime/Camera/RenderLoops/DeferredLightsDepth.h"
#include "Runtime/Camera/RenderLoops/DeferredRecordOrder.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr int32_t kHDRKeyword = 22;  // "VELMO_HDR_ON"
int32_t s_LegacyDeferredId = 0;

CachedShaderPropertyId s_CameraNormals("_CameraNormalsTexture"), s_LastCameraNormals("_LastCameraNormalsTexture"), s_LightBuffer("_LightBuffer");

// Normals and specular power of the base-pass records, their stencil bits written beside them.
bool DrawBasePass(GfxDevice& device, Camera& camera, const CullResults& results, size_t begin, size_t end, const DeferredObjectSplit& split,
                  const LightLayerStencilTable& layers, const DeferredGBuffer& gbuffer, RenderTexture*& baseTarget)
{
    device.SetUserBackfaceMode(false);
    // False means only that this target could not be made. A camera destroyed by an event still
    // gives true with baseTarget set, and the caller finds the loss with its own lookup.
    baseTarget = MakeDeferredTemporary(kLegacyNormalsSpecTemporary, gbuffer.width, gbuffer.height, kRTFormatARGB32, 1, "Deferred NormalsSpec");
    if (baseTarget == nullptr)
        return false;
    BindDeferredTarget(device, baseTarget->GetColorSurface(), gbuffer);
    // Clear flags 4 (nothing) keeps the previous depth and stencil.
    device.Clear(camera.GetClearFlags() == 4 ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    DrawVROcclusionMesh(camera);
    // Taken before the first event, because afterwards the camera reference may no longer be valid
    // while the ID can still be looked up.
    const int32_t id = camera.GetInstanceID();
    RunCameraEvent(camera, kCameraEventBeforeGBuffer);
    if (ResolveCamera(id) == nullptr)
        return true;
    // Hooks and command buffers of the event may have bound other targets; without this second
    // bind the normals would land there.
    BindDeferredTarget(device, baseTarget->GetColorSurface(), gbuffer);
    DrawGBufferRecords(device, results, begin, end, split, layers, *gPassShaderState, kLegacyBasePassType, true);
    if (Camera* live = ResolveCamera(id))
        RunCameraEvent(*live, kCameraEventAfterGBuffer);
    return true;
}

// The light buffer, made, bound with the camera's depth and cleared by the first light; without any light the
// 16 x 16 "Fake Light Buffer" before event 7. White in low dynamic range (the final pass multiplies by it), black in
// high (it adds).
struct LightBufferMaker
{
    GfxDevice& device;
    DeferredGBuffer& target;  // the lights' target: targets[3] is the light buffer
    // Kept apart from target.hdr, which DrawLighting sets to false for the lights' copy.
    bool hdr;
    RenderTexture* lightBuffer = nullptr;
    // Set by the first call whether or not the buffer could be made, so a failed allocation is not
    // tried again for each light.
    bool tried = false;

    // Whether the light can draw: not without a light buffer (its failure is reported by the stack).
    static bool OnLight(void* user, const DeferredLight* light)
    {
        LightBufferMaker& self = *static_cast<LightBufferMaker*>(user);
        if (self.tried)
            return self.lightBuffer != nullptr;
        self.tried = true;
        // A null light means there are none to draw. The small buffer then holds nothing but its
        // clear colour, so ARGB32 is enough even in high dynamic range.
        const bool fake = light == nullptr;
        const int32_t format = self.hdr ? kRTFormatDefaultHDR : kRTFormatARGB32;
        self.lightBuffer = fake ? MakeDeferredTemporary(kLegacyLightBufferTemporary, kFakeLightBufferSize, kFakeLightBufferSize, kRTFormatARGB32, 1,
                                                        "Fake Light Buffer")
                                : MakeDeferredTemporary(kLegacyLightBufferTemporary, self.target.width, self.target.height, format, 1, "Light Buffer");
        self.target.targets[3] = self.lightBuffer;
        if (self.lightBuffer == nullptr)
            return false;
        RenderTargetSetup setup;
        setup.colorCount = 1;
        setup.color[0] = self.lightBuffer->GetColorSurface();
        // The fake buffer is bound without depth, since the camera's depth has the camera's size
        // and not 16 x 16.
        setup.depth = fake ? nullptr : self.target.cameraDepth;
        self.device.SetRenderTargets(setup);
        self.device.SetViewport(RectInt{0, 0, self.lightBuffer->GetWidth(), self.lightBuffer->GetHeight()});
        const float clear = self.hdr ? 0.0f : 1.0f;
        self.device.Clear(kGfxClearColor, ColorRGBAf(clear, clear, clear, clear), 1.0f, 0);
        return true;
    }
};

void DrawLighting(GfxDevice& device, Camera& camera, Material& material, const dynamic_array<DeferredLight>& lights, const DeferredGBuffer& gbuffer,
                  const LightLayerStencilTable& layers, RenderTexture*& lightBuffer)
{
    // A copy, so that the changes to hdr and targets[3] stay out of the caller's G-buffer, whose
    // hdr flag the final pass still reads.
    DeferredGBuffer lightTarget = gbuffer;
    lightTarget.hdr = false;
    lightTarget.targets[3] = nullptr;
    LightBufferMaker maker{device, lightTarget, gbuffer.hdr};
    DeferredLightPass pass;
    // Pass 0 is the low and pass 1 the high dynamic range light, which is why
    // LegacyDeferredMaterial asks for two passes.
    pass.pass = gbuffer.hdr ? 1 : 0;
    pass.setBlend = false;
    pass.onLight = &LightBufferMaker::OnLight;
    pass.user = &maker;
    DrawDeferredLighting(device, camera, material, lights, lightTarget, layers, pass);
    // Null when the buffer could not be made; DrawFinalPass then reads a built-in texture in its
    // place.
    lightBuffer = maker.lightBuffer;
}

// Gives the same colours that OnLight clears to, so a missing light buffer looks like one that no
// light has touched. The result is 0 when the white texture does not exist.
int32_t FallbackLightBufferId(bool hdr)
{
    if (hdr)
        return BuiltinTextures::BlackTextureId();
    Texture2D* white = BuiltinTextures::White();
    return white != nullptr ? white->GetTextureID() : 0;
}

// The records again with their final pass, into the camera's target, lit by the light buffer.
void DrawFinalPass(GfxDevice& device, Camera& camera, const CullResults& results, size_t begin, size_t end, const DeferredObjectSplit& split,
                   const LightLayerStencilTable& layers, const DeferredGBuffer& gbuffer, const RenderTexture* lightBuffer)
{
    device.SetUserBackfaceMode(false);
    BindDeferredTarget(device, gbuffer.cameraColor, gbuffer);
    // The camera's own colour clear; depth and stencil carry the base pass.
    const uint32_t clear = CameraClearTargetFlags(camera.GetClearFlags(), camera.GetClearFlags() == 1, true);
    if ((clear & kGfxClearColor) != 0)
        device.Clear(kGfxClearColor, CameraClearColor(camera), 1.0f, 0);
    // Published ahead of the event, so that command buffers run there can already read the light
    // buffer.
    PublishDeferredTexture(s_LightBuffer, lightBuffer != nullptr ? lightBuffer->GetTextureID() : FallbackLightBufferId(gbuffer.hdr));
    const int32_t id = camera.GetInstanceID();
    RunCameraEvent(camera, kCameraEventBeforeFinalPass);
    if (ResolveCamera(id) == nullptr)
        return;
    BindDeferredTarget(device, gbuffer.cameraColor, gbuffer);
    // The event may have changed the view state as well as the target, so both are set again
    // before the records are drawn.
    SetupCameraRender(device, *ResolveCamera(id));
    DrawGBufferRecords(device, results, begin, end, split, layers, *gPassShaderState, kLegacyFinalPassType, false);
    if (Camera* live = ResolveCamera(id))
        RunCameraEvent(*live, kCameraEventAfterFinalPass);
}
}  // namespace

Material* LegacyDeferredMaterial()
{
    return CachedBuiltinMaterial(kBuiltinShaderLegacyDeferred, s_LegacyDeferredId, 2);
}

bool RunLegacyDeferred(GfxDevice& device, Camera& camera, CullResults& results, size_t begin, size_t end, dynamic_array<int32_t>& forward)
{
    // Nothing has been changed yet at this point, so the caller can draw every record forward.
    if (gPassShaderState == nullptr)
        return false;
    PassShaderState& passState = *gPassShaderState;
    // The whole set is copied, so keywords that events or passes switch during the run are undone
    // too, not just the HDR one.
    const ShaderKeywordSet savedKeywords = passState.m_Keywords;
    // The records in the pre-pass order, sorted at once; the final pass and the forward leftovers keep it.
    SortCameraDeferredRecords(camera, results, begin, end, true);

    DeferredGBuffer gbuffer;
    SetDeferredCameraTarget(device, camera, gbuffer);

    // Stays empty without hooks. The loop still runs, and the final pass reads the fake light
    // buffer.
    dynamic_array<DeferredLight> lights(kMemTempAlloc);
    if (const DeferredLightingHooks* hooks = GetDeferredLightingHooks())
        hooks->collectLights(lights);
    DeferredObjectSplit split;
    // The split holds indices into the records, so it has to follow the sort; sorting afterwards
    // would make the indices name other records.
    SplitDeferredObjects(results, begin, end, DeferredShadowDistance(camera), 0, false, split, kLegacyBasePassType);
    LightLayerStencilTable layers;
    // One table serves the base pass, the lights and the final pass, so a stencil bit means the
    // same layer in all three.
    AssignDeferredLightLayers(lights, layers);
    // Unlike the deferred shading loop, the base pass reads the whole fade; the final pass its scale and offset.
    const DeferredShadowFade fade = ComputeDeferredShadowFade(camera);
    WriteShadowFadeCenter(device, fade);
    WriteDeferredAmbient(device);
    WriteLightmapFade(device, fade, true);

    // Set both ways, because the shared state may still carry the keyword from an earlier camera.
    if (gbuffer.hdr)
        passState.m_Keywords.Enable(kHDRKeyword);
    else
        passState.m_Keywords.Disable(kHDRKeyword);
    const int32_t id = camera.GetInstanceID();
    RenderTexture* baseTarget = nullptr;
    if (!DrawBasePass(device, camera, results, begin, end, split, layers, gbuffer, baseTarget))
    {
        // No base pass target (reported by the stack): the forward loop draws every record instead.
        BindDeferredTarget(device, gbuffer.cameraColor, gbuffer);
        passState.m_Keywords = savedKeywords;
        return false;
    }
    // If an event destroyed the camera, the remaining stages are skipped, but the code at the end
    // still restores the keywords and fills forward, and the result is true.
    Camera* live = ResolveCamera(id);
    if (live != nullptr)
    {
        PublishDeferredTexture(s_CameraNormals, baseTarget->GetTextureID());
        PublishDeferredTexture(s_LastCameraNormals, baseTarget->GetTextureID());
        PrepareLegacyDeferredDepth(device, *live, results, begin, end, split, layers, gbuffer, *baseTarget, HasShadowedDirectionalMainLight(lights));
        SetupCameraRender(device, *live);
        RenderTexture* lightBuffer = nullptr;
        // Without a usable legacy shader the lighting stage is skipped entirely (no events, no light buffer).
        if (Material* material = LegacyDeferredMaterial())
        {
            DrawLighting(device, *live, *material, lights, gbuffer, layers, lightBuffer);
            WriteLightmapFade(device, fade, false);
        }
        if ((live = ResolveCamera(id)) != nullptr)
        {
            SetupCameraRender(device, *live);
            if (live->GetClearStencilAfterLightingPass())
            {
                // The light buffer may still be bound, and the fake one has no depth surface, so
                // the camera's target is bound before its stencil is cleared.
                BindDeferredTarget(device, gbuffer.cameraColor, gbuffer);
                device.Clear(kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
            }
            DrawFinalPass(device, *live, results, begin, end, split, layers, gbuffer, lightBuffer);
            if ((live = ResolveCamera(id)) != nullptr && (live->GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
                CombineDepthNormals(device, gbuffer.width, gbuffer.height);
            if ((live = ResolveCamera(id)) != nullptr)
                RestoreCameraDepthTexture(*live);
        }
    }
    BindDeferredTarget(device, gbuffer.cameraColor, gbuffer);
    if ((live = ResolveCamera(id)) != nullptr)
        SetupCameraRender(device, *live);
    device.SetUserBackfaceMode(false);
    passState.m_Keywords = savedKeywords;
    // Written only on this path, which keeps forward untouched when the result is false. The
    // indices refer to the order sorted above, so the caller must draw from them before sorting
    // the records again.
    forward.resize_uninitialized(0);
    for (int32_t r : split.forward)
        forward.push_back(r);
    return true;
}
