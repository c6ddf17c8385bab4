// The natives of the managed JsonUtility: script objects to JSON text and JSON text to new script objects, with the
// argument checks and the module's messages raised as managed exceptions.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

extern "C" ScriptingStringPtr JsonUtility_ToJson(ScriptingObjectPtr object, bool prettyPrint);
extern "C" ScriptingObjectPtr JsonUtility_FromJson(ScriptingStringPtr text, ScriptingObjectPtr type);

// Registers both by their short names ("VelmoEngine.JsonUtility::ToJson", "VelmoEngine.JsonUtility::FromJson").
void RegisterJsonUtilityInternalCalls();
