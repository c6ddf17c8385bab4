/*
 * Groups a frame's cameras into stacks that share a target, and decides where each stack draws.
 * BuildCameraStacks compares keys and merges the cameras' demands into flags; a
 * CameraStackRenderingState initialised from a stack turns key and flags into a target type, and
 * its target getters follow that type. The state borrows its intermediate and built-in temporary
 * textures from a pool and must give them back through ReleaseTemporaries or Reset, as it has no
 * destructor. The camera being rendered and its state are kept in two file-level variables, which
 * CameraRenderingScope saves and restores around a single camera's render.
 */
#include "Runtime/Camera/CameraStacks.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/CameraTargetFormat.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceInstance.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
// An instance id, not a pointer, so a camera destroyed during its render is looked up as null. The
// state beside it is a raw pointer, and whoever sets it must keep it alive while it is current.
int32_t s_CurrentCamera = 0;
CameraStackRenderingState* s_CurrentState = nullptr;

// Without loaded graphics settings HDR counts as not allowed.
bool CurrentTierAllowsHDR()
{
    const GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    return settings != nullptr && settings->GetCurrentTierSettings().useHDR;
}

bool IsDeferred(const Camera& camera)
{
    const int32_t path = camera.GetEffectiveRenderingPath();
    return path == kRenderPathPrePass || path == kRenderPathDeferred;
}

bool IsActiveAndEnabled(const Camera& camera)
{
    GameObject* gameObject = camera.GetGameObject();
    return gameObject != nullptr && gameObject->ComputeActiveInHierarchy() && camera.GetEnabled();
}
}  // namespace

// Viewports are compared exactly, without a tolerance, so cameras whose rects differ by a rounding
// error land in separate stacks.
bool CameraStackKey::operator==(const CameraStackKey& o) const
{
    return targetDisplay == o.targetDisplay && stereo == o.stereo && viewport.x == o.viewport.x && viewport.y == o.viewport.y &&
           viewport.width == o.viewport.width && viewport.height == o.viewport.height && targetTexture == o.targetTexture &&
           std::equal(colorBuffers, colorBuffers + Camera::kMaxTargetColorBuffers, o.colorBuffers) && depthBuffer == o.depthBuffer;
}

CameraStackKey CameraStackKey::FromCamera(const Camera& camera)
{
    CameraStackKey key;
    key.viewport = camera.GetNormalizedViewportRect();
    // An id that no longer resolves becomes 0, which groups such a camera with those that have no
    // target texture.
    key.targetTexture = PPtrBase::Resolve(camera.GetTargetTextureID()) != nullptr ? camera.GetTargetTextureID() : 0;
    key.targetDisplay = camera.GetTargetDisplay();
    for (int i = 0; i < Camera::kMaxTargetColorBuffers; ++i)
        key.colorBuffers[i] = camera.GetTargetColorBuffer(i);
    key.depthBuffer = camera.GetTargetDepthBuffer();
    key.explicitColorBufferCount = camera.CountExplicitColorBuffers();
    key.stereo = camera.IsStereoEnabled();
    return key;
}

int GetCameraMSAASampleCount()
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    if (!caps.hasMSAARenderbuffers && !caps.hasMultisampledRenderToTexture)
        return 1;
    const QualitySettings* quality = dynamic_cast<QualitySettings*>(GameManagerInSlotIfLoaded(kQualitySettingsSlot));
    const int samples = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    // A quality setting of 0 becomes 1 sample, and 16 would become 8.
    return std::min(std::max(samples, 1), 8);
}

