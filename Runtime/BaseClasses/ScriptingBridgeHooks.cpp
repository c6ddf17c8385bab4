/*
 * Holds the table of scripting callbacks behind small wrappers that give a neutral answer when
 * their entry is missing.
 */
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"

namespace
{
ScriptingBridgeHooks s_Hooks = {};
}

void SetScriptingBridgeHooks(const ScriptingBridgeHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : ScriptingBridgeHooks{};
}

void BindScriptBehaviour(Object& behaviour, int32_t scriptInstanceID, Object* script)
{
    if (s_Hooks.bindScriptBehaviour != nullptr)
        s_Hooks.bindScriptBehaviour(behaviour, scriptInstanceID, script);
}

int32_t GetScriptExecutionOrder(int32_t instanceID, const TypeRecord* type)
{
    return s_Hooks.getScriptExecutionOrder != nullptr ? s_Hooks.getScriptExecutionOrder(instanceID, type) : 0;
}

const void* GetScriptClassOf(const Object& behaviour)
{
    return s_Hooks.scriptClassOf != nullptr ? s_Hooks.scriptClassOf(behaviour) : nullptr;
}

const char* GetScriptClassName(const void* scriptClass)
{
    // A null class is answered here without reaching the hook, so the result of GetScriptClassOf
    // can be passed on untested.
    return s_Hooks.scriptClassName != nullptr && scriptClass != nullptr ? s_Hooks.scriptClassName(scriptClass) : "";
}

bool IsScriptBehaviourDestroying(const Object& behaviour)
{
    return s_Hooks.isScriptBehaviourDestroying != nullptr && s_Hooks.isScriptBehaviourDestroying(behaviour);
}

const ScriptingBridgeHooks& GetScriptingBridgeHooks()
{
    // Entries reached this way skip the wrappers' tests, so the caller checks each for null. The
    // reference is to the one static table and shows later installs too.
    return s_Hooks;
}
