// Method bodies of AnimatorTransitionInfo, AnimatorControllerParameter and the controller playable's members that
// return them.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

namespace
{
using Transition = VelmoEngine_AnimatorTransitionInfo;
using Parameter = VelmoEngine_AnimatorControllerParameter;
using Controller = VelmoEngine_Animations_AnimatorControllerPlayable;
} // namespace

// ---- AnimatorTransitionInfo ---------------------------------------------------------------------------------------

// public bool IsName(string name) { int hash = Animator.StringToHash(name); return hash == m_TransitionNameHash || hash == m_PathHash; }
bool VelmoEngine_AnimatorTransitionInfo_IsName(Transition* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    // The name is hashed once and compared with two stored hashes, so the short transition name
    // and the full path both match. The test compares 32-bit hashes, not text: two different names
    // with the same hash would both be accepted.
    const int32_t hash = VelmoEngine_Animator_StringToHash(name, nullptr);
    return hash == receiver->m_TransitionNameHash || hash == receiver->m_PathHash;
}

bool VelmoEngine_AnimatorTransitionInfo_IsUserName(Transition* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    // Looks at the user name hash alone, so a name accepted by IsName is not accepted here unless
    // its hash is stored there as well.
    return VelmoEngine_Animator_StringToHash(name, nullptr) == receiver->m_UserNameHash;
}

int32_t VelmoEngine_AnimatorTransitionInfo_get_pathHash(Transition* receiver, const VmMethodRecord*)
{
    return receiver->m_PathHash;
}

int32_t VelmoEngine_AnimatorTransitionInfo_get_userNameHash(Transition* receiver, const VmMethodRecord*)
{
    return receiver->m_UserNameHash;
}

int32_t VelmoEngine_AnimatorTransitionInfo_get_transitionNameHash(Transition* receiver, const VmMethodRecord*)
{
    return receiver->m_TransitionNameHash;
}

float VelmoEngine_AnimatorTransitionInfo_get_normalisedTime(Transition* receiver, const VmMethodRecord*)
{
    return receiver->m_NormalisedTime;
}

bool VelmoEngine_AnimatorTransitionInfo_get_isAnyState(Transition* receiver, const VmMethodRecord*)
{
    return receiver->m_IsAnyState;
}

bool VelmoEngine_AnimatorTransitionInfo_get_hasTypeBit2(Transition* receiver, const VmMethodRecord*)
{
    // The parentheses are needed because != binds tighter than &. Only the bit of value 2 counts:
    // 6 gives true and 5 gives false.
    return (receiver->m_TransitionTypeBits & 2) != 0;
}

bool VelmoEngine_AnimatorTransitionInfo_get_hasTypeBit4(Transition* receiver, const VmMethodRecord*)
{
    // Independent of the bit of value 2: with 6 both tests are true, while with 5 only this one
    // is.
    return (receiver->m_TransitionTypeBits & 4) != 0;
}

// ---- AnimatorControllerParameter ----------------------------------------------------------------------------------

ManagedStringHeader* VelmoEngine_AnimatorControllerParameter_get_name(Parameter* receiver, const VmMethodRecord*)
{
    return receiver->m_Name;
}

int32_t VelmoEngine_AnimatorControllerParameter_get_type(Parameter* receiver, const VmMethodRecord*)
{
    // The type leaves as its plain int32_t number, the same number that Equals compares.
    return receiver->m_Type;
}

float VelmoEngine_AnimatorControllerParameter_get_defaultFloat(Parameter* receiver, const VmMethodRecord*)
{
    return receiver->m_DefaultFloat;
}

int32_t VelmoEngine_AnimatorControllerParameter_get_defaultInt(Parameter* receiver, const VmMethodRecord*)
{
    return receiver->m_DefaultInt;
}

bool VelmoEngine_AnimatorControllerParameter_get_defaultBool(Parameter* receiver, const VmMethodRecord*)
{
    return receiver->m_DefaultBool;
}

// public override bool Equals(object o)
// {
//     AnimatorControllerParameter other = o as AnimatorControllerParameter;
//     return other != null && m_Name == other.m_Name && m_Type == other.m_Type && m_DefaultFloat == other.m_DefaultFloat
//         && m_DefaultInt == other.m_DefaultInt && m_DefaultBool == other.m_DefaultBool;
// }
bool VelmoEngine_AnimatorControllerParameter_Equals(Parameter* receiver, CorvanObject* o, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AnimatorControllerParameter_Equals_Uses();
    // The cast yields null both for a null argument and for an object of another class, so one
    // test on the next line covers both cases.
    auto* other = reinterpret_cast<Parameter*>(corvan::vm::IsInstSealed(o, uses.AnimatorControllerParameter));
    // The null test must stay first, since the later terms read other. Names are compared by text,
    // and two null names count as equal. The floats use plain ==, so 0 equals -0, while a NaN
    // default makes two parameters unequal.
    return other != nullptr && System_String_op_Equality(receiver->m_Name, other->m_Name, nullptr) &&
           receiver->m_Type == other->m_Type && receiver->m_DefaultFloat == other->m_DefaultFloat &&
           receiver->m_DefaultInt == other->m_DefaultInt && receiver->m_DefaultBool == other->m_DefaultBool;
}

// public override int GetHashCode() { return name.GetHashCode(); }
int32_t VelmoEngine_AnimatorControllerParameter_GetHashCode(Parameter* receiver, const VmMethodRecord*)
{
    // Hashing the name alone agrees with Equals, because equal parameters have equal names. Two
    // parameters that share a name but differ in type get the same hash and are still unequal. A
    // null name raises System.NullReferenceException here, although Equals accepts it.
    return System_String_GetHashCode(reinterpret_cast<System_String*>(corvan::vm::CodegenNullCheck(receiver->m_Name)), nullptr);
}

// ---- AnimatorControllerPlayable -----------------------------------------------------------------------------------

VelmoEngine_AnimatorTransitionInfo VelmoEngine_Animations_AnimatorControllerPlayable_GetAnimatorTransitionInfo(Controller* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    // Zeroed before its address is handed over, so fields the internal call does not write read as
    // 0 or false.
    Transition info{};
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetAnimatorTransitionInfoInternal(&receiver->m_Handle, layerIndex, &info, nullptr);
    return info;
}

// public AnimatorControllerParameter GetParameter(int index) { return GetParametersArrayInternal(ref m_Handle)[index]; }
VelmoEngine_AnimatorControllerParameter* VelmoEngine_Animations_AnimatorControllerPlayable_GetParameter(Controller* receiver, int32_t index, const VmMethodRecord*)
{
    // The parameter array is requested again on each call, so a loop over all indexes makes one
    // internal call per index.
    ManagedArrayHeader* parameters = VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetParametersArrayInternal(&receiver->m_Handle, nullptr);
    // The elements are references, so the caller receives the object held in the array, not a copy
    // of its fields.
    return corvan::vm::LoadArrayElement<Parameter*>(parameters, index);
}
