/*
 * Fills a static function table and adds it to the plug-in registry. The table's functions forward
 * to the engine's renderer query and its device-event callback list, and hand out event ids from
 * an atomic counter.
 */
#include "Runtime/PluginInterface/PluginGraphicsInterface.h"

#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

#include <atomic>

namespace
{
std::atomic<int> s_EventIdCounter{7};
PluginGraphicsInterface s_Graphics = {};

int QueryRendererType()
{
    return AnnouncedGfxRenderer();
}

// A full list logs "Callback registration failed. Increase kMaxCallback." and refuses the callback.
void AddDeviceEventCallback(PluginDeviceEventCallback callback)
{
    if (callback != nullptr)
        GetEngineCallbacks().gfxDeviceEvent.Register(callback);
}

void RemoveDeviceEventCallback(PluginDeviceEventCallback callback)
{
    GetEngineCallbacks().gfxDeviceEvent.Unregister(callback, nullptr);
}

// Returns the counter after the addition, not before it: from 7, a count of 3 returns 10. A count
// of 0 reads the counter without changing it.
int ReservePluginEventIds(int count)
{
    return s_EventIdCounter.fetch_add(count, std::memory_order_seq_cst) + count;
}

} // namespace

void RegisterGraphicsPluginInterface(void*)
{
    s_Graphics.QueryRendererType = &QueryRendererType;
    s_Graphics.AddDeviceEventCallback = &AddDeviceEventCallback;
    s_Graphics.RemoveDeviceEventCallback = &RemoveDeviceEventCallback;
    s_Graphics.ReservePluginEventIds = &ReservePluginEventIds;
    PluginInterfaceRegistry* registry = GetPluginInterfaceRegistry();
    if (registry->AddInterface != nullptr)
        registry->AddInterface(&kPluginGraphicsInterfaceGUID, &s_Graphics);
}
