// One 1024-frame DSP block of 32 looping mono channels at 44.1 kHz, resampled to the 48 kHz mix, spread over three
// channel groups under a fader group (gains multiplied down the tree, the pan law, virtual-voice ordering), against
// a plain loop that resamples the same buffers linearly and sums them with the same precomputed gains.
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "Platform/AudioKit/AudioKitSystem.h"

namespace
{
constexpr int kChannels = 32;
constexpr uint32_t kBlock = 1024;
// One second of source. Each tone's frequency is a whole number of hertz, so it completes whole
// cycles in the buffer and loops without a jump: index 1 gives 250 cycles.
constexpr uint32_t kSourceFrames = 44100;

std::vector<float> Tone(int index)
{
    std::vector<float> frames(kSourceFrames);
    for (uint32_t i = 0; i < kSourceFrames; ++i)
        frames[i] = std::sin(6.2831853f * (220.0f + 30.0f * static_cast<float>(index)) * static_cast<float>(i) / 44100.0f);
    return frames;
}

void BM_KitMixerBlock(benchmark::State& state)
{
    AudioKit::System* system = nullptr;
    AudioKit::System::Create(&system);
    system->setOutput(AudioKit::OutputType::kNoSound);
    system->init(kChannels);
    AudioKit::ChannelGroup* fader = nullptr;
    system->createChannelGroup("fader", &fader);
    fader->setVolume(0.8f);
    AudioKit::ChannelGroup* groups[3] = {};
    // The groups get gains 0.5, 0.6 and 0.7. With c % 3 below, they carry 11, 11 and 10 channels.
    for (int g = 0; g < 3; ++g)
    {
        system->createChannelGroup("group", &groups[g]);
        fader->addGroup(groups[g]);
        groups[g]->setVolume(0.5f + 0.1f * static_cast<float>(g));
    }
    for (int c = 0; c < kChannels; ++c)
    {
        std::vector<float> tone = Tone(c);
        AudioKit::Sound* sound = nullptr;
        system->createSoundFromFrames(tone.data(), kSourceFrames, 1, 44100, AudioKit::kModeLoopNormal, &sound);
        AudioKit::Channel* channel = nullptr;
        system->playSound(sound, groups[c % 3], false, &channel);
        channel->setVolume(0.25f);
        // Pans run from -1 at channel 0 through 0 at channel 16 to 0.9375 at channel 31, so full
        // right is not reached.
        channel->setPan(static_cast<float>(c) / kChannels * 2.0f - 1.0f);
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        system->mixFrames(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    // An item is one channel's frame: 1024 * 32 = 32768 per iteration. The plain loop counts the
    // same way, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
    system->release();
}
BENCHMARK(BM_KitMixerBlock);

void BM_PlainResampleAndSum(benchmark::State& state)
{
    std::vector<std::vector<float>> tones;
    std::vector<float> left(kChannels);
    std::vector<float> right(kChannels);
    // Read positions outlive the timed iterations, so each block goes on where the last one
    // stopped, as a playing channel would.
    std::vector<double> positions(kChannels, 0.0);
    for (int c = 0; c < kChannels; ++c)
    {
        tones.push_back(Tone(c));
        AudioKit::PanGains pan = AudioKit::MonoPanGains(static_cast<float>(c) / kChannels * 2.0f - 1.0f);
        // Channel volume times fader times group, folded into one factor outside the timed loop:
        // channel 4 gets 0.25 * 0.8 * 0.6 = 0.12 before its pan.
        float gain = 0.25f * 0.8f * (0.5f + 0.1f * static_cast<float>(c % 3));
        left[static_cast<size_t>(c)] = gain * pan.left;
        right[static_cast<size_t>(c)] = gain * pan.right;
    }
    std::vector<float> out(kBlock * 2);
    const double step = 44100.0 / 48000.0;
    for (auto _ : state)
    {
        // The channels add into the buffer with +=, so without this clear each block would pile
        // onto the one before.
        std::fill(out.begin(), out.end(), 0.0f);
        for (int c = 0; c < kChannels; ++c)
        {
            const std::vector<float>& tone = tones[static_cast<size_t>(c)];
            double position = positions[static_cast<size_t>(c)];
            for (uint32_t i = 0; i < kBlock; ++i)
            {
                uint32_t whole = static_cast<uint32_t>(position);
                float fraction = static_cast<float>(position - whole);
                float a = tone[whole];
                // The last frame interpolates towards frame 0, which closes the loop: whole =
                // 44099 takes its neighbour from index 0.
                float b = tone[whole + 1 < kSourceFrames ? whole + 1 : 0];
                float s = a + (b - a) * fraction;
                out[2 * i] += s * left[static_cast<size_t>(c)];
                out[2 * i + 1] += s * right[static_cast<size_t>(c)];
                position += step;
                // Subtracting the length keeps the fractional part across the wrap. One
                // subtraction is enough because the step is 0.91875, below one frame, and it keeps
                // whole at 44099 or less for the next read.
                if (position >= kSourceFrames)
                    position -= kSourceFrames;
            }
            positions[static_cast<size_t>(c)] = position;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kChannels);
}
BENCHMARK(BM_PlainResampleAndSum);
}  // namespace

BENCHMARK_MAIN();
