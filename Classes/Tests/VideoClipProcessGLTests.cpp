// velmo-player --video-clip as a process: the writer's clip (whole, and as a region of a bigger file through the
// private scheme) becomes ready with its facts, plays to its end, and its 440 Hz left channel reaches the mix; in the
// tests' video scene its pictures show on the scene's quad and its sound plays through the scene's source.
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>
#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/AudioKit/AudioKitDecoder.h"
#include "Platform/EGL/PngReadback.h"
#include "Tools/MediaWriter/TestClipPattern.h"
#include "Tools/MediaWriter/TestClipWriter.h"

namespace
{
std::string TempFolder()
{
    char pattern[] = "/tmp/velmo-video-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "/tmp";
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The frequency between 200 and 1000 Hz (in 5 Hz steps) strongest in one channel of interleaved stereo.
double PeakFrequency(const std::vector<float>& stereo, int channel, size_t firstFrame, size_t frames, int rate)
{
    double best = 0;
    double bestStrength = -1;
    for (double hz = 200; hz <= 1000; hz += 5)
    {
        std::complex<double> sum;
        for (size_t i = 0; i < frames; ++i)
            sum += std::polar(static_cast<double>(stereo[2 * (firstFrame + i) + channel]), -2.0 * M_PI * hz * i / rate);
        if (std::abs(sum) > bestStrength)
        {
            bestStrength = std::abs(sum);
            best = hz;
        }
    }
    return best;
}

// The strength of one frequency over a run of one channel of interleaved stereo.
double Strength(const std::vector<float>& stereo, int channel, double hz, size_t firstFrame, size_t frames, int rate)
{
    std::complex<double> sum;
    for (size_t i = 0; i < frames; ++i)
        sum += std::polar(static_cast<double>(stereo[2 * (firstFrame + i) + channel]), -2.0 * M_PI * hz * i / rate);
    return std::abs(sum) / static_cast<double>(frames);
}

std::vector<float> CaptureSamples(const std::string& capture)
{
    std::ifstream file(capture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    AudioKit::DecodedSound decoded;
    if (AudioKit::DecodeSoundBytes(bytes.data(), bytes.size(), AudioKit::kSoundTypeUnknown, decoded) != AudioKit::kOk || decoded.channels != 2)
        return {};
    return decoded.samples;
}

// The --audio-out capture holds each asked channel's tone (440 Hz left, 660 Hz right) in the second from half a
// second in, while the clip plays.
void ExpectTonesInCapture(const std::string& capture, std::initializer_list<int> channels)
{
    std::ifstream file(capture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    AudioKit::DecodedSound decoded;
    ASSERT_EQ(AudioKit::DecodeSoundBytes(bytes.data(), bytes.size(), AudioKit::kSoundTypeUnknown, decoded), AudioKit::kOk);
    ASSERT_EQ(decoded.channels, 2);
    ASSERT_GE(decoded.samples.size(), 2u * 72000u);
    for (int channel : channels)
        EXPECT_NEAR(PeakFrequency(decoded.samples, channel, 24000, 48000, 48000), channel == 0 ? MediaWriter::kLeftToneHz : MediaWriter::kRightToneHz, 5.0)
            << "channel " << channel;
}

TEST(VideoClipProcess, TheClipPlaysToItsEndAndItsToneIsMixed)
{
    const std::string folder = TempFolder();
    const std::string clip = folder + "/bars.mp4";
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipOptions(), &error)) << error;
    const std::string capture = folder + "/mix.wav";
    const std::string output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --frames 90 --video-clip " +
                                                             clip + " --audio-out " + capture);
    EXPECT_EQ(Count(output, "video: ready 320x180 30 fps 2.00 s alpha 0\n"), 1u) << output;
    EXPECT_EQ(Count(output, "video: end"), 1u) << output;

    ExpectTonesInCapture(capture, {0});
    std::remove(capture.c_str());
    std::remove(clip.c_str());
}

// FFmpeg's libraries are opened by the first clip a run reads, not at start; --verbose names them when they are.
TEST(VideoClipProcess, WithVerboseTheMediaLibrariesAreNamedOnceWhenAClipOpensAndNotInARunWithoutOne)
{
    const std::string folder = TempFolder();
    const std::string clip = folder + "/bars.mp4";
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipOptions(), &error)) << error;
    const std::string opened = "velmo-player: opened on first use: the media libraries (libavformat.so.59, ";
    struct Run
    {
        std::string arguments;
        size_t namings;
    };
    const Run runs[] = {
        {" --verbose", 0},
        {" --verbose --video-clip " + clip, 1},
        {" --video-clip " + clip, 0},
    };
    for (const Run& run : runs)
    {
        const std::string output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --frames 30" + run.arguments);
        EXPECT_EQ(Count(output, opened), run.namings) << run.arguments << "\n" << output;
        EXPECT_EQ(Count(output, "opened on first use"), run.namings) << run.arguments;
    }
    std::remove(clip.c_str());
}

