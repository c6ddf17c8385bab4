/*
 * Backs the managed playable, graph and output values with native functions that receive those
 * values by reference. Calls that work on an object first pass its handle through one of the
 * Validate functions, which raise a managed exception for a bad value, and then cast the handle's
 * target; the IsValid calls skip this and simply report. Creation calls write the new object's
 * handle into a result parameter. The functions become callable from managed code once the
 * registrar handed over by InstallPlayableHandleBindings has run and entered them by their full
 * managed names.
 */
#include "Runtime/Animation/Bindings/PlayableHandleBindings.h"

#include "Runtime/Animation/Bindings/AnimationPlayableBindings.h"

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Null passes through, so a class that was not found reaches managed code as a null type.
ScriptingObjectPtr TypeObjectOf(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingClassToReflectionType(klass) : nullptr;
}

ScriptingClassPtr EngineClass(const char* namespaze, const char* name)
{
    return FindClassInAssembly("VelmoEngine.dll", namespaze, name);
}

// The cast and dereference rely on the validation raising for default, null and stale values. Null
// is refused here too, since there would be no object to return.
Playable& PlayableOf(const PlayableHandle& handle)
{
    ValidatePlayableHandle(handle, false);
    return *static_cast<Playable*>(handle.Target());
}

// Same contract as PlayableOf: the dereference is reached with a live graph only.
PlayableGraph& GraphOf(const PlayableGraphHandle& handle)
{
    ValidatePlayableGraph(handle);
    return *static_cast<PlayableGraph*>(handle.Target());
}

// A value of version 0 was never made (the managed default value): no node version is ever below 10.
bool IsDefault(const HandleBase& handle)
{
    return handle.version == 0;
}

bool PlayableHandleIsValid(PlayableHandle& handle)
{
    return handle.IsValid();
}

// Answers which managed type fits a playable, trying three sources in a fixed order: the animation
// mapping, the script class, then the core Playable. A playable with another data type and no
// script class ends with null.
ScriptingObjectPtr PlayableHandleGetPlayableTypeOf(PlayableHandle& handle)
{
    Playable& playable = PlayableOf(handle);
    // An animation playable is its typed value's class (null for the kinds managed code has no value for): it has no
    // managed instance, and the scripting host would answer the core Playable for it, which no typed value accepts.
    // Otherwise the host's class when it knows one, and a plain playable the core Playable.
    if (playable.GetDataType() == kPlayableDataAnimation)
        return TypeObjectOf(ManagedClassOfAnimationPlayable(playable));
    if (ScriptClass klass = playable.GetScriptClass())
        return TypeObjectOf(static_cast<ScriptingClassPtr>(klass));
    if (playable.GetDataType() == kPlayableDataScript)
        return TypeObjectOf(EngineClass("VelmoEngine.Playables", "Playable"));
    return nullptr;
}

int32_t PlayableHandleGetPlayState(PlayableHandle& handle)
{
    return PlayableOf(handle).GetPlayState();
}

void PlayableHandleSetPlayState(PlayableHandle& handle, int32_t state)
{
    PlayableOf(handle).SetPlayState(state);
}

void PlayableHandleSetTime(PlayableHandle& handle, double time)
{
    PlayableOf(handle).SetTime(time);
}

void PlayableHandleSetDuration(PlayableHandle& handle, double duration)
{
    PlayableOf(handle).SetDuration(duration);
}

int32_t PlayableHandleGetInputCount(PlayableHandle& handle)
{
    return PlayableOf(handle).GetInputCount();
}

void PlayableHandleSetInputCount(PlayableHandle& handle, int32_t count)
{
    Playable& playable = PlayableOf(handle);
    // The handle is checked before the count, so a stale playable with a count of -1 reports the
    // stale playable. Zero is accepted.
    if (count < 0)
        RaiseArgumentException("%s", "Playable Input Count cannot be a negative number.");
    playable.SetInputCount(count);
}

bool PlayableGraphCreateScriptOutput(PlayableGraphHandle& graph, ScriptingStringPtr name, PlayableOutputHandle& result)
{
    // Validation comes before anything is created, so a bad graph leaves the result value
    // unwritten.
    PlayableGraph& target = GraphOf(graph);
    // A null managed name becomes an empty string. The converted text is kept in a local because
    // c_str() points into it while the output is created.
    const core::string text = name != nullptr ? ManagedStringRefToUtf8(name) : core::string();
    result = ScriptPlayableOutput::Create(target, text.c_str())->GetHandle();
    return true;
}

bool PlayableGraphCreatePlayableHandle(PlayableGraphHandle& graph, PlayableHandle& result)
{
    PlayableGraph& target = GraphOf(graph);
    result = PlayableGraph::CreatePlayable(target)->GetHandle();
    return true;
}

