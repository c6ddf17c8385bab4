// Bodies of VelmoEngine.PlayerPrefs and its exception: a write the store refuses raises instead of passing silently.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
// A setter returns normally when its Try call answers true; on false it takes the exception class
// from its own uses record and hands it to RaiseNotSaved, which does not return. The text is the
// same for the three setters and names neither key nor value, so a handler cannot tell from it
// which write failed.
[[noreturn]] void RaiseNotSaved(VmClassRecord* exceptionClass)
{
    auto* exception = corvan::vm::NewObject<VelmoEngine_PreferencesException>(exceptionClass);
    // The constructor has to run before the raise, since it passes the text on to
    // System.Exception.
    VelmoEngine_PreferencesException_ctor(exception, corvan::vm::NewStringFromUtf8("Could not store preference value"), nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}
} // namespace

void VelmoEngine_PreferencesException_ctor(VelmoEngine_PreferencesException* receiver, ManagedStringHeader* error, const VmMethodRecord*)
{
    System_Exception_ctor_Message(corvan::vm::AsBase<System_Exception>(receiver), error, nullptr);
}

void VelmoEngine_PlayerPrefs_SetInt(ManagedStringHeader* key, int32_t value, const VmMethodRecord*)
{
    // The uses record is read only after a refusal.
    if (!VelmoEngine_PlayerPrefs_TrySetInt(key, value, nullptr))
        RaiseNotSaved(VelmoEngine_PlayerPrefs_SetInt_Uses().PreferencesException);
}

void VelmoEngine_PlayerPrefs_SetFloat(ManagedStringHeader* key, float value, const VmMethodRecord*)
{
    if (!VelmoEngine_PlayerPrefs_TrySetFloat(key, value, nullptr))
        RaiseNotSaved(VelmoEngine_PlayerPrefs_SetFloat_Uses().PreferencesException);
}

void VelmoEngine_PlayerPrefs_SetStringOrThrow(ManagedStringHeader* key, ManagedStringHeader* value, const VmMethodRecord*)
{
    if (!VelmoEngine_PlayerPrefs_TrySetSetString(key, value, nullptr))
        RaiseNotSaved(VelmoEngine_PlayerPrefs_SetStringOrThrow_Uses().PreferencesException);
}
