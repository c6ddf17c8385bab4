/*
 * Connects managed clip playables, mixer playables and audio outputs to their engine objects
 * through internal calls. A call passes its handle or graph to a helper that validates it, checks
 * its kind and returns a reference, and the call then reads, sets or creates on that reference. A
 * wrong handle or kind leaves by an exception, so the functions have no error result to pass on,
 * and the creation calls write their handle through an out parameter. The calls keep no state
 * between them. The name table at the end makes them reachable, and the installer adds its
 * registrar after that of the playable values.
 */
#include "Runtime/Audio/Director/Bindings/AudioPlayableBindings.h"

#include "Runtime/Animation/Bindings/PlayableHandleBindings.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Bindings/AudioModuleManagedClasses.h"
#include "Runtime/Audio/Director/AudioClipPlayable.h"
#include "Runtime/Audio/Director/AudioMixerPlayable.h"
#include "Runtime/Audio/Director/AudioPlayableOutput.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Validation must come before the cast, because the static cast checks nothing and the reference
// it yields is used at once by the creation calls.
PlayableGraph& GraphOf(const PlayableGraphHandle& graph)
{
    ValidatePlayableGraph(graph);
    return *static_cast<PlayableGraph*>(graph.Target());
}

// A handle of another kind of playable is refused with the name of the kind asked for, never cast to it.
template<class T>
T& PlayableOf(const PlayableHandle& handle, const char* kind)
{
    // The handle is checked before its target is read: the dynamic cast below looks at the
    // object's own type information, so it needs a pointer to an existing playable.
    ValidatePlayableHandle(handle, false);
    // The target is first taken as the common base and then narrowed. A mixer's handle passed to
    // ClipOf gives null here and raises "The playable is not an AudioClipPlayable."
    T* playable = dynamic_cast<T*>(static_cast<Playable*>(handle.Target()));
    if (playable == nullptr)
        RaiseInvalidOperationException("The playable is not an %s.", kind);
    // The dereference relies on the raise above leaving the function when the cast gave null.
    return *playable;
}

AudioClipPlayable& ClipOf(const PlayableHandle& handle)
{
    return PlayableOf<AudioClipPlayable>(handle, "AudioClipPlayable");
}

AudioMixerPlayable& MixerOf(const PlayableHandle& handle)
{
    return PlayableOf<AudioMixerPlayable>(handle, "AudioMixerPlayable");
}

AudioPlayableOutput& OutputOf(const PlayableOutputHandle& handle)
{
    ValidatePlayableOutputHandle(handle);
    auto& output = *static_cast<PlayableOutput*>(handle.Target());
    // The data type stands in for a dynamic cast. AudioPlayableOutput answers 1, and the static
    // cast below holds only while no other output class answers the same value.
    if (output.GetDataType() != kPlayableDataAudio)
        RaiseInvalidOperationException("%s", "The output is not an AudioPlayableOutput.");
    return static_cast<AudioPlayableOutput&>(output);
}

// The playable's managed class when the scripting host names one; without a host the engine object's own kind.
template<class T>
bool IsOfAudioKind(const PlayableHandle& handle, ScriptingClassPtr AudioModuleManagedClasses::*managedClass)
{
    // An invalid handle raises here, while a valid handle of another kind gets false further down,
    // so a caller can tell the two cases apart.
    ValidatePlayableHandle(handle, false);
    Playable& playable = *static_cast<Playable*>(handle.Target());
    // The member pointer picks which entry of the class table to compare, so one template serves
    // clips and mixers. The managed comparison is for the exact class, whereas the dynamic cast
    // used without a class also accepts types derived from T.
    if (ScriptClass klass = playable.GetScriptClass())
        return klass == GetAudioModuleManagedClasses().*managedClass;
    return dynamic_cast<T*>(&playable) != nullptr;
}

// A playable may have no clip, and managed code then gets null; a wrapper is asked for only when
// there is an engine object to wrap.
ScriptingObjectPtr ClipGetClip(PlayableHandle& handle)
{
    AudioClip* clip = ClipOf(handle).GetClip();
    return clip != nullptr ? ScriptingWrapperForObject(clip) : nullptr;
}

