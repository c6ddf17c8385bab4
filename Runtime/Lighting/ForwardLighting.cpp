#include "Runtime/Lighting/ForwardLighting.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardLightingHooks.h"
#include "Runtime/Foundation/Memory/ThreadAllocationCount.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Lighting/BakedLightmapBinding.h"
#include "Runtime/Lighting/ForwardLightSetup.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/PerDrawLightingBindings.h"
#include "Runtime/Lighting/Probes/LightProbeInterpolation.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Lighting/Probes/ProbeVolumes.h"
#include "Runtime/Lighting/Probes/ReflectionProbes.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Shadows/DirectionalShadowPass.h"
#include "Runtime/Lighting/Shadows/LocalShadowPass.h"
#include "Runtime/Lighting/Shadows/ShadowKeywords.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
// The camera being drawn: its lights, each node's list and each node's roles (kept from camera to camera, so a
// steady scene allocates nothing after its first frame).
struct CameraLighting
{
    ActiveLights lights;
    RendererLightLists lists;
    dynamic_array<ForwardLightsBlock> blocks{kMemRenderer};
    // The camera's copy of the probes' culling data and each node's blended reflection.
    ReflectionProbeCullData reflections;
    dynamic_array<NodeReflectionData> nodeReflections{kMemRenderer};
    // The candidate lights, gathered into the same storage for every camera.
    LightCullingInput candidates{kMemRenderer};
    // Each node's probe anchor, looked up before the preparation jobs.
    dynamic_array<const Transform*> anchors{kMemRenderer};
    // Each node's probe volume record index (-1: none), looked up with the anchors.
    dynamic_array<int32_t> volumes{kMemRenderer};
    bool active = false;
};

// Made once and never destroyed: a destructor run among the static ones would give its blocks back after the
// memory system they came from is gone.
CameraLighting& Current()
{
    static CameraLighting* const s_Current = new CameraLighting();
    return *s_Current;
}

LightCullingCamera CullingCameraOf(const Camera& camera)
{
    LightCullingCamera out;
    out.worldToClip = camera.GetWorldToClipMatrix();
    ExtractProjectionPlanes(out.worldToClip, out.planes);
    out.position = camera.GetPosition();
    out.forward = camera.GetForward();
    out.nearDistance = camera.ProjectionNear();
    out.farDistance = camera.ProjectionFar();
    out.cullingMask = camera.GetCullingMask();
    return out;
}

int32_t PixelLightBudget()
{
    const QualitySettings* quality = QualitySettingsInstance();
    return quality != nullptr ? quality->GetCurrent().pixelLightCount : 4;
}

// What the preparation jobs share: each range of nodes writes only its own nodes' reflections, roles and probe cells.
struct NodePreparation
{
    CameraLighting* current = nullptr;
    const RenderNodeQueue* nodes = nullptr;
    const ForwardLightsSettings* forward = nullptr;
    const LightProbes* probes = nullptr;
    const LightProbeTetrahedraView* cells = nullptr;
    JobRange ranges[kMaxJobsPerParallelFor];
};

void PrepareNodesJob(void* userData, unsigned rangeIndex)
{
    const NodePreparation& preparation = *static_cast<const NodePreparation*>(userData);
    CameraLighting& current = *preparation.current;
    const ForwardLightsSettings& forward = *preparation.forward;
    ForwardLightsSettings probeLit = forward;
    const JobRange& range = preparation.ranges[rangeIndex];
    for (size_t n = size_t(range.start); n < size_t(range.start + range.count); ++n)
    {
        const RenderNode& node = preparation.nodes->nodes[n];
        const int32_t reflectionUsage = node.renderer != nullptr ? node.renderer->GetReflectionProbeUsage() : int32_t(kReflectionProbesOff);
        AABB sample;
        int16_t anchorIndex = -1, anchorImportance = -1;
        SelectReflectionProbeAnchor(current.anchors[n], node.worldBounds, sample, anchorIndex, anchorImportance);
        GetRenderNodeReflectionProbeData(current.reflections, reflectionUsage, sample, anchorIndex, anchorImportance, current.nodeReflections[n]);
        const uint32_t begin = current.lists.Begin(n);
        const ForwardLightsSettings* settings = &forward;
        // A renderer that asks for a probe volume takes the probes at its centre as well: without a volume it is lit
        // as one that blends probes.
        const uint8_t probeUsage = node.renderer != nullptr ? node.renderer->GetLightProbeUsage() : 0;
        if (preparation.cells != nullptr && (probeUsage == 1 || probeUsage == 2))
        {
            int32_t cell = node.renderer->GetLightProbeCell();
            InterpolateLightProbe(preparation.cells, preparation.probes->GetLitProbeData(), preparation.probes->GetProbeCount(),
                                  node.worldBounds.GetCenter(), forward.ambient, cell, probeLit.ambient);
            node.renderer->SetLightProbeCell(cell);
            settings = &probeLit;
        }
        BuildForwardLightsBlock(current.lists.pairs.data() + begin, int(current.lists.End(n) - begin), current.lights, node.layer, node.worldBounds, false,
                                *settings, current.blocks[n]);
    }
}

