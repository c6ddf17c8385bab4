// The G-buffer stage of the deferred shading loop: which records it draws, its targets and their clears, and the
// records' deferred passes with the stencil bits the lights test.
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStereo.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/Camera/RenderLoops/ForwardLightingHooks.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedDeviceData.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Lightmap indices below this count as baked. 0xFFFE itself does not, yet it still differs from
// kNoLightmap, which matters to the shadow mask test in SplitDeferredObjects.
constexpr uint16_t kNotLightmapped = 0xFFFE;
constexpr uint16_t kNoLightmap = 0xFFFF;

// Null for no material, no runtime shader or an active index outside the sub-shader list;
// MaterialPassesOfType then finds no passes, so the record goes to the forward list.
const RuntimeSubShader* ActiveSubShader(const Material* material)
{
    Shader* shader = material != nullptr ? material->ShaderOrErrorShader() : nullptr;
    RuntimeShader* form = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (form == nullptr || form->activeSubShader < 0 || form->activeSubShader >= form->SubShaderCount())
        return nullptr;
    return &form->GetSubShader(form->activeSubShader);
}

// Materials switch passes off by LightMode tag id, so the pass type is first turned into its tag.
// A material without shared data has nothing disabled.
bool PassDisabled(const Material& material, int passType)
{
    if (const SharedMaterialData* shared = material.GetSharedData())
    {
        const int32_t tag = ShaderTagNames::LightModeTagIds()[passType];
        for (int32_t disabled : shared->m_DisabledPasses)
            if (disabled == tag)
                return true;
    }
    return false;
}

}  // namespace

// Writes pass indices in shader order and returns how many, at most 8; further matches are
// dropped. The split and the draw both ask this function, so they agree on which records have a
// deferred pass.
int MaterialPassesOfType(const Material* material, int passType, int32_t passes[8])
{
    const RuntimeSubShader* subShader = ActiveSubShader(material);
    if (subShader == nullptr)
        return 0;
    int count = 0;
    for (int32_t p = 0; p < subShader->passCount && size_t(p) < subShader->passes.size() && count < 8; ++p)
        if (subShader->passes[size_t(p)]->state.lightMode == passType && !PassDisabled(*material, passType))
            passes[count++] = p;
    return count;
}

namespace
{
uint16_t StaticLightmapIndex(const RenderNode& node)
{
    return node.renderer != nullptr ? node.renderer->GetLightmapIndex() : kNoLightmap;
}

// A renderer that asks for a probe volume (usage 2) is lit as one that blends probes: the deferred passes draw no volume.
bool ProbeLit(const RenderNode& node)
{
    const uint8_t usage = node.renderer != nullptr ? node.renderer->GetLightProbeUsage() : 0;
    return usage == 1 || usage == 2;
}

bool ReceivesShadows(const RenderNode& node)
{
    return node.renderer != nullptr && node.renderer->GetReceiveShadows();
}

// Widens the receiver box to hold this node's world bounds. The box must start inverted, at plus
// and minus infinity, so that the first node sets all six sides.
void Grow(DeferredObjectSplit& out, const RenderNode& node)
{
    const Vector3f centre = node.worldBounds.GetCenter();
    const Vector3f extent = node.worldBounds.GetExtent();
    out.receiverMin = Vector3f(std::min(out.receiverMin.x, centre.x - extent.x), std::min(out.receiverMin.y, centre.y - extent.y),
                               std::min(out.receiverMin.z, centre.z - extent.z));
    out.receiverMax = Vector3f(std::max(out.receiverMax.x, centre.x + extent.x), std::max(out.receiverMax.y, centre.y + extent.y),
                               std::max(out.receiverMax.z, centre.z + extent.z));
    out.receivers = true;
}
}  // namespace

