// IAudio: how the rest of the engine reaches the audio module (the audio slot of the module-interface table, null
// while the module is absent). The scripting bridge makes and drops a script behaviour's audio filter through it.
#pragma once

namespace AudioKit
{
class DSP;
}
class AudioCustomFilter;
class Behaviour;

class IAudio
{
public:
    IAudio() = default;
    IAudio(const IAudio&) = delete;
    IAudio& operator=(const IAudio&) = delete;
    virtual ~IAudio() = default;

    // The filter's kit unit, made when it has none; null while audio is off or the kit refused it.
    virtual AudioKit::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) = 0;
    // A filter that runs the behaviour's "OnAudioFilterRead" on the mixer; it starts bypassed.
    virtual AudioCustomFilter* CreateCustomFilter(Behaviour* behaviour) = 0;
    // Releases the unit (no callback runs after this returns) and deletes the filter; null does nothing.
    virtual void DestroyCustomFilter(AudioCustomFilter* filter) = 0;
    virtual AudioKit::DSP* GetFilterDSP(AudioCustomFilter* filter) = 0;
    virtual void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) = 0;
    // True without an audio manager or while its settings disable audio.
    virtual bool IsAudioDisabled() = 0;
};
