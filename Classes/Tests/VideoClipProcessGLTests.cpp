// velmo-player --video-clip as a process: the writer's clip (whole, and as a region of a bigger file through the
// private scheme) becomes ready with its facts, plays to its end, and its 440 Hz left channel reaches the mix.
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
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

    std::ifstream file(capture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    AudioKit::DecodedSound decoded;
    ASSERT_EQ(AudioKit::DecodeSoundBytes(bytes.data(), bytes.size(), AudioKit::kSoundTypeUnknown, decoded), AudioKit::kOk);
    ASSERT_EQ(decoded.channels, 2);
    // A second from half a second in, while the clip plays.
    ASSERT_GE(decoded.samples.size(), 2u * 72000u);
    EXPECT_NEAR(PeakFrequency(decoded.samples, 0, 24000, 48000, 48000), 440.0, 5.0);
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
TEST(MovieProcess, AFullScreenMovieShowsItsFramesOverThePausedGameUntilItEndsOrATouchEndsIt)
{
    const std::string folder = TempFolder();
    const std::string clip = folder + "/bars.mp4";
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipOptions(), &error)) << error;
    const std::string shot = folder + "/movie.png";
    const std::string player = std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --movie " + clip;
    const std::string whole = level_tool_output::RunCommand(player + " --frames 90 --screenshot " + shot + " --screenshot-frame 15");
    EXPECT_EQ(Count(whole, "velmo-player: movie finished after 60 frames\n"), 1u) << whole;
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
    const std::string missing = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --frames 10 --movie " + folder + "/none.mp4");
    EXPECT_EQ(Count(missing, "velmo-player: movie finished after 0 frames"), 1u) << missing;
    std::remove(shot.c_str());
    std::remove(clip.c_str());
}
}  // namespace
