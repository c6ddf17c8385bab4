/*
 * Backs the managed animation playable classes with native functions, and names the managed class
 * that stands for a native playable. Managed code passes handles, values and object references.
 * The functions turn a handle into a graph, playable or output, and a reference into an engine
 * object found by its instance ID, then forward to the native object. The create functions first
 * put a playable in the graph and write its handle to the result, then configure it through that
 * handle. No state is kept here apart from the constant table of calls, which reaches the
 * scripting layer through a registrar added by the install function at the end.
 */
#include "Runtime/Animation/Bindings/AnimationPlayableBindings.h"

#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Bindings/ControllerPlayableBindings.h"
#include "Runtime/Animation/Bindings/ManagedValueRecords.h"
#include "Runtime/Animation/Bindings/PlayableHandleBindings.h"
#include "Runtime/Animation/Bindings/TypedPlayableAccess.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{

// The name must be spelled exactly as the managed class, since the lookup goes by text alone.
ScriptingClassPtr AnimationsClass(const char* name)
{
    return FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Animations", name);
}

PlayableGraph& GraphOf(const PlayableGraphHandle& handle)
{
    // The check comes before the target is touched, because the cast below is unchecked and its
    // result is dereferenced at once.
    ValidatePlayableGraph(handle);
    return *static_cast<PlayableGraph*>(handle.Target());
}

// There is no false path: the result is always true, and the handle is written only once the graph
// has been checked and the playable made. The layer mixer's create call registers this template
// directly, so its parameters must keep matching that managed call.
template<class T>
bool CreateInGraph(PlayableGraphHandle& graph, PlayableHandle& result)
{
    PlayableGraph& target = GraphOf(graph);
    result = CreateAnimationPlayable<T>(target)->GetHandle();
    return true;
}

// The engine object of a managed one, when it lives and is of that class: a null or destroyed object is none.
template<class T>
T* NativeOf(ScriptingObjectPtr object)
{
    // An object of another class also gives null through the dynamic cast, so callers can't tell
    // it from a missing one.
    return object != nullptr ? dynamic_cast<T*>(PPtrBase::Resolve(ScriptingObjectInstanceID(object))) : nullptr;
}

// The managed wrapper of the engine object behind an animation record's instance ID, when it is of that class.
template<class T>
ScriptingObjectPtr WrapperOf(int32_t instanceID)
{
    // An ID of 0 stands for no object and skips the lookup. A nonzero ID whose object is gone or
    // of another class ends in null as well.
    T* object = instanceID != 0 ? dynamic_cast<T*>(PPtrBase::Resolve(instanceID)) : nullptr;
    return object != nullptr ? ScriptingWrapperForObject(object) : nullptr;
}

// A null or destroyed clip makes a playable that plays nothing, as the managed interface describes it.
bool ClipCreate(PlayableGraphHandle& graph, ScriptingObjectPtr clip, PlayableHandle& result)
{
    CreateInGraph<AnimationClipPlayable>(graph, result);
    // The playable is reached through the handle just written, so the creation above has to come
    // first.
    PlayableAs<AnimationClipPlayable>(result).SetClip(NativeOf<AnimationClip>(clip));
    return true;
}

// Only a clip asset answers: a clip component's playable plays no AnimationClip.
ScriptingObjectPtr ClipGetAnimationClip(PlayableHandle& handle)
{
    // The downcast is unchecked and relies on a clip playable holding no other kind of source than
    // an AnimationClipObject.
    const auto* clip = static_cast<const AnimationClipObject*>(PlayableAs<AnimationClipPlayable>(handle).GetAnimationClip());
    return clip != nullptr ? WrapperOf<AnimationClip>(clip->GetClipInstanceID()) : nullptr;
}

// As with clips, a missing controller still makes a playable, which is then given a null
// controller.
bool ControllerCreate(PlayableGraphHandle& graph, ScriptingObjectPtr controller, PlayableHandle& result)
{
    CreateInGraph<AnimatorControllerPlayable>(graph, result);
    const RuntimeAnimatorController* native = NativeOf<RuntimeAnimatorController>(controller);
    // The playable takes the asset's controller object, not the asset itself; the getter below
    // finds its way back to the asset by instance ID.
    PlayableAs<AnimatorControllerPlayable>(result).SetController(native != nullptr ? native->GetControllerObject() : nullptr);
    return true;
}

