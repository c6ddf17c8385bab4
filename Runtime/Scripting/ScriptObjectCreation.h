// Script objects that managed code asks for: by script name, by type, and the check of the managed constructor
// for objects made with `new` instead.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The script object's wrapper, null (with the reason logged) when the name names no scriptable-object script.
ScriptingObjectPtr CreateScriptableObjectByName(const core::string& name);
// Null for a null type or when no instance was made; the native object stays even then.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr type, bool awake);
// A wrapper made by `new` gets its native object (with a warning); one the create operations bound is left alone.
void CheckScriptableObjectConstruction(ScriptingObjectPtr wrapper);
