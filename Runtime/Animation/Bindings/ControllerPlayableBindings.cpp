/*
 * Lets managed code drive an AnimatorControllerPlayable through its handle: parameters, layers,
 * state and clip queries, and state changes. Each call that takes a handle resolves the playable
 * anew, and nothing is kept between calls. Parameter calls come in pairs, by name and by hash,
 * which share one template and differ only in how the key becomes an id and a text for the log.
 * The table at the end ties the functions to their managed names and takes effect once the
 * installed registrar runs.
 */
#include "Runtime/Animation/Bindings/ControllerPlayableBindings.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/StateBehaviourDispatch.h"
#include "Runtime/Animation/Bindings/TypedPlayableAccess.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingListFill.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
AnimatorControllerPlayable& ControllerOf(const PlayableHandle& handle)
{
    return PlayableAs<AnimatorControllerPlayable>(handle);
}

// A parameter named by its text ("String" forms) or by its hash ("ID" forms, reported as "Hash %d").
struct NamedId
{
    uint32_t id;
    core::string name;
};

NamedId ByName(ScriptingStringPtr name)
{
    // A null name is treated as an empty one: it is hashed and looked up like other text, and a
    // failure is reported with an empty name.
    NamedId named;
    named.name = name != nullptr ? ManagedStringRefToUtf8(name) : core::string();
    named.id = Animator::StringToHash(named.name.c_str());
    return named;
}

NamedId ById(int32_t id)
{
    // The longest text, "Hash -2147483648", takes 17 bytes with its terminator, so 32 never cuts
    // it. An id of -5 is shown as "Hash -5" while its bits become the unsigned 4294967291.
    char text[32];
    std::snprintf(text, sizeof(text), "Hash %d", id);
    return {uint32_t(id), core::string(text)};
}

int32_t Reported(const AnimatorControllerPlayable& controller, int32_t status, const NamedId& named)
{
    // Done is the only status that stays silent here, so a caller with another status that is no
    // failure, such as the curve question, must test for it first.
    if (status != kParameterStatusDone)
        controller.ReportParameterStatus(status, named.name.c_str());
    return status;
}

// The parameter operations, each once for both forms: Key is the name or the id as the internal call takes it.
template<class Key, NamedId (*Name)(Key)>
struct ParameterCalls
{
    // The controller's method is a template argument, so each instantiation is a plain function
    // with a fixed signature whose address the call table can take.
    template<class V, int32_t (AnimatorControllerPlayable::*Op)(uint32_t, V&) const>
    static V Get(PlayableHandle& handle, Key key)
    {
        AnimatorControllerPlayable& controller = ControllerOf(handle);
        const NamedId named = Name(key);
        // Starts as zero or false, which is what managed code gets if the operation fails without
        // writing a value.
        V value{};
        Reported(controller, (controller.*Op)(named.id, value), named);
        return value;
    }
    template<class V, int32_t (AnimatorControllerPlayable::*Op)(uint32_t, V)>
    static void Set(PlayableHandle& handle, Key key, V value)
    {
        AnimatorControllerPlayable& controller = ControllerOf(handle);
        const NamedId named = Name(key);
        Reported(controller, (controller.*Op)(named.id, value), named);
    }
    template<int32_t (AnimatorControllerPlayable::*Op)(uint32_t)>
    static void Trigger(PlayableHandle& handle, Key key)
    {
        AnimatorControllerPlayable& controller = ControllerOf(handle);
        const NamedId named = Name(key);
        Reported(controller, (controller.*Op)(named.id), named);
    }
    // True only for a curve-driven parameter; a missing one or an uninitialised controller is reported.
    static bool IsParameterControlledByCurve(PlayableHandle& handle, Key key)
    {
        AnimatorControllerPlayable& controller = ControllerOf(handle);
        const NamedId named = Name(key);
        // The status itself is the answer: curve means true. Done means a parameter that no curve
        // drives, and passes through Reported without a message; the other statuses give false and
        // a message.
        const int32_t status = controller.IsParameterControlledByCurve(named.id);
        if (status == kParameterStatusCurve)
            return true;
        Reported(controller, status, named);
        return false;
    }
};
using ByString = ParameterCalls<ScriptingStringPtr, &ByName>;
using ByHash = ParameterCalls<int32_t, &ById>;

