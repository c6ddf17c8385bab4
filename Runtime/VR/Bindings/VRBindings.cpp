/*
 * Joins scripts and the process's VR device in both directions: an internal call answers managed
 * code, and a hook carries native tracking events to a managed method. InstallVRBindings only
 * stores the two function pointers; the device and the managed method are looked up afresh on each
 * call.
 */
#include "Runtime/VR/Bindings/VRBindings.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceHooks.h"

namespace
{
bool VRSettingsGetEnabled()
{
    return VRRenderingEnabled();
}

void RegisterVRInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.VR.VRSettings::get_enabled", corvan::vm::InternalCallOf<&VRSettingsGetEnabled>()},
    };
    RegisterInternalCalls(kCalls);
}
}  // namespace

bool VRRenderingEnabled()
{
    const VRDevice* device = static_cast<const VRDevice*>(GetVRDeviceInstance());
    return device != nullptr && device->GetEnableRequested();
}

bool InvokeManagedTrackingEvent(int eventType, int nodeType, uint64_t uniqueId, bool tracked)
{
    if (!ScriptingIsThreadAttached())
        return false;
    const ScriptingMethodRef found = FindMethodInAssembly("VelmoEngine.dll", "VelmoEngine.VR", "InputTracking", "InvokeTrackingEvent");
    // A method can be found and still have no code to run; both cases stop before a call is built.
    if (found.method == nullptr || found.method->code == nullptr)
        return false;
    ScriptingMethodCall call(found);
    call.AddInt(eventType);
    call.AddInt(nodeType);
    // The cast keeps all 64 bits; ids from 2^63 up become negative numbers.
    call.AddInt64(static_cast<int64_t>(uniqueId));
    call.AddInt(tracked ? 1 : 0);
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
    // True means the call was made, even if the managed method threw.
    return true;
}

bool InstallVRBindings()
{
    VRDeviceHooks& hooks = GetVRDeviceHooks();
    if (hooks.invokeTrackingEvent == nullptr)
        hooks.invokeTrackingEvent = &InvokeManagedTrackingEvent;
    return AddInternalCallRegistrar(&RegisterVRInternalCalls);
}
