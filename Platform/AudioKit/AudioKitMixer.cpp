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

// Where a channel's frames come from: the sound's decoded frames, or the channel's stream decoder, which may fail to
// give one (its bytes end early or break) and so ends the channel.
struct MemoryFrames
{
    static constexpr bool kMayFail = false;
    const float* data;
    int channels;
    const float* At(uint32_t frame) const { return data + static_cast<size_t>(frame) * static_cast<size_t>(channels); }
};

struct StreamFrames
{
    static constexpr bool kMayFail = true;
    FrameSource* source;
    const float* At(uint32_t frame) const { return source->Frame(frame); }
};

// The frames [first, last) of one channel into the output, from its play position; false once a non-looping
// channel has passed its last frame. Templated on the sound's channel count and the frame source so the inner loop
// has no branch on them.
template<int kSoundChannels, class Frames>
bool MixFramesFrom(const Sound& sound, const Frames& frames, bool loop, bool audible, double& position, double step, float leftGain, float rightGain,
                   float* out, uint32_t first, uint32_t last)
{
    const uint32_t count = sound.FrameCount();
    const bool wraps = loop && sound.LoopEnd() > sound.LoopStart();
    const double end = static_cast<double>(wraps ? sound.LoopEnd() : count);
    const double span = static_cast<double>(sound.LoopEnd() - sound.LoopStart());
    const uint32_t wrapTo = wraps ? sound.LoopStart() : count;
    if (!audible)
    {
        // Virtual voices only keep their place.
        position += step * static_cast<double>(last - first);
        if (position < end)
            return true;
        if (!wraps)
            return false;
        position = static_cast<double>(sound.LoopStart()) + std::fmod(position - end, span);
        return true;
    }
    for (uint32_t frame = first; frame < last; ++frame)
    {
        const uint32_t whole = static_cast<uint32_t>(position);
        const float fraction = static_cast<float>(position - static_cast<double>(whole));
        // The frame after the last is the loop's start when looping, silence otherwise.
        const uint32_t next = whole + 1 < count ? whole + 1 : wrapTo;
        const float* a = frames.At(whole);
        if constexpr (Frames::kMayFail)
            if (a == nullptr)
                return false;
        // Both samples of this frame are read before the next frame is asked for: a stream may decode on that call.
        const float aLeft = a[0];
        const float aRight = kSoundChannels == 2 ? a[1] : aLeft;
        const float* b = next < count ? frames.At(next) : nullptr;
        const float left = aLeft + ((b != nullptr ? b[0] : 0.0f) - aLeft) * fraction;
        float right = left;
        if constexpr (kSoundChannels == 2)
            right = aRight + ((b != nullptr ? b[1] : 0.0f) - aRight) * fraction;
        out[2 * frame] += left * leftGain;
        out[2 * frame + 1] += right * rightGain;
        position += step;
        if (position >= end)
        {
            if (!wraps)
                return false;
            position = static_cast<double>(sound.LoopStart()) + std::fmod(position - end, span);
        }
    }
    return true;
}

