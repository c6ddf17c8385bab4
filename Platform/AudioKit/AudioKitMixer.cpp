// The kit's float mixer: one DSP block of every playing channel into the interleaved stereo output. Channels are
// resampled linearly by their frequency, scaled by their volume and their groups' and panned by the law in
// AudioKitTypes.h; channels beyond the real voice count advance without being heard.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Platform/AudioKit/AudioKitSystem.h"

namespace AudioKit
{
namespace
{
constexpr float kQuarterPi = 0.78539816339744830962f;

// Advances a play position by one step; false once a non-looping channel has passed its last frame.
bool Advance(double& position, double step, const Sound& sound, bool loop)
{
    position += step;
    double end = static_cast<double>(loop ? sound.LoopEnd() : sound.FrameCount());
    if (position < end)
        return true;
    if (!loop || sound.LoopEnd() <= sound.LoopStart())
        return false;
    double span = static_cast<double>(sound.LoopEnd() - sound.LoopStart());
    position = static_cast<double>(sound.LoopStart()) + std::fmod(position - end, span);
    return true;
}

float SampleAt(const Sound& sound, uint32_t frame, int channel, bool loop)
{
    const int channels = sound.ChannelCount();
    if (frame >= sound.FrameCount())
    {
        if (!loop || sound.FrameCount() == 0)
            return 0.0f;
        frame = sound.LoopStart();
    }
    return sound.Frames()[static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
}
}  // namespace

PanGains MonoPanGains(float pan)
{
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kQuarterPi;
    return PanGains{std::cos(angle), std::sin(angle)};
}

PanGains StereoPanGains(float pan)
{
    float p = std::clamp(pan, -1.0f, 1.0f);
    return PanGains{p > 0.0f ? 1.0f - p : 1.0f, p < 0.0f ? 1.0f + p : 1.0f};
}

void System::MixBlock(float* out, uint32_t frameCount)
{
    std::memset(out, 0, static_cast<size_t>(frameCount) * kMixChannels * sizeof(float));
    const uint64_t blockStart = m_Clock;
    const uint64_t blockEnd = m_Clock + frameCount;
    m_Active.clear();
    for (std::unique_ptr<Channel>& slot : m_Channels)
    {
        Channel& channel = *slot;
        if (!channel.InUse() || channel.Finished() || channel.GetSound() == nullptr)
            continue;
        if (channel.Paused() || channel.Group()->EffectivelyPaused() || channel.StartClock() >= blockEnd)
            continue;
        m_Active.push_back(&channel);
    }
    // The most important channels (lowest priority value) get the real voices; the order is otherwise the pool's.
    std::stable_sort(m_Active.begin(), m_Active.end(), [](const Channel* a, const Channel* b) { return a->Priority() < b->Priority(); });
    for (size_t index = 0; index < m_Active.size(); ++index)
    {
        Channel& channel = *m_Active[index];
        const Sound& sound = *channel.GetSound();
        const ChannelGroup& group = *channel.Group();
        const bool audible = static_cast<int>(index) < m_RealChannels;
        channel.SetVirtual(!audible);
        const bool loop = channel.Loops();
        const double step = static_cast<double>(channel.Frequency()) * group.EffectivePitch() / static_cast<double>(m_SampleRate);
        const float gain = group.EffectivelySilent() ? 0.0f : channel.Volume() * group.EffectiveVolume();
        uint32_t first = channel.StartClock() > blockStart ? static_cast<uint32_t>(channel.StartClock() - blockStart) : 0u;
        uint32_t last = frameCount;
        if (channel.EndClock() != 0 && channel.EndClock() < blockEnd)
            last = channel.EndClock() > blockStart ? static_cast<uint32_t>(channel.EndClock() - blockStart) : 0u;
        double position = channel.Position();
        bool playing = sound.FrameCount() > 0;
        const bool mono = sound.ChannelCount() == 1;
        const PanGains pan = mono ? MonoPanGains(channel.Pan()) : StereoPanGains(channel.Pan());
        const float leftGain = gain * pan.left;
        const float rightGain = gain * pan.right;
        for (uint32_t frame = first; frame < last && playing; ++frame)
        {
            if (audible)
            {
                const uint32_t whole = static_cast<uint32_t>(position);
                const float fraction = static_cast<float>(position - static_cast<double>(whole));
                float left = SampleAt(sound, whole, 0, loop);
                if (fraction != 0.0f)
                    left += (SampleAt(sound, whole + 1, 0, loop) - left) * fraction;
                float right = left;
                if (!mono)
                {
                    right = SampleAt(sound, whole, 1, loop);
                    if (fraction != 0.0f)
                        right += (SampleAt(sound, whole + 1, 1, loop) - right) * fraction;
                }
                out[2 * frame] += left * leftGain;
                out[2 * frame + 1] += right * rightGain;
            }
            playing = Advance(position, step, sound, loop);
        }
        channel.SetPositionFrames(position);
        if (!playing || last < frameCount)
            channel.MarkFinished();
    }
    m_Clock = blockEnd;
}
}  // namespace AudioKit
