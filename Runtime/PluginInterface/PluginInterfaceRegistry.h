// The registry through which native plug-ins and engine modules find each other's function tables by 128-bit
// identifier. The table's function order is the interface plug-ins are built against: never reorder it.
#pragma once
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

// The same table for the whole run; its functions are set once the registry exists (start-up order -1).
PluginInterfaceRegistry* GetPluginInterfaceRegistry();
