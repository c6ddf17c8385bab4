// The registry through which native plug-ins and engine modules find each other's function tables by 128-bit
// identifier. The table's function order is the interface plug-ins are built against: never reorder it.
#pragma once
#include <cstddef>
#include <cstdint>

struct PluginInterfaceGUID
{
    uint64_t high;
    uint64_t low;
};

// Unsigned order, high half first.
inline bool operator<(const PluginInterfaceGUID& a, const PluginInterfaceGUID& b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

struct PluginInterfaceRegistry
{
    void* (*LookupInterface)(const PluginInterfaceGUID* guid);
    void (*AddInterface)(const PluginInterfaceGUID* guid, void* pluginInterface);
    void* (*LookupInterfaceByHalves)(uint64_t high, uint64_t low);
    void (*AddInterfaceByHalves)(uint64_t high, uint64_t low, void* pluginInterface);
};
static_assert(offsetof(PluginInterfaceRegistry, LookupInterface) == 0 &&
                  offsetof(PluginInterfaceRegistry, AddInterface) == 8 &&
                  offsetof(PluginInterfaceRegistry, LookupInterfaceByHalves) == 16 &&
                  offsetof(PluginInterfaceRegistry, AddInterfaceByHalves) == 24 &&
                  sizeof(PluginInterfaceRegistry) == 32,
              "the table plug-ins are built against");

// The same table for the whole run; its functions are set once the registry exists (start-up order -1).
PluginInterfaceRegistry* GetPluginInterfaceRegistry();