// Returns 0 when no shadow mask is needed, 1 when it gets a fifth G-buffer target, and 2 when
// lightmapped objects must be drawn forward instead. A limit of 4 targets gives 2, a limit of 8
// gives 1.
int DeferredShadowMaskMode(bool shadowMaskNeeded, int maxRenderTargets)
{
    if (!shadowMaskNeeded)
        return 0;
    return maxRenderTargets < 5 ? 2 : 1;
}

// Divides records [begin, end) into deferred and forward ones and gathers the box of shadow
// receivers. Flags are indexed from out.first, while out.forward holds indices into
// results.records.
void SplitDeferredObjects(const CullResults& results, size_t begin, size_t end, float shadowDistance, int shadowMaskMode, bool mainLightDynamicOnly,
                          DeferredObjectSplit& out, int passType)
{
    const float inf = std::numeric_limits<float>::infinity();
    out.receiverMin = Vector3f(inf, inf, inf);
    out.receiverMax = Vector3f(-inf, -inf, -inf);
    out.receivers = false;
    // Clamping end first and then begin to it keeps end - begin from wrapping below zero, so a
    // range past the records gives an empty split.
    end = std::min(end, results.records.size());
    begin = std::min(begin, end);
    out.first = begin;
    out.flags.resize_uninitialized(0);
    out.flags.resize_initialized(end - begin, 0);
    out.forward.resize_uninitialized(0);
    out.forward.reserve(end - begin);
    for (size_t r = begin; r < end; ++r)
    {
        const VisibleDrawRecord& record = results.records[r];
        const RenderNode& node = results.nodes.nodes[size_t(record.nodeIndex)];
        uint8_t& flags = out.flags[r - begin];
        // The record's distance is its depth along the view; the box's reach along the view is bounded by its
        // largest extent.
        const Vector3f extent = node.worldBounds.GetExtent();
        // Half the box's diagonal, so no corner lies further from the centre in any view
        // direction. With extents (3, 4, 0) the reach is 5: at depth 50 an object is beyond a
        // shadow distance of 44 but not one of 46, since its near side may come to 45.
        const float reach = std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z);
        const bool beyond = shadowDistance < record.distance && shadowDistance < record.distance - reach;
        const bool receiver = !beyond && ReceivesShadows(node);
        if (!beyond)
        {
            // Done before the pass test, so objects that end up drawn forward still widen the
            // receiver box.
            flags |= kDeferredWithinShadowDistance;
            if (receiver)
                Grow(out, node);
        }
        int32_t passes[8];
        // These need no flag: DrawGBufferRecords finds no passes for them either and skips them.
        if (MaterialPassesOfType(record.material, passType, passes) == 0)
        {
            out.forward.push_back(int32_t(r));
            continue;
        }
        const uint16_t lightmap = StaticLightmapIndex(node);
        const bool baked = lightmap < kNotLightmapped || ProbeLit(node);
        // These have a deferred pass but must not use it: baked objects when the main light is for
        // dynamic ones only and, in mode 2, those with a lightmap index, because no target holds
        // their shadow mask. The flag makes DrawGBufferRecords skip them, so they are not drawn
        // twice.
        if ((mainLightDynamicOnly && baked) || (shadowMaskMode == 2 && lightmap != kNoLightmap))
        {
            flags |= kDeferredDrawnForward;
            out.forward.push_back(int32_t(r));
        }
    }
}

// Targets 2 and 3 take 10 bits per colour channel where the device can, at the price of only 2
// bits of alpha.
int32_t GBufferColorFormat(int target, bool argb2101010Supported)
{
    constexpr int32_t kARGB2101010 = 8;
    if ((target == 2 || target == 3) && argb2101010Supported)
        return kARGB2101010;
    return kRTFormatARGB32;
}

// Lights draw into the camera's own colour surface in HDR, where no target 3 is made; otherwise
// into target 3, or null before it exists.
RenderSurfaceBase* DeferredGBuffer::LightColorSurface() const
{
    if (hdr)
        return cameraColor;
    return targets[3] != nullptr ? targets[3]->GetColorSurface() : nullptr;
}

