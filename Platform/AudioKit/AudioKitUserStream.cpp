/*
 * Serves a caller-fed stream frame by frame from two cached chunks. A frame found in neither
 * refills the less recently used one, starting at exactly that frame. The caller's read position
 * is moved only when the refill does not carry on where the last one ended.
 */
#include "Platform/AudioKit/AudioKitUserStream.h"
#include <algorithm>
#include <cstring>

namespace AudioKit
{
void ReadUserFrames(Sound& sound, float* samples, uint32_t frames, uint32_t chunkBytes)
{
    const uint32_t channels = static_cast<uint32_t>(sound.ChannelCount());
    const uint32_t frameBytes = channels * static_cast<uint32_t>(sizeof(float));
    // Whole frames only: 100 bytes of stereo floats give 12 frames a read. The minimum of one
    // keeps the loop advancing when chunkBytes is below a frame.
    const uint32_t perRead = std::max(1u, chunkBytes / frameBytes);
    for (uint32_t done = 0; done < frames;)
    {
        const uint32_t count = std::min(perRead, frames - done);
        float* into = samples + static_cast<size_t>(done) * channels;
        if (sound.PcmRead() == nullptr || sound.PcmRead()(&sound, into, count * frameBytes) != kOk)
            std::memset(into, 0, static_cast<size_t>(count) * frameBytes);
        done += count;
    }
}

UserPcmStream::UserPcmStream(Sound& sound, uint32_t chunkBytes)
    : m_Sound(sound),
      m_ChunkFrames(std::max(1u, chunkBytes / (static_cast<uint32_t>(sound.ChannelCount()) * static_cast<uint32_t>(sizeof(float)))))
{
    for (Chunk& chunk : m_Chunks)
        chunk.samples.resize(static_cast<size_t>(m_ChunkFrames) * static_cast<size_t>(sound.ChannelCount()));
}

const float* UserPcmStream::Frame(uint32_t frame)
{
    if (frame >= m_Sound.FrameCount())
        return nullptr;
    ++m_Uses;
    for (Chunk& chunk : m_Chunks)
        if (chunk.frames != 0 && frame >= chunk.start && frame - chunk.start < chunk.frames)
        {
            chunk.lastUse = m_Uses;
            return chunk.samples.data() + static_cast<size_t>(frame - chunk.start) * static_cast<size_t>(m_Sound.ChannelCount());
        }
    // The chunk handed out by the call before has the higher lastUse, so its pointer survives this
    // refill and two neighbouring frames can be held across a chunk edge.
    Chunk& oldest = m_Chunks[0].lastUse <= m_Chunks[1].lastUse ? m_Chunks[0] : m_Chunks[1];
    Fill(oldest, frame);
    oldest.lastUse = m_Uses;
    return oldest.samples.data();
}

void UserPcmStream::Fill(Chunk& chunk, uint32_t frame)
{
    if (frame != m_NextFrame && m_Sound.PcmSetPosition() != nullptr)
        m_Sound.PcmSetPosition()(&m_Sound, 0, frame, kTimeUnitPcm);
    chunk.start = frame;
    // Shortened at the sound's end: with 2048-frame chunks, frame 5000 of 5500 gives 500. Frame()
    // has refused anything past the end, so the subtraction cannot wrap.
    chunk.frames = std::min(m_ChunkFrames, m_Sound.FrameCount() - frame);
    ReadUserFrames(m_Sound, chunk.samples.data(), chunk.frames, chunk.frames * static_cast<uint32_t>(m_Sound.ChannelCount()) * sizeof(float));
    m_NextFrame = static_cast<uint64_t>(frame) + chunk.frames;
}
}  // namespace AudioKit
