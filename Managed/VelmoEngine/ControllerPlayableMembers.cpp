// Method bodies of AnimatorControllerPlayable's parameter, layer, state, clip and state-change members: each hands its
// handle by reference to its internal call; the name forms of the state changes hash the name first.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace
{
using Controller = VelmoEngine_Animations_AnimatorControllerPlayable;
using Name = ManagedStringHeader*;
using ClipList = System_Collections_Generic_List_1_VelmoEngine_AnimatorClipInfo;

// throw new ArgumentNullException(parameterName);
[[noreturn]] void RaiseArgumentNull(VmClassRecord* exceptionClass, ManagedStringHeader* parameterName)
{
    // The caller passes the exception class and the parameter name from its own set of uses, so
    // this helper serves any method that rejects a null argument.
    auto* error = corvan::vm::NewObject<System_ArgumentNullException>(exceptionClass);
    System_ArgumentNullException_ctor_ParamName(error, parameterName, nullptr);
    // Control does not come back from the raise. The callers rely on that: they carry on after
    // their null test without an else or a return.
    corvan::vm::CodegenRaiseException(&error->object);
}
} // namespace

// ---- Parameters: by name (the "String" calls) and by id (the "ID" calls) ----------------------------------------

float VelmoEngine_Animations_AnimatorControllerPlayable_GetFloat_String(Controller* receiver, Name name, const VmMethodRecord*)
{
    // The address of the receiver's own m_Handle is passed, not that of a copy, so receiver must
    // point to a real playable. The name goes on as text; unlike the state changes further down,
    // no hash is taken here.
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetFloatString(&receiver->m_Handle, name, nullptr);
}

// The id reaches the internal call as given, without a lookup or a range test on this side.
float VelmoEngine_Animations_AnimatorControllerPlayable_GetFloat_ID(Controller* receiver, int32_t id, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetFloatID(&receiver->m_Handle, id, nullptr);
}

// The value is not clamped or tested on the way, so a NaN or an infinity reaches the internal call
// as it is.
void VelmoEngine_Animations_AnimatorControllerPlayable_SetFloat_String(Controller* receiver, Name name, float value, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_SetFloatString(&receiver->m_Handle, name, value, nullptr);
}

// Nothing is returned, so a caller learns nothing from this method about whether the id matched a
// parameter.
void VelmoEngine_Animations_AnimatorControllerPlayable_SetFloat_ID(Controller* receiver, int32_t id, float value, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_SetFloatID(&receiver->m_Handle, id, value, nullptr);
}

// The value kind is fixed by the choice of method. Nothing here compares it with the parameter's
// declared type or converts between kinds.
int32_t VelmoEngine_Animations_AnimatorControllerPlayable_GetInteger_String(Controller* receiver, Name name, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetIntegerString(&receiver->m_Handle, name, nullptr);
}

int32_t VelmoEngine_Animations_AnimatorControllerPlayable_GetInteger_ID(Controller* receiver, int32_t id, const VmMethodRecord*)
{
    // The integer comes back exactly as the internal call gives it, so any default for an
    // unmatched id is decided there.
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetIntegerID(&receiver->m_Handle, id, nullptr);
}

void VelmoEngine_Animations_AnimatorControllerPlayable_SetInteger_String(Controller* receiver, Name name, int32_t value, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_SetIntegerString(&receiver->m_Handle, name, value, nullptr);
}

// The id and the value are both int32_t and stand side by side, so swapping them still compiles;
// keep the order id, then value, here and in the internal call.
void VelmoEngine_Animations_AnimatorControllerPlayable_SetInteger_ID(Controller* receiver, int32_t id, int32_t value, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_SetIntegerID(&receiver->m_Handle, id, value, nullptr);
}

bool VelmoEngine_Animations_AnimatorControllerPlayable_GetBool_String(Controller* receiver, Name name, const VmMethodRecord*)
{
    // Shares the by-name path of the float and integer getters; only the internal call and the
    // result type differ.
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetBoolString(&receiver->m_Handle, name, nullptr);
}

