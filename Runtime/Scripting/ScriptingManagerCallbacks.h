// The scripting start-up callback lists: class tables built lazily register their builder here, so setting up the
// common classes after the assemblies are open builds each existing table again. The runtime's shutdown runs the
// release list: the tables hold that runtime's class and method records, and a restarted runtime makes new ones, so
// each table is built again on its first use after the restart.
#pragma once
#include "Runtime/Foundation/Utilities/CallbackList.h"

typedef CallbackList<> ScriptingCallbackList;

// Appends the build routine to the start-up list and the release routine to the release list (each list refuses
// a 66th entry with its message).
void RegisterScriptingStartupCallbacks(ScriptingCallbackList::Function build, ScriptingCallbackList::Function release);
ScriptingCallbackList& ScriptingStartupCallbacks();
ScriptingCallbackList& ScriptingReleaseCallbacks();
