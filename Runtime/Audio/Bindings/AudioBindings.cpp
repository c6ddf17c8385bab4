/*
 * Joins the managed audio classes to the engine in both directions. Calls from scripts arrive at
 * small functions that turn the managed object into its native one and forward a single request,
 * and a table pairs each function with its managed name. In the other direction, a change of the
 * audio configuration is passed on to a managed method. InstallAudioBindings sets up both, but the
 * table itself is registered later, when the registrar it adds is run.
 */
#include "Runtime/Audio/Bindings/AudioBindings.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/Bindings/AudioClipReaderBindings.h"
#include "Runtime/Audio/Bindings/AudioModuleManagedClasses.h"
#include "Runtime/Audio/AudioScriptCalls.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// NativeOrRaise hands back a reference, so it does not return when the managed object has no
// native one: the script gets an exception and the rest of the line is not run. The other
// accessors here rely on the same rule.
float AudioClipGetLength(ScriptingObjectPtr self)
{
    return NativeOrRaise<AudioClip>(self).GetLengthSeconds();
}

// Counts frames and not single samples: two seconds of stereo at 44100 Hz give 88200, not 176400.
// The count is narrowed to the 32-bit integer that scripts receive.
int32_t AudioClipGetSamples(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(NativeOrRaise<AudioClip>(self).GetSampleFrameCount());
}

int32_t AudioClipGetChannels(ScriptingObjectPtr self)
{
    return NativeOrRaise<AudioClip>(self).GetChannelCount();
}

int32_t AudioClipGetFrequency(ScriptingObjectPtr self)
{
    return NativeOrRaise<AudioClip>(self).GetFrequency();
}

bool AudioClipConstructInternal(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream)
{
    // The managed object has no native clip yet, as this call is what makes one. It can therefore
    // only be tested for null and not resolved like the others.
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // A null name becomes an empty one. The local string owns the UTF-8 text, so the pointer
    // passed on stays valid for the whole call.
    const core::string text = name != nullptr ? ManagedStringRefToUtf8(name) : core::string();
    return ConstructManagedUserClip(self, text.c_str(), lengthSamples, channels, frequency, stream);
}

ScriptingObjectPtr AudioSourceGetClip(ScriptingObjectPtr self)
{
    AudioClip* clip = NativeOrRaise<AudioSource>(self).GetClip();
    // A source without a clip answers a managed null, and no wrapper is asked for.
    return clip != nullptr ? ScriptingWrapperForObject(clip) : nullptr;
}

void AudioSourceSetClip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // The two objects are treated differently: a dead source raises, while a null or destroyed
    // clip is passed on as null.
    NativeOrRaise<AudioSource>(self).SetClip(NativeOrNull<AudioClip>(clip));
}

float AudioSourceGetVolume(ScriptingObjectPtr self)
{
    return NativeOrRaise<AudioSource>(self).GetVolume();
}

void AudioSourceSetVolume(ScriptingObjectPtr self, float volume)
{
    // The volume is forwarded as given, without the check that the pitch goes through.
    NativeOrRaise<AudioSource>(self).SetVolume(volume);
}

float AudioSourceGetPitch(ScriptingObjectPtr self)
{
    return NativeOrRaise<AudioSource>(self).GetPitch();
}

// The value is checked before the source is required: a non-finite pitch on a dead source logs and raises nothing.
void AudioSourceSetPitch(ScriptingObjectPtr self, float pitch)
{
    const AudioSource* alive = NativeOrNull<AudioSource>(self);
    // The ID is only there for the check, with 0 standing for a dead source. A NaN on a dead
    // source ends here, while 1.5 passes the check and then raises in the line below.
    if (ScriptPitchAccepted(pitch, alive != nullptr ? alive->GetInstanceID() : 0))
        NativeOrRaise<AudioSource>(self).SetPitch(pitch);
}

float AudioSourceGetPanStereo(ScriptingObjectPtr self)
{
    return NativeOrRaise<AudioSource>(self).GetPanStereo();
}

void AudioSourceSetPanStereo(ScriptingObjectPtr self, float pan)
{
    NativeOrRaise<AudioSource>(self).SetPanStereo(pan);
}

