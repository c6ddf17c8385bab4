// Method bodies of the typed animation playables (VelmoEngine.Animations): the constructors' type checks, creation
// over the internal calls (the mixers' input count set afterwards), conversions to and from Playable, handle equality,
// and the layer mixer's index check on the managed side.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Reflection.h"

namespace
{
using Handle = VelmoEngine_Playables_PlayableHandle;
using Graph = VelmoEngine_Playables_PlayableGraph;
using Playable = VelmoEngine_Playables_Playable;

// Used both as the starting value of a handle that an internal call is to fill and as the result
// when that call reports failure.
Handle NullHandle()
{
    return VelmoEngine_Playables_PlayableHandle_get_NullHandle(nullptr);
}

// if (handle.IsValid() && handle.GetPlayableType() != typeof(T)) throw new InvalidCastException(...);
void CheckPlayableType(Handle handle, VmClassRecord* expected, VmClassRecord* exceptionClass, ManagedStringHeader* message)
{
    // An invalid handle passes unchecked. The NullPlayable getters depend on this, and so does a
    // failed creation, which ends in a wrapper around the null handle instead of an exception.
    if (!VelmoEngine_Playables_PlayableHandle_IsValid(&handle, nullptr))
        return;
    System_Type* type = VelmoEngine_Playables_PlayableHandle_GetPlayableType(&handle, nullptr);
    // The comparison is by object identity, so it holds only while the reflection object of a type
    // is the same one at every request. It is also exact: no base type is looked up, and a handle
    // of some other playable type is refused however closely related it is.
    if (type == reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(expected->byval_arg)))
        return;
    // The class and message come from the caller because each wrapper's constructor brings its
    // own. The raise must not return: the callers store the handle right after this function, so
    // coming back would let a handle of the wrong type through.
    auto* error = corvan::vm::NewObject<System_InvalidCastException>(exceptionClass);
    System_InvalidCastException_ctor_Message(error, message, nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

// A typed value through its checking constructor.
template<class T, void (*Constructor)(T*, Handle, const VmMethodRecord*)>
T Typed(Handle handle)
{
    // The value is zeroed before the constructor runs, so the constructor starts from known
    // contents. If the type check raises, the half-made value is dropped and the caller receives
    // nothing. Since creation, explicit conversion and the null getters all come through here, a
    // check added to a wrapper's constructor covers them at once.
    T typed{};
    Constructor(&typed, handle, nullptr);
    return typed;
}

// The playable is taken by value because the getter wants an address; the address is that of this
// local copy and ends with the call.
Handle HandleOf(Playable playable)
{
    return VelmoEngine_Playables_Playable_GetHandle(&playable, nullptr);
}

// The way from typed to untyped. Unlike Typed, no expected type is compared here, since any of the
// wrappers may become a plain Playable; the check belongs to the way back.
Playable ToPlayable(Handle handle)
{
    Playable playable{};
    VelmoEngine_Playables_Playable_ctor(&playable, handle, nullptr);
    return playable;
}

// Equality of wrappers is equality of their handles: two values made separately around the same
// playable are equal, and nothing else in them is compared.
bool SameHandle(Handle a, Handle b)
{
    return VelmoEngine_Playables_PlayableHandle_op_Equality(a, b, nullptr);
}

// if (layerIndex >= (uint)GetInputCount())
//     throw new ArgumentOutOfRangeException("layerIndex", string.Format("layerIndex {0} must be in the range of 0 to {1}.", layerIndex, GetInputCount() - 1));
template<class Uses>
void CheckLayerIndex(Handle* handle, uint32_t layerIndex, const Uses& uses)
{
    // The count is asked for at each call rather than remembered, so a changed input count takes
    // effect at once. Both sides are unsigned: with 3 inputs the indices 0 to 2 return here, 3
    // goes on to the exception, and so does a managed -1 turned into 4294967295. With no inputs
    // every index is refused.
    if (layerIndex < static_cast<uint32_t>(VelmoEngine_Playables_PlayableHandle_GetInputCount(handle, nullptr)))
        return;
    // The highest index allowed, signed on purpose to match the Int32 box below. For 3 inputs and
    // layerIndex 3 it is 2, and the message reads "layerIndex 3 must be in the range of 0 to 2."
    int32_t last = VelmoEngine_Playables_PlayableHandle_GetInputCount(handle, nullptr) - 1;
    // Format takes an object array, so both numbers must be boxed. Slot 0 fills {0} and slot 1
    // fills {1}, and each box class has to match the C++ type behind its pointer: uint32_t for the
    // index, int32_t for the last one.
    ManagedArrayHeader* arguments = corvan::vm::CodegenNewVector(uses.System_Object_Array, 2);
    corvan::vm::StoreArrayReference(arguments, 0, corvan::vm::BoxValue(uses.System_UInt32, &layerIndex));
    corvan::vm::StoreArrayReference(arguments, 1, corvan::vm::BoxValue(uses.System_Int32, &last));
    ManagedStringHeader* message = System_String_Format_String_ObjectArray(uses.Str_layerIndex_0_must_be_i, arguments, nullptr);
    auto* error = corvan::vm::NewObject<System_ArgumentOutOfRangeException>(uses.ArgumentOutOfRangeException);
    // The parameter name comes first and the message second, the reverse of what the one-string
    // exceptions in this code might suggest. Swapping them would still build, as both are strings.
    System_ArgumentOutOfRangeException_ctor_ParamNameMessage(error, uses.Str_layerIndex, message, nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}
} // namespace

// ---- AnimationClipPlayable --------------------------------------------------------------------------------------

void VelmoEngine_Animations_AnimationClipPlayable_ctor(VelmoEngine_Animations_AnimationClipPlayable* receiver, Handle handle, const VmMethodRecord*)
{
    // The strings and classes are fetched before the handle is looked at, so this happens for an
    // invalid handle too; the output's constructor further down does it only for a valid one.
    const auto uses = VelmoEngine_Animations_AnimationClipPlayable_ctor_Uses();
    CheckPlayableType(handle, uses.AnimationClipPlayable, uses.InvalidCastException, uses.Str_Incompatible_handle_Try);
    // Stored last, so a refused handle leaves the receiver as it was.
    receiver->m_Handle = handle;
}

Handle VelmoEngine_Animations_AnimationClipPlayable_GetHandle(VelmoEngine_Animations_AnimationClipPlayable* receiver, const VmMethodRecord*)
{
    return receiver->m_Handle;
}

// Cannot fail on the type: a clip playable is a playable, and the handle is passed on as it is.
Playable VelmoEngine_Animations_AnimationClipPlayable_op_Implicit(VelmoEngine_Animations_AnimationClipPlayable playable, const VmMethodRecord*)
{
    return ToPlayable(playable.m_Handle);
}

// Unwraps to the handle and wraps again through the checking constructor. A Playable that holds,
// say, a mixer raises InvalidCastException here, while one with an invalid handle converts
// quietly.
VelmoEngine_Animations_AnimationClipPlayable VelmoEngine_Animations_AnimationClipPlayable_op_Explicit(Playable playable, const VmMethodRecord*)
{
    return Typed<VelmoEngine_Animations_AnimationClipPlayable, &VelmoEngine_Animations_AnimationClipPlayable_ctor>(HandleOf(playable));
}

bool VelmoEngine_Animations_AnimationClipPlayable_Equals(VelmoEngine_Animations_AnimationClipPlayable* receiver, VelmoEngine_Animations_AnimationClipPlayable other, const VmMethodRecord*)
{
    return SameHandle(receiver->m_Handle, other.m_Handle);
}

VelmoEngine_Animations_AnimationClipPlayable VelmoEngine_Animations_AnimationClipPlayable_Create(Graph graph, VelmoEngine_AnimationClip* clip, const VmMethodRecord*)
{
    // Two steps: CreateHandle makes the playable in the graph, then the constructor confirms its
    // type. When creation fails no exception comes from here; the caller gets a wrapper around the
    // null handle and has to test for it.
    return Typed<VelmoEngine_Animations_AnimationClipPlayable, &VelmoEngine_Animations_AnimationClipPlayable_ctor>(VelmoEngine_Animations_AnimationClipPlayable_CreateHandle(graph, clip, nullptr));
}

Handle VelmoEngine_Animations_AnimationClipPlayable_CreateHandle(Graph graph, VelmoEngine_AnimationClip* clip, const VmMethodRecord*)
{
    Handle handle = NullHandle();
    // The graph is a by-value parameter, so the internal call works on the address of this copy.
    // On failure a fresh null handle is returned instead of the local one, so whatever the call
    // may have left in it does not get out.
    if (!VelmoEngine_Animations_AnimationClipPlayable_INTERNAL_CALL_CreateHandleInternal(&graph, clip, &handle, nullptr))
        return NullHandle();
    return handle;
}

// The clip is not kept in the wrapper. This and the flag accessors below pass the address of the
// wrapper's own handle and ask the native side each time, without a validity check here.
VelmoEngine_AnimationClip* VelmoEngine_Animations_AnimationClipPlayable_GetAnimationClip(VelmoEngine_Animations_AnimationClipPlayable* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimationClipPlayable_INTERNAL_CALL_GetAnimationClipInternal(&receiver->m_Handle, nullptr);
}

bool VelmoEngine_Animations_AnimationClipPlayable_GetApplyFootIK(VelmoEngine_Animations_AnimationClipPlayable* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimationClipPlayable_INTERNAL_CALL_GetApplyFootIKInternal(&receiver->m_Handle, nullptr);
}

// Nothing in the wrapper changes: the flag goes to the playable named by the handle, so a copy of
// this wrapper, having the same handle, addresses the same setting.
void VelmoEngine_Animations_AnimationClipPlayable_SetApplyFootIK(VelmoEngine_Animations_AnimationClipPlayable* receiver, bool value, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimationClipPlayable_INTERNAL_CALL_SetApplyFootIKInternal(&receiver->m_Handle, value, nullptr);
}

bool VelmoEngine_Animations_AnimationClipPlayable_GetRemoveStartOffset(VelmoEngine_Animations_AnimationClipPlayable* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimationClipPlayable_INTERNAL_CALL_GetRemoveStartOffsetInternal(&receiver->m_Handle, nullptr);
}

void VelmoEngine_Animations_AnimationClipPlayable_SetRemoveStartOffset(VelmoEngine_Animations_AnimationClipPlayable* receiver, bool value, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimationClipPlayable_INTERNAL_CALL_SetRemoveStartOffsetInternal(&receiver->m_Handle, value, nullptr);
}

// ---- AnimationMixerPlayable -------------------------------------------------------------------------------------

void VelmoEngine_Animations_AnimationMixerPlayable_ctor(VelmoEngine_Animations_AnimationMixerPlayable* receiver, Handle handle, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Animations_AnimationMixerPlayable_ctor_Uses();
    CheckPlayableType(handle, uses.AnimationMixerPlayable, uses.InvalidCastException, uses.Str_Incompatible_handle_Try);
    // Reached only when the handle is invalid or its type is exactly the mixer's.
    receiver->m_Handle = handle;
}

// public static AnimationMixerPlayable Create(PlayableGraph graph, int inputCount = 0, bool normalizeWeights = false)
//     => new AnimationMixerPlayable(CreateHandle(graph, inputCount, normalizeWeights));
VelmoEngine_Animations_AnimationMixerPlayable VelmoEngine_Animations_AnimationMixerPlayable_Create(Graph graph, int32_t inputCount, bool normalizeWeights, const VmMethodRecord*)
{
    // C# fills in default values at the place of the call, so both arguments arrive explicitly
    // here and there is no default to keep in step.
    return Typed<VelmoEngine_Animations_AnimationMixerPlayable, &VelmoEngine_Animations_AnimationMixerPlayable_ctor>(VelmoEngine_Animations_AnimationMixerPlayable_CreateHandle(graph, inputCount, normalizeWeights, nullptr));
}

Handle VelmoEngine_Animations_AnimationMixerPlayable_CreateHandle(Graph graph, int32_t inputCount, bool normalizeWeights, const VmMethodRecord*)
{
    Handle handle = NullHandle();
    // The input count is handed over here and set again below; normalizeWeights goes in through
    // this call alone, and the wrapper offers no way to change it later.
    if (!VelmoEngine_Animations_AnimationMixerPlayable_INTERNAL_CALL_CreateHandleInternal(&graph, inputCount, normalizeWeights, &handle, nullptr))
        return NullHandle();
    // Must follow the creation, since it acts on the handle which that call has just filled; the
    // early return above keeps it away from a null handle. Asking for 4 inputs sets the count to 4
    // before anyone else sees the playable.
    VelmoEngine_Playables_PlayableHandle_SetInputCount(&handle, inputCount, nullptr);
    return handle;
}

Handle VelmoEngine_Animations_AnimationMixerPlayable_GetHandle(VelmoEngine_Animations_AnimationMixerPlayable* receiver, const VmMethodRecord*)
{
    return receiver->m_Handle;
}

Playable VelmoEngine_Animations_AnimationMixerPlayable_op_Implicit(VelmoEngine_Animations_AnimationMixerPlayable playable, const VmMethodRecord*)
{
    return ToPlayable(playable.m_Handle);
}

// The untyped handle says nothing at compile time about what it names, so the constructor's check
// is what separates a mixer from a layer mixer or a clip here.
VelmoEngine_Animations_AnimationMixerPlayable VelmoEngine_Animations_AnimationMixerPlayable_op_Explicit(Playable playable, const VmMethodRecord*)
{
    return Typed<VelmoEngine_Animations_AnimationMixerPlayable, &VelmoEngine_Animations_AnimationMixerPlayable_ctor>(HandleOf(playable));
}

bool VelmoEngine_Animations_AnimationMixerPlayable_Equals(VelmoEngine_Animations_AnimationMixerPlayable* receiver, VelmoEngine_Animations_AnimationMixerPlayable other, const VmMethodRecord*)
{
    return SameHandle(receiver->m_Handle, other.m_Handle);
}

// ---- AnimationLayerMixerPlayable --------------------------------------------------------------------------------

void VelmoEngine_Animations_AnimationLayerMixerPlayable_ctor(VelmoEngine_Animations_AnimationLayerMixerPlayable* receiver, Handle handle, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Animations_AnimationLayerMixerPlayable_ctor_Uses();
    // A layer mixer is not accepted as a plain mixer or the other way round, because the
    // comparison is for the exact type.
    CheckPlayableType(handle, uses.AnimationLayerMixerPlayable, uses.InvalidCastException, uses.Str_Incompatible_handle_Try);
    receiver->m_Handle = handle;
}

VelmoEngine_Animations_AnimationLayerMixerPlayable VelmoEngine_Animations_AnimationLayerMixerPlayable_Create(Graph graph, int32_t inputCount, const VmMethodRecord*)
{
    return Typed<VelmoEngine_Animations_AnimationLayerMixerPlayable, &VelmoEngine_Animations_AnimationLayerMixerPlayable_ctor>(VelmoEngine_Animations_AnimationLayerMixerPlayable_CreateHandle(graph, inputCount, nullptr));
}

Handle VelmoEngine_Animations_AnimationLayerMixerPlayable_CreateHandle(Graph graph, int32_t inputCount, const VmMethodRecord*)
{
    Handle handle = NullHandle();
    // Unlike the plain mixer's call, this one takes no input count, so the count set below is the
    // only place where the requested number of layers reaches the playable.
    if (!VelmoEngine_Animations_AnimationLayerMixerPlayable_INTERNAL_CALL_CreateHandleInternal(&graph, &handle, nullptr))
        return NullHandle();
    // The layer methods check their index against this count. Without this line a mixer created
    // for 2 layers would depend on whatever count the native side starts with, and index 1 could
    // be refused.
    VelmoEngine_Playables_PlayableHandle_SetInputCount(&handle, inputCount, nullptr);
    return handle;
}

Handle VelmoEngine_Animations_AnimationLayerMixerPlayable_GetHandle(VelmoEngine_Animations_AnimationLayerMixerPlayable* receiver, const VmMethodRecord*)
{
    return receiver->m_Handle;
}

Playable VelmoEngine_Animations_AnimationLayerMixerPlayable_op_Implicit(VelmoEngine_Animations_AnimationLayerMixerPlayable playable, const VmMethodRecord*)
{
    return ToPlayable(playable.m_Handle);
}

VelmoEngine_Animations_AnimationLayerMixerPlayable VelmoEngine_Animations_AnimationLayerMixerPlayable_op_Explicit(Playable playable, const VmMethodRecord*)
{
    return Typed<VelmoEngine_Animations_AnimationLayerMixerPlayable, &VelmoEngine_Animations_AnimationLayerMixerPlayable_ctor>(HandleOf(playable));
}

bool VelmoEngine_Animations_AnimationLayerMixerPlayable_Equals(VelmoEngine_Animations_AnimationLayerMixerPlayable* receiver, VelmoEngine_Animations_AnimationLayerMixerPlayable other, const VmMethodRecord*)
{
    return SameHandle(receiver->m_Handle, other.m_Handle);
}

// The null value is the same at every call, so it is built where it is asked for rather than kept in a static field.
VelmoEngine_Animations_AnimationLayerMixerPlayable VelmoEngine_Animations_AnimationLayerMixerPlayable_get_NullPlayable(const VmMethodRecord*)
{
    // The null handle goes through the same constructor as any other and gets past its type check
    // by being invalid.
    return Typed<VelmoEngine_Animations_AnimationLayerMixerPlayable, &VelmoEngine_Animations_AnimationLayerMixerPlayable_ctor>(NullHandle());
}

bool VelmoEngine_Animations_AnimationLayerMixerPlayable_IsLayerAdditive(VelmoEngine_Animations_AnimationLayerMixerPlayable* receiver, uint32_t layerIndex, const VmMethodRecord*)
{
    // The check comes before the internal call and raises on a bad index, so the call receives an
    // index below the input count. The temporary holding the strings and classes lives until the
    // end of this statement, which is long enough for the reference the check takes.
    CheckLayerIndex(&receiver->m_Handle, layerIndex, VelmoEngine_Animations_AnimationLayerMixerPlayable_IsLayerAdditive_Uses());
    return VelmoEngine_Animations_AnimationLayerMixerPlayable_INTERNAL_CALL_IsLayerAdditiveInternal(&receiver->m_Handle, layerIndex, nullptr);
}

void VelmoEngine_Animations_AnimationLayerMixerPlayable_SetLayerAdditive(VelmoEngine_Animations_AnimationLayerMixerPlayable* receiver, uint32_t layerIndex, bool value, const VmMethodRecord*)
{
    // Each layer method passes its own record of strings and classes, which is why the check is a
    // template: the records are different types that share the member names it uses.
    CheckLayerIndex(&receiver->m_Handle, layerIndex, VelmoEngine_Animations_AnimationLayerMixerPlayable_SetLayerAdditive_Uses());
    VelmoEngine_Animations_AnimationLayerMixerPlayable_INTERNAL_CALL_SetLayerAdditiveInternal(&receiver->m_Handle, layerIndex, value, nullptr);
}

// CheckLayerIndex(layerIndex); if (mask == null) throw new ArgumentNullException("mask"); SetLayerMaskFromAvatarMaskInternal(ref m_Handle, layerIndex, mask);
void VelmoEngine_Animations_AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask(VelmoEngine_Animations_AnimationLayerMixerPlayable* receiver, uint32_t layerIndex, VelmoEngine_AvatarMask* mask, const VmMethodRecord*)
{
    // Kept in a local, unlike in the two methods above, because the index check and the mask check
    // both draw on it.
    const auto uses = VelmoEngine_Animations_AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask_Uses();
    // The index is judged before the mask: with a bad index and a null mask together the caller
    // gets ArgumentOutOfRangeException, not ArgumentNullException.
    CheckLayerIndex(&receiver->m_Handle, layerIndex, uses);
    // Object's equality: a destroyed mask equals null too.
    if (VelmoEngine_Object_op_Equality(reinterpret_cast<VelmoEngine_Object*>(mask), nullptr, nullptr))
    {
        auto* error = corvan::vm::NewObject<System_ArgumentNullException>(uses.ArgumentNullException);
        System_ArgumentNullException_ctor_ParamName(error, uses.Str_mask, nullptr);
        // As elsewhere, control must not come back from the raise, or the null or destroyed mask
        // would go on to the internal call below.
        corvan::vm::CodegenRaiseException(&error->object);
    }
    VelmoEngine_Animations_AnimationLayerMixerPlayable_INTERNAL_CALL_SetLayerMaskFromAvatarMaskInternal(&receiver->m_Handle, layerIndex, mask, nullptr);
}

// ---- AnimationOffsetPlayable ------------------------------------------------------------------------------------

void VelmoEngine_Animations_AnimationOffsetPlayable_ctor(VelmoEngine_Animations_AnimationOffsetPlayable* receiver, Handle handle, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Animations_AnimationOffsetPlayable_ctor_Uses();
    CheckPlayableType(handle, uses.AnimationOffsetPlayable, uses.InvalidCastException, uses.Str_Incompatible_handle_Try);
    receiver->m_Handle = handle;
}

VelmoEngine_Animations_AnimationOffsetPlayable VelmoEngine_Animations_AnimationOffsetPlayable_Create(Graph graph, VelmoEngine_Vector3 position, VelmoEngine_Quaternion rotation, int32_t inputCount, const VmMethodRecord*)
{
    // The offset is given once at creation and can be changed later through SetPosition and
    // SetRotation, so the wrapper itself needs no field for it.
    return Typed<VelmoEngine_Animations_AnimationOffsetPlayable, &VelmoEngine_Animations_AnimationOffsetPlayable_ctor>(VelmoEngine_Animations_AnimationOffsetPlayable_CreateHandle(graph, position, rotation, inputCount, nullptr));
}

Handle VelmoEngine_Animations_AnimationOffsetPlayable_CreateHandle(Graph graph, VelmoEngine_Vector3 position, VelmoEngine_Quaternion rotation, int32_t inputCount, const VmMethodRecord*)
{
    Handle handle = NullHandle();
    // Position and rotation are passed by address and, like the graph, are copies local to this
    // call; the addresses are of no use once it returns.
    if (!VelmoEngine_Animations_AnimationOffsetPlayable_INTERNAL_CALL_CreateHandleInternal(&graph, &position, &rotation, &handle, nullptr))
        return NullHandle();
    // The same order as for the mixers: create, leave on failure, then set the count on the new
    // playable.
    VelmoEngine_Playables_PlayableHandle_SetInputCount(&handle, inputCount, nullptr);
    return handle;
}

Handle VelmoEngine_Animations_AnimationOffsetPlayable_GetHandle(VelmoEngine_Animations_AnimationOffsetPlayable* receiver, const VmMethodRecord*)
{
    return receiver->m_Handle;
}

Playable VelmoEngine_Animations_AnimationOffsetPlayable_op_Implicit(VelmoEngine_Animations_AnimationOffsetPlayable playable, const VmMethodRecord*)
{
    return ToPlayable(playable.m_Handle);
}

VelmoEngine_Animations_AnimationOffsetPlayable VelmoEngine_Animations_AnimationOffsetPlayable_op_Explicit(Playable playable, const VmMethodRecord*)
{
    return Typed<VelmoEngine_Animations_AnimationOffsetPlayable, &VelmoEngine_Animations_AnimationOffsetPlayable_ctor>(HandleOf(playable));
}

// Position and rotation play no part: two offset playables with the same offset but different
// handles are compared by handle alone.
bool VelmoEngine_Animations_AnimationOffsetPlayable_Equals(VelmoEngine_Animations_AnimationOffsetPlayable* receiver, VelmoEngine_Animations_AnimationOffsetPlayable other, const VmMethodRecord*)
{
    return SameHandle(receiver->m_Handle, other.m_Handle);
}

VelmoEngine_Animations_AnimationOffsetPlayable VelmoEngine_Animations_AnimationOffsetPlayable_get_NullPlayable(const VmMethodRecord*)
{
    return Typed<VelmoEngine_Animations_AnimationOffsetPlayable, &VelmoEngine_Animations_AnimationOffsetPlayable_ctor>(NullHandle());
}

VelmoEngine_Vector3 VelmoEngine_Animations_AnimationOffsetPlayable_GetPosition(VelmoEngine_Animations_AnimationOffsetPlayable* receiver, const VmMethodRecord*)
{
    // Filled by the internal call through the pointer; the zeros are just a defined start.
    VelmoEngine_Vector3 position{};
    VelmoEngine_Animations_AnimationOffsetPlayable_INTERNAL_CALL_GetPositionInternal(&receiver->m_Handle, &position, nullptr);
    return position;
}

void VelmoEngine_Animations_AnimationOffsetPlayable_SetPosition(VelmoEngine_Animations_AnimationOffsetPlayable* receiver, VelmoEngine_Vector3 value, const VmMethodRecord*)
{
    // The pointer is to this method's own parameter, so it is good for the length of the call; the
    // receiving side has to take the value, not keep the address.
    VelmoEngine_Animations_AnimationOffsetPlayable_INTERNAL_CALL_SetPositionInternal(&receiver->m_Handle, &value, nullptr);
}

VelmoEngine_Quaternion VelmoEngine_Animations_AnimationOffsetPlayable_GetRotation(VelmoEngine_Animations_AnimationOffsetPlayable* receiver, const VmMethodRecord*)
{
    // All zeros is not the identity rotation, which is (0, 0, 0, 1), so the value means something
    // only once the internal call has written it.
    VelmoEngine_Quaternion rotation{};
    VelmoEngine_Animations_AnimationOffsetPlayable_INTERNAL_CALL_GetRotationInternal(&receiver->m_Handle, &rotation, nullptr);
    return rotation;
}

void VelmoEngine_Animations_AnimationOffsetPlayable_SetRotation(VelmoEngine_Animations_AnimationOffsetPlayable* receiver, VelmoEngine_Quaternion value, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimationOffsetPlayable_INTERNAL_CALL_SetRotationInternal(&receiver->m_Handle, &value, nullptr);
}

// ---- AnimatorStateInfo ------------------------------------------------------------------------------------------

// public bool IsName(string name) { int hash = Animator.StringToHash(name); return hash == m_FullPath || hash == m_Name || hash == m_Path; }
bool VelmoEngine_AnimatorStateInfo_IsName(VelmoEngine_AnimatorStateInfo* receiver, ManagedStringHeader* name, const VmMethodRecord*)
{
    // The fields hold hashes, not text, so the name is hashed once and the number compared three
    // times. A full path, a short name or a path can each match, and two different strings with
    // the same hash cannot be told apart.
    const int32_t hash = VelmoEngine_Animator_StringToHash(name, nullptr);
    return hash == receiver->m_FullPath || hash == receiver->m_Name || hash == receiver->m_Path;
}

bool VelmoEngine_AnimatorStateInfo_IsTag(VelmoEngine_AnimatorStateInfo* receiver, ManagedStringHeader* tag, const VmMethodRecord*)
{
    // Tags have a single field, so a state's name does not match here, nor does its tag match in
    // IsName, unless the hashes happen to agree.
    return VelmoEngine_Animator_StringToHash(tag, nullptr) == receiver->m_Tag;
}

// ---- AnimatorControllerPlayable ---------------------------------------------------------------------------------

// public AnimatorControllerPlayable(PlayableHandle handle) { m_Handle = PlayableHandle.NullHandle; SetHandle(handle); }
void VelmoEngine_Animations_AnimatorControllerPlayable_ctor(VelmoEngine_Animations_AnimatorControllerPlayable* receiver, Handle handle, const VmMethodRecord*)
{
    // Has to come first: SetHandle reads the receiver's handle to decide whether it is already
    // taken. Without the reset, leftover contents could be mistaken for a playable; with it,
    // running the constructor on a used value starts it afresh.
    receiver->m_Handle = NullHandle();
    VelmoEngine_Animations_AnimatorControllerPlayable_SetHandle(receiver, handle, nullptr);
}

// A value holds one playable for its life: a second handle is refused even when it is the same one.
void VelmoEngine_Animations_AnimatorControllerPlayable_SetHandle(VelmoEngine_Animations_AnimatorControllerPlayable* receiver, Handle handle, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Animations_AnimatorControllerPlayable_SetHandle_Uses();
    // The test is on the handle already held, not on the new one. After the null handle was stored
    // the value still counts as free: a NullPlayable accepts a handle once, and the next attempt
    // raises InvalidOperationException. It comes before the type check, so a second handle of the
    // wrong type gets this exception as well.
    if (VelmoEngine_Playables_PlayableHandle_IsValid(&receiver->m_Handle, nullptr))
    {
        auto* error = corvan::vm::NewObject<System_InvalidOperationException>(uses.InvalidOperationException);
        System_InvalidOperationException_ctor_Message(error, uses.Str_Cannot_set_the_handle_of, nullptr);
        corvan::vm::CodegenRaiseException(&error->object);
    }
    // The new handle is checked before it is stored, so after a refusal the value is still free
    // and another handle can be tried.
    CheckPlayableType(handle, uses.AnimatorControllerPlayable, uses.InvalidCastException, uses.Str_Can_t_set_handle_the_pl);
    receiver->m_Handle = handle;
}

// public static AnimatorControllerPlayable Create(PlayableGraph graph, RuntimeAnimatorController controller)
// { return new AnimatorControllerPlayable(CreateHandle(graph, controller)); }
VelmoEngine_Animations_AnimatorControllerPlayable VelmoEngine_Animations_AnimatorControllerPlayable_Create(Graph graph, VelmoEngine_RuntimeAnimatorController* controller, const VmMethodRecord*)
{
    // Typed runs the constructor, which goes on to SetHandle, so a new playable passes the same
    // two checks as a handle set by hand. The first finds the handle just reset.
    return Typed<VelmoEngine_Animations_AnimatorControllerPlayable, &VelmoEngine_Animations_AnimatorControllerPlayable_ctor>(VelmoEngine_Animations_AnimatorControllerPlayable_CreateHandle(graph, controller, nullptr));
}

Handle VelmoEngine_Animations_AnimatorControllerPlayable_CreateHandle(Graph graph, VelmoEngine_RuntimeAnimatorController* controller, const VmMethodRecord*)
{
    Handle handle = NullHandle();
    if (!VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_CreateHandleInternal(&graph, controller, &handle, nullptr))
        return NullHandle();
    // No input count is set here, unlike for the mixers and the offset playable: this creation
    // takes none.
    return handle;
}

VelmoEngine_RuntimeAnimatorController* VelmoEngine_Animations_AnimatorControllerPlayable_GetAnimatorController(VelmoEngine_Animations_AnimatorControllerPlayable* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Animations_AnimatorControllerPlayable_INTERNAL_CALL_GetAnimatorControllerInternal(&receiver->m_Handle, nullptr);
}

Handle VelmoEngine_Animations_AnimatorControllerPlayable_GetHandle(VelmoEngine_Animations_AnimatorControllerPlayable* receiver, const VmMethodRecord*)
{
    return receiver->m_Handle;
}

Playable VelmoEngine_Animations_AnimatorControllerPlayable_op_Implicit(VelmoEngine_Animations_AnimatorControllerPlayable playable, const VmMethodRecord*)
{
    return ToPlayable(playable.m_Handle);
}

VelmoEngine_Animations_AnimatorControllerPlayable VelmoEngine_Animations_AnimatorControllerPlayable_op_Explicit(Playable playable, const VmMethodRecord*)
{
    return Typed<VelmoEngine_Animations_AnimatorControllerPlayable, &VelmoEngine_Animations_AnimatorControllerPlayable_ctor>(HandleOf(playable));
}

bool VelmoEngine_Animations_AnimatorControllerPlayable_Equals(VelmoEngine_Animations_AnimatorControllerPlayable* receiver, VelmoEngine_Animations_AnimatorControllerPlayable other, const VmMethodRecord*)
{
    return SameHandle(receiver->m_Handle, other.m_Handle);
}

VelmoEngine_Animations_AnimatorControllerPlayable VelmoEngine_Animations_AnimatorControllerPlayable_get_NullPlayable(const VmMethodRecord*)
{
    // Every call builds a new value, so a later SetHandle on the result fills the caller's copy
    // and does not alter what the next caller gets.
    return Typed<VelmoEngine_Animations_AnimatorControllerPlayable, &VelmoEngine_Animations_AnimatorControllerPlayable_ctor>(NullHandle());
}

// ---- AnimationPlayableOutput ------------------------------------------------------------------------------------

namespace
{
using OutputHandle = VelmoEngine_Playables_PlayableOutputHandle;

// Outputs have a handle type of their own, so the playable helpers above do not fit them; the
// output's constructor therefore spells out its type check itself.
OutputHandle NullOutputHandle()
{
    return VelmoEngine_Playables_PlayableOutputHandle_get_NullHandle(nullptr);
}
} // namespace

// if (handle.IsValid() && handle.GetPlayableOutputType() != typeof(AnimationPlayableOutput)) throw new InvalidCastException(...);
void VelmoEngine_Animations_AnimationPlayableOutput_ctor(VelmoEngine_Animations_AnimationPlayableOutput* receiver, OutputHandle handle, const VmMethodRecord*)
{
    if (VelmoEngine_Playables_PlayableOutputHandle_IsValid(&handle, nullptr))
    {
        // Fetched only for a valid handle; an invalid one skips the whole block and is stored
        // unchecked, which get_NullOutput relies on.
        const auto uses = VelmoEngine_Animations_AnimationPlayableOutput_ctor_Uses();
        System_Type* type = VelmoEngine_Playables_PlayableOutputHandle_GetPlayableOutputType(&handle, nullptr);
        if (type != reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(uses.AnimationPlayableOutput->byval_arg)))
        {
            auto* error = corvan::vm::NewObject<System_InvalidCastException>(uses.InvalidCastException);
            System_InvalidCastException_ctor_Message(error, uses.Str_Can_t_set_handle_the_ou, nullptr);
            corvan::vm::CodegenRaiseException(&error->object);
        }
    }
    receiver->m_Handle = handle;
}

// public static AnimationPlayableOutput Create(PlayableGraph graph, string name, Animator target)
// {
//     if (!AnimationPlayableGraphExtensions.InternalCreateAnimationOutput(ref graph, name, out var handle)) return NullOutput;
//     var output = new AnimationPlayableOutput(handle); output.SetTarget(target); return output;
// }
VelmoEngine_Animations_AnimationPlayableOutput VelmoEngine_Animations_AnimationPlayableOutput_Create(Graph graph, ManagedStringHeader* name, VelmoEngine_Animator* target, const VmMethodRecord*)
{
    OutputHandle handle = NullOutputHandle();
    // On failure the target is not used at all, and the caller gets the null output, not an
    // exception.
    if (!VelmoEngine_Animations_AnimationPlayableGraphExtensions_INTERNAL_CALL_InternalCreateAnimationOutput(&graph, name, &handle, nullptr))
        return VelmoEngine_Animations_AnimationPlayableOutput_get_NullOutput(nullptr);
    VelmoEngine_Animations_AnimationPlayableOutput output{};
    VelmoEngine_Animations_AnimationPlayableOutput_ctor(&output, handle, nullptr);
    // Must come after the constructor, since it reaches the native output through output.m_Handle,
    // which is all zeros until then.
    VelmoEngine_Animations_AnimationPlayableOutput_SetTarget(&output, target, nullptr);
    return output;
}

VelmoEngine_Animations_AnimationPlayableOutput VelmoEngine_Animations_AnimationPlayableOutput_get_NullOutput(const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimationPlayableOutput output{};
    // The constructor accepts this because the null handle is not valid, so there is no output
    // type to compare.
    VelmoEngine_Animations_AnimationPlayableOutput_ctor(&output, NullOutputHandle(), nullptr);
    return output;
}

OutputHandle VelmoEngine_Animations_AnimationPlayableOutput_GetHandle(VelmoEngine_Animations_AnimationPlayableOutput* receiver, const VmMethodRecord*)
{
    return receiver->m_Handle;
}

// public static implicit operator PlayableOutput(AnimationPlayableOutput output) => new PlayableOutput(output.GetHandle());
VelmoEngine_Playables_PlayableOutput VelmoEngine_Animations_AnimationPlayableOutput_op_Implicit(VelmoEngine_Animations_AnimationPlayableOutput output, const VmMethodRecord*)
{
    VelmoEngine_Playables_PlayableOutput untyped{};
    // Reads the field directly, which is what GetHandle returns. No type is compared on the way to
    // the untyped output.
    VelmoEngine_Playables_PlayableOutput_ctor(&untyped, output.m_Handle, nullptr);
    return untyped;
}

// public static explicit operator AnimationPlayableOutput(PlayableOutput output) => new AnimationPlayableOutput(output.GetHandle());
VelmoEngine_Animations_AnimationPlayableOutput VelmoEngine_Animations_AnimationPlayableOutput_op_Explicit(VelmoEngine_Playables_PlayableOutput output, const VmMethodRecord*)
{
    VelmoEngine_Animations_AnimationPlayableOutput typed{};
    // An output of another kind raises InvalidCastException in the constructor, before anything is
    // returned.
    VelmoEngine_Animations_AnimationPlayableOutput_ctor(&typed, VelmoEngine_Playables_PlayableOutput_GetHandle(&output, nullptr), nullptr);
    return typed;
}

VelmoEngine_Animator* VelmoEngine_Animations_AnimationPlayableOutput_GetTarget(VelmoEngine_Animations_AnimationPlayableOutput* receiver, const VmMethodRecord*)
{
    // The animator is looked up through the handle at every call and not remembered in the
    // wrapper, so a target set through one copy of the output is asked for in the same place by
    // another.
    return VelmoEngine_Animations_AnimationPlayableOutput_INTERNAL_CALL_InternalGetTarget(&receiver->m_Handle, nullptr);
}

void VelmoEngine_Animations_AnimationPlayableOutput_SetTarget(VelmoEngine_Animations_AnimationPlayableOutput* receiver, VelmoEngine_Animator* value, const VmMethodRecord*)
{
    // Passed on as it comes, with no test for null and none for a valid handle on this side;
    // Create uses this same method for its target.
    VelmoEngine_Animations_AnimationPlayableOutput_INTERNAL_CALL_InternalSetTarget(&receiver->m_Handle, value, nullptr);
}
