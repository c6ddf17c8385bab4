#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include "Classes/VideoLoader/Tests/MediaLoaderTestSupport.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Tools/MediaWriter/TestClipPattern.h"

using namespace MediaLoaderTesting;
using MediaKit::MediaTimeGetSeconds;
using MediaKit::MediaTimeMakeWithSeconds;

namespace
{
TEST_F(MediaLoaderTest, AClipFileBecomesReadyWithItsTracksPropertiesAndFrames)
{
    AVFoundationMediaLoader loader(&m_Priv, false);
    int ready = 0;
    EXPECT_EQ(loader.GetTimeScale(), 1000000000);
    ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
    loader.SetReadyCallback(&CountCall, &ready);
    ASSERT_TRUE(PumpUntilReady(loader));
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(loader.GetWidth(), 320u);
    EXPECT_EQ(loader.GetHeight(), 180u);
    EXPECT_NEAR(loader.GetFrameRate(), 30.0, 1e-6);
    EXPECT_NEAR(loader.GetDuration(), 2.0, 0.05);
    EXPECT_EQ(loader.GetPixelFormat(), 0);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 1);
    EXPECT_EQ(loader.GetNumAudioTracks(), 1);
    EXPECT_EQ(loader.GetNumAudioChannels(0), 2);
    EXPECT_EQ(loader.GetNumAudioChannels(1), 0);
    MediaKit::MediaPixelBufferRef frame = loader.CopyPixelBufferForItemTime(MediaTimeMakeWithSeconds(0.5, 600));
    ASSERT_TRUE(frame);
    MediaWriter::BarColour want = MediaWriter::ColourOfBar(3, 15, 30);
    const uint8_t* bgra = frame->Pixel(MediaWriter::CentreColumnOfBar(3, 320), 90);
    EXPECT_NEAR(bgra[2], want.r, 12);
    EXPECT_NEAR(bgra[1], want.g, 12);
    EXPECT_NEAR(bgra[0], want.b, 12);
    // The same time again is no new frame.
    EXPECT_FALSE(loader.CopyPixelBufferForItemTime(MediaTimeMakeWithSeconds(0.5, 600)));
}

TEST_F(MediaLoaderTest, OpeningChoosesKeysBySchemeAndDropsAFileSchemeInAnyCase)
{
    struct Case
    {
        std::string text;
        int keys;
        bool ready;
    };
    Case cases[] = {
        {"HTTPS://example.invalid/clip.mp4", 2, false},
        {"file://" + BarsClip(), 3, true},
        {"FILE://" + BarsClip(), 3, true},
        {BarsClip(), 3, true},
    };
    for (const Case& c : cases)
    {
        AVFoundationMediaLoader loader(&m_Priv, false);
        ASSERT_TRUE(loader.OpenWithURL(core::string(c.text.c_str()))) << c.text;
        EXPECT_EQ(loader.LastKeyCount(), c.keys) << c.text;
        EXPECT_EQ(PumpUntilReady(loader), c.ready) << c.text;
    }
}

TEST_F(MediaLoaderTest, BadOpensFailWithStatusTwoAndLeaveNothingOpen)
{
    AVFoundationMediaLoader loader(&m_Priv, false);
    EXPECT_FALSE(loader.OpenWithURL(core::string("")));
    EXPECT_EQ(loader.GetStatus(), 2);
    // A region of a file, then a second one while the first provider exists.
    loader.Close();
    ASSERT_TRUE(loader.OpenWithFile(core::string(BarsClip().c_str()), 0, 0));
    EXPECT_EQ(loader.GetStatus(), 0);
    EXPECT_FALSE(loader.OpenWithFile(core::string(BarsClip().c_str()), 0, 0));
    EXPECT_EQ(loader.GetStatus(), 2);
    EXPECT_FALSE(PumpUntilReady(loader, 5));
    // A region past the file's end and a missing file.
    EXPECT_FALSE(loader.OpenWithFile(core::string(BarsClip().c_str()), 1ull << 40, 0));
    EXPECT_EQ(loader.GetStatus(), 2);
    EXPECT_FALSE(loader.OpenWithFile(core::string("/nonexistent/clip.mp4"), 0, 0));
}

TEST_F(MediaLoaderTest, ARegionOfAFilePlaysThroughThePrivateScheme)
{
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithFile(core::string(BarsClip().c_str()), 0, 0));
    ASSERT_TRUE(PumpUntilReady(loader));
    EXPECT_EQ(loader.GetWidth(), 320u);
    EXPECT_TRUE(loader.CopyPixelBufferForItemTime(MediaTimeMakeWithSeconds(1.0, 600)));
    loader.Close();
    EXPECT_FALSE(loader.IsReady());
}