bool AudioSourceGetLoop(ScriptingObjectPtr self)
{
    return NativeOrRaise<AudioSource>(self).GetLoop();
}

void AudioSourceSetLoop(ScriptingObjectPtr self, bool loop)
{
    NativeOrRaise<AudioSource>(self).SetLoop(loop);
}

bool AudioSourceGetMute(ScriptingObjectPtr self)
{
    return NativeOrRaise<AudioSource>(self).GetMute();
}

void AudioSourceSetMute(ScriptingObjectPtr self, bool mute)
{
    NativeOrRaise<AudioSource>(self).SetMute(mute);
}

bool AudioSourceGetIsPlaying(ScriptingObjectPtr self)
{
    return NativeOrRaise<AudioSource>(self).IsPlaying();
}

// The delay is a number of samples here and a number of seconds in AudioSourcePlayDelayed.
void AudioSourcePlay(ScriptingObjectPtr self, uint64_t delaySamples)
{
    ScriptPlayWithSampleDelay(NativeOrRaise<AudioSource>(self), delaySamples);
}

void AudioSourcePlayDelayed(ScriptingObjectPtr self, float delaySeconds)
{
    ScriptPlayDelayed(NativeOrRaise<AudioSource>(self), delaySeconds);
}

// A null clip does nothing, as scripts expect of a sound that failed to load, and is checked before the source: on a
// null source too it raises nothing.
void AudioSourcePlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    AudioClip* played = NativeOrNull<AudioClip>(clip);
    if (played == nullptr)
        return;
    // The clip is passed by reference, which the null test above makes possible. With a live clip,
    // a dead source does raise.
    NativeOrRaise<AudioSource>(self).PlayOneShot(*played, volumeScale);
}

void AudioSourceStop(ScriptingObjectPtr self)
{
    NativeOrRaise<AudioSource>(self).Stop(true);
}

void AudioSourcePause(ScriptingObjectPtr self)
{
    NativeOrRaise<AudioSource>(self).Pause();
}

void AudioSourceUnPause(ScriptingObjectPtr self)
{
    NativeOrRaise<AudioSource>(self).UnPause();
}

// The snapshot's mixer glides to it; a snapshot that belongs to no mixer is logged and changes nothing.
void AudioMixerSnapshotTransitionTo(ScriptingObjectPtr self, float timeToReach)
{
    NativeOrRaise<AudioMixerSnapshot>(self).TransitionTo(timeToReach);
}

