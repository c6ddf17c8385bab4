// The process-wide count of changes to what game objects are made of and how they hang together: a component list
// changed (a component added, removed or destroyed, a list loaded or cloned), an object's activity or a behaviour's
// enabled state (its membership of the update lists) changed, a script given its class or managed instance or losing
// them, a behaviour's stored fields read into it, or a transform's parent or child list changed (reparented, sibling
// order, destroyed, loaded, cloned). Readers that keep answers derived from these (the UI layout's kept gathers of a
// rectangle's children, its height votes taken ahead) trust them while the count stands.
#pragma once
#include "Runtime/Foundation/Utilities/ChangeCount.h"

extern ChangeCount g_GameObjectStructureChanges;
