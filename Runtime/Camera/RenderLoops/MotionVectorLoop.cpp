/*
 * Renders screen motion in two layers: a full-screen quad gives each pixel the motion caused by
 * the camera, then selected objects draw their own motion over it. RunMotionVectorLoop makes sure
 * of the shader, the stack and the texture before it binds anything, then builds a sorted entry
 * list from the culling results and draws it. Frame-to-frame state lives outside this code:
 * renderers supply their earlier world matrices, and the camera supplies the earlier
 * view-projection and receives the current one at the end. The caller's target and camera set-up
 * are restored before the texture is published.
 */
#include "Runtime/Camera/RenderLoops/MotionVectorLoop.h"
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingPass.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
int32_t s_MaterialId = 0;
// The last shader reported for lacking an object pass, so a broken shader is reported once, not every frame.
int32_t s_ReportedShader = 0;
// Fixed positions in the built-in shader; MotionVectorMaterial asks for at least three passes so
// that index 2 exists.
constexpr int kCameraPassReusedDepth = 1, kCameraPassOwnDepth = 2;

CachedShaderPropertyId s_HasLastPositionData("_HasLastPositionData"), s_ForceNoMotion("_ForceNoMotion"), s_PreviousM("_PreviousM"),
    s_PreviousVP("_PreviousVP"), s_NonJitteredVP("_NonJitteredVP"), s_DepthBias("_MotionVectorDepthBias"),
    s_MotionVectorsTexture("_CameraMotionVectorsTexture");

// A node without a renderer has no motion setting and no earlier matrix, so it counts as
// camera-only and gets no entry.
uint8_t MotionModeOf(const RenderNode& node)
{
    return node.renderer != nullptr ? node.renderer->GetMotionVectors() : uint8_t(kMotionVectorsCameraOnly);
}

// The tolerance is absolute for each element: a shift from 0 to 0.000005 is no motion, one to
// 0.00002 is. Near 1000, neighbouring floats lie about 0.00006 apart, so there the smallest
// possible change counts as motion. A NaN difference fails the comparison and passes as equal.
bool NearlyEqual(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > 1e-5f)
            return false;
    return true;
}

// Keeps the sign and the upper seven exponent bits, a coarse bucket in which distances span a
// factor of four: 0.5 up to 2 gives 0x3F, 2 up to 8 gives 0x40. Negative values have the top bit
// set and so sort after positive ones. The copy through memcpy avoids reading a float through an
// integer pointer.
uint32_t TopByte(float distance)
{
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof(bits));
    return bits >> 24;
}

void StoreGlobalMatrix(int32_t id, const Matrix4x4f& value)
{
    if (gPassShaderState != nullptr && gPassShaderState->m_GlobalProperties != nullptr)
        gPassShaderState->m_GlobalProperties->StoreMatrix(id, value, 0);
}

// The camera's own motion over the whole motion texture, then each entry's object over it.
void DrawMotion(GfxDevice& device, Camera& camera, const CullResults& results, Material& builtin, bool ownDepth,
                const dynamic_array<MotionVectorEntry>& entries)
{
    // Must not be null here; RunMotionVectorLoop has checked it.
    PassShaderState& passState = *gPassShaderState;
    {
        // The block limits the orthographic set-up to the quad: the saved matrices have to be back
        // before the objects below are drawn with the camera's view.
        SavedDeviceMatrices matrices(device);
        SetupOrthoProjection(device, -1.0f, camera.GetFar());
        const int channels = builtin.PreparePass(ownDepth ? kCameraPassOwnDepth : kCameraPassReusedDepth, passState);
        // The quad lies just beyond the near plane so that it is not clipped: with a near distance
        // of 0.3 it is drawn at 0.3003.
        if (channels != -1)
            DrawFullScreenLightQuad(device, camera, Vector4f(0.0f, 0.0f, 1.0f, 1.0f), camera.GetNear() * 1.001f, uint32_t(channels));
    }
    DrawBatcher batcher(device, results.nodes, false);
    batcher.ResetDrawState();
    for (const MotionVectorEntry& entry : entries)
    {
        const VisibleDrawRecord& record = results.records[size_t(entry.record)];
        const RenderNode& node = results.nodes.nodes[size_t(record.nodeIndex)];
        batcher.SetNodeLODFade(node.lodFade);
        batcher.SetOddNegativeScale((node.transformType & kTransformOddNegativeScale) != 0);
        // A pass that cannot be applied drops this entry alone; its pixels keep the camera's
        // motion.
        if (batcher.ApplyPass(*entry.material, entry.pass, passState) == -1)
            continue;
        DynamicPropertySheet& sheet = batcher.GetSheet();
        // A mesh whose vertices moved draws from its last positions (texture coordinate set 3) to its current ones.
        sheet.StoreFloat(s_HasLastPositionData, 0, node.hasLastPositions ? 1.0f : 0.0f);
        sheet.StoreFloat(s_ForceNoMotion, 0, MotionModeOf(node) == kMotionVectorsForceNone ? 1.0f : 0.0f);
        sheet.StoreFloat(s_DepthBias, 0, -0.001f);
        sheet.StoreMatrix(s_PreviousM, entry.previousModel, 0);
        batcher.Add(record.nodeIndex, record.subMesh);
        // Flushed for each entry, because the sheet holds values of this one object. Two objects
        // in a batch would share a single previous matrix.
        batcher.Flush();
    }
    batcher.Flush();
}
}  // namespace