bool VelmoEngine_Animations_AnimatorControllerPlayable_GetBool_ID(Controller* receiver, int32_t id, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetBoolID(&receiver->m_Handle, id, nullptr);
}

void VelmoEngine_Animations_AnimatorControllerPlayable_SetBool_String(Controller* receiver, Name name, bool value, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_SetBoolString(&receiver->m_Handle, name, value, nullptr);
}

// An int passed as the value would turn into true for any nonzero number, and a swapped id and
// value would compile as well, so the argument order matters here too.
void VelmoEngine_Animations_AnimatorControllerPlayable_SetBool_ID(Controller* receiver, int32_t id, bool value, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_SetBoolID(&receiver->m_Handle, id, value, nullptr);
}

// A trigger takes no value: setting and resetting are two separate internal calls rather than one
// call with a flag.
void VelmoEngine_Animations_AnimatorControllerPlayable_SetTrigger_String(Controller* receiver, Name name, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_SetTriggerString(&receiver->m_Handle, name, nullptr);
}

void VelmoEngine_Animations_AnimatorControllerPlayable_SetTrigger_ID(Controller* receiver, int32_t id, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_SetTriggerID(&receiver->m_Handle, id, nullptr);
}

// Counterpart of SetTrigger_String. It takes the same name and differs only in the internal call
// it reaches.
void VelmoEngine_Animations_AnimatorControllerPlayable_ResetTrigger_String(Controller* receiver, Name name, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_ResetTriggerString(&receiver->m_Handle, name, nullptr);
}

void VelmoEngine_Animations_AnimatorControllerPlayable_ResetTrigger_ID(Controller* receiver, int32_t id, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_ResetTriggerID(&receiver->m_Handle, id, nullptr);
}

// A pure query: it passes the name and hands back the answer, and writes nothing to the receiver
// itself.
bool VelmoEngine_Animations_AnimatorControllerPlayable_IsParameterControlledByCurve_String(Controller* receiver, Name name, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_IsParameterControlledByCurveString(&receiver->m_Handle, name, nullptr);
}

bool VelmoEngine_Animations_AnimatorControllerPlayable_IsParameterControlledByCurve_ID(Controller* receiver, int32_t id, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_IsParameterControlledByCurveID(&receiver->m_Handle, id, nullptr);
}

// ---- Layers, states, the parameter count ------------------------------------------------------------------------

int32_t VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerCount(Controller* receiver, const VmMethodRecord*)
{
    // The methods below that take a layerIndex do not compare it with this count; they pass the
    // index straight on.
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetLayerCountInternal(&receiver->m_Handle, nullptr);
}

ManagedStringHeader* VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerName(Controller* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    // The string pointer is returned without a test, so a null from the internal call would reach
    // the caller as null.
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetLayerNameInternal(&receiver->m_Handle, layerIndex, nullptr);
}

int32_t VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerIndex(Controller* receiver, Name layerName, const VmMethodRecord*)
{
    // Goes from name to index, the reverse of GetLayerName. The result is not examined, so a
    // caller must test it before using it as a layerIndex elsewhere.
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetLayerIndexInternal(&receiver->m_Handle, layerName, nullptr);
}

float VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerWeight(Controller* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetLayerWeightInternal(&receiver->m_Handle, layerIndex, nullptr);
}

// The weight is not limited to the range 0 to 1 here: 1.5 is handed on as 1.5.
void VelmoEngine_Animations_AnimatorControllerPlayable_SetLayerWeight(Controller* receiver, int32_t layerIndex, float weight, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_SetLayerWeightInternal(&receiver->m_Handle, layerIndex, weight, nullptr);
}

bool VelmoEngine_Animations_AnimatorControllerPlayable_IsInTransition(Controller* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_IsInTransitionInternal(&receiver->m_Handle, layerIndex, nullptr);
}

// Both arguments are int32_t, with the layer first and the state second. The state is given as a
// number, so a caller that holds only a name has to hash it beforehand.
bool VelmoEngine_Animations_AnimatorControllerPlayable_HasState(Controller* receiver, int32_t layerIndex, int32_t stateID, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_HasStateInternal(&receiver->m_Handle, layerIndex, stateID, nullptr);
}

