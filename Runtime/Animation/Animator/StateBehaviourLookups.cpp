/*
 * Finds the managed methods that state and sub-machine messages call, and marks script classes
 * with their animation traits. Registration ties each slot to a method name and to one of two
 * lookups, which differ in the parameter classes they expect. Both pass those classes to Lookup,
 * which searches the class chain by name and checks the parameters of what it finds. The
 * dispatcher later reads the methods from the script cache by slot.
 */
#include "Runtime/Animation/Animator/StateBehaviourLookups.h"

#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>

namespace
{
const char kEngineAssembly[] = "VelmoEngine.dll";
const char kEngineNamespace[] = "VelmoEngine";

ScriptingClassPtr EngineClass(const char* namespaze, const char* name)
{
    return FindClassInAssembly(kEngineAssembly, namespaze, name);
}

// The namespace is compared too, so a script class that merely shares the name does not end the
// walk.
bool IsStateMachineBehaviourClass(ScriptingClassPtr klass)
{
    return std::strcmp(ScriptingClassName(klass), "StateMachineBehaviour") == 0 &&
           std::strcmp(ScriptingClassNamespace(klass), kEngineNamespace) == 0;
}

// The first instance method of that name from the class up, the walk ending before StateMachineBehaviour.
ScriptingMethodPtr FindBelowStateMachineBehaviour(ScriptingClassPtr klass, const char* name)
{
    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    for (ScriptingClassPtr current = klass; current != nullptr; current = ScriptingClassParent(current))
    {
        // Stopping here keeps the base class's own methods out: a script that does not define the
        // message yields null and is skipped at dispatch.
        if (IsStateMachineBehaviourClass(current))
            break;
        // The array grows with each class, so the scan starts at the current class's first method.
        // Going from the class upwards lets the most derived definition win.
        const size_t first = methods.size();
        ScriptingClassMethods(current, methods);
        for (size_t i = first; i < methods.size(); ++i)
            if (ScriptingMethodIsInstance(methods[i]) && std::strcmp(ScriptingMethodName(methods[i]), name) == 0)
                return methods[i];
    }
    return nullptr;
}

// `full` expected classes for the longest checked form; the form one shorter takes the first ones; other counts
// pass unchecked.
ScriptingMethodPtr Lookup(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object,
                          const ScriptingClassPtr* expected, int32_t full)
{
    // Only the name of `method` is used. If the method found is refused below, no other overload
    // is tried.
    ScriptingMethodPtr found = FindBelowStateMachineBehaviour(klass, ScriptingMethodName(method));
    if (found == nullptr)
        return nullptr;
    const int32_t count = ScriptingMethodParameterCount(found);
    // With full 4, a method of 3 parameters is checked against the first three classes and one of
    // 4 against all of them, while one of 0 or 2 is returned as it is.
    if (count != full && count != full - 1)
        return found;
    return CheckScriptMethodParameters(found, klass, object, expected, count) ? found : nullptr;
}

ScriptingClassPtr ControllerPlayableClass()
{
    return EngineClass("VelmoEngine.Animations", "AnimatorControllerPlayable");
}
} // namespace

ScriptingMethodPtr LookupStateBehaviourMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object)
{
    // The order must match the order in which DispatchBehaviourMessage adds its arguments, with
    // the optional controller last.
    const ScriptingClassPtr expected[4] = {EngineClass(kEngineNamespace, "Animator"),
                                           EngineClass(kEngineNamespace, "AnimatorStateInfo"),
                                           ScriptingClassFromName(ScriptingCorlibImage(), "System", "Int32"),
                                           ControllerPlayableClass()};
    return Lookup(method, klass, object, expected, 4);
}

ScriptingMethodPtr LookupStateMachineBehaviourMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object)
{
    // The Int32 here is the sub-machine's identifier, not a layer; no state information is passed.
    const ScriptingClassPtr expected[3] = {EngineClass(kEngineNamespace, "Animator"),
                                           ScriptingClassFromName(ScriptingCorlibImage(), "System", "Int32"),
                                           ControllerPlayableClass()};
    return Lookup(method, klass, object, expected, 3);
}

// The pairing must agree with the dispatcher: the two sub-machine slots get the shorter argument
// list, so they need the lookup with three expected classes.
void RegisterStateBehaviourMethodSlots()
{
    RegisterScriptMethodSlot(kSlotOnStateEnter, &LookupStateBehaviourMethod, "OnStateEnter");
    RegisterScriptMethodSlot(kSlotOnStateExit, &LookupStateBehaviourMethod, "OnStateExit");
    RegisterScriptMethodSlot(kSlotOnStateUpdate, &LookupStateBehaviourMethod, "OnStateUpdate");
    RegisterScriptMethodSlot(kSlotOnStateMove, &LookupStateBehaviourMethod, "OnStateMove");
    RegisterScriptMethodSlot(kSlotOnStateIK, &LookupStateBehaviourMethod, "OnStateIK");
    RegisterScriptMethodSlot(kSlotOnStateMachineEnter, &LookupStateMachineBehaviourMethod, "OnStateMachineEnter");
    RegisterScriptMethodSlot(kSlotOnStateMachineExit, &LookupStateMachineBehaviourMethod, "OnStateMachineExit");
}

void MarkAnimationScriptClass(MonoScriptCache& record)
{
    if (record.scriptClass == nullptr)
        return;
    // When the engine class is not found, the flag keeps its earlier value instead of being
    // cleared; the same holds for the attribute below.
    if (ScriptingClassPtr behaviour = EngineClass(kEngineNamespace, "StateMachineBehaviour"))
        record.isStateMachineBehaviour = ScriptingClassHasParent(record.scriptClass, behaviour) ? 1 : 0;
    if (ScriptingClassPtr shared = EngineClass(kEngineNamespace, "SharedBetweenAnimatorsAttribute"))
        record.sharedBetweenAnimators = ScriptingClassHasAttribute(record.scriptClass, shared) ? 1 : 0;
}