ScriptingObjectPtr ControllerGetAnimatorController(PlayableHandle& handle)
{
    // The controller is read through the same GetAnimationClip getter that clip playables use, so
    // the cast depends on PlayableAs having settled the playable's type first.
    const auto* controller =
        static_cast<const AnimatorControllerObject*>(PlayableAs<AnimatorControllerPlayable>(handle).GetAnimationClip());
    return controller != nullptr ? WrapperOf<RuntimeAnimatorController>(controller->GetInstanceID()) : nullptr;
}

// The mask is required (a null or destroyed one raises); the layer records follow the input count first, and a
// layer past them is left alone.
void LayerMixerSetLayerMask(PlayableHandle& handle, uint32_t layer, ScriptingObjectPtr mask)
{
    auto& mixer = PlayableAs<AnimationLayerMixerPlayable>(handle);
    const AvatarMask* native = NativeOf<AvatarMask>(mask);
    // Raising does not return, so the mask is non-null from here on. It also happens before the
    // records are touched, so a missing mask changes nothing in the mixer.
    if (native == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // Without this, an input added since the last call could have no record yet and its mask would
    // be dropped. With three inputs, layers 0 to 2 are accepted and layer 3 is ignored without an
    // error.
    mixer.FollowInputCount();
    if (layer < mixer.GetLayerCount())
        mixer.SetLayerMaskFromAvatarMask(int32_t(layer), native->GetRecord());
}

// The unnamed flag is accepted and ignored; it keeps the parameter list in step with the managed
// call.
bool MixerCreate(PlayableGraphHandle& graph, int32_t inputCount, bool, PlayableHandle& result)
{
    CreateInGraph<AnimationMixerPlayable>(graph, result);
    // A negative count raises with the playable already in the graph, as the count call itself does.
    if (inputCount < 0)
        RaiseArgumentException("%s", "Playable Input Count cannot be a negative number.");
    // The count is known to be zero or more here. The target needs no type check, since the mixer
    // was created a few lines above.
    static_cast<Playable*>(result.Target())->SetInputCount(inputCount);
    return true;
}

// This and the three accessors after it resolve the handle through PlayableAs on each call and
// keep no pointer between calls.
bool ClipGetApplyFootIK(PlayableHandle& handle)
{
    return PlayableAs<AnimationClipPlayable>(handle).GetApplyFootIK();
}

void ClipSetApplyFootIK(PlayableHandle& handle, bool value)
{
    PlayableAs<AnimationClipPlayable>(handle).SetApplyFootIK(value);
}

bool ClipGetRemoveStartOffset(PlayableHandle& handle)
{
    return PlayableAs<AnimationClipPlayable>(handle).GetRemoveStartOffset();
}

void ClipSetRemoveStartOffset(PlayableHandle& handle, bool value)
{
    PlayableAs<AnimationClipPlayable>(handle).SetRemoveStartOffset(value);
}

// Layers at or past the records' count are not additive; the records are not grown for a question.
bool LayerMixerIsLayerAdditive(PlayableHandle& handle, uint32_t layer)
{
    auto& mixer = PlayableAs<AnimationLayerMixerPlayable>(handle);
    // The bound is tested first so that the mixer is never asked about a record it lacks. If a
    // mixer has two inputs but no records yet, layer 1 answers false until one of the setters
    // brings the records up to date.
    return layer < mixer.GetLayerCount() && mixer.IsLayerAdditive(int32_t(layer));
}

// Unlike the query above, this first brings the records up to the input count, so a newly added
// input can be set. A layer still out of range is skipped silently.
void LayerMixerSetLayerAdditive(PlayableHandle& handle, uint32_t layer, bool additive)
{
    auto& mixer = PlayableAs<AnimationLayerMixerPlayable>(handle);
    mixer.FollowInputCount();
    if (layer < mixer.GetLayerCount())
        mixer.SetLayerAdditive(int32_t(layer), additive);
}

bool OffsetCreate(PlayableGraphHandle& graph, Vector3Value& position, QuaternionValue& rotation, PlayableHandle& result)
{
    CreateInGraph<AnimationOffsetPlayable>(graph, result);
    // The target is taken as a Playable, the type it is read as elsewhere here, and then cast down
    // without a check, which holds because this function has just created it as an offset
    // playable.
    auto& offset = *static_cast<AnimationOffsetPlayable*>(static_cast<Playable*>(result.Target()));
    offset.SetPosition({position.x, position.y, position.z});
    // Components are copied in x, y, z, w order, and no normalising is done here.
    offset.SetRotation({rotation.x, rotation.y, rotation.z, rotation.w});
    return true;
}

// The value goes back through the reference parameter, as with the rotation getter below.
void OffsetGetPosition(PlayableHandle& handle, Vector3Value& result)
{
    const AnimationOffsetPlayable::Vector position = PlayableAs<AnimationOffsetPlayable>(handle).GetPosition();
    result = {position.x, position.y, position.z};
}

void OffsetSetPosition(PlayableHandle& handle, Vector3Value& value)
{
    PlayableAs<AnimationOffsetPlayable>(handle).SetPosition({value.x, value.y, value.z});
}

void OffsetGetRotation(PlayableHandle& handle, QuaternionValue& result)
{
    const AnimationOffsetPlayable::Rotation rotation = PlayableAs<AnimationOffsetPlayable>(handle).GetRotation();
    result = {rotation.x, rotation.y, rotation.z, rotation.w};
}

void OffsetSetRotation(PlayableHandle& handle, QuaternionValue& value)
{
    PlayableAs<AnimationOffsetPlayable>(handle).SetRotation({value.x, value.y, value.z, value.w});
}

bool GraphCreateAnimationOutput(PlayableGraphHandle& graph, ScriptingStringPtr name, PlayableOutputHandle& result)
{
    PlayableGraph& target = GraphOf(graph);
    // A null name becomes an empty one. The converted text is held in a local so that the pointer
    // from c_str() stays valid throughout the Create call.
    const core::string text = name != nullptr ? ManagedStringRefToUtf8(name) : core::string();
    result = AnimationPlayableOutput::Create(target, text.c_str())->GetHandle();
    return true;
}

AnimationPlayableOutput& AnimationOutputOf(const PlayableOutputHandle& handle)
{
    ValidatePlayableOutputHandle(handle);
    // An output handle may refer to an output of another kind, so validity alone is not enough and
    // the class is tested too. Both output accessors below rely on the returned reference being an
    // AnimationPlayableOutput.
    auto* output = dynamic_cast<AnimationPlayableOutput*>(static_cast<PlayableOutput*>(handle.Target()));
    if (output == nullptr)
        RaiseArgumentException("%s", "The output passed as an argument is not an AnimationPlayableOutput.");
    return *output;
}

ScriptingObjectPtr OutputGetTarget(PlayableOutputHandle& handle)
{
    // An output without a target answers null rather than raising.
    Animator* animator = AnimationOutputOf(handle).GetTarget();
    return animator != nullptr ? ScriptingWrapperForObject(animator) : nullptr;
}

// A null or destroyed managed Animator clears the target without raising.
void OutputSetTarget(PlayableOutputHandle& handle, ScriptingObjectPtr animator)
{
    // The output is resolved before the Animator, so an output of the wrong kind raises even when
    // the target is only being cleared.
    AnimationPlayableOutput& output = AnimationOutputOf(handle);
    output.SetTarget(NativeOf<Animator>(animator));
}

void RegisterAnimationPlayableInternalCalls()
{
    // Each name must match its managed method to the letter, and each function's parameters must
    // match that method's signature. A new binding needs its entry here to be reachable. The table
    // is static, so its entries outlive this call.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_CreateHandleInternal", corvan::vm::InternalCallOf<&ClipCreate>()},
        {"VelmoEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_GetAnimationClipInternal", corvan::vm::InternalCallOf<&ClipGetAnimationClip>()},
        {"VelmoEngine.Animations.AnimatorControllerPlayable::INTERNAL_CALL_CreateHandleInternal", corvan::vm::InternalCallOf<&ControllerCreate>()},
        {"VelmoEngine.Animations.AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorControllerInternal", corvan::vm::InternalCallOf<&ControllerGetAnimatorController>()},
        {"VelmoEngine.Animations.AnimationLayerMixerPlayable::INTERNAL_CALL_SetLayerMaskFromAvatarMaskInternal", corvan::vm::InternalCallOf<&LayerMixerSetLayerMask>()},
        {"VelmoEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_GetApplyFootIKInternal", corvan::vm::InternalCallOf<&ClipGetApplyFootIK>()},
        {"VelmoEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_SetApplyFootIKInternal", corvan::vm::InternalCallOf<&ClipSetApplyFootIK>()},
        {"VelmoEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_GetRemoveStartOffsetInternal", corvan::vm::InternalCallOf<&ClipGetRemoveStartOffset>()},
        {"VelmoEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_SetRemoveStartOffsetInternal", corvan::vm::InternalCallOf<&ClipSetRemoveStartOffset>()},
        {"VelmoEngine.Animations.AnimationMixerPlayable::INTERNAL_CALL_CreateHandleInternal", corvan::vm::InternalCallOf<&MixerCreate>()},
        {"VelmoEngine.Animations.AnimationLayerMixerPlayable::INTERNAL_CALL_CreateHandleInternal", corvan::vm::InternalCallOf<&CreateInGraph<AnimationLayerMixerPlayable>>()},
        {"VelmoEngine.Animations.AnimationLayerMixerPlayable::INTERNAL_CALL_IsLayerAdditiveInternal", corvan::vm::InternalCallOf<&LayerMixerIsLayerAdditive>()},
        {"VelmoEngine.Animations.AnimationLayerMixerPlayable::INTERNAL_CALL_SetLayerAdditiveInternal", corvan::vm::InternalCallOf<&LayerMixerSetLayerAdditive>()},
        {"VelmoEngine.Animations.AnimationOffsetPlayable::INTERNAL_CALL_CreateHandleInternal", corvan::vm::InternalCallOf<&OffsetCreate>()},
        {"VelmoEngine.Animations.AnimationOffsetPlayable::INTERNAL_CALL_GetPositionInternal", corvan::vm::InternalCallOf<&OffsetGetPosition>()},
        {"VelmoEngine.Animations.AnimationOffsetPlayable::INTERNAL_CALL_SetPositionInternal", corvan::vm::InternalCallOf<&OffsetSetPosition>()},
        {"VelmoEngine.Animations.AnimationOffsetPlayable::INTERNAL_CALL_GetRotationInternal", corvan::vm::InternalCallOf<&OffsetGetRotation>()},
        {"VelmoEngine.Animations.AnimationOffsetPlayable::INTERNAL_CALL_SetRotationInternal", corvan::vm::InternalCallOf<&OffsetSetRotation>()},
        {"VelmoEngine.Animations.AnimationPlayableGraphExtensions::INTERNAL_CALL_InternalCreateAnimationOutput", corvan::vm::InternalCallOf<&GraphCreateAnimationOutput>()},
        {"VelmoEngine.Animations.AnimationPlayableOutput::INTERNAL_CALL_InternalGetTarget", corvan::vm::InternalCallOf<&OutputGetTarget>()},
        {"VelmoEngine.Animations.AnimationPlayableOutput::INTERNAL_CALL_InternalSetTarget", corvan::vm::InternalCallOf<&OutputSetTarget>()},
    };
    RegisterInternalCalls(kCalls);
}
} // namespace

