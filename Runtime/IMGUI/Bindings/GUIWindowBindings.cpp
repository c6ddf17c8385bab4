// VelmoEngine.GUI's window declarations over the window list of the display whose event is dispatched, and the
// entry points the native windows call back: the strong handles a window keeps on its function, skin and style, and
// the managed CallWindowDelegate that runs a window's function (its exception goes through the GUI's exception path,
// never ends the player).
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/BaseClasses/GUIRect.h"
#include "Runtime/IMGUI/Bindings/GUIContentBindings.h"
#include "Runtime/IMGUI/Bindings/GUIStyleRecord.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The modal internal call's mode: modal (256) with the force-rect flag set.
constexpr int32_t kModalWindowMode = 257;

// A managed style's native record sits in its first field (m_Ptr) behind the object header.
struct ManagedStyleFields
{
    uint8_t header[16];
    void* nativeRecord;
};

GuiRect DeclareWindow(int32_t id, int32_t instanceID, const GuiRect& rect, ScriptingObjectPtr function,
                      ScriptingObjectPtr title, ScriptingObjectPtr style, ScriptingObjectPtr skin, int32_t mode)
{
    GuiDisplayState* state = GetCurrentGuiDisplayState();
    if (state == nullptr)
        return rect;
    GuiWindowDeclaration declaration;
    declaration.id = id;
    declaration.ownerInstanceID = instanceID;
    declaration.rect = rect;
    declaration.function = function;
    declaration.title = &ToNativeContent(title);
    declaration.style = style;
    if (style != nullptr)
        declaration.nativeStyle = &NativeStyleAt(reinterpret_cast<const ManagedStyleFields*>(style)->nativeRecord);
    declaration.skin = skin;
    declaration.mode = mode;
    return DoWindow(*state, declaration);
}

void DoWindowCall(int32_t id, int32_t instanceID, const GuiRect* clientRect, ScriptingObjectPtr function,
                  ScriptingObjectPtr title, ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRectOnLayout,
                  GuiRect* value)
{
    *value = DeclareWindow(id, instanceID, *clientRect, function, title, style, skin, forceRectOnLayout ? 1 : 0);
}

void DoModalWindowCall(int32_t id, int32_t instanceID, const GuiRect* clientRect, ScriptingObjectPtr function,
                       ScriptingObjectPtr title, ScriptingObjectPtr style, ScriptingObjectPtr skin, GuiRect* value)
{
    *value = DeclareWindow(id, instanceID, *clientRect, function, title, style, skin, kModalWindowMode);
}

// GUILayoutUtility's window calls: a laid-out window's root reads the window's rect and gives it the placed one.
void GetWindowRectCall(int32_t id, GuiRect* value)
{
    const GuiDisplayState* state = GetCurrentGuiDisplayState();
    *value = state != nullptr ? GetWindowRect(*state, id) : GuiRect{0, 0, 0, 0};
}

void MoveWindowCall(int32_t id, const GuiRect* rect)
{
    if (GuiDisplayState* state = GetCurrentGuiDisplayState())
        MoveWindow(*state, id, *rect);
}

uint32_t AcquireHandle(void* object)
{
    return ScriptingIsThreadAttached() ? EmbedApiGcHandleNew(static_cast<ScriptingObjectPtr>(object), false) : 0;
}

void ReleaseHandle(uint32_t handle)
{
    if (ScriptingIsThreadAttached())
        EmbedApiGcHandleFree(handle);
}

// GUI.CallWindowDelegate (function, id, owner instance id, skin, force rect, width, height, style); an exception goes
// to GUIUtility.EndGUIFromException and is logged for the window's owner when that does not take it.
void CallWindowDelegate(GuiWindow& window, GuiDisplayState&)
{
    if (!ScriptingIsThreadAttached())
        return;
    ScriptingMethodCall call = ScriptingMethodCall::InAssembly("VelmoEngine.dll", "VelmoEngine", "GUI", "CallWindowDelegate");
    if (call.method.method == nullptr || call.method.method->code == nullptr)
        return;
    call.AddObject(static_cast<ScriptingObjectPtr>(window.function.object));
    call.AddInt(window.id);
    call.AddInt(window.ownerInstanceID);
    call.AddObject(static_cast<ScriptingObjectPtr>(window.skin.object));
    call.AddInt(window.forceRect ? 1 : 0);
    call.AddFloat(window.rect.width);
    call.AddFloat(window.rect.height);
    call.AddObject(static_cast<ScriptingObjectPtr>(window.style.object));
    call.logExceptions = false;
    call.endProcessOnException = false;
    call.contextInstanceID = window.ownerInstanceID;
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
    if (exception == nullptr)
        return;
    ScriptingMethodCall end = ScriptingMethodCall::InAssembly("VelmoEngine.dll", "VelmoEngine", "GUIUtility", "EndGUIFromException");
    bool taken = false;
    if (end.method.method != nullptr && end.method.method->code != nullptr)
    {
        end.AddObject(exception);
        end.endProcessOnException = false;
        end.contextInstanceID = window.ownerInstanceID;
        taken = end.InvokeReturningBool(nullptr);
    }
    if (!taken)
        LogManagedException(exception, window.ownerInstanceID, nullptr);
}
} // namespace

void RegisterGUIWindowInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.GUI::INTERNAL_CALL_Internal_DoWindow", corvan::vm::InternalCallOf<&DoWindowCall>()},
        {"VelmoEngine.GUI::INTERNAL_CALL_Internal_DoModalWindow", corvan::vm::InternalCallOf<&DoModalWindowCall>()},
        {"VelmoEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect", corvan::vm::InternalCallOf<&GetWindowRectCall>()},
        {"VelmoEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow", corvan::vm::InternalCallOf<&MoveWindowCall>()},
    };
    RegisterInternalCalls(kCalls);
}

void InstallGUIWindowManagedCalls()
{
    GuiManagedCalls& calls = GetGuiManagedCalls();
    calls.acquireHandle = &AcquireHandle;
    calls.releaseHandle = &ReleaseHandle;
    calls.callWindowDelegate = &CallWindowDelegate;
}
