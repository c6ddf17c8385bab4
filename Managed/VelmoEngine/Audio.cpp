// Method bodies of VelmoEngine.AudioClip (clips made at run time and the audio module's calls into their callbacks),
// of AudioSource (the overloads that fill in the optional arguments of its internal calls) and of AudioSettings (its
// configuration-changed event, raised by the audio module).
#include "VelmoEngine.gen.h"
#include "Managed/VelmoEngine/DelegateChains.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

// Joins script code to the audio module in both directions. A clip keeps its two optional
// callbacks in fields, and the module reaches them later through the invoke methods, which do
// nothing when a field is null. The shorter overloads of clip creation and playback add fixed
// arguments and forward to the full call. The configuration event is one static delegate chain,
// which the add and remove methods replace and the raising method calls.
void VelmoEngine_AudioClip_ctor(VelmoEngine_AudioClip* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AudioClip_ctor_Uses();
    // The next line goes straight to System.Object's constructor, so the engine's Object class is
    // initialized here explicitly, before the instance is set up.
    corvan::vm::EnsureTypeInitialized(uses.Object);
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
}

// The callbacks are on the clip before its sound is made: a clip read whole is read as it is made. Facts out of
// range are logged by the engine and give no clip.
VelmoEngine_AudioClip* VelmoEngine_AudioClip_Create(ManagedStringHeader* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream,
                                                    VelmoEngine_AudioClip_PCMReaderCallback* pcmreadercallback,
                                                    VelmoEngine_AudioClip_PCMSetPositionCallback* pcmsetpositioncallback, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AudioClip_Create_Uses();
    auto* clip = corvan::vm::NewObject<VelmoEngine_AudioClip>(uses.AudioClip);
    // Runs before the callbacks are stored, so the fields are filled on an object whose base is
    // already constructed.
    VelmoEngine_AudioClip_ctor(clip, nullptr);
    clip->m_PCMReaderCallback = pcmreadercallback;
    clip->m_PCMSetPositionCallback = pcmsetpositioncallback;
    // On failure the managed object made above is dropped and the caller gets null, so the result
    // must be tested before use. The callbacks do not need clearing, since nothing here hands the
    // object on.
    if (!VelmoEngine_AudioClip_Construct_Internal(clip, name, lengthSamples, channels, frequency, stream, nullptr))
        return nullptr;
    return clip;
}

VelmoEngine_AudioClip* VelmoEngine_AudioClip_Create_Reader(ManagedStringHeader* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream,
                                                           VelmoEngine_AudioClip_PCMReaderCallback* pcmreadercallback, const VmMethodRecord*)
{
    // With no position callback, position changes reported for this clip end in the null test of
    // its invoke method.
    return VelmoEngine_AudioClip_Create(name, lengthSamples, channels, frequency, stream, pcmreadercallback, nullptr, nullptr);
}

VelmoEngine_AudioClip* VelmoEngine_AudioClip_Create_Silent(ManagedStringHeader* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream,
                                                           const VmMethodRecord*)
{
    // Both callbacks are null, so no script code supplies samples or hears of position changes
    // through this clip.
    return VelmoEngine_AudioClip_Create(name, lengthSamples, channels, frequency, stream, nullptr, nullptr, nullptr);
}

void VelmoEngine_AudioClip_InvokePCMReaderCallback_Internal(VelmoEngine_AudioClip* receiver, ManagedArrayHeader* data, const VmMethodRecord*)
{
    // Without a reader the array is left exactly as it was handed in; with one, the callback gets
    // this same array and can fill it in place.
    if (VelmoEngine_AudioClip_PCMReaderCallback* reader = corvan::vm::CodegenNullCheck(receiver)->m_PCMReaderCallback)
        VelmoEngine_AudioClip_PCMReaderCallback_Invoke(reader, data, nullptr);
}

void VelmoEngine_AudioClip_InvokePCMSetPositionCallback_Internal(VelmoEngine_AudioClip* receiver, int32_t position, const VmMethodRecord*)
{
    // The callback is read into a local, so the value tested is the value invoked.
    if (VelmoEngine_AudioClip_PCMSetPositionCallback* mover = corvan::vm::CodegenNullCheck(receiver)->m_PCMSetPositionCallback)
        VelmoEngine_AudioClip_PCMSetPositionCallback_Invoke(mover, position, nullptr);
}

void VelmoEngine_AudioSource_Play(VelmoEngine_AudioSource* receiver, const VmMethodRecord*)
{
    // Forwards an unsigned 0 as the sample argument; a caller wanting another value uses the
    // longer overload directly.
    VelmoEngine_AudioSource_Play_Samples(receiver, 0u, nullptr);
}

// A one-shot at the source's own volume.
void VelmoEngine_AudioSource_PlayOneShot(VelmoEngine_AudioSource* receiver, VelmoEngine_AudioClip* clip, const VmMethodRecord*)
{
    VelmoEngine_AudioSource_PlayOneShot_Scaled(receiver, clip, 1.0f, nullptr);
}

namespace
{
using ConfigurationHandler = VelmoEngine_AudioSettings_AudioConfigurationChangeHandler;

VelmoEngine_AudioSettings_StaticFields* AudioSettingsStatics(VmClassRecord* settings)
{
    // The class record comes from the caller, as each of the three methods below looks it up
    // through its own uses table.
    return corvan::vm::StaticFieldsOf<VelmoEngine_AudioSettings_StaticFields>(settings);
}
}  // namespace

void VelmoEngine_AudioSettings_InvokeOnAudioConfigurationChanged(bool deviceWasChanged, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AudioSettings_InvokeOnAudioConfigurationChanged_Uses();
    // The chain is null while nobody is subscribed, and then nothing is called. It is read once: a
    // handler that unsubscribes during the call replaces the static field, while this invocation
    // goes on with the chain it started with.
    if (ConfigurationHandler* handlers = AudioSettingsStatics(uses.AudioSettings)->OnAudioConfigurationChanged)
        VelmoEngine_AudioSettings_AudioConfigurationChangeHandler_Invoke(handlers, deviceWasChanged, nullptr);
}

void VelmoEngine_AudioSettings_add_OnAudioConfigurationChanged(ConfigurationHandler* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AudioSettings_add_OnAudioConfigurationChanged_Uses();
    // A reference to the static field, not a copy: the assignment below writes the new chain back
    // to where the raising method reads it.
    ConfigurationHandler*& chain = AudioSettingsStatics(uses.AudioSettings)->OnAudioConfigurationChanged;
    chain = velmo_engine::Rechained(chain, value, uses.AudioConfigurationChangeHandler, true);
}

void VelmoEngine_AudioSettings_remove_OnAudioConfigurationChanged(ConfigurationHandler* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AudioSettings_remove_OnAudioConfigurationChanged_Uses();
    ConfigurationHandler*& chain = AudioSettingsStatics(uses.AudioSettings)->OnAudioConfigurationChanged;
    // The final argument is what separates removing from adding: false here, true in the add
    // method. The result replaces the static field, and a null there means no subscribers.
    chain = velmo_engine::Rechained(chain, value, uses.AudioConfigurationChangeHandler, false);
}
