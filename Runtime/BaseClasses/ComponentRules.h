// The component rule tables: the classes a component needs on its game object before it can be
// added, the classes it must not share a game object with, and the classes a game object may hold
// more than one of. Built once, on first use, from the fixed lists; pairs naming a class this
// program does not register are skipped. Main thread only.
#pragma once
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

typedef dynamic_array<const TypeRecord*> ComponentClassSet;  // sorted by record identity

void BuildComponentRuleTables();
// The classes a component of the type requires (empty for unknown types).
const ComponentClassSet& RequiredComponentsOf(const TypeRecord* type);
const ComponentClassSet& ConflictingComponentsOf(const TypeRecord* type);
// Exact class membership.
bool AllowsMultipleComponents(const TypeRecord* type);
bool ComponentClassSetContains(const ComponentClassSet& set, const TypeRecord* type);
