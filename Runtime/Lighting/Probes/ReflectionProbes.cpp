/*
 * Keeps the list of enabled probes, turns their refreshes into queued requests and builds the
 * records that renderers pick reflections from. RenderProbe splits a refresh into steps on a
 * sliced queue or puts it as one entry on an immediate queue. ProcessRefreshRequests later runs
 * the immediate entries and at most one sliced step per call, and the last step writes the new
 * texture into the probe's record. A single manager holds the queues, the records and the cache of
 * working cubes. List and queues hold plain pointers, so a probe must leave through RemoveProbe
 * before it dies.
 */
#include "Runtime/Lighting/Probes/ReflectionProbes.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Image/PixelAccess.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Lighting/Probes/ReflectionProbe.h"
#include "Runtime/Lighting/Probes/ReflectionProbeTextures.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
ReflectionProbes* s_Manager = nullptr;
bool (*s_GIOutputReady)() = nullptr;

int32_t FrameCount()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetFrameCount() : 0;
}

bool GIOutputReady()
{
    // Without a source there is nothing to wait for, so on-awake probes may render at once.
    return s_GIOutputReady == nullptr || s_GIOutputReady();
}

Texture* ResolveTexture(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<Texture*>(PPtrBase::Resolve(instanceID)) : nullptr;
}

Vector4f DecodeValuesOf(const Texture* texture, float intensity)
{
    if (texture == nullptr)
        return HDRDecodeValues(0, false);
    const int32_t colorSpace = GetActiveColorSpace();
    return HDRDecodeValuesWithIntensity(texture->GetUsageMode(), colorSpace == 1 && texture->GetActiveTextureColorSpace() != 0, colorSpace,
                                        intensity);
}
}  // namespace

ReflectionProbes* GetReflectionProbes()
{
    return s_Manager;
}

namespace
{
// Low memory frees the cached cube pairs not in use; a loaded scene renders every probe once (on-awake probes get
// their first picture, once the GI has output).
void ReleaseProbeRenderDataOnLowMemory()
{
    if (s_Manager != nullptr)
        s_Manager->ReleaseRenderData(true);
}

void RenderAllProbesAfterLoad()
{
    if (s_Manager != nullptr)
        s_Manager->RenderAllProbesNow();
}
}  // namespace

void CreateReflectionProbes()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new ReflectionProbes();
    GetEngineCallbacks().lowMemory.Register(&ReleaseProbeRenderDataOnLowMemory);
    GetEngineCallbacks().levelLoaded.Register(&RenderAllProbesAfterLoad);
}

void DestroyReflectionProbes()
{
    if (s_Manager == nullptr)
        return;
    // Both callbacks go through s_Manager, so they are taken out before the delete.
    GetEngineCallbacks().lowMemory.Unregister(&ReleaseProbeRenderDataOnLowMemory);
    GetEngineCallbacks().levelLoaded.Unregister(&RenderAllProbesAfterLoad);
    delete s_Manager;
    s_Manager = nullptr;
}

void SetGIOutputReadySource(bool (*ready)())
{
    s_GIOutputReady = ready;
}

// The default record is built with the culling data, once a frame: the manager is made with the render settings
// class, before the device and its built-in textures exist.
ReflectionProbes::ReflectionProbes() = default;

ReflectionProbes::~ReflectionProbes()
{
    ReleaseRenderData(false);
    // Only listed probes can hold a pair, because RemoveProbe takes it back from one that leaves.
    for (ReflectionProbe* probe : m_EnabledProbes)
        probe->renderData = nullptr;
    // Entries still in use by a refresh are freed with the manager: their probes forget them above.
    for (ProbeRenderData* data : m_RenderDataCache)
        delete data;
}

void ReflectionProbes::AddProbe(ReflectionProbe& probe)
{
    // A probe is listed once: RemoveProbe erases a single entry, so a duplicate would stay behind
    // as a dangling pointer after the probe is destroyed.
    if (!IsEnabled(probe))
        m_EnabledProbes.push_back(&probe);
}

