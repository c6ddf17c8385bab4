#include "Platform/GIKit/MaterialBuffers.h"
#include <new>

namespace
{
template<class T>
T* CreateIn(const void* record, void* memory)
{
    return record != nullptr && memory != nullptr ? new (memory) T() : nullptr;
}
} // namespace

size_t Enlighten::CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData*)
{
    return sizeof(DynamicMaterialWorkspace);
}

Enlighten::DynamicMaterialWorkspace* Enlighten::CreateDynamicMaterialWorkspace(
    const ClusterAlbedoWorkspaceMaterialData* materialData, void* memory)
{
    return CreateIn<DynamicMaterialWorkspace>(materialData, memory);
}

size_t Enlighten::CalcAlbedoBufferSize(const InputWorkspace*) { return sizeof(AlbedoBuffer); }

Enlighten::AlbedoBuffer* Enlighten::CreateAlbedoBuffer(const InputWorkspace* inputWorkspace, void* memory)
{
    return CreateIn<AlbedoBuffer>(inputWorkspace, memory);
}

size_t Enlighten::CalcEmissiveBufferSize(const InputWorkspace*) { return sizeof(EmissiveBuffer); }

Enlighten::EmissiveBuffer* Enlighten::CreateEmissiveBuffer(const InputWorkspace* inputWorkspace, void* memory)
{
    return CreateIn<EmissiveBuffer>(inputWorkspace, memory);
}