// Gives null both for a playable that is not an animation one and for an animation playable of a
// kind not listed here, so callers must handle null.
ScriptingClassPtr ManagedClassOfAnimationPlayable(const Playable& playable)
{
    // The const is cast away only to fit the helper's parameter; the playable is just inspected.
    const AnimationPlayable* animation = AsAnimationPlayable(const_cast<Playable*>(&playable));
    if (animation == nullptr)
        return nullptr;
    // The first match wins, and a dynamic cast also accepts derived classes. A type deriving from
    // one of those tested here would have to be tested before its base to get its own managed
    // class.
    if (dynamic_cast<const AnimationClipPlayable*>(animation) != nullptr)
        return AnimationsClass("AnimationClipPlayable");
    if (dynamic_cast<const AnimationMixerPlayable*>(animation) != nullptr)
        return AnimationsClass("AnimationMixerPlayable");
    if (dynamic_cast<const AnimationLayerMixerPlayable*>(animation) != nullptr)
        return AnimationsClass("AnimationLayerMixerPlayable");
    if (dynamic_cast<const AnimationOffsetPlayable*>(animation) != nullptr)
        return AnimationsClass("AnimationOffsetPlayable");
    if (dynamic_cast<const AnimatorControllerPlayable*>(animation) != nullptr)
        return AnimationsClass("AnimatorControllerPlayable");
    return nullptr;
}

// The steps run in order and stop at the first that fails, so false can leave earlier ones
// installed; nothing is undone here. This file's own calls are handed over last, as a registrar
// function.
bool InstallAnimationPlayableBindings()
{
    return InstallPlayableHandleBindings() && InstallControllerPlayableBindings() &&
           AddInternalCallRegistrar(&RegisterAnimationPlayableInternalCalls);
}