void BindDeferredTarget(GfxDevice& device, RenderSurfaceBase* color, const DeferredGBuffer& gbuffer)
{
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = color;
    setup.depth = gbuffer.cameraDepth;
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, gbuffer.width, gbuffer.height});
}

namespace
{
void BindTargets(GfxDevice& device, const DeferredGBuffer& gbuffer, int first, int count)
{
    RenderTargetSetup setup;
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        const int t = first + i;
        setup.color[i] = t == 3 && gbuffer.hdr ? gbuffer.cameraColor : gbuffer.targets[t]->GetColorSurface();
    }
    setup.depth = gbuffer.cameraDepth;
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, gbuffer.width, gbuffer.height});
}

// Makes the targets; false (those made stay with the stack, which gives them back) when one cannot be made.
bool MakeGBufferTargets(Camera& camera, int shadowMaskMode, DeferredGBuffer& gbuffer)
{
    CameraStackRenderingState* stack = GetCurrentStackState();
    const GraphicsCaps& caps = GraphicsCapsInstance();
    const bool argb2101010 = caps.supportsRenderTextureFormat[8];
    gbuffer.count = shadowMaskMode == 1 ? 5 : 4;
    for (int t = 0; t < gbuffer.count; ++t)
    {
        if (t == 3 && gbuffer.hdr)
            continue;
        const int type = t == 4 ? kGBufferTemporaryRT4 : kGBufferTemporaryRT0 + t;
        const int32_t format = t == 4 ? kRTFormatARGB32 : GBufferColorFormat(t, argb2101010);
        // RT0 and RT1 in the default colour space, the others linear.
        const uint32_t readWrite = t >= 2 ? 1 : 0;
        RenderTexture* texture = nullptr;
        if (stack != nullptr)
            texture = stack->GetBuiltinTemporary(type, gbuffer.width, gbuffer.height, 0, format, 0, int(readWrite), 1);
        if (texture == nullptr)
            return false;
        texture->SetObjectName(kGBufferName);
        texture->AssignFilterMode(0);
        if (!texture->Create())
            return false;
        gbuffer.targets[t] = texture;
    }
    (void)camera;
    return true;
}
}  // namespace

