/*
 * Defines the mesh message keys and owns the one id generator, which run-time initialisation
 * creates and clean-up destroys; taking and returning an id both cope with its absence.
 */
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Utilities/VersionedHandleAllocator.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

MessageKey kOnDidModifyMeshDelete("OnDidModifyMeshDelete", kMessageNoOptions, Mesh::GetTypeRecordStatic());
MessageKey kOnDidModifyMeshBounds("OnDidModifyMeshBounds", kMessageNoOptions);
MessageKey kOnDidModifyMesh("OnDidModifyMesh", kMessageNoOptions);
MessageKey kOnMeshFilterChanged("OnMeshFilterChanged", kMessageNoOptions);

namespace
{
VersionedHandleAllocator* s_MeshIDGenerator = nullptr;

RegisterRuntimeInitializeAndCleanup s_MeshIDRegistration([](void*) { CreateMeshIDGenerator(); }, [](void*) { DestroyMeshIDGenerator(); });
}

void CreateMeshIDGenerator()
{
    // A repeated call keeps the existing generator, which knows the ids already in use.
    if (s_MeshIDGenerator == nullptr)
        s_MeshIDGenerator = VELMO_NEW(VersionedHandleAllocator, kMemResource)(kMemResource);
}

void DestroyMeshIDGenerator()
{
    if (s_MeshIDGenerator != nullptr)
        VELMO_DELETE(s_MeshIDGenerator, kMemResource);
    s_MeshIDGenerator = nullptr;
}

uint32_t TakeMeshID()
{
    return s_MeshIDGenerator != nullptr ? s_MeshIDGenerator->AllocateIndex() : 0;
}

void ReturnMeshID(uint32_t id)
{
    // 0 is what TakeMeshID answers without a generator, so it was never allocated and must not
    // reach FreeIndex.
    if (s_MeshIDGenerator != nullptr && id != 0)
        s_MeshIDGenerator->FreeIndex(id);
}
