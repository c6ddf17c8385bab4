// Clips made at run time and fed by the installed reader (the managed PCM callbacks in the player): streamed and read
// whole, heard through a source; a reader that fails or gives too few samples is heard as silence and logged once per
// clip; bad facts are refused; and a clip that goes while the mixing thread is inside its reader is not read after.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include "Runtime/Audio/Tests/AudioTestSupport.h"

namespace
{
// What the installed reader does; one per test, reached through a static since the reader is a plain function.
struct ReaderScript
{
    enum class Gives
    {
        kAll,
        kHalf,
        kRaises
    } gives = Gives::kAll;
    float level = 0.5f;
    std::atomic<int> reads{0};
    std::atomic<int> moves{0};
    // When set, the first read announces itself and waits until the test has started taking the clip away.
    std::atomic<bool> holdFirstRead{false};
    std::atomic<bool> entered{false};
    std::atomic<bool> clipGoing{false};
    std::atomic<bool> clipGoneWhileRead{false};
    std::atomic<bool> clipDestroyed{false};
};
ReaderScript* s_Script = nullptr;

int64_t ScriptedRead(AudioClip& clip, float* samples, uint32_t count)
{
    ReaderScript& script = *s_Script;
    ++script.reads;
    if (script.clipDestroyed)
        script.clipGoneWhileRead = true;
    if (script.holdFirstRead.exchange(false))
    {
        script.entered = true;
        while (!script.clipGoing)
            std::this_thread::yield();
        // The main thread is now taking the clip away; it must wait for this read to end.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (script.clipDestroyed || clip.GetName() != "fed")
            script.clipGoneWhileRead = true;
    }
    if (script.gives == ReaderScript::Gives::kRaises)
        return -1;
    const uint32_t given = script.gives == ReaderScript::Gives::kHalf ? count / 2 : count;
    for (uint32_t i = 0; i < given; ++i)
        samples[i] = script.level;
    return given;
}

void ScriptedMove(AudioClip&, int32_t)
{
    ++s_Script->moves;
}

class AudioUserClipTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        s_Script = &m_Script;
        SetUserClipReader(UserClipReader{&ScriptedRead, &ScriptedMove});
    }
    void TearDown() override
    {
        AudioTest::TearDown();
        SetUserClipReader(UserClipReader{});
        s_Script = nullptr;
    }
    AudioClip* NewUserClip(bool stream, int32_t frames = 48000, int32_t channels = 1)
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        clip->SetObjectName("fed");
        m_Objects.push_back(clip);
        EXPECT_TRUE(clip->CreateUserSound(frames, channels, 48000, stream));
        return clip;
    }
    ReaderScript m_Script;
};

// A mono clip at 0.5 through a centred 2D source: 0.5 x cos(pi/4) on each side.
constexpr float kHeard = 0.35355339f;

TEST_F(AudioUserClipTest, StreamedAndWholeClipsAreHeardThroughASource)
{
    for (bool stream : {true, false})
    {
        m_Script.reads = 0;
        AudioClip* clip = NewUserClip(stream);
        EXPECT_TRUE(clip->IsUserCreated());
        EXPECT_EQ(clip->GetFrequency(), 48000);
        EXPECT_EQ(clip->GetSampleFrameCount(), 48000u) << stream;
        EXPECT_FLOAT_EQ(clip->GetLengthSeconds(), 1.0f) << stream;
        // A whole clip was read as it was made; a stream is read only as it plays.
        EXPECT_EQ(m_Script.reads > 0, !stream) << stream;
        const int readsBeforePlay = m_Script.reads;
        AudioSource* source = NewSource(clip);
        ASSERT_NE(source, nullptr);
        source->Play(0.0);
        Mix(1024);
        const std::vector<float> mix = Mix(2048);
        EXPECT_NEAR(Peak(mix, 0), kHeard, 1e-3f) << stream;
        EXPECT_NEAR(mix[2 * 1000 + 1], kHeard, 1e-3f) << stream;
        EXPECT_EQ(m_Script.reads > readsBeforePlay, stream) << stream;
        source->Stop(true);
        Mix(256);
    }
}