void ReflectionProbes::RemoveProbe(ReflectionProbe& probe)
{
    auto listed = std::find(m_EnabledProbes.begin(), m_EnabledProbes.end(), &probe);
    if (listed == m_EnabledProbes.end())
        return;
    m_EnabledProbes.erase(listed);
    auto ofProbe = [&](const ReflectionProbeRefreshRequest& r) { return r.probe == &probe; };
    // Queued requests hold the probe's address, and one left here would run on a destroyed probe.
    m_ImmediateRequests.erase(std::remove_if(m_ImmediateRequests.begin(), m_ImmediateRequests.end(), ofProbe), m_ImmediateRequests.end());
    // Entries before m_SlicedFront have run already and stay, because removing them would shift
    // the ones still waiting. With A, B, C, A, D and a front of 2, removing A leaves A, B, C, D,
    // and index 2 is still C.
    m_SlicedRequests.erase(std::remove_if(m_SlicedRequests.begin() + m_SlicedFront, m_SlicedRequests.end(), ofProbe), m_SlicedRequests.end());
    if (probe.renderData != nullptr)
    {
        probe.renderData->available = true;
        probe.renderData = nullptr;
    }
    probe.refreshScheduled = false;
    probe.refreshing = false;
    // The -1 keeps SelectReflectionProbeAnchor and SetCullingData away from the probe's record,
    // which stays in the data until the next UpdateCullingData.
    probe.dataIndex = -1;
}

bool ReflectionProbes::IsEnabled(const ReflectionProbe& probe) const
{
    return std::find(m_EnabledProbes.begin(), m_EnabledProbes.end(), &probe) != m_EnabledProbes.end();
}

// Only schedules; the rendering happens in ProcessRefreshRequests. The result is the frame of the
// last call that got past the two early returns, or the field's initial -1 if none did, and probes
// scheduled in one frame share it.
int32_t ReflectionProbes::RenderProbe(ReflectionProbe& probe, int32_t timeSlicing, int32_t targetTextureID, bool force)
{
    if (!IsEnabled(probe))
    {
        VELMO_LOG_WARNING_OBJECT("Attempting to update a disabled Reflection Probe. Action will be ignored.", probe.GetInstanceID());
        return probe.renderID;
    }
    // A scheduled refresh is left to finish, as starting over on each frame's call would keep a
    // sliced one from ever ending.
    if (probe.refreshScheduled && !force)
        return probe.renderID;
    probe.refreshScheduled = false;
    if (probe.renderData != nullptr)
    {
        probe.renderData->available = true;
        probe.renderData = nullptr;
    }
    probe.targetTextureID = targetTextureID;
    probe.refreshing = true;
    // The masks run 1, 2, 4, 8, 16, 32, so with the two convolve steps this is eight requests,
    // spread over at least eight calls of ProcessRefreshRequests. The last branch draws all faces
    // in one step and needs three.
    if (timeSlicing == kReflectionProbeIndividualFaces)
    {
        for (int32_t face = 0; face < 6; ++face)
            QueueRequest(kProbeRequestRenderFaces, probe, 1 << face);
        QueueRequest(kProbeRequestConvolveFirst, probe, 63);
        QueueRequest(kProbeRequestConvolveRestAndFinish, probe, 63);
        probe.refreshScheduled = true;
    }
    else if (timeSlicing == kReflectionProbeNoTimeSlicing)
        QueueRequest(kProbeRequestEverything, probe, 63);
    else
    {
        QueueRequest(kProbeRequestRenderFaces, probe, 63);
        QueueRequest(kProbeRequestConvolveFirst, probe, 63);
        QueueRequest(kProbeRequestConvolveRestAndFinish, probe, 63);
        probe.refreshScheduled = true;
    }
    probe.renderID = FrameCount();
    return probe.renderID;
}

void ReflectionProbes::QueueRequest(int32_t type, ReflectionProbe& probe, int32_t faceMask)
{
    if (!IsEnabled(probe))
        return;
    // The flag is down while ProcessRefreshRequests runs, so code reached from a probe's own
    // render cannot add to the arrays being worked through.
    if (!m_CanSchedule)
    {
        VELMO_LOG_WARNING_FORMAT("Reflection Probe '%s' cannot schedule a refresh at this point. Recursive rendering has been detected.",
                                 probe.GetObjectName());
        return;
    }
    const ReflectionProbeRefreshRequest request{&probe, faceMask, type};
    if (type == kProbeRequestEverything)
    {
        // One full refresh per probe is enough, as it reads the probe's settings when it runs and
        // not when it is queued.
        for (const ReflectionProbeRefreshRequest& queued : m_ImmediateRequests)
            if (queued.probe == &probe && queued.type == kProbeRequestEverything)
                return;
        probe.refreshScheduled = true;
        m_ImmediateRequests.push_back(request);
        return;
    }
    m_SlicedRequests.push_back(request);
}