bool MotionVectorsSupported()
{
    GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    if (settings == nullptr)
        return false;
    const BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors);
    // A setting that is switched off is treated like a missing shader.
    Shader* shader = builtin.m_Mode != 0 ? builtin.m_Shader.Get() : nullptr;
    return shader != nullptr && shader->IsSupported() && GraphicsCapsInstance().supportsRenderTextureFormat[kRTFormatRGHalf];
}

Material* MotionVectorMaterial(int32_t& objectPass)
{
    // Set first, so that each null return leaves an invalid pass index behind.
    objectPass = -1;
    Material* material = CachedBuiltinMaterial(kBuiltinShaderMotionVectors, s_MaterialId, 3);
    if (material == nullptr)
        return nullptr;
    int32_t passes[8];
    if (MaterialPassesOfType(material, kMotionVectorPassType, passes) == 0)
    {
        const int32_t shader = material->GetShader()->GetInstanceID();
        if (s_ReportedShader != shader)
        {
            s_ReportedShader = shader;
            VELMO_LOG_ERROR("The motion vector shader has no \"MotionVectors\" pass: cameras draw no motion vectors");
        }
        return nullptr;
    }
    // A success forgets the reported shader, so if the same shader loses its pass later, the error
    // is logged again.
    s_ReportedShader = 0;
    objectPass = passes[0];
    return material;
}

Matrix4x4f PreviousWorldMatrixOf(const CullResults& results, int32_t nodeIndex, int32_t frame)
{
    const RenderNode& node = results.nodes.nodes[size_t(nodeIndex)];
    // The stored previous matrix fits only the frame of the move. For a renderer that moved in
    // frame 10, frame 10 gets the matrix from before the move and frame 11 the current one, which
    // means no motion.
    if (node.renderer == nullptr || node.renderer->GetTransformFrame() != frame)
        return node.localToWorld;
    return node.renderer->GetPreviousWorldMatrix();
}

bool CompareMotionVectorEntries(const CullResults& results, const MotionVectorEntry& a, const MotionVectorEntry& b)
{
    const VisibleDrawRecord& ra = results.records[size_t(a.record)];
    const VisibleDrawRecord& rb = results.records[size_t(b.record)];
    const RenderNode& na = results.nodes.nodes[size_t(ra.nodeIndex)];
    const RenderNode& nb = results.nodes.nodes[size_t(rb.nodeIndex)];
    if (na.sortingKey != nb.sortingKey)
        return na.sortingKey < nb.sortingKey;
    if (ra.queue != rb.queue)
        return ra.queue < rb.queue;
    // Near buckets come first, but only coarsely: distances 1 and 3 fall into 0x3F and 0x40 and
    // are ordered here, while 3 and 7 share 0x40 and go on to the instance ID, which keeps the
    // records of one renderer together.
    if (TopByte(ra.distance) != TopByte(rb.distance))
        return TopByte(ra.distance) < TopByte(rb.distance);
    // The renderer stands for its geometry: this project's geometry key, stable from run to run.
    if (na.instanceID != nb.instanceID)
        return na.instanceID > nb.instanceID;
    // Reached only by records with the same instance ID; here the larger exact distance comes
    // first, against the direction of the buckets.
    if (ra.distance != rb.distance)
        return ra.distance > rb.distance;
    if (na.sortingEntry != nb.sortingEntry)
        return na.sortingEntry > nb.sortingEntry;
    // The record index is unique, so no two entries tie and std::sort, which is not stable, gives
    // the same order each time.
    return a.record < b.record;
}

