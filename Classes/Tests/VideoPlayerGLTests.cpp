// The shell's video player into GL textures through the video texture cache, and the full-screen playback's
// pause, cancel view and finish.
#include <gtest/gtest.h>
#include <GLES2/gl2.h>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include "Classes/Velmo/CVTextureCache.h"
#include "Classes/Velmo/FullscreenMoviePlayback.h"
#include "Classes/Velmo/VideoPlayer.h"
#include "Platform/EGL/EaglContext.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Tools/MediaWriter/TestClipPattern.h"
#include "Tools/MediaWriter/TestClipWriter.h"

namespace
{
// Exercises video playback in-process against a real GL context: the player that turns a clip's
// frames into textures, the cache those textures come from, and two kinds of full-screen playback.
// Time moves when a test runs a pass of the host run loop, at 1/30 s a pass, so the tests load a
// clip, step some passes and then look at state. One silent clip is written on first use and
// shared by the tests that follow. The playback tests swap the engine's pause functions for fakes
// that record into two file-level variables, which have to be reset before a playback is made.
const std::string& Clip()
{
    static std::string path;
    if (path.empty())
    {
        // The process id keeps two runs of the tests at one time from writing the same file.
        path = ::testing::TempDir() + "video-player-bars-" + std::to_string(getpid()) + ".mp4";
        MediaWriter::ClipOptions options;
        options.withAudio = false;
        std::string error;
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns one.
        EXPECT_TRUE(MediaWriter::WriteTestClip(path, options, &error)) << error;
    }
    return path;
}

// Counts the calls instead of setting flags, so a callback that comes twice shows as 2.
struct RecordingDelegate : VideoPlayerDelegate
{
    int ready = 0;
    int finished = 0;
    std::vector<std::string> errors;
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    // A null message is kept as an empty string, since building a std::string from null is
    // undefined; the entry still counts as one error.
    void onPlayerError(const char* error) override { errors.push_back(error ? error : ""); }
};

class VideoPlayerTest : public ::testing::Test
{
protected:
    // The context has to be current before a test makes a texture or a player. A failed ASSERT
    // here skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(EaglContext::OpenDisplay(false));
        m_Context = EaglContext::Create(3, nullptr);
        ASSERT_NE(m_Context, nullptr);
        ASSERT_TRUE(EaglContext::SetCurrentContext(m_Context));
        HostRunLoop::Reset();
        // At 30 fps a pass is worth 1/30 s: 15 passes bring a playing clip to 0.5 s, its frame 15.
        HostRunLoop::ConfigureClock(30, false);
        HostRunLoop::AddDisplayLink(&m_Link);
    }
    // Players and caches are locals of the test bodies, so they are gone by now and gave up their
    // GL names while the context was still current. The clock is set back so that 30 fps does not
    // carry over into other tests.
    void TearDown() override
    {
        HostRunLoop::Reset();
        HostRunLoop::ConfigureClock(0, false);
        EaglContext::SetCurrentContext(nullptr);
        EaglContext::Destroy(m_Context);
    }
    // Loading completes over run loop passes, so this polls for up to five of them. False means
    // that the load was refused or that the player was not ready in that time.
    bool LoadReady(VideoPlayer& player, const std::string& url)
    {
        // Set before the load, so that no callback is missed. The delegate belongs to the fixture
        // and outlives the test's local player.
        player.delegate = &m_Delegate;
        if (!player.loadVideo(url))
            return false;
        for (int i = 0; i < 5 && !player.readyToPlay(); ++i)
            HostRunLoop::RunOnce();
        return player.readyToPlay();
    }
    static void Step(int passes)
    {
        for (int i = 0; i < passes; ++i)
            HostRunLoop::RunOnce();
    }

    EaglContext* m_Context = nullptr;
    // A member because the run loop is handed its address: it has to outlive the passes a test
    // runs. Its callback does nothing.
    HostDisplayLink m_Link{[](void*) {}, nullptr};
    RecordingDelegate m_Delegate;
};

