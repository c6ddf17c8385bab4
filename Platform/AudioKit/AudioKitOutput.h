// The kit's output carriers over OpenAL Soft: the loopback device (frames rendered on request, read back as the
// device mixed them) and the default device (fed from the kit's mixer thread). OpenAL only carries the kit's
// stereo mix: the streaming source plays with direct channels and no limiter, so pan and gain stay the kit's.
#pragma once
#include <cstdint>
#include <vector>

namespace AudioKit
{
class OpenALCarrier
{
public:
    ~OpenALCarrier();
    // Opens a 48 kHz-style float stereo loopback device at the rate; false when OpenAL offers none.
    bool OpenLoopback(int sampleRate);
    // Opens the default playback device; false when there is none (a headless machine).
    bool OpenDevice(int sampleRate, int blockFrames);
    void Close();
    bool IsOpen() const { return m_Device != nullptr; }

    // Loopback: queues the kit's frames and renders as many back from the device into out (interleaved stereo).
    bool RenderThrough(const float* frames, float* out, uint32_t frameCount);
    // Device: how many queued blocks have played and may be refilled.
    int FreeBlocks();
    void QueueBlock(const float* frames, uint32_t frameCount);

private:
    void ReclaimPlayed();
    void PlayIfStopped();
    bool CreateSource(int bufferCount);

    void* m_Device = nullptr;   // ALCdevice
    void* m_Context = nullptr;  // ALCcontext
    unsigned m_Source = 0;
    std::vector<unsigned> m_FreeBuffers;
    std::vector<unsigned> m_AllBuffers;
    int m_SampleRate = 0;
    bool m_Loopback = false;
};
}  // namespace AudioKit
