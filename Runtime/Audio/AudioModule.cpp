/*
 * Connects the engine's audio interface and the player loop to the audio manager, the clips and
 * the script filters. InstallAudioModule publishes one static module object and fills three loop
 * slots; the slot functions fetch the interface anew on each call and forward to it. Most calls
 * then look up the audio manager and fall back to doing nothing, zero, false or null when there is
 * none. UninstallAudioModule takes back just the entries that still belong to this module.
 */
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioDownload.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioPlayerRun.h"
#include "Runtime/BaseClasses/IAudio.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
AudioKit::DriverGuid KitGuid(const AudioOutputDeviceId& id)
{
    return AudioKit::DriverGuid{{id.words[0], id.words[1], id.words[2], id.words[3]}};
}

// Forwards to the audio manager, the clips and the script filters; it keeps no state of its own.
class AudioModule final : public IAudio
{
public:
    void SetPausedByListener(bool paused) override
    {
        if (AudioManager* manager = GetAudioManagerIfExists())
            manager->SetListenerPause(paused);
    }
    void SetPausedByPlayer(bool paused) override
    {
        if (AudioManager* manager = GetAudioManagerIfExists())
            manager->SetPausedByPlayer(paused);
    }
    // Listeners and sources follow their transforms in the frame step: without rigid bodies their velocity is
    // always measured per frame, so the fixed step has no audio work, with or without a kit.
    void FixedUpdate() override {}
    void Update() override
    {
        if (AudioManager* manager = GetAudioManagerIfExists())
        {
            // The manager goes first because StepAudioPlayerRun pulls the mixed frames from it. In
            // a realtime run, or one not configured, that second step returns at once.
            manager->Update();
            // A fixed-clock run mixes this frame's share after the frame's audio changes are in.
            StepAudioPlayerRun();
        }
    }
    uint64_t GetDSPClock() override
    {
        // Without a manager the clock reads 0, as do the sample rate and buffer size below, so
        // callers that divide by these must test for 0.
        const AudioManager* manager = GetAudioManagerIfExists();
        return manager != nullptr ? manager->GetDSPClock() : 0;
    }
    int32_t GetOutputSampleRate() override
    {
        const AudioManager* manager = GetAudioManagerIfExists();
        return manager != nullptr ? manager->GetOutputSampleRate() : 0;
    }
    int32_t GetDSPBufferSize() override
    {
        const AudioManager* manager = GetAudioManagerIfExists();
        return manager != nullptr ? manager->GetDSPBufferLength() : 0;
    }
    // The video players' hooks: this engine has no video player, so there is none to call.
    void OnPlayerShutdown() override {}
    void OnRenderedFrame() override {}
    void OnSceneLoad() override {}
    void VideoPlayersHookA() override {}
    void VideoPlayersHookB() override {}
    // The download comes in untyped and must point to an AudioDownload, since it is cast without a
    // check. The caller gets a finished clip or null.
    AudioClip* CreateClipFromStream(void* download, const char* url, bool movie, bool stream, bool compressed) override
    {
        // The name goes into a %s format and on to BindStream, so a null URL becomes an empty
        // string first.
        const char* named = url != nullptr ? url : "";
        // No movie feeds clips here (its producer is not part of this player), and a download must be given.
        if (movie || download == nullptr)
        {
            VELMO_LOG_ERROR_FORMAT("An audio clip cannot be made from %s (%s).", movie ? "a movie: this player has no movies" : "a download that is not given",
                                   named);
            return nullptr;
        }
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        // The clip is made from scratch rather than loaded, so its fields get their defaults
        // before the stream is bound.
        clip->RestoreDefaults();
        if (!clip->BindStream(static_cast<AudioDownload*>(download), named, stream, compressed, 0))
        {
            // The clip was produced as a registered object, so a failed bind removes it through
            // the object system, not with a plain delete.
            DeleteObjectNow(clip);
            return nullptr;
        }
        return clip;
    }
    // The leading :: is needed: without it the call would resolve to this same method and recurse
    // without end.
    bool IsUrlFormatSupported(const char* url) override { return ::IsUrlFormatSupported(url); }
    AudioKit::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override
    {
        return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
    }
    AudioCustomFilter* CreateCustomFilter(Behaviour* behaviour) override
    {
        // The type test is what makes the static_cast below valid; another kind of behaviour, or
        // null, gets no filter.
        if (behaviour == nullptr || !behaviour->Is<ZiviDozavadod>())
            return nullptr;
        // The filter is allocated with new and handed out without being kept here;
        // DestroyCustomFilter is the matching delete, and it accepts null.
        return new AudioCustomFilter(static_cast<ZiviDozavadod*>(behaviour));
    }
    void DestroyCustomFilter(AudioCustomFilter* filter) override { delete filter; }
    AudioKit::DSP* GetFilterDSP(AudioCustomFilter* filter) override { return filter != nullptr ? filter->GetDSP() : nullptr; }
    void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) override
    {
        if (dsp != nullptr)
            AUDIOKIT_CHECK(dsp->setBypass(bypass));
    }
    void ReloadAudioManager(int mode) override
    {
        if (AudioManager* manager = GetAudioManagerIfExists())
            manager->PostLoad(mode);
    }
    bool SetOutputDevice(const AudioOutputDeviceId* id) override
    {
        AudioManager* manager = GetAudioManagerIfExists();
        if (manager == nullptr)
            return false;
        // A null id is passed on as null rather than converted, because KitGuid reads through the
        // reference it is given.
        if (id == nullptr)
            return manager->SelectOutputDevice(nullptr);
        const AudioKit::DriverGuid guid = KitGuid(*id);
        return manager->SelectOutputDevice(&guid);
    }
    void StoreDeviceId(const AudioOutputDeviceId* id) override
    {
        AudioManager* manager = GetAudioManagerIfExists();
        if (manager == nullptr)
            return;
        if (id == nullptr)
        {
            manager->SetOutputDeviceId(nullptr);
            return;
        }
        // The converted id is a local, so the pointer handed to the manager is valid for the
        // duration of this call.
        const AudioKit::DriverGuid guid = KitGuid(*id);
        manager->SetOutputDeviceId(&guid);
    }
    int32_t GetOutputDeviceCount() override
    {
        const AudioManager* manager = GetAudioManagerIfExists();
        return manager != nullptr ? manager->GetOutputDeviceCount() : 0;
    }
    bool IsAudioDisabled() override
    {
        const AudioManager* manager = GetAudioManagerIfExists();
        // Narrower than the mixer's own AudioDisabled: a manager whose audio has not started does
        // not count as disabled here.
        return manager == nullptr || manager->Settings().disableAudio;
    }
};

