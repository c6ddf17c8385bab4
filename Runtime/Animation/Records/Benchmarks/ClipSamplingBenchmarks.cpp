// Sampling a streamed clip of 100 curves forwards over 1,000 frames, against evaluating the same keys directly as
// Hermite segments per curve (the curves' keys with their slopes, a moving segment index per curve).
#include "Runtime/Animation/Records/ClipCurveSampling.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
using namespace movrel;

constexpr uint32_t kCurves = 100;
constexpr int kFrames = 1000;
// 101 keys at 10-frame spacing put the last key at frame 1000, one past the last sampled frame
// 999, so every sample falls inside a segment.
constexpr int kKeysPerCurve = 101; // a key every 10 frames
constexpr float kFrameTime = 1.0f / 30.0f;

// The slope is in value units per second and serves both as the outgoing and the incoming tangent
// of the key.
struct Key
{
    float time;
    float value;
    float slope;
};

std::vector<std::vector<Key>> MakeKeys()
{
    std::vector<std::vector<Key>> curves(kCurves);
    for (uint32_t c = 0; c < kCurves; ++c)
        for (int k = 0; k < kKeysPerCurve; ++k)
            curves[c].push_back(Key{k * 10 * kFrameTime, float((k * 7 + c) % 13), float((k + c) % 5) - 2.0f});
    return curves;
}

// The Hermite segment from key a to key b as the cubic a N^3 + b N^2 + c N + d of the stream.
StreamedKey Segment(uint32_t curve, const Key& a, const Key& b)
{
    const float dt = b.time - a.time;
    // Slopes are scaled to the unit interval to form the cubic, and the powers of dt below turn it
    // back into one over seconds since key a. With values 1 and 3, flat slopes and dt 0.5, c3 is
    // -4 and c2 is 6, giving coefficients -32, 24, 0, 1; at 0.5 s they yield -4 + 6 + 1 = 3.
    const float m0 = a.slope * dt, m1 = b.slope * dt;
    const float c3 = 2 * a.value + m0 - 2 * b.value + m1;
    const float c2 = -3 * a.value - 2 * m0 + 3 * b.value - m1;
    return StreamedKey{curve, c3 / (dt * dt * dt), c2 / (dt * dt), m0 / dt, a.value};
}

std::vector<uint32_t> MakeStream(const std::vector<std::vector<Key>>& curves)
{
    // Each block is a time, a key count and five words per curve. 100 blocks of 502 words and a
    // closing pair make 50,202 words.
    std::vector<uint32_t> words;
    auto put = [&words](const void* value) {
        uint32_t word;
        // Copies the bits, so floats and integers can share one word stream without breaking
        // aliasing rules.
        std::memcpy(&word, value, 4);
        words.push_back(word);
    };
    for (int k = 0; k + 1 < kKeysPerCurve; ++k)
    {
        const float time = curves[0][k].time;
        const int32_t count = kCurves;
        put(&time);
        put(&count);
        for (uint32_t c = 0; c < kCurves; ++c)
        {
            const StreamedKey key = Segment(c, curves[c][k], curves[c][k + 1]);
            put(&key.curve);
            put(&key.a);
            put(&key.b);
            put(&key.c);
            put(&key.d);
        }
    }
    // The closing block has no keys, and its time lies far beyond the last sampled time of about
    // 33.3 s.
    const float end = 1e9f;
    const int32_t none = 0;
    put(&end);
    put(&none);
    return words;
}

void BM_SampleStreamedClipForwards(benchmark::State& state)
{
    const std::vector<std::vector<Key>> keys = MakeKeys();
    std::vector<uint32_t> stream = MakeStream(keys);
    ClipCurveData curves;
    curves.stream.count = static_cast<uint32_t>(stream.size());
    // Points into the vector, which must stay alive and unresized while the clip is sampled.
    curves.stream.data = stream.data();
    curves.streamedCurveCount = kCurves;
    memory::MovrelAllocator allocator(kMemAnimation);
    ClipMemory* memory = CreateClipMemory(curves, kCurves, allocator);
    ClipOutput* output = CreateClipOutput(curves, allocator);
    for (auto _ : state)
    {
        // The same clip memory serves every iteration, so each pass after the first begins with
        // one jump back from frame 999 to frame 0.
        for (int f = 0; f < kFrames; ++f)
        {
            SampleClipCurves(curves, *memory, *output, f * kFrameTime);
            benchmark::DoNotOptimize(output->values[f % kCurves]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kCurves);
    DestroyClipOutput(output, allocator);
    DestroyClipMemory(memory, allocator);
}
BENCHMARK(BM_SampleStreamedClipForwards);

void BM_HermiteKeysPerCurve(benchmark::State& state)
{
    const std::vector<std::vector<Key>> keys = MakeKeys();
    std::vector<int> segment(kCurves);
    std::vector<float> output(kCurves);
    for (auto _ : state)
    {
        // The segment index only moves forward, so it must go back to the start before time
        // restarts at 0.
        std::fill(segment.begin(), segment.end(), 0);
        for (int f = 0; f < kFrames; ++f)
        {
            const float t = f * kFrameTime;
            for (uint32_t c = 0; c < kCurves; ++c)
            {
                const std::vector<Key>& curve = keys[c];
                int& s = segment[c];
                // The bound keeps s + 1 a valid key, so s stops at 99. At frame 25 the loop stops
                // at s = 2, between the keys of frames 20 and 30.
                while (s + 2 < kKeysPerCurve && curve[s + 1].time <= t)
                    ++s;
                const Key& a = curve[s];
                const Key& b = curve[s + 1];
                const float dt = b.time - a.time;
                const float u = (t - a.time) / dt;
                const float u2 = u * u, u3 = u2 * u;
                // The four Hermite basis functions in u, which runs from 0 at key a to 1 at key b;
                // slopes are multiplied by dt because u is not in seconds.
                output[c] = (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * a.slope * dt +
                            (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * b.slope * dt;
            }
            benchmark::DoNotOptimize(output[f % kCurves]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kCurves);
}
BENCHMARK(BM_HermiteKeysPerCurve);
} // namespace
