// The records of the plain value types that messages and fields name as their types. They are
// static objects, so their addresses are fixed before any static initialiser runs and static
// message keys may point at them; RegisterValueTypes fills them when the class list registers.
#pragma once
#include "Runtime/BaseClasses/TypeRecord.h"

class TypeRegistry;

const TypeRecord* IntValueType();
const TypeRecord* BoolValueType();
const TypeRecord* FloatValueType();
const TypeRecord* MonoObjectValueType();
const TypeRecord* CollisionValueType();
const TypeRecord* Vector3fValueType();
const TypeRecord* RootMotionDataValueType();
const TypeRecord* Collision2DValueType();
const TypeRecord* AudioMixerLiveUpdateFloatValueType();
const TypeRecord* AudioMixerLiveUpdateBoolValueType();
const TypeRecord* Polygon2DValueType();
const TypeRecord* VoidValueType();

// Registers the twelve value types (ClassIDs 100000 to 100011) with the registry.
void RegisterValueTypes(TypeRegistry& registry);
