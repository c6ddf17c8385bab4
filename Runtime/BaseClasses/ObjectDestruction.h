// Destroying objects on request with the rules that keep game objects consistent: a component
// leaves only when nothing on its game object depends on it, a Transform never leaves alone,
// nothing is destroyed twice, during an activation walk or inside a guarded callback, and a game
// object takes its whole sub-tree with it. Components and other objects are deleted right away;
// a game-object sub-tree is detached here and its destructors run on the batch-delete thread.
// Main thread only. Refusals are logged as errors with the object concerned.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

class Object;
class GameObject;
namespace Velmo
{
class Component;
}

// False (logged) while the object's flags forbid destruction (hide-flag value 64); true for null.
bool IsDestroyAllowed(Object* object);
// Destroys at once with every rule; skipRemovalCheck leaves out the dependency rule (physics code
// destroying components it made itself). Null does nothing.
void DestroyObjectChecked(Object* object, bool skipRemovalCheck);
// The dependency rule; the refusal text goes into errorText when given.
bool CanRemoveComponent(Velmo::Component& component, core::string* errorText);
// The game object and every descendant, in delete batches.
void DestroyGameObjectHierarchy(GameObject& gameObject);
