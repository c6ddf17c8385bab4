// The movie player controller: what it posts once prepared, for the writer's clip and for a file that is no movie,
// and its end against the host's fixed clock.
#include <gtest/gtest.h>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/MediaPlayerKit/MoviePlayerController.h"
#include "Platform/MediaKit/MediaPixelBuffer.h"
#include "Tools/MediaWriter/TestClipPattern.h"
#include "Tools/MediaWriter/TestClipWriter.h"

using namespace MediaPlayerKit;

namespace
{
// Records the names of the controller's notifications in the order they arrive, with the run loop,
// the observers and the clock set up afresh for each test, so that results depend on ticks and not
// on real time.
class MoviePlayerControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Host state is global, so leftovers of an earlier test are cleared before the clock and
        // observers are set.
        HostRunLoop::Reset();
        HostNotificationCenter::Reset();
        HostRunLoop::ConfigureClock(30, false);
        // The fixed clock steps once per display-link tick.
        HostRunLoop::AddDisplayLink(&m_Link);
        // The observers name no particular sender, so posted collects these notifications
        // whichever controller sends them.
        for (const char* name : {kMovieSourceTypeAvailableNotification, kMovieMediaTypesAvailableNotification,
                                 kMovieNaturalSizeAvailableNotification, kMoviePlayerPlaybackDidFinishNotification})
            HostNotificationCenter::AddObserver(this, name, [this](const HostNotification& n) { posted.push_back(n.name); });
    }
    void TearDown() override
    {
        // The observer lambdas capture this, so they are dropped before the fixture is destroyed.
        HostNotificationCenter::Reset();
        HostRunLoop::Reset();
        HostRunLoop::ConfigureClock(0, false);
    }
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's clips.
    static std::string Path(const char* name) { return ::testing::TempDir() + std::to_string(getpid()) + "-" + name; }

    std::vector<std::string> posted;
    // The callback does nothing; the link is there for its ticks. It is registered by address, so
    // it has to be a member that lives as long as the test.
    HostDisplayLink m_Link{[](void*) {}, nullptr};
};

TEST_F(MoviePlayerControllerTest, APreparedClipPostsItsSourceMediaTypesAndSizeThenItsEnd)
{
    const std::string clip = Path("movie-controller.mp4");
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipOptions(), &error)) << error;
    std::unique_ptr<MoviePlayerController> movie = MoviePlayerController::Make(clip);
    ASSERT_NE(movie, nullptr);
    movie->PrepareToPlay();
    movie->Play();
    // Loading is only queued so far, and Play came before there was a player, so nothing may have
    // been posted yet.
    EXPECT_TRUE(posted.empty());
    // One pass runs the whole load and its three posts, in the order compared below.
    HostRunLoop::RunOnce();
    EXPECT_EQ(posted, (std::vector<std::string>{kMovieSourceTypeAvailableNotification, kMovieMediaTypesAvailableNotification,
                                                kMovieNaturalSizeAvailableNotification}));
    EXPECT_EQ(movie->SourceType(), kMovieSourceTypeFile);
    EXPECT_EQ(movie->MediaTypes(), kMovieMediaTypeMaskVideo | kMovieMediaTypeMaskAudio);
    EXPECT_EQ(movie->NaturalWidth(), 320);
    EXPECT_EQ(movie->NaturalHeight(), 180);
    // The early Play was remembered and carried out at the end of the load.
    EXPECT_TRUE(movie->IsPlaying());
    // The 2 s clip ends once, after 60 ticks of the 30 Hz clock.
    for (int tick = 0; tick < 70; ++tick)
    {
        HostRunLoop::RunOnce();
        movie->Poll();
    }
    // The loop runs 10 ticks past the end, so a repeated end notification would show as a count
    // above 1.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), std::string(kMoviePlayerPlaybackDidFinishNotification)), 1);
    // Stop works after the end as well: the rate drops to 0 and the time returns to the start.
    movie->Stop();
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_NEAR(movie->CurrentSeconds(), 0.0, 1e-6);
    std::remove(clip.c_str());
}