TEST(VideoPlayerAspectTest, AspectFillHoldsOnlyForTheScreensOwnRatio)
{
    struct Case
    {
        float w, h, screenW, screenH;
        bool fill;
    };
    // 1920 x 1080 and 1280 x 720 are both 1.78 wide to 1 high, so the smaller one fills too; 2048
    // x 1536 is 1.33, and the portrait 1080 x 1920 is 0.56. A width of 0, a movie whose size is
    // not known, must give false.
    for (Case c : {Case{1920, 1080, 1920, 1080, true}, Case{1920, 1080, 2048, 1536, false}, Case{1280, 720, 1920, 1080, true},
                   Case{1080, 1920, 1920, 1080, false}, Case{0, 1080, 1920, 1080, false}})
        EXPECT_EQ(VideoPlayer::CheckScalingModeAspectFill(c.w, c.h, c.screenW, c.screenH), c.fill) << c.w << "x" << c.h << " on " << c.screenW;
}

// A 4 x 2 mid-grey BGRA picture, rows 16 bytes apart.
MediaKit::MediaPixelBuffer GreyPicture()
{
    MediaKit::MediaPixelBuffer picture;
    picture.width = 4;
    picture.height = 2;
    picture.stride = 16;
    // 16 bytes a row (4 pixels of 4 bytes) by 2 rows makes 32; alpha is 0x80 as well.
    picture.bytes.assign(32, 0x80);
    return picture;
}

// Frame after frame of one size: a texture given back is handed out again, record and GL name, so a warm cache
// makes neither; another size starts afresh with new names.
TEST_F(VideoPlayerTest, TheTextureCacheHandsBackTheRecordAndNameOfATextureReleased)
{
    VideoTextureCache* cache = CreateVideoTextureCache();
    ASSERT_NE(cache, nullptr);
    MediaKit::MediaPixelBuffer picture = GreyPicture();
    VideoCacheTexture* first = CreateTextureFromVideoImage(cache, &picture, 4, 2);
    ASSERT_NE(first, nullptr);
    const uint32_t name = GetGLTextureFromCVTextureCache(first);
    ReleaseVideoCacheTexture(first);
    VideoCacheTexture* again = CreateTextureFromVideoImage(cache, &picture, 4, 2);
    // Compares the pointers: the record itself comes back, not an equal one.
    EXPECT_EQ(again, first);
    EXPECT_EQ(GetGLTextureFromCVTextureCache(again), name);
    ReleaseVideoCacheTexture(again);
    // Width and stride change together: 2 pixels of 4 bytes are 8 bytes a row. The picture now
    // needs 16 of its 32 bytes, so the buffer can stay as it is.
    picture.width = 2;
    picture.stride = 8;
    VideoCacheTexture* other = CreateTextureFromVideoImage(cache, &picture, 2, 2);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(GetGLTextureFromCVTextureCache(other), 0u);
    EXPECT_EQ(glIsTexture(name), GL_FALSE) << "the old size's names are deleted";
    // The picture is 2 wide by now, so asking for 4 x 2 is refused; with null returned there is
    // nothing to give back.
    EXPECT_EQ(CreateTextureFromVideoImage(cache, &picture, 4, 2), nullptr) << "a size that is not the image's";
    ReleaseVideoCacheTexture(other);
    ReleaseVideoTextureCache(cache);
}

