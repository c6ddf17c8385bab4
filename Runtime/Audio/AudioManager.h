// AudioManager: the project's audio settings (game-manager slot 3) and the audio kit's system they start: the four
// channel groups every sound plays into, the DSP clock, pause and the audio frame step (player-loop slot 77).
#pragma once
#include <cstdint>
#include <vector>
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Runtime/Audio/AudioEffectPluginInterface.h"
#include "Runtime/Audio/sound/SoundKitResult.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class AudioMixer;
class AudioListener;
class AudioSource;
class ScriptSampleBuffers;
class SoundManager;
class EffectPluginRef;

// The engine's label for a block of the audio kit's memory type: "FMODStream" (1, 2), "FMODSample" (4),
// "FMODExtraDSP" (8), else "FMOD".
MemoryLabel AudioKitMemoryLabel(uint32_t type);

// The clock record effect plug-ins read (AudioEffectPluginInterface.h).
AudioClockRecord& GetAudioClockRecord();

// The five settings a kit was opened with.
struct AudioActiveConfiguration
{
    int32_t speakerMode = 2;
    int32_t sampleRate = 0;
    int32_t dspBufferSize = 0;
    int32_t virtualVoiceCount = 512;
    int32_t realVoiceCount = 32;
    bool operator==(const AudioActiveConfiguration&) const = default;
};

struct AudioManagerSettings
{
    float volume = 1.0f;
    float rolloffScale = 1.0f;
    float dopplerFactor = 1.0f;
    int32_t defaultSpeakerMode = 2;
    int32_t sampleRate = 0;
    int32_t dspBufferSize = 0;
    int32_t virtualVoiceCount = 512;
    int32_t realVoiceCount = 32;
    core::string spatializerPlugin;
    core::string ambisonicDecoderPlugin;
    bool disableAudio = false;
    bool virtualizeEffects = true;

    // The ranges kept by check-consistency: volume 0..1, rolloff and doppler 0..10, speaker mode 1..7, rate
    // 0..96000, buffer 0..8192, virtual voices 1..4095, real voices 1..255 (NaN to the lower bound).
    void Clamp();
};