TEST_F(MediaLoaderTest, FiveFailedTracksLoadsGiveOneReportAndFourAreRetriedAway)
{
    for (int failures : {4, 5, 9})
    {
        std::vector<std::string> errors;
        MediaKit::GetMediaFaultHook().failTracksLoads = failures;
        AVFoundationMediaLoader loader(&m_Priv, false);
        ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
        loader.SetErrorCallback(&RecordError, &errors);
        bool ready = PumpUntilReady(loader, 30);
        size_t reports = 0;
        for (const std::string& e : errors)
            reports += e.find("Player failed to load \"") == 0 ? 1 : 0;
        EXPECT_EQ(ready, failures < 5) << failures;
        EXPECT_EQ(reports, failures < 5 ? 0u : 1u) << failures;
        EXPECT_EQ(loader.GetStatus(), failures < 5 ? 0 : 2) << failures;
        MediaKit::ResetMediaFaultHook();
    }
}

// The platform may refuse the item, the player or the video output: each is reported once with its message (the
// clip named by its absolute URL), the clip never becomes ready and the status stays as it was.
TEST_F(MediaLoaderTest, ARefusedItemPlayerOrOutputIsReportedAndTheClipNeverReady)
{
    struct Case
    {
        std::atomic<int> MediaKit::MediaFaultHook::*fault;
        std::string message;
    };
    const std::string url = BarsClip();
    const Case cases[] = {
        {&MediaKit::MediaFaultHook::failItems, "Player failed to create playback item for [file://" + url + "]"},
        {&MediaKit::MediaFaultHook::failPlayers, "Player failed to initialize with [file://" + url + "]"},
        {&MediaKit::MediaFaultHook::failOutputs, "Player failed to create video output."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        std::vector<std::string> errors;
        (MediaKit::GetMediaFaultHook().*c.fault) = 1;
        AVFoundationMediaLoader loader(&m_Priv, false);
        ASSERT_TRUE(loader.OpenWithURL(core::string(url.c_str())));
        loader.SetErrorCallback(&RecordError, &errors);
        EXPECT_FALSE(PumpUntilReady(loader, 10));
        EXPECT_EQ(errors, std::vector<std::string>{c.message});
        EXPECT_EQ(loader.GetStatus(), 0);
        loader.Close();
        MediaKit::ResetMediaFaultHook();
    }
}

TEST_F(MediaLoaderTest, PlayBeforeReadyStartsAtRateOneOnceConfigured)
{
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
    loader.SetLoop(true);  // before ready: no effect
    loader.Play();
    EXPECT_FALSE(loader.IsPlaying());
    ASSERT_TRUE(PumpUntilReady(loader));
    EXPECT_FALSE(loader.GetLoop());
    Pump(2);  // the seek's completion
    EXPECT_TRUE(loader.IsPlaying());
    EXPECT_EQ(loader.GetPlaybackRate(), 1.0f);
    EXPECT_EQ(loader.GetPlayer()->Rate(), 1.0f);
    double before = MediaTimeGetSeconds(loader.GetCurrentTime());
    Pump(15);
    EXPECT_NEAR(MediaTimeGetSeconds(loader.GetCurrentTime()) - before, 0.5, 1e-6);
}

TEST_F(MediaLoaderTest, StopClearsAStoredSeekCallbackAndPausedRateChangesOnlyStore)
{
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
    ASSERT_TRUE(PumpUntilReady(loader));
    int completed = 0;
    loader.SeekTo(MediaTimeMakeWithSeconds(1.0, 600), true, &CountCall, &completed, MediaKit::MediaTimeZero(),
                  MediaKit::MediaTimeZero());
    EXPECT_TRUE(loader.HasSeekCompletedCallback());
    Pump(1);
    EXPECT_EQ(completed, 1);
    loader.Stop();
    EXPECT_FALSE(loader.HasSeekCompletedCallback());
    Pump(2);
    EXPECT_EQ(completed, 1);
    int seeks = loader.GetPlayer()->SeekCount();
    loader.SetPlaybackRate(3.0f);
    EXPECT_EQ(loader.GetPlaybackRate(), 3.0f);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 1);
    EXPECT_EQ(loader.GetPlayer()->SeekCount(), seeks);
}