void ReflectionProbes::UpdateEveryFrameProbes()
{
    // A refresh may not change the list, but a copy keeps the walk safe whatever a render does.
    dynamic_array<ReflectionProbe*> probes(kMemTempAlloc);
    probes = m_EnabledProbes;
    // Not forced: a probe still working through a sliced refresh carries on, and is scheduled
    // again once Finish has cleared refreshScheduled.
    for (ReflectionProbe* probe : probes)
        if (probe->m_RefreshMode == kReflectionProbeEveryFrame && probe->m_Mode == kReflectionProbeRealtime)
            RenderProbe(*probe, probe->m_TimeSlicingMode, 0, false);
}

void ReflectionProbes::RenderAllProbesNow()
{
    dynamic_array<ReflectionProbe*> probes(kMemTempAlloc);
    probes = m_EnabledProbes;
    for (ReflectionProbe* probe : probes)
        RenderProbe(*probe, kReflectionProbeNoTimeSlicing, 0, true);
}

// Returns true only when the last step of a sliced refresh ran; immediate refreshes do not show in
// the result.
bool ReflectionProbes::ProcessRefreshRequests(GfxDevice& device)
{
    const QualitySettings* quality = QualitySettingsInstance();
    const bool realtime = quality != nullptr && quality->GetCurrent().realtimeReflectionProbes;
    m_RealtimeSettingCache = realtime ? 1 : 0;
    // With realtime probes turned off the requests stay queued, and can run once the setting is on
    // again.
    if (!realtime)
        return false;
    m_CanSchedule = false;
    const bool giReady = GIOutputReady();
    // Requests are taken out before they run: a probe's own rendering cannot add any (the flag is down), but a
    // destroyed probe may take its requests out of the arrays.
    for (size_t i = 0; i < m_ImmediateRequests.size();)
    {
        // An on-awake probe waits in the queue until the GI has output. The index moves on only
        // here; after an erase the next request has slid into place i.
        if (m_ImmediateRequests[i].probe->m_RefreshMode == kReflectionProbeOnAwake && !giReady)
        {
            ++i;
            continue;
        }
        const ReflectionProbeRefreshRequest request = m_ImmediateRequests[i];
        m_ImmediateRequests.erase(m_ImmediateRequests.begin() + i);
        ExecuteRequest(device, request);
    }
    bool finished = false;
    // One step per call is what spreads a sliced refresh out. Taking a request moves the front
    // index instead of shifting the array, and a drained queue starts over at 0.
    if (m_SlicedFront < m_SlicedRequests.size())
    {
        const ReflectionProbeRefreshRequest request = m_SlicedRequests[m_SlicedFront++];
        if (m_SlicedFront == m_SlicedRequests.size())
        {
            m_SlicedRequests.resize_uninitialized(0);
            m_SlicedFront = 0;
        }
        ExecuteRequest(device, request);
        finished = request.type == kProbeRequestConvolveRestAndFinish;
    }
    m_CanSchedule = true;
    return finished;
}

void ReflectionProbes::ExecuteRequest(GfxDevice& device, const ReflectionProbeRefreshRequest& request)
{
    ReflectionProbe& probe = *request.probe;
    switch (request.type)
    {
    case kProbeRequestRenderFaces: RenderFaces(device, probe, request.faceMask); break;
    case kProbeRequestConvolveFirst: ConvolveFirstLevel(device, probe); break;
    case kProbeRequestConvolveRestAndFinish:
        ConvolveRest(device, probe);
        Finish(device, probe);
        break;
    case kProbeRequestEverything:
    {
        const RenderSettings* settings = GetRenderSettings();
        const int32_t bounces = settings != nullptr ? settings->GetReflectionBounces() : 1;
        // Finish writes the new picture into the probe's record, so the next pass can reflect it:
        // with 3 bounces, the third pass sees the result of the second. Finish also gives the
        // working pair back, and the next RenderFaces borrows one again.
        for (int32_t bounce = 0; bounce < bounces; ++bounce)
        {
            RenderFaces(device, probe, 63);
            ConvolveFirstLevel(device, probe);
            ConvolveRest(device, probe);
            Finish(device, probe);
        }
        // With no bounce nothing renders, yet the request is consumed: the probe is free to be scheduled again
        // (it would otherwise wait for a forced refresh for ever).
        probe.refreshScheduled = false;
        break;
    }
    default: break;
    }
}