// Returns the number of pass draws added, so a record with two passes counts twice. It needs the
// split made from the same results, and changes only the passState it is given, which lets each
// job bring its own.
int DrawGBufferRecords(GfxDevice& device, const CullResults& results, size_t begin, size_t end, const DeferredObjectSplit& split,
                       const LightLayerStencilTable& layers, PassShaderState& passState, int passType, bool writeStencil)
{
    GfxStencilState stencilDesc;
    stencilDesc.enabled = true;
    stencilDesc.readMask = 0xFF;
    stencilDesc.writeMask = uint8_t(kGBufferStencilWriteMask);
    // The test always passes and replaces, so a pixel that passes the depth test takes the
    // reference of the object drawn there; the write mask leaves the other stencil bits alone.
    stencilDesc.funcFront = stencilDesc.funcBack = uint8_t(kCompareAlways);
    stencilDesc.passFront = stencilDesc.passBack = 2;  // replace
    const DeviceStencilState* stencil = device.CreateStencilState(stencilDesc);
    const ForwardLightingHooks* lighting = GetForwardLightingHooks();
    int draws = 0;
    {
        DrawBatcher batcher(device, results.nodes, true);
        batcher.ResetDrawState();
        const Material* previousMaterial = nullptr;
        int32_t previousPass = -1;
        uint32_t previousReference = ~0u;
        end = std::min(end, results.records.size());
        // The split covers the loop's records; a job draws a range of them.
        begin = std::max(begin, split.first);
        end = std::min(end, split.first + split.flags.size());
        for (size_t r = begin; r < end; ++r)
        {
            const uint8_t flags = split.flags[r - split.first];
            if ((flags & kDeferredDrawnForward) != 0)
                continue;
            const VisibleDrawRecord& record = results.records[r];
            int32_t passes[8];
            const int passCount = MaterialPassesOfType(record.material, passType, passes);
            if (passCount == 0)
                continue;
            const RenderNode& node = results.nodes.nodes[size_t(record.nodeIndex)];
            const bool baked = StaticLightmapIndex(node) < kNotLightmapped || ProbeLit(node);
            const uint32_t reference =
                GBufferStencilReference(layers, node.layer, baked, (flags & kDeferredWithinShadowDistance) != 0);
            batcher.SetNodeLODFade(node.lodFade);
            for (int i = 0; i < passCount; ++i)
            {
                // Lit nodes carry their own ambient or probe light: each draws alone, as in the forward loop.
                const bool own = lighting != nullptr;
                // A batch goes on only while material, pass and stencil reference stay the same,
                // since all three are device state shared by its draws.
                if (own || record.material != previousMaterial || passes[i] != previousPass || reference != previousReference)
                {
                    // What was gathered must go out before the state changes, or it would be drawn
                    // with the new pass and reference.
                    batcher.Flush(kBatchBreakState);
                    batcher.SetOddNegativeScale((node.transformType & kTransformOddNegativeScale) != 0);
                    // The hook sets keywords for this node only; they are put back after ApplyPass
                    // so that they do not leak into the next node's pass.
                    const ShaderKeywordSet saved = passState.m_Keywords;
                    if (lighting != nullptr)
                        lighting->setupPass(device, passState.m_Keywords, results, record.nodeIndex, -1);
                    batcher.ApplyPass(*record.material, passes[i], passState);
                    passState.m_Keywords = saved;
                    if (writeStencil)
                        device.SetStencilState(stencil, int(reference));
                    previousMaterial = record.material;
                    previousPass = passes[i];
                    previousReference = reference;
                }
                batcher.Add(record.nodeIndex, record.subMesh);
                ++draws;
            }
        }
        batcher.Flush();
    }
    return draws;
}

// Cuts count records into consecutive ranges, at most jobCount of them. For 1000 records, 4 jobs
// and a minimum of 128, perJob is 1000 / 4 + 1 = 251, giving 0-251, 251-502, 502-753 and 753-1000;
// for 100 records the minimum wins and one range holds them all.
void SplitGBufferJobs(size_t count, int jobCount, int minimumPerJob, dynamic_array<GBufferJobRange>& jobs)
{
    jobs.resize_uninitialized(0);
    const size_t perJob = std::max(size_t(std::max(minimumPerJob, 1)), count / size_t(std::max(jobCount, 1)) + 1);
    size_t first = 0;
    // The body runs once even for no records, so there is then one empty range and one job.
    do
    {
        const size_t end = std::min(count, first + perJob);
        jobs.push_back(GBufferJobRange{first, end});
        first = end;
    } while (first < count);
}

namespace
{
// One recording job of the G-buffer: its records, its own copy of the pass state (keywords and properties), the
// number it drew.
struct GBufferJob : GfxAsyncCommandItem
{
    PassShaderState passState;
    size_t first = 0;
    size_t end = 0;
    int draws = 0;
};

struct GBufferJobContext
{
    const CullResults& results;
    const DeferredObjectSplit& split;
    const LightLayerStencilTable& layers;
};

void RunGBufferJob(GfxAsyncCommandItem* item, void* userData)
{
    GBufferJob& job = *static_cast<GBufferJob*>(item);
    const GBufferJobContext& context = *static_cast<const GBufferJobContext*>(userData);
    job.draws = DrawGBufferRecords(*job.device, context.results, job.first, job.end, context.split, context.layers, job.passState);
}
}  // namespace

