/*
 * Each query passes a script class, as its System.Type object, to a static helper method from the
 * core class table and converts the managed result to a native form. The single instance is
 * created and destroyed explicitly.
 */
#include "Runtime/Scripting/ManagedAttributeManager.h"

#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <new>

namespace
{
ManagedAttributeManager* s_Instance = nullptr;

// The helper with the class's System.Type as its one argument; null when the helper has no code.
ScriptingObjectPtr AskHelper(const CoreScriptingMethod& helper, ScriptingClassPtr klass)
{
    // A missing helper and a null class both end as a null object, which the callers treat as no
    // answer.
    if (!helper.IsCallable() || klass == nullptr)
        return nullptr;
    ScriptingMethodCall call(helper.method);
    call.AddObject(ScriptingClassToReflectionType(klass));
    ScriptingObjectPtr exception = nullptr;
    return call.Invoke(&exception);
}
} // namespace

ScriptingClassPtr ManagedAttributeManager::ParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) const
{
    return ScriptingClassFromReflectionType(
        AskHelper(GetCoreScriptingClasses().attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, klass));
}

ScriptingArrayPtr ManagedAttributeManager::RequiredComponents(ScriptingClassPtr klass) const
{
    // The cast checks nothing: it relies on the helper returning a managed array or null.
    return reinterpret_cast<ScriptingArrayPtr>(
        AskHelper(GetCoreScriptingClasses().attributeHelperEngine_GetRequiredComponents, klass));
}

int32_t ManagedAttributeManager::DefaultExecutionOrder(ScriptingClassPtr klass) const
{
    ScriptingObjectPtr order = AskHelper(GetCoreScriptingClasses().attributeHelperEngine_GetDefaultExecutionOrderFor, klass);
    // The order arrives as a boxed 32-bit integer: a boxed 50 gives 50, a null object gives 0.
    return order != nullptr ? *static_cast<const int32_t*>(ScriptingUnbox(order)) : 0;
}

void CreateManagedAttributeManager()
{
    // A second call keeps the existing instance.
    if (s_Instance != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(ManagedAttributeManager), 16, kMemManagedAttributeManager,
                                     kAllocateOptionNone, __FILE__, __LINE__);
    s_Instance = new (memory) ManagedAttributeManager();
}

void DestroyManagedAttributeManager()
{
    if (s_Instance == nullptr)
        return;
    // Placement new put the object into labelled memory, so the destructor is run by hand before
    // the block is freed under the same label.
    s_Instance->~ManagedAttributeManager();
    FreeWithLabel(s_Instance, kMemManagedAttributeManager);
    // Clearing the pointer makes a repeated destroy harmless and lets a later create build a new
    // instance.
    s_Instance = nullptr;
}

ManagedAttributeManager* ManagedAttributeManagerInstance()
{
    return s_Instance;
}