int32_t GetLayerCount(PlayableHandle& handle)
{
    return ControllerOf(handle).GetLayerCount();
}

ScriptingStringPtr GetLayerName(PlayableHandle& handle, int32_t layer)
{
    return ScriptingStringFromUtf8(ControllerOf(handle).GetLayerName(layer));
}

int32_t GetLayerIndex(PlayableHandle& handle, ScriptingStringPtr name)
{
    AnimatorControllerPlayable& controller = ControllerOf(handle);
    const core::string text = name != nullptr ? ManagedStringRefToUtf8(name) : core::string();
    return controller.GetLayerIndex(text.c_str());
}

float GetLayerWeight(PlayableHandle& handle, int32_t layer)
{
    return ControllerOf(handle).GetLayerWeight(layer);
}

void SetLayerWeight(PlayableHandle& handle, int32_t layer, float weight)
{
    ControllerOf(handle).SetLayerWeight(layer, weight);
}

bool IsInTransition(PlayableHandle& handle, int32_t layer)
{
    return ControllerOf(handle).IsInTransition(layer);
}

bool HasState(PlayableHandle& handle, int32_t layer, int32_t stateId)
{
    return ControllerOf(handle).HasState(layer, stateId);
}

ScriptingStringPtr ResolveHash(PlayableHandle& handle, int32_t hash)
{
    // Managed hashes are signed and the controller's are not; the cast keeps the bits, so -1 asks
    // for 4294967295.
    return ScriptingStringFromUtf8(ControllerOf(handle).ResolveHash(uint32_t(hash)));
}

int32_t GetParameterCount(PlayableHandle& handle)
{
    return ControllerOf(handle).GetParameterCount();
}

// The record stays zero unless the layer is valid (and, for the next state, in transition).
void GetCurrentStateInfo(PlayableHandle& handle, int32_t layer, ManagedStateInfo& result)
{
    AnimatorControllerPlayable& controller = ControllerOf(handle);
    // Cleared before any test, since result is the caller's own memory and would otherwise keep an
    // earlier answer when the layer is refused.
    result = ManagedStateInfo();
    movrel::ClipStateInfo info;
    // The layer is checked first, and the && keeps GetStateInfo from seeing an invalid index. Its
    // second argument picks the state: 0 for the current one, 1 for the next.
    if (controller.IsLayerIndexValid(layer) && controller.GetStateInfo(layer, 0, info))
        result = ToManagedStateInfo(info);
}

void GetNextStateInfo(PlayableHandle& handle, int32_t layer, ManagedStateInfo& result)
{
    AnimatorControllerPlayable& controller = ControllerOf(handle);
    result = ManagedStateInfo();
    movrel::ClipStateInfo info;
    if (controller.IsInTransition(layer) && controller.GetStateInfo(layer, 1, info))
        result = ToManagedStateInfo(info);
}

// The record stays zero unless the layer runs a transition.
void GetTransitionInfo(PlayableHandle& handle, int32_t layer, AnimatorTransitionInfo& result)
{
    AnimatorControllerPlayable& controller = ControllerOf(handle);
    result = AnimatorTransitionInfo();
    controller.GetTransitionInfo(layer, result);
}

// A new managed record per parameter in the controller's order; the class is looked up on each call.
ScriptingArrayPtr GetParametersArray(PlayableHandle& handle)
{
    AnimatorControllerPlayable& controller = ControllerOf(handle);
    std::vector<ControllerParameter> parameters;
    controller.GetParameters(parameters);
    ScriptingClassPtr klass = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "AnimatorControllerParameter");
    ScriptingArrayPtr array = ScriptingArrayNew(klass, sizeof(ScriptingObjectPtr), int64_t(parameters.size()));
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        // The array's length is already fixed, so a record that can't be created leaves its slot
        // null and the others keep their positions: if the second of three fails, the result is
        // record, null, record.
        ScriptingObjectPtr record = ScriptingObjectNew(klass);
        if (record == nullptr)
            continue;
        const ControllerParameter& parameter = parameters[i];
        // Fields are found by name at run time, so renaming one in the managed class breaks this
        // without a compile error.
        ScriptingSetFieldByName(record, klass, "m_Name", ScriptingStringFromUtf8(parameter.name.c_str()));
        ScriptingSetFieldByName(record, klass, "m_Type", parameter.type);
        ScriptingSetFieldByName(record, klass, "m_DefaultFloat", parameter.defaultFloat);
        ScriptingSetFieldByName(record, klass, "m_DefaultInt", parameter.defaultInt);
        ScriptingSetFieldByName(record, klass, "m_DefaultBool", parameter.defaultBool);
        ScriptingArraySetObject(array, i, record);
    }
    return array;
}

