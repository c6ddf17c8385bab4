#include "Runtime/Animation/Bindings/AnimationPlayableBindings.h"

#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Bindings/ControllerPlayableBindings.h"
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
struct Vector3Value
{
    float x, y, z;
};
struct QuaternionValue
{
    float x, y, z, w;
};

ScriptingClassPtr AnimationsClass(const char* name)
{
    return FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Animations", name);
}

PlayableGraph& GraphOf(const PlayableGraphHandle& handle)
{
    ValidatePlayableGraph(handle);
    return *static_cast<PlayableGraph*>(handle.Target());
}

template<class T>
bool CreateInGraph(PlayableGraphHandle& graph, PlayableHandle& result)
{
    PlayableGraph& target = GraphOf(graph);
    result = CreateAnimationPlayable<T>(target)->GetHandle();
    return true;
}

bool MixerCreate(PlayableGraphHandle& graph, int32_t inputCount, bool, PlayableHandle& result)
{
    CreateInGraph<AnimationMixerPlayable>(graph, result);
    // A negative count raises with the playable already in the graph, as the count call itself does.
    if (inputCount < 0)
        RaiseArgumentException("%s", "Playable Input Count cannot be a negative number.");
    static_cast<Playable*>(result.Target())->SetInputCount(inputCount);
    return true;
}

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
    return layer < mixer.GetLayerCount() && mixer.IsLayerAdditive(int32_t(layer));
}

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
    auto& offset = *static_cast<AnimationOffsetPlayable*>(static_cast<Playable*>(result.Target()));
    offset.SetPosition({position.x, position.y, position.z});
    offset.SetRotation({rotation.x, rotation.y, rotation.z, rotation.w});
    return true;
}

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
    const core::string text = name != nullptr ? ManagedStringRefToUtf8(name) : core::string();
    result = AnimationPlayableOutput::Create(target, text.c_str())->GetHandle();
    return true;
}

AnimationPlayableOutput& AnimationOutputOf(const PlayableOutputHandle& handle)
{
    ValidatePlayableOutputHandle(handle);
    auto* output = dynamic_cast<AnimationPlayableOutput*>(static_cast<PlayableOutput*>(handle.Target()));
    if (output == nullptr)
        RaiseArgumentException("%s", "The output passed as an argument is not an AnimationPlayableOutput.");
    return *output;
}

ScriptingObjectPtr OutputGetTarget(PlayableOutputHandle& handle)
{
    Animator* animator = AnimationOutputOf(handle).GetTarget();
    return animator != nullptr ? ScriptingWrapperForObject(animator) : nullptr;
}

// A null or destroyed managed Animator clears the target without raising.
void OutputSetTarget(PlayableOutputHandle& handle, ScriptingObjectPtr animator)
{
    AnimationPlayableOutput& output = AnimationOutputOf(handle);
    Object* object = animator != nullptr ? PPtrBase::Resolve(ScriptingObjectInstanceID(animator)) : nullptr;
    output.SetTarget(dynamic_cast<Animator*>(object));
}

void RegisterAnimationPlayableInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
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

ScriptingClassPtr ManagedClassOfAnimationPlayable(const Playable& playable)
{
    const AnimationPlayable* animation = AsAnimationPlayable(const_cast<Playable*>(&playable));
    if (animation == nullptr)
        return nullptr;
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

bool InstallAnimationPlayableBindings()
{
    return InstallPlayableHandleBindings() && InstallControllerPlayableBindings() &&
           AddInternalCallRegistrar(&RegisterAnimationPlayableInternalCalls);
}
