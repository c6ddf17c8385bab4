/*
 * Maps 128-bit identifiers to interface pointers behind a static table of four functions. The two
 * that take a GUID pointer check it for null and pass its halves to the other two, which search or
 * extend the map. One start-up callback creates the map and sets the table; a later one adds the
 * graphics interface, which needs both. Clean-up deletes the map but leaves the table as it is.
 */
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"

#include "Runtime/PluginInterface/PluginGraphicsInterface.h"

#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"

#include <map>
#include <utility>

namespace
{
typedef std::map<PluginInterfaceGUID, void*, std::less<PluginInterfaceGUID>,
                 stl_allocator<std::pair<const PluginInterfaceGUID, void*>, kMemPermanent>> InterfaceMap;

// Null outside the registry's lifetime. The table's functions can still be called after a
// clean-up: they then find nothing and add nothing.
InterfaceMap* s_Interfaces = nullptr;
PluginInterfaceRegistry s_Registry = {};

void* LookupByHalves(uint64_t high, uint64_t low)
{
    if (s_Interfaces == nullptr)
        return nullptr;
    InterfaceMap::const_iterator it = s_Interfaces->find(PluginInterfaceGUID{high, low});
    // An interface added as null gives the same answer as an identifier that was never added.
    return it != s_Interfaces->end() ? it->second : nullptr;
}

// The first interface added under an identifier stays.
void AddByHalves(uint64_t high, uint64_t low, void* pluginInterface)
{
    if (s_Interfaces != nullptr)
        s_Interfaces->emplace(PluginInterfaceGUID{high, low}, pluginInterface);
}

void* Lookup(const PluginInterfaceGUID* guid)
{
    return guid != nullptr ? LookupByHalves(guid->high, guid->low) : nullptr;
}

void Add(const PluginInterfaceGUID* guid, void* pluginInterface)
{
    if (guid != nullptr)
        AddByHalves(guid->high, guid->low, pluginInterface);
}

void CreatePluginInterfaceRegistry(void*)
{
    if (s_Interfaces == nullptr)
        s_Interfaces = VELMO_NEW(InterfaceMap, kMemPermanent)();
    s_Registry.LookupInterface = &Lookup;
    s_Registry.AddInterface = &Add;
    s_Registry.LookupInterfaceByHalves = &LookupByHalves;
    s_Registry.AddInterfaceByHalves = &AddByHalves;
}

void DestroyPluginInterfaceRegistry(void*)
{
    // Deletes only the map, not the interfaces its pointers lead to. The null below lets the next
    // start-up make a new, empty map.
    VELMO_DELETE(s_Interfaces, kMemPermanent);
    s_Interfaces = nullptr;
    ResetAnnouncedGfxRenderer();
}

// Before every order-0 initialiser, which may add or look up interfaces.
RegisterRuntimeInitializeAndCleanup s_RegistryLifetime(&CreatePluginInterfaceRegistry, &DestroyPluginInterfaceRegistry, -1);
// Registered here so that every program that reaches the registry has the graphics interface too.
RegisterRuntimeInitializeAndCleanup s_GraphicsRegistration(&RegisterGraphicsPluginInterface, nullptr, 0);
} // namespace

PluginInterfaceRegistry* GetPluginInterfaceRegistry()
{
    return &s_Registry;
}
