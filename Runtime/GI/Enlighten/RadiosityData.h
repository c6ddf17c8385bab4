// What the store holds for one radiosity system (its six file records and five run-time buffers) and
// for one probe set; every pointer is owned and null when absent.
#pragma once
#include <cstdint>
#include "Platform/GIKit/GeoRGBXTexture.h"
#include "Platform/GIKit/MaterialBuffers.h"
#include "Platform/GIKit/PrecomputedRecords.h"
#include "Runtime/GI/Enlighten/GIImage.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"

// A system's output is written into a realtime lightmap atlas, a texture of at most this many texels a side.
constexpr int32_t kMaxGIOutputSide = 16384;
// Whether an output size read from a file lies within 0..kMaxGIOutputSide on both sides.
bool GIOutputSizeInLimits(int32_t width, int32_t height);

struct RadiosityData
{
    Enlighten::InputWorkspace* inputWorkspace = nullptr;
    Enlighten::PrecomputedVisibilityData* visibility = nullptr;
    Enlighten::RadSystemCore* radiosityCore = nullptr;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* clusterAlbedo = nullptr;
    Geo::GeoRGBXTexture* normalTexture = nullptr;
    GIImage* texelIdMap = nullptr;
    uint8_t* albedoTextureData = nullptr;    // half the output size, RGBA8
    uint8_t* emissiveTextureData = nullptr;  // the same size
    Enlighten::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    Enlighten::AlbedoBuffer* albedoBuffer = nullptr;
    Enlighten::EmissiveBuffer* emissiveBuffer = nullptr;

    // Whether the core's output size is one the system's files can stand for: within the limits, and no larger than
    // the normal texture that the "rgb" file holds for every output texel. Logs why not, naming the hash's text.
    bool OutputSizeIsHeld(const char* hashText) const;
    // False (nothing allocated) without the core, the materials or the workspace, or for an output beyond the limits.
    bool AllocateRuntimeBuffers();
    void ReleaseRuntimeBuffers();
    void Destroy();
};

struct ProbeSetData
{
    Enlighten::RadProbeSetCore* probeSetCore = nullptr;
    ProbeSetPositions* positions = nullptr;

    void Destroy();
};
