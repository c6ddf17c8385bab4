// The kit's run-time material buffers of a system. In this layer each holds the one flat value the solver
// uses: the average albedo or emission over the system, with the count of updates it has seen.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Platform/GIKit/PrecomputedRecords.h"

namespace Enlighten
{
struct FlatMaterialValue
{
    float rgba[4] = {0, 0, 0, 0};
    int32_t updateCount = 0;
};

struct DynamicMaterialWorkspace
{
    FlatMaterialValue emissive;
    // Set once a material's emission is made dynamic: the emissive buffer then takes this colour.
    bool emissiveIsDynamic = false;
};
struct AlbedoBuffer
{
    FlatMaterialValue albedo;
};
struct EmissiveBuffer
{
    FlatMaterialValue emission;
};

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData,
                                                         void* memory);
size_t CalcAlbedoBufferSize(const InputWorkspace* inputWorkspace);
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* inputWorkspace, void* memory);
size_t CalcEmissiveBufferSize(const InputWorkspace* inputWorkspace);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* inputWorkspace, void* memory);
// A texture the buffer functions read: RGBA8 texels, rows of rowBytes.
struct TextureDescription
{
    const uint8_t* texels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
};

// The flat value of a buffer is the texture's average colour (bytes / 255); the emissive average is
// scaled to the fixed-point maximum over 1 (0.97 meta-pass output × 100 ≈ the maximum).
bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                       const TextureDescription& texture, int32_t mode, AlbedoBuffer* buffer);
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const TextureDescription& texture, int32_t mode, EmissiveBuffer* buffer, float fixedPointMaximum);
void UpdateAlbedoBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, AlbedoBuffer* buffer);
void UpdateEmissiveBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, EmissiveBuffer* buffer);
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const uint64_t instanceHash[2], const uint64_t rangeStart[2], const uint64_t rangeEnd[2], void* scratch);
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                               const uint64_t instanceHash[2], const uint64_t rangeStart[2], const uint64_t rangeEnd[2], const float colour[4],
                               void* scratch);
} // namespace Enlighten
