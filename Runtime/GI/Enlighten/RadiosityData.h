// What the store holds for one radiosity system (its six file records and five run-time buffers) and
// for one probe set; every pointer is owned and null when absent.
#pragma once
#include <cstdint>
#include "Platform/GIKit/GeoRGBXTexture.h"
#include "Platform/GIKit/MaterialBuffers.h"
#include "Platform/GIKit/PrecomputedRecords.h"
#include "Runtime/GI/Enlighten/GIImage.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"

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