void BuildMotionVectorEntries(const CullResults& results, size_t begin, size_t end, Material& builtin, int32_t builtinPass, int32_t frame,
                              dynamic_array<MotionVectorEntry>& entries)
{
    entries.resize_uninitialized(0);
    // The range may reach past the records; a begin at or beyond the end gives an empty list.
    end = std::min(end, results.records.size());
    for (size_t r = begin; r < end; ++r)
    {
        const VisibleDrawRecord& record = results.records[r];
        const RenderNode& node = results.nodes.nodes[size_t(record.nodeIndex)];
        const uint8_t mode = MotionModeOf(node);
        // Tested before the material is looked at, so a camera-only renderer gets no entry even
        // when its shader has a motion pass.
        if (mode == kMotionVectorsCameraOnly)
            continue;
        int32_t ownPasses[8];
        const bool ownPass = MaterialPassesOfType(record.material, kMotionVectorPassType, ownPasses) > 0;
        const Matrix4x4f previous = PreviousWorldMatrixOf(results, record.nodeIndex, frame);
        // A node whose vertices moved has motion however its matrix stayed.
        if (!node.hasLastPositions && !ownPass && mode != kMotionVectorsForceNone && NearlyEqual(previous, node.localToWorld))
            continue;
        // Renderers that force no motion arrive here even when they stand still, because they must
        // be drawn to replace the camera's motion beneath them.
        MotionVectorEntry entry{&builtin, builtinPass, int32_t(r), previous};
        if (ownPass)
        {
            entry.material = record.material;
            // Only the first matching pass is drawn, however many the shader has.
            entry.pass = ownPasses[0];
        }
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(),
              [&results](const MotionVectorEntry& a, const MotionVectorEntry& b) { return CompareMotionVectorEntries(results, a, b); });
}

bool RunMotionVectorLoop(GfxDevice& device, Camera& camera, const CullResults& results, size_t opaqueCount)
{
    // Both bits are needed, since the camera's motion is worked out from the depth texture: a mode
    // of 4 alone gives 4 & 5 = 4, not 5, and the loop does not run.
    const uint32_t wanted = kDepthTextureModeDepth | kDepthTextureModeMotionVectors;
    if ((camera.GetDepthTextureMode() & wanted) != wanted || gPassShaderState == nullptr || !MotionVectorsSupported())
        return false;
    int32_t objectPass = -1;
    Material* builtin = MotionVectorMaterial(objectPass);
    CameraStackRenderingState* stack = GetCurrentStackState();
    if (builtin == nullptr || stack == nullptr)
        return false;

    // Has to be read before the assignment at the end of this function hands the camera the
    // current matrix.
    const Matrix4x4f previousVP = camera.GetPreviousViewProjection();
    const Matrix4x4f nonJitteredVP = camera.ComputeDeviceViewProjection();
    // A single-sampled target's depth holds the scene already; else the texture takes a depth buffer of its own,
    // filled by the camera pass from the depth texture.
    RenderTexture* target = camera.GetCurrentTargetTexture();
    const bool ownDepth = target == nullptr || target->GetAntiAliasing() >= 2 || target->GetDepthSurface() == nullptr;
    const int32_t width = target != nullptr ? target->GetWidth() : device.GetCurrentTargetWidth();
    const int32_t height = target != nullptr ? target->GetHeight() : device.GetCurrentTargetHeight();
    RenderTexture* motion = stack->GetBuiltinTemporary(kMotionVectorsTemporary, width, height, ownDepth ? 2 : 0, kRTFormatRGHalf, 0, 1, 1);
    if (motion == nullptr)
        return false;
    motion->SetObjectName("Camera MotionVectors");
    motion->AssignFilterMode(0);
    // Leaving here is still free of side effects on the bound target, because nothing has been
    // bound yet.
    if (!motion->Create())
        return false;
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = motion->GetColorSurface();
    // target may be null, but then ownDepth is true and the second branch is not evaluated.
    setup.depth = ownDepth ? motion->GetDepthSurface() : target->GetDepthSurface();
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, width, height});
    // No motion where the camera pass cannot draw; a depth buffer of its own starts empty. A reused depth is kept.
    device.Clear(ownDepth ? kGfxClearColor | kGfxClearDepth : kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);

    // Renderers keep their last positions while cameras draw motion vectors.
    MeshRenderer::NoteMotionVectorsDrawn(GetEngineFrameCount());
    // Both matrices must be in the global properties before DrawMotion, as the quad and the
    // objects share them.
    StoreGlobalMatrix(s_PreviousVP, previousVP);
    StoreGlobalMatrix(s_NonJitteredVP, nonJitteredVP);
    dynamic_array<MotionVectorEntry> entries(kMemTempAlloc);
    BuildMotionVectorEntries(results, 0, opaqueCount, *builtin, objectPass, GetEngineFrameCount(), entries);
    DrawMotion(device, camera, results, *builtin, ownDepth, entries);

    RenderTexture::MakeActiveTarget(target);
    SetupCameraRender(device, camera);
    PublishDeferredTexture(s_MotionVectorsTexture, motion->GetTextureID());
    // The matrix without jitter is kept, so a camera that stands still gives equal matrices in
    // successive frames and shows no motion. The early returns above leave the camera's stored
    // matrix alone.
    camera.AssignCurrentViewProjection(nonJitteredVP);
    return true;
}
