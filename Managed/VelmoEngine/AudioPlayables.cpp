// Method bodies of VelmoEngine.Audio.AudioClipPlayable, AudioMixerPlayable and AudioPlayableOutput: the values'
// type checks, creation over the internal calls, the clip playable's delay checks and its seek.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Reflection.h"

namespace
{
using Handle = VelmoEngine_Playables_PlayableHandle;
using OutputHandle = VelmoEngine_Playables_PlayableOutputHandle;
using Graph = VelmoEngine_Playables_PlayableGraph;

// The null values: a playable's node null at version 10, an output's at the largest version.
Handle NullHandle()
{
    // Value initialization zeroes the remaining fields, so the version is the one non-zero part.
    // Both CreateHandle methods start from this value and return it on failure.
    Handle handle{};
    handle.m_Version = 10;
    return handle;
}

OutputHandle NullOutputHandle()
{
    // Kept apart from the node's null because the versions differ: 10 there, 2147483647 here.
    // Giving one kind's null version to the other would no longer be that kind's null value.
    OutputHandle handle{};
    handle.m_Version = 2147483647;
    return handle;
}

// Does not return, so the constructors below can store the handle right after their check without
// an else branch.
[[noreturn]] void RaiseInvalidCast(VmClassRecord* exceptionClass, ManagedStringHeader* message)
{
    auto* error = corvan::vm::NewObject<System_InvalidCastException>(exceptionClass);
    // The message is set by the constructor before the object is raised, so a handler sees a
    // complete exception.
    System_InvalidCastException_ctor_Message(error, message, nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

ManagedStringHeader* DelayText(ManagedStringHeader* before, double delay, ManagedStringHeader* after)
{
    // ToString works on a double's address, so the number is first put into a local wrapper that
    // lives until the text is built.
    System_Double boxed{delay};
    return System_String_Concat_String_String_String(before, System_Double_ToString(&boxed, nullptr), after, nullptr);
}

// Shared by the start and pause checks. Both compare with a strict less-than, so a delay of
// exactly 0.05 is accepted and 0.049 is not.
constexpr double kShortestDelay = 0.05;
}  // namespace

// ---- AudioClipPlayable ------------------------------------------------------------------------------------------

void VelmoEngine_Audio_AudioClipPlayable_ctor(VelmoEngine_Audio_AudioClipPlayable* receiver, Handle handle, const VmMethodRecord*)
{
    // The type is asked just for a valid handle. An invalid one passes unchecked, which lets a
    // null value be wrapped without an exception; a valid handle of another playable type is
    // refused.
    if (VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_IsValidInternal(&handle, nullptr) &&
        !VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_ValidateType(&handle, nullptr))
    {
        const auto uses = VelmoEngine_Audio_AudioClipPlayable_ctor_Uses();
        RaiseInvalidCast(uses.InvalidCastException, uses.Str_Can_t_set_handle_the_pl);
    }
    // Reached after the check has passed, so a refused handle never gets into the receiver.
    receiver->m_Handle = handle;
}

VelmoEngine_Audio_AudioClipPlayable VelmoEngine_Audio_AudioClipPlayable_Create(Graph graph, VelmoEngine_AudioClip* clip, bool looping, const VmMethodRecord*)
{
    // When the engine makes no node this is the null handle, not an exception, so callers of
    // Create have to test what they get back.
    Handle handle = VelmoEngine_Audio_AudioClipPlayable_CreateHandle(graph, clip, looping, nullptr);
    VelmoEngine_Audio_AudioClipPlayable playable{};
    VelmoEngine_Audio_AudioClipPlayable_ctor(&playable, handle, nullptr);
    // The playable lasts as long as its clip.
    if (VelmoEngine_Object_op_Inequality(corvan::vm::AsBase<VelmoEngine_Object>(clip), nullptr, nullptr))
        VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetDurationInternal(&playable.m_Handle, static_cast<double>(VelmoEngine_AudioClip_get_length(clip, nullptr)), nullptr);
    // Returned by value: the copy carries the same handle, so both refer to the same node. For a
    // null clip no duration has been set here.
    return playable;
}

Handle VelmoEngine_Audio_AudioClipPlayable_CreateHandle(Graph graph, VelmoEngine_AudioClip* clip, bool looping, const VmMethodRecord*)
{
    Handle handle = NullHandle();
    // The internal call fills the handle through its address. On failure a fresh null is returned
    // instead of the local, so anything written to it before the failure is dropped.
    if (!VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_InternalCreateAudioClipPlayable(&graph, clip, looping, &handle, nullptr))
        return NullHandle();
    return handle;
}

Handle VelmoEngine_Audio_AudioClipPlayable_GetHandle(VelmoEngine_Audio_AudioClipPlayable* receiver, const VmMethodRecord*)
{
    return receiver->m_Handle;
}

VelmoEngine_AudioClip* VelmoEngine_Audio_AudioClipPlayable_GetClip(VelmoEngine_Audio_AudioClipPlayable* receiver, const VmMethodRecord*)
{
    // The clip is asked of the engine through the handle and is not cached in the struct, so a
    // change made through one copy of the playable is seen through the others.
    return VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_GetClipInternal(&receiver->m_Handle, nullptr);
}

void VelmoEngine_Audio_AudioClipPlayable_SetClip(VelmoEngine_Audio_AudioClipPlayable* receiver, VelmoEngine_AudioClip* value, const VmMethodRecord*)
{
    // Changes the clip and nothing else here: unlike Create, this makes no call to set the
    // duration, so a caller that wants it to follow the new clip must set it.
    VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_SetClipInternal(&receiver->m_Handle, value, nullptr);
}

bool VelmoEngine_Audio_AudioClipPlayable_GetLooped(VelmoEngine_Audio_AudioClipPlayable* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_GetLoopedInternal(&receiver->m_Handle, nullptr);
}

void VelmoEngine_Audio_AudioClipPlayable_SetLooped(VelmoEngine_Audio_AudioClipPlayable* receiver, bool value, const VmMethodRecord*)
{
    VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_SetLoopedInternal(&receiver->m_Handle, value, nullptr);
}

bool VelmoEngine_Audio_AudioClipPlayable_IsPlaying(VelmoEngine_Audio_AudioClipPlayable* receiver, const VmMethodRecord*)
{
    // Asks the audio module's own playing state. The start delay check uses this same question,
    // while the pause delay check reads the general play state of the node.
    return VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_GetIsPlayingInternal(&receiver->m_Handle, nullptr);
}

double VelmoEngine_Audio_AudioClipPlayable_GetStartDelay(VelmoEngine_Audio_AudioClipPlayable* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_GetStartDelayInternal(&receiver->m_Handle, nullptr);
}

// A short start delay on a playing clip may be met late (the output's latency): it is said, and set anyway.
void VelmoEngine_Audio_AudioClipPlayable_SetStartDelay(VelmoEngine_Audio_AudioClipPlayable* receiver, double value, const VmMethodRecord*)
{
    // Read before the new value is set, because the check below looks at the old delay as well as
    // the new one.
    const double current = VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_GetStartDelayInternal(&receiver->m_Handle, nullptr);
    // Two cases warn on a playing clip: a new delay below 0.05, or an old one from 0.00001 up to
    // 0.05. With an old delay of 0, setting 0.01 warns and 0.2 does not; with an old delay of
    // 0.03, setting 0.2 warns too. An old delay under 0.00001 counts as none.
    if (VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_GetIsPlayingInternal(&receiver->m_Handle, nullptr) &&
        (value < kShortestDelay || (current >= 0.00001 && current < kShortestDelay)))
    {
        const auto uses = VelmoEngine_Audio_AudioClipPlayable_SetStartDelay_Uses();
        VelmoEngine_Debug_LogWarningMessage(&DelayText(uses.Str_A_start_delay_below_0_05, current, uses.Str_x)->object, nullptr);
    }
    // Outside the condition, so the warning never stops the change.
    VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_SetStartDelayInternal(&receiver->m_Handle, value, nullptr);
}

double VelmoEngine_Audio_AudioClipPlayable_GetPauseDelay(VelmoEngine_Audio_AudioClipPlayable* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_GetPauseDelayInternal(&receiver->m_Handle, nullptr);
}

// A playing clip cannot be given a pause the output could not meet: refused before anything changes.
void VelmoEngine_Audio_AudioClipPlayable_SetPauseDelay(VelmoEngine_Audio_AudioClipPlayable* receiver, double value, const VmMethodRecord*)
{
    // Read first, both for the test on the old delay and for the exception's text.
    const double current = VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_GetPauseDelayInternal(&receiver->m_Handle, nullptr);
    // Applies in play state 1, the state a seek sets. The old delay counts unless it is exactly 0,
    // with no small tolerance as for the start delay. While playing with an old delay of 0, a new
    // 0.2 is set and 0.01 raises; with an old delay of 0.03, even 0.2 raises. A new value of 0
    // also raises while playing.
    if (VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_GetPlayStateInternal(&receiver->m_Handle, nullptr) == 1 &&
        (value < kShortestDelay || (current != 0.0 && current < kShortestDelay)))
    {
        const auto uses = VelmoEngine_Audio_AudioClipPlayable_SetPauseDelay_Uses();
        auto* error = corvan::vm::NewObject<System_ArgumentException>(uses.ArgumentException);
        System_ArgumentException_ctor_Message(error, DelayText(uses.Str_A_pause_delay_below_0_05, current, uses.Str_x), nullptr);
        // Leaves the method, so the pause delay in the engine keeps its old value.
        corvan::vm::CodegenRaiseException(&error->object);
    }
    VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_SetPauseDelayInternal(&receiver->m_Handle, value, nullptr);
}

// Plays from startTime after startDelay, for duration when it is above 0 (the pause then falls at its end).
void VelmoEngine_Audio_AudioClipPlayable_Seek_Duration(VelmoEngine_Audio_AudioClipPlayable* receiver, double startTime, double startDelay, double duration,
                                                      const VmMethodRecord*)
{
    // Goes through the checked setter, so seeking a clip that is already playing with a delay
    // under 0.05 logs the warning and then carries on.
    VelmoEngine_Audio_AudioClipPlayable_SetStartDelay(receiver, startDelay, nullptr);
    // Stays 0 when there is no duration, which also overwrites a pause left over from an earlier
    // seek.
    double pause = 0.0;
    // Zero, negative and NaN durations all take the other branch, which sets the node's duration
    // to the largest finite double so that it puts no practical end on the clip.
    if (duration > 0.0)
    {
        // The node's duration is measured from the clip's beginning, so the start position is
        // added. Starting at 2 for 3 gives 5.
        VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetDurationInternal(&receiver->m_Handle, startTime + duration, nullptr);
        // The pause is counted from now, so the wait before the start belongs to it. With a start
        // delay of 0.5 and a duration of 3 it is 3.5, whatever the start position.
        pause = startDelay + duration;
    }
    else
        VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetDurationInternal(&receiver->m_Handle, 1.7976931348623157e308, nullptr);
    // Calls the engine directly instead of the checked setter, which would raise for a pause of 0
    // or any other under 0.05 on a clip that is already playing.
    VelmoEngine_Audio_AudioClipPlayable_INTERNAL_CALL_SetPauseDelayInternal(&receiver->m_Handle, pause, nullptr);
    VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetTimeInternal(&receiver->m_Handle, startTime, nullptr);
    // Set last, so that the delays, duration and time are already in place when the node is put
    // into the playing state.
    VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetPlayStateInternal(&receiver->m_Handle, static_cast<VelmoEngine_Playables_PlayState>(1), nullptr);
}

void VelmoEngine_Audio_AudioClipPlayable_Seek_Delay(VelmoEngine_Audio_AudioClipPlayable* receiver, double startTime, double startDelay, const VmMethodRecord*)
{
    // A duration of 0 means no limit, so the clip is given no pause of its own.
    VelmoEngine_Audio_AudioClipPlayable_Seek_Duration(receiver, startTime, startDelay, 0.0, nullptr);
}

void VelmoEngine_Audio_AudioClipPlayable_Seek(VelmoEngine_Audio_AudioClipPlayable* receiver, double startTime, const VmMethodRecord*)
{
    // The start delay of 0 is below 0.05, so this overload logs the warning when the clip is
    // already playing.
    VelmoEngine_Audio_AudioClipPlayable_Seek_Duration(receiver, startTime, 0.0, 0.0, nullptr);
}

// ---- AudioMixerPlayable -----------------------------------------------------------------------------------------

void VelmoEngine_Audio_AudioMixerPlayable_ctor(VelmoEngine_Audio_AudioMixerPlayable* receiver, Handle handle, const VmMethodRecord*)
{
    // Same rule as for the clip playable, with the mixer's own type test: invalid handles pass,
    // valid ones of another type raise.
    if (VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_IsValidInternal(&handle, nullptr) &&
        !VelmoEngine_Audio_AudioMixerPlayable_INTERNAL_CALL_ValidateType(&handle, nullptr))
    {
        const auto uses = VelmoEngine_Audio_AudioMixerPlayable_ctor_Uses();
        RaiseInvalidCast(uses.InvalidCastException, uses.Str_Can_t_set_handle_the_pl);
    }
    receiver->m_Handle = handle;
}

VelmoEngine_Audio_AudioMixerPlayable VelmoEngine_Audio_AudioMixerPlayable_Create(Graph graph, int32_t inputCount, bool normalizeInputVolumes, const VmMethodRecord*)
{
    VelmoEngine_Audio_AudioMixerPlayable playable{};
    // The handle is made first and then passes through the constructor's check, so a node of the
    // wrong type would raise here instead of being returned.
    VelmoEngine_Audio_AudioMixerPlayable_ctor(&playable, VelmoEngine_Audio_AudioMixerPlayable_CreateHandle(graph, inputCount, normalizeInputVolumes, nullptr), nullptr);
    return playable;
}

Handle VelmoEngine_Audio_AudioMixerPlayable_CreateHandle(Graph graph, int32_t inputCount, bool normalizeInputVolumes, const VmMethodRecord*)
{
    Handle handle = NullHandle();
    // Success is told by the return value, not by looking at the handle; on failure the caller
    // gets a newly made null handle.
    if (!VelmoEngine_Audio_AudioMixerPlayable_INTERNAL_CALL_CreateAudioMixerPlayableInternal(&graph, inputCount, normalizeInputVolumes, &handle, nullptr))
        return NullHandle();
    return handle;
}

Handle VelmoEngine_Audio_AudioMixerPlayable_GetHandle(VelmoEngine_Audio_AudioMixerPlayable* receiver, const VmMethodRecord*)
{
    return receiver->m_Handle;
}

bool VelmoEngine_Audio_AudioMixerPlayable_GetAutoNormalizeVolumes(VelmoEngine_Audio_AudioMixerPlayable* receiver, const VmMethodRecord*)
{
    // The setting lives in the engine behind the handle; the struct has no copy that could go
    // stale.
    return VelmoEngine_Audio_AudioMixerPlayable_INTERNAL_CALL_GetAutoNormalizeInternal(&receiver->m_Handle, nullptr);
}

void VelmoEngine_Audio_AudioMixerPlayable_SetAutoNormalizeVolumes(VelmoEngine_Audio_AudioMixerPlayable* receiver, bool value, const VmMethodRecord*)
{
    VelmoEngine_Audio_AudioMixerPlayable_INTERNAL_CALL_SetAutoNormalizeInternal(&receiver->m_Handle, value, nullptr);
}

// ---- AudioPlayableOutput ----------------------------------------------------------------------------------------

void VelmoEngine_Audio_AudioPlayableOutput_ctor(VelmoEngine_Audio_AudioPlayableOutput* receiver, OutputHandle handle, const VmMethodRecord*)
{
    // Just a valid handle has a type to ask for, so a null output can be wrapped without an
    // exception.
    if (VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_IsValidInternal(&handle, nullptr))
    {
        const auto uses = VelmoEngine_Audio_AudioPlayableOutput_ctor_Uses();
        System_Type* type = VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_GetPlayableOutputTypeOf(&handle, nullptr);
        // Compares type objects by identity, which works because there is one object per type. The
        // match is exact: an output of a derived or related type is refused as well.
        if (reinterpret_cast<CorvanObject*>(type) != corvan::vm::GetReflectionTypeObject(uses.AudioPlayableOutput->byval_arg))
            RaiseInvalidCast(uses.InvalidCastException, uses.Str_Can_t_set_handle_the_ou);
    }
    receiver->m_Handle = handle;
}

VelmoEngine_Audio_AudioPlayableOutput VelmoEngine_Audio_AudioPlayableOutput_Create(Graph graph, ManagedStringHeader* name, VelmoEngine_AudioSource* target, const VmMethodRecord*)
{
    OutputHandle handle = NullOutputHandle();
    VelmoEngine_Audio_AudioPlayableOutput output{};
    // The graph gets the name, and the handle is filled through its address. If this fails, the
    // method returns early and the target is never touched.
    if (!VelmoEngine_Playables_AudioPlayableGraphExtensions_INTERNAL_CALL_InternalCreateAudioOutput(&graph, name, &handle, nullptr))
    {
        // Writes the null handle directly instead of relying on the zeroed struct, whose version
        // would be 0 and not the null value's 2147483647.
        output.m_Handle = NullOutputHandle();
        return output;
    }
    VelmoEngine_Audio_AudioPlayableOutput_ctor(&output, handle, nullptr);
    // The target is set after the constructor has accepted the handle, so the call is not made on
    // an output of another type. A null target is passed on as it is.
    VelmoEngine_Audio_AudioPlayableOutput_SetTarget(&output, target, nullptr);
    return output;
}

VelmoEngine_Audio_AudioPlayableOutput VelmoEngine_Audio_AudioPlayableOutput_get_Null(const VmMethodRecord*)
{
    VelmoEngine_Audio_AudioPlayableOutput output{};
    // A newly built struct is returned on each call, so a caller that changes its copy does not
    // affect later ones.
    output.m_Handle = NullOutputHandle();
    return output;
}

OutputHandle VelmoEngine_Audio_AudioPlayableOutput_GetHandle(VelmoEngine_Audio_AudioPlayableOutput* receiver, const VmMethodRecord*)
{
    return receiver->m_Handle;
}

VelmoEngine_AudioSource* VelmoEngine_Audio_AudioPlayableOutput_GetTarget(VelmoEngine_Audio_AudioPlayableOutput* receiver, const VmMethodRecord*)
{
    // Read from the engine on each call, so it reflects a target set through another copy of the
    // same output.
    return VelmoEngine_Audio_AudioPlayableOutput_INTERNAL_CALL_InternalGetTarget(&receiver->m_Handle, nullptr);
}

void VelmoEngine_Audio_AudioPlayableOutput_SetTarget(VelmoEngine_Audio_AudioPlayableOutput* receiver, VelmoEngine_AudioSource* value, const VmMethodRecord*)
{
    VelmoEngine_Audio_AudioPlayableOutput_INTERNAL_CALL_InternalSetTarget(&receiver->m_Handle, value, nullptr);
}
