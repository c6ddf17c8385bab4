#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <complex>
#include <thread>
#include "Classes/VideoLoader/AudioTapContext.h"
#include "Classes/VideoLoader/Tests/MediaLoaderTestSupport.h"
#include "Classes/VideoLoader/VideoAudioTrackTable.h"
#include "Platform/MediaKit/MediaAudioOutput.h"
#include "Runtime/Audio/AudioSourceVideoFeed.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Tools/MediaWriter/TestClipPattern.h"

using namespace MediaLoaderTesting;

namespace
{
std::string ThreeTrackClip()
{
    MediaWriter::ClipOptions options;
    options.frameCount = 30;
    options.audioTrackCount = 3;
    return ClipPath("three-tracks.mp4", options);
}

// The strength of one frequency in a run of samples (one channel of interleaved stereo).
double Strength(const std::vector<float>& stereo, int channel, double hz, int rate)
{
    std::complex<double> sum;
    size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i)
        sum += std::polar(static_cast<double>(stereo[2 * i + channel]), -2.0 * M_PI * hz * i / rate);
    return std::abs(sum) / static_cast<double>(frames);
}

TEST_F(MediaLoaderTest, OnlyTheTrackWithATargetGetsATapAndTheOthersAreDisabled)
{
    m_Owner.enabled = {false, true, false};
    m_Owner.targets = {false, true, false};
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string(ThreeTrackClip().c_str())));
    ASSERT_TRUE(PumpUntilReady(loader));
    ASSERT_EQ(loader.GetNumAudioTracks(), 3);
    const auto& taps = loader.GetAudioTaps();
    EXPECT_FALSE(taps[0]);
    EXPECT_TRUE(taps[1]);
    EXPECT_FALSE(taps[2]);
    EXPECT_EQ(m_Owner.feedTracks, std::vector<uint16_t>{1});
    auto audio = loader.GetPlayerItem()->Asset().TracksWithMediaType(MediaKit::MediaType::kAudio);
    EXPECT_FALSE(loader.GetPlayerItem()->IsTrackEnabled(*audio[0]));
    EXPECT_TRUE(loader.GetPlayerItem()->IsTrackEnabled(*audio[1]));
    EXPECT_FALSE(loader.GetPlayerItem()->IsTrackEnabled(*audio[2]));
    // No direct output was asked for.
    EXPECT_EQ(loader.GetDirectAudioVolume(0), 0.0f);
}

TEST_F(MediaLoaderTest, DirectVolumesSurviveMutingAndEveryChangeKeepsTheOtherTracksTaps)
{
    m_Owner.enabled = {true, true, true};
    m_Owner.targets = {false, true, false};
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string(ThreeTrackClip().c_str())));
    ASSERT_TRUE(PumpUntilReady(loader));
    EXPECT_EQ(loader.GetDirectAudioVolume(0), 1.0f);
    EXPECT_FALSE(loader.GetDirectAudioMute(0));
    EXPECT_FALSE(loader.GetDirectAudioMute(7));
    int changes = loader.GetPlayerItem()->AudioMixChanges();
    loader.SetDirectAudioMute(true, 0);
    loader.SetDirectAudioVolume(0.25f, 0);  // stored while muted: the mix stays
    EXPECT_EQ(loader.GetPlayerItem()->AudioMixChanges(), changes + 1);
    EXPECT_TRUE(loader.GetDirectAudioMute(0));
    EXPECT_EQ(loader.GetDirectAudioVolume(0), 0.25f);
    loader.SetDirectAudioMute(false, 0);
    const auto& parameters = loader.GetPlayerItem()->AudioMix()->inputParameters;
    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[0].volume, 0.25f);
    EXPECT_TRUE(parameters[1].audioTapProcessor);  // the routed track keeps its tap
    EXPECT_EQ(parameters[2].volume, 1.0f);
}

