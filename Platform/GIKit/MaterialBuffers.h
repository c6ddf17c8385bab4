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
} // namespace Enlighten
