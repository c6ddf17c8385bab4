/*
 * Decides which surfaces a camera draws into and how large they are, and lets go of them when they
 * are released. PrepareCameraTarget picks target and size before culling, SetupCameraViewport
 * later binds the target and sets the viewport, and PreserveTargetContent carries existing pixels
 * into the stack's intermediate. Textures are remembered by instance id, so a destroyed one
 * resolves to null. Explicit buffers are raw pointers, which is why the release hooks installed at
 * the end have to reach the cameras.
 */
#include "Runtime/Camera/CameraTargets.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Blit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Player/PlayerCoreHooks.h"

namespace
{
RenderTexture* ResolveRenderTexture(int32_t id)
{
    return id != 0 ? dynamic_cast<RenderTexture*>(PPtrBase::Resolve(id)) : nullptr;
}

// A replaced depth texture goes back to the pool.
void ReplacePooled(int32_t& slot, RenderTexture* texture)
{
    // Assigning the texture already held must not release it, or the pool could hand it out while
    // the camera still uses it.
    if (RenderTexture* previous = ResolveRenderTexture(slot); previous != nullptr && previous != texture)
        TempRenderTexturePool::Instance().Release(previous);
    slot = texture != nullptr ? texture->GetInstanceID() : 0;
}
}  // namespace

RenderTexture* Camera::GetTargetTexture() const
{
    return dynamic_cast<RenderTexture*>(PPtrBase::Resolve(m_TargetTexture.GetInstanceID()));
}

void Camera::AssignTargetTexture(RenderTexture* texture)
{
    AssignTargetTextureID(texture != nullptr ? texture->GetInstanceID() : 0);
}

void Camera::AssignTargetTextureID(int32_t instanceID)
{
    // The id is set before the camera is removed and added again, so that the registry sees the
    // new target when it picks a list.
    m_TargetTexture.SetInstanceID(instanceID);
    // A camera with a target draws off-screen: it moves to that list (and back without one).
    if (IsAddedToManager())
    {
        GetCameraRegistry().RemoveCamera(this);
        GetCameraRegistry().AddCamera(this);
    }
}

void Camera::AssignTargetBuffers(RenderSurfaceBase* const* colors, int count, RenderSurfaceBase* depth)
{
    count = std::clamp(count, 0, int(kMaxTargetColorBuffers));
    // Slots past count are cleared too, so no pointer from an earlier call stays behind.
    for (int i = 0; i < kMaxTargetColorBuffers; ++i)
        m_TargetColorBuffers[i] = colors != nullptr && i < count ? colors[i] : nullptr;
    m_TargetColorBufferCount = std::max(count, 1);
    m_TargetDepthBuffer = depth;
}

int Camera::CountExplicitColorBuffers() const
{
    int count = 0;
    // Null entries and back buffer surfaces do not count; a result above 0 is what makes
    // SetupCameraViewport bind the camera's own buffers.
    for (int i = 0; i < m_TargetColorBufferCount; ++i)
        count += m_TargetColorBuffers[i] != nullptr && !m_TargetColorBuffers[i]->backBuffer;
    return count;
}

RenderTexture* Camera::GetCurrentTargetTexture() const
{
    return ResolveRenderTexture(m_CurrentTargetTexture);
}

void Camera::AssignCurrentTargetTexture(RenderTexture* texture)
{
    m_CurrentTargetTexture = texture != nullptr ? texture->GetInstanceID() : 0;
}

namespace
{
// The size comes from the given texture, else from the bound colour surface if its size is
// positive, else from the device's current target. An implicit aspect is reset after the size is
// assigned, so that it follows the new size.
void AssignSizeOfTarget(GfxDevice& device, Camera& camera, const RenderTexture* target)
{
    int width = 0, height = 0;
    if (target != nullptr)
    {
        width = target->GetWidth();
        height = target->GetHeight();
    }
    else if (const RenderSurfaceBase* active = device.GetActiveRenderColorSurface(0); active != nullptr && active->width > 0 && active->height > 0)
    {
        width = active->width;
        height = active->height;
    }
    else
    {
        width = device.GetCurrentTargetWidth();
        height = device.GetCurrentTargetHeight();
    }
    camera.AssignTargetSize(width, height);
    if (camera.IsImplicitAspect())
        camera.ResetAspect();
}
}  // namespace