void PrepareCameraLighting(GfxDevice& device, Camera& camera, const CullResults& results)
{
    CameraLighting& current = Current();
    current.lights.Clear();
    current.lists.Clear();
    current.blocks.resize_uninitialized(0);
    RenderSettings* settings = GetRenderSettings();
    LightManager* manager = GetLightManager();
    current.active = settings != nullptr || (manager != nullptr && manager->Count() > 0);
    if (!current.active)
        return;
    ForwardLightsSettings forward;
    forward.maxPixelLights = PixelLightBudget();
    forward.ambient.SetZero();
    if (settings != nullptr)
    {
        settings->SetupAmbientShaderGlobals(device);
        forward.ambient = settings->GetAmbientProbeInUse();
    }
    if (manager != nullptr)
    {
        manager->ProcessTransformChanges();
        CullCameraLights(manager->GetLights(), CullingCameraOf(camera), current.lights, current.candidates);
    }
    ComputeRendererLightLists(results.nodes, current.lights, current.lists);
    const size_t nodeCount = results.nodes.nodes.size();
    current.blocks.resize_uninitialized(nodeCount);
    // Renderers that use light probes take the probes' lighting at their centre in place of the ambient probe.
    LightmapSettings* lightmaps = LightmapSettings::Instance();
    const LightProbes* probes = lightmaps != nullptr ? lightmaps->GetLightProbes() : nullptr;
    const LightProbeTetrahedraView* cells = probes != nullptr ? probes->GetTetrahedra() : nullptr;
    if (const ReflectionProbes* reflectionProbes = GetReflectionProbes())
        reflectionProbes->CopyCullData(current.reflections);
    else
    {
        current.reflections.bounds.resize_uninitialized(0);
        current.reflections.data.resize_uninitialized(0);
        current.reflections.defaultReflection = MakeDefaultReflection(BuiltinTextures::BlackCubeTextureId(), Vector4f(1, 1, 0, 0));
    }
    current.nodeReflections.resize_uninitialized(nodeCount);
    // Probe anchors are looked up here: a lookup may load a stored object, which only the main thread may do.
    current.anchors.resize_uninitialized(nodeCount);
    current.volumes.resize_uninitialized(nodeCount);
    const bool volumes = ProbeVolumesUsable();
    for (size_t n = 0; n < nodeCount; ++n)
    {
        const Renderer* renderer = results.nodes.nodes[n].renderer;
        const int32_t anchorID = renderer != nullptr ? renderer->GetProbeAnchorID() : 0;
        current.anchors[n] = anchorID != 0 ? dynamic_cast<const Transform*>(PPtrBase::Resolve(anchorID)) : nullptr;
        current.volumes[n] = volumes && renderer != nullptr ? FindRendererProbeVolumeIndex(*renderer) : -1;
    }
    NodePreparation preparation;
    preparation.current = &current;
    preparation.nodes = &results.nodes;
    preparation.forward = &forward;
    preparation.probes = probes;
    preparation.cells = cells;
    const int rangeCount = SplitJobRanges(preparation.ranges, int(nodeCount), ForwardPreparationRangeCount(int(nodeCount)));
    if (rangeCount <= 1)
    {
        if (rangeCount == 1)
            PrepareNodesJob(&preparation, 0);
        return;
    }
    JobWaitHandle handle;
    SubmitJobForEach(handle, &PrepareNodesJob, &preparation, rangeCount, nullptr);
    WaitForJobCompletion(handle);
}

ForwardLightingAllocationCount s_Allocations;

// Every camera's set-up is counted, so that a run can show what the lighting allocates per camera and frame.
void BeginCamera(GfxDevice& device, Camera& camera, const CullResults& results)
{
    const uint64_t before = ThreadAllocationCount();
    PrepareCameraLighting(device, camera, results);
    s_Allocations.allocations += ThreadAllocationCount() - before;
    ++s_Allocations.cameras;
}
}  // namespace

ForwardLightingAllocationCount ForwardLightingAllocations()
{
    return s_Allocations;
}

int ForwardPreparationRangeCount(int nodeCount)
{
    return nodeCount <= 0 ? 0 : CalculateJobCountWithMinIndicesPerJob(nodeCount, kMinNodesPerForwardPreparationJob);
}

