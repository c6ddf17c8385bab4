// Device events that native render plug-ins receive: 0 the device was initialised, 1 it shuts down,
// each with the renderer kind. Plug-ins register a listener; without one nothing is sent.
#pragma once

enum { kPluginDeviceEventInitialize = 0, kPluginDeviceEventShutdown = 1 };

typedef void (*PluginDeviceEventListener)(int eventType, int renderer);
// At most eight listeners; registering one twice keeps one entry.
void RegisterPluginDeviceEventListener(PluginDeviceEventListener listener);
void UnregisterPluginDeviceEventListener(PluginDeviceEventListener listener);
void SendPluginDeviceEvent(int eventType, int renderer);