void ReflectionProbes::RebuildDefaultReflection()
{
    const Texture* texture = ResolveTexture(m_DefaultTextureID);
    const int32_t textureID = texture != nullptr ? texture->GetTextureID() : BuiltinTextures::BlackCubeTextureId();
    m_CullData.defaultReflection = MakeDefaultReflection(textureID, GetDefaultHDRDecodeValues(texture));
}

// Only stores the values; the default record follows when UpdateCullingData next calls
// RebuildDefaultReflection.
void ReflectionProbes::SetDefaultReflection(int32_t textureInstanceID, float intensity)
{
    m_DefaultTextureID = textureInstanceID;
    m_DefaultIntensity = intensity;
}

Vector4f ReflectionProbes::GetDefaultHDRDecodeValues(const Texture* texture) const
{
    return DecodeValuesOf(texture, m_DefaultIntensity);
}

void ReflectionProbes::UpdateCullingData()
{
    m_CullData.bounds.resize_uninitialized(0);
    m_CullData.data.resize_uninitialized(0);
    m_CullData.bounds.reserve(m_EnabledProbes.size());
    m_CullData.data.reserve(m_EnabledProbes.size());
    RebuildDefaultReflection();
    for (ReflectionProbe* probe : m_EnabledProbes)
    {
        // The 0 is not a place in the arrays, since cards have no record: SetCullingData and
        // SelectReflectionProbeAnchor both test for a cube before they use the index.
        if (probe->m_Type == kReflectionProbeCard)
        {
            probe->dataIndex = 0;
            continue;
        }
        // A type that is neither (a damaged file) is sampled by nothing.
        if (probe->m_Type != kReflectionProbeCube)
        {
            probe->dataIndex = -1;
            continue;
        }
        // Counted by records and not by probes, so the arrays have no gaps: a cube, a card and a
        // cube get 0, 0 and 1. The entry is pushed before SetCullingData, which ignores an index
        // past the end.
        const int64_t index = int64_t(m_CullData.bounds.size());
        m_CullData.bounds.push_back(AABB());
        m_CullData.data.push_back(ReflectionProbeRecord());
        SetCullingData(*probe, index);
    }
}

void ReflectionProbes::SetCullingData(ReflectionProbe& probe, int64_t index)
{
    if (index == -1)
        return;
    probe.dataIndex = index;
    if (probe.m_Type != kReflectionProbeCube || index < 0 || size_t(index) >= m_CullData.data.size())
        return;
    m_CullData.bounds[size_t(index)] = GetProbeBounds(probe);
    ReflectionProbeRecord& record = m_CullData.data[size_t(index)];
    const Texture* texture = ResolveTexture(GetProbeTextureID(probe));
    record.textureID = texture != nullptr ? texture->GetTextureID() : BuiltinTextures::BlackCubeTextureId();
    record.hdrDecode = DecodeValuesOf(texture, probe.m_IntensityMultiplier);
    record.boxProjection = probe.m_BoxProjection;
    record.importance = probe.m_Importance;
    const Transform* transform = probe.FindTransform();
    record.localToWorld = transform != nullptr ? transform->ComputeLocalToWorldMatrix() : Matrix4x4f::identity;
    record.boxOffset = probe.m_BoxOffset;
    record.blendDistance = probe.m_BlendDistance;
    record.textureInstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    record.probeInstanceID = probe.GetInstanceID();
    record.valid = true;
    const GameObject* gameObject = probe.GetGameObject();
    record.sceneCullingMask = gameObject != nullptr ? gameObject->GetSceneCullingMask() : ~uint64_t(0);
}

void ReflectionProbes::ReleaseRenderData(bool destroyTextures)
{
    size_t kept = 0;
    for (ProbeRenderData* data : m_RenderDataCache)
    {
        // A pair lent to a running refresh must survive, so it is moved towards the front. The
        // write position never passes the read position, so no unread entry is lost.
        if (!data->available)
        {
            m_RenderDataCache[kept++] = data;
            continue;
        }
        if (destroyTextures && data->ownsTextures)
        {
            for (RenderTexture* texture : {data->a, data->b})
                if (texture != nullptr)
                    DestroyProbeTexture(texture);
        }
        delete data;
    }
    m_RenderDataCache.resize_uninitialized(kept);
}

void ReflectionProbes::CopyCullData(ReflectionProbeCullData& out) const
{
    out.bounds = m_CullData.bounds;
    out.data = m_CullData.data;
    out.defaultReflection = m_CullData.defaultReflection;
}