TEST(VideoClipProcess, AClipOfTwelveChannelsPlaysDownMixedToEightAndItsTonesAreMixed)
{
    // Down-mixed, the first two of the eight channels the source plays hold the 440 and 660 Hz tones of source
    // channels 0 and 1 (with those of channels 8 and 9, far above them); the mix takes those two.
    const std::string folder = TempFolder();
    const std::string clip = folder + "/twelve.mov";
    MediaWriter::ClipOptions options;
    options.audioChannels = 12;
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, options, &error)) << error;
    const std::string capture = folder + "/twelve.wav";
    const std::string output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --frames 90 --video-clip " +
                                                             clip + " --audio-out " + capture);
    EXPECT_EQ(Count(output, "video: ready 320x180 30 fps 2.00 s alpha 0\n"), 1u) << output;
    EXPECT_EQ(Count(output, "video: end"), 1u) << output;
    EXPECT_EQ(Count(output, "Video \"file://" + clip + "\": audio track 0 has 12 channels: it plays down-mixed to 8."), 1u) << output;
    EXPECT_EQ(Count(output, "overflow"), 0u) << output;
    ExpectTonesInCapture(capture, {0, 1});
    std::remove(capture.c_str());
    std::remove(clip.c_str());
}

// Every picture of the clip is shown once, the first among them: the end line counts the clip's frames. Before, the
// clip's clock started a step before its first picture was sampled, and the count came out one short.
TEST(VideoClipProcess, TheEndLineCountsEveryFrameOfTheClip)
{
    const std::string folder = TempFolder();
    for (const int frames : {60, 90})
    {
        const std::string clip = folder + "/count.mp4";
        MediaWriter::ClipOptions options;
        options.frameCount = frames;
        std::string error;
        ASSERT_TRUE(MediaWriter::WriteTestClip(clip, options, &error)) << error;
        const std::string output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --frames " +
                                                                 std::to_string(frames + 40) + " --video-clip " + clip);
        EXPECT_EQ(Count(output, "video: end after " + std::to_string(frames) + " frames\n"), 1u) << output;
        std::remove(clip.c_str());
    }
}

TEST(VideoClipProcess, ASecondTrackWithoutASourceIsMixedThroughTheDirectOutput)
{
    // The same tone on one track and on two: the second track, which no source plays, adds the tone once more at
    // the clip's own level (amplitude one half, a strength of a quarter).
    const std::string folder = TempFolder();
    double strength[2] = {0, 0};
    for (int tracks = 1; tracks <= 2; ++tracks)
    {
        const std::string clip = folder + "/tracks.mp4";
        MediaWriter::ClipOptions options;
        options.audioTrackCount = tracks;
        std::string error;
        ASSERT_TRUE(MediaWriter::WriteTestClip(clip, options, &error)) << error;
        const std::string capture = folder + "/tracks.wav";
        const std::string output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --frames 90 --video-clip " +
                                                                 clip + " --audio-out " + capture);
        EXPECT_EQ(Count(output, "video: end"), 1u) << output;
        EXPECT_EQ(Count(output, "overflow"), 0u) << output;
        const std::vector<float> samples = CaptureSamples(capture);
        ASSERT_GE(samples.size(), 2u * 72000u);
        strength[tracks - 1] = Strength(samples, 0, MediaWriter::kLeftToneHz, 24000, 48000, 48000);
        std::remove(capture.c_str());
        std::remove(clip.c_str());
    }
    EXPECT_GT(strength[0], 0.05);
    EXPECT_NEAR(strength[1] - strength[0], 0.25, 0.04) << strength[0] << " " << strength[1];
}

// Content/Tests/Video.scene: a camera 8 units high over the 750 x 1334 screen and a 4 x 2.25 quad at the centre.
constexpr double kPixelsPerUnit = 1334.0 / 8.0;
constexpr double kQuadLeft = 375.0 - 2.0 * kPixelsPerUnit;
constexpr double kQuadWidth = 4.0 * kPixelsPerUnit;
constexpr double kQuadHalfHeight = 1.125 * kPixelsPerUnit;

