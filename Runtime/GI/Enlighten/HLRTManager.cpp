#include "Runtime/GI/Enlighten/HLRTManager.h"
#include <new>
#include "Platform/GIKit/GeoAllocator.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"

namespace
{
const char* const kSource = "Runtime/GI/Enlighten/HLRTManager";
}

HLRTManager* HLRTManager::Create(const Enlighten::UpdateManagerProperties& properties)
{
    void* memory = Geo::GeoAlignedMalloc(sizeof(HLRTManager), 8, kSource, __LINE__, "HLRTManager (properties)");
    return memory != nullptr ? new (memory) HLRTManager(properties) : nullptr;
}

void HLRTManager::Release()
{
    this->~HLRTManager();
    Geo::GeoAlignedFree(this, kSource, __LINE__, "HLRTManager this");
}

Enlighten::BaseSystem* HLRTManager::CreateSystem(const Enlighten::InputWorkspace* inputWorkspace,
                                                 const Enlighten::PrecomputedVisibilityData* visibility)
{
    void* memory = Geo::GeoAlignedMalloc(sizeof(AtlasedSystem), 8, kSource, __LINE__, "AtlasedSystem");
    return memory != nullptr ? new (memory) AtlasedSystem(inputWorkspace, visibility) : nullptr;
}

void HLRTManager::DestroySystem(Enlighten::BaseSystem* system)
{
    if (system == nullptr)
        return;
    system->~BaseSystem();
    Geo::GeoAlignedFree(system, kSource, __LINE__, "AtlasedSystem this");
}
