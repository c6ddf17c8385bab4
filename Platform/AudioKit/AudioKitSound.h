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
    void* m_UserData = nullptr;
    OpenState m_OpenState = OpenState::kReady;
    // What the open ends in, and the updates it still waits for.
    OpenState m_OpenResult = OpenState::kReady;
    int m_OpenUpdatesLeft = 0;
};
}  // namespace AudioKit