TEST(VideoClipProcess, InTheVideoSceneTheQuadShowsTheClipsBarsAndTheSpeakerPlaysItsTone)
{
    const std::string folder = TempFolder();
    const std::string clip = folder + "/bars.mp4";
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipOptions(), &error)) << error;
    const std::string capture = folder + "/mix.wav";
    const std::string shot = folder + "/video.png";
    // Tick 45 is in the clip's second second, whose bars stand one place on from the first's.
    const std::string output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + std::string(VELMO_TEST_BUNDLE_PATH) +
                                                             " --scene Video --fixed-fps 30 --frames 90 --video-clip " + clip +
                                                             " --audio-out " + capture + " --screenshot " + shot + " --screenshot-frame 45");
    EXPECT_EQ(Count(output, "Loaded scene 'Video'"), 1u) << output;
    EXPECT_EQ(Count(output, "video: ready 320x180 30 fps 2.00 s alpha 0\n"), 1u) << output;
    EXPECT_EQ(Count(output, "video: end"), 1u) << output;
    EXPECT_EQ(Count(output, "objects of its own"), 0u) << output;

    uint32_t width = 0, height = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &width, &height, pixels)) << output;
    ASSERT_EQ(width, 750u);
    ASSERT_EQ(height, 1334u);
    auto at = [&](double x, double y) { return &pixels[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4]; };
    for (int bar = 0; bar < MediaWriter::kBarCount; ++bar)
    {
        const double x = kQuadLeft + (MediaWriter::CentreColumnOfBar(bar, 320) + 0.5) / 320.0 * kQuadWidth;
        const MediaWriter::BarColour want = MediaWriter::ColourOfBar(bar, 45, 30);
        for (double y : {height / 2.0, height / 2.0 - kQuadHalfHeight + 4, height / 2.0 + kQuadHalfHeight - 4})
        {
            const uint8_t* p = at(x, y);
            EXPECT_NEAR(p[0], want.r, 12) << bar << " at row " << y;
            EXPECT_NEAR(p[1], want.g, 12) << bar << " at row " << y;
            EXPECT_NEAR(p[2], want.b, 12) << bar << " at row " << y;
        }
    }
    // Just outside the quad: the camera's clear colour (0.1, 0.1, 0.15).
    for (const uint8_t* p : {at(kQuadLeft - 4, height / 2.0), at(kQuadLeft + kQuadWidth + 4, height / 2.0), at(375, height / 2.0 - kQuadHalfHeight - 4)})
    {
        EXPECT_NEAR(p[0], 26, 2);
        EXPECT_NEAR(p[1], 26, 2);
        EXPECT_NEAR(p[2], 38, 2);
    }

    ExpectTonesInCapture(capture, {0, 1});
    std::remove(shot.c_str());
    std::remove(capture.c_str());
    std::remove(clip.c_str());
}

TEST(VideoClipProcess, ARegionOfAFilePlaysAndARegionPastItsEndIsRefused)
{
    const std::string folder = TempFolder();
    const std::string clip = folder + "/bars.mp4";
    std::string error;
    MediaWriter::ClipOptions options;
    options.withAudio = false;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, options, &error)) << error;
    std::ifstream in(clip, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string bundle = folder + "/bundle.bin";
    std::ofstream(bundle, std::ios::binary) << std::string(4096, 'x') << bytes << std::string(100, 'y');
    const std::string player = std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --frames 90 --video-clip ";
    const std::string region = level_tool_output::RunCommand(player + bundle + "@4096:" + std::to_string(bytes.size()));
    EXPECT_EQ(Count(region, "video: ready 320x180 30 fps 2.00 s alpha 0\n"), 1u) << region;
    EXPECT_EQ(Count(region, "video: end"), 1u) << region;
    const std::string beyond = level_tool_output::RunCommand(player + bundle + "@999999:10 --frames 10");
    EXPECT_EQ(Count(beyond, "video: cannot open"), 1u) << beyond;
    EXPECT_EQ(Count(beyond, "lies past the end of"), 1u) << beyond;
    std::remove(bundle.c_str());
    std::remove(clip.c_str());
}
// The movie's sound is heard over the paused game: the pause mutes the game's master but not the group the movie's
// own sound plays on, and the fixed clock mixes a tick per movie repaint while the engine's frame stands still.
TEST(MovieProcess, AFullScreenMoviesToneIsMixedWhileTheGameIsPaused)
{
    const std::string folder = TempFolder();
    const std::string clip = folder + "/bars.mp4";
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipOptions(), &error)) << error;
    for (const char* switches : {"", " --movie-controller"})
    {
        SCOPED_TRACE(switches);
        const std::string capture = folder + "/movie.wav";
        const std::string output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --frames 50 --movie " + clip +
                                                                 switches + " --audio-out " + capture);
        // Still paused at the last tick: every mixed frame was mixed by the movie's repaints.
        EXPECT_EQ(Count(output, "movie finished"), 0u) << output;
        EXPECT_EQ(Count(output, "overflow"), 0u) << output;
        const std::vector<float> samples = CaptureSamples(capture);
        ASSERT_GE(samples.size(), 2u * 72000u) << output;
        EXPECT_NEAR(PeakFrequency(samples, 0, 24000, 48000, 48000), MediaWriter::kLeftToneHz, 5.0);
        EXPECT_NEAR(PeakFrequency(samples, 1, 24000, 48000, 48000), MediaWriter::kRightToneHz, 5.0);
        // At the clip's own level (amplitude one half), not a trace of it.
        EXPECT_GT(Strength(samples, 0, MediaWriter::kLeftToneHz, 24000, 48000, 48000), 0.15);
        EXPECT_GT(Strength(samples, 1, MediaWriter::kRightToneHz, 24000, 48000, 48000), 0.15);
        std::remove(capture.c_str());
    }
    std::remove(clip.c_str());
}