// A graph managed code makes lives until managed code destroys it (or the director goes at shutdown).
bool PlayableGraphCreate(PlayableGraphHandle& result)
{
    DirectorManager* director = DirectorManager::Instance();
    if (director == nullptr)
    {
        // Without a director there is nothing to own the graph, so the call raises and the result
        // stays as the caller passed it.
        RaiseInvalidOperationException("%s", "No PlayableGraph can be created: the director is not running.");
        return false;
    }
    result = PlayableGraph::GetHandle(*director->CreateGraph());
    return true;
}

bool PlayableGraphIsValid(PlayableGraphHandle& graph)
{
    return graph.IsValid();
}

void PlayableGraphPlay(PlayableGraphHandle& graph)
{
    PlayableGraph::Play(GraphOf(graph));
}

void PlayableGraphStop(PlayableGraphHandle& graph)
{
    PlayableGraph::Stop(GraphOf(graph));
}

void PlayableGraphDestroy(PlayableGraphHandle& graph)
{
    // Called for its check alone: a default, null or already destroyed graph raises here instead
    // of being passed to the director.
    GraphOf(graph);
    // A director that is already gone is no error; there is then nothing to ask for the
    // destruction.
    if (DirectorManager* director = DirectorManager::Instance())
        director->DestroyGraph(graph);
}

// Connects a playable to an output. Both values are validated before the output is touched, and
// the source goes through PlayableOf, so a null playable raises and cannot be used to clear the
// source.
void PlayableOutputHandleSetSourcePlayable(PlayableOutputHandle& handle, PlayableHandle& source)
{
    ValidatePlayableOutputHandle(handle);
    Playable& playable = PlayableOf(source);
    auto& output = *static_cast<PlayableOutput*>(handle.Target());
    // The output itself decides whether the source fits; its refusal is turned into a managed
    // exception so that it cannot pass unnoticed.
    if (!output.SetSourcePlayable(&playable))
        RaiseArgumentException("%s", "The playable cannot be this output's source: its data type or its graph is not the output's.");
}

bool PlayableOutputHandleIsValid(PlayableOutputHandle& handle)
{
    return handle.IsValid();
}

// The output's own script class takes precedence. Without one, its data type picks the matching
// engine class, and an unlisted data type falls back to the general PlayableOutput, so unlike a
// playable's type there is no deliberate null.
ScriptingObjectPtr PlayableOutputHandleGetPlayableOutputTypeOf(PlayableOutputHandle& handle)
{
    ValidatePlayableOutputHandle(handle);
    auto& output = *static_cast<PlayableOutput*>(handle.Target());
    if (ScriptClass klass = output.GetScriptClass())
        return TypeObjectOf(static_cast<ScriptingClassPtr>(klass));
    switch (output.GetDataType())
    {
        case kPlayableDataScript:
            return TypeObjectOf(EngineClass("VelmoEngine.Playables", "ScriptPlayableOutput"));
        case kPlayableDataAnimation:
            return TypeObjectOf(EngineClass("VelmoEngine.Animations", "AnimationPlayableOutput"));
        case kPlayableDataAudio:
            return TypeObjectOf(EngineClass("VelmoEngine.Audio", "AudioPlayableOutput"));
        default:
            return TypeObjectOf(EngineClass("VelmoEngine.Playables", "PlayableOutput"));
    }
}

