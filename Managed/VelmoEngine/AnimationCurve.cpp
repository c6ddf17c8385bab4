// Method bodies of VelmoEngine.AnimationCurve, over the native curve its internal calls keep, and of Keyframe.
#include "VelmoEngine.gen.h"

// Both constructors end in Init, and the array goes there as it came: a null array is not refused
// here and then makes the same call as the constructor without keys.
void VelmoEngine_AnimationCurve_ctor_Keys(VelmoEngine_AnimationCurve* receiver, ManagedArrayHeader* keys, const VmMethodRecord*)
{
    VelmoEngine_AnimationCurve_Init(receiver, keys, nullptr);
}

void VelmoEngine_AnimationCurve_ctor(VelmoEngine_AnimationCurve* receiver, const VmMethodRecord*)
{
    VelmoEngine_AnimationCurve_Init(receiver, nullptr, nullptr);
}

VelmoEngine_Keyframe VelmoEngine_AnimationCurve_GetKey_Internal(VelmoEngine_AnimationCurve* receiver, int32_t index,
                                                                const VmMethodRecord*)
{
    // The internal call hands the key back through the pointer, so a local has to exist first; it
    // is zeroed so that no field is ever read uninitialised.
    VelmoEngine_Keyframe key{};
    VelmoEngine_AnimationCurve_INTERNAL_CALL_GetKey_Internal(receiver, index, &key, nullptr);
    return key;
}

// The index is passed on without a range check on this side. The key comes back by value, so
// setting its time or value afterwards changes the caller's copy and leaves the curve alone.
VelmoEngine_Keyframe VelmoEngine_AnimationCurve_get_Item(VelmoEngine_AnimationCurve* receiver, int32_t index,
                                                         const VmMethodRecord*)
{
    return VelmoEngine_AnimationCurve_GetKey_Internal(receiver, index, nullptr);
}

// All four fields are written, so nothing of an earlier key survives. Both tangents become zero:
// time 1 and value 5 give {1, 5, 0, 0}, a key that is flat on both sides.
void VelmoEngine_Keyframe_ctor(VelmoEngine_Keyframe* receiver, float time, float value, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Keyframe{time, value, 0.0f, 0.0f};
}

void VelmoEngine_Keyframe_ctor_Tangents(VelmoEngine_Keyframe* receiver, float time, float value, float inTangent,
                                        float outTangent, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Keyframe{time, value, inTangent, outTangent};
}

float VelmoEngine_Keyframe_get_time(VelmoEngine_Keyframe* k, const VmMethodRecord*) { return k->m_Time; }
void VelmoEngine_Keyframe_set_time(VelmoEngine_Keyframe* k, float value, const VmMethodRecord*) { k->m_Time = value; }
float VelmoEngine_Keyframe_get_value(VelmoEngine_Keyframe* k, const VmMethodRecord*) { return k->m_Value; }
void VelmoEngine_Keyframe_set_value(VelmoEngine_Keyframe* k, float value, const VmMethodRecord*) { k->m_Value = value; }
// The slope properties are the tangent fields under another name: what the four-argument
// constructor takes as inTangent is read back here.
float VelmoEngine_Keyframe_get_inSlope(VelmoEngine_Keyframe* k, const VmMethodRecord*) { return k->m_InTangent; }
void VelmoEngine_Keyframe_set_inSlope(VelmoEngine_Keyframe* k, float value, const VmMethodRecord*) { k->m_InTangent = value; }
float VelmoEngine_Keyframe_get_outSlope(VelmoEngine_Keyframe* k, const VmMethodRecord*) { return k->m_OutTangent; }
void VelmoEngine_Keyframe_set_outSlope(VelmoEngine_Keyframe* k, float value, const VmMethodRecord*) { k->m_OutTangent = value; }
// Keys carry no mode here: always 0, and setting one changes nothing.
int32_t VelmoEngine_Keyframe_get_keyMode(VelmoEngine_Keyframe*, const VmMethodRecord*) { return 0; }
void VelmoEngine_Keyframe_set_keyMode(VelmoEngine_Keyframe*, int32_t, const VmMethodRecord*) {}