class AudioManager : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(AudioManager)
public:
    AudioManager(MemoryLabel label, ObjectCreationMode mode);
    ~AudioManager() override;
    VELMO_DECLARE_OBJECT_TRANSFERS
    void CheckConsistency() override;
    void RestoreDefaults() override;
    void PostLoad(int mode) override;

    static void InitializeClass();
    static void CleanupClass();

    AudioManagerSettings& Settings() { return m_Settings; }
    const AudioManagerSettings& Settings() const { return m_Settings; }

    // Starts the kit on the output; a kit that fails at any step logs the step's text with the kit's, is shut down
    // and audio is disabled (false). A device that does not open falls back to the no-sound output.
    bool InitializeAudio(AudioKit::OutputType output);
    // A full restart with the current settings: clips that preload load again, sources re-apply their settings, and
    // the configuration-changed event fires.
    void ResetAudioSystem();
    const AudioActiveConfiguration& GetActiveConfiguration() const { return m_ActiveConfiguration; }
    // The output channels of the active speaker mode (2 without a kit).
    int GetSpeakerChannelCount() const;
    bool IsResetRequested() const { return m_ResetRequested; }
    // The kit's system event (type 0: the device list changed): plays on the chosen device again, else asks for a
    // reset at the next frame step.
    static AudioKit::Result AudioSystemCallback(AudioKit::System* system, int type, void* data1, void* data2);
    void ShutdownAudio();
    bool IsAudioStarted() const { return m_System != nullptr; }
    AudioKit::System* GetKitSystem() const { return m_System; }
    // The kit's error text and result of the last failed start-up step or clip made from a download.
    void RecordKitError(AudioKit::Result result);
    const core::string& GetLastErrorString() const { return m_LastErrorString; }
    int GetLastErrorResult() const { return m_LastErrorResult; }
    AudioKit::DSP* GetMasterDSP() const { return m_MasterDSP; }
    // The sound layer over the running kit (null without one).
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    // Changes each time a kit starts: kit objects held from an older kit are gone.
    uint32_t GetKitGeneration() const { return m_KitGeneration; }

    AudioKit::ChannelGroup* GetChannelGroupFXIgnoreVolume() const { return m_GroupFXIgnoreVolume; }
    AudioKit::ChannelGroup* GetChannelGroupFXUseVolume() const { return m_GroupFXUseVolume; }
    AudioKit::ChannelGroup* GetChannelGroupNoFXIgnoreVolume() const { return m_GroupNoFXIgnoreVolume; }
    AudioKit::ChannelGroup* GetChannelGroupNoFXUseVolume() const { return m_GroupNoFXUseVolume; }
    // "Video_Direct", beside the master: a video's own sound (a track no audio source plays) stays audible while
    // the player's pause mutes the master, as a full-screen movie over the paused game needs.
    AudioKit::ChannelGroup* GetChannelGroupVideoDirect() const { return m_GroupVideoDirect; }

    void SetVolume(float volume);
    float GetVolume() const { return m_Settings.volume; }
    // Pausing by the player silences everything (the master muted, every source's channels paused where they are)
    // and stops the pause-free clock; setting the flag it has changes nothing.
    void SetPausedByPlayer(bool paused);
    bool IsPausedByPlayer() const { return m_PausedByPlayer; }
    // The listener's pause (scripts' AudioListener.pause): every source's channels pause while it is set and play on
    // where they were when it is cleared.
    void SetListenerPause(bool paused);
    // DSP ticks spent paused (by the player or the listener) since the kit started: the DSP clock less these is the
    // pause-free clock.
    uint64_t GetPausedDSPTicks() const { return m_PausedDSPTicks; }
    bool IsListenerPaused() const { return m_ListenerPaused; }
    // The pause a source follows: the player's, and the listener's unless the source ignores it.
    bool IsPaused(bool ignoreListenerPause) const { return m_PausedByPlayer || (!ignoreListenerPause && m_ListenerPaused); }
    uint64_t GetDSPClock() const;
    int GetOutputSampleRate() const;
    // The kit's DSP block length in frames; 0 without a running kit.
    int GetDSPBufferLength() const;
    // The kit's output drivers; 0 without a running kit.
    int GetOutputDeviceCount() const;
    // Plays on the driver with the identifier (null or zero: driver 0); false when no driver has it or the kit is
    // not running. The chosen identifier is kept (zero for the default device).
    bool SelectOutputDevice(const AudioKit::DriverGuid* id);
    const AudioKit::DriverGuid& GetOutputDeviceId() const { return m_OutputDeviceId; }
    // An identifier kept for the platform layer (null clears it); the device choice does not read it.
    void SetOutputDeviceId(const AudioKit::DriverGuid* id);
    const AudioKit::DriverGuid& GetStoredOutputDeviceId() const { return m_StoredOutputDeviceId; }

    // The frame step: every mixer's update (by scaled or unscaled frame time, as the mixer asks), then the kit's
    // update (end callbacks).
    void Update();
    // The mixers loaded, in load order; each takes part in the frame step.
    void RegisterMixer(AudioMixer* mixer);
    void UnregisterMixer(AudioMixer* mixer);
    const std::vector<AudioMixer*>& GetMixers() const { return m_Mixers; }
    // Listeners in the order they entered their update lists; the last (the most recently enabled) is the one sources
    // are heard by.
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    bool IsSpatializerSelected() const { return !m_Settings.spatializerPlugin.empty(); }
    // The effect list's spatializer (flag 2) named by the settings, or null.
    EffectPluginRef* FindSpatializer() const;
    AudioListener* GetActiveListener() const { return m_Listeners.empty() ? nullptr : m_Listeners.back(); }
    // Sources in their update lists: each frame step updates their distance attenuation and 3D values.
    void AddActiveSource(AudioSource* source);
    void RemoveActiveSource(AudioSource* source);
    // A start for the source's main channel: time > 0 is a time in seconds of the pause-free clock, < 0 a delay
    // from now, 0 no start. Processed in the frame step (the source then joins the active list and applies its
    // pause state, which lets the channel run).
    void ScheduleSource(AudioSource* source, double time);
    void ProcessScheduledSources();
    bool IsScheduled(const AudioSource* source) const;
    // The managed arrays script filters and sample readers fill, made on first need while the kit runs (null
    // otherwise); they stay until the manager goes.
    ScriptSampleBuffers* GetScriptSampleBuffers();
    // Fixed-clock runs: mixes frameCount frames through the output (loopback when it opened) into out.
    bool RenderFrames(float* out, uint32_t frameCount);