int32_t GetClipInfoCount(PlayableHandle& handle, int32_t layer, bool current)
{
    return ControllerOf(handle).GetClipInfoCount(layer, current);
}

// The layer's clips as managed records: a clip whose object no longer resolves is reported with id 0.
dynamic_array<AnimationEventClipInfo> CollectClipInfos(PlayableHandle& handle, int32_t layer, bool current)
{
    // Temporary memory: the callers copy the records into managed memory before they return, and
    // must not keep the list.
    dynamic_array<AnimationEventClipInfo> infos(kMemTempAlloc);
    ControllerOf(handle).GetClipInfos(layer, current, infos);
    // Entries are changed in place and none is dropped, so the length stays what the controller
    // gave: three clips of which one is gone still make three records, one of them with id 0.
    for (AnimationEventClipInfo& info : infos)
        if (PPtrBase::Resolve(info.clipInstanceID) == nullptr)
            info.clipInstanceID = 0;
    return infos;
}

ScriptingClassPtr ClipInfoClass()
{
    return FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "AnimatorClipInfo");
}

// The current and next calls take no flag from managed code, so the choice is a template argument
// and both get the same two-parameter signature.
template<bool Current>
ScriptingArrayPtr GetClipInfoArray(PlayableHandle& handle, int32_t layer)
{
    const dynamic_array<AnimationEventClipInfo> infos = CollectClipInfos(handle, layer, Current);
    ScriptingClassPtr klass = ClipInfoClass();
    if (klass == nullptr)
        return nullptr;
    // The elements are whole records, not references, so the managed struct has to have the size
    // and layout of AnimationEventClipInfo for the copy below to be right.
    ScriptingArrayPtr array = ScriptingArrayNew(klass, sizeof(AnimationEventClipInfo), int64_t(infos.size()));
    // An empty list gives an array of length 0, not null; it has no element 0 whose address could
    // be taken, so the copy is skipped.
    if (array != nullptr && !infos.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(AnimationEventClipInfo)), infos.data(),
                    infos.size() * sizeof(AnimationEventClipInfo));
    return array;
}

// The managed side refuses a null list before calling; a null one here (a forged call) is refused the same way.
void GetClipInfoList(PlayableHandle& handle, int32_t layer, bool current, ScriptingObjectPtr list)
{
    const dynamic_array<AnimationEventClipInfo> infos = CollectClipInfos(handle, layer, current);
    if (list == nullptr)
        RaiseArgumentNullException("clips");
    CopyRecordsIntoList(list, ClipInfoClass(), infos.data(), infos.size(), sizeof(AnimationEventClipInfo));
}

// The state changes: fixed time or normalised, with or without a transition, the further float always 0.
void CrossFadeInFixedTime(PlayableHandle& handle, int32_t state, float duration, int32_t layer, float fixedTime)
{
    // The managed argument order differs from GotoState's: state 7, duration 0.25, layer 1, time
    // 1.5 becomes GotoState(1, 7, true, 1.5, 0.25, 0). Layer and state are both integers, so
    // swapping them would still compile.
    ControllerOf(handle).GotoState(layer, state, true, fixedTime, duration, 0.0f);
}

void CrossFade(PlayableHandle& handle, int32_t state, float duration, int32_t layer, float normalizedTime)
{
    ControllerOf(handle).GotoState(layer, state, false, normalizedTime, duration, 0.0f);
}

void PlayInFixedTime(PlayableHandle& handle, int32_t state, int32_t layer, float fixedTime)
{
    // The duration of 0 is what makes this a direct change and not a cross-fade.
    ControllerOf(handle).GotoState(layer, state, true, fixedTime, 0.0f, 0.0f);
}

void Play(PlayableHandle& handle, int32_t state, int32_t layer, float normalizedTime)
{
    ControllerOf(handle).GotoState(layer, state, false, normalizedTime, 0.0f, 0.0f);
}