TEST_F(MediaLoaderTest, ATappedTrackWritesTheClipsToneToTheOwnerUntilStopOutput)
{
    m_Owner.enabled = {true};
    m_Owner.targets = {true};
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
    ASSERT_TRUE(PumpUntilReady(loader));
    loader.Play();
    for (int i = 0; i < 30; ++i)
    {
        loader.Update();
        HostRunLoop::RunOnce();
    }
    // About a second of sound, the left channel at 440 Hz and the right at 660 Hz.
    EXPECT_GT(m_Owner.framesWritten, 40000u);
    std::vector<float> middle(m_Owner.samples.begin() + 2 * 4800, m_Owner.samples.begin() + 2 * 4800 + 2 * 9600);
    EXPECT_GT(Strength(middle, 0, 440.0, 48000), 0.2);
    EXPECT_LT(Strength(middle, 0, 660.0, 48000), 0.02);
    EXPECT_GT(Strength(middle, 1, 660.0, 48000), 0.2);

    std::shared_ptr<MediaKit::MediaAudioTap> tap = loader.GetAudioTaps()[0];
    loader.StopOutput();
    uint32_t before = m_Owner.framesWritten;
    // A slice processed after the stop is still taken from the platform but reaches no one.
    std::vector<float> left(256, 0.5f), right(256, 0.5f);
    int left_to_render = tap->ProcessSlice(1024, 2, 256, [&](MediaKit::MediaAudioBufferList& list, int) {
        list.bufferCount = 2;
        list.buffers[0] = {left.data(), 1024};
        list.buffers[1] = {right.data(), 1024};
        return true;
    });
    EXPECT_EQ(left_to_render, 0);
    EXPECT_EQ(m_Owner.framesWritten, before);
}

