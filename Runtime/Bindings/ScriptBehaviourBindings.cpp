// VelmoEngine.ZiviDozavadod, VelmoEngine.ScriptableObject and VelmoEngine.Coroutine: coroutines, delayed calls by
// name, script objects made by managed code, the GUI-layout switch and
// the script's class name. Enumerators and coroutine names come from scripts: null ones raise, unknown names are
// logged. A null delayed-call name reads as the empty name, which no delayed call has.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/ScriptCoroutines.h"
#include "Runtime/Scripting/ScriptObjectCreation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
// The object is resolved as a plain Object first and its type tested afterwards, so an engine
// object of another kind raises an argument exception carrying the caller's own text. The cast at
// the end relies on that test and on the raise not returning.
ZiviDozavadod& BehaviourOrRaise(ScriptingObjectPtr self, const char* refusal)
{
    Object& object = NativeOrRaise<Object>(self);
    // The text goes in as an argument of "%s", so a percent sign in it would be printed and not
    // read as a format.
    if (!object.Is<ZiviDozavadod>())
        RaiseArgumentException("%s", refusal);
    return static_cast<ZiviDozavadod&>(object);
}

// Refusal texts for BehaviourOrRaise: the two start calls pass the first, the stop calls that go
// through it the second.
const char kStartOnly[] = "Coroutines can only be started from a ZiviDozavadod";
const char kStopOnly[] = "Coroutines can only be stopped on a ZiviDozavadod";

// The null check comes before the conversion, because ManagedStringRefToUtf8 alone would turn a
// null name into the empty one, as the delayed calls below let it.
core::string NameOrRaise(ScriptingStringPtr name)
{
    return ManagedStringRefToUtf8(ScriptingNullCheck(name));
}
} // namespace

extern "C" ScriptingObjectPtr ZiviDozavadod_StartCoroutine_Auto_Internal(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    // Checked before self, so a null routine is what gets reported when both are unusable.
    ScriptingNullCheck(routine);
    return StartCoroutineManaged(BehaviourOrRaise(self, kStartOnly), routine);
}

extern "C" ScriptingObjectPtr ZiviDozavadod_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                          ScriptingObjectPtr value)
{
    // The local string owns the characters behind c_str(), so the pointer handed on is good only
    // until this call returns.
    const core::string name = NameOrRaise(methodName);
    return StartCoroutineByName(BehaviourOrRaise(self, kStartOnly), name.c_str(), value);
}

extern "C" void ZiviDozavadod_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    const core::string name = NameOrRaise(methodName);
    // Stopping by name resolves self directly as the behaviour type, so kStopOnly is not the text
    // raised here.
    StopCoroutineByName(NativeOrRaise<ZiviDozavadod>(self), name.c_str());
}

extern "C" void ZiviDozavadod_StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    ScriptingNullCheck(routine);
    StopCoroutineByEnumerator(BehaviourOrRaise(self, kStopOnly), routine);
}

extern "C" void ZiviDozavadod_StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    // Two separate refusals: the inner check raises on a null wrapper, the outer one on a wrapper
    // that has no coroutine record. Both come before self is looked at.
    ScriptCoroutine* record = ScriptingNullCheck(CoroutineOfWrapper(ScriptingNullCheck(routine)));
    StopCoroutineRecord(BehaviourOrRaise(self, kStopOnly), record);
}

extern "C" void ZiviDozavadod_StopAllCoroutines(ScriptingObjectPtr self)
{
    StopAllCoroutines(BehaviourOrRaise(self, kStopOnly));
}

extern "C" void ZiviDozavadod_Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time)
{
    const core::string name = ManagedStringRefToUtf8(methodName);
    // The final 0 is the repeat rate: a single call is a delayed call that does not repeat.
    InvokeDelayed(NativeOrRaise<ZiviDozavadod>(self), name.c_str(), time, 0.0f);
}

extern "C" void ZiviDozavadod_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time,
                                              float repeatRate)
{
    const core::string name = ManagedStringRefToUtf8(methodName);
    // The rate is passed on as given, so a rate of 0 makes exactly the request that Invoke makes.
    InvokeDelayed(NativeOrRaise<ZiviDozavadod>(self), name.c_str(), time, repeatRate);
}

extern "C" void ZiviDozavadod_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    const core::string name = ManagedStringRefToUtf8(methodName);
    CancelInvoke(NativeOrRaise<ZiviDozavadod>(self), name.c_str());
}

extern "C" void ZiviDozavadod_Internal_CancelInvokeAll(ScriptingObjectPtr self)
{
    // A null pointer asks for all delayed calls. It differs from the empty name that a null
    // managed string becomes, so cancelling by a null name does not end up here.
    CancelInvoke(NativeOrRaise<ZiviDozavadod>(self), nullptr);
}

extern "C" bool ZiviDozavadod_IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    const core::string name = ManagedStringRefToUtf8(methodName);
    return IsInvoking(NativeOrRaise<ZiviDozavadod>(self), name.c_str());
}

extern "C" bool ZiviDozavadod_Internal_IsInvokingAll(ScriptingObjectPtr self)
{
    // Null again stands for any name, as in the cancel-all call.
    return IsInvoking(NativeOrRaise<ZiviDozavadod>(self), nullptr);
}

extern "C" bool ZiviDozavadod_get_useGUILayout(ScriptingObjectPtr self)
{
    return NativeOrRaise<ZiviDozavadod>(self).GetUseGUILayout();
}

extern "C" void ZiviDozavadod_set_useGUILayout(ScriptingObjectPtr self, bool value)
{
    NativeOrRaise<ZiviDozavadod>(self).SetUseGUILayout(value);
}

extern "C" ScriptingStringPtr ZiviDozavadod_GetScriptClassName(ScriptingObjectPtr self)
{
    // Fetched and converted in one expression, so a temporary string behind c_str() is still alive
    // while its characters are read.
    return ScriptingStringFromUtf8(NativeOrRaise<ZiviDozavadod>(self).ScriptClassNameForDisplay().c_str());
}

// Runs on the collector's finaliser thread: the record is only queued; the main thread releases it.
extern "C" void Coroutine_ReleaseCoroutine(ScriptingObjectPtr self)
{
    // A null self is passed over without raising.
    if (self != nullptr)
        QueueCoroutineWrapperRelease(CoroutineOfWrapper(self));
}

extern "C" void ScriptableObject_Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    // Hands nothing back to the caller: after the null check, the construction is only put to
    // CheckScriptableObjectConstruction.
    CheckScriptableObjectConstruction(ScriptingNullCheck(self));
}

extern "C" ScriptingObjectPtr ScriptableObject_CreateInstance(ScriptingStringPtr className)
{
    // No null check here: a null class name is looked up as the empty name.
    return CreateScriptableObjectByName(ManagedStringRefToUtf8(className));
}

extern "C" ScriptingObjectPtr ScriptableObject_CreateInstanceFromType(ScriptingObjectPtr type)
{
    return CreateScriptableObjectFromType(type, true);
}