private:
    bool StartAudioSystem(AudioKit::OutputType output);
    bool OpenOutput(AudioKit::OutputType output);
    bool CheckStartupResult(AudioKit::Result result, const char* message);
    // Raises the event when one is due; a handler that causes a third nested one is refused with an error.
    void DispatchConfigurationChanged();
    bool CreateGroups();
    // The kit's reverb unit is fed through the master group's chain instead of straight into the output, so what
    // runs on the master (the clock unit, the master's effects) runs on the reverb too.
    void RerouteKitReverb();
    // After a pause flag changed: the pause-free clock, then every source's pause.
    void ApplyPauseState();

    AudioManagerSettings m_Settings;
    AudioKit::System* m_System = nullptr;
    SoundManager* m_SoundManager = nullptr;
    AudioKit::DSP* m_MasterDSP = nullptr;
    AudioKit::OutputType m_RequestedOutput = AudioKit::OutputType::kNoSound;
    AudioActiveConfiguration m_ActiveConfiguration;
    uint32_t m_DriverCaps = 0;
    int m_DriverSpeakerMode = 2;
    int m_DefaultDSPBufferLength = 0;
    core::string m_LastErrorString;
    int m_LastErrorResult = 0;
    AudioKit::Result m_LastSelectResult = AudioKit::kOk;
    bool m_ConfigurationChangePending = false;
    bool m_DeviceWasChanged = false;
    bool m_ResetRequested = false;
    int m_ConfigurationChangeDepth = 0;
    AudioKit::ChannelGroup* m_Master = nullptr;
    AudioKit::ChannelGroup* m_GroupFXIgnoreVolume = nullptr;
    AudioKit::ChannelGroup* m_GroupFXUseVolume = nullptr;
    AudioKit::ChannelGroup* m_GroupNoFXIgnoreVolume = nullptr;
    AudioKit::ChannelGroup* m_GroupNoFXUseVolume = nullptr;
    AudioKit::ChannelGroup* m_GroupVideoDirect = nullptr;
    bool m_PausedByPlayer = false;
    bool m_ListenerPaused = false;
    bool m_PauseClockRunning = false;
    uint64_t m_PauseStartDSPClock = 0;
    uint64_t m_PausedDSPTicks = 0;
    AudioKit::DriverGuid m_OutputDeviceId{};
    AudioKit::DriverGuid m_StoredOutputDeviceId{};
    uint32_t m_KitGeneration = 0;
    std::vector<AudioMixer*> m_Mixers;
    std::vector<AudioListener*> m_Listeners;
    std::vector<AudioSource*> m_Sources;
    struct ScheduledSource
    {
        AudioSource* source;
        double time;
    };
    std::vector<ScheduledSource> m_ScheduledSources;
    ScriptSampleBuffers* m_ScriptSampleBuffers = nullptr;
};

AudioManager* GetAudioManagerIfExists();

// Logs a failed kit call as "%s(%d) : Error executing %s (%s)"; true when the result was success.
#define AUDIOKIT_CHECK(call) CheckAudioKitResult((call), __FILE__, __LINE__, #call)
