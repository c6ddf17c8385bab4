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
static_assert(offsetof(PluginGraphicsInterface, QueryRendererType) == 0 &&
                  offsetof(PluginGraphicsInterface, AddDeviceEventCallback) == 8 &&
                  offsetof(PluginGraphicsInterface, RemoveDeviceEventCallback) == 16 &&
                  offsetof(PluginGraphicsInterface, ReservePluginEventIds) == 24 &&
                  sizeof(PluginGraphicsInterface) == 32,
              "the table plug-ins are built against");

constexpr PluginInterfaceGUID kPluginGraphicsInterfaceGUID = {0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};

// Sets the table's functions and adds it under its identifier (start-up order 0; the registry's file registers it).
void RegisterGraphicsPluginInterface(void* unused);