// The owner may let go of the cache while a picture's texture is still shown: the texture keeps its picture until
// it is given back, and its name then goes with the cache.
TEST_F(VideoPlayerTest, ACacheReleasedBeforeItsTexturesKeepsThemUntilTheLastIsGivenBack)
{
    VideoTextureCache* cache = CreateVideoTextureCache();
    ASSERT_NE(cache, nullptr);
    MediaKit::MediaPixelBuffer picture = GreyPicture();
    VideoCacheTexture* shown = CreateTextureFromVideoImage(cache, &picture, 4, 2);
    // Asked for while the first is still out, so it must get a name of its own, although picture
    // and size are the same.
    VideoCacheTexture* spare = CreateTextureFromVideoImage(cache, &picture, 4, 2);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(spare, nullptr);
    const uint32_t shownName = GetGLTextureFromCVTextureCache(shown);
    const uint32_t spareName = GetGLTextureFromCVTextureCache(spare);
    ASSERT_NE(shownName, spareName);
    // The order sets up both cases: one texture lies unused in the cache and one is still out when
    // the owner lets go. The cache pointer must not be used by the test after the next line.
    ReleaseVideoCacheTexture(spare);
    ReleaseVideoTextureCache(cache);
    EXPECT_EQ(glIsTexture(spareName), GL_FALSE) << "what the cache kept for reuse goes at once";
    EXPECT_EQ(glIsTexture(shownName), GL_TRUE) << "a texture still out keeps its picture";
    EXPECT_EQ(GetGLTextureFromCVTextureCache(shown), shownName);
    ReleaseVideoCacheTexture(shown);
    EXPECT_EQ(glIsTexture(shownName), GL_FALSE) << "the last texture given back takes its name and the cache with it";
}

TEST_F(VideoPlayerTest, FramesBecomeTexturesOfTheBarsAndASecondAskAtOneTimeReadsNothing)
{
    VideoPlayer player;
    ASSERT_TRUE(LoadReady(player, Clip()));
    EXPECT_EQ(m_Delegate.ready, 1);
    EXPECT_EQ(player.videoWidth(), 320.0f);
    EXPECT_NEAR(player.durationSeconds(), 2.0f, 0.01f);
    ASSERT_TRUE(player.playToTexture());
    Step(15);
    const int64_t texture = player.curFrameTexture();
    ASSERT_NE(texture, 0);
    // Taken after the first ask, which may read a sample; the second ask, with no pass between,
    // has to return the same texture and leave the count alone.
    const int read = player.SamplesRead();
    EXPECT_EQ(player.curFrameTexture(), texture);
    EXPECT_EQ(player.SamplesRead(), read);

    // The texture holds the frame at 0.5 s: read it back through a framebuffer.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(texture), 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    for (int bar : {0, 3, 6})
    {
        uint8_t rgba[4] = {};
        // Row 90 is the middle of the 180, so the result is the same whichever way up the picture
        // is stored. The centre column keeps clear of the edges between bars.
        glReadPixels(MediaWriter::CentreColumnOfBar(bar, 320), 90, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        MediaWriter::BarColour want = MediaWriter::ColourOfBar(bar, 15, 30);
        EXPECT_NEAR(rgba[0], want.r, 12) << bar;
        EXPECT_NEAR(rgba[1], want.g, 12) << bar;
        EXPECT_NEAR(rgba[2], want.b, 12) << bar;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
}

TEST_F(VideoPlayerTest, SeeksGoToWholeSecondsAndAnExhaustedReaderGivesNoTexture)
{
    VideoPlayer player;
    ASSERT_TRUE(LoadReady(player, Clip()));
    ASSERT_TRUE(player.playToTexture());
    // Paused first, so the clock stands where the seek puts it and can be compared exactly.
    player.pause();
    player.seekTo(1.7f);
    // The fraction is dropped, not rounded: 1.7 goes to 1.0, where rounding would give 2.0.
    EXPECT_NEAR(MediaKit::MediaTimeGetSeconds(player.player()->CurrentTime()), 1.0, 1e-9);
    player.resume();
    Step(1);
    const int64_t last = player.curFrameTexture();
    ASSERT_NE(last, 0);
    // From 1.0 s, the 1 pass before and these 40 add 1.37 s, which is beyond the clip's 2 s.
    Step(40);  // past the end
    player.Update();
    EXPECT_EQ(player.curFrameTexture(), 0);
    // The owner may still show the handle it was given last: its texture lives until the player is unloaded.
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(last)));
    // Another pass must not bring a texture back: the 0 lasts.
    Step(1);
    EXPECT_EQ(player.curFrameTexture(), 0);
    player.unloadPlayer();
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(last)));
}

