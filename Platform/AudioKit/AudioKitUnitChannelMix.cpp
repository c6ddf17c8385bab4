// The mix of a channel that plays a unit (System::playDSP): the unit is pulled a whole DSP block at a time with a
// silent input, so it always sees the block length its chain units see, and its frames are resampled linearly by
// the channel's step like a sound's. The channel keeps the last frame of the block before, so a position between
// two blocks interpolates across them.
#include <algorithm>
#include <cstring>
#include "Platform/AudioKit/AudioKitSystem.h"

namespace AudioKit
{
namespace
{
// A unit pulled at more than this many blocks per block would run its callback without bound for a wild frequency;
// faster channels play at this speed.
constexpr double kMaxUnitStep = 8.0;
}  // namespace

void System::MixUnitChannel(Channel& channel, bool audible, double step, float leftGain, float rightGain, float* out, uint32_t first, uint32_t last,
                            uint64_t blockStart)
{
    // A virtual unit voice is not run: it has no place to keep, and its callback costs what a heard one does.
    if (!audible || first >= last)
        return;
    DSP& unit = *channel.Unit();
    float* frames = channel.UnitFrames();
    const uint32_t block = m_BlockFrames;
    const size_t blockSamples = static_cast<size_t>(block) * kMixChannels;
    step = std::clamp(step, 0.0, kMaxUnitStep);
    double position = channel.Position();
    for (uint32_t frame = first; frame < last; ++frame)
    {
        uint32_t whole = static_cast<uint32_t>(position);
        // The block's last frame itself is still in it; only a position past it needs the next block. So a channel
        // at the mix rate pulls exactly at the start of each mix block, and a change to the unit between two mixes
        // is heard from the next one.
        while (whole > block || (whole == block && position > static_cast<double>(whole)))
        {
            // The block's last frame becomes frame 0, then the unit gives the next block behind it.
            frames[0] = frames[blockSamples];
            frames[1] = frames[blockSamples + 1];
            if (unit.Active())
                unit.Process(m_SilentBlock.data(), frames + kMixChannels, block, m_SampleRate, blockStart + frame);
            else
                std::memset(frames + kMixChannels, 0, blockSamples * sizeof(float));
            position -= static_cast<double>(block);
            whole -= block;
        }
        const float fraction = static_cast<float>(position - static_cast<double>(whole));
        const float* a = frames + static_cast<size_t>(whole) * kMixChannels;
        const float* b = fraction > 0.0f ? a + kMixChannels : a;
        out[2 * frame] += (a[0] + (b[0] - a[0]) * fraction) * leftGain;
        out[2 * frame + 1] += (a[1] + (b[1] - a[1]) * fraction) * rightGain;
        position += step;
    }
    channel.SetPositionFrames(position);
}
}  // namespace AudioKit