void PrepareCameraTarget(GfxDevice& device, Camera& camera)
{
    CameraStackRenderingState* state = GetCurrentStackState();
    if (state == nullptr || !state->DrawsThroughIntermediate())
    {
        // Inside a stack the stack hands out the target; a camera rendered on its own uses its
        // target texture, and null means whatever is bound.
        RenderTexture* target = state != nullptr ? state->AcquireStackTarget() : camera.GetTargetTexture();
        camera.AssignCurrentTargetTexture(target);
        AssignSizeOfTarget(device, camera, target);
        return;
    }
    // Through the intermediate the camera keeps the final target's size (its pixel rect is of that
    // target); the first camera of the stack finds the final target bound, the later ones the
    // intermediate, so the size is the stack's.
    if (state->finalWidth <= 0 || state->finalHeight <= 0)
    {
        // The first camera measures the final target and stores the result in the stack through
        // the two reference arguments. Measuring the bound intermediate for later cameras would
        // give wrong pixel rects whenever its size differs from the final target's.
        AssignSizeOfTarget(device, camera, state->GetFinalTarget());
        camera.ComputeTargetSize(state->finalWidth, state->finalHeight);
    }
    else
    {
        camera.AssignTargetSize(state->finalWidth, state->finalHeight);
        if (camera.IsImplicitAspect())
            camera.ResetAspect();
    }
    camera.AssignCurrentTargetTexture(state->AcquireStackTarget());
}

bool IsDrawingThroughIntermediate(const Camera& camera)
{
    const RenderTexture* current = camera.GetCurrentTargetTexture();
    const CameraStackRenderingState* state = GetCurrentStackState();
    // The stack's setting alone is not enough: the camera's current target must be the
    // intermediate itself, which no longer holds once SetupCameraViewport has dropped a texture
    // that could not be created.
    return current != nullptr && state != nullptr && state->DrawsThroughIntermediate() && current == state->intermediate;
}


RenderTexture* Camera::GetDepthTexture() const
{
    return ResolveRenderTexture(m_DepthTexture);
}

RenderTexture* Camera::GetDepthNormalsTexture() const
{
    return ResolveRenderTexture(m_DepthNormalsTexture);
}

void Camera::AssignDepthTexture(RenderTexture* texture)
{
    ReplacePooled(m_DepthTexture, texture);
}

void Camera::AssignDepthNormalsTexture(RenderTexture* texture)
{
    ReplacePooled(m_DepthNormalsTexture, texture);
}

// Returns true when the camera draws without a texture, into bound or explicit buffers, and false
// when it draws into one. A texture that cannot be created is dropped, and drawing goes on as if
// the camera had none.
bool SetupCameraViewport(GfxDevice& device, Camera& camera)
{
    RenderTexture* target = camera.GetCurrentTargetTexture();
    if (target != nullptr && !target->Create())
        target = nullptr;
    camera.AssignCurrentTargetTexture(target);
    // Without a texture the camera draws into what is bound: the frame makes the back buffer active
    // before the display's cameras, and a test or tool may bind surfaces of its own.
    if (target != nullptr)
        RenderTexture::MakeActiveTarget(target, 0, -1, 0, RenderTexture::kKeepViewport);
    else if (camera.CountExplicitColorBuffers() > 0)
    {
        // The camera's own buffers; a null first colour or depth buffer is the back buffer's.
        RenderTargetSetup setup;
        setup.colorCount = camera.GetTargetColorBufferCount();
        for (int i = 0; i < setup.colorCount; ++i)
            setup.color[i] = camera.GetTargetColorBuffer(i);
        if (setup.color[0] == nullptr)
            setup.color[0] = device.GetBackBufferColorSurface();
        setup.depth = camera.GetTargetDepthBuffer() != nullptr ? camera.GetTargetDepthBuffer() : device.GetBackBufferDepthSurface();
        setup.cubemapFace = -1;
        device.SetRenderTargets(setup);
    }
    if (target != nullptr && IsDrawingThroughIntermediate(camera))
    {
        // The intermediate is the camera's pixel rect alone: the camera draws over all of it.
        device.SetViewport(RectInt{0, 0, target->GetWidth(), target->GetHeight()});
        return false;
    }
    // Measured again after binding, since a dropped texture or explicit buffers can differ in size
    // from what PrepareCameraTarget assumed. The pixel rect depends on this size and is computed
    // afterwards.
    AssignSizeOfTarget(device, camera, target);
    const CameraRect pixels = camera.ComputeRoundedPixelRect();
    device.SetViewport(RectInt{int(pixels.x), int(pixels.y), int(pixels.width), int(pixels.height)});
    return target == nullptr;
}

