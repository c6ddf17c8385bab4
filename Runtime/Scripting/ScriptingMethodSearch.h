// Finding a managed method by name on a class and its bases.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

// Filter bits of the search.
enum : int32_t
{
    kMethodSearchInstanceOnly = 1,   // refuses static methods
    kMethodSearchStaticOnly = 2,     // refuses instance methods
    kMethodSearchNoParameters = 4,   // refuses methods with parameters
    kMethodSearchThisClassOnly = 8,  // the bases are not searched
};

// The first method the class declares (in the runtime's order) of that exact name, with that parameter count (-1:
// any) that is not an open generic method and passes the filter; then the same on the base class unless the filter
// has kMethodSearchThisClassOnly.
ScriptingMethodPtr FindManagedMethodFiltered(ScriptingClassPtr klass, const char* name, int32_t parameterCount,
                                             int32_t filter);
inline ScriptingMethodPtr FindManagedMethodByArgCount(ScriptingClassPtr klass, const char* name, int32_t parameterCount)
{
    return FindManagedMethodFiltered(klass, name, parameterCount, 0);
}
// Any parameter count; a null class gives null.
ScriptingMethodPtr FindMethodInClassHierarchy(ScriptingClassPtr klass, const char* name, int32_t filter);
// The class alone, then each base alone, stopping before `stopClass` or at the root.
ScriptingMethodPtr FindMethodBelowClass(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass);
// The class itself or the first base class that is `stopClass` or not an open generic definition.
ScriptingClassPtr SkipGenericDefinitionBases(ScriptingClassPtr klass, ScriptingClassPtr stopClass);
