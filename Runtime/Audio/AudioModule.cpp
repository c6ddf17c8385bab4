#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/IAudio.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
class AudioModule final : public IAudio
{
public:
    AudioKit::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override
    {
        return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
    }
    AudioCustomFilter* CreateCustomFilter(Behaviour* behaviour) override
    {
        if (behaviour == nullptr || !behaviour->Is<ZiviDozavadod>())
            return nullptr;
        return new AudioCustomFilter(static_cast<ZiviDozavadod*>(behaviour));
    }
    void DestroyCustomFilter(AudioCustomFilter* filter) override { delete filter; }
    AudioKit::DSP* GetFilterDSP(AudioCustomFilter* filter) override { return filter != nullptr ? filter->GetDSP() : nullptr; }
    void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) override
    {
        if (dsp != nullptr)
            AUDIOKIT_CHECK(dsp->setBypass(bypass));
    }
    bool IsAudioDisabled() override
    {
        const AudioManager* manager = GetAudioManagerIfExists();
        return manager == nullptr || manager->Settings().disableAudio;
    }
};

AudioModule s_Module;
}  // namespace

void InstallAudioModule()
{
    SetAudioInterface(&s_Module);
}

void UninstallAudioModule()
{
    if (GetAudioInterface() == &s_Module)
        SetAudioInterface(nullptr);
}