TEST(MovieProcess, AFullScreenMovieShowsItsFramesOverThePausedGameUntilItEndsOrATouchEndsIt)
{
    const std::string folder = TempFolder();
    const std::string clip = folder + "/bars.mp4";
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipOptions(), &error)) << error;
    struct Case
    {
        const char* switches;
        int framesShown;
    };
    // The AVKit-style player and the movie player controller; the controller shows its first picture in the pass
    // that loads the movie, one presentation before the other starts.
    const Case cases[] = {{"", 60}, {" --movie-controller", 61}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.switches);
        const std::string shot = folder + "/movie.png";
        const std::string player = std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --movie " + clip + c.switches;
        const std::string whole = level_tool_output::RunCommand(player + " --frames 90 --screenshot " + shot + " --screenshot-frame 15");
        EXPECT_EQ(Count(whole, "velmo-player: movie finished after " + std::to_string(c.framesShown) + " frames\n"), 1u) << whole;
        // Game time stands still under the movie.
        EXPECT_EQ(Count(whole, "velmo-player: tick 3 frame 0: time 0.0000 s"), 1u) << whole;

        // The screen (750 x 1334 pixels) shows the 320 x 180 clip fitted to its width, centred: the bars of 0.5 s.
        uint32_t width = 0, height = 0;
        dynamic_array<uint8_t> pixels(kMemTempAlloc);
        ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &width, &height, pixels)) << whole;
        ASSERT_EQ(width, 750u);
        for (int bar = 0; bar < MediaWriter::kBarCount; ++bar)
        {
            const uint8_t* p = &pixels[(static_cast<size_t>(height / 2) * width + MediaWriter::CentreColumnOfBar(bar, 750)) * 4];
            const MediaWriter::BarColour want = MediaWriter::ColourOfBar(bar, 15, 30);
            EXPECT_NEAR(p[0], want.r, 12) << bar;
            EXPECT_NEAR(p[1], want.g, 12) << bar;
            EXPECT_NEAR(p[2], want.b, 12) << bar;
        }

        // A touch ending at tick 20 stops it there; a cancelled one does not.
        const std::string touched = level_tool_output::RunCommand(player + " --frames 40 --touch 'frame 20 began 0 100 100' --touch 'frame 20 ended 0 100 100'");
        int shown = -1;
        const size_t at = touched.find("velmo-player: movie finished after ");
        ASSERT_NE(at, std::string::npos) << touched;
        ASSERT_EQ(std::sscanf(touched.c_str() + at, "velmo-player: movie finished after %d frames", &shown), 1);
        EXPECT_GT(shown, 10);
        EXPECT_LT(shown, 20);
        const std::string cancelled = level_tool_output::RunCommand(player + " --frames 40 --touch 'frame 20 began 0 100 100' --touch 'frame 20 cancelled 0 100 100'");
        EXPECT_EQ(Count(cancelled, "movie finished"), 0u) << cancelled;
        // A movie that cannot be read ends at once, and the game runs on.
        const std::string missing = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --frames 10 --movie " + folder +
                                                                  "/none.mp4" + c.switches);
        EXPECT_EQ(Count(missing, "velmo-player: movie finished after 0 frames"), 1u) << missing;
        std::remove(shot.c_str());
    }
    std::remove(clip.c_str());
}
}  // namespace
