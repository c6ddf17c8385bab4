// The phases of one instantiation, shared by its entry points.
#pragma once
#include "Runtime/BaseClasses/Instantiation/CloneIdPairs.h"

class Object;
class Transform;

// A Transform itself; the Transform of a game object or of a component's game object; else null.
Transform* TransformOfObject(Object& object);
// Phase 1: empty clones of the whole set (a game object's subtree, else the object alone), registered under the
// object-registry mutex, each paired with its source; cloned transforms are linked under parent when there is one.
// Cloned script behaviours are bound to their sources' classes afterwards, still before any data are copied.
void ProduceCloneSet(Object& source, Transform* parent, CloneIdPairs& pairs);
// Phases 1 to 3: the set, each clone's data copied from its source, its references into the set pointed at the
// clones. The clone of the source, null when there is none. A caller that runs outside code (a message) before
// PostLoadClones tells the pairs to forget their objects.
Object* CloneObjectCore(Object& source, Transform* parent, CloneIdPairs& pairs);
// The returned object's name gets "(Clone)" (a component's game object is renamed).
void NameClone(Object& clone);
// Hide flags cleared and PostLoad(4) class group by class group; a Transform result becomes its game object's
// Transform as found afterwards.
void PostLoadClones(Object*& result, const CloneIdPairs& pairs);