// Leads from a hash back to text, the opposite direction to the StringToHash call used by the name
// forms of the state changes.
ManagedStringHeader* VelmoEngine_Animations_AnimatorControllerPlayable_ResolveHash(Controller* receiver, int32_t hash, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_ResolveHashInternal(&receiver->m_Handle, hash, nullptr);
}

int32_t VelmoEngine_Animations_AnimatorControllerPlayable_GetParameterCount(Controller* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetParameterCountInternal(&receiver->m_Handle, nullptr);
}

VelmoEngine_AnimatorStateInfo VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorStateInfo(Controller* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    // The result comes back through a pointer. Zeroing the local first means the caller gets
    // defined contents even for fields the internal call leaves unwritten.
    VelmoEngine_AnimatorStateInfo info{};
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal(&receiver->m_Handle, layerIndex, &info, nullptr);
    return info;
}

VelmoEngine_AnimatorStateInfo VelmoEngine_Animations_AnimatorControllerPlayable_GetNextAnimatorStateInfo(Controller* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    // Same pattern as the current-state getter: a zeroed local is filled through its address and
    // then returned by value, so the caller owns an independent copy.
    VelmoEngine_AnimatorStateInfo info{};
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetNextAnimatorStateInfoInternal(&receiver->m_Handle, layerIndex, &info, nullptr);
    return info;
}

int32_t VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfoCount(Controller* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    // One internal call serves both counts, and its flag picks the side: true asks for the current
    // state, false for the next one.
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetAnimatorClipInfoCountInternal(&receiver->m_Handle, layerIndex, true, nullptr);
}

int32_t VelmoEngine_Animations_AnimatorControllerPlayable_GetNextAnimatorClipInfoCount(Controller* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    // False selects the next state. Flipping this flag would make the method answer for the
    // current state without any compile error.
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetAnimatorClipInfoCountInternal(&receiver->m_Handle, layerIndex, false, nullptr);
}

ManagedArrayHeader* VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfo(Controller* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    // The array forms have a separate internal call for current and next, so no flag is passed
    // here, unlike in the count and list forms.
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetCurrentAnimatorClipInfoInternal(&receiver->m_Handle, layerIndex, nullptr);
}

ManagedArrayHeader* VelmoEngine_Animations_AnimatorControllerPlayable_GetNextAnimatorClipInfo(Controller* receiver, int32_t layerIndex, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetNextAnimatorClipInfoInternal(&receiver->m_Handle, layerIndex, nullptr);
}

// if (clips == null) throw new ArgumentNullException("clips"); GetAnimatorClipInfoInternal(ref m_Handle, layerIndex, true, clips);
void VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfo_List(Controller* receiver, int32_t layerIndex, ClipList* clips, const VmMethodRecord*)
{
    // Supplies the exception class and the parameter name needed if the argument is rejected; it
    // is fetched before the test because the failing branch reads both.
    const auto uses = VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfo_List_Uses();
    // The test must come before the internal call, whose argument is formed from the clips
    // pointer. A null list therefore raises before the engine is asked for anything.
    if (clips == nullptr)
        RaiseArgumentNull(uses.ArgumentNullException, uses.Str_clips);
    // The method returns nothing: the clips reach the caller through the list passed in. True
    // selects the current state, as in the count form.
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetAnimatorClipInfoInternal(&receiver->m_Handle, layerIndex, true, &clips->object, nullptr);
}

// Mirrors the list form for the current state, including the null test; only the flag passed to
// the shared internal call differs.
void VelmoEngine_Animations_AnimatorControllerPlayable_GetNextAnimatorClipInfo_List(Controller* receiver, int32_t layerIndex, ClipList* clips, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Animations_AnimatorControllerPlayable_GetNextAnimatorClipInfo_List_Uses();
    if (clips == nullptr)
        RaiseArgumentNull(uses.ArgumentNullException, uses.Str_clips);
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetAnimatorClipInfoInternal(&receiver->m_Handle, layerIndex, false, &clips->object, nullptr);
}

// ---- State changes ----------------------------------------------------------------------------------------------

