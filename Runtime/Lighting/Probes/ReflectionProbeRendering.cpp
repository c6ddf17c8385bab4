// The refresh steps of a reflection probe: its faces rendered by the hidden probe camera into a borrowed cube, the
// cube's mips blurred, and the result copied into the probe's own cube (or the target it was given).
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderToCubemap.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/Probes/ReflectionProbe.h"
#include "Runtime/Lighting/Probes/ReflectionProbeTextures.h"
#include "Runtime/Lighting/Probes/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr uint32_t kProbeHideFlags = 61;
constexpr int32_t kMinimumResolution = 16;
constexpr int32_t kMaximumResolution = 2048;
// A count and not a flag, so that nested scopes keep it above 0 until the outermost one ends.
int s_ProbesRendering = 0;

RenderTexture* ResolveRenderTexture(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<RenderTexture*>(PPtrBase::Resolve(instanceID)) : nullptr;
}

bool LinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

// The quality level's shadow distance set for the length of a probe's render and put back on every way out.
class ProbeShadowDistance
{
public:
    explicit ProbeShadowDistance(float distance)
    {
        QualitySettings* quality = QualitySettingsInstance();
        if (quality == nullptr || quality->m_CurrentQuality < 0 || size_t(quality->m_CurrentQuality) >= quality->m_QualitySettings.size())
            return;
        // The pointer reaches into the settings array, so the array must not be resized while this
        // object lives. Keeping it also puts the value back into the same level if the current
        // level changes during the render.
        m_Distance = &quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].shadowDistance;
        m_Saved = *m_Distance;
        *m_Distance = distance;
    }
    ~ProbeShadowDistance()
    {
        if (m_Distance != nullptr)
            *m_Distance = m_Saved;
    }

private:
    float* m_Distance = nullptr;
    float m_Saved = 0.0f;
};

class ProbesRenderingScope
{
public:
    ProbesRenderingScope() { ++s_ProbesRendering; }
    ~ProbesRenderingScope() { --s_ProbesRendering; }
};

void PlaceCamera(Camera& camera, const Vector3f& position, const Quaternionf& rotation)
{
    if (GameObject* gameObject = camera.GetGameObject())
        if (Transform* transform = static_cast<Transform*>(gameObject->GetTransformComponent()))
            transform->SetWorldPositionAndRotation(position, rotation);
}

void TakeProbeSettings(Camera& camera, const ReflectionProbe& probe)
{
    // The colour passes through 8 bits a channel and its alpha is forced to 255, so the stored
    // alpha has no effect: the default colour has alpha 0 and still reaches the camera as opaque.
    ColorRGBA32 packed = PackColorToRGBA32(probe.m_BackGroundColor);
    packed.a = 255;
    camera.AssignBackgroundColor(UnpackColorRGBA32(packed));
    camera.AssignNearClip(probe.m_NearClip);
    camera.AssignFarClip(probe.m_FarClip);
    camera.AssignClearFlags(uint32_t(probe.m_ClearFlags));
    camera.AssignCullingMask(probe.m_CullingMask);
}

void RenderCubeFaces(GfxDevice& device, Camera& camera, const ReflectionProbe& probe, RenderTexture& target, int32_t faceMask)
{
    // A mask of 63 holds the bits of all six faces (1 + 2 + 4 + 8 + 16 + 32). With a single face,
    // such as 1 << 2 = 4, the cube may already hold faces of earlier requests, so the first
    // argument is then false.
    if (target.IsCreated())
        target.DiscardContents(faceMask == 63, true);
    // One camera serves all probes and RenderCard leaves it orthographic, so the projection and
    // the aspect are set again for each cube render.
    camera.AssignOrthographic(false);
    camera.AssignAllowHDR(IsHDRRTFormat(target.GetColorFormat()));
    ProbesRenderingScope rendering;
    PlaceCamera(camera, probe.GetWorldPosition(), Quaternionf::identity());
    ProbeShadowDistance shadows(probe.m_ShadowDistance);
    TakeProbeSettings(camera, probe);
    camera.AssignAspect(1.0f);
    RenderCameraToCubemap(device, camera, &target, uint32_t(faceMask));
}

