/*
 * Keeps the VR device definitions that the build has enabled and answers lookups by name without
 * regard to letter case. Integrations reach it through a small table of functions published in the
 * plug-in interface registry at start-up, and their definitions are filtered as they arrive. The
 * enabled names therefore have to be set before anything registers. The last functions build the
 * ordered list of names to try from the build settings and the command line.
 */
#include "Runtime/VR/VRDeviceRegistry.h"
#include <cstring>
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Utilities/StringComparison.h"
#include "Runtime/Foundation/Utilities/StringSplitting.h"
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceInstance.h"

namespace
{
// Holds copies, at most one per name regardless of letter case. Find returns pointers into this
// array.
dynamic_array<VRDeviceDefinition> s_Definitions(kMemVR);
dynamic_array<core::string> s_Enabled(kMemVR);

core::string Lowered(const core::string& text)
{
    core::string lowered = text;
    for (size_t k = 0; k < lowered.size(); ++k)
        lowered[k] = ToLowerAscii(lowered[k]);
    return lowered;
}

// The entry integrations call; a null definition is ignored.
void RegisterThroughInterface(const VRDeviceDefinition* definition)
{
    if (definition != nullptr)
        VRDeviceRegistry::Register(*definition);
}

void RequestRecreation()
{
    if (VRDevice* device = GetVRDeviceInstance())
        device->RequestEyeTextureRecreation();
}

// Its address is handed to plug-ins, so it has to live as long as the process. The initialisers
// follow the order of the struct's fields.
VRDeviceRegistrationInterface s_Interface = {&RegisterThroughInterface, &RequestRecreation};

void PublishAtStartup(void*)
{
    VRDeviceRegistry::PublishRegistrationInterface();
}

// After the plug-in interface registry exists (order -1), so integrations find the interface from their start on.
RegisterRuntimeInitializeAndCleanup s_Publication(&PublishAtStartup, nullptr, 0);
}  // namespace

// Reads a fixed-size field that may be full and lack a terminator: four bytes holding "None" with
// a capacity of 4 give a length of 4, without reading a fifth.
core::string VRFixedName(const char* field, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && field[length] != '\0')
        ++length;
    return core::string(field, length);
}

core::string VRDefinitionName(const VRDeviceDefinition& definition)
{
    return VRFixedName(definition.name, sizeof(definition.name));
}

namespace VRDeviceRegistry
{
// Filters later registrations only; definitions already registered stay, even if their names are
// no longer listed.
void SetEnabledDevices(const dynamic_array<core::string>& names)
{
    s_Enabled = names;
}

const dynamic_array<core::string>& EnabledDevices()
{
    return s_Enabled;
}

// A definition whose name is not enabled is dropped silently, so an empty enabled list admits
// nothing. Registering "cardboard" after "Cardboard" replaces the first and moves the entry to the
// end.
void Register(const VRDeviceDefinition& definition)
{
    const core::string name = Lowered(VRDefinitionName(definition));
    bool enabled = false;
    for (const core::string& entry : s_Enabled)
        enabled = enabled || Lowered(entry) == name;
    if (!enabled)
        return;
    for (size_t k = 0; k < s_Definitions.size(); ++k)
    {
        if (Lowered(VRDefinitionName(s_Definitions[k])) == name)
        {
            // Erasing shifts the later entries, so the loop stops at once; names are unique, so
            // there is no second match to look for.
            s_Definitions.erase(s_Definitions.begin() + k);
            break;
        }
    }
    s_Definitions.push_back(definition);
}

// The pointer holds only until the next Register or Clear, either of which can move or remove the
// entry. An unknown name gives null.
const VRDeviceDefinition* Find(const core::string& name)
{
    const core::string lowered = Lowered(name);
    for (const VRDeviceDefinition& definition : s_Definitions)
        if (Lowered(VRDefinitionName(definition)) == lowered)
            return &definition;
    return nullptr;
}

size_t Count()
{
    return s_Definitions.size();
}

void Clear()
{
    s_Definitions.clear();
    // With the enabled names gone too, nothing can register again until SetEnabledDevices is
    // called.
    s_Enabled.clear();
}

VRDeviceRegistrationInterface& RegistrationInterface()
{
    return s_Interface;
}

void PublishRegistrationInterface()
{
    PluginInterfaceRegistry* registry = GetPluginInterfaceRegistry();
    if (registry->AddInterfaceByHalves != nullptr)
        registry->AddInterfaceByHalves(kVRRegistrationInterfaceHigh, kVRRegistrationInterfaceLow, &s_Interface);
}
}  // namespace VRDeviceRegistry

// Names from vrmode come first and the enabled ones follow as fallbacks, with duplicates kept:
// enabled A and B with "B,,A" give B, A, A, B. The vrmode names are not checked here; one that was
// never registered is skipped by LoadDevice. With nothing enabled the answer is "None" alone,
// whatever vrmode says.
dynamic_array<core::string> CollectRequestedVRDevices(const dynamic_array<core::string>& enabled, const core::string& vrmode)
{
    dynamic_array<core::string> names(kMemVR);
    if (enabled.empty())
    {
        names.push_back(core::string("None"));
        return names;
    }
    if (!vrmode.empty())
    {
        StringArray pieces = SplitString(vrmode, ',');
        for (const core::string& piece : pieces)
            if (!piece.empty())
                names.push_back(piece);
    }
    for (const core::string& name : enabled)
        names.push_back(name);
    return names;
}

dynamic_array<core::string> CollectRequestedVRDevices()
{
    dynamic_array<core::string> enabled(kMemVR);
    // Settings that are not loaded count as no enabled devices, which leads to "None", and the
    // command line is then not read.
    if (const BuildSettings* settings = BuildSettingsInstanceIfLoaded())
        enabled = settings->enabledVRDevices;
    return CollectRequestedVRDevices(enabled, enabled.empty() ? core::string() : CommandLine::GetArgumentValue(core::string("vrmode")));
}