TEST_F(MoviePlayerControllerTest, ThePictureIsHandedOutOncePerFrameOfTheMovieAsItPlays)
{
    const std::string clip = Path("movie-controller-pictures.mp4");
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipOptions(), &error)) << error;
    std::unique_ptr<MoviePlayerController> movie = MoviePlayerController::Make(clip);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->CopyPixelBufferForCurrentTime(), nullptr);  // nothing before the movie loads
    movie->PrepareToPlay();
    movie->Play();
    HostRunLoop::RunOnce();
    // No tick has to pass before the first picture: it is due as soon as the movie has loaded.
    auto first = movie->CopyPixelBufferForCurrentTime();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 320);
    EXPECT_EQ(first->height, 180);
    // The same time again: no new picture.
    EXPECT_EQ(movie->CopyPixelBufferForCurrentTime(), nullptr);
    // 15 ticks at 30 Hz advance the movie by 15 / 30 = 0.5 s. No picture is taken on the way, so
    // the next copy must give the current frame and not the one after the first.
    for (int tick = 0; tick < 15; ++tick)
    {
        HostRunLoop::RunOnce();
        movie->Poll();
    }
    auto later = movie->CopyPixelBufferForCurrentTime();
    ASSERT_NE(later, nullptr);
    // Frame 15 (0.5 s): the centre of bar 0 holds that frame's colour (BGRA).
    const int frame = static_cast<int>(movie->CurrentSeconds() * 30 + 0.5);
    // The frame number comes from the movie's own time, rounded to nearest: 0.5 * 30 + 0.5 = 15.5
    // is cut to 15, and a time slightly below 0.5 s still gives 15.
    const MediaWriter::BarColour want = MediaWriter::ColourOfBar(0, frame, 30);
    // Row 90 is the middle of the 180 rows, away from the picture's edges.
    const uint8_t* p = later->Pixel(MediaWriter::CentreColumnOfBar(0, 320), 90);
    // Each channel may be off by 12 of 255 levels, so the decoded colour need not match the
    // pattern exactly.
    EXPECT_NEAR(p[2], want.r, 12);
    EXPECT_NEAR(p[1], want.g, 12);
    EXPECT_NEAR(p[0], want.b, 12);
    std::remove(clip.c_str());
}

TEST_F(MoviePlayerControllerTest, NoURLMakesNoPlayerAndAFileThatIsNoMovieHasNoSourceTypeOrMedia)
{
    EXPECT_EQ(MoviePlayerController::Make(""), nullptr);
    const std::string junk = Path("movie-controller-junk.mp4");
    std::ofstream(junk, std::ios::binary) << std::string(5000, 'z');
    // Two ways to fail: a file that exists but holds 5000 bytes of the letter z, and a path where
    // no file was written.
    for (const std::string& url : {junk, Path("movie-controller-none.mp4")})
    {
        // The fixture's list spans the loop, so the first URL's posts would otherwise count for
        // the second.
        posted.clear();
        std::unique_ptr<MoviePlayerController> movie = MoviePlayerController::Make(url);
        ASSERT_NE(movie, nullptr);
        movie->PrepareToPlay();
        HostRunLoop::RunOnce();
        // Both availability posts arrive even on failure, which lets a waiting observer go on; the
        // size post is left out.
        EXPECT_EQ(posted, (std::vector<std::string>{kMovieSourceTypeAvailableNotification, kMovieMediaTypesAvailableNotification})) << url;
        EXPECT_EQ(movie->SourceType(), kMovieSourceTypeUnknown) << url;
        EXPECT_EQ(movie->MediaTypes(), kMovieMediaTypeMaskNone) << url;
        // There is no player after a failed load, so these calls must pass without one.
        movie->Poll();
        movie->Stop();
    }
    std::remove(junk.c_str());
}
}  // namespace