void RenderCard(GfxDevice& device, Camera& camera, const ReflectionProbe& probe, RenderTexture& target)
{
    const Transform* transform = probe.FindTransform();
    if (transform == nullptr)
        return;
    const Matrix4x4f m = transform->ComputeLocalToWorldMatrix();
    const Vector3f scale = transform->ComputeApproximateWorldScale();
    // The floor keeps the aspect's division finite and the view from being empty: a scale of (4,
    // 2) gives size 2 and aspect 2, and a scale of (4, 0) gives size 0.01 and aspect 400.
    const float sx = std::max(scale.x, 0.01f), sy = std::max(scale.y, 0.01f);
    const Vector3f z = m.GetAxisZ();
    const Vector3f y = m.GetAxisY();
    ProbesRenderingScope rendering;
    Quaternionf rotation = Quaternionf::identity();
    // The camera looks along -z from a point m_NearClip further along z, so its near plane falls
    // on the card itself: with an axis of length 1 and a near clip of 0.3 it stands at 0.3 and its
    // view starts at 0.
    LookRotation(-z, -y, rotation);
    PlaceCamera(camera, m.GetPosition() + z * probe.m_NearClip, rotation);
    ProbeShadowDistance shadows(probe.m_ShadowDistance);
    TakeProbeSettings(camera, probe);
    camera.AssignNormalizedRect(CameraRect{0, 0, 1, 1});
    camera.AssignOrthographic(true);
    camera.AssignOrthographicSize(sy);
    camera.AssignAspect(sx / sy);
    // The former target is put back after the render, so the shared camera does not stay tied to a
    // borrowed texture.
    RenderTexture* kept = camera.GetTargetTexture();
    camera.AssignTargetTexture(&target);
    StandaloneRenderCamera(device, camera);
    camera.AssignTargetTexture(kept);
}
}  // namespace

int ReflectionProbesBeingRendered()
{
    return s_ProbesRendering;
}

bool DeviceRendersMipmappedProbes()
{
    // Every device this engine draws on (GLES 3 and the recording device) renders into a cube's mips.
    return true;
}

// Runs for each cube made, so a probe out of range that misses the cache warns once for each cube
// of its pair. A resolution of 8 becomes 16 and 5000 becomes 2048, while 128 passes without a
// warning.
int32_t ClampProbeResolution(int32_t resolution, const ReflectionProbe& probe)
{
    if (resolution < kMinimumResolution)
    {
        VELMO_LOG_WARNING_FORMAT("The minimum cubemap resolution is %d. The reflection probe '%s' will use this resolution instead when baking the cubemap.",
                                 kMinimumResolution, probe.GetObjectName());
        return kMinimumResolution;
    }
    if (resolution > kMaximumResolution)
    {
        VELMO_LOG_WARNING_FORMAT("The maximum cubemap resolution is %d. The reflection probe '%s' will use this resolution instead when baking the cubemap.",
                                 kMaximumResolution, probe.GetObjectName());
        return kMaximumResolution;
    }
    return resolution;
}

// The caller owns the texture and frees it with DestroyProbeTexture.
RenderTexture* CreateProbeCubemap(GfxDevice& device, const ReflectionProbe& probe, bool mipmaps)
{
    const int32_t format = probe.m_HDR ? device.GetDefaultHDRRenderTargetFormat() : device.GetDefaultRenderTargetFormat();
    int32_t resolution = probe.m_Resolution;
    if (const RenderTexture* target = ResolveRenderTexture(probe.targetTextureID))
    {
        // The cube takes the size of the target it will be copied to, and needs mips only if the
        // target has some.
        resolution = target->GetWidth();
        mipmaps = mipmaps && target->GetMipmapCount() > 1;
    }
    resolution = ClampProbeResolution(resolution, probe);
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    texture->ApplyHideFlags(kProbeHideFlags);
    texture->SetObjectName(probe.GetObjectName());
    texture->AssignWidth(resolution);
    texture->AssignHeight(resolution);
    texture->AssignColorFormat(format);
    texture->AssignDepthFormat(0);
    texture->AssignDimension(probe.m_Type == kReflectionProbeCard ? kRTDimension2D : kRTDimensionCube);
    // Only the non-HDR format takes the sRGB conversion, and only in linear colour space;
    // GetRenderData hashes the same condition.
    texture->AssignSRGB(LinearColorSpace() && !probe.m_HDR);
    texture->AssignMipMap(mipmaps);
    // ConvolveFirstLevel and ConvolveRest fill the mips, and automatic generation could overwrite
    // the blurred levels.
    texture->AssignGenerateMips(false);
    texture->PostLoad(0);
    if (mipmaps)
        texture->AssignFilterMode(2);
    texture->AssignWrapMode(0);
    texture->Create();
    return texture;
}