void ClipSetClip(PlayableHandle& handle, ScriptingObjectPtr clip)
{
    ClipOf(handle).SetClip(NativeOrNull<AudioClip>(clip));
}

bool ClipGetLooped(PlayableHandle& handle)
{
    return ClipOf(handle).GetLooped();
}

void ClipSetLooped(PlayableHandle& handle, bool looped)
{
    ClipOf(handle).SetLooped(looped);
}

// The answer comes from the channel, not from the playable's play state, so a playable without a
// clip answers false.
bool ClipGetIsPlaying(PlayableHandle& handle)
{
    return ClipOf(handle).IsChannelPlaying();
}

double ClipGetStartDelay(PlayableHandle& handle)
{
    return ClipOf(handle).GetStartDelay();
}

void ClipSetStartDelay(PlayableHandle& handle, double delay)
{
    ClipOf(handle).SetStartDelay(delay);
}

double ClipGetPauseDelay(PlayableHandle& handle)
{
    return ClipOf(handle).GetPauseDelay();
}

// The delay is in seconds and is passed on as given; this call makes no range check of its own.
void ClipSetPauseDelay(PlayableHandle& handle, double delay)
{
    ClipOf(handle).SetPauseDelay(delay);
}

// The return value is true on each normal return. A bad graph raises before the result is
// assigned, so the caller's handle then keeps its old content.
bool ClipCreate(PlayableGraphHandle& graph, ScriptingObjectPtr clip, bool looping, PlayableHandle& result)
{
    PlayableGraph& target = GraphOf(graph);
    // A null clip is allowed: the playable is still made and answers no clip until one is set.
    result = AudioClipPlayable::Create(target, NativeOrNull<AudioClip>(clip), looping)->GetHandle();
    return true;
}

bool ClipValidateType(PlayableHandle& handle)
{
    return IsOfAudioKind<AudioClipPlayable>(handle, &AudioModuleManagedClasses::audioClipPlayable);
}

bool MixerGetAutoNormalize(PlayableHandle& handle)
{
    return MixerOf(handle).GetAutoNormalize();
}

void MixerSetAutoNormalize(PlayableHandle& handle, bool normalize)
{
    MixerOf(handle).SetAutoNormalize(normalize);
}

bool MixerCreate(PlayableGraphHandle& graph, int32_t inputCount, bool normalize, PlayableHandle& result)
{
    // The graph is checked before the count, so a bad graph together with a negative count reports
    // the graph. A count of zero passes both checks.
    PlayableGraph& target = GraphOf(graph);
    // Refused before anything is made: a negative count would leave a playable in the graph the caller never got.
    if (inputCount < 0)
        RaiseArgumentException("%s", "Playable Input Count cannot be a negative number.");
    result = AudioMixerPlayable::Create(target, inputCount, normalize)->GetHandle();
    return true;
}

bool MixerValidateType(PlayableHandle& handle)
{
    return IsOfAudioKind<AudioMixerPlayable>(handle, &AudioModuleManagedClasses::audioMixerPlayable);
}

bool GraphCreateAudioOutput(PlayableGraphHandle& graph, ScriptingStringPtr name, PlayableOutputHandle& result)
{
    PlayableGraph& target = GraphOf(graph);
    // A null name becomes an empty one without reaching the conversion. The local string also
    // keeps the characters alive while Create reads them through the plain pointer.
    const core::string text = name != nullptr ? ManagedStringRefToUtf8(name) : core::string();
    result = AudioPlayableOutput::Create(target, text.c_str())->GetHandle();
    return true;
}

ScriptingObjectPtr OutputGetTarget(PlayableOutputHandle& handle)
{
    AudioSource* source = OutputOf(handle).GetTarget();
    return source != nullptr ? ScriptingWrapperForObject(source) : nullptr;
}

void OutputSetTarget(PlayableOutputHandle& handle, ScriptingObjectPtr source)
{
    // Only the instance id is handed over, not an engine pointer. A null source becomes id 0,
    // which clears the target.
    OutputOf(handle).SetTargetInstanceID(source != nullptr ? ScriptingObjectInstanceID(source) : 0);
}

