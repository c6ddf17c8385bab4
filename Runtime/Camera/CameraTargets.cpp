#include "Runtime/Camera/CameraTargets.h"
#include <cmath>
#include "Runtime/BaseClasses/PPtr.h"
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
    m_TargetTexture.SetInstanceID(instanceID);
    // A camera with a target draws off-screen: it moves to that list (and back without one).
    if (IsAddedToManager())
    {
        GetCameraRegistry().RemoveCamera(this);
        GetCameraRegistry().AddCamera(this);
    }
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
    RenderTexture* target = state != nullptr ? state->AcquireStackTarget() : camera.GetTargetTexture();
    camera.AssignCurrentTargetTexture(target);
    AssignSizeOfTarget(device, camera, target);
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
    AssignSizeOfTarget(device, camera, target);
    const CameraRect pixels = camera.ComputeRoundedPixelRect();
    device.SetViewport(RectInt{int(pixels.x), int(pixels.y), int(pixels.width), int(pixels.height)});
    return target == nullptr;
}

SavedRenderTargets::SavedRenderTargets(GfxDevice& device, bool restoreViewport) : m_Device(device), m_RestoreViewport(restoreViewport)
{
    m_Count = device.GetActiveRenderSurfaces(m_Colors, &m_Depth);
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
    m_Device.SetRenderTargets(setup);
    if (m_RestoreViewport)
        m_Device.SetViewport(RectInt{m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]});
}

void OnRenderBufferReleased(RenderSurfaceBase*, RenderTexture* texture)
{
    // Cameras here draw only into whole render textures (no separate target buffers), so a surface
    // going away matters through its texture.
    if (texture == nullptr)
        return;
    for (Camera* camera : Camera::AllCameras())
        if (camera->GetCurrentTargetTexture() == texture)
            camera->AssignCurrentTargetTexture(nullptr);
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
    if (CameraStackRenderingState* state = GetCurrentStackState())
        if (state->key.targetTexture == id)
            state->key.targetTexture = 0;
}

namespace
{
bool CurrentCameraPixelRect(RectInt& rect, bool mustBeRendering)
{
    const Camera* camera = GetCurrentCamera();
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
    if (ageInFrames < 0)
        TempRenderTexturePool::Instance().DestroyAll();
    else
        TempRenderTexturePool::Instance().Age(ageInFrames);
}
}  // namespace

void InstallCameraTargetHooks()
{
    static const RenderTextureHooks hooks = {&OnRenderBufferReleased, &OnRenderTextureReleased, &CurrentCameraPixelRect};
    SetRenderTextureHooks(&hooks);
    PlayerCoreHooks player = GetPlayerCoreHooks();
    player.makeBackBuffersActive = &MakeBackBuffersActive;
    player.releaseUnusedTemporaryRenderTextures = &ReleaseUnusedTemporaryRenderTextures;
    SetPlayerCoreHooks(&player);
    GetGfxDeviceHooks().releaseRenderTextures = &RenderTexture::ReleaseAll;
}