// Accepts null, which Finish may pass for a probe that has no cube of its own. The pointer is dead
// afterwards, so a caller must clear or drop its copy.
void DestroyProbeTexture(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    texture->Release();
    DestroyObjectChecked(texture, false);
}

// Lends the probe a pair of working cubes that probes with the same settings can reuse. The pair
// is marked as taken, so two such probes refreshing at once get two pairs. Finish, RemoveProbe or
// a new RenderProbe call gives it back, while the cache keeps owning the entry.
ProbeRenderData* ReflectionProbes::GetRenderData(GfxDevice& device, const ReflectionProbe& probe)
{
    const RenderTexture* target = ResolveRenderTexture(probe.targetTextureID);
    const uint64_t context = uint64_t(device.GetRenderer());
    const int32_t type = probe.m_Type;
    const int32_t resolution = target != nullptr ? target->GetWidth() : probe.m_Resolution;
    const uint8_t hdr = probe.m_HDR ? 1 : 0;
    const int32_t colorSpace = GetActiveColorSpace();
    const uint8_t srgb = LinearColorSpace() && !probe.m_HDR ? 1 : 0;
    // The key is 22 bytes packed without padding, because the padding bytes of a struct could
    // differ between equal settings and miss the cache. A field added below needs its size added
    // here, or put writes past the end.
    uint8_t message[8 + 4 + 4 + 1 + 4 + 1];
    uint8_t* at = message;
    auto put = [&](const void* value, size_t size) {
        std::memcpy(at, value, size);
        at += size;
    };
    put(&context, 8);
    put(&type, 4);
    put(&resolution, 4);
    put(&hdr, 1);
    put(&colorSpace, 4);
    put(&srgb, 1);
    Hash128 key;
    ComputeSpookyHash128(message, sizeof(message), key);
    for (ProbeRenderData* data : m_RenderDataCache)
        if (data->available && data->key == key)
        {
            data->available = false;
            return data;
        }
    ProbeRenderData* data = new ProbeRenderData();
    data->key = key;
    data->a = CreateProbeCubemap(device, probe, DeviceRendersMipmappedProbes());
    data->b = CreateProbeCubemap(device, probe, DeviceRendersMipmappedProbes());
    data->ownsTextures = true;
    data->available = false;
    m_RenderDataCache.push_back(data);
    return data;
}

// A pair is borrowed on first use and held until Finish, so the faces rendered by earlier requests
// are still there when later ones blur and copy them.
ProbeRenderData& ReflectionProbes::RenderDataOf(GfxDevice& device, ReflectionProbe& probe)
{
    if (probe.renderData == nullptr)
        probe.renderData = GetRenderData(device, probe);
    return *probe.renderData;
}

Camera* ReflectionProbes::GetProbeCamera()
{
    // The camera is kept by id and not by pointer: once it is destroyed the id no longer resolves
    // to a camera, and a new one is made.
    if (Camera* camera = m_ProbeCameraID != 0 ? dynamic_cast<Camera*>(PPtrBase::Resolve(m_ProbeCameraID)) : nullptr)
        return camera;
    // Made inactive and disabled before it is activated: a camera enabled for a moment would join the camera
    // registry, and a registry in its walk applies the joining after the leaving, so it would stay and draw.
    GameObject* gameObject = CreateGameObjectWithHideFlags("Reflection Probes Camera", false, kProbeHideFlags, "Camera", nullptr);
    Camera* camera = gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponentByType(Camera::GetTypeRecordStatic())) : nullptr;
    if (camera == nullptr)
        return nullptr;
    m_ProbeCameraID = camera->GetInstanceID();
    camera->SetEnabled(false);
    gameObject->Activate();
    return camera;
}

