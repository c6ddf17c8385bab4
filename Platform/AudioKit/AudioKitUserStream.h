// The frames of a stream the caller feeds (kModeOpenUser with kModeCreateStream): each playing channel has its own,
// which asks the sound's read callback for one chunk at a time and its set-position callback whenever the frame
// wanted is not the next one (a loop's start, a channel's new position). A read that fails leaves the chunk silent.
#pragma once
#include <cstdint>
#include "Platform/AudioKit/AudioKitMemory.h"
#include "Platform/AudioKit/AudioKitSound.h"
#include "Platform/AudioKit/AudioKitStream.h"

namespace AudioKit
{
// Reads `frames` frames of the caller's sound into `samples` by its read callback, in reads of at most `chunkBytes`;
// a read that fails (or a missing callback) leaves its part silent.
void ReadUserFrames(Sound& sound, float* samples, uint32_t frames, uint32_t chunkBytes);

class UserPcmStream : public FrameSource
{
public:
    // chunkBytes: the bytes of one read (the creation's decode buffer size), at least one frame.
    UserPcmStream(Sound& sound, uint32_t chunkBytes);
    const float* Frame(uint32_t frame) override;

private:
    struct Chunk
    {
        KitVector<float, kMemoryStreamDecode> samples;
        uint32_t start = 0;
        uint32_t frames = 0;
        uint64_t lastUse = 0;
    };
    void Fill(Chunk& chunk, uint32_t frame);

    Sound& m_Sound;
    uint32_t m_ChunkFrames;
    // Where the caller's read position is; the first read of a channel always moves it to where the channel starts.
    uint64_t m_NextFrame = UINT64_MAX;
    uint64_t m_Uses = 0;
    Chunk m_Chunks[2];
};
}  // namespace AudioKit