// An owner that also counts its slices in a relaxed counter, which the main thread may watch without ordering
// anything.
struct CountingOwner final : RecordingOwner
{
    bool WriteAudioTrackSamples(uint16_t track, const float* data, uint32_t frames) override
    {
        RecordingOwner::WriteAudioTrackSamples(track, data, frames);
        slices.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    std::atomic<int> slices{0};
};

// The platform may run a tap's process on an audio thread of its own while the main thread stops the output and
// then lets the owner go (here: writes over its record as freeing it would). The threads are ordered only through
// relaxed flags, so nothing but the tap's stopped and busy marks orders the owner's accesses: the thread sanitizer
// reports a race if StopOutput returns while a slice may still be writing to the owner.
TEST_F(MediaLoaderTest, ATapProcessedOnAnotherThreadNeverReachesTheOwnerOnceStopOutputReturns)
{
    CountingOwner owner;
    owner.enabled = {true};
    owner.targets = {true};
    m_Priv.playback = &owner;
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
    ASSERT_TRUE(PumpUntilReady(loader));
    std::shared_ptr<MediaKit::MediaAudioTap> tap = loader.GetAudioTaps()[0];
    ASSERT_TRUE(tap);
    std::atomic<int> processed{0};
    std::atomic<bool> stop{false};
    std::thread audioThread([&] {
        std::vector<float> left(256, 0.5f), right(256, -0.5f);
        while (!stop.load(std::memory_order_relaxed))
        {
            tap->ProcessSlice(1024, 2, 256, [&](MediaKit::MediaAudioBufferList& list, int) {
                list.bufferCount = 2;
                list.buffers[0] = {left.data(), 1024};
                list.buffers[1] = {right.data(), 1024};
                return true;
            });
            processed.fetch_add(1, std::memory_order_relaxed);
        }
    });
    while (owner.slices.load(std::memory_order_relaxed) == 0)
        std::this_thread::yield();
    loader.StopOutput();
    const uint32_t taken = owner.framesWritten;
    owner.framesWritten = 0;
    owner.samples.clear();
    const int stoppedAt = processed.load(std::memory_order_relaxed);
    while (processed.load(std::memory_order_relaxed) < stoppedAt + 100)
        std::this_thread::yield();
    stop.store(true, std::memory_order_relaxed);
    audioThread.join();
    EXPECT_GT(taken, 0u);
    EXPECT_EQ(taken % 256, 0u);
    EXPECT_EQ(owner.framesWritten, 0u) << "a slice reached the owner after StopOutput returned";
    EXPECT_TRUE(owner.samples.empty());
}

// The direct output's streams, recorded: what the player would hand the engine's mixer.
struct RecordedOutput
{
    int channels = 0;
    int rate = 0;
    int streams = 0;
    std::vector<float> samples;
};

class RecordingStream : public MediaKit::MediaAudioOutputStream
{
public:
    explicit RecordingStream(RecordedOutput& out) : m_Out(out) {}
    bool Write(const float* interleaved, int frames) override
    {
        m_Out.samples.insert(m_Out.samples.end(), interleaved, interleaved + frames * m_Out.channels);
        return true;
    }

private:
    RecordedOutput& m_Out;
};

class DirectOutputTest : public MediaLoaderTest
{
protected:
    void SetUp() override
    {
        MediaLoaderTest::SetUp();
        MediaKit::SetMediaAudioOutputFactory([this](int channels, int rate) -> std::unique_ptr<MediaKit::MediaAudioOutputStream> {
            m_Output.channels = channels;
            m_Output.rate = rate;
            ++m_Output.streams;
            return std::make_unique<RecordingStream>(m_Output);
        });
    }
    void TearDown() override
    {
        MediaKit::SetMediaAudioOutputFactory(nullptr);
        MediaLoaderTest::TearDown();
    }
    // The bars clip's one track, tapped for the owner or left to the direct output; null when it does not get ready.
    std::unique_ptr<AVFoundationMediaLoader> OpenBars(bool tapped)
    {
        m_Owner = RecordingOwner();
        m_Owner.enabled = {true};
        m_Owner.targets = {tapped};
        auto loader = std::make_unique<AVFoundationMediaLoader>(&m_Priv, false);
        if (!loader->OpenWithURL(core::string(BarsClip().c_str())) || !PumpUntilReady(*loader))
            return nullptr;
        return loader;
    }
    // Plays `passes` frames of the 30 fps clock.
    static void PlayFor(AVFoundationMediaLoader& loader, int passes)
    {
        for (int i = 0; i < passes; ++i)
        {
            loader.Update();
            HostRunLoop::RunOnce();
        }
    }
    RecordedOutput m_Output;
};

TEST_F(DirectOutputTest, ATrackWithoutATargetIsHeardThroughTheDirectOutputAtItsVolume)
{
    struct Case
    {
        float volume;
        bool mute;
        double expected440;
    };
    // The writer's tone has an amplitude of one half: its strength at 440 Hz is half of that.
    const Case cases[] = {{1.0f, false, 0.25}, {0.25f, false, 0.0625}, {0.5f, true, 0.0}};
    for (const Case& c : cases)
    {
        m_Output = RecordedOutput();
        std::unique_ptr<AVFoundationMediaLoader> opened = OpenBars(false);
        ASSERT_TRUE(opened);
        AVFoundationMediaLoader& loader = *opened;
        loader.SetDirectAudioVolume(c.volume, 0);
        loader.SetDirectAudioMute(c.mute, 0);
        loader.Play();
        PlayFor(loader, 30);
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " mute " << c.mute);
        EXPECT_EQ(m_Output.streams, 1);
        EXPECT_EQ(m_Output.channels, 2);
        EXPECT_EQ(m_Output.rate, 48000);
        EXPECT_EQ(m_Owner.framesWritten, 0u);  // nothing went to the engine's feed
        ASSERT_GT(m_Output.samples.size(), 2u * 40000);
        std::vector<float> middle(m_Output.samples.begin() + 2 * 4800, m_Output.samples.begin() + 2 * 14400);
        EXPECT_NEAR(Strength(middle, 0, 440.0, 48000), c.expected440, 0.02);
        EXPECT_NEAR(Strength(middle, 1, 660.0, 48000), c.expected440, 0.02);
        loader.Close();
    }
}

TEST_F(DirectOutputTest, ATappedTrackIsNotPlayedDirectlyAsWell)
{
    std::unique_ptr<AVFoundationMediaLoader> opened = OpenBars(true);
    ASSERT_TRUE(opened);
    AVFoundationMediaLoader& loader = *opened;
    loader.Play();
    PlayFor(loader, 15);
    EXPECT_GT(m_Owner.framesWritten, 20000u);
    EXPECT_EQ(m_Output.streams, 0);
    EXPECT_TRUE(m_Output.samples.empty());
}

