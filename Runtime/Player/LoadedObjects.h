// Object lookups and destruction the player's unload and shutdown steps share.
#pragma once
#include <cstdint>

class Object;

// The object of an instance identifier when it is in memory; never loads it.
Object* FindLoadedObject(int32_t instanceID);
// Hide flag 4 in the object's flags word: the object survives scene unloads.
bool HasDontUnloadFlag(const Object& object);
// The object's transform (its own, or its game object's) has a parent.
bool HasParentTransform(Object* object);
// Destroys through the scenes' checked destruction when installed, else deletes at once.
void DestroyObjectChecked(Object* object);
