// The scripting start-up callback lists: class tables built lazily register their builder here, so setting up the
// common classes after the assemblies are open builds each existing table again. Nothing runs the release list:
// those tables live until the process ends.
#pragma once
#include "Runtime/Foundation/Utilities/CallbackList.h"

typedef CallbackList<> ScriptingCallbackList;

// Appends the build routine to the start-up list and the release routine to the release list (each list refuses
// a 66th entry with its message).
void RegisterScriptingStartupCallbacks(ScriptingCallbackList::Function build, ScriptingCallbackList::Function release);
ScriptingCallbackList& ScriptingStartupCallbacks();
ScriptingCallbackList& ScriptingReleaseCallbacks();