void BuildCameraStacks(const dynamic_array<Camera*>& cameras, dynamic_array<CameraStack>& stacks)
{
    // The stacks of the last build are filled again in place, so a list kept from frame to frame
    // keeps its id arrays' storage and a steady frame allocates nothing here.
    size_t used = 0;
    for (Camera* listed : cameras)
    {
        Camera* camera = listed != nullptr ? ResolveCamera(listed->GetInstanceID()) : nullptr;
        if (camera == nullptr || !IsActiveAndEnabled(*camera))
            continue;
        const CameraStackKey key = CameraStackKey::FromCamera(*camera);
        // Only the newest stack is compared, which preserves the drawing order: cameras with
        // targets A, B, A make three stacks, not two.
        if (used == 0 || !(stacks[used - 1].key == key))
        {
            if (used == stacks.size())
                stacks.push_back(CameraStack());
            // Taken after the push_back, which may move the array and would leave an earlier
            // reference dangling.
            CameraStack& fresh = stacks[used++];
            fresh.cameraIDs.clear_elements();
            fresh.flags = CameraStackFlags();
        }
        CameraStack& stack = stacks[used - 1];
        stack.cameraIDs.push_back(camera->GetInstanceID());
        // Written for each camera that joins; among equal keys only the uncompared explicit buffer
        // count can change, so the last camera's count stays.
        stack.key = key;
        CameraStackFlags& flags = stack.flags;
        // The flags only accumulate: one camera that asks for HDR makes the whole stack ask for
        // it.
        flags.hasCommandBuffers = flags.hasCommandBuffers || camera->GetCommandBuffers().Count() > 0;
        flags.needsIntermediate = flags.needsIntermediate || !camera->GetImageEffects().IsEmpty() || camera->GetForceIntoRenderTexture();
        flags.hdr = flags.hdr || camera->GetAllowHDR();
        flags.msaa = flags.msaa || camera->GetAllowMSAA();
        flags.deferred = flags.deferred || IsDeferred(*camera);
    }
    // Stacks left over from a longer previous build are dropped.
    while (stacks.size() > used)
        stacks.pop_back();
    const bool tierHDR = CurrentTierAllowsHDR();
    const bool multisampled = GetCameraMSAASampleCount() > 1;
    for (CameraStack& stack : stacks)
    {
        // Settled after the grouping, because a later camera can still make a stack deferred: a
        // multisampled forward camera followed by a deferred one in the same stack ends without
        // multisampling.
        if (stack.flags.deferred || !multisampled)
            stack.flags.msaa = false;
        stack.flags.hdr = stack.flags.hdr && tierHDR;
    }
}

// The target type is computed after key, flags and firstStack, since it reads all three. No camera
// is current yet; SetCurrentCamera has to name one before GetFinalTarget can give a target
// texture. The first and last camera may be null if they were destroyed since the stacks were
// built.
void CameraStackRenderingState::InitFromStack(const CameraStack& stack, bool first)
{
    Reset();
    key = stack.key;
    flags = stack.flags;
    firstStack = first;
    targetType = ComputeTargetType();
    if (!stack.cameraIDs.empty())
    {
        firstCamera = ResolveCamera(stack.cameraIDs[0]);
        lastCamera = ResolveCamera(stack.cameraIDs.back());
    }
}

// Applies to one camera the same tier and multisampling rules as BuildCameraStacks. firstStack
// stays false after the Reset, so a stereo camera set up this way gets the stereo intermediate
// type.
void CameraStackRenderingState::InitFromCamera(Camera& camera)
{
    Reset();
    flags.needsIntermediate = !camera.GetImageEffects().IsEmpty() || camera.GetForceIntoRenderTexture();
    flags.hdr = camera.GetAllowHDR() && CurrentTierAllowsHDR();
    flags.deferred = IsDeferred(camera);
    flags.msaa = !flags.deferred && camera.GetAllowMSAA() && GetCameraMSAASampleCount() > 1;
    flags.hasCommandBuffers = camera.GetCommandBuffers().Count() > 0;
    key = CameraStackKey::FromCamera(camera);
    currentCamera = firstCamera = lastCamera = &camera;
    targetType = ComputeTargetType();
}

