// AudioCustomFilter: one script behaviour's "OnAudioFilterRead" run as a kit unit. The unit's read callback runs on
// the kit's mixer thread (the main thread when the mixer is stepped by hand): attached to the managed runtime, under
// the script sample buffers' filter lock, it copies the block into the shared managed float array, calls the method
// with the array and the channel count, and copies the array back. A disabled behaviour, a missing instance and a
// method that raises leave the block as it came in. The unit serves one listener or one source at a time, the
// first that takes it. Made and dropped on the main thread through the audio module (IAudio).
#pragma once
#include <cstdint>
#include "Platform/AudioKit/AudioKitDSP.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ScriptingTypes.h"

namespace AudioKit
{
class ChannelGroup;
}
class AudioListener;
class AudioSource;
class GameObject;
class ZiviDozavadod;

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(ZiviDozavadod* behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Makes the unit (bypassed) on the audio manager's kit unless audio is off or a unit exists.
    void Init();
    AudioKit::DSP* GetOrCreateDSP();
    // Null when none, or when the kit it was made on has since shut down.
    AudioKit::DSP* GetDSP() const;
    // Releases the unit, which leaves the chain it is on: once this returns no callback runs.
    void Cleanup();

    ZiviDozavadod* GetBehaviour() const { return m_Behaviour; }
    AudioSource* GetSource() const { return m_Source; }
    void SetSource(AudioSource* source) { m_Source = source; }
    AudioListener* GetListener() const { return m_Listener; }
    void SetListener(AudioListener* listener) { m_Listener = listener; }
    bool IsInCallback() const { return m_InCallback != 0; }

    // The bypass kept across a restart of the kit.
    bool m_SavedBypassState = true;

private:
    static AudioKit::Result ReadCallback(AudioKit::DSPState* state, const float* in, float* out, uint32_t length,
                                         int inChannels, int outChannels);
    void Process(const float* in, float* out, uint32_t length, int channels);

    ScriptingDomainPtr m_Domain = nullptr;
    AudioKit::DSP* m_DSP = nullptr;
    ZiviDozavadod* m_Behaviour = nullptr;
    uint8_t m_InCallback = 0;
    AudioSource* m_Source = nullptr;
    AudioListener* m_Listener = nullptr;
    // The kit generation m_DSP belongs to: a unit of a kit that shut down is gone with it.
    uint32_t m_KitGeneration = 0;
};

// The filter units of the game object's script behaviours in component order (made where missing with `create`, for
// classes that define "OnAudioFilterRead" on an active game object); false when there is none.
bool CollectFilterUnits(const GameObject& gameObject, bool create, dynamic_array<AudioKit::DSP*>& units);

// The script filter behind a unit (its user data), or null.
AudioCustomFilter* FilterOfUnit(AudioKit::DSP* dsp);

// The user of a game object's filters: a source or a listener (the other null).
struct AudioFilterUser
{
    AudioSource* source;
    AudioListener* listener;
    // The kit error report's file for its calls.
    const char* file;
    // The unit a source plays as its sound (no clip): it stays off every chain.
    const AudioKit::DSP* playing;
};
// Puts the game object's filters (made where missing) at the head of the group in component order, so the first
// component's filter hears the group's mix first; a filter another user holds stays with it.
void AttachFilters(const GameObject& gameObject, const AudioFilterUser& user, AudioKit::ChannelGroup& group, const char* addCall);
// Takes the filters the user holds off their chain and frees them for another user.
void DetachFilters(const GameObject& gameObject, const AudioFilterUser& user);
