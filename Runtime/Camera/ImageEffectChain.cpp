/*
 * Passes a picture through a row of effect callbacks, handing each one's output texture to the
 * next as its input. The two camera entry points fetch source and destination from the current
 * stack state, run the chain, and then ask that state where drawing continues. Inside the chain,
 * textures are borrowed from the shared pool and returned as soon as the following effect has read
 * them, while the caller's source and destination are never released. Reading and writing the same
 * texture is avoided by a copy.
 */
#include "Runtime/Camera/ImageEffectChain.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraTargetFormat.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"

namespace
{
const char* const kTempName = "ImageEffects Temp";

bool IsHDRFormat(int32_t format)
{
    return format == 2 || (format >= 11 && format <= 15) || format == 22;
}

// A temporary that was handed out but cannot be made goes straight back.
RenderTexture* Made(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    if (!texture->Create())
    {
        TempRenderTexturePool::Instance().Release(texture);
        return nullptr;
    }
    texture->SetObjectName(kTempName);
    return texture;
}

RenderTexture* AcquireLike(const RenderTexture* source, bool hdr)
{
    // A null source has no descriptor to copy, so the temporary takes the current camera's full
    // pixel size.
    if (source == nullptr)
        return AcquireImageEffectTempScreen(false, hdr, 1, false, false);
    RenderTextureDesc desc = source->GetDescriptor();
    if (GetActiveColorSpace() == 1)
        desc.flags |= kRTSRGB;
    return AcquireImageEffectTemp(desc, hdr);
}

void ReleaseUnlessFirst(RenderTexture* texture, const RenderTexture* first, const RenderTexture* destination)
{
    // Source and destination belong to the caller; releasing them here would hand a texture still
    // in use to the pool's next borrower.
    if (texture != nullptr && texture != first && texture != destination)
        TempRenderTexturePool::Instance().Release(texture);
}

// Lives for one RenderImageEffects call, so a chain with several failures logs just the first.
struct ChainFailure
{
    bool logged = false;
    void Report(int effect)
    {
        if (logged)
            return;
        logged = true;
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Image effect %d skipped: its temporary render texture could not be created; its source is passed on unchanged", effect);
    }
};

void CallEffect(const ImageEffectEntry& effect, RenderTexture* source, RenderTexture* destination)
{
    // An effect reads its source as a texture: multisampled samples are resolved first.
    ResolveTargetSurfaces(source);
    if (effect.callback != nullptr)
        effect.callback(effect.behaviour, source, destination);
}
}  // namespace

RenderTexture* AcquireImageEffectTemp(const RenderTextureDesc& source, bool hdr)
{
    RenderTextureDesc desc = source;
    desc.antiAliasing = 1;
    desc.colorFormat = ChooseCameraTargetFormat(hdr, false, true);
    desc.depthFormat = 0;
    return Made(TempRenderTexturePool::Instance().AcquireByDesc(desc));
}

RenderTexture* AcquireImageEffectTempScreen(bool depth, bool hdr, int antiAliasing, bool halfWidth, bool halfHeight)
{
    TempRenderTexturePool& pool = TempRenderTexturePool::Instance();
    // Sizes of -1 and -2 ask the pool for the camera's whole and half pixel size, each axis on its
    // own.
    return Made(pool.AcquireFromParams(halfWidth ? -2 : -1, halfHeight ? -2 : -1, depth ? 2 : 0, ChooseCameraTargetFormat(hdr, false, true), 0, 0, 0,
                                       antiAliasing, 0));
}

