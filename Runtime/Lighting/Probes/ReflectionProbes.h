// The reflection-probe manager: the enabled probes, their refreshes (requests run at once or one per frame), the
// cubemaps borrowed while rendering, and the culling data renderers and render loops read (a box and a record per
// cube probe, and the default reflection where no probe applies). Main thread; cameras read a copy of the culling
// data, never the manager's arrays.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Lighting/Probes/ReflectionProbeBlending.h"

class Camera;
class GfxDevice;
class RenderTexture;
class Texture;
class ReflectionProbe;
class Transform;

// A cubemap pair borrowed by one refresh: a receives the faces, b is the blur's partner.
struct ProbeRenderData
{
    Hash128 key;
    bool available = false;
    RenderTexture* a = nullptr;
    RenderTexture* b = nullptr;
    bool ownsTextures = true;
};

enum ReflectionProbeRequestType
{
    kProbeRequestRenderFaces = 0,
    kProbeRequestConvolveFirst = 1,
    kProbeRequestConvolveRestAndFinish = 2,
    kProbeRequestEverything = 3,
};

struct ReflectionProbeRefreshRequest
{
    ReflectionProbe* probe = nullptr;
    int32_t faceMask = 63;
    int32_t type = kProbeRequestRenderFaces;
};

class ReflectionProbes
{
public:
    ReflectionProbes();
    ~ReflectionProbes();

    void AddProbe(ReflectionProbe& probe);
    // The probe leaves the list with its queued requests (a request never outlives its probe) and its cubemap pair
    // goes back to the cache.
    void RemoveProbe(ReflectionProbe& probe);
    bool IsEnabled(const ReflectionProbe& probe) const;
    const dynamic_array<ReflectionProbe*>& GetEnabledProbes() const { return m_EnabledProbes; }

    // Schedules a refresh; the probe's render id (the frame it was scheduled in, or its last one when nothing was
    // scheduled).
    int32_t RenderProbe(ReflectionProbe& probe, int32_t timeSlicing, int32_t targetTextureID, bool force);
    void UpdateEveryFrameProbes();
    void RenderAllProbesNow();
    // Runs the waiting immediate requests and the first sliced one; true when that one finished a refresh.
    bool ProcessRefreshRequests(GfxDevice& device);
    void UpdateCullingData();
    void ReleaseRenderData(bool destroyTextures);
    void CopyCullData(ReflectionProbeCullData& out) const;
    const ReflectionProbeCullData& GetCullData() const { return m_CullData; }
    // The hidden "Reflection Probes Camera", made when it does not resolve; disabled, so no walk renders it.
    Camera* GetProbeCamera();

    void SetDefaultReflection(int32_t textureInstanceID, float intensity);
    int32_t GetDefaultReflectionTextureID() const { return m_DefaultTextureID; }
    float GetDefaultReflectionIntensity() const { return m_DefaultIntensity; }
    Vector4f GetDefaultHDRDecodeValues(const Texture* texture) const;

    size_t GetImmediateRequestCount() const { return m_ImmediateRequests.size(); }
    size_t GetSlicedRequestCount() const { return m_SlicedRequests.size() - m_SlicedFront; }
    const dynamic_array<ProbeRenderData*>& GetRenderDataCache() const { return m_RenderDataCache; }
    int32_t GetRealtimeSettingCache() const { return m_RealtimeSettingCache; }

    // Executing one request (also the rendering steps' entry for tests).
    void ExecuteRequest(GfxDevice& device, const ReflectionProbeRefreshRequest& request);
    ProbeRenderData* GetRenderData(GfxDevice& device, const ReflectionProbe& probe);

private:
    void QueueRequest(int32_t type, ReflectionProbe& probe, int32_t faceMask);
    void RenderFaces(GfxDevice& device, ReflectionProbe& probe, int32_t faceMask);
    void ConvolveFirstLevel(GfxDevice& device, ReflectionProbe& probe);
    void ConvolveRest(GfxDevice& device, ReflectionProbe& probe);
    void Finish(GfxDevice& device, ReflectionProbe& probe);
    ProbeRenderData& RenderDataOf(GfxDevice& device, ReflectionProbe& probe);
    void SetCullingData(ReflectionProbe& probe, int64_t index);
    void RebuildDefaultReflection();

    int32_t m_DefaultTextureID = 0;
    float m_DefaultIntensity = 1.0f;
    int32_t m_ProbeCameraID = 0;
    dynamic_array<ReflectionProbe*> m_EnabledProbes{kMemRenderer};
    int32_t m_RealtimeSettingCache = -1;
    bool m_CanSchedule = true;
    dynamic_array<ProbeRenderData*> m_RenderDataCache{kMemRenderer};
    dynamic_array<ReflectionProbeRefreshRequest> m_ImmediateRequests{kMemRenderer};
    // A queue: requests before m_SlicedFront have run (the array is compacted once it empties).
    dynamic_array<ReflectionProbeRefreshRequest> m_SlicedRequests{kMemRenderer};
    size_t m_SlicedFront = 0;
    ReflectionProbeCullData m_CullData;
};

ReflectionProbes* GetReflectionProbes();
void CreateReflectionProbes();
void DestroyReflectionProbes();
// Whether the global illumination has output yet, asked before an on-awake probe renders; null (no GI runtime)
// answers ready.
void SetGIOutputReadySource(bool (*ready)());

// The frame's refresh, once the off-screen cameras have drawn: every-frame probes scheduled, then the requests run.
void RefreshReflectionProbes(GfxDevice& device);
// The scene update before culling: the probes' boxes and records follow their transforms.
void UpdateReflectionProbeCullingData();

// The texture a probe is sampled from (instance id): baked, custom, or for a realtime probe its target when that
// resolves, else its realtime cube once written, else its baked one. Another mode: "Unknown probe mode: %d", 0.
int32_t GetProbeTextureID(const ReflectionProbe& probe);
Vector4f GetProbeHDRDecodeValues(const ReflectionProbe& probe);
Vector3f GetProbeHalfExtents(const ReflectionProbe& probe);
AABB GetProbeBounds(const ReflectionProbe& probe);
// Where a renderer samples probes: no anchor, its bounds; an anchor holding a cube probe with a culling slot, its
// bounds and that probe forced (index and importance out, truncated to 16 bits; the probe returned); another anchor,
// its position with the renderer's half-extents. The outputs are -1 without a forced probe.
const ReflectionProbe* SelectReflectionProbeAnchor(const Transform* anchor, const AABB& rendererBounds, AABB& sample, int16_t& anchorIndex,
                                                   int16_t& anchorImportance);

// The texture, or the black cube with usedDefault set when it does not resolve.
Texture* ResolveTextureOrDefault(int32_t textureInstanceID, bool& usedDefault);
void ClearNodeReflectionData(NodeReflectionData& data);
// The resolution a probe's cubemap is made at: below 16 raised, above 2048 lowered, each with its warning.
int32_t ClampProbeResolution(int32_t resolution, const ReflectionProbe& probe);
