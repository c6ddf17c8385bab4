// The engine assembly's classes and methods that native code uses by itself, looked up once in "VelmoEngine.dll"
// when scripting starts and again each time the scripting manager sets up its common classes. An entry that was
// not found is null; a required one is logged when missing.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

struct CoreScriptingMethod
{
    ScriptingMethodPtr method;
    uint8_t flags;

    // Found and with code: a method declared without code is treated as not there.
    bool IsCallable() const { return method != nullptr && method->code != nullptr; }
};

struct CoreScriptingClasses
{
#define CORE_CLASS(member, required, namespaze, name) ScriptingClassPtr member;
#define CORE_METHOD(member, required, namespaze, klass, method) CoreScriptingMethod member;
#include "Runtime/Scripting/CoreScriptingClasses.def"
#undef CORE_CLASS
#undef CORE_METHOD
};

// The table, built on first use.
const CoreScriptingClasses& GetCoreScriptingClasses();
// Looks every entry up again (the assemblies may have changed).
void RebuildCoreScriptingClasses();
// Frees the table; the next request builds it again.
void ReleaseCoreScriptingClasses();
