// One frame step of 64 playing sources' channels: the settings an audio source gives each channel every frame
// (place and velocity, 3D level, distances, pan, mute, priority, loop, then the composed volume and pitch) and the
// sound manager's frame step, through SoundChannels; against the same kit calls made on the kit channels directly.
// Engine allocations during the timed frames are counted (the goal is none).
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "Platform/AudioKit/AudioKitEncoder.h"
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"

namespace
{
constexpr int kSources = 64;

// Filled by Kit's constructor and read by ReadTone and by both benchmarks, so a Kit has to exist
// before the sound is made.
std::vector<unsigned char> g_Tone;

// Hands out the same tone for whatever resource is asked for, so the source name in the benchmark
// need not exist.
bool ReadTone(const StreamedResource&, dynamic_array<uint8_t>& bytes)
{
    bytes.resize_uninitialized(g_Tone.size());
    std::copy(g_Tone.begin(), g_Tone.end(), bytes.data());
    return true;
}

struct Kit
{
    Kit()
    {
        // One second of mono at 48000 Hz holds 330 whole cycles, so the loop closes without a
        // seam. The peak is 0.5.
        std::vector<float> frames(48000);
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = 0.5f * std::sin(6.2831853f * 330.0f * static_cast<float>(i) / 48000.0f);
        g_Tone = AudioKit::EncodeWav(frames.data(), 48000, 1, 48000, AudioKit::WavSampleFormat::kPcm16);
        AudioKit::System::Create(&system);
        // An output that needs no sound device, and room for 128 channels, twice what a benchmark
        // plays.
        system->setOutput(AudioKit::OutputType::kNoSound);
        system->init(kSources * 2);
        system->createChannelGroup("sources", &group);
    }
    ~Kit() { system->release(); }
    AudioKit::System* system = nullptr;
    AudioKit::ChannelGroup* group = nullptr;
};

// What a source works out for its channel in frame f.
struct FrameValues
{
    AudioKit::Vector3 position;
    AudioKit::Vector3 velocity;
    float blend;
    float pan;
    float volume;
    float pitch;
};

// Depends on source and frame alone, so both benchmarks feed their channels the same numbers.
// Source 0 at frame 0 has t = 0 and gets position (0, 0, 1), blend 0.5, pan 0.2, volume 0.8 and
// pitch 1; each further frame adds 0.016 to t, each further source 1.
FrameValues ValuesFor(int source, int frame)
{
    const float t = static_cast<float>(frame) * 0.016f + static_cast<float>(source);
    return FrameValues{{std::sin(t), 0.0f, std::cos(t)}, {0.1f, 0.0f, 0.0f}, 0.5f + 0.4f * std::sin(t), 0.2f * std::cos(t), 0.8f, 1.0f + 0.01f * std::sin(t)};
}

void BM_SoundChannelFrame(benchmark::State& state)
{
    // The kit is declared first so that it is destroyed last: the manager below is built on its
    // system.
    Kit kit;
    SoundManager sounds(*kit.system, &ReadTone);
    SoundManager::SetCurrent(&sounds);
    StreamedResource resource;
    resource.m_Source = "tone";
    resource.m_Size = g_Tone.size();
    SoundHandle handle = sounds.GetHandle(resource, -1, AudioKit::kModeCreateSample | AudioKit::kModeLoopNormal, SoundHandle::kFlagShareable, nullptr, false);
    std::vector<SoundChannel> channels;
    for (int i = 0; i < kSources; ++i)
    {
        channels.push_back(handle.CreateChannel(false));
        channels.back()->setChannelGroup(kit.group);
    }
    int frame = 0;
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        // Only allocations between the two reads count, which leaves out the making of the
        // channels above.
        const uint64_t before = EngineAllocationCount();
        for (int i = 0; i < kSources; ++i)
        {
            SoundChannelInstance& channel = *channels[static_cast<size_t>(i)].Get();
            const FrameValues v = ValuesFor(i, frame);
            channel.m_Volume = v.volume;
            channel.m_Pitch = v.pitch;
            channel.set3DAttributes(&v.position, &v.velocity);
            channel.set3DPanLevel(v.blend);
            channel.set3DMinMaxDistance(1.0f, 500.0f);
            channel.setPan(v.pan);
            channel.setMute(false);
            channel.setPriority(128);
            channel.SetLoop(true);
            // The volume and pitch stored in the fields above go out through these two calls, so
            // the fields have to be written first.
            channel.UpdateVolume();
            channel.UpdatePitch();
        }
        sounds.Update();
        ++frame;
        allocations += EngineAllocationCount() - before;
    }
    // An average over the frames: 0.5 would mean one allocation every other frame.
    state.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // The channels go first, then the handle they came from, then the current manager, all while
    // the manager and the kit still exist.
    channels.clear();
    handle.Release();
    SoundManager::SetCurrent(nullptr);
}

void BM_KitChannelFrameDirect(benchmark::State& state)
{
    Kit kit;
    AudioKit::Sound* sound = nullptr;
    kit.system->createSound(g_Tone.data(), g_Tone.size(), AudioKit::kModeCreateSample | AudioKit::kModeLoopNormal | AudioKit::kModeOpenMemory, nullptr, &sound);
    std::vector<AudioKit::Channel*> channels;
    for (int i = 0; i < kSources; ++i)
    {
        AudioKit::Channel* channel = nullptr;
        kit.system->playSound(sound, kit.group, false, &channel);
        channels.push_back(channel);
    }
    float base = 0.0f;
    // All channels play the same sound, so the first one's frequency serves as the base for each.
    // The kit takes a frequency where the sound channel takes a ratio: from a base of 48000 Hz, a
    // pitch of 1.01 becomes 48480.
    channels[0]->getFrequency(&base);
    int frame = 0;
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = EngineAllocationCount();
        for (int i = 0; i < kSources; ++i)
        {
            AudioKit::Channel& channel = *channels[static_cast<size_t>(i)];
            const FrameValues v = ValuesFor(i, frame);
            channel.set3DAttributes(&v.position, &v.velocity);
            channel.set3DPanLevel(v.blend);
            channel.set3DMinMaxDistance(1.0f, 500.0f);
            channel.setPan(v.pan);
            channel.setMute(false);
            channel.setPriority(128);
            channel.setMode(AudioKit::kModeLoopNormal);
            channel.setVolume(v.volume);
            channel.setFrequency(v.pitch * base);
        }
        ++frame;
        allocations += EngineAllocationCount() - before;
    }
    state.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
}  // namespace

BENCHMARK(BM_SoundChannelFrame);
BENCHMARK(BM_KitChannelFrameDirect);
