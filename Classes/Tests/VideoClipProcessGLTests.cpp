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
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipSpec(), &error)) << error;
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
    MediaWriter::ClipSpec spec;
    spec.withAudio = false;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, spec, &error)) << error;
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
}  // namespace