// Lives for the whole program, so the published interface pointer stays valid until
// UninstallAudioModule withdraws it, and nobody has to free it.
AudioModule s_Module;

void AudioFixedUpdateSlot()
{
    if (IAudio* audio = GetAudioInterface(); audio != nullptr && IsWorldPlayingThisFrame())
        audio->FixedUpdate();
}

// Unlike the fixed step, this slot does not ask whether the world is playing, so the manager is
// still updated in frames where it is not.
void AudioUpdateSlot()
{
    if (IAudio* audio = GetAudioInterface())
        audio->Update();
}

void AudioRenderedFrameSlot()
{
    const PlayerGfxDeviceHooks& device = GetPlayerGfxDeviceHooks();
    // A device without an isValidState hook counts as valid; with one, the hook decides.
    const bool canRender = PlayerGfxDeviceExists() && (device.isValidState == nullptr || device.isValidState());
    if (IAudio* audio = GetAudioInterface(); audio != nullptr && ShouldRenderThisFrame() && canRender)
        audio->OnRenderedFrame();
}
}  // namespace

// Overwrites whatever the three slots and the interface held before. Calling it twice stores the
// same pointers again and does no harm.
void InstallAudioModule()
{
    SetAudioInterface(&s_Module);
    PlayerLoopSlots& loop = GetPlayerLoopSlots();
    loop.slots[kSlotAudioFixedUpdate] = &AudioFixedUpdateSlot;
    loop.slots[kSlotAudioUpdate] = &AudioUpdateSlot;
    loop.slots[kSlotAudioRenderUpdate] = &AudioRenderedFrameSlot;
}

void UninstallAudioModule()
{
    PlayerLoopSlots& loop = GetPlayerLoopSlots();
    // A slot is cleared only while it still holds this module's function. If other code has since
    // put its own function there, that one stays; the interface below is treated the same way.
    if (loop.slots[kSlotAudioFixedUpdate] == &AudioFixedUpdateSlot)
        loop.slots[kSlotAudioFixedUpdate] = nullptr;
    if (loop.slots[kSlotAudioUpdate] == &AudioUpdateSlot)
        loop.slots[kSlotAudioUpdate] = nullptr;
    if (loop.slots[kSlotAudioRenderUpdate] == &AudioRenderedFrameSlot)
        loop.slots[kSlotAudioRenderUpdate] = nullptr;
    if (GetAudioInterface() == &s_Module)
        SetAudioInterface(nullptr);
}