// Pairs each managed method's full name with its native function. The names are matched as text,
// so renaming a method on the managed side means changing its string here as well, and the native
// parameters have to keep the managed order.
void RegisterPlayableHandleInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal", corvan::vm::InternalCallOf<&PlayableHandleIsValid>()},
        {"VelmoEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf", corvan::vm::InternalCallOf<&PlayableHandleGetPlayableTypeOf>()},
        {"VelmoEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayStateInternal", corvan::vm::InternalCallOf<&PlayableHandleGetPlayState>()},
        {"VelmoEngine.Playables.PlayableHandle::INTERNAL_CALL_SetPlayStateInternal", corvan::vm::InternalCallOf<&PlayableHandleSetPlayState>()},
        {"VelmoEngine.Playables.PlayableHandle::INTERNAL_CALL_SetTimeInternal", corvan::vm::InternalCallOf<&PlayableHandleSetTime>()},
        {"VelmoEngine.Playables.PlayableHandle::INTERNAL_CALL_SetDurationInternal", corvan::vm::InternalCallOf<&PlayableHandleSetDuration>()},
        {"VelmoEngine.Playables.PlayableHandle::INTERNAL_CALL_GetInputCountInternal", corvan::vm::InternalCallOf<&PlayableHandleGetInputCount>()},
        {"VelmoEngine.Playables.PlayableHandle::INTERNAL_CALL_SetInputCountInternal", corvan::vm::InternalCallOf<&PlayableHandleSetInputCount>()},
        {"VelmoEngine.Playables.PlayableGraph::INTERNAL_CALL_CreateScriptOutputInternal", corvan::vm::InternalCallOf<&PlayableGraphCreateScriptOutput>()},
        {"VelmoEngine.Playables.PlayableGraph::INTERNAL_CALL_CreatePlayableHandleInternal", corvan::vm::InternalCallOf<&PlayableGraphCreatePlayableHandle>()},
        {"VelmoEngine.Playables.PlayableGraph::INTERNAL_CALL_InternalCreate", corvan::vm::InternalCallOf<&PlayableGraphCreate>()},
        {"VelmoEngine.Playables.PlayableGraph::INTERNAL_CALL_IsValidInternal", corvan::vm::InternalCallOf<&PlayableGraphIsValid>()},
        {"VelmoEngine.Playables.PlayableGraph::INTERNAL_CALL_PlayInternal", corvan::vm::InternalCallOf<&PlayableGraphPlay>()},
        {"VelmoEngine.Playables.PlayableGraph::INTERNAL_CALL_StopInternal", corvan::vm::InternalCallOf<&PlayableGraphStop>()},
        {"VelmoEngine.Playables.PlayableGraph::INTERNAL_CALL_DestroyInternal", corvan::vm::InternalCallOf<&PlayableGraphDestroy>()},
        {"VelmoEngine.Playables.PlayableOutputHandle::INTERNAL_CALL_IsValidInternal", corvan::vm::InternalCallOf<&PlayableOutputHandleIsValid>()},
        {"VelmoEngine.Playables.PlayableOutputHandle::INTERNAL_CALL_SetSourcePlayableInternal", corvan::vm::InternalCallOf<&PlayableOutputHandleSetSourcePlayable>()},
        {"VelmoEngine.Playables.PlayableOutputHandle::INTERNAL_CALL_GetPlayableOutputTypeOf", corvan::vm::InternalCallOf<&PlayableOutputHandleGetPlayableOutputTypeOf>()},
    };
    RegisterInternalCalls(kCalls);
}
} // namespace

// Tells three bad values apart, and the order matters. A default value has version 0 and a null
// node, so testing the node first would report it as null instead of never created. A non-zero
// version with a null node is the null graph; a node that is set but fails IsValid belonged to a
// graph that is gone.
bool ValidatePlayableGraph(const PlayableGraphHandle& graph)
{
    if (IsDefault(graph))
        RaiseInvalidOperationException("%s", "This PlayableGraph is invalid. To create a valid PlayableGraph, please use the CreateGraph method.");
    if (graph.node == nullptr)
        RaiseNullReferenceExceptionFormatted("%s", "This PlayableGraph is null. Call IsValid() on PlayableGraphs to verify that they are valid before calling methods on them.");
    if (!graph.IsValid())
        RaiseInvalidOperationException("%s", "This PlayableGraph is invalid. It may have been deleted.");
    return true;
}

// Same three steps as for graphs, with the output's own messages. The null output carries a
// non-zero version, so it passes the first test and is reported by the second.
bool ValidatePlayableOutputHandle(const PlayableOutputHandle& output)
{
    if (IsDefault(output))
        RaiseInvalidOperationException("%s", "This PlayableOutput is invalid. To create a valid PlayableOutput, please use the PlayableGraph.CreateOutput method.");
    if (output.node == nullptr)
        RaiseNullReferenceExceptionFormatted("%s", "This PlayableOutput is null. Call IsValid() on PlayableOutputs to verify that they are valid before calling methods on them.");
    if (!output.IsValid())
        RaiseInvalidOperationException("%s", "This PlayableOutput is invalid. It may have been deleted.");
    return true;
}

// Raises argument exceptions where the graph and output checks raise invalid-operation or
// null-reference ones, except for a deleted playable. For example, version 0 is an
// ArgumentException, version 10 with a null node an ArgumentNullException unless allowNull is set,
// and a set node that fails IsValid an InvalidOperationException.
bool ValidatePlayableHandle(const PlayableHandle& playable, bool allowNull)
{
    if (IsDefault(playable))
        RaiseArgumentException("%s", "The playable passed as an argument is invalid. To create a valid playable, please use the appropriate Create method");
    if (playable.node != nullptr)
    {
        if (!playable.IsValid())
            RaiseInvalidOperationException("%s", "The playable passed as an argument is invalid. It may have been deleted.");
        // True with allowNull set does not promise an object: such a caller still has to test the
        // node before using the target.
        return true;
    }
    if (!allowNull)
        RaiseArgumentNullException("The playable passed as an argument is null. Call IsValid() on playables to verify that they are valid before you use them.");
    return true;
}

// Hands over the registrar's address; the table itself is entered when that registrar is run.
bool InstallPlayableHandleBindings()
{
    return AddInternalCallRegistrar(&RegisterPlayableHandleInternalCalls);
}
