// The definitions headset integrations registered, at most one per name (compared without ASCII letter case), in
// order of registration; only devices the build enables ("enabledVRDevices") are kept. Integrations reach it through
// the registration interface of the plug-in interface registry.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/VR/VRIntegrationInterface.h"

namespace VRDeviceRegistry
{
// The build's enabled device names that registration filters by (the build settings' list, set by the device
// manager before the built-in devices register).
void SetEnabledDevices(const dynamic_array<core::string>& names);
const dynamic_array<core::string>& EnabledDevices();

// A copy of the definition replaces an entry of the same name and goes last; ignored unless the build enables it.
void Register(const VRDeviceDefinition& definition);
// The first entry of that name (any letter case), or null.
const VRDeviceDefinition* Find(const core::string& name);
size_t Count();
// Forgets every entry and the enabled list (process exit, and a restarted engine).
void Clear();

// The registration interface (entry 0 registers, entry 1 asks the current device to rebuild its eye textures).
VRDeviceRegistrationInterface& RegistrationInterface();
// Puts the registration interface into the plug-in interface registry (start-up).
void PublishRegistrationInterface();
}  // namespace VRDeviceRegistry

// The definition name of a record as a string, read only within its 64 bytes.
core::string VRDefinitionName(const VRDeviceDefinition& definition);

// The names of the devices to try, in order: the build's list, "None" when it is empty, and otherwise the
// comma-separated command-line value of "vrmode" before it.
dynamic_array<core::string> CollectRequestedVRDevices(const dynamic_array<core::string>& enabled, const core::string& vrmode);
// The same from the build settings and the process command line.
dynamic_array<core::string> CollectRequestedVRDevices();
