// How behaviour scripts of animator states are found: the method lookups of the script method slots 22 to 28 and
// the mark the script cache's records get for state-machine behaviours and classes shared between Animators.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

class Object;
struct MonoScriptCache;

enum : int32_t
{
    kSlotOnStateEnter = 22,
    kSlotOnStateExit = 23,
    kSlotOnStateUpdate = 24,
    kSlotOnStateMove = 25,
    kSlotOnStateIK = 26,
    kSlotOnStateMachineEnter = 27,
    kSlotOnStateMachineExit = 28,
};

// The slot's method as found below StateMachineBehaviour (whose own empty methods never count), or null; a method
// with the slot's parameter count but other parameter classes is dropped with the script cache's message.
ScriptingMethodPtr LookupStateBehaviourMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object);
ScriptingMethodPtr LookupStateMachineBehaviourMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object);

void RegisterStateBehaviourMethodSlots();
void MarkAnimationScriptClass(MonoScriptCache& record);
