// The device layer's three process-wide callback lists, for modules that keep device objects of their own
// (stencil states, GPU buffers, batches). The lists are constant-initialised with the device globals, so
// a module may register from any start-up step.
//  - cleanup: runs while the main device still exists, just before it is destroyed, and before the
//    resources of a lost context are reloaded: members drop what they made on the device;
//  - created: runs once a main device has been published (created, or its lost context restored):
//    members re-create what they need;
//  - rebuildGeometry: runs after a restored context, when geometry made on the device must be rebuilt.
// A secondary device runs none of them.
#pragma once
#include "Runtime/Foundation/Utilities/CallbackList.h"

struct GfxDeviceCallbacks
{
    CallbackList<> cleanup;
    CallbackList<> created;
    CallbackList<> rebuildGeometry;
};

GfxDeviceCallbacks& GetGfxDeviceCallbacks();

// Called by whoever publishes or destroys the main device.
void InvokeGfxDeviceCreatedCallbacks();
void InvokeGfxDeviceCleanupCallbacks();