int32_t GetProbeTextureID(const ReflectionProbe& probe)
{
    switch (probe.m_Mode)
    {
    case kReflectionProbeBaked: return probe.m_BakedTextureID;
    case kReflectionProbeCustom: return probe.m_CustomBakedTextureID;
    case kReflectionProbeRealtime:
        // A live target comes first, then the probe's own cube once a refresh has finished, then
        // the baked texture, which stands in until the first refresh ends.
        if (ResolveTexture(probe.targetTextureID) != nullptr)
            return probe.targetTextureID;
        if (probe.realtimeTexture != nullptr && probe.realtimeTextureReady)
            return probe.realtimeTexture->GetInstanceID();
        return probe.m_BakedTextureID;
    default: VELMO_LOG_ERROR_FORMAT("Unknown probe mode: %d", int(probe.m_Mode)); return 0;
    }
}

Vector4f GetProbeHDRDecodeValues(const ReflectionProbe& probe)
{
    return DecodeValuesOf(ResolveTexture(GetProbeTextureID(probe)), probe.m_IntensityMultiplier);
}

Vector3f GetProbeHalfExtents(const ReflectionProbe& probe)
{
    // A negative size would give a negative extent and swap the corners the overlap test relies
    // on, so -10 counts as 10, with a half extent of 5.
    return Vector3f(std::fabs(probe.m_BoxSize.x * 0.5f), std::fabs(probe.m_BoxSize.y * 0.5f), std::fabs(probe.m_BoxSize.z * 0.5f));
}

AABB GetProbeBounds(const ReflectionProbe& probe)
{
    // The box stays aligned to the world axes; the offset is added without the transform's
    // rotation or scale. A probe at (1, 2, 3) with offset (0, 1, 0) and size 10 on each axis spans
    // (-4, -2, -2) to (6, 8, 8).
    return AABB(probe.GetWorldPosition() + probe.m_BoxOffset, GetProbeHalfExtents(probe));
}

// An index of -1 means that no probe is forced, and BlendReflectionProbes then searches with the
// sample box. A cube probe on the anchor's own object is forced by its index, unless its dataIndex
// is -1 because it is disabled or has not been through a rebuild yet.
const ReflectionProbe* SelectReflectionProbeAnchor(const Transform* anchor, const AABB& rendererBounds, AABB& sample, int16_t& anchorIndex,
                                                   int16_t& anchorImportance)
{
    anchorIndex = -1;
    anchorImportance = -1;
    sample = rendererBounds;
    if (anchor == nullptr)
        return nullptr;
    const GameObject* gameObject = anchor->GetGameObject();
    const ReflectionProbe* probe =
        gameObject != nullptr ? static_cast<const ReflectionProbe*>(gameObject->FindComponentByType(ReflectionProbe::GetTypeRecordStatic())) : nullptr;
    if (probe != nullptr && probe->m_Type == kReflectionProbeCube && probe->dataIndex != -1)
    {
        anchorIndex = int16_t(probe->dataIndex);
        anchorImportance = int16_t(probe->m_Importance);
        return probe;
    }
    // No module of this build computes a sample box of its own: every other anchor samples at its position.
    sample = AABB(anchor->ComputeWorldPosition(), rendererBounds.GetExtent());
    return nullptr;
}

Texture* ResolveTextureOrDefault(int32_t textureInstanceID, bool& usedDefault)
{
    if (Texture* texture = ResolveTexture(textureInstanceID))
    {
        usedDefault = false;
        return texture;
    }
    usedDefault = true;
    return BuiltinTextures::BlackCube();
}

void ClearNodeReflectionData(NodeReflectionData& data)
{
    // The vectors are set by hand because their declarations in NodeReflectionSlot give no start
    // value. Unlike in the default record, the boxes have no size and the texture id is 0.
    data = NodeReflectionData();
    for (NodeReflectionSlot& slot : data.slots)
    {
        slot.boxCenter = Vector3f(0, 0, 0);
        slot.boxExtent = Vector3f(0, 0, 0);
        slot.probePosition = Vector3f(0, 0, 0);
        slot.hdrDecode = Vector4f(0, 0, 0, 0);
    }
}

void RefreshReflectionProbes(GfxDevice& device)
{
    if (s_Manager == nullptr)
        return;
    // Scheduling comes first, so that an every-frame probe without time slicing can render in this
    // same call; during processing QueueRequest would refuse it.
    s_Manager->UpdateEveryFrameProbes();
    s_Manager->ProcessRefreshRequests(device);
}

void UpdateReflectionProbeCullingData()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateCullingData();
}