TEST_F(VideoPlayerTest, APausedPlayerResumesOncePerAudioRouteChange)
{
    VideoPlayer player;
    ASSERT_TRUE(LoadReady(player, Clip()));
    ASSERT_TRUE(player.playToTexture());
    player.curFrameTexture();
    player.pause();
    // The change is told to the class, not to this player, and the test asks for a frame before it
    // expects play again.
    VideoPlayer::AudioRouteChanged();
    player.curFrameTexture();
    EXPECT_TRUE(player.isPlaying());
    // The one route change is used up by now, so this second pause has to hold through a pass and
    // another frame ask.
    player.pause();
    Step(1);
    player.curFrameTexture();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(VideoPlayerTest, OnlyFileClipsPlayToTexture)
{
    // A relative path is not a file URL.
    const std::string relative = "video-player-relative-" + std::to_string(getpid()) + ".mp4";
    std::remove(relative.c_str());
    MediaWriter::ClipOptions options;
    options.frameCount = 2;
    options.withAudio = false;
    ASSERT_TRUE(MediaWriter::WriteTestClip(relative, options, nullptr));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture(relative));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file://" + Clip()));
    VideoPlayer player;
    // Loading a relative path works; it is playing to a texture that is refused.
    ASSERT_TRUE(LoadReady(player, relative));
    // Capture starts just before the refusal and ends right after it, so that later failure
    // messages still reach the console.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(player.playToTexture());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("[prepareReader]Error: non-file url. no video to texture."), std::string::npos) << printed;
    ASSERT_EQ(m_Delegate.errors.size(), 1u);
    EXPECT_EQ(player.curFrameTexture(), 0);
    std::remove(relative.c_str());
}

// Stands for the engine's own paused state: FakePause writes it and FakeIsPaused reads it. Both
// are free functions because the playback takes plain function pointers.
bool s_EnginePaused = false;
int s_Resumes = 0;
void FakePause(int pause)
{
    s_EnginePaused = pause != 0;
    // Counts resumes and not pauses: FakePause(1) then FakePause(0) adds 1, and a needless second
    // FakePause(0) would make it 2.
    s_Resumes += pause == 0 ? 1 : 0;
}
bool FakeIsPaused()
{
    return s_EnginePaused;
}

TEST_F(VideoPlayerTest, TheCancelViewFinishesOnAnEndedTouchOnlyAndFinishResumesOnce)
{
    // Installed before the playback is made, because its constructor already pauses the engine.
    AVKitVideoPlayback::SetEnginePauseFunctions(&FakePause, &FakeIsPaused);
    s_EnginePaused = false;
    s_Resumes = 0;
    {
        AVKitVideoPlayback playback(Clip(), true);
        EXPECT_TRUE(s_EnginePaused);
        EXPECT_EQ(AVKitVideoPlayback::Current(), &playback);
        Step(3);
        ASSERT_NE(playback.CancelView(), nullptr);
        // No touches are passed, so it is the kind of event that decides, not what the set holds.
        playback.CancelView()->TouchesCancelled(nullptr, 0, HostTouchSet());
        EXPECT_FALSE(playback.Finished());
        Step(10);
        EXPECT_NE(playback.FrameTexture(), 0);
        playback.CancelView()->TouchesEnded(nullptr, 0, HostTouchSet());
        EXPECT_TRUE(playback.Finished());
        EXPECT_FALSE(s_EnginePaused);
        EXPECT_EQ(s_Resumes, 1);
        EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr);
        // Finishing again, and the destructor at the end of this block, must not resume a second
        // time; the count is checked after both.
        playback.finish();
        Step(2);
    }
    EXPECT_EQ(s_Resumes, 1);
    // A movie that cannot be loaded ends at once instead of keeping the engine paused.
    {
        AVKitVideoPlayback missing("", false);
        EXPECT_TRUE(s_EnginePaused);
        // The failure is acted on during these passes, not in the constructor, which is why the
        // engine is still seen paused just before.
        Step(2);
        EXPECT_TRUE(missing.Finished());
        EXPECT_FALSE(s_EnginePaused);
    }
    // The functions are set for the class as a whole and would otherwise stay in place for later
    // tests.
    AVKitVideoPlayback::SetEnginePauseFunctions(nullptr, nullptr);
}