void PreserveTargetContent(GfxDevice& device, Camera& camera)
{
    CameraStackRenderingState* state = GetCurrentStackState();
    RenderTexture* intermediate = camera.GetCurrentTargetTexture();
    // Goes on for the last camera of a stack when it clears just depth or nothing, as the pixels
    // already in the final target then have to show behind its drawing.
    if (state == nullptr || !IsDrawingThroughIntermediate(camera) || !state->IsLastCamera() ||
        (camera.GetClearFlags() != kCameraClearDepth && camera.GetClearFlags() != kCameraClearNothing))
        return;
    RenderTexture* final = state->GetFinalTarget();
    const CameraRect pixels = camera.ComputeRoundedPixelRect();
    // Taking the smaller size keeps the copy inside both: with a pixel rect 960 wide and an
    // intermediate 958 wide, 958 columns are copied.
    const int width = std::min(intermediate->GetWidth(), int(pixels.width)), height = std::min(intermediate->GetHeight(), int(pixels.height));
    if (width <= 0 || height <= 0)
        return;
    // Read through a temporary of the default colour format: a float intermediate cannot take a copy of 8-bit
    // pixels, so the temporary is drawn into it.
    RenderTexture* copy = TempRenderTexturePool::Instance().Acquire(width, height, 0, kRTFormatDefault);
    if (copy == nullptr || !copy->Create())
    {
        TempRenderTexturePool::Instance().Release(copy);
        VELMO_LOG_ERROR_OBJECT("The camera's target could not be kept: no temporary render texture for its picture", camera.GetInstanceID());
        return;
    }
    {
        // The block ends before the temporary is released, so the earlier targets are bound again
        // first. The grab reads from the active target, hence the switch to the final one.
        SavedRenderTargets targets(device);
        RenderTexture::MakeActiveTarget(final);
        device.GrabIntoRenderTexture(copy->GetColorSurface(), nullptr, int(pixels.x), int(pixels.y), width, height);
        Blit(copy, intermediate);
    }
    TempRenderTexturePool::Instance().Release(copy);
}

SavedRenderTargets::SavedRenderTargets(GfxDevice& device, bool restoreViewport) : m_Device(device), m_RestoreViewport(restoreViewport)
{
    m_Count = device.GetActiveRenderSurfaces(m_Colors, &m_Depth);
    const GfxRenderStateBlock& state = device.GetRenderState();
    m_CubemapFace = state.cubemapFace;
    // A negative mip level is stored as 0, so the setup rebuilt in the destructor names a real
    // level.
    m_MipLevel = state.mipLevel < 0 ? 0 : state.mipLevel;
    m_DepthSlice = state.depthSlice;
    const RectInt viewport = device.GetViewport();
    m_Viewport[0] = viewport.x, m_Viewport[1] = viewport.y, m_Viewport[2] = viewport.width, m_Viewport[3] = viewport.height;
}

SavedRenderTargets::~SavedRenderTargets()
{
    if (m_Dismissed)
        return;
    // Surfaces released meanwhile are not bound again.
    for (int i = 0; i < m_Count; ++i)
        if (m_Colors[i] != m_Device.GetActiveRenderColorSurface(i))
        {
            // Null entries and back buffers count as live; another surface must still belong to a
            // listed RenderTexture. If one does not, neither targets nor viewport are restored.
            // Surfaces that are still bound skip this search.
            bool live = m_Colors[i] == nullptr || m_Colors[i]->backBuffer;
            for (RenderTexture* texture : RenderTexture::All())
                live = live || texture->GetColorSurface() == m_Colors[i];
            if (!live)
                return;
        }
    RenderTargetSetup setup;
    for (int i = 0; i < m_Count && i < kMaxColorRenderTargets; ++i)
        setup.color[i] = m_Colors[i];
    setup.colorCount = m_Count;
    setup.depth = m_Depth;
    setup.cubemapFace = m_CubemapFace;
    setup.mipLevel = m_MipLevel;
    setup.depthSlice = m_DepthSlice;
    m_Device.SetRenderTargets(setup);
    if (m_RestoreViewport)
        m_Device.SetViewport(RectInt{m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]});
}