void RegisterAudioPlayableInternalCalls()
{
    // Each entry pairs a managed method's full name with the function that serves it, and the two
    // signatures have to agree. A function added above cannot be called from managed code until it
    // has an entry here.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Audio.AudioClipPlayable::INTERNAL_CALL_GetClipInternal", corvan::vm::InternalCallOf<&ClipGetClip>()},
        {"VelmoEngine.Audio.AudioClipPlayable::INTERNAL_CALL_SetClipInternal", corvan::vm::InternalCallOf<&ClipSetClip>()},
        {"VelmoEngine.Audio.AudioClipPlayable::INTERNAL_CALL_GetLoopedInternal", corvan::vm::InternalCallOf<&ClipGetLooped>()},
        {"VelmoEngine.Audio.AudioClipPlayable::INTERNAL_CALL_SetLoopedInternal", corvan::vm::InternalCallOf<&ClipSetLooped>()},
        {"VelmoEngine.Audio.AudioClipPlayable::INTERNAL_CALL_GetIsPlayingInternal", corvan::vm::InternalCallOf<&ClipGetIsPlaying>()},
        {"VelmoEngine.Audio.AudioClipPlayable::INTERNAL_CALL_GetStartDelayInternal", corvan::vm::InternalCallOf<&ClipGetStartDelay>()},
        {"VelmoEngine.Audio.AudioClipPlayable::INTERNAL_CALL_SetStartDelayInternal", corvan::vm::InternalCallOf<&ClipSetStartDelay>()},
        {"VelmoEngine.Audio.AudioClipPlayable::INTERNAL_CALL_GetPauseDelayInternal", corvan::vm::InternalCallOf<&ClipGetPauseDelay>()},
        {"VelmoEngine.Audio.AudioClipPlayable::INTERNAL_CALL_SetPauseDelayInternal", corvan::vm::InternalCallOf<&ClipSetPauseDelay>()},
        {"VelmoEngine.Audio.AudioClipPlayable::INTERNAL_CALL_InternalCreateAudioClipPlayable", corvan::vm::InternalCallOf<&ClipCreate>()},
        {"VelmoEngine.Audio.AudioClipPlayable::INTERNAL_CALL_ValidateType", corvan::vm::InternalCallOf<&ClipValidateType>()},
        {"VelmoEngine.Audio.AudioMixerPlayable::INTERNAL_CALL_GetAutoNormalizeInternal", corvan::vm::InternalCallOf<&MixerGetAutoNormalize>()},
        {"VelmoEngine.Audio.AudioMixerPlayable::INTERNAL_CALL_SetAutoNormalizeInternal", corvan::vm::InternalCallOf<&MixerSetAutoNormalize>()},
        {"VelmoEngine.Audio.AudioMixerPlayable::INTERNAL_CALL_CreateAudioMixerPlayableInternal", corvan::vm::InternalCallOf<&MixerCreate>()},
        {"VelmoEngine.Audio.AudioMixerPlayable::INTERNAL_CALL_ValidateType", corvan::vm::InternalCallOf<&MixerValidateType>()},
        {"VelmoEngine.Playables.AudioPlayableGraphExtensions::INTERNAL_CALL_InternalCreateAudioOutput", corvan::vm::InternalCallOf<&GraphCreateAudioOutput>()},
        {"VelmoEngine.Audio.AudioPlayableOutput::INTERNAL_CALL_InternalGetTarget", corvan::vm::InternalCallOf<&OutputGetTarget>()},
        {"VelmoEngine.Audio.AudioPlayableOutput::INTERNAL_CALL_InternalSetTarget", corvan::vm::InternalCallOf<&OutputSetTarget>()},
    };
    // The array is passed without a count, so adding a row is all a new call needs.
    RegisterInternalCalls(kCalls);
}
}  // namespace

bool InstallAudioPlayableBindings()
{
    // The values' own calls (validity, play state, time, duration) come with them: managed audio playables use them.
    return InstallPlayableHandleBindings() && AddInternalCallRegistrar(&RegisterAudioPlayableInternalCalls);
}
