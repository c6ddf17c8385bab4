// A kit channel: one playing instance of a sound, or of a unit (System::playDSP: the unit generates what the channel
// plays), with its volume, pan, frequency, pause, group and DSP-clock start delay. Channels live in the system's
// pool; a stopped channel is free for reuse, and its end callback has run by then (inside stop(), or from
// System::update() for channels that reached their sound's end).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "Platform/AudioKit/AudioKitResult.h"
#include "Platform/AudioKit/AudioKitStream.h"
#include "Platform/AudioKit/AudioKitTypes.h"

namespace AudioKit
{
class System;
class Sound;
class ChannelGroup;
class Channel;
class DSP;

enum class ChannelCallbackType
{
    kEnd = 0
};
using ChannelCallback = Result (*)(Channel* channel, ChannelCallbackType type, void* userData);

enum class DelayType
{
    kEndMs = 0,          // kept for the caller; the mixer does not read it
    kDspClockStart = 1,
    kDspClockEnd = 2,
    kDspClockPause = 3   // from this block on the channel holds still, as if paused
};

// A channel's level into the reverb (room, in millibels); the kit has no reverb, so it is kept for the caller.
struct ReverbChannelProperties
{
    int direct = 0;
    int room = 0;
    uint32_t flags = 0;
    void* connectionPoint = nullptr;
};

class Channel
{
public:
    Result stop();
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency) const;
    Result setPan(float pan);
    Result getPan(float* pan) const;
    Result setMute(bool mute);
    Result setPriority(int priority);
    Result setPosition(uint32_t position, uint32_t timeUnit);
    Result getPosition(uint32_t* position, uint32_t timeUnit) const;
    Result setDelay(DelayType type, uint32_t clockHigh, uint32_t clockLow);
    Result getDelay(DelayType type, uint32_t* clockHigh, uint32_t* clockLow) const;
    Result setLoop(bool loop);
    // The loop bits of the mode set the loop; the rest is kept for getMode.
    Result setMode(Mode mode);
    Result getMode(Mode* mode) const;
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group) const;
    Result setCallback(ChannelCallback callback);
    Result isPlaying(bool* playing) const;
    Result isVirtual(bool* isVirtualVoice) const;
    Result setUserData(void* data);
    Result getUserData(void** data) const;
    // 3D: the channel's place and velocity, how much of it is 3D (0 all 2D, 1 all 3D: the 3D part's gain is the
    // rolloff's, its pan stays the channel's, as the kit places no channel by direction) and its distances.
    Result set3DAttributes(const Vector3* position, const Vector3* velocity);
    Result get3DAttributes(Vector3* position, Vector3* velocity) const;
    Result set3DPanLevel(float level);
    Result get3DPanLevel(float* level) const;
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result get3DMinMaxDistance(float* minDistance, float* maxDistance) const;
    // Kept for the caller; the kit places no channel by direction, so cone, spread and doppler level change nothing
    // it mixes (the caller folds doppler into the frequency).
    Result set3DDopplerLevel(float level);
    Result get3DDopplerLevel(float* level) const;
    Result set3DSpread(float degrees);
    Result get3DSpread(float* degrees) const;
    Result set3DConeOrientation(const Vector3* orientation);
    Result get3DConeOrientation(Vector3* orientation) const;
    Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result setReverbProperties(const ReverbChannelProperties* properties);
    Result getReverbProperties(ReverbChannelProperties* properties) const;
    // A unit on the channel: the kit keeps it with the channel (a channel mixes no chain of its own).
    Result addDSP(DSP* dsp);

    // The mixer's view.
    bool InUse() const { return m_InUse; }
    Sound* GetSound() const { return m_Sound; }
    // The unit a channel started by playDSP plays; null for a sound's channel.
    DSP* Unit() const { return m_Unit; }
    ChannelGroup* Group() const { return m_Group; }
    float Volume() const { return m_Mute ? 0.0f : m_Volume; }
    float Pan() const { return m_Pan; }
    float Frequency() const { return m_Frequency; }
    bool Paused() const { return m_Paused; }
    int Priority() const { return m_Priority; }
    uint64_t StartClock() const { return m_StartClock; }
    uint64_t EndClock() const { return m_EndClock; }
    uint64_t PauseClock() const { return m_PauseClock; }
    bool Loops() const { return m_Loop; }
    double Position() const { return m_Position; }
    void SetPositionFrames(double position) { m_Position = position; }
    void MarkFinished() { m_Finished = true; }
    bool Finished() const { return m_Finished; }
    float PanLevel3D() const { return m_PanLevel3D; }
    const Vector3& Position3D() const { return m_Position3D; }
    float MinDistance() const { return m_MinDistance; }
    float MaxDistance() const { return m_MaxDistance; }
    void SetVirtual(bool isVirtualVoice) { m_Virtual = isVirtualVoice; }
    // A streamed sound's frames for this channel (its decoder, or the caller's reads); null for sounds decoded at load
    // (or when opening failed).
    FrameSource* Stream() const { return m_Stream.get(); }
    // A unit channel's pulled frames: frame 0 is the last frame of the block before (so a position between two
    // blocks interpolates), frames 1..block the block the unit gave last. Sized by playDSP, never by the mixer.
    float* UnitFrames() { return m_UnitFrames.data(); }

private:
    friend class System;
    void Start(System& system, Sound& sound, ChannelGroup& group, bool paused);
    // A unit's channel at the mix rate; its position starts past the (silent) buffer, so the first mix pulls a block.
    void StartUnit(System& system, DSP& unit, ChannelGroup& group, bool paused);
    void ResetSettings(System& system, ChannelGroup& group, bool paused);
    // Frees the slot; the end callback runs first when asked.
    void Finish(bool notify);

    System* m_System = nullptr;
    Sound* m_Sound = nullptr;
    DSP* m_Unit = nullptr;
    std::vector<float> m_UnitFrames;
    ChannelGroup* m_Group = nullptr;
    ChannelCallback m_Callback = nullptr;
    std::unique_ptr<FrameSource> m_Stream;
    void* m_UserData = nullptr;
    double m_Position = 0.0;
    uint64_t m_StartClock = 0;
    uint64_t m_EndClock = 0;
    uint64_t m_PauseClock = 0;
    uint64_t m_EndMsDelay = 0;
    float m_DopplerLevel = 1.0f;
    float m_Spread = 0.0f;
    Vector3 m_ConeOrientation{0.0f, 0.0f, 1.0f};
    float m_ConeInside = 360.0f;
    float m_ConeOutside = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    ReverbChannelProperties m_Reverb;
    DSP* m_ChannelUnit = nullptr;
    float m_Volume = 1.0f;
    float m_Pan = 0.0f;
    float m_Frequency = 0.0f;
    int m_Priority = 128;
    Mode m_Mode = kModeDefault;
    Vector3 m_Position3D{0.0f, 0.0f, 0.0f};
    Vector3 m_Velocity3D{0.0f, 0.0f, 0.0f};
    float m_PanLevel3D = 0.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 10000.0f;
    bool m_Paused = false;
    bool m_Mute = false;
    bool m_Loop = false;
    bool m_InUse = false;
    bool m_Finished = false;
    bool m_Virtual = false;
    bool m_Stopping = false;
};
}  // namespace AudioKit