void VelmoEngine_Animations_AnimatorControllerPlayable_CrossFadeInFixedTime_ID(Controller* receiver, int32_t stateNameHash, float transitionDuration, int32_t layer, float fixedTime, const VmMethodRecord*)
{
    // The ID forms are where state changes reach the engine; each String form ends in its ID form,
    // so a change made here affects both.
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_CrossFadeInFixedTimeInternal(&receiver->m_Handle, stateNameHash, transitionDuration, layer, fixedTime, nullptr);
}

void VelmoEngine_Animations_AnimatorControllerPlayable_CrossFadeInFixedTime_String(Controller* receiver, Name stateName, float transitionDuration, int32_t layer, float fixedTime, const VmMethodRecord*)
{
    // The name is hashed once and everything else passes through unchanged: a cross-fade to "Run"
    // over 0.25 on layer 0 becomes the ID form with the hash of "Run", 0.25 and 0.
    VelmoEngine_Animations_AnimatorControllerPlayable_CrossFadeInFixedTime_ID(receiver, VelmoEngine_Animations_AnimatorControllerPlayable_StringToHash(stateName, nullptr), transitionDuration, layer, fixedTime, nullptr);
}

// The last float is a normalized time here but a fixed time in the InFixedTime form. The
// signatures are otherwise alike, so calling the wrong one compiles and only changes how the
// number is read.
void VelmoEngine_Animations_AnimatorControllerPlayable_CrossFade_ID(Controller* receiver, int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_CrossFadeInternal(&receiver->m_Handle, stateNameHash, transitionDuration, layer, normalizedTime, nullptr);
}

void VelmoEngine_Animations_AnimatorControllerPlayable_CrossFade_String(Controller* receiver, Name stateName, float transitionDuration, int32_t layer, float normalizedTime, const VmMethodRecord*)
{
    // Going through the ID form keeps one route to the internal call, so a name and its hash lead
    // to the same request.
    VelmoEngine_Animations_AnimatorControllerPlayable_CrossFade_ID(receiver, VelmoEngine_Animations_AnimatorControllerPlayable_StringToHash(stateName, nullptr), transitionDuration, layer, normalizedTime, nullptr);
}

// Unlike the cross-fades, the play forms take no transition duration, so layer directly follows
// the hash. Both are int32_t and must stay in that order.
void VelmoEngine_Animations_AnimatorControllerPlayable_PlayInFixedTime_ID(Controller* receiver, int32_t stateNameHash, int32_t layer, float fixedTime, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_PlayInFixedTimeInternal(&receiver->m_Handle, stateNameHash, layer, fixedTime, nullptr);
}

void VelmoEngine_Animations_AnimatorControllerPlayable_PlayInFixedTime_String(Controller* receiver, Name stateName, int32_t layer, float fixedTime, const VmMethodRecord*)
{
    // Only the hash of the name travels further, so the internal call never sees the text.
    VelmoEngine_Animations_AnimatorControllerPlayable_PlayInFixedTime_ID(receiver, VelmoEngine_Animations_AnimatorControllerPlayable_StringToHash(stateName, nullptr), layer, fixedTime, nullptr);
}

void VelmoEngine_Animations_AnimatorControllerPlayable_Play_ID(Controller* receiver, int32_t stateNameHash, int32_t layer, float normalizedTime, const VmMethodRecord*)
{
    // The layer is not tested here, so a negative or too large one is left to the internal call to
    // interpret.
    VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_PlayInternal(&receiver->m_Handle, stateNameHash, layer, normalizedTime, nullptr);
}

void VelmoEngine_Animations_AnimatorControllerPlayable_Play_String(Controller* receiver, Name stateName, int32_t layer, float normalizedTime, const VmMethodRecord*)
{
    // Differs from PlayInFixedTime_String in the ID form it picks, and so in whether the last
    // argument is read as normalized or fixed time.
    VelmoEngine_Animations_AnimatorControllerPlayable_Play_ID(receiver, VelmoEngine_Animations_AnimatorControllerPlayable_StringToHash(stateName, nullptr), layer, normalizedTime, nullptr);
}
