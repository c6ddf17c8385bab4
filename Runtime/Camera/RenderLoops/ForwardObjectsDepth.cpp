/*
 * Draws a list of forward records a second time, into the camera's depth texture and then its
 * depth-normals texture, each under its own conditions. Each part binds its texture, draws and
 * then binds the camera's target again, so the second part and the caller both start from the
 * camera's own set-up.
 */
#include "Runtime/Camera/RenderLoops/ForwardObjectsDepth.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/DepthAndReplacementPasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

namespace
{
// The texture's colour over the camera target's depth buffer (the depth the forward loop has just drawn into), or over
// its own; then the camera's matrices and viewport.
bool BindOverCameraDepth(GfxDevice& device, Camera& camera, RenderTexture& texture, bool ownDepth)
{
    // A failed creation returns before any device state changes, so the caller skips both the
    // draws and the rebinding.
    if (!texture.Create())
        return false;
    RenderTexture* target = camera.GetCurrentTargetTexture();
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = texture.GetColorSurface();
    // A camera without a target texture draws to the back buffer, so its depth comes from there.
    setup.depth = ownDepth ? texture.GetDepthSurface() : (target != nullptr ? target->GetDepthSurface() : device.GetBackBufferDepthSurface());
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, texture.GetWidth(), texture.GetHeight()});
    SetupCameraRender(device, camera);
    return true;
}

void BindCameraTargetAgain(GfxDevice& device, Camera& camera)
{
    RenderTexture::MakeActiveTarget(camera.GetCurrentTargetTexture());
    SetupCameraViewport(device, camera);
    SetupCameraRender(device, camera);
}
}  // namespace

int RenderDepthOfForwardObjects(GfxDevice& device, Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                const CullResults& results, const dynamic_array<int32_t>& records, bool depthTextureOwnsDepth, bool skipDepth,
                                PassShaderState& passState)
{
    // A missing depth texture ends the call even when a depth-normals texture was given.
    if (depthTexture == nullptr || records.empty())
        return 0;
    int draws = 0;
    const uint32_t mode = camera.GetDepthTextureMode();
    // The bind stands last because it changes the render target: it must run only once the other
    // conditions hold.
    if (!skipDepth && GraphicsCapsInstance().hasDepthTextures && (mode & kDepthTextureModeDepth) != 0 &&
        BindOverCameraDepth(device, camera, *depthTexture, depthTextureOwnsDepth))
    {
        draws += RenderDepthOfRecords(device, results, ReplacementInfo(), passState, false, &records);
        device.SetUserBackfaceMode(false);
        BindCameraTargetAgain(device, camera);
    }
    Shader* shader = depthNormalsTexture != nullptr && (mode & kDepthTextureModeDepthNormals) != 0 ? DepthNormalsShader() : nullptr;
    // Passes false whatever depthTextureOwnsDepth says, so this part tests against the camera
    // target's depth. It also runs when skipDepth left out the first part.
    if (shader != nullptr && BindOverCameraDepth(device, camera, *depthNormalsTexture, false))
    {
        ReplacementInfo info;
        info.shader = shader;
        info.tagID = ShaderTagNames::BuiltinTags().renderType;
        draws += RenderReplacementOfRecords(device, results, info, passState, &records);
        device.SetUserBackfaceMode(false);
        BindCameraTargetAgain(device, camera);
    }
    return draws;
}