// Stereo is decided first, then a target texture, then explicit colour buffers, and the back
// buffer remains for what is left. The result depends only on key, flags and firstStack, so it
// must be computed again when one of them changes.
CameraStackTargetType CameraStackRenderingState::ComputeTargetType() const
{
    if (key.stereo)
    {
        const CameraRect& r = key.viewport;
        // The tolerance accepts a full-screen rect that carries rounding errors, such as a width
        // of 0.9999999.
        const bool full = std::fabs(r.x) <= 1e-6f && std::fabs(r.y) <= 1e-6f && std::fabs(r.width - 1.0f) <= 1e-6f &&
                          std::fabs(r.height - 1.0f) <= 1e-6f;
        if (!full || flags.needsIntermediate || flags.hdr || flags.deferred || flags.hasCommandBuffers || !firstStack)
            return kStackTargetStereoIntermediate;
        if (!flags.msaa)
            return kStackTargetStereoEyes;
        // This device resolves neither multisampled 2D nor multisampled array targets by itself.
        return kStackTargetStereoResolve;
    }
    if (key.targetTexture != 0)
    {
        // An id that does not resolve to a render texture is treated as plain ARGB32 without
        // multisampling: an HDR stack then goes to the intermediate, others stay with the texture
        // type.
        const RenderTexture* texture = dynamic_cast<RenderTexture*>(PPtrBase::Resolve(key.targetTexture));
        const int32_t format = texture != nullptr ? texture->GetColorFormat() : kRTFormatARGB32;
        // A depth-only or floating-point target takes an HDR stack as it is.
        const bool takesHDR = format == 1 || format == 3 || format == 2 || (format >= 11 && format <= 15) || format == 22;
        // A deferred stack cannot draw straight into a multisampled texture: with a 4-sample
        // target it gets the intermediate.
        const bool takesDeferred = texture == nullptr || texture->GetAntiAliasing() <= 1;
        return (!flags.hdr || takesHDR) && (!flags.deferred || takesDeferred) ? kStackTargetTexture : kStackTargetIntermediate;
    }
    // Tested before effects and HDR, so explicit colour buffers win over both unless the stack is
    // deferred.
    if (!flags.deferred && key.explicitColorBufferCount > 0)
        return kStackTargetTexture;
    if (flags.needsIntermediate || flags.hdr)
        return kStackTargetIntermediate;
    return flags.deferred ? kStackTargetIntermediate : kStackTargetBackBuffer;
}

void CameraStackRenderingState::Reset()
{
    // Must come before the assignment, which overwrites the texture pointers; the borrowed
    // textures could not be returned afterwards.
    ReleaseTemporaries();
    *this = CameraStackRenderingState();
}

RenderTexture* CameraStackRenderingState::GetStereoEyeTarget() const
{
    if (targetType < kStackTargetStereoIntermediate || targetType > kStackTargetStereoResolve)
    {
        VELMO_LOG_ERROR_FORMAT("Unknown camera stack stereo target type: %d.", static_cast<int>(targetType));
        return nullptr;
    }
    const VRDevice* vr = GetVRDeviceInstance();
    return vr != nullptr ? vr->GetEyeTexture(eyeIndex) : nullptr;
}

RenderTexture* CameraStackRenderingState::GetFinalTarget() const
{
    if (targetType == kStackTargetBackBuffer)
        return nullptr;
    if (IsStereo())
        return GetStereoEyeTarget();
    // Asks the current camera, not the stack's key, so the answer is null while no camera is set.
    return currentCamera != nullptr ? currentCamera->GetTargetTexture() : nullptr;
}

// Only type 0 allocates, and only once per stack. Null has two meanings, the back buffer or a
// failed intermediate; IntermediateMissing tells them apart after this call.
RenderTexture* CameraStackRenderingState::AcquireStackTarget()
{
    switch (targetType)
    {
    case kStackTargetTexture: return dynamic_cast<RenderTexture*>(PPtrBase::Resolve(key.targetTexture));
    case kStackTargetBackBuffer: return nullptr;
    case kStackTargetStereoIntermediate:
    case kStackTargetStereoEyes:
    case kStackTargetStereoResolve: return GetStereoEyeTarget();
    default: break;
    }
    // The first request settles the outcome for the stack's other cameras, whether it succeeded or
    // failed, until ReleaseTemporaries clears both members.
    if (intermediate != nullptr || intermediateFailed)
        return intermediate;
    // The current camera's pixel size, the stack's anti-aliasing and the camera colour format.
    RenderTextureDesc desc;
    desc.width = -1;
    desc.height = -1;
    desc.antiAliasing = flags.msaa ? GetCameraMSAASampleCount() : 1;
    desc.colorFormat = ChooseCameraTargetFormat(flags.hdr, flags.deferred, true);
    desc.depthFormat = 2;
    desc.flags = kRTGenerateMips | kRTSRGB | kRTFlipOnBottomOrigin;
    RenderTexture* texture = TempRenderTexturePool::Instance().AcquireByDesc(desc);
    // A texture that was borrowed but cannot be created goes straight back to the pool, so the
    // intermediate member only ever holds a created one.
    if (texture != nullptr && !texture->Create())
    {
        TempRenderTexturePool::Instance().Release(texture);
        texture = nullptr;
    }
    if (texture == nullptr)
    {
        // Passing null on would draw the stack into the back buffer unannounced.
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Failed to create the camera stack's intermediate render texture (color format %i, anti-aliasing %i); its cameras do not draw",
                               desc.colorFormat, desc.antiAliasing);
        intermediateFailed = true;
        return nullptr;
    }
    intermediate = texture;
    return intermediate;
}

