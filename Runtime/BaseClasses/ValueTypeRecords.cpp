/*
 * Holds the static records of the plain value types and registers them from one table. The
 * accessors return fixed addresses that can be taken and compared at any time, but the name,
 * ClassID and index behind them are filled in only by registration and the numbering after it.
 */
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

namespace
{
// Constant-initialised, so they hold their unregistered image from the start.
TypeRecord s_Int, s_Bool, s_Float, s_MonoObject, s_Collision, s_Vector3f, s_RootMotionData, s_Collision2D,
    s_AudioMixerLiveUpdateFloat, s_AudioMixerLiveUpdateBool, s_Polygon2D, s_Void;

struct ValueTypeEntry
{
    int32_t classID;
    // Not const, because registration writes the fields of the record it points to.
    TypeRecord* record;
    const char* name;
};

// In registration order.
const ValueTypeEntry kValueTypes[] = {
    {100000, &s_Int, "int"},
    {100001, &s_Bool, "bool"},
    {100002, &s_Float, "float"},
    {100003, &s_MonoObject, "MonoObject"},
    {100004, &s_Collision, "Collision"},
    {100005, &s_Vector3f, "Vector3f"},
    {100006, &s_RootMotionData, "RootMotionData"},
    {100007, &s_Collision2D, "Collision2D"},
    {100008, &s_AudioMixerLiveUpdateFloat, "AudioMixerLiveUpdateFloat"},
    {100009, &s_AudioMixerLiveUpdateBool, "AudioMixerLiveUpdateBool"},
    {100010, &s_Polygon2D, "Polygon2D"},
    {100011, &s_Void, "void"},
};
}  // namespace

// This and the following accessors return the same pointer before and after registration; until
// then className reads "[UNREGISTERED]".
const TypeRecord* IntValueType() { return &s_Int; }
const TypeRecord* BoolValueType() { return &s_Bool; }
const TypeRecord* FloatValueType() { return &s_Float; }
const TypeRecord* MonoObjectValueType() { return &s_MonoObject; }
const TypeRecord* CollisionValueType() { return &s_Collision; }
const TypeRecord* Vector3fValueType() { return &s_Vector3f; }
const TypeRecord* RootMotionDataValueType() { return &s_RootMotionData; }
const TypeRecord* Collision2DValueType() { return &s_Collision2D; }
const TypeRecord* AudioMixerLiveUpdateFloatValueType() { return &s_AudioMixerLiveUpdateFloat; }
const TypeRecord* AudioMixerLiveUpdateBoolValueType() { return &s_AudioMixerLiveUpdateBool; }
const TypeRecord* Polygon2DValueType() { return &s_Polygon2D; }
const TypeRecord* VoidValueType() { return &s_Void; }

// Must run before the runtime indices are assigned, or these types stay without one. Having no
// base, each becomes a root with a range of one and so matches only itself in type tests. Calling
// it again with the same registry changes nothing, because RegisterType returns early for a record
// already held under its ClassID.
void RegisterValueTypes(TypeRegistry& registry)
{
    for (const ValueTypeEntry& entry : kValueTypes)
        registry.RegisterValueType(entry.classID, *entry.record, entry.name, "");
}