TEST_F(MediaLoaderTest, RatesSplitIntoAMultiplierAndThePlayersRate)
{
    struct Case
    {
        float from;
        float rate;
        int32_t multiplier;
        float playerRate;
    };
    Case cases[] = {{1, 2.0f, 1, 2.0f}, {1, 2.5f, 2, 1.25f}, {1, 3.0f, 4, 0.75f}, {1, -4.0f, 4, -1.0f}, {4, 1.0f, 1, 1.0f}};
    for (const Case& c : cases)
    {
        AVFoundationMediaLoader loader(&m_Priv, false);
        ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
        ASSERT_TRUE(PumpUntilReady(loader));
        loader.Play();
        loader.SetPlaybackRate(c.from);
        Pump(1);
        loader.SetPlaybackRate(c.rate);
        EXPECT_EQ(loader.GetCompositionRateMultiplier(), c.multiplier) << c.rate;
        EXPECT_FLOAT_EQ(loader.GetPlayer()->Rate(), c.playerRate) << c.rate;
        Pump(1);
        EXPECT_FALSE(loader.IsChangingCompositionRateMultiplier());
        // The same rate again changes nothing: no pause, no seek.
        int seeks = loader.GetPlayer()->SeekCount();
        loader.SetEffectivePlayerRate(c.rate);
        EXPECT_EQ(loader.GetPlayer()->SeekCount(), seeks) << c.rate;
    }
}

TEST_F(MediaLoaderTest, AtMultiplierFourTheOutputIsAskedAQuarterOfTheClipTime)
{
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
    ASSERT_TRUE(PumpUntilReady(loader));
    loader.Play();
    Pump(1);
    loader.SetPlaybackRate(3.0f);
    ASSERT_EQ(loader.GetCompositionRateMultiplier(), 4);
    // While the change is in progress the current time is the pending seek's.
    EXPECT_TRUE(loader.IsChangingCompositionRateMultiplier());
    EXPECT_NEAR(MediaTimeGetSeconds(loader.GetCurrentTime()), 1.0 / 30, 1e-9);
    Pump(1);
    loader.CopyPixelBufferForItemTime(MediaTimeMakeWithSeconds(1.0, 600));
    EXPECT_NEAR(MediaTimeGetSeconds(loader.GetPlayerItem()->LastOutputRequestTime()), 0.25, 1e-6);
}

TEST_F(MediaLoaderTest, SeeksAndRatesBeforeTheItemIsReadyWaitForIt)
{
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
    loader.SetPlaybackRate(2.5f);  // stored only
    loader.SeekTo(MediaTimeMakeWithSeconds(1.5, 600));
    loader.SetEffectivePlayerRate(2.5f);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 0);
    ASSERT_TRUE(PumpUntilReady(loader));
    Pump(1);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 2);
    // From the deferred target on, at 2.5 times the clock.
    double now = MediaTimeGetSeconds(loader.GetCurrentTime());
    EXPECT_GE(now, 1.5);
    EXPECT_LT(now, 1.5 + 3 * 2.5 / 30 + 1e-6);
}

TEST_F(MediaLoaderTest, SplitAlphaHalvesTheWidthAndReportsAlphaBeforeTheTrackIsRead)
{
    MediaWriter::ClipOptions wide;
    wide.width = 1920;
    wide.height = 1080;
    wide.frameCount = 2;
    wide.withAudio = false;
    std::string path = ClipPath("wide.mp4", wide);
    AVFoundationMediaLoader loader(&m_Priv, true);
    EXPECT_EQ(loader.GetPixelFormat(), 1);
    EXPECT_TRUE(loader.HasSplitAlpha());
    ASSERT_TRUE(loader.OpenWithURL(core::string(path.c_str())));
    ASSERT_TRUE(PumpUntilReady(loader));
    EXPECT_EQ(loader.GetWidth(), 960u);
    EXPECT_EQ(loader.GetHeight(), 1080u);
}

TEST_F(MediaLoaderTest, NothingDeferredRunsAfterStopOutput)
{
    AVFoundationMediaLoader loader(&m_Priv, false);
    int ready = 0;
    int ended = 0;
    ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
    loader.SetReadyCallback(&CountCall, &ready);
    loader.SetReachedEndCallback(&CountCall, &ended);
    loader.StopOutput();
    EXPECT_TRUE(loader.IsTerminated());
    Pump(10);
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(loader.IsReady());
}

TEST_F(MediaLoaderTest, TheEndIsReportedOnceAndLoopingRestarts)
{
    for (bool loop : {false, true})
    {
        AVFoundationMediaLoader loader(&m_Priv, false);
        int ended = 0;
        ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
        loader.SetReachedEndCallback(&CountCall, &ended);
        ASSERT_TRUE(PumpUntilReady(loader));
        loader.SetLoop(loop);
        loader.Play();
        for (int i = 0; i < 75; ++i)
        {
            loader.Update();
            HostRunLoop::RunOnce();
        }
        EXPECT_EQ(ended, 1) << loop;
        double now = MediaTimeGetSeconds(loader.GetCurrentTime());
        EXPECT_EQ(loop, now < 1.0) << now;
    }
}