namespace
{
int AdditionalLightCount(const CullResults&, int32_t nodeIndex)
{
    const CameraLighting& current = Current();
    if (!current.active || nodeIndex < 0 || size_t(nodeIndex) >= current.blocks.size())
        return 0;
    return current.blocks[size_t(nodeIndex)].pixelLightCount;
}

// A base pass of a renderer with a realtime lightmap samples it; every other draw keeps its keywords.
void BindNodeRealtimeLightmap(GfxDevice& device, ShaderKeywordSet& keywords, const CullResults& results, int32_t nodeIndex)
{
    const Renderer* renderer = nodeIndex >= 0 && size_t(nodeIndex) < results.nodes.nodes.size() ? results.nodes.nodes[size_t(nodeIndex)].renderer : nullptr;
    const LightmapSettings* lightmaps = LightmapSettings::Instance();
    if (renderer == nullptr || lightmaps == nullptr || renderer->GetLightmapIndexDynamic() >= kLightmapIndexNotLightmapped)
        return;
    BindRealtimeLightmap(device, lightmaps->GetSharedData().tables, renderer->GetLightmapIndexDynamic(), renderer->GetLightmapSTDynamic(), keywords);
}

// A base pass of a renderer lit by a probe volume samples the volume's texture; every other draw keeps its keywords.
void BindNodeProbeVolume(GfxDevice& device, ShaderKeywordSet& keywords, int32_t nodeIndex)
{
    const CameraLighting& current = Current();
    const int32_t volume = size_t(nodeIndex) < current.volumes.size() ? current.volumes[size_t(nodeIndex)] : -1;
    const ProbeVolumeManager* manager = GetProbeVolumeManager();
    if (volume < 0 || manager == nullptr || size_t(volume) >= manager->GetGpuRecords().size())
        return;
    BindProbeVolume(device, &manager->GetGpuRecords()[size_t(volume)], keywords);
}

void SetupPass(GfxDevice& device, ShaderKeywordSet& keywords, const CullResults& results, int32_t nodeIndex, int32_t addIndex)
{
    const CameraLighting& current = Current();
    if (!current.active || nodeIndex < 0 || size_t(nodeIndex) >= current.blocks.size())
    {
        // No lighting for this camera: a base pass sees no light.
        ForwardLightsBlock none;
        none.sh.SetZero();
        SetupForwardBaseLights(device, keywords, none);
        SetupObjectSH(device, none.sh);
        return;
    }
    const ForwardLightsBlock& block = current.blocks[size_t(nodeIndex)];
    if (addIndex < 0)
    {
        SetupForwardBaseLights(device, keywords, block);
        SetupObjectSH(device, block.sh);
        BindReflectionProbes(device, current.nodeReflections[size_t(nodeIndex)]);
        BindNodeRealtimeLightmap(device, keywords, results, nodeIndex);
        BindNodeBakedLightmap(device, keywords, results, nodeIndex);
        BindNodeProbeVolume(device, keywords, nodeIndex);
        return;
    }
    if (addIndex >= block.pixelLightCount)
        return;
    const float fade = addIndex == block.pixelLightCount - 1 ? block.pixelFade : 1.0f;
    SetupForwardAddLight(device, keywords, *block.lights[addIndex]->shared, block.occlusion[addIndex] * fade);
    BindLocalLightShadow(device, keywords, *block.lights[addIndex]->shared);
}

DeferredLight DeferredLightOf(const ActiveLight& active, int32_t index, bool main)
{
    const SharedLightData& shared = *active.shared;
    DeferredLight light;
    light.type = active.type;
    // Every light this engine has is realtime: mode 0, lighting every pixel the G-buffer drew.
    light.lightingMode = 0;
    light.cullingMask = active.cullingMask;
    light.crossesNearPlane = active.crossesNearPlane;
    light.crossesFarPlane = active.crossesFarPlane;
    light.shadowed = MainDirectionalShadowLight() == &shared;
    light.shadowType = shared.settings.shadows.m_Type;
    light.shadowStrength = shared.settings.shadows.m_Strength;
    light.screenRect = active.screenRect;
    light.position = shared.GetPosition();
    light.forward = shared.GetForward();
    light.range = shared.GetEffectiveRange();
    light.spotCotangent = shared.spotCotangent;
    light.color = shared.GetActiveColor();
    light.localToWorld = shared.localToWorld;
    light.index = index;
    light.main = main;
    return light;
}

// The deferred loops' lights: every active light with its light object, the main light last.
void CollectDeferredLights(dynamic_array<DeferredLight>& out)
{
    out.resize_uninitialized(0);
    const CameraLighting& current = Current();
    if (!current.active)
        return;
    const ActiveLights& lights = current.lights;
    const size_t first = lights.hasMainLight ? 1 : 0;
    for (size_t i = first; i < lights.lights.size(); ++i)
        if (lights.lights[i].shared != nullptr)
            out.push_back(DeferredLightOf(lights.lights[i], int32_t(i), false));
    if (lights.hasMainLight && !lights.lights.empty() && lights.lights[0].shared != nullptr)
        out.push_back(DeferredLightOf(lights.lights[0], 0, true));
}

void SetupDeferredLightPass(GfxDevice& device, ShaderKeywordSet& keywords, const DeferredLight& light)
{
    const CameraLighting& current = Current();
    if (light.index < 0 || size_t(light.index) >= current.lights.lights.size() || current.lights.lights[size_t(light.index)].shared == nullptr)
        return;
    const SharedLightData& shared = *current.lights.lights[size_t(light.index)].shared;
    SetLightKeywords(shared, keywords);
    // The main light's map belongs to one light; a spot or point light reads its own map as its additive pass does,
    // and every other light draws unshadowed.
    if (light.shadowed)
        return;
    if (light.type == kDeferredLightSpot || light.type == kDeferredLightPoint)
        BindLocalLightShadow(device, keywords, shared);
    else
        ClearShadowKeywords(keywords);
}

// The ambient colour of the deferred loops: the flat ambient (sky) colour as stored; none without render settings.
ColorRGBAf SceneAmbientColor()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetAmbientSkyColor() : ColorRGBAf(0, 0, 0, 0);
}

