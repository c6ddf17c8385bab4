/*
 * Draws a camera's halos as one dynamic vertex chunk. DrawHalos updates positions, culls and
 * counts, then copies the remaining halos into batches whose vertices are written by geometry jobs
 * while the material pass is prepared. Its two walks over the list must apply the same test,
 * because the first sizes the block that the second fills. The material is remembered by instance
 * id between calls.
 */
#include "Runtime/Camera/HaloDrawing.h"
#include <cstring>
#include <new>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/HaloGeometry.h"
#include "Runtime/Camera/HaloList.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Shaders/Material.h"

namespace
{
enum
{
    kHalosPerBatch = 64,
    kHaloChannels = 13,   // position, colour, first texture coordinate
};

int32_t s_HaloMaterial = 0;

// Holds copies of the camera data and the halos, so the jobs do not read the shared list.
struct HaloBatch
{
    HaloBuildCamera camera;
    int count;
    Halo halos[kHalosPerBatch];
};

void FillBatch(GeometryJobData* entry)
{
    const HaloBatch& batch = *static_cast<const HaloBatch*>(entry->userData);
    HaloVertex* out = static_cast<HaloVertex*>(entry->vertexData);
    // Without vertex memory the batch writes nothing.
    if (out == nullptr)
        return;
    for (int i = 0; i < batch.count; ++i)
        BuildHaloVertices(batch.halos[i], batch.camera, out + i * kHaloVertexCount);
}

void FreeBlock(void* entries)
{
    // The entries sit at the start of the shared block, so this one free releases the batches as
    // well.
    VELMO_FREE(kMemTempJobAlloc, entries);
}

Material* HaloMaterial()
{
    GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    if (settings == nullptr)
        return nullptr;
    // Keeping an id instead of a pointer means a material that no longer resolves comes back as
    // null and is made anew below.
    Material* material = s_HaloMaterial != 0 ? dynamic_cast<Material*>(PPtrBase::Resolve(s_HaloMaterial)) : nullptr;
    EnsureBuiltinShaderMaterial(settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo), material, 1);
    s_HaloMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
}  // namespace

void ForgetHaloMaterial()
{
    // Drops the id only; the material itself is not destroyed here.
    s_HaloMaterial = 0;
}

void DrawHalos(GfxDevice& device, const Camera& camera, PassShaderState& passState)
{
    HaloList& list = GetHaloList();
    if (list.IsEmpty() || camera.GetReplacementShader() != nullptr)
        return;
    Material* material = HaloMaterial();
    if (material == nullptr)
        return;

    const Matrix4x4f worldToView = camera.ComputeWorldToCameraMatrix();
    const uint32_t cullingMask = camera.GetCullingMask();
    int drawn = 0;
    for (Halo& halo : list.GetHalos())
    {
        // A halo without a transform keeps the world position it already has.
        if (halo.transform != nullptr)
            halo.worldPosition = halo.transform->ComputeWorldPosition();
        // Written back to the list because the second walk repeats the test with it. The camera
        // looks down negative z: a halo of size 2 at z -1.5 is skipped, one at z -3 is drawn.
        halo.viewPosition = worldToView.MultiplyPoint3(halo.worldPosition);
        // Within its own radius or behind the camera, or on a layer the camera does not draw.
        if (halo.viewPosition.z > -halo.size || (halo.layerMask & cullingMask) == 0)
            continue;
        ++drawn;
    }
    if (drawn == 0)
        return;

    // One block for every batch, the job entries first: the clean-up after the jobs frees it through them.
    const int batchCount = (drawn + kHalosPerBatch - 1) / kHalosPerBatch;
    // Rounds the entries' size up so the batches behind them start aligned: 40 bytes with an
    // alignment of 16 become (40 + 15) / 16 * 16 = 48.
    const size_t entryBytes = (sizeof(GeometryJobData) * size_t(batchCount) + alignof(HaloBatch) - 1) / alignof(HaloBatch) * alignof(HaloBatch);
    uint8_t* block = static_cast<uint8_t*>(VELMO_MALLOC(kMemTempJobAlloc, entryBytes + sizeof(HaloBatch) * size_t(batchCount)));
    GeometryJobData* entries = reinterpret_cast<GeometryJobData*>(block);
    HaloBatch* batches = reinterpret_cast<HaloBatch*>(block + entryBytes);
    HaloBuildCamera build;
    build.position = camera.GetPosition();
    build.stereo = camera.IsStereoEnabled();
    build.linearColorSpace = GetActiveColorSpace() != 0;
    int b = 0;
    for (const Halo& halo : list.GetHalos())
    {
        if (halo.viewPosition.z > -halo.size || (halo.layerMask & cullingMask) == 0)
            continue;
        // Counts kept halos only, so number 64 opens batches[1]. Since b ends at drawn, exactly
        // batchCount batches are constructed.
        if (b % kHalosPerBatch == 0)
        {
            HaloBatch* batch = new (&batches[b / kHalosPerBatch]) HaloBatch();
            batch->camera = build;
            batch->count = 0;
        }
        HaloBatch& batch = batches[b / kHalosPerBatch];
        batch.halos[batch.count++] = halo;
        ++b;
    }
    // Filled in last, when each batch's count is final; the last batch may hold fewer than 64.
    for (int i = 0; i < batchCount; ++i)
        entries[i] = GeometryJobData{nullptr, nullptr, batches[i].count * kHaloVertexCount, 0, int32_t(sizeof(HaloVertex)), &batches[i]};
    DynamicVBOChunkHandle chunk;
    // From here the block belongs to the jobs and FreeBlock, so the entries and batches must not
    // be touched again.
    device.ScheduleDynamicVBOGeometryJobs(&FillBatch, &FreeBlock, nullptr, entries, batchCount, kPrimitiveTriangleStrip, &chunk);

    SavedDeviceMatrices matrices(device);
    const int channels = material->PreparePass(0, passState);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // Without stereo the vertices are already in view space, so the view matrix must not be
    // applied twice. In stereo the device keeps its own.
    if (!build.stereo)
        device.SetViewMatrix(Matrix4x4f::identity);
    // Completed before the early return, so a failed pass does not leave the jobs pending.
    device.CompleteDynamicVBOGeometryJobs();
    if (channels == -1)
        return;
    VertexFormat* format = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(kHaloChannels));
    // A pass that reports no channels is given the full halo layout.
    const uint32_t required = channels != 0 ? uint32_t(channels) : uint32_t(kHaloChannels);
    GfxDevice::DynamicVertexBuffers(device).DrawChunk(chunk, required, kHaloChannels, format->GetDeclaration(required, nullptr, true), nullptr, 0);
}