int32_t StringToHash(ScriptingStringPtr name)
{
    // Null gives 0 without hashing, unlike ByName, which hashes a null name as empty text.
    return name != nullptr ? Animator::StringToHash(ManagedStringRefToUtf8(name).c_str()) : 0;
}

// The neighbouring string literals join into one full name. The function comes in through
// __VA_ARGS__ because a comma in its template arguments, as between float and &ACP::GetFloat,
// would otherwise split it into two macro arguments.
#define VELMO_CONTROLLER_CALL(name, ...) \
    {"VelmoEngine.Animations.AnimatorControllerPlayable::" name, corvan::vm::InternalCallOf<&__VA_ARGS__>()}
// One use makes two entries: GetFloat gives INTERNAL_CALL_GetFloatString from ByString and
// INTERNAL_CALL_GetFloatID from ByHash. Both name the same controller method, so the two forms
// stay in step.
#define VELMO_PARAMETER_CALLS(op, ...) \
    VELMO_CONTROLLER_CALL("INTERNAL_CALL_" #op "String", ByString::__VA_ARGS__), \
    VELMO_CONTROLLER_CALL("INTERNAL_CALL_" #op "ID", ByHash::__VA_ARGS__)
using ACP = AnimatorControllerPlayable;

void RegisterControllerPlayableInternalCalls()
{
    // The types behind each entry come from the function's own signature, so changing a parameter
    // above needs the same change in the managed declaration.
    static const InternalCallEntry kCalls[] = {
        VELMO_PARAMETER_CALLS(GetFloat, Get<float, &ACP::GetFloat>),
        VELMO_PARAMETER_CALLS(SetFloat, Set<float, &ACP::SetFloat>),
        VELMO_PARAMETER_CALLS(GetInteger, Get<int32_t, &ACP::GetInteger>),
        VELMO_PARAMETER_CALLS(SetInteger, Set<int32_t, &ACP::SetInteger>),
        VELMO_PARAMETER_CALLS(GetBool, Get<bool, &ACP::GetBool>),
        VELMO_PARAMETER_CALLS(SetBool, Set<bool, &ACP::SetBool>),
        VELMO_PARAMETER_CALLS(SetTrigger, Trigger<&ACP::SetTrigger>),
        VELMO_PARAMETER_CALLS(ResetTrigger, Trigger<&ACP::ResetTrigger>),
        VELMO_PARAMETER_CALLS(IsParameterControlledByCurve, IsParameterControlledByCurve),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetLayerCountInternal", GetLayerCount),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetLayerNameInternal", GetLayerName),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetLayerIndexInternal", GetLayerIndex),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetLayerWeightInternal", GetLayerWeight),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_SetLayerWeightInternal", SetLayerWeight),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_IsInTransitionInternal", IsInTransition),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_HasStateInternal", HasState),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_ResolveHashInternal", ResolveHash),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetParameterCountInternal", GetParameterCount),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal", GetCurrentStateInfo),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetNextAnimatorStateInfoInternal", GetNextStateInfo),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetAnimatorClipInfoCountInternal", GetClipInfoCount),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetCurrentAnimatorClipInfoInternal", GetClipInfoArray<true>),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetNextAnimatorClipInfoInternal", GetClipInfoArray<false>),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetAnimatorClipInfoInternal", GetClipInfoList),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetAnimatorTransitionInfoInternal", GetTransitionInfo),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_GetParametersArrayInternal", GetParametersArray),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_CrossFadeInFixedTimeInternal", CrossFadeInFixedTime),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_CrossFadeInternal", CrossFade),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_PlayInFixedTimeInternal", PlayInFixedTime),
        VELMO_CONTROLLER_CALL("INTERNAL_CALL_PlayInternal", Play),
        VELMO_CONTROLLER_CALL("StringToHash", StringToHash),
    };
    RegisterInternalCalls(kCalls);
}
#undef VELMO_PARAMETER_CALLS
#undef VELMO_CONTROLLER_CALL
} // namespace

bool InstallControllerPlayableBindings()
{
    // Only adds the registrar; the table is handed over when that runs. A false answer means it
    // was not added, so it is passed on to the caller.
    return AddInternalCallRegistrar(&RegisterControllerPlayableInternalCalls);
}