// With three effects, source S and destination D, the path is S to T0, T0 to T1, T1 to D. T0 goes
// back after the second effect and T1 after the third, so at most two temporaries are held at
// once.
void RenderImageEffects(RenderTexture* source, RenderTexture* destination, const dynamic_array<ImageEffectEntry>& effects)
{
    // Without a device or the needed texture support nothing runs, not even the plain copy.
    if (!HasGfxDevice() || GraphicsCapsInstance().npotSupport2 == 0)
        return;
    const size_t n = effects.size();
    if (n == 0)
    {
        if (source == destination)
            return;
        GfxDevice& device = GetGfxDevice();
        // Saved because the copy below can change the viewport; it is put back before returning.
        const RectInt viewport = device.GetViewport();
        bool keep = false;
        const CameraStackRenderingState* state = GetCurrentStackState();
        if (destination != nullptr && state != nullptr && state->IsLastCamera())
        {
            // Into a texture only the last camera's rectangle of it: what else it holds stays.
            RenderTexture::MakeActiveTarget(destination, 0, -1, 0, RenderTexture::kKeepViewport);
            const CameraRect pixels = state->currentCamera->ComputeRoundedPixelRect();
            device.SetViewport(RectInt{int(pixels.x), int(pixels.y), int(pixels.width), int(pixels.height)});
            keep = true;
        }
        Blit(source, destination, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), keep);
        device.SetViewport(viewport);
        return;
    }

    ChainFailure failure;
    bool hdr = source != nullptr && IsHDRFormat(source->GetColorFormat());
    RenderTexture* current = source;
    for (size_t i = 0; i + 1 < n; ++i)
    {
        // Once an effect outputs LDR, hdr stays false, so its own temporary and all later ones use
        // the LDR format.
        if (effects[i].transformsToLDR)
            hdr = false;
        RenderTexture* temporary = AcquireLike(current, hdr);
        if (temporary == nullptr)
        {
            failure.Report(int(i));
            // current is left as it was: if effect 1 of 0 to 2 fails, effect 2 reads what effect 0
            // wrote.
            continue;
        }
        // A pooled texture may hold an earlier user's pixels; they are not kept, so an effect
        // cannot count on what its destination held.
        temporary->DiscardContents(true, true);
        CallEffect(effects[i], current, temporary);
        // Must follow the call, since the effect was still reading current, and come before
        // current is overwritten, which would lose the texture.
        ReleaseUnlessFirst(current, source, destination);
        current = temporary;
    }
    if (effects[n - 1].transformsToLDR)
        hdr = false;
    // True when the chain runs in place and no temporary was made, as with a single effect. With
    // two effects in place the last one already reads a temporary, so no copy is needed.
    if (current == destination)
    {
        // An effect must not read what it writes: it runs from a copy.
        RenderTexture* copy = AcquireLike(current, hdr);
        if (copy == nullptr)
        {
            failure.Report(int(n - 1));
            // The destination already holds the unchanged picture, so leaving now amounts to
            // skipping the effect.
            return;
        }
        Blit(current, copy);
        current = copy;
    }
    if (destination != nullptr)
        destination->Create();
    CallEffect(effects[n - 1], current, destination);
    // Returns the last temporary, or the copy made above.
    ReleaseUnlessFirst(current, source, destination);
}

RenderTexture* RenderOpaqueImageEffects(Camera& camera)
{
    CameraStackRenderingState* state = GetCurrentStackState();
    // Outside a camera stack no effects run, and the camera keeps its own target.
    if (state == nullptr)
        return camera.GetCurrentTargetTexture();
    RenderTexture* target = state->GetCurrentTarget(true);
    RenderImageEffects(target, target, camera.GetImageEffects().afterOpaque);
    // Asked for after the chain, which has written its result back into the same target it read.
    return state->AcquireStackTarget();
}

RenderTexture* RenderFinalImageEffects(Camera& camera)
{
    CameraStackRenderingState* state = GetCurrentStackState();
    if (state == nullptr)
        return camera.GetCurrentTargetTexture();
    RenderImageEffects(state->GetCurrentTarget(true), state->GetCurrentTarget(false), camera.GetImageEffects().final);
    return state->IsLastCamera() ? state->GetFinalTarget() : state->AcquireStackTarget();
}
