#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Platform/AudioKit/AudioKitSystem.h"

using namespace AudioKit;

namespace
{
// The loopback device carries the kit's mix unchanged: a float stereo stream on a 48 kHz float loopback device
// reads back sample for sample, so pan and gain stay the kit's.
TEST(AudioKitLoopback, ReadsTheKitsMixBackSampleForSample)
{
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOk);
    system->setOutput(OutputType::kLoopback);
    ASSERT_EQ(system->init(8), kOk);
    ASSERT_EQ(system->ActiveOutput(), OutputType::kLoopback);
    std::vector<float> noise(48000);
    uint32_t state = 12345;
    for (float& value : noise)
    {
        state = state * 1664525u + 1013904223u;
        value = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    }
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSoundFromFrames(noise.data(), 48000, 1, 48000, kModeLoopOff, &sound), kOk);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, nullptr, false, &channel), kOk);
    channel->setPan(0.3f);
    channel->setVolume(0.7f);
    std::vector<float> rendered(4096 * 2);
    ASSERT_EQ(system->renderOutput(rendered.data(), 4096), kOk);
    PanGains law = MonoPanGains(0.3f);
    int mismatches = 0;
    for (size_t i = 0; i < 4096; ++i)
    {
        mismatches += std::fabs(rendered[2 * i] - noise[i] * 0.7f * law.left) > 1e-6f;
        mismatches += std::fabs(rendered[2 * i + 1] - noise[i] * 0.7f * law.right) > 1e-6f;
    }
    EXPECT_EQ(mismatches, 0);
    system->release();
}
}  // namespace