// Not called directly in this file: InstallAudioBindings hands its address to the registrar list.
void RegisterAudioInternalCalls()
{
    // A name is written as namespace, class, two colons and method, with properties under their
    // get_ and set_ accessors. These are plain strings, so renaming a managed method without its
    // entry here still compiles. Parameter types are not part of a name, and each function's
    // parameters have to agree with the managed declaration. The AudioListener entries go straight
    // to functions declared elsewhere, which need no object. The table is static, so its entries
    // outlive this function.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.AudioClip::get_length", corvan::vm::InternalCallOf<&AudioClipGetLength>()},
        {"VelmoEngine.AudioClip::get_samples", corvan::vm::InternalCallOf<&AudioClipGetSamples>()},
        {"VelmoEngine.AudioClip::get_channels", corvan::vm::InternalCallOf<&AudioClipGetChannels>()},
        {"VelmoEngine.AudioClip::get_frequency", corvan::vm::InternalCallOf<&AudioClipGetFrequency>()},
        {"VelmoEngine.AudioClip::Construct_Internal", corvan::vm::InternalCallOf<&AudioClipConstructInternal>()},
        {"VelmoEngine.AudioSource::get_clip", corvan::vm::InternalCallOf<&AudioSourceGetClip>()},
        {"VelmoEngine.AudioSource::set_clip", corvan::vm::InternalCallOf<&AudioSourceSetClip>()},
        {"VelmoEngine.AudioSource::get_volume", corvan::vm::InternalCallOf<&AudioSourceGetVolume>()},
        {"VelmoEngine.AudioSource::set_volume", corvan::vm::InternalCallOf<&AudioSourceSetVolume>()},
        {"VelmoEngine.AudioSource::get_pitch", corvan::vm::InternalCallOf<&AudioSourceGetPitch>()},
        {"VelmoEngine.AudioSource::set_pitch", corvan::vm::InternalCallOf<&AudioSourceSetPitch>()},
        {"VelmoEngine.AudioSource::get_panStereo", corvan::vm::InternalCallOf<&AudioSourceGetPanStereo>()},
        {"VelmoEngine.AudioSource::set_panStereo", corvan::vm::InternalCallOf<&AudioSourceSetPanStereo>()},
        {"VelmoEngine.AudioSource::get_loop", corvan::vm::InternalCallOf<&AudioSourceGetLoop>()},
        {"VelmoEngine.AudioSource::set_loop", corvan::vm::InternalCallOf<&AudioSourceSetLoop>()},
        {"VelmoEngine.AudioSource::get_mute", corvan::vm::InternalCallOf<&AudioSourceGetMute>()},
        {"VelmoEngine.AudioSource::set_mute", corvan::vm::InternalCallOf<&AudioSourceSetMute>()},
        {"VelmoEngine.AudioSource::get_isPlaying", corvan::vm::InternalCallOf<&AudioSourceGetIsPlaying>()},
        {"VelmoEngine.AudioSource::Play", corvan::vm::InternalCallOf<&AudioSourcePlay>()},
        {"VelmoEngine.AudioSource::PlayDelayed", corvan::vm::InternalCallOf<&AudioSourcePlayDelayed>()},
        {"VelmoEngine.AudioSource::PlayOneShot", corvan::vm::InternalCallOf<&AudioSourcePlayOneShot>()},
        {"VelmoEngine.AudioSource::Stop", corvan::vm::InternalCallOf<&AudioSourceStop>()},
        {"VelmoEngine.AudioSource::Pause", corvan::vm::InternalCallOf<&AudioSourcePause>()},
        {"VelmoEngine.AudioSource::UnPause", corvan::vm::InternalCallOf<&AudioSourceUnPause>()},
        {"VelmoEngine.Audio.AudioMixerSnapshot::TransitionTo", corvan::vm::InternalCallOf<&AudioMixerSnapshotTransitionTo>()},
        {"VelmoEngine.AudioListener::get_volume", corvan::vm::InternalCallOf<&ScriptGetListenerVolume>()},
        {"VelmoEngine.AudioListener::set_volume", corvan::vm::InternalCallOf<&ScriptSetListenerVolume>()},
        {"VelmoEngine.AudioListener::get_pause", corvan::vm::InternalCallOf<&ScriptGetListenerPause>()},
        {"VelmoEngine.AudioListener::set_pause", corvan::vm::InternalCallOf<&ScriptSetListenerPause>()},
    };
    RegisterInternalCalls(kCalls);
}
}  // namespace

namespace
{
// The engine's configuration-changed list reaches scripts through AudioSettings; an exception is logged by the
// invocation and the audio module goes on.
void CallOnAudioConfigurationChanged(bool deviceWasChanged)
{
    // Fetched anew for each event and not kept, because the table is filled again when the
    // scripting manager sets up its classes.
    const CoreScriptingMethod& method = GetAudioModuleManagedClasses().audioSettings_InvokeOnAudioConfigurationChanged;
    // A missing method was already logged when the table was filled, so the event is dropped
    // quietly.
    if (!method.IsCallable())
        return;
    // Built without an object, since the method belongs to the class itself. The argument and the
    // exception setting must be in place before Invoke.
    ScriptingMethodCall call(method.method);
    call.AddBool(deviceWasChanged);
    call.endProcessOnException = false;
    // Receives what the script raised. It is not looked at, as nothing here depends on the
    // outcome.
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
}
}  // namespace

bool InstallAudioBindings()
{
    // Installed again, it is still heard once.
    GetEngineCallbacks().audioConfigurationChanged.Unregister(&CallOnAudioConfigurationChanged);
    // Together with the removal above, this leaves one entry in the list whether or not the
    // function ran before.
    GetEngineCallbacks().audioConfigurationChanged.Register(&CallOnAudioConfigurationChanged);
    // The answer speaks for the registrar alone: the callback above stays registered even when
    // this is false.
    return AddInternalCallRegistrar(&RegisterAudioInternalCalls);
}
