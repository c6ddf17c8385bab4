// Attribute queries on script classes, answered by the engine's managed attribute helper. The manager carries no
// state; it exists from the engine's start without graphics to its shutdown.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class ManagedAttributeManager
{
public:
    // The class named by the attribute that forbids adding a second component of its kind; null when none.
    ScriptingClassPtr ParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) const;
    // The managed array of System.Type objects the class requires; null when none.
    ScriptingArrayPtr RequiredComponents(ScriptingClassPtr klass) const;
    // The execution order its attribute gives; 0 without one.
    int32_t DefaultExecutionOrder(ScriptingClassPtr klass) const;
};

void CreateManagedAttributeManager();
void DestroyManagedAttributeManager();
// Null before CreateManagedAttributeManager and after DestroyManagedAttributeManager.
ManagedAttributeManager* ManagedAttributeManagerInstance();