void OnRenderBufferReleased(RenderSurfaceBase* surface, RenderTexture* texture)
{
    for (Camera* camera : Camera::AllCameras())
    {
        // The null test on surface matters because unused slots are null as well and would match
        // it.
        bool buffer = surface != nullptr && camera->GetTargetDepthBuffer() == surface;
        for (int i = 0; i < Camera::kMaxTargetColorBuffers; ++i)
            buffer = buffer || (surface != nullptr && camera->GetTargetColorBuffer(i) == surface);
        if (buffer || (texture != nullptr && camera->GetTargetTexture() == texture))
            camera->ResetTargetBuffers();
        if (texture != nullptr && camera->GetCurrentTargetTexture() == texture)
            camera->AssignCurrentTargetTexture(nullptr);
        // A buffer that goes away while an enabled camera draws into it: the camera falls back to the back buffer.
        if (buffer && camera->GetTargetTexture() == nullptr && camera->GetEnabled())
            VELMO_LOG_ERROR_OBJECT("Releasing render texture whose render buffer is set as Camera's target buffer with Camera.SetTargetBuffers!",
                                   camera->GetInstanceID());
    }
}

void OnRenderTextureReleased(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int32_t id = texture->GetInstanceID();
    for (Camera* camera : Camera::AllCameras())
    {
        if (camera->GetCurrentTargetTexture() == texture)
            camera->AssignCurrentTargetTexture(nullptr);
        if (camera->GetTargetTextureID() != id)
            continue;
        camera->AssignTargetTexture(nullptr);
        if (camera->GetEnabled())
            VELMO_LOG_ERROR_OBJECT("Releasing render texture that is set as Camera.targetTexture!", camera->GetInstanceID());
    }
    // The running stack holds the id in its key, so it is zeroed there too and the key no longer
    // names the released texture.
    if (CameraStackRenderingState* state = GetCurrentStackState())
        if (state->key.targetTexture == id)
            state->key.targetTexture = 0;
}

namespace
{
bool CurrentCameraPixelRect(RectInt& rect, bool mustBeRendering)
{
    const Camera* camera = GetCurrentCamera();
    // The rect stays unwritten when this returns false. Without mustBeRendering, a current camera
    // that is not rendering also gives its rect.
    if (camera == nullptr || (mustBeRendering && !camera->IsRendering()))
        return false;
    const CameraRect pixels = camera->ComputeRoundedPixelRect();
    rect = RectInt{int(pixels.x), int(pixels.y), int(pixels.width), int(pixels.height)};
    return true;
}

void MakeBackBuffersActive()
{
    RenderTexture::MakeActiveTarget(nullptr);
}

void ReleaseUnusedTemporaryRenderTextures(int ageInFrames)
{
    // A negative age empties the pool at once; 0 or more is passed on as the age limit.
    if (ageInFrames < 0)
        TempRenderTexturePool::Instance().DestroyAll();
    else
        TempRenderTexturePool::Instance().Age(ageInFrames);
}
}  // namespace

void InstallCameraTargetHooks()
{
    // The table is static because its address is handed over and has to stay valid after this
    // function returns.
    static const RenderTextureHooks hooks = {&OnRenderBufferReleased, &OnRenderTextureReleased, &CurrentCameraPixelRect};
    SetRenderTextureHooks(&hooks);
    // The present hooks are read, two are replaced and the set is written back, so that hooks
    // installed elsewhere stay in place.
    PlayerCoreHooks player = GetPlayerCoreHooks();
    player.makeBackBuffersActive = &MakeBackBuffersActive;
    player.releaseUnusedTemporaryRenderTextures = &ReleaseUnusedTemporaryRenderTextures;
    SetPlayerCoreHooks(&player);
    GetGfxDeviceHooks().releaseRenderTextures = &RenderTexture::ReleaseAll;
}
