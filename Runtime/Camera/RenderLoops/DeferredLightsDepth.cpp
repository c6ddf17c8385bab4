/*
 * The depth that the lights sample is made here in up to three steps: a redraw of the base pass
 * where needed, the forward leftovers drawn on top, and a copy of the bound depth when no texture
 * exists yet. Both Prepare functions end in FinishDepth, which publishes the result under the two
 * global depth names. A null result means nothing was published and the names keep their former
 * textures. The Prepare functions may leave another render target bound, and
 * RestoreCameraDepthTexture undoes only the names, once the lights are drawn.
 */
#include "Runtime/Camera/RenderLoops/DeferredLightsDepth.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/DepthAndReplacementPasses.h"
#include "Runtime/Camera/RenderLoops/LegacyDeferredLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

namespace
{
constexpr int kDepthFormat24 = 2;
CachedShaderPropertyId s_CameraDepth("_CameraDepthTexture"), s_LastCameraDepth("_LastCameraDepthTexture");

void PublishDepth(int32_t textureID)
{
    PublishDeferredTexture(s_CameraDepth, textureID);
    PublishDeferredTexture(s_LastCameraDepth, textureID);
}

// The base-pass records' depth alone, into a depth texture of its own (OpenGL ES 2 cannot copy depth).
RenderTexture* DrawBasePassDepth(GfxDevice& device, Camera& camera, const CullResults& results, size_t begin, size_t end,
                                 const DeferredObjectSplit& split, const LightLayerStencilTable& layers, const DeferredGBuffer& gbuffer)
{
    RenderTexture* depth = MakeDeferredTemporary(kDeferredBasePassDepthTemporary, gbuffer.width, gbuffer.height, kRTFormatDepth, 1,
                                                 "Deferred BasePassDepth", kDepthFormat24);
    if (depth == nullptr)
        return nullptr;
    RenderTexture::MakeActiveTarget(depth);
    // Depth starts at 1.0, so a pixel that no base-pass record covers reads as the far end instead
    // of whatever an earlier use of the temporary left.
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    SetupCameraRender(device, camera);
    DrawGBufferRecords(device, results, begin, end, split, layers, *gPassShaderState, kLegacyBasePassType, false);
    return depth;
}
}  // namespace

bool HasShadowedDirectionalMainLight(const dynamic_array<DeferredLight>& lights)
{
    // The empty test has to come first because back() needs an element. A list without a main
    // light also gives false, as its last entry then lacks the flag.
    return !lights.empty() && lights.back().main && lights.back().type == kDeferredLightDirectional && lights.back().shadowed;
}

RenderTexture* CopyDeferredDepth(GfxDevice& device, int32_t width, int32_t height)
{
    const int renderer = device.GetRenderer();
    // Callers take null as "keep the texture published before", so an unsupported renderer is not
    // an error.
    if (renderer != kRendererOpenGLES3 && renderer != kRendererGLSL)
        return nullptr;
    RenderTexture* copy = MakeDeferredTemporary(kDeferredDepthTemporary, width, height, kRTFormatDepth, 1, "Deferred Depth", kDepthFormat24);
    if (copy == nullptr)
        return nullptr;
    // The null source stands for the depth buffer bound at this moment, so the caller must bind
    // the right target first.
    device.ResolveDepthIntoTexture(nullptr, copy->GetDepthSurface());
    return copy;
}

namespace
{
// The leftovers' depth into the bound depth (when wanted), then the copy unless a depth texture was drawn already.
RenderTexture* FinishDepth(GfxDevice& device, Camera& camera, const CullResults& results, const DeferredObjectSplit& split,
                           const DeferredGBuffer& gbuffer, RenderTexture& colorTarget, bool shadowedDirectionalMainLight, RenderTexture* depth)
{
    // Either reason is enough: a camera that asks for no depth texture still gets the leftovers'
    // depth when its main light is directional and shadowed.
    const bool leftoversDepth = (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0 || shadowedDirectionalMainLight;
    if (leftoversDepth && !split.forward.empty())
    {
        // With a redrawn depth texture the leftovers must go into that one, since it is what gets
        // published; otherwise they go into the camera's depth, which is copied below.
        if (depth != nullptr)
            RenderTexture::MakeActiveTarget(depth);
        else
            BindDeferredTarget(device, colorTarget.GetColorSurface(), gbuffer);
        // Their caster passes clear the colour they cover: the forward loop draws those pixels over the lights.
        SetupCameraRender(device, camera);
        // The last argument limits the pass to the records of split.forward.
        RenderDepthOfRecords(device, results, ReplacementInfo(), *gPassShaderState, false, &split.forward);
    }
    // The copy comes after the leftovers so that it contains them. The target is bound again
    // because the copy reads whatever depth is bound, and the step above may have been skipped.
    if (depth == nullptr)
    {
        BindDeferredTarget(device, colorTarget.GetColorSurface(), gbuffer);
        depth = CopyDeferredDepth(device, gbuffer.width, gbuffer.height);
    }
    if (depth != nullptr)
        PublishDepth(depth->GetTextureID());
    return depth;
}
}  // namespace

RenderTexture* PrepareDeferredShadingDepth(GfxDevice& device, Camera& camera, const CullResults& results, const DeferredObjectSplit& split,
                                           const DeferredGBuffer& gbuffer, RenderTexture& colorTarget, bool shadowedDirectionalMainLight)
{
    // FinishDepth dereferences gPassShaderState without a test of its own, so this check has to
    // stay ahead of the call.
    if (gPassShaderState == nullptr || !GraphicsCapsInstance().hasDepthTextures)
        return nullptr;
    return FinishDepth(device, camera, results, split, gbuffer, colorTarget, shadowedDirectionalMainLight, nullptr);
}

RenderTexture* PrepareLegacyDeferredDepth(GfxDevice& device, Camera& camera, const CullResults& results, size_t begin, size_t end,
                                          const DeferredObjectSplit& split, const LightLayerStencilTable& layers, const DeferredGBuffer& gbuffer,
                                          RenderTexture& baseTarget, bool shadowedDirectionalMainLight)
{
    if (gPassShaderState == nullptr || !GraphicsCapsInstance().hasDepthTextures)
        return nullptr;
    // If the OpenGL ES 2 texture cannot be made, depth stays null and FinishDepth tries the copy,
    // which returns null on that renderer, so nothing is published.
    RenderTexture* depth = device.GetRenderer() == kRendererOpenGLES2 ? DrawBasePassDepth(device, camera, results, begin, end, split, layers, gbuffer)
                                                                      : nullptr;
    return FinishDepth(device, camera, results, split, gbuffer, baseTarget, shadowedDirectionalMainLight, depth);
}

void RestoreCameraDepthTexture(const Camera& camera)
{
    // A camera without a depth texture of its own leaves both names as they are.
    if (RenderTexture* own = camera.GetDepthTexture())
        PublishDepth(own->GetTextureID());
}