TEST_F(DirectOutputTest, OtherRatesStretchTheSoundInTimeAndKeepItsPitch)
{
    struct Case
    {
        float rate;
        double clipSecondsPerSecond;
    };
    // Half a second of the clock at each rate: 24,000 frames of sound (plus the lead), whatever part of the clip.
    const Case cases[] = {{2.0f, 2.0}, {0.5f, 0.5}, {3.0f, 3.0}};
    for (const Case& c : cases)
    {
        std::unique_ptr<AVFoundationMediaLoader> opened = OpenBars(true);
        ASSERT_TRUE(opened);
        AVFoundationMediaLoader& loader = *opened;
        loader.SetPlaybackRate(c.rate);
        loader.Play();
        PlayFor(loader, 3);  // the rate change's seek settles
        uint32_t before = m_Owner.framesWritten;
        PlayFor(loader, 15);
        SCOPED_TRACE(testing::Message() << "rate " << c.rate);
        EXPECT_NEAR(static_cast<double>(m_Owner.framesWritten - before), 24000.0, 1200.0);
        ASSERT_GT(m_Owner.samples.size(), 2u * 16000);
        std::vector<float> part(m_Owner.samples.end() - 2 * 12000, m_Owner.samples.end());
        EXPECT_GT(Strength(part, 0, 440.0, 48000), 0.15);
        EXPECT_LT(Strength(part, 0, 440.0 * c.clipSecondsPerSecond, 48000), 0.03);
        EXPECT_GT(Strength(part, 1, 660.0, 48000), 0.15);
        loader.Close();
    }
}

TEST_F(DirectOutputTest, BackwardsPlaysNoSound)
{
    std::unique_ptr<AVFoundationMediaLoader> opened = OpenBars(true);
    ASSERT_TRUE(opened);
    AVFoundationMediaLoader& loader = *opened;
    loader.SeekTo(MediaKit::MediaTimeMakeWithSeconds(1.5, 600));
    PlayFor(loader, 2);
    loader.SetPlaybackRate(-1.0f);
    loader.Play();
    PlayFor(loader, 15);
    EXPECT_EQ(m_Owner.framesWritten, 0u);
}

// The strength of one frequency in one channel of interleaved samples, over frames [first, first + count).
double ChannelStrength(const std::vector<float>& samples, int channels, int channel, double hz, size_t first, size_t count)
{
    std::complex<double> sum;
    for (size_t i = 0; i < count; ++i)
        sum += std::polar(static_cast<double>(samples[(first + i) * channels + channel]), -2.0 * M_PI * hz * i / 48000.0);
    return std::abs(sum) / static_cast<double>(count);
}

TEST_F(DirectOutputTest, TracksOfAnyChannelCountReachTheTapOrTheDirectOutputWithTheCountTheLoaderTells)
{
    for (int channels : {1, 2, 6, 8, 9, 12, 24})
        for (bool tapped : {true, false})
        {
            SCOPED_TRACE(testing::Message() << channels << " channels, " << (tapped ? "tapped" : "direct"));
            MediaWriter::ClipOptions options;
            options.frameCount = 30;
            options.audioChannels = channels;
            const std::string clip = ClipPath("channels-" + std::to_string(channels) + ".mov", options);
            m_Owner = RecordingOwner();
            m_Owner.enabled = {true};
            m_Owner.targets = {tapped};
            m_Output = RecordedOutput();
            LogRecorder log;
            AVFoundationMediaLoader loader(&m_Priv, false);
            ASSERT_TRUE(loader.OpenWithURL(core::string(clip.c_str())));
            ASSERT_TRUE(PumpUntilReady(loader));
            loader.Play();
            PlayFor(loader, 15);
            const int played = std::min(channels, MediaKit::kMediaAudioMaxChannels);
            EXPECT_EQ(loader.GetNumAudioChannels(0), played);
            const std::vector<float>& samples = tapped ? m_Owner.samples : m_Output.samples;
            if (tapped)
            {
                ASSERT_EQ(m_Owner.feedChannels.size(), 1u);
                EXPECT_EQ(m_Owner.feedChannels[0], played);
                EXPECT_EQ(m_Output.streams, 0);
            }
            else
            {
                EXPECT_EQ(m_Output.streams, 1);
                EXPECT_EQ(m_Output.channels, played);
            }
            ASSERT_GT(samples.size(), static_cast<size_t>(played) * 14400);
            // The first channel carries the first source channel's tone at its share of the down-mix.
            const int shares = (channels + played - 1) / played;
            EXPECT_NEAR(ChannelStrength(samples, played, 0, MediaWriter::ToneFrequency(0), 4800, 9600), 0.25 / shares, 0.03);
            // A down-mixed clip says so once, naming the clip; others say nothing of it.
            EXPECT_EQ(log.Count("down-mixed"), channels > played ? 1u : 0u) << log.text();
            if (channels > played)
            {
                EXPECT_TRUE(log.Contains(clip.c_str())) << log.text();
            }
            loader.Close();
        }
}

