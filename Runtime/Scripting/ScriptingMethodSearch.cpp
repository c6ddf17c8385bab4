/*
 * Finds managed methods by name, walking from a class towards its root. Each class's declared
 * methods are tested in turn and the first match wins, so a method in a derived class is found
 * before one of the same name in its base. The public searches differ in where the walk stops and
 * which filter they pass down.
 */
#include "Runtime/Scripting/ScriptingMethodSearch.h"

#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>

namespace
{
// Filter bits combine, and each set bit must hold. Instance-only together with static-only
// therefore rejects every method.
bool PassesFilter(ScriptingMethodPtr method, int32_t filter)
{
    if ((filter & kMethodSearchInstanceOnly) != 0 && !EmbedApiMethodIsInstance(method))
        return false;
    if ((filter & kMethodSearchStaticOnly) != 0 && EmbedApiMethodIsInstance(method))
        return false;
    if ((filter & kMethodSearchNoParameters) != 0 && EmbedApiMethodGetParamCount(method) != 0)
        return false;
    return true;
}

ScriptingMethodPtr FindDeclaredMethod(ScriptingClassPtr klass, const char* name, int32_t parameterCount, int32_t filter)
{
    // The iterator starts null and keeps the position between calls; the loop ends when the
    // runtime returns no further method.
    void* iterator = nullptr;
    while (ScriptingMethodPtr method = EmbedApiClassGetMethods(klass, &iterator))
    {
        if (strcmp(EmbedApiMethodGetName(method), name) != 0)
            continue;
        // A count of -1 accepts any number of parameters, so among overloads the first one
        // enumerated is taken.
        if (parameterCount != -1 && static_cast<int32_t>(EmbedApiMethodGetParamCount(method)) != parameterCount)
            continue;
        // An open generic method cannot be invoked without type arguments, so the search moves on
        // to other overloads.
        if (EmbedApiMethodIsGenericDefinition(method))
            continue;
        if (PassesFilter(method, filter))
            return method;
    }
    return nullptr;
}
} // namespace

ScriptingMethodPtr FindManagedMethodFiltered(ScriptingClassPtr klass, const char* name, int32_t parameterCount,
                                             int32_t filter)
{
    for (ScriptingClassPtr current = klass; current != nullptr; current = ScriptingClassParent(current))
    {
        if (ScriptingMethodPtr method = FindDeclaredMethod(current, name, parameterCount, filter))
            return method;
        // Tested after the first class was searched, so this bit limits the walk to klass itself.
        if ((filter & kMethodSearchThisClassOnly) != 0)
            return nullptr;
    }
    return nullptr;
}

ScriptingMethodPtr FindMethodInClassHierarchy(ScriptingClassPtr klass, const char* name, int32_t filter)
{
    return klass != nullptr ? FindManagedMethodFiltered(klass, name, -1, filter) : nullptr;
}

// stopClass itself is not searched. With C deriving from B and B from A, a stop at A searches C,
// then B. If stopClass is not among the bases, the walk runs to the root.
ScriptingMethodPtr FindMethodBelowClass(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    for (ScriptingClassPtr current = klass; current != nullptr && current != stopClass;
         current = ScriptingClassParent(current))
    {
        // Without the this-class-only bit the inner search would climb past stopClass by itself.
        if (ScriptingMethodPtr method = FindManagedMethodFiltered(current, name, -1, kMethodSearchThisClassOnly))
            return method;
    }
    return nullptr;
}

// Returns the first class that is not a generic definition, or stopClass if that comes first; null
// when the chain runs out.
ScriptingClassPtr SkipGenericDefinitionBases(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    ScriptingClassPtr current = klass;
    while (current != nullptr && current != stopClass && ScriptingClassIsGenericDefinition(current))
        current = ScriptingClassParent(current);
    return current;
}
