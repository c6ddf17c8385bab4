/*
 * Hands a native rect transform to the managed RectTransform.SendReapplyDrivenProperties through
 * its wrapper, doing nothing while the scripting manager, the method or the wrapper is missing.
 */
#include "Runtime/Scripting/RectTransformReapply.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

void SendReapplyDrivenPropertiesToScripts(Object& rectTransform)
{
    const CoreScriptingMethod& method = GetCoreScriptingClasses().rectTransform_SendReapplyDrivenProperties;
    if (ScriptingManagerInstance() == nullptr || !method.IsCallable())
        return;
    ScriptingObjectPtr wrapper = ScriptingWrapperForObject(&rectTransform);
    if (wrapper == nullptr)
        return;
    // A handler that raises (a damaged scene's rectangle) is logged here once and the load goes on.
    ScriptingMethodCall call(method.method);
    // Both are switched off because Invoke hands the exception back through its argument, so it
    // can be reported below with the rect transform's instance ID.
    call.logExceptions = false;
    call.endProcessOnException = false;
    call.AddObject(wrapper);
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
    if (exception != nullptr)
        LogManagedException(exception, rectTransform.GetInstanceID(), "");
}