// The frame's cube probes from the probes' culling data; the default reflection is the scene's cubemap when it has
// one.
void CollectDeferredReflections(dynamic_array<DeferredReflectionProbe>& probes, DeferredDefaultReflection& sky)
{
    probes.resize_uninitialized(0);
    sky = DeferredDefaultReflection();
    const RenderSettings* settings = GetRenderSettings();
    const int32_t id = settings != nullptr ? settings->GetDefaultReflectionInstanceID() : 0;
    if (const Texture* texture = id != 0 ? dynamic_cast<Texture*>(PPtrBase::Resolve(id)) : nullptr)
        sky.textureID = texture->GetTextureID();
    const ReflectionProbes* manager = GetReflectionProbes();
    if (manager == nullptr)
        return;
    const ReflectionProbeCullData& data = manager->GetCullData();
    for (size_t i = 0; i < data.bounds.size() && i < data.data.size(); ++i)
    {
        const ReflectionProbeRecord& record = data.data[i];
        DeferredReflectionProbe probe;
        probe.center = data.bounds[i].GetCenter();
        probe.halfExtents = data.bounds[i].GetExtent();
        probe.blendDistance = record.blendDistance;
        probe.importance = int16_t(record.importance);
        probe.boxProjection = record.boxProjection;
        probe.textureID = record.textureID;
        probe.hdrDecode = record.hdrDecode;
        probe.position = record.localToWorld.GetPosition();
        probes.push_back(probe);
    }
}

void EndCamera()
{
    EndMainDirectionalShadow();
    EndLocalShadows();
    CameraLighting& current = Current();
    current.lights.Clear();
    current.active = false;
}
}  // namespace

void ProcessLightTransformChanges()
{
    if (LightManager* manager = GetLightManager())
        manager->ProcessTransformChanges();
}

void InstallForwardLighting()
{
    static const ForwardLightingHooks kHooks = {&BeginCamera, &AdditionalLightCount, &SetupPass, &EndCamera};
    SetForwardLightingHooks(&kHooks);
    static const DeferredLightingHooks kDeferredHooks = {&CollectDeferredLights, &SetupDeferredLightPass,
                                                         &CollectDeferredReflections, &SceneAmbientColor};
    SetDeferredLightingHooks(&kDeferredHooks);
    InstallDirectionalShadows();
    InstallLocalShadows();
    // Moved lights refresh their matrices in the scene update before culling, once per frame.
    CallbackList<>& update = GetCameraCallbackLists().sceneUpdateForRendering;
    update.Unregister(&ProcessLightTransformChanges);
    update.Register(&ProcessLightTransformChanges);
    update.Unregister(&UpdateProbeVolumes);
    update.Register(&UpdateProbeVolumes);
    update.Unregister(&UpdateReflectionProbeCullingData);
    update.Register(&UpdateReflectionProbeCullingData);
    CallbackList<GfxDevice&>& offscreen = GetCameraCallbackLists().afterOffscreenCameras;
    offscreen.Unregister(&RefreshReflectionProbes);
    offscreen.Register(&RefreshReflectionProbes);
}
