// The managed Collision2D a 2D collision message hands a script: built from the manager's record of the pair, seen
// from the record's receiver.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

struct Collision2DRecord;

// Null when the engine image has no Collision2D or ContactPoint2D class (logged by the lookup) or no receiver is set.
ScriptingObjectPtr MakeManagedCollision2D(const Collision2DRecord& record);
