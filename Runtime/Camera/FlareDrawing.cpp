/*
 * Collects the flares a camera can see and draws them as textured quads. DrawFlares updates the
 * occlusion, copies what each visible flare needs into a record and splits the list into runs that
 * share a texture. DrawRun then moves a run's records and elements into one temporary block,
 * schedules a geometry job per flare and draws the resulting chunk. The jobs call
 * BuildFlareVertices and see just that block, which FreeBlock releases. The material's instance ID
 * and the fog source are kept between calls.
 */
#include "Runtime/Camera/FlareDrawing.h"
#include <cstring>
#include <new>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareGeometry.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"

namespace
{
enum
{
    kFlareChannels = 13,   // position, colour, first texture coordinate, as the halos
};

// Instance ID of the lens-flare material, 0 for none; it is resolved again on each draw, so a
// destroyed material is not used.
int32_t s_FlareMaterial = 0;
float (*s_FogDensitySource)() = nullptr;

// A flare as the draw needs it: its texture and its render record.
struct CollectedFlare
{
    Texture* texture;
    FlareRenderRecord record;
};

// Job body for one flare; userData is the record that DrawRun placed in its block. Without vertex
// memory there is nothing to fill, and the job ends.
void FillFlare(GeometryJobData* entry)
{
    const FlareRenderRecord& record = *static_cast<const FlareRenderRecord*>(entry->userData);
    if (entry->vertexData != nullptr)
        BuildFlareVertices(record, static_cast<FlareVertex*>(entry->vertexData));
}

// The entries stand at the start of DrawRun's allocation, so freeing their address releases the
// records and elements behind them too.
void FreeBlock(void* entries)
{
    VELMO_FREE(kMemTempJobAlloc, entries);
}

// Null until the graphics settings are loaded. The ID is written back after each call, because the
// material may have been made, replaced or dropped.
Material* FlareMaterial()
{
    GraphicsSettings* settings = GraphicsSettings::InstanceIfLoaded();
    if (settings == nullptr)
        return nullptr;
    Material* material = s_FlareMaterial != 0 ? dynamic_cast<Material*>(PPtrBase::Resolve(s_FlareMaterial)) : nullptr;
    EnsureBuiltinShaderMaterial(settings->GetBuiltinShaderSettings(kBuiltinShaderLensFlare), material, 1);
    s_FlareMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

FlareCamera OcclusionCamera(const Camera& camera)
{
    FlareCamera out;
    out.camera = &camera;
    out.position = camera.GetPosition();
    out.farClip = camera.GetFar();
    out.worldToView = camera.ComputeWorldToCameraMatrix();
    out.worldToClip = camera.GetWorldToClipMatrix();
    const TimeManager* time = TimeManagerInstance();
    // Outside play mode, or without a time manager, the step is a fixed 1 instead of the frame's
    // delta time.
    out.timeStep = IsPlayingFlag() && time != nullptr ? time->GetActiveTime().deltaTime : 1.0f;
    return out;
}

// Builds and draws one run of flares sharing a texture: one geometry job per flare into one chunk, the elements
// copied beside the records so the jobs read nothing the main thread may change.
void DrawRun(GfxDevice& device, Material& material, PassShaderState& passState, const CollectedFlare* flares, size_t count)
{
    size_t elements = 0;
    for (size_t i = 0; i < count; ++i)
        elements += flares[i].record.elementCount;
    // Rounds the size of the entries up to the alignment of the records that follow: with 100
    // bytes and an alignment of 8, 107 / 8 * 8 gives 104.
    const size_t entryBytes = (sizeof(GeometryJobData) * count + alignof(FlareRenderRecord) - 1) / alignof(FlareRenderRecord) * alignof(FlareRenderRecord);
    const size_t recordBytes = sizeof(FlareRenderRecord) * count;
    uint8_t* block = static_cast<uint8_t*>(VELMO_MALLOC(kMemTempJobAlloc, entryBytes + recordBytes + sizeof(FlareElement) * elements));
    GeometryJobData* entries = reinterpret_cast<GeometryJobData*>(block);
    FlareRenderRecord* records = reinterpret_cast<FlareRenderRecord*>(block + entryBytes);
    FlareElement* copies = reinterpret_cast<FlareElement*>(block + entryBytes + recordBytes);
    for (size_t i = 0; i < count; ++i)
    {
        // The copied record still points at the asset's elements. They are copied first, and only
        // then is the pointer turned to the copies, so the order of these steps matters.
        FlareRenderRecord* record = new (&records[i]) FlareRenderRecord(flares[i].record);
        for (uint32_t e = 0; e < record->elementCount; ++e)
            new (&copies[e]) FlareElement(record->elements[e]);
        record->elements = copies;
        copies += record->elementCount;
        entries[i] = GeometryJobData{nullptr, nullptr, int32_t(record->elementCount * kFlareVerticesPerElement), 0, int32_t(sizeof(FlareVertex)), record};
    }
    DynamicVBOChunkHandle chunk;
    // From here the jobs may be reading the block and FreeBlock is responsible for it, so this
    // function must not touch entries, records or copies again.
    device.ScheduleDynamicVBOGeometryJobs(&FillFlare, &FreeBlock, nullptr, entries, int(count), kPrimitiveQuads, &chunk);
    material.AssignTexture(ShaderPropertyIdForName("_FlareTexture"), flares[0].texture);
    const int channels = material.PreparePass(0, passState);
    // Waits before the test for a failed pass, so the scheduled jobs are completed on both paths.
    device.CompleteDynamicVBOGeometryJobs();
    if (channels == -1)
        return;
    VertexFormat* format = VertexFormatCache::Instance().FindOrCreate(BuildChannelLayout(kFlareChannels));
    // A pass that reports no channels falls back to the ones the vertices carry.
    const uint32_t required = channels != 0 ? uint32_t(channels) : uint32_t(kFlareChannels);
    GfxDevice::DynamicVertexBuffers(device).DrawChunk(chunk, required, kFlareChannels, format->GetDeclaration(required, nullptr, true), nullptr, 0);
}
}  // namespace

void ForgetFlareMaterial()
{
    s_FlareMaterial = 0;
}

void SetFlareFogDensitySource(float (*source)())
{
    s_FogDensitySource = source;
}

void DrawFlares(GfxDevice& device, const Camera& camera, PassShaderState& passState)
{
    Material* material = FlareMaterial();
    if (material == nullptr || material->GetShader() == nullptr)
        return;
    FlareManager& manager = FlareManager::Instance();
    // The update comes before the visibility is fetched, so the values read below belong to this
    // camera's current position.
    manager.UpdateOcclusion(OcclusionCamera(camera), FlareManager::GetRaycast());
    const dynamic_array<LensFlareEntry>& entries = manager.GetFlares();
    const dynamic_array<float>* visibility = manager.GetVisibility(&camera);
    if (entries.empty() || visibility == nullptr)
        return;

    // Values that are the same for all flares of this camera; each collected flare starts from a
    // copy and adds its own.
    FlareRenderRecord shared;
    shared.worldToView = camera.ComputeWorldToCameraMatrix();
    shared.viewToWorld = camera.GetCameraToWorldMatrix();
    shared.fogDensity = s_FogDensitySource != nullptr ? s_FogDensitySource() : 0.0f;
    shared.nearClipTwice = 2.0f * camera.GetNear();
    shared.stereo = camera.IsStereoEnabled();
    shared.cameraPosition = camera.GetPosition();
    shared.cameraUp = shared.viewToWorld.GetAxisY();
    // Before player settings exist (-1) colours stay as they are, as in gamma space.
    shared.linearColorSpace = GetActiveColorSpace() == 1;

    dynamic_array<CollectedFlare> collected(kMemTempAlloc);
    // Visibility runs parallel to the entries by index; the second bound covers a list shorter
    // than the entries.
    for (size_t i = 0; i < entries.size() && i < visibility->size(); ++i)
    {
        const LensFlareEntry& entry = entries[i];
        const float seen = (*visibility)[i];
        // Written as a negated comparison so that a NaN visibility is skipped as well.
        if (!entry.inUse || !(seen > 0.0f))
            continue;
        const Flare* flare = dynamic_cast<const Flare*>(PPtrBase::Resolve(entry.flare));
        Texture* texture = flare != nullptr ? dynamic_cast<Texture*>(PPtrBase::Resolve(flare->GetTexture().GetInstanceID())) : nullptr;
        if (texture == nullptr || flare->GetElements().empty())
            continue;
        CollectedFlare out{texture, shared};
        FlareRenderRecord& record = out.record;
        record.brightness = entry.brightness * seen;
        record.color = entry.color;
        record.textureLayout = flare->GetTextureLayout();
        record.directional = entry.directional;
        record.useFog = flare->GetUseFog();
        record.position = entry.position;
        float texelX = 1.0f, texelY = 1.0f;
        texture->GetTexelSize(texelX, texelY);
        record.halfTexelU = texelX * 0.5f;
        record.halfTexelV = texelY * 0.5f;
        // Borrowed from the asset until DrawRun copies the elements.
        record.elements = flare->GetElements().data();
        record.elementCount = uint32_t(flare->GetElements().size());
        collected.push_back(out);
    }
    if (collected.empty())
        return;

    // Taken only when something will be drawn; its destructor puts the matrices back when the
    // function ends.
    SavedDeviceMatrices matrices(device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // Without stereo the vertices are built in view space, so the view must be identity. With
    // stereo they are in world space and the device's own view matrices have to stay.
    if (!shared.stereo)
        device.SetViewMatrix(Matrix4x4f::identity);
    // A run of flares ends where the texture changes: the material takes the next texture and its pass again.
    size_t first = 0;
    // The index runs one past the end to close the last run, and the size test comes first so that
    // nothing is read there. Textures A, A, B give two draws; A, B, A give three, since the flares
    // keep their order.
    for (size_t i = 1; i <= collected.size(); ++i)
        if (i == collected.size() || collected[i].texture != collected[first].texture)
        {
            DrawRun(device, *material, passState, collected.data() + first, i - first);
            first = i;
        }
}