int DrawGBufferRecordsInJobs(GfxDevice& device, const CullResults& results, size_t begin, size_t end, const DeferredObjectSplit& split,
                             const LightLayerStencilTable& layers)
{
    if (gPassShaderState == nullptr)
        return 0;
    end = std::max(begin, end);
    dynamic_array<GBufferJobRange> ranges(kMemTempAlloc);
    SplitGBufferJobs(end - begin, device.GetJobThreadCount(), device.GetFixedLimit128(), ranges);
    dynamic_array<GfxAsyncCommandItem*> jobs(kMemTempAlloc);
    for (const GBufferJobRange& range : ranges)
    {
        GBufferJob* job = VELMO_NEW(GBufferJob, kMemTempJobAlloc)();
        PassShaderState::CopyFrom(job->passState, *gPassShaderState);
        job->first = begin + range.first;
        job->end = begin + range.end;
        jobs.push_back(job);
    }
    GBufferJobContext context{results, split, layers};
    // The context lives on this stack frame, and the jobs are read and deleted right after, so
    // this relies on all of them having finished when the call returns.
    device.ExecuteAsync(int(jobs.size()), &RunGBufferJob, jobs.data(), &context, JobWaitHandle());
    int draws = 0;
    for (GfxAsyncCommandItem* item : jobs)
    {
        GBufferJob* job = static_cast<GBufferJob*>(item);
        draws += job->draws;
        VELMO_DELETE(job, kMemTempJobAlloc);
    }
    return draws;
}

// Makes and clears the targets, runs the before event, draws, then runs the after event. Returns
// -1 when a target cannot be made, 0 when the camera or the pass state is gone after the first
// event, otherwise the number of draws.
int DrawDeferredGBuffer(GfxDevice& device, Camera& camera, const CullResults& results, size_t begin, size_t end, const DeferredObjectSplit& split,
                        const LightLayerStencilTable& layers, int shadowMaskMode, DeferredGBuffer& gbuffer)
{
    device.SetUserBackfaceMode(false);
    if (!MakeGBufferTargets(camera, shadowMaskMode, gbuffer))
        return -1;
    // Clear flags 4 (nothing) keeps the camera's depth and stencil: only the colours are cleared.
    const uint32_t clear = camera.GetClearFlags() == 4 ? kGfxClearColor : kGfxClearAll;
    // The fifth target is cleared alone because it starts white while the others start at zero,
    // and one clear has one colour. Only colour is cleared here; depth and stencil are left to the
    // main clear.
    if (gbuffer.count == 5)
    {
        RenderTargetSetup rt4;
        rt4.colorCount = 1;
        rt4.color[0] = gbuffer.targets[4]->GetColorSurface();
        rt4.depth = gbuffer.cameraDepth;
        device.SetRenderTargets(rt4);
        device.SetViewport(RectInt{0, 0, gbuffer.width, gbuffer.height});
        device.Clear(kGfxClearColor, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    }
    // In HDR target 3 is the camera's own colour, so only the first three are bound for the clear
    // and what the camera's surface holds is kept.
    const int cleared = gbuffer.hdr ? 3 : 4;
    BindTargets(device, gbuffer, 0, cleared);
    device.Clear(clear, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    if (gbuffer.count > cleared)
        BindTargets(device, gbuffer, 0, gbuffer.count);

    DrawVROcclusionMesh(camera);
    // An event handler may destroy the camera, so it is remembered by id and looked up before it
    // is used again.
    const int32_t id = camera.GetInstanceID();
    RunCameraEvent(camera, kCameraEventBeforeGBuffer);
    if (ResolveCamera(id) == nullptr || gPassShaderState == nullptr)
        return 0;
    // Bound again, as a handler may have left other targets or another viewport.
    BindTargets(device, gbuffer, 0, gbuffer.count);

    const int draws = DrawGBufferRecordsInJobs(device, results, begin, end, split, layers);
    if (Camera* live = ResolveCamera(id))
        RunCameraEvent(*live, kCameraEventAfterGBuffer);
    return draws;
}
