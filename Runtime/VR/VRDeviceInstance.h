// The single active VR device of the process, or null (no headset: every stereo question takes its non-VR path).
// The object model owns the global (GetVRDeviceInstance, SetVRDeviceInstance).
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/ModuleInterfaces.h"

// The graphics device's VR event hook: hands a render-thread event to the current device (nothing without one).
void DeliverVRRenderThreadEvent(int code, intptr_t data);