// The movie player controller's path (no shell here: the root view is the 375 x 667 default).
class MPVideoPlaybackTest : public VideoPlayerTest
{
protected:
    void SetUp() override
    {
        // The base comes first, for the GL context and the clock; TearDown undoes the two in the
        // opposite order.
        VideoPlayerTest::SetUp();
        AVKitVideoPlayback::SetEnginePauseFunctions(&FakePause, &FakeIsPaused);
        s_EnginePaused = false;
        s_Resumes = 0;
    }
    void TearDown() override
    {
        AVKitVideoPlayback::SetEnginePauseFunctions(nullptr, nullptr);
        VideoPlayerTest::TearDown();
    }
    // Fills in the arguments these tests do not vary. The result is a pointer so that a test can
    // choose when the destructor runs.
    static std::unique_ptr<MPVideoPlayback> Play(const std::string& url, int64_t scaling, bool cancelOnTouch)
    {
        return std::make_unique<MPVideoPlayback>(url, MediaPlayerKit::MovieColor(), 0, scaling, cancelOnTouch);
    }
};

TEST_F(MPVideoPlaybackTest, AspectFitBecomesFillOnlyForAMovieOfTheScreensShape)
{
    const std::string tall = ::testing::TempDir() + "mp-playback-tall-" + std::to_string(getpid()) + ".mp4";
    MediaWriter::ClipOptions options;
    // 750 x 1334 has the same shape as the 375 x 667 root view, 0.562 wide to 1 high, so aspect
    // fit turns into aspect fill. The shared 320 x 180 clip is 1.78 and keeps aspect fit, and a
    // plain fill is left as asked.
    options.width = 750;
    options.height = 1334;
    options.frameCount = 3;
    options.withAudio = false;
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(tall, options, &error)) << error;
    const struct
    {
        std::string url;
        int64_t asked;
        int64_t kept;
    } cases[] = {
        {tall, MediaPlayerKit::kMovieScalingModeAspectFit, MediaPlayerKit::kMovieScalingModeAspectFill},
        {tall, MediaPlayerKit::kMovieScalingModeFill, MediaPlayerKit::kMovieScalingModeFill},
        {Clip(), MediaPlayerKit::kMovieScalingModeAspectFit, MediaPlayerKit::kMovieScalingModeAspectFit},
    };
    for (const auto& c : cases)
    {
        // Destroyed at the end of each round, so one playback is gone before the next is made.
        std::unique_ptr<MPVideoPlayback> playback = Play(c.url, c.asked, false);
        Step(2);
        ASSERT_NE(playback->MoviePlayer(), nullptr) << c.url;
        EXPECT_EQ(playback->MoviePlayer()->scalingMode, c.kept) << c.url;
        // Two passes are 0.067 s, short of the tall clip's 3 frames (0.1 s at 30 fps), so neither
        // clip has reached its end.
        EXPECT_FALSE(playback->Finished()) << c.url;
    }
    std::remove(tall.c_str());
}

