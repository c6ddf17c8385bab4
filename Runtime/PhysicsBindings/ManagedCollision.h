// The managed Collision a collision message hands a script, made from the queued collision as its receiver sees it.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

struct QueuedCollision;

// The other side's body and collider, the relative velocity and the contact normals turned towards the receiver;
// null when a managed class is missing.
ScriptingObjectPtr MakeManagedCollision(const QueuedCollision& collision);
