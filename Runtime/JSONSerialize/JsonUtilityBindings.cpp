/*
 * Converts script objects to JSON text and back for managed callers, refusing unsuitable arguments
 * before a conversion starts. The conversions keep their engine strings in inner blocks, so these
 * are destroyed before a result is returned to the caller or a conversion error is raised. An
 * error text that must outlive its block is first copied into a plain character array. Managed
 * code reaches the two entry points through the names registered at the end.
 */
#include "Runtime/JSONSerialize/JsonUtilityBindings.h"

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstring>

namespace
{
// Only script objects (script components and scriptable objects) and plain classes are written.
bool IsEngineTypeOtherThanScript(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.object == nullptr || !ScriptingClassHasParent(klass, core.object))
        return false;
    const TypeRecord* native = NativeTypeForScriptClass(klass);
    // Below the engine's base class just this one native type passes; a class for which no native
    // type is found is refused too.
    return native == nullptr || native != FindTypeByName("ZiviDozavadod");
}

ScriptingObjectPtr FromJsonInto(ScriptingStringPtr text, ScriptingClassPtr klass)
{
    // Declared outside the block because it is read after the strings are gone. A longer error is
    // cut to 5119 characters plus the terminator.
    char message[5120];
    {
        // The parse runs in place on a copy: the managed string is never changed. Every engine string is released
        // before an exception leaves this function.
        const core::string utf8 = ManagedStringRefToUtf8(text);
        core::string copy(utf8.c_str(), strlen(utf8.c_str()), kMemTempAlloc);
        core::string error(kMemTempAlloc);
        ScriptingObjectPtr object = JsonToNewManagedObject(copy.data(), klass, error, 0);
        // Success is judged by the error text alone, so an object is handed back even if it is
        // null, as long as no error was reported.
        if (error.empty())
            return object;
        snprintf(message, sizeof(message), "%s", error.c_str());
    }
    RaiseArgumentException("%s", message);
}
} // namespace

extern "C" ScriptingStringPtr JsonUtility_ToJson(ScriptingObjectPtr object, bool prettyPrint)
{
    if (object == nullptr)
        return ScriptingStringFromUtf8("");
    if (IsEngineTypeOtherThanScript(ScriptingObjectGetClass(object)))
        RaiseArgumentException("JsonUtility.ToJson does not support engine types.");
    ScriptingStringPtr result;
    {
        core::string text(kMemTempAlloc);
        ManagedObjectToJson(object, text, prettyPrint, 0);
        result = ScriptingStringFromUtf8WithLength(text.c_str(), static_cast<uint32_t>(text.size()));
    }
    return result;
}

extern "C" ScriptingObjectPtr JsonUtility_FromJson(ScriptingStringPtr text, ScriptingObjectPtr type)
{
    // An empty text gives null before the type is looked at, so a null type goes unreported in
    // that case.
    if (text == nullptr || ManagedStringRefToUtf8(text).empty())
        return nullptr;
    if (type == nullptr)
        RaiseArgumentNullException("type");
    ScriptingClassPtr klass = ScriptingClassFromReflectionType(type);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // Narrower than ToJson: every class below the engine's base class is refused here, including
    // the script objects that ToJson writes.
    if (klass == nullptr || ScriptingClassIsAbstract(klass) || (core.object != nullptr && ScriptingClassHasParent(klass, core.object)))
        RaiseArgumentException("Cannot deserialize JSON to new instances of type '%s.'", klass != nullptr ? ScriptingClassName(klass) : "");
    return FromJsonInto(text, klass);
}

void RegisterJsonUtilityInternalCalls()
{
    RegisterInternalCall("VelmoEngine.JsonUtility::ToJson", corvan::vm::InternalCallOf<&JsonUtility_ToJson>());
    RegisterInternalCall("VelmoEngine.JsonUtility::FromJson", corvan::vm::InternalCallOf<&JsonUtility_FromJson>());
}
