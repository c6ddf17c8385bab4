// The displays a behaviour draws its OnGUI on, asked of the managed GUITargetAttribute when the behaviour starts.
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"

#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

int32_t ManagedGUITargetDisplays(void* scriptClass)
{
    constexpr int32_t kDisplayZero = 1;
    if (scriptClass == nullptr)
        return kDisplayZero;
    ScriptingClassPtr attribute = FindEngineClassByName("GUITargetAttribute");
    ScriptingMethodPtr lookup = attribute != nullptr ? FindManagedMethodFiltered(attribute, "GetGUITargetAttrValue", 2, kMethodSearchStaticOnly) : nullptr;
    if (lookup == nullptr)
        return kDisplayZero;
    ScriptingMethodCall call(lookup);
    call.AddObject(ScriptingClassToReflectionType(static_cast<ScriptingClassPtr>(scriptClass)));
    call.AddUtf8String("OnGUI");
    // A raising lookup leaves the behaviour on display 0 and the player running.
    call.endProcessOnException = false;
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr mask = call.Invoke(&exception);
    return exception == nullptr && mask != nullptr ? *static_cast<const int32_t*>(ScriptingUnbox(mask)) : kDisplayZero;
}