TEST_F(MediaLoaderTest, AnAudioTrackOfTooManyChannelsIsRefusedWithAnErrorNamingTheClipAndThePicturesPlay)
{
    MediaWriter::ClipOptions options;
    options.frameCount = 15;
    options.audioChannels = MediaKit::kMediaAudioMaxSourceChannels + 1;
    const std::string clip = ClipPath("channels-refused.mov", options);
    m_Owner.enabled = {true};
    m_Owner.targets = {true};
    LogCapture log;
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string(clip.c_str())));
    ASSERT_TRUE(PumpUntilReady(loader));
    EXPECT_EQ(loader.GetNumAudioTracks(), 0);
    EXPECT_TRUE(m_Owner.feedTracks.empty());
    size_t refusals = 0;
    for (const CapturedLogEntry& entry : log.Lines())
        if (entry.message.find("65 channels") != std::string::npos)
        {
            ++refusals;
            EXPECT_EQ(entry.mode, kLogModeError);
            EXPECT_NE(entry.message.find("Video \"file://" + clip + "\""), std::string::npos) << entry.message;
            EXPECT_NE(entry.message.find("it is not played"), std::string::npos) << entry.message;
        }
    EXPECT_EQ(refusals, 1u);
    loader.Play();
    Pump(5);
    EXPECT_TRUE(loader.CopyPixelBufferForItemTime(loader.GetCurrentTime())) << "the pictures play without the sound";
}

TEST(VideoFeedWriteTest, AFullRingDropsWhatDoesNotFitAndSaysHowManyFrames)
{
    AudioSourceVideoFeed* feed = new AudioSourceVideoFeed();
    std::vector<uint8_t> storage(8192);
    feed->ring.buffer = storage.data();
    feed->ring.capacity = 8192;
    feed->ring.written = 4096;
    std::vector<float> slice(2000, 0.25f);
    LogRecorder log;
    EXPECT_TRUE(WriteVideoFeedSamples(feed, 2, slice.data(), 1000));
    EXPECT_EQ(log.Count("VideoPlayback audio buffer overflow.  488 sample frames discarded."), 1u);
    EXPECT_EQ(feed->ring.written.load(), 8192u);
    // Once the source let go, writes are refused without a word.
    log.Clear();
    feed->released = true;
    EXPECT_FALSE(WriteVideoFeedSamples(feed, 2, slice.data(), 10));
    EXPECT_FALSE(WriteVideoFeedSamples(nullptr, 2, slice.data(), 10));
    EXPECT_TRUE(log.text().empty());
    delete feed;
}

TEST(VideoFeedWriteTest, TheTableAsksNothingOfTracksItDoesNotHold)
{
    VideoAudioTrackTable table;
    table.SetTrack(1, nullptr, true);
    EXPECT_FALSE(table.HasAudioTrackTarget(0));
    EXPECT_TRUE(table.IsAudioTrackEnabled(1));
    EXPECT_FALSE(table.HasAudioTrackTarget(1));
    EXPECT_FALSE(table.IsAudioTrackEnabled(5));
    EXPECT_TRUE(table.SetupAudioTrackFeed(1, 2, 0));
    EXPECT_EQ(table.Track(1)->channels, 0);
    EXPECT_TRUE(table.SetupAudioTrackFeed(1, 2, 48000));
    EXPECT_EQ(table.Track(1)->channels, 2);
    float sample = 0;
    EXPECT_FALSE(table.WriteAudioTrackSamples(1, &sample, 1));
    EXPECT_FALSE(table.WriteAudioTrackSamples(9, &sample, 1));
}
}  // namespace
