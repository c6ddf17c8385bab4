/*
 * Turns a list of wanted device names into at most one live VR device, held in the process-wide
 * instance and not in the manager. Built-in definitions are collected first and passed through the
 * registry, whose entries LoadDevice then tries in order. EnsureDeviceLoaded does this at once,
 * while LoadDeviceByName only records a request that FrameStep carries out when a real renderer
 * exists. Any device can be replaced on the way, so the instance is read again after each load or
 * unload.
 */
#include "Runtime/VR/VRDeviceManager.h"
#include <cstring>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceHooks.h"
#include "Runtime/VR/VRDeviceInstance.h"
#include "Runtime/VR/VRDeviceRegistry.h"

namespace
{
VRDeviceManager* s_Manager = nullptr;
dynamic_array<VRDeviceDefinition> s_Builtins(kMemVR);
dynamic_array<VRDevice::SplashFactory> s_BuiltinSplashes(kMemVR);  // beside s_Builtins

// The device shuts down while it is still the global instance, and the global is cleared before
// the memory goes, so it never points at a deleted device.
void DestroyDevice(VRDevice* device)
{
    device->Shutdown();
    SetVRDeviceInstance(nullptr);
    VELMO_DELETE(device, kMemVR);
}
}  // namespace

void AddBuiltinVRDevice(const VRDeviceDefinition& definition, VRDevice::SplashFactory splashFactory)
{
    // A definition with the same name is replaced in place, together with its splash factory, so
    // the two arrays keep matching indices. The comparison is bounded by the field's size and,
    // unlike the registry's, minds letter case.
    for (size_t i = 0; i < s_Builtins.size(); ++i)
        if (std::strncmp(s_Builtins[i].name, definition.name, sizeof(definition.name)) == 0)
        {
            s_Builtins[i] = definition;
            s_BuiltinSplashes[i] = splashFactory;
            return;
        }
    s_Builtins.push_back(definition);
    s_BuiltinSplashes.push_back(splashFactory);
}

namespace
{
VRDevice::SplashFactory BuiltinSplashFactory(const VRDeviceDefinition& definition)
{
    for (size_t i = 0; i < s_Builtins.size(); ++i)
        if (std::strncmp(s_Builtins[i].name, definition.name, sizeof(definition.name)) == 0)
            return s_BuiltinSplashes[i];
    return nullptr;
}
}  // namespace

void RegisterBuiltinVRDevices()
{
    const VRDeviceRegistrationInterface& registration = VRDeviceRegistry::RegistrationInterface();
    // Built-ins take the same route as plug-ins, so the enabled names must be set before this runs
    // or the registry drops them.
    for (const VRDeviceDefinition& definition : s_Builtins)
        registration.registerDevice(&definition);
    VRDeviceDefinition none;
    // Zeroing leaves each callback null and the name fields padded with terminators.
    std::memset(&none, 0, sizeof(none));
    std::strcpy(none.name, "None");
    std::strcpy(none.familyName, "None");
    registration.registerDevice(&none);
}

VRDeviceManager::VRDeviceManager() : m_PendingNames(kMemVR) {}

VRDeviceManager::~VRDeviceManager()
{
    UnloadDevice();
}

VRDeviceManager* VRDeviceManager::Instance()
{
    return s_Manager;
}

void VRDeviceManager::Create()
{
    if (s_Manager == nullptr)
        s_Manager = VELMO_NEW(VRDeviceManager, kMemVR)();
}

void VRDeviceManager::Destroy()
{
    VELMO_DELETE(s_Manager, kMemVR);
    s_Manager = nullptr;
}

// Passes false only when a pending request asked for loading without enabling. LoadDevice must
// therefore clear m_LoadPending after this call, not before.
bool VRDeviceManager::InitializeDevice(VRDevice& device)
{
    return device.Initialize(!m_LoadPending || m_EnablePending);
}

// Tries the names in order and keeps the first device that works; unknown names and failed
// initialisations move on to the next. "None" ends the search with no device, so names after it
// are not reached. If the list runs out, m_LoadPending is unchanged, and a pending request is
// tried again by the next FrameStep.
void VRDeviceManager::LoadDevice(const dynamic_array<core::string>& names, bool initialize)
{
    UnloadDevice();
    for (const core::string& name : names)
    {
        const VRDeviceDefinition* definition = VRDeviceRegistry::Find(name);
        if (definition == nullptr)
            continue;
        if (std::strncmp(definition->name, "None", sizeof(definition->name)) == 0)
        {
            m_LoadPending = false;
            m_Initialized = false;
            return;
        }
        VRDevice* device = VELMO_NEW(VRDevice, kMemVR)(definition);
        device->SetSplashFactory(BuiltinSplashFactory(*definition));
        // Published before initialisation, so code reached from Initialize that asks for the
        // current device finds this one.
        SetVRDeviceInstance(device);
        if (initialize && !InitializeDevice(*device))
        {
            DestroyDevice(device);
            continue;
        }
        // A device loaded with initialize false exists but does not count as initialised;
        // EnsureDeviceLoaded finishes it later.
        m_Initialized = initialize;
        m_LoadPending = false;
        const core::string deviceName = device->GetDeviceName();
        auto saved = m_SavedScales.find(deviceName);
        if (saved != m_SavedScales.end())
        {
            device->SetRenderScale(saved->second.first);
            device->SetRenderViewportScale(saved->second.second);
        }
        if (initialize)
            ConsolePrintf("[VRDevice] Successfully created device %s.\n", deviceName.c_str());
        return;
    }
}