void ReflectionProbes::RenderFaces(GfxDevice& device, ReflectionProbe& probe, int32_t faceMask)
{
    ProbeRenderData& data = RenderDataOf(device, probe);
    Camera* camera = GetProbeCamera();
    if (camera == nullptr || data.a == nullptr)
        return;
    const RenderSettings* settings = GetRenderSettings();
    // With more than one bounce the records stay as they are, and the faces pick up the pictures
    // the probes have so far.
    const bool oneBounce = settings != nullptr && settings->GetReflectionBounces() == 1;
    if (oneBounce)
    {
        // The faces rendered now reflect no probe: every record points at the black cube until the data is rebuilt.
        for (ReflectionProbeRecord& record : m_CullData.data)
        {
            record.textureID = BuiltinTextures::BlackCubeTextureId();
            record.hdrDecode = HDRDecodeValues(0, false);
        }
    }
    if (probe.m_Type == kReflectionProbeCube)
        RenderCubeFaces(device, *camera, probe, *data.a, faceMask);
    else if (probe.m_Type == kReflectionProbeCard)
        RenderCard(device, *camera, probe, *data.a);
    // The rebuild reads everything from the probes again, so the replaced records need not be
    // saved.
    if (oneBounce)
        UpdateCullingData();
}

// Blurs level 1 of a, with b as the second cube of the filter. The full chain of a 128 cube has
// levels 0 to 7: this step does level 1, and ConvolveRest starts at level 2. As separate requests
// the two can run in different calls.
void ReflectionProbes::ConvolveFirstLevel(GfxDevice& device, ReflectionProbe& probe)
{
    ProbeRenderData& data = RenderDataOf(device, probe);
    // A cube without mips has no level to blur.
    if (data.a != nullptr && data.a->IsCreated() && data.a->GetDimension() == kRTDimensionCube && data.a->GetMipmapCount() > 1)
        ConvolveCubemapMips(data.a, data.b, false, 63, 1, 1, false);
}

void ReflectionProbes::ConvolveRest(GfxDevice& device, ReflectionProbe& probe)
{
    ProbeRenderData& data = RenderDataOf(device, probe);
    if (data.a != nullptr && data.a->IsCreated() && data.a->GetDimension() == kRTDimensionCube && data.a->GetMipmapCount() > 2)
        ConvolveCubemapMips(data.a, data.b, false, 63, 2, -1, true);
}

void ReflectionProbes::Finish(GfxDevice& device, ReflectionProbe& probe)
{
    ProbeRenderData& data = RenderDataOf(device, probe);
    if (RenderTexture* target = ResolveRenderTexture(probe.targetTextureID))
    {
        // Both sources are the same cube, so the blend is a plain copy.
        BlendCubemaps(data.a, data.a, target, 1.0f);
        DestroyProbeTexture(probe.realtimeTexture);
        probe.realtimeTexture = nullptr;
    }
    else
    {
        // The probe needs a cube of its own because the working pair goes back to the cache below,
        // where another probe may draw over it.
        if (probe.realtimeTexture == nullptr)
        {
            probe.realtimeTexture = CreateProbeCubemap(device, probe, DeviceRendersMipmappedProbes());
            probe.realtimeTextureID = probe.realtimeTexture->GetInstanceID();
        }
        if (probe.m_Type == kReflectionProbeCube)
            BlendCubemaps(data.a, data.a, probe.realtimeTexture, 1.0f);
    }
    // Set before SetCullingData, because GetProbeTextureID offers the probe's own cube only when
    // this is true; the other way round, the first refresh would publish the baked texture.
    probe.realtimeTextureReady = true;
    probe.refreshScheduled = false;
    const TimeManager* time = TimeManagerInstance();
    probe.lastRefreshFrame = time != nullptr ? time->GetFrameCount() : 0;
    SetCullingData(probe, probe.dataIndex);
    probe.refreshing = false;
    // Only now may another probe take the pair, as the copy above was its last use. Clearing
    // renderData makes the next refresh, or the next bounce, borrow again.
    data.available = true;
    probe.renderData = nullptr;
}
