/*
 * Owns the memory of one radiosity system and of one probe set: it checks a system's output size,
 * makes the run-time buffers and frees everything. The core, cluster albedo and input workspace
 * must be in place before AllocateRuntimeBuffers, which derives the buffer sizes from them.
 * ReleaseRuntimeBuffers drops just the derived buffers, so they can be made again, while Destroy
 * also gives up the records read from files.
 */
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include <cstring>
#include "Platform/GIKit/ContainerReaders.h"
#include "Platform/GIKit/GeoAllocator.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
const char kSource[] = "Runtime/GI/Enlighten/RadiosityData";

// Takes the pointer by reference and nulls it, so that a later AllocateRuntimeBuffers sees the
// buffer as absent and makes it anew.
template<class T>
void FreeBuffer(T*& buffer, const char* name)
{
    Geo::GeoAlignedFree(buffer, kSource, __LINE__, name);
    buffer = nullptr;
}

// Sized by the kit for the record, then made by it in that memory; null when either fails.
template<class T, class Record, class Size, class Make>
T* MakeBuffer(const Record* record, Size size, Make make, const char* name)
{
    void* memory = Geo::GeoAlignedMalloc(size(record), 16, kSource, __LINE__, name);
    if (memory == nullptr)
        return nullptr;
    T* buffer = make(record, memory);
    // On failure make has handed back no object to own the block, so it is freed here.
    if (buffer == nullptr)
        Geo::GeoAlignedFree(memory, kSource, __LINE__, name);
    return buffer;
}
} // namespace

bool GIOutputSizeInLimits(int32_t width, int32_t height)
{
    return width >= 0 && height >= 0 && width <= kMaxGIOutputSide && height <= kMaxGIOutputSide;
}

bool RadiosityData::OutputSizeIsHeld(const char* hashText) const
{
    if (radiosityCore == nullptr)
        return false;
    const int32_t width = radiosityCore->OutputWidth();
    const int32_t height = radiosityCore->OutputHeight();
    if (!GIOutputSizeInLimits(width, height))
    {
        VELMO_LOG_ERROR_FORMAT("GI system %s: its output of %d x %d texels is outside 0..%d a side.", hashText, width, height,
                               kMaxGIOutputSide);
        return false;
    }
    // A missing normal texture counts as 0 x 0, so only an output of 0 x 0 passes without one.
    // With normals of 16 x 16, an output of 16 x 8 passes and one of 17 x 8 is refused.
    const int32_t normalsWidth = normalTexture != nullptr ? normalTexture->GetWidth() : 0;
    const int32_t normalsHeight = normalTexture != nullptr ? normalTexture->GetHeight() : 0;
    if (width > normalsWidth || height > normalsHeight)
    {
        VELMO_LOG_ERROR_FORMAT("GI system %s: its output of %d x %d texels is larger than its normal texture of %d x %d.", hashText,
                               width, height, normalsWidth, normalsHeight);
        return false;
    }
    return true;
}

bool RadiosityData::AllocateRuntimeBuffers()
{
    if (radiosityCore == nullptr || clusterAlbedo == nullptr || inputWorkspace == nullptr)
        return false;
    // The size is the file's word: two textures of it are allocated and cleared below.
    if (!GIOutputSizeInLimits(radiosityCore->OutputWidth(), radiosityCore->OutputHeight()))
    {
        VELMO_LOG_ERROR_FORMAT("GI system output of %d x %d texels is outside 0..%d a side: no albedo and emission textures.",
                               radiosityCore->OutputWidth(), radiosityCore->OutputHeight(), kMaxGIOutputSide);
        return false;
    }
    using namespace Enlighten;
    // The three solver buffers are kept if an earlier call made them; the texel blocks further
    // down are freed and made again on each call that gets this far.
    if (dynamicMaterialWorkspace == nullptr)
        dynamicMaterialWorkspace = MakeBuffer<DynamicMaterialWorkspace>(
            clusterAlbedo, CalcDynamicMaterialWorkspaceSize, CreateDynamicMaterialWorkspace, "dynamicMaterialWorkspaceSize 16");
    if (albedoBuffer == nullptr)
        albedoBuffer = MakeBuffer<AlbedoBuffer>(inputWorkspace, CalcAlbedoBufferSize, CreateAlbedoBuffer, "albedoBuffersSize 16");
    if (emissiveBuffer == nullptr)
        emissiveBuffer =
            MakeBuffer<EmissiveBuffer>(inputWorkspace, CalcEmissiveBufferSize, CreateEmissiveBuffer, "emissiveBuffersSize 16");
    int32_t width = 0;
    int32_t height = 0;
    GetTextureSize(radiosityCore, 1, width, height);
    FreeBuffer(albedoTextureData, "albedoTextureData");
    FreeBuffer(emissiveTextureData, "emissiveTextureData");
    // Four bytes a texel, so 8 x 4 gives 128 bytes. A side of 0 gives 0 bytes, both pointers stay
    // null and the call returns false.
    const uint64_t bytes = width > 0 && height > 0 ? static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u : 0;
    if (bytes > 0)
    {
        albedoTextureData = static_cast<uint8_t*>(Geo::GeoAlignedMalloc(bytes, 16, kSource, __LINE__, "width * height * 4 16"));
        emissiveTextureData = static_cast<uint8_t*>(Geo::GeoAlignedMalloc(bytes, 16, kSource, __LINE__, "width * height * 4 16"));
        if (albedoTextureData != nullptr)
            std::memset(albedoTextureData, 0, bytes);
        if (emissiveTextureData != nullptr)
            std::memset(emissiveTextureData, 0, bytes);
    }
    // A false here can leave some buffers made; they stay owned by the struct until
    // ReleaseRuntimeBuffers or Destroy.
    return dynamicMaterialWorkspace != nullptr && albedoBuffer != nullptr && emissiveBuffer != nullptr &&
           albedoTextureData != nullptr && emissiveTextureData != nullptr;
}

void RadiosityData::ReleaseRuntimeBuffers()
{
    FreeBuffer(dynamicMaterialWorkspace, "dynamicMaterialWorkspace");
    FreeBuffer(albedoBuffer, "albedoBuffer");
    FreeBuffer(emissiveBuffer, "emissiveBuffer");
    FreeBuffer(albedoTextureData, "albedoTextureData");
    FreeBuffer(emissiveTextureData, "emissiveTextureData");
}

void RadiosityData::Destroy()
{
    Enlighten::FreeInputWorkspace(inputWorkspace);
    inputWorkspace = nullptr;
    Enlighten::FreePrecomputedVisibilityData(visibility);
    visibility = nullptr;
    Enlighten::FreeRadSystemCore(radiosityCore);
    radiosityCore = nullptr;
    Enlighten::FreeClusterAlbedoWorkspaceMaterialData(clusterAlbedo);
    clusterAlbedo = nullptr;
    // The texture is given up through its own Release, a member call that needs the null check.
    if (normalTexture != nullptr)
        normalTexture->Release();
    normalTexture = nullptr;
    DestroyGIImage(texelIdMap);
    texelIdMap = nullptr;
    ReleaseRuntimeBuffers();
}

// Both pointers are nulled, which is how this struct marks a part as absent.
void ProbeSetData::Destroy()
{
    Enlighten::FreeRadProbeSetCore(probeSetCore);
    probeSetCore = nullptr;
    DestroyProbeSetPositions(positions);
    positions = nullptr;
}