void VRDeviceManager::UnloadDevice()
{
    m_Initialized = false;
    VRDevice* device = GetVRDeviceInstance();
    if (device == nullptr)
        return;
    // The scales are read before the device is destroyed, and stored under its name for the next
    // LoadDevice of the same device.
    m_SavedScales[device->GetDeviceName()] = std::make_pair(device->GetRenderScale(), device->GetRenderViewportScale());
    DestroyDevice(device);
}

// Only records the request, and a second one before the next load replaces the first. A device
// that cannot be unloaded keeps running and the request is dropped with a warning.
void VRDeviceManager::LoadDeviceByName(const dynamic_array<core::string>& names, bool enable)
{
    VRDevice* device = GetVRDeviceInstance();
    if (device != nullptr && device->GetConfiguration().cannotUnload)
    {
        VELMO_LOG_WARNING_FORMAT("VRDevice %s cannot be unloaded on this platform. Requested VRDevice %s will not be loaded.",
                                 device->GetDeviceName().c_str(), names.empty() ? "" : names[0].c_str());
        return;
    }
    m_LoadPending = true;
    m_PendingNames = names;
    m_EnablePending = enable;
}

core::string VRDeviceManager::RequestedFirstName() const
{
    dynamic_array<core::string> names = CollectRequestedVRDevices();
    return names.empty() ? core::string() : names[0];
}

void VRDeviceManager::EnsureDeviceLoaded()
{
    VRDevice* device = GetVRDeviceInstance();
    if (device != nullptr)
    {
        // Names compare without letter case, as the registry's.
        const core::string first = RequestedFirstName();
        // The device keeps a copy of its definition: the registry's entry of the first name is compared by name.
        const VRDeviceDefinition* wanted = VRDeviceRegistry::Find(first);
        // Only the first requested name counts here. If it is not registered, or names another
        // device, the current one is unloaded and the list is tried from the start.
        if (wanted == nullptr || VRDefinitionName(*wanted) != device->GetDeviceName())
            UnloadDevice();
    }
    if (!m_Initialized)
    {
        // A device made earlier without initialisation is initialised in place. If that fails it
        // is unloaded, and m_Initialized, still false, leads to the full list below.
        if ((device = GetVRDeviceInstance()) != nullptr)
        {
            m_Initialized = InitializeDevice(*device);
            if (!m_Initialized)
                UnloadDevice();
            else
                // A device made before the graphics device and initialised now is created as much as one loaded
                // initialised: the player's line says so either way.
                ConsolePrintf("[VRDevice] Successfully created device %s.\n", device->GetDeviceName().c_str());
        }
        if (!m_Initialized)
            LoadDevice(CollectRequestedVRDevices(), true);
    }
    if ((device = GetVRDeviceInstance()) != nullptr)
        device->Activate();
}

void VRDeviceManager::FrameStep()
{
    VRDevice* device = GetVRDeviceInstance();
    if (device != nullptr)
    {
        // A quit request skips this frame's rendering update, while presence is updated either
        // way.
        if (device->PollQuitRequest())
        {
            if (GetVRDeviceHooks().requestQuit != nullptr)
                GetVRDeviceHooks().requestQuit();
        }
        else
        {
            device->UpdateRendering();
        }
        device->UpdatePresence();
    }
    if (m_LoadPending && HasGfxDevice() && GetGfxDevice().GetRenderer() != kRendererNone)
    {
        // LoadDevice walks the list by reference, so it gets a copy: a LoadDeviceByName call made
        // during the load would otherwise change the list under the loop.
        const dynamic_array<core::string> names = m_PendingNames;
        LoadDevice(names, true);
    }
    // The load above may have destroyed the device fetched at the top of the step.
    device = GetVRDeviceInstance();
    if (m_EnablePending && device != nullptr)
    {
        device->Activate();
        // Activation may not take effect at once, so the request stays pending and is repeated
        // each frame until the device reports itself active.
        if (device->GetActive())
            m_EnablePending = false;
    }
    if ((device = GetVRDeviceInstance()) != nullptr)
        device->UpdateSplashScreen();
}