TEST_F(AudioUserClipTest, AFailingOrShortReaderIsHeardAsSilenceAndLoggedOncePerClip)
{
    struct Case
    {
        ReaderScript::Gives gives;
        const char* message;
    };
    const Case cases[] = {
        {ReaderScript::Gives::kRaises, "The PCM reader of AudioClip 'fed' raised an exception: its samples are played as silence."},
        {ReaderScript::Gives::kHalf, "The PCM reader of AudioClip 'fed' gave 2048 of 4096 samples: the rest is played as silence."},
    };
    for (const Case& c : cases)
    {
        m_Script.gives = c.gives;
        LogRecorder log;
        AudioClip* clip = NewUserClip(true);
        AudioSource* source = NewSource(clip);
        source->Play(0.0);
        // Each read is 4096 frames: a half read is heard for its first 2048 and silent for the rest.
        float heard = 0.0f;
        float secondHalf = 0.0f;
        for (int block = 0; block < 6; ++block)
        {
            const std::vector<float> mix = Mix(2048);
            (block % 2 == 0 ? heard : secondHalf) = std::max(block % 2 == 0 ? heard : secondHalf, Peak(mix, 0));
        }
        EXPECT_EQ(log.Count(c.message), 1) << c.message;
        EXPECT_EQ(log.entries.size(), 1u) << c.message;
        EXPECT_GT(m_Script.reads, 2) << c.message;
        EXPECT_EQ(secondHalf, 0.0f) << c.message;
        EXPECT_NEAR(heard, c.gives == ReaderScript::Gives::kHalf ? kHeard : 0.0f, 1e-3f) << c.message;
        source->Stop(true);
        Mix(256);
    }
}

TEST_F(AudioUserClipTest, FactsOutOfRangeAreRefusedWithTheirReason)
{
    struct Case
    {
        int32_t frames;
        int32_t channels;
        int32_t frequency;
        const char* message;
    };
    const Case cases[] = {
        {0, 1, 48000, "AudioClip.Create (bad): the length must be 1 to 691200000 sample frames, not 0."},
        {-5, 1, 48000, "AudioClip.Create (bad): the length must be 1 to 691200000 sample frames, not -5."},
        {100, 0, 48000, "AudioClip.Create (bad): the channel count must be 1 or 2, not 0."},
        {100, 6, 48000, "AudioClip.Create (bad): the channel count must be 1 or 2, not 6."},
        {100, 1, 0, "AudioClip.Create (bad): the frequency must be 1000 to 384000 Hz, not 0."},
    };
    for (const Case& c : cases)
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        clip->SetObjectName("bad");
        m_Objects.push_back(clip);
        LogRecorder log;
        EXPECT_FALSE(clip->CreateUserSound(c.frames, c.channels, c.frequency, true)) << c.message;
        EXPECT_EQ(log.Count(c.message), 1) << c.message;
        EXPECT_FALSE(clip->IsUserCreated()) << c.message;
        EXPECT_TRUE(clip->GetSoundHandle().IsNull()) << c.message;
    }
    EXPECT_EQ(m_Script.reads, 0);
}

// The mixing thread is inside the clip's reader when the main thread destroys the clip: the destruction waits for
// the read to end, and no read reaches the clip after it.
TEST_F(AudioUserClipTest, AClipDestroyedWhileItsReaderRunsIsNotReadAfter)
{
    AudioClip* clip = NewUserClip(true);
    AudioSource* source = NewSource(clip);
    source->Play(0.0);
    m_Script.holdFirstRead = true;
    std::thread mixing([&] {
        std::vector<float> out(2 * 2048);
        for (int block = 0; block < 4; ++block)
            m_Manager->RenderFrames(out.data(), 2048);
    });
    while (!m_Script.entered)
        std::this_thread::yield();
    m_Script.clipGoing = true;
    source->SetClip(nullptr);
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), clip));
    DeleteObjectNow(clip);
    m_Script.clipDestroyed = true;
    mixing.join();
    EXPECT_FALSE(m_Script.clipGoneWhileRead);
    const int reads = m_Script.reads;
    Mix(2048);
    EXPECT_EQ(m_Script.reads, reads);
}
}  // namespace