// Acquires nothing: for type 0 the intermediate is null until AcquireStackTarget has made it. In a
// stack of cameras A and B, A gets the intermediate either way, while B gets the final target when
// preferIntermediate is false.
RenderTexture* CameraStackRenderingState::GetCurrentTarget(bool preferIntermediate) const
{
    switch (targetType)
    {
    case kStackTargetBackBuffer: return nullptr;
    case kStackTargetTexture: return dynamic_cast<RenderTexture*>(PPtrBase::Resolve(key.targetTexture));
    case kStackTargetStereoIntermediate:
    case kStackTargetStereoEyes:
    case kStackTargetStereoResolve: return GetStereoEyeTarget();
    default: return !preferIntermediate && IsLastCamera() ? GetFinalTarget() : intermediate;
    }
}

// The flags parameter hides the state's own flags member in this method.
RenderTexture* CameraStackRenderingState::GetBuiltinTemporary(int type, int width, int height, int depthFormat, int colorFormat, uint32_t flags,
                                                              int readWrite, int samples)
{
    // Must precede the slot lookup, since type 1 also lies within the slot range and the active
    // texture does not belong to this state.
    if (type == 1)
        return RenderTexture::FindActive(0);
    if (type < 0 || type >= kBuiltinTemporaryCount)
        return nullptr;
    // The first request fixes the texture: later calls for the same type get it back whatever
    // size, format or sample count they pass, until the temporaries are released.
    if (builtinTemporaries[type] != nullptr)
        return builtinTemporaries[type];
    RenderTexture* texture = TempRenderTexturePool::Instance().Acquire(width, height, depthFormat, colorFormat, flags, readWrite, samples);
    if (texture == nullptr)
        ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__,
                               "Failed to create temporary builtin render texture (type %i size %ix%i color format %i depth format %i)", type, width,
                               height, colorFormat, depthFormat);
    builtinTemporaries[type] = texture;
    return texture;
}

// Each pointer is nulled once its texture is returned, so calling this again releases nothing
// twice. The failure mark is cleared too, which lets the next AcquireStackTarget try again.
void CameraStackRenderingState::ReleaseTemporaries()
{
    if (intermediate != nullptr)
        TempRenderTexturePool::Instance().Release(intermediate);
    intermediate = nullptr;
    intermediateFailed = false;
    for (RenderTexture*& texture : builtinTemporaries)
    {
        if (texture != nullptr)
            TempRenderTexturePool::Instance().Release(texture);
        texture = nullptr;
    }
}

void SetCurrentCamera(Camera* camera, CameraStackRenderingState* state)
{
    s_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
    s_CurrentState = state;
}

Camera* GetCurrentCamera()
{
    // The lookup runs on each call, so callers should ask again after running code that may
    // destroy the camera.
    return s_CurrentCamera != 0 ? ResolveCamera(s_CurrentCamera) : nullptr;
}

CameraStackRenderingState* GetCurrentStackState()
{
    return s_CurrentState;
}

// The previous camera and state are saved by the initialisers, before the body replaces them. The
// new state is fully set up before it becomes current.
CameraRenderingScope::CameraRenderingScope(Camera& camera) : m_PreviousCamera(s_CurrentCamera), m_PreviousState(s_CurrentState)
{
    m_State.InitFromCamera(camera);
    SetCurrentCamera(&camera, &m_State);
}

CameraRenderingScope::~CameraRenderingScope()
{
    m_State.ReleaseTemporaries();
    // Restored directly as an id, which works even if the outer camera was destroyed meanwhile.
    // Scopes can be nested as long as they end in reverse order, as local objects do.
    s_CurrentCamera = m_PreviousCamera;
    s_CurrentState = m_PreviousState;
}