TEST_F(MPVideoPlaybackTest, TheMoviePlaysOnAfterARouteChangeAndItsEndResumesTheEngineOnce)
{
    std::unique_ptr<MPVideoPlayback> playback = Play(Clip(), MediaPlayerKit::kMovieScalingModeAspectFit, false);
    EXPECT_TRUE(s_EnginePaused);
    EXPECT_EQ(MPVideoPlayback::Current(), playback.get());
    Step(3);
    ASSERT_NE(playback->MoviePlayer(), nullptr);
    EXPECT_TRUE(playback->MoviePlayer()->IsPlaying());
    // Unplugged headphones pause the movie; the route change plays it on.
    playback->MoviePlayer()->Pause();
    // No pass runs between this post and the check, so the movie has to play on within the post
    // itself.
    HostNotificationCenter::Post(kAudioSessionRouteChangeNotification, nullptr);
    EXPECT_TRUE(playback->MoviePlayer()->IsPlaying());
    // The 2 s clip ends: the engine resumes, once, and the slot is free.
    for (int i = 0; i < 70 && !playback->Finished(); ++i)
    {
        // At most 70 passes, 2.33 s, enough for the 2 s clip; if the end does not come, the test
        // fails instead of hanging. The fixture's Step moves the clock, and the playback's own
        // Step is called by hand after it.
        Step(1);
        playback->Step();
    }
    EXPECT_TRUE(playback->Finished());
    EXPECT_FALSE(s_EnginePaused);
    EXPECT_EQ(MPVideoPlayback::Current(), nullptr);
    playback->finish();
    Step(2);
    // Destroyed before the count is read, so that a resume from the explicit finish, the later
    // passes or the destructor would show as 2.
    playback.reset();
    EXPECT_EQ(s_Resumes, 1);
}

TEST_F(MPVideoPlaybackTest, TheCancelViewFinishesOnAnEndedTouchOnly)
{
    std::unique_ptr<MPVideoPlayback> playback = Play(Clip(), MediaPlayerKit::kMovieScalingModeAspectFit, true);
    Step(3);
    ASSERT_NE(playback->CancelView(), nullptr);
    ASSERT_NE(playback->MoviePlayer(), nullptr);
    // The movie's view sits inside the cancel view.
    EXPECT_EQ(playback->MoviePlayer()->View().superview, playback->CancelView());
    // Neither a touch's start nor its cancelling may finish the movie or resume the engine.
    playback->CancelView()->TouchesBegan(nullptr, 0, HostTouchSet());
    playback->CancelView()->TouchesCancelled(nullptr, 0, HostTouchSet());
    EXPECT_FALSE(playback->Finished());
    EXPECT_TRUE(s_EnginePaused);
    playback->CancelView()->TouchesEnded(nullptr, 0, HostTouchSet());
    EXPECT_TRUE(playback->Finished());
    EXPECT_FALSE(s_EnginePaused);
    EXPECT_EQ(s_Resumes, 1);
}

// No movie player for the URL, or a file that is no movie (source type and media types 0): the playback ends at
// once instead of keeping the engine paused.
TEST_F(MPVideoPlaybackTest, AMovieThatCannotPlayFinishesAtOnce)
{
    const std::string junk = ::testing::TempDir() + "mp-playback-junk-" + std::to_string(getpid()) + ".mp4";
    if (FILE* f = std::fopen(junk.c_str(), "wb"))
    {
        std::fputs("not a movie at all, only words", f);
        std::fclose(f);
    }
    // Two ways to fail: an empty URL, and a file that exists but holds plain text.
    for (const std::string& url : {std::string(), junk})
    {
        // SetUp clears the count once per test, so each round has to start it again from 0.
        s_Resumes = 0;
        std::unique_ptr<MPVideoPlayback> playback = Play(url, MediaPlayerKit::kMovieScalingModeAspectFit, true);
        EXPECT_TRUE(s_EnginePaused) << url;
        Step(2);
        EXPECT_TRUE(playback->Finished()) << url;
        EXPECT_FALSE(s_EnginePaused) << url;
        EXPECT_EQ(s_Resumes, 1) << url;
    }
    std::remove(junk.c_str());
}
}  // namespace
