/*
 * Keeps plug-in listeners in a fixed table of eight slots, where a null slot is free, and calls
 * the registered ones in slot order on each event.
 */
#include "Runtime/GfxDevice/PluginDeviceEvents.h"

namespace
{
enum { kMaxListeners = 8 };
PluginDeviceEventListener s_Listeners[kMaxListeners] = {};
}

void RegisterPluginDeviceEventListener(PluginDeviceEventListener listener)
{
    // All slots are searched first, since unregistering leaves gaps and the listener may sit
    // behind one.
    for (PluginDeviceEventListener& slot : s_Listeners)
        if (slot == listener)
            return;
    for (PluginDeviceEventListener& slot : s_Listeners)
        if (slot == nullptr)
        {
            slot = listener;
            return;
        }
}

void UnregisterPluginDeviceEventListener(PluginDeviceEventListener listener)
{
    for (PluginDeviceEventListener& slot : s_Listeners)
        if (slot == listener)
            slot = nullptr;
}

void SendPluginDeviceEvent(int eventType, int renderer)
{
    for (PluginDeviceEventListener listener : s_Listeners)
        if (listener != nullptr)
            listener(eventType, renderer);
}
