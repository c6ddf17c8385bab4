// Method bodies of VelmoEngine.AudioSource (the overloads that fill in the optional arguments of its internal calls)
// and of AudioSettings (its configuration-changed event, raised by the audio module).
#include "VelmoEngine.gen.h"
#include "Managed/VelmoEngine/DelegateChains.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

void VelmoEngine_AudioSource_Play(VelmoEngine_AudioSource* receiver, const VmMethodRecord*)
{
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
    return corvan::vm::StaticFieldsOf<VelmoEngine_AudioSettings_StaticFields>(settings);
}
}  // namespace

void VelmoEngine_AudioSettings_InvokeOnAudioConfigurationChanged(bool deviceWasChanged, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AudioSettings_InvokeOnAudioConfigurationChanged_Uses();
    if (ConfigurationHandler* handlers = AudioSettingsStatics(uses.AudioSettings)->OnAudioConfigurationChanged)
        VelmoEngine_AudioSettings_AudioConfigurationChangeHandler_Invoke(handlers, deviceWasChanged, nullptr);
}

void VelmoEngine_AudioSettings_add_OnAudioConfigurationChanged(ConfigurationHandler* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AudioSettings_add_OnAudioConfigurationChanged_Uses();
    ConfigurationHandler*& chain = AudioSettingsStatics(uses.AudioSettings)->OnAudioConfigurationChanged;
    chain = velmo_engine::Rechained(chain, value, uses.AudioConfigurationChangeHandler, true);
}

void VelmoEngine_AudioSettings_remove_OnAudioConfigurationChanged(ConfigurationHandler* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AudioSettings_remove_OnAudioConfigurationChanged_Uses();
    ConfigurationHandler*& chain = AudioSettingsStatics(uses.AudioSettings)->OnAudioConfigurationChanged;
    chain = velmo_engine::Rechained(chain, value, uses.AudioConfigurationChangeHandler, false);
}
