// The graphics interface the engine registers for plug-ins: the current renderer, callbacks for graphics-device
// events (0 after a device is initialised, 1 when it shuts down) and reservation of plug-in event ids. The table's
// function order is part of the plug-in interface.
#pragma once
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"

typedef void (*PluginDeviceEventCallback)(int eventType);

struct PluginGraphicsInterface
{
    int (*QueryRendererType)();
    void (*AddDeviceEventCallback)(PluginDeviceEventCallback callback);
    void (*RemoveDeviceEventCallback)(PluginDeviceEventCallback callback);
    int (*ReservePluginEventIds)(int count);
};

constexpr PluginInterfaceGUID kPluginGraphicsInterfaceGUID = {0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};

// Sets the table's functions and adds it under its identifier (start-up order 0; the registry's file registers it).
void RegisterGraphicsPluginInterface(void* unused);
