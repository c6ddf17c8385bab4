// A kit sound: decoded float frames (interleaved, one or two channels) with their rate, loop mode and the caller's
// user data; or, for a streamed Ogg Vorbis sound, its encoded bytes, which every channel playing it decodes as it
// plays (AudioKitStream.h). Sounds are made by System::createSound and freed by release().
#pragma once
#include <cstdint>
#include <vector>
#include "Platform/AudioKit/AudioKitMemory.h"
#include "Platform/AudioKit/AudioKitResult.h"
#include "Platform/AudioKit/AudioKitTypes.h"

namespace AudioKit
{
class System;
class Sound;

// A sound the caller feeds (kModeOpenUser): read fills exactly `bytes` bytes of interleaved float samples from the
// caller's read position, which setPosition moves to a frame (unit kTimeUnitPcm). A read that fails is heard as
// silence. They run with the kit's lock held: on the creating thread for a sample, on the mixing thread for a stream.
using PcmReadCallback = Result (*)(Sound* sound, void* data, uint32_t bytes);
using PcmSetPositionCallback = Result (*)(Sound* sound, int subsound, uint32_t position, TimeUnit unit);

enum class OpenState
{
    kReady = 0,
    kLoading = 1,
    kError = 2
};

class Sound
{
public:
    Result getDefaults(float* frequency, int* priority) const;
    Result getLength(uint32_t* length, TimeUnit unit) const;
    Result getFormat(SoundType* type, int* channels) const;
    // A sound made non-blocking is loading until enough System::update calls have passed (System::
    // setNonBlockingUpdates); a failed non-blocking open then reports kError.
    Result getOpenState(OpenState* state) const;
    // The kit's containers hold no subsounds: the count is 0 and every index is refused.
    Result getNumSubSounds(int* count) const;
    Result getSubSound(int index, Sound** subsound) const;
    Result getMode(Mode* mode) const;
    Result setMode(Mode mode);
    Result setLoopPoints(uint32_t start, uint32_t end);
    Result setUserData(void* data);
    Result getUserData(void** data) const;
    // Frees the sound; channels that play it stop first.
    Result release();

    // The mixer's view.
    const float* Frames() const { return m_Samples.data(); }
    uint32_t FrameCount() const { return m_FrameCount; }
    int ChannelCount() const { return m_Channels; }
    bool Loops() const { return (m_Mode & kModeLoopNormal) != 0; }
    uint32_t LoopStart() const { return m_LoopStart; }
    uint32_t LoopEnd() const { return m_LoopEnd; }
    bool Streamed() const { return m_Streamed; }
    // A stream the caller feeds through its read callback as channels play it.
    bool UserStreamed() const { return m_UserStreamed; }
    PcmReadCallback PcmRead() const { return m_PcmRead; }
    PcmSetPositionCallback PcmSetPosition() const { return m_PcmSetPosition; }
    uint32_t UserStreamChunkBytes() const { return m_UserStreamChunkBytes; }
    OpenState GetOpenState() const { return m_OpenState; }
    const std::vector<unsigned char>& EncodedBytes() const { return m_Encoded; }

private:
    friend class System;
    Sound(System& system, Mode mode) : m_System(system), m_Mode(mode) {}

    System& m_System;
    Mode m_Mode;
    SoundType m_Type = kSoundTypeUnknown;
    float m_Frequency = 0.0f;
    int m_Channels = 0;
    uint32_t m_FrameCount = 0;
    uint32_t m_LoopStart = 0;
    uint32_t m_LoopEnd = 0;
    KitVector<float, kMemorySample> m_Samples;
    bool m_Streamed = false;
    std::vector<unsigned char> m_Encoded;
    bool m_UserStreamed = false;
    PcmReadCallback m_PcmRead = nullptr;
    PcmSetPositionCallback m_PcmSetPosition = nullptr;
    uint32_t m_UserStreamChunkBytes = 0;
    void* m_UserData = nullptr;
    OpenState m_OpenState = OpenState::kReady;
    // What the open ends in, and the updates it still waits for.
    OpenState m_OpenResult = OpenState::kReady;
    int m_OpenUpdatesLeft = 0;
};
}  // namespace AudioKit
