/*
 * Calls a managed method with the camera's wrapper as its one argument and the camera's instance
 * ID as context; the exception slot is a local, so the native caller gets no result back.
 */
#include "Runtime/Camera/CameraManagedCallbacks.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

void InvokeManagedCameraCallback(const CoreScriptingMethod& method, Camera& camera)
{
    if (!method.IsCallable())
        return;
    ScriptingObjectPtr wrapper = ScriptingWrapperForObject(&camera);
    if (wrapper == nullptr)
        return;
    ScriptingMethodCall call(method.method);
    call.AddObject(wrapper);
    call.contextInstanceID = camera.GetInstanceID();
    call.endProcessOnException = false;
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
}
