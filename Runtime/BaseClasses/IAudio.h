// IAudio: how the rest of the engine reaches the audio module (the audio slot of the module-interface table, null
// while the module is absent, when every caller skips its audio step). The player pauses and shuts audio down
// through it, the scene loader and the frame tell it about scene loads and rendered frames, the scripting bridge
// makes and drops a script behaviour's audio filter, and the director reads the DSP clock.
#pragma once
#include <cstdint>

namespace AudioKit
{
class DSP;
}
class AudioClip;
class AudioCustomFilter;
class Behaviour;

// An output device's 128-bit identifier; all zero names the default device.
struct AudioOutputDeviceId
{
    uint32_t words[4];
};

class IAudio
{
public:
    IAudio() = default;
    IAudio(const IAudio&) = delete;
    IAudio& operator=(const IAudio&) = delete;
    virtual ~IAudio() = default;

    // The listener's and the player's pause: a change pauses or resumes every playing source and the audio
    // manager's pause-free clock; setting a flag to what it is changes nothing.
    virtual void SetPausedByListener(bool paused) = 0;
    virtual void SetPausedByPlayer(bool paused) = 0;
    // The fixed step's audio work (nothing without a running kit) and the frame's.
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    // The kit's DSP clock (samples), output rate and DSP block length; 0 without a running kit.
    virtual uint64_t GetDSPClock() = 0;
    virtual int32_t GetOutputSampleRate() = 0;
    virtual int32_t GetDSPBufferSize() = 0;
    // The video players' hooks: the player's shutdown, each rendered frame, a scene load (after the new scene's
    // objects are marked, before the old ones unload) and two more.
    virtual void OnPlayerShutdown() = 0;
    virtual void OnRenderedFrame() = 0;
    virtual void OnSceneLoad() = 0;
    virtual void VideoPlayersHookA() = 0;
    virtual void VideoPlayersHookB() = 0;
    // A clip fed by a download (an AudioDownload, Runtime/Audio/AudioDownload.h) or a movie; null (logged) when it
    // cannot be made.
    virtual AudioClip* CreateClipFromStream(void* download, const char* url, bool movie, bool stream, bool compressed) = 0;
    // The URL names a type the kit can play (known, and not MPEG).
    virtual bool IsUrlFormatSupported(const char* url) = 0;
    // The filter's kit unit, made when it has none; null while audio is off or the kit refused it.
    virtual AudioKit::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) = 0;
    // A filter that runs the behaviour's "OnAudioFilterRead" on the mixer; it starts bypassed.
    virtual AudioCustomFilter* CreateCustomFilter(Behaviour* behaviour) = 0;
    // Releases the unit (no callback runs after this returns) and deletes the filter; null does nothing.
    virtual void DestroyCustomFilter(AudioCustomFilter* filter) = 0;
    virtual AudioKit::DSP* GetFilterDSP(AudioCustomFilter* filter) = 0;
    virtual void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) = 0;
    // The audio manager's post-load step again, with the mode.
    virtual void ReloadAudioManager(int mode) = 0;
    // Plays on the device with the identifier (null or zero: the default one); false when there is no such device
    // or no audio manager.
    virtual bool SetOutputDevice(const AudioOutputDeviceId* id) = 0;
    // Keeps an identifier (null clears it) that no device choice reads.
    virtual void StoreDeviceId(const AudioOutputDeviceId* id) = 0;
    // The kit's output drivers; 0 without an audio manager or a running kit.
    virtual int32_t GetOutputDeviceCount() = 0;
    // True without an audio manager or while its settings disable audio.
    virtual bool IsAudioDisabled() = 0;
};
