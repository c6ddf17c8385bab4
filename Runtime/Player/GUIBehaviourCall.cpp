/*
 * Runs a script's GUI method bracketed by the installed hooks: open the pass, begin the GUI,
 * invoke, end the GUI, close the pass. Each hook may be null and is then skipped.
 */
#include "Runtime/Player/GUIBehaviourCall.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
GUIPassHooks s_Hooks = {};
bool s_Installed = false;
}

void SetGUIPassHooks(const GUIPassHooks* hooks)
{
    // The table is copied, so the caller's struct need not outlive this call.
    s_Hooks = hooks != nullptr ? *hooks : GUIPassHooks{};
    s_Installed = hooks != nullptr;
}

bool CallBehaviourGUI(int32_t displayIndex, void* layout, int32_t layoutArgument, int32_t beginArgument, ScriptingMethodPtr guiMethod,
                      ScriptingObjectPtr methodArgument, ZiviDozavadod& behaviour)
{
    if (!s_Installed || (s_Hooks.isGUIProcessingOff != nullptr && s_Hooks.isGUIProcessingOff()))
        return false;
    ScriptingObjectPtr instance = behaviour.Instance();
    // Read before the script runs, so logging an exception afterwards does not have to go back to
    // the behaviour.
    const int32_t instanceID = behaviour.GetInstanceID();
    if (s_Hooks.openPass != nullptr)
        s_Hooks.openPass(displayIndex, layout);
    if (s_Hooks.beginGUI != nullptr)
        s_Hooks.beginGUI(beginArgument, instanceID, layoutArgument);

    // The exception is caught here, not by the engine's handler: the GUI may handle it itself.
    ScriptingObjectPtr exception = nullptr;
    void* arguments[1] = {methodArgument};
    if (guiMethod != nullptr)
        ScriptingMethodInvoke(guiMethod, instance, methodArgument != nullptr ? arguments : nullptr, &exception);

    // An exception replaces endGUI with endGUIFromException, but both branches close the pass, so
    // each openPass is matched before this function returns.
    if (exception != nullptr)
    {
        const bool handled = s_Hooks.endGUIFromException != nullptr && s_Hooks.endGUIFromException(exception);
        if (s_Hooks.closePass != nullptr)
            s_Hooks.closePass(displayIndex);
        if (!handled)
        {
            LogManagedException(exception, instanceID, nullptr);
            return false;
        }
    }
    else
    {
        if (s_Hooks.endGUI != nullptr)
            s_Hooks.endGUI(layoutArgument);
        if (s_Hooks.closePass != nullptr)
            s_Hooks.closePass(displayIndex);
    }
    // A handled exception also arrives here; with no currentEventType hook the answer is false.
    return s_Hooks.currentEventType != nullptr && s_Hooks.currentEventType(displayIndex) == kGuiUsed;
}