TEST_F(MediaLoaderTest, AStallIsLoggedAsAWarningAndSeeksToTheCurrentTime)
{
    AVFoundationMediaLoader loader(&m_Priv, false);
    std::vector<std::string> errors;
    ASSERT_TRUE(loader.OpenWithURL(core::string(BarsClip().c_str())));
    loader.SetErrorCallback(&RecordError, &errors);
    ASSERT_TRUE(PumpUntilReady(loader));
    int seeks = loader.GetPlayer()->SeekCount();
    LogRecorder log;
    MediaKit::GetMediaFaultHook().stalls = 1;
    loader.Update();
    EXPECT_EQ(log.Count("Video playback stalled at 0.00s. Forcing resume.\n\nUnable to maintain real-time playback of clip."), 1u);
    EXPECT_EQ(loader.GetPlayer()->SeekCount(), seeks + 1);
    EXPECT_TRUE(errors.empty());
}

// A clip whose only track has a codec no decoder knows (the writer's H.264 entry renamed) still loads its keys: the
// loader warns that it may not be playable, in the log only, never through the owner's error callback.
TEST_F(MediaLoaderTest, AClipWithoutADecodableTrackIsOnlyWarnedAboutInTheLog)
{
    MediaWriter::ClipOptions options;
    options.frameCount = 2;
    options.withAudio = false;
    const std::string path = ::testing::TempDir() + "media-loader-" + std::to_string(getpid()) + "-undecodable.mp4";
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(path, options, &error)) << error;
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t renamed = 0;
    for (size_t at = bytes.find("avc1"); at != std::string::npos; at = bytes.find("avc1", at + 4), ++renamed)
        bytes.replace(at, 4, "zzz1");
    ASSERT_GT(renamed, 0u);
    std::ofstream(path, std::ios::binary) << bytes;
    std::vector<std::string> errors;
    LogRecorder log;
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string(path.c_str())));
    loader.SetErrorCallback(&RecordError, &errors);
    PumpUntilReady(loader, 30);
    EXPECT_EQ(log.Count("Video may not be playable."), 1u);
    for (const std::string& e : errors)
        EXPECT_EQ(e.find("Video may not be playable"), std::string::npos) << e;
    std::remove(path.c_str());
}

TEST_F(MediaLoaderTest, AMissingFileIsReportedAsAFailedLoadAndNeverReady)
{
    std::vector<std::string> errors;
    AVFoundationMediaLoader loader(&m_Priv, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string("/nonexistent-folder/clip.mp4")));
    loader.SetErrorCallback(&RecordError, &errors);
    EXPECT_FALSE(PumpUntilReady(loader, 30));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().find("Player failed to load \""), 0u);
    EXPECT_EQ(loader.GetStatus(), 2);
}
}  // namespace

namespace
{
TEST_F(MediaLoaderTest, OnlyAProRes4444TrackOfDepth32GivesFramesWithAlpha)
{
    struct Case
    {
        const char* name;
        MediaWriter::VideoCodec codec;
        int depth;
        int32_t pixelFormat;
    };
    for (Case c : {Case{"alpha-32.mov", MediaWriter::VideoCodec::kProRes4444, 32, 1}, Case{"alpha-24.mov", MediaWriter::VideoCodec::kProRes4444, 24, 0},
                   Case{"avc-32.mov", MediaWriter::VideoCodec::kH264, 32, 0}})
    {
        MediaWriter::ClipOptions options;
        options.codec = c.codec;
        options.quickTimeContainer = true;
        options.frameCount = 2;
        options.withAudio = false;
        options.declaredDepth = c.depth;
        AVFoundationMediaLoader loader(&m_Priv, false);
        ASSERT_TRUE(loader.OpenWithURL(core::string(ClipPath(c.name, options).c_str())));
        ASSERT_TRUE(PumpUntilReady(loader)) << c.name;
        EXPECT_EQ(loader.GetPixelFormat(), c.pixelFormat) << c.name;
        // The alpha survives into the frames: the last bar is the most transparent.
        if (c.pixelFormat == 1)
        {
            MediaKit::MediaPixelBufferRef frame = loader.CopyPixelBufferForItemTime(MediaKit::MediaTimeZero());
            ASSERT_TRUE(frame);
            EXPECT_NEAR(frame->Pixel(MediaWriter::CentreColumnOfBar(7, frame->width), 90)[3], 32, 4);
            EXPECT_NEAR(frame->Pixel(MediaWriter::CentreColumnOfBar(0, frame->width), 90)[3], 255, 4);
        }
    }
}
}  // namespace