// Out of line, so the block's bookkeeping around it does not push the gains out of registers, and over a local
// position, which through the reference would be stored and read again on every frame (the output might alias it).
template<int kSoundChannels, class Frames>
[[gnu::noinline]] bool MixChannelFrames(const Sound& sound, const Frames& frames, bool loop, bool audible, double& positionInOut, double step,
                                        float leftGain, float rightGain, float* out, uint32_t first, uint32_t last)
{
    double position = positionInOut;
    const bool playing = MixFramesFrom<kSoundChannels>(sound, frames, loop, audible, position, step, leftGain, rightGain, out, first, last);
    positionInOut = position;
    return playing;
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

void System::CollectBuses(uint32_t frameCount)
{
    m_Buses.clear();
    for (std::unique_ptr<ChannelGroup>& group : m_Groups)
        if (group->Processes() && !group->EffectivelySuspended())
        {
            std::memset(group->BusData(), 0, static_cast<size_t>(frameCount) * kMixChannels * sizeof(float));
            m_Buses.push_back(group.get());
        }
    // Deepest first, so a bus is complete before it is mixed into the one above it.
    for (size_t i = 1; i < m_Buses.size(); ++i)
    {
        ChannelGroup* moving = m_Buses[i];
        const int depth = moving->Depth();
        size_t j = i;
        for (; j > 0 && m_Buses[j - 1]->Depth() < depth; --j)
            m_Buses[j] = m_Buses[j - 1];
        m_Buses[j] = moving;
    }
}

void System::MixBuses(float* out, uint32_t frameCount, uint64_t clock)
{
    const size_t samples = static_cast<size_t>(frameCount) * kMixChannels;
    for (ChannelGroup* bus : m_Buses)
    {
        bus->RunUnits(m_ChainScratch.data(), frameCount, m_SampleRate, clock);
        float gain = 1.0f;
        ChannelGroup* target = bus->MixTargetAbove(gain);
        if (bus->EffectivelySilent())
            continue;
        float* into = target != nullptr ? target->BusData() : out;
        const float* from = bus->BusData();
        for (size_t i = 0; i < samples; ++i)
            into[i] += from[i] * gain;
    }
}

float System::Attenuation3D(Channel& channel)
{
    const Vector3& p = channel.Position3D();
    const float dx = p.x - m_ListenerPosition.x;
    const float dy = p.y - m_ListenerPosition.y;
    const float dz = p.z - m_ListenerPosition.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    float attenuation = 1.0f;
    if (m_Rolloff != nullptr)
        attenuation = m_Rolloff(&channel, distance);
    else if (distance > channel.MinDistance())
        attenuation = channel.MinDistance() / distance;
    if (!(attenuation >= 0.0f))
        return 0.0f;
    return attenuation > 1.0f ? 1.0f : attenuation;
}

void System::MixBlock(float* out, uint32_t frameCount)
{
    std::memset(out, 0, static_cast<size_t>(frameCount) * kMixChannels * sizeof(float));
    const uint64_t blockStart = m_Clock;
    const uint64_t blockEnd = m_Clock + frameCount;
    CollectBuses(frameCount);
    m_Active.clear();
    for (std::unique_ptr<Channel>& slot : m_Channels)
    {
        Channel& channel = *slot;
        if (!channel.InUse() || channel.Finished() || (channel.GetSound() == nullptr && channel.Unit() == nullptr))
            continue;
        if (channel.Paused() || channel.StartClock() >= blockEnd || (channel.PauseClock() != 0 && channel.PauseClock() <= m_Clock))
            continue;
        // A paused or suspended subtree neither sounds nor advances.
        const GroupPath path = channel.Group()->Path();
        if (path.paused || path.suspended)
            continue;
        m_Active.push_back(ActiveChannel{&channel, path});
    }
    // The most important channels (lowest priority value) get the real voices; the order is otherwise the pool's.
    // An insertion sort: stable, and unlike std::stable_sort it takes no buffer, so a block allocates nothing.
    for (size_t i = 1; i < m_Active.size(); ++i)
    {
        const ActiveChannel moving = m_Active[i];
        size_t j = i;
        for (; j > 0 && m_Active[j - 1].channel->Priority() > moving.channel->Priority(); --j)
            m_Active[j] = m_Active[j - 1];
        m_Active[j] = moving;
    }
    for (size_t index = 0; index < m_Active.size(); ++index)
    {
        Channel& channel = *m_Active[index].channel;
        const GroupPath& path = m_Active[index].path;
        const bool audible = static_cast<int>(index) < m_RealChannels;
        channel.SetVirtual(!audible);
        const bool loop = channel.Loops();
        const double step = static_cast<double>(channel.Frequency()) * path.pitch / static_cast<double>(m_SampleRate);
        // Into the nearest bus above the channel (or the output), by the volumes of the groups on the way.
        float* target = path.bus != nullptr ? path.bus->BusData() : out;
        float gain = path.silent ? 0.0f : channel.Volume() * path.busGain;
        const float level3D = channel.PanLevel3D();
        if (level3D > 0.0f && gain != 0.0f)
            gain *= (1.0f - level3D) + level3D * Attenuation3D(channel);
        uint32_t first = channel.StartClock() > blockStart ? static_cast<uint32_t>(channel.StartClock() - blockStart) : 0u;
        uint32_t last = frameCount;
        if (channel.EndClock() != 0 && channel.EndClock() < blockEnd)
            last = channel.EndClock() > blockStart ? static_cast<uint32_t>(channel.EndClock() - blockStart) : 0u;
        if (channel.Unit() != nullptr)
        {
            // A unit's output is the mix's stereo: the stereo pan law.
            const PanGains unitPan = StereoPanGains(channel.Pan());
            MixUnitChannel(channel, audible, step, gain * unitPan.left, gain * unitPan.right, target, first, last, blockStart);
            if (last < frameCount)
                channel.MarkFinished();
            continue;
        }
        const Sound& sound = *channel.GetSound();
        double position = channel.Position();
        const bool mono = sound.ChannelCount() == 1;
        const PanGains pan = mono ? MonoPanGains(channel.Pan()) : StereoPanGains(channel.Pan());
        bool playing = sound.FrameCount() > 0 && position < static_cast<double>(sound.FrameCount());
        const float leftGain = gain * pan.left;
        const float rightGain = gain * pan.right;
        if (sound.Streamed() || sound.UserStreamed())
        {
            // A streamed sound whose decoder did not open has nothing to give.
            playing = playing && channel.Stream() != nullptr;
            const StreamFrames frames{channel.Stream()};
            if (playing && first < last)
                playing = mono ? MixChannelFrames<1>(sound, frames, loop, audible, position, step, leftGain, rightGain, target, first, last)
                               : MixChannelFrames<2>(sound, frames, loop, audible, position, step, leftGain, rightGain, target, first, last);
        }
        else if (playing && first < last)
        {
            const MemoryFrames frames{sound.Frames(), sound.ChannelCount()};
            playing = mono ? MixChannelFrames<1>(sound, frames, loop, audible, position, step, leftGain, rightGain, target, first, last)
                           : MixChannelFrames<2>(sound, frames, loop, audible, position, step, leftGain, rightGain, target, first, last);
        }
        channel.SetPositionFrames(position);
        if (!playing || last < frameCount)
            channel.MarkFinished();
    }
    MixBuses(out, frameCount, blockStart);
    m_Clock = blockEnd;
}
}  // namespace AudioKit
