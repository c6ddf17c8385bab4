#include "Runtime/Audio/Tests/AudioTestSupport.h"

namespace
{
class AudioScheduleTest : public AudioTest
{
protected:
    // Mixes until tick `until` and answers the DSP tick of the first sound, or 0 when there was none.
    uint64_t OnsetUntil(uint64_t until)
    {
        while (m_Manager->GetDSPClock() < until)
        {
            const uint64_t clock = m_Manager->GetDSPClock();
            const uint32_t frames = static_cast<uint32_t>(std::min<uint64_t>(4800, until - clock));
            const std::vector<float> mix = Mix(frames);
            for (uint32_t i = 0; i < frames; ++i)
                if (mix[2 * i] != 0.0f)
                    return clock + i;
        }
        return 0;
    }
    void PauseListenerFor(uint32_t frames)
    {
        m_Manager->SetListenerPause(true);
        Mix(frames);
        m_Manager->SetListenerPause(false);
    }
};

// Times of the pause-free clock count the pauses so far; negative times are delays from now; 0 starts at once.
TEST_F(AudioScheduleTest, ScheduledTimesFallOnThePauseFreeClockOrAfterNow)
{
    struct Case
    {
        double time;
        uint64_t onset;
    };
    // After 4800 ticks of play and a 0.5 s pause the clock stands at 28800.
    const Case cases[] = {{2.5, 120000u + 24000u}, {-0.25, 28800u + 12000u}, {0.0, 28800u}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_Manager->InitializeAudio(AudioKit::OutputType::kNoSound));
        std::vector<float> ones(48000 * 4, 1.0f);
        AudioSource* source = NewSource(NewClip(ones, 48000));
        Mix(4800);
        PauseListenerFor(24000);
        ASSERT_EQ(m_Manager->GetPausedDSPTicks(), 24000u);
        source->Play(0.0);
        m_Manager->ScheduleSource(source, c.time);
        m_Manager->ProcessScheduledSources();
        EXPECT_EQ(OnsetUntil(200000), c.onset) << c.time;
    }
}

TEST_F(AudioScheduleTest, AListenerPauseBeforeADelayedStartMovesItByThePausedTicks)
{
    std::vector<float> ones(48000, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    Mix(1600);
    source->Play(1.0);
    Mix(1600 * 5);
    PauseListenerFor(1600 * 15);
    EXPECT_EQ(OnsetUntil(200000), 1600u + 48000u + 24000u);
}

TEST_F(AudioScheduleTest, APauseAfterTheStartHoldsThePlayingChannelWithoutMovingItsStart)
{
    std::vector<float> ones(48000, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    source->Play(0.1);
    EXPECT_EQ(OnsetUntil(20000), 4800u);
    PauseListenerFor(9600);
    // It plays on at once, where it was.
    const std::vector<float> mix = Mix(100);
    EXPECT_GT(mix[0], 0.5f);
}

// A sound still loading keeps its scheduled start and gets it with its kit channel.
TEST_F(AudioScheduleTest, AWaitingChannelKeepsItsScheduledStart)
{
    std::vector<float> ones(48000, 1.0f);
    AudioClip* clip = NewClip(ones, 48000);
    clip->SetLoadInBackground(true);
    AudioSource* source = NewSource(clip);
    source->Play(0.5);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(OnsetUntil(48000), 24000u);
}
}  // namespace
