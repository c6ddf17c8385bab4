// The managed VelmoEngine.VR side: VRSettings.enabled (an internal call over the process's VR device) and the
// device's tracking events handed to InputTracking.InvokeTrackingEvent, found by name in the engine's assembly.
#pragma once
#include <cstdint>

// Adds the internal-call registrar and installs the VR hooks' tracking-event call (keeping one installed before);
// call before the scripting runtime starts. False, logged, when the registrar list is full.
bool InstallVRBindings();

// What VRSettings.enabled answers: the device's enable request, false without a device.
bool VRRenderingEnabled();

// InputTracking.InvokeTrackingEvent(eventType, nodeType, uniqueId, tracked); false when the managed runtime cannot
// take the call on this thread or the method is missing. A managed exception is logged.
bool InvokeManagedTrackingEvent(int eventType, int nodeType, uint64_t uniqueId, bool tracked);
