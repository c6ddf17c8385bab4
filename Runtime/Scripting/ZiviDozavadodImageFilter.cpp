// A script behaviour as one of its camera's image effects: it joins the camera's lists while it is in its own, with
// the two flags its OnRenderImage method's attributes give, and the camera calls it with its two render textures.
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptImageFilterHooks.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

void ZiviDozavadod::RegisterImageFilter()
{
    const ScriptImageFilterHooks& hooks = GetScriptImageFilterHooks();
    ScriptingMethodPtr method = Method(kSlotOnRenderImage);
    if (method == nullptr || hooks.add == nullptr || !HasInstance())
        return;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    hooks.add(*this, ScriptingMethodHasAttribute(method, core.imageEffectTransformsToLDR),
              ScriptingMethodHasAttribute(method, core.imageEffectOpaque));
}

void ZiviDozavadod::UnregisterImageFilter()
{
    const ScriptImageFilterHooks& hooks = GetScriptImageFilterHooks();
    if (hooks.remove != nullptr && HasInstance() && Method(kSlotOnRenderImage) != nullptr)
        hooks.remove(*this);
}

void ZiviDozavadod::CallOnRenderImage(Object* source, Object* destination)
{
    ScriptingObjectPtr instance = Instance();
    if (instance == nullptr)
        return;
    if (m_StartCalled == 0)
    {
        CallStart();
        if (!IsInstanceAlive(instance))
            return;
    }
    ScriptingMethodPtr method = Method(kSlotOnRenderImage);
    if (method == nullptr)
        return;
    // A null texture stands for the back buffer: the script gets null for it.
    ScriptingMethodCall call = ScriptingMethodCall::OnObject(instance, method);
    call.AddObject(ScriptingWrapperForObject(source));
    call.AddObject(ScriptingWrapperForObject(destination));
    call.contextInstanceID = GetInstanceID();
    call.endProcessOnException = false;
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
}
