// velmo-player as a process with its native test graph of audio playables (--audio-playables FIRST:LAST) on the tests'
// bundle: the graph plays the clip of the first scene's idle AudioSource (the probe button's click) through a mixer
// into an audio output on that source, at weight 1 after 0.1 s and at weight 0.5 after 0.6 s. The run's mixed sound
// (--audio-out) is read back; the scene's music is switched off first, so only the graph's clips sound. The player's
// pause (the script's app lines) stops the graph's channels; the sound probe's "Graph <seconds>" line plays the probe's
// clip through a graph that managed code builds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/TestsSceneRun.h"
#include "Platform/AudioKit/AudioKitDecoder.h"

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommandWithStatus;

constexpr size_t kFrame = 1600;  // output samples per tick at 30 ticks a second
constexpr size_t kClick = 2400;  // the click's 50 ms

struct Mixed
{
    level_tool_output::CommandRun run;
    std::vector<float> samples;  // interleaved stereo
    size_t frames = 0;
    // The first frame at or after `from` where either side is heard; `frames` when none is.
    size_t Onset(size_t from) const
    {
        for (size_t frame = from; frame < frames; ++frame)
            if (std::fabs(samples[2 * frame]) > 1e-3f || std::fabs(samples[2 * frame + 1]) > 1e-3f)
                return frame;
        return frames;
    }
};

// The run with the native graph at `ticks` (none when empty) and the script's `lines` after the music's switch.
Mixed RunGraph(const std::string& ticks, const std::string& scene = "", const std::string& lines = "")
{
    char pattern[] = "/tmp/velmo-audio-playables-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string capture = folder + "/mixed.wav";
    std::ofstream(folder + "/script.txt") << "frame 3 message Sound Switch ChannelA off\n" << lines;
    Mixed mixed;
    mixed.run = RunCommandWithStatus(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH + scene +
                                     " --frames 90 --fixed-fps 30 --screen 256x256@1 --touches " + folder + "/script.txt" +
                                     (ticks.empty() ? std::string() : " --audio-playables " + ticks) + " --audio-out " + capture);
    std::ifstream file(capture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    AudioKit::DecodedSound decoded;
    if (!bytes.empty() && AudioKit::DecodeSoundBytes(bytes.data(), bytes.size(), AudioKit::kSoundTypeUnknown, decoded) == AudioKit::kOk)
    {
        mixed.samples = decoded.samples;
        mixed.frames = decoded.frames;
    }
    std::filesystem::remove_all(folder);
    return mixed;
}

// The graph's two clips: the first whole from tick 20's place in the sound on, the second half a second after it at
// half its level, sample for sample; the graph is stopped and destroyed at its ticks, and nothing else sounds.
TEST(AudioPlayablesProcess, TheGraphPlaysTheIdleSourcesClipThenTheSameClipAtTheMixersHalfWeight)
{
    const Mixed mixed = RunGraph("20:80");
    ASSERT_EQ(mixed.run.status, 0) << mixed.run.output;
    EXPECT_EQ(LinesWith(mixed.run.output, "velmo-player: audio playable graph"),
              (std::vector<std::string>{"velmo-player: audio playable graph built on Probe Button, clip Click",
                                        "velmo-player: audio playable graph stopped", "velmo-player: audio playable graph destroyed"}))
        << mixed.run.output;
    EXPECT_TRUE(tests_scene_run::ErrorLines(mixed.run.output).empty()) << mixed.run.output;
    ASSERT_GE(mixed.frames, 85u * kFrame);

    // The music fades out within the first ticks; the first clip starts 0.1 s after the graph's first frame.
    const size_t first = mixed.Onset(15 * kFrame);
    ASSERT_LT(first, mixed.frames) << "no clip heard";
    EXPECT_GE(first, 19 * kFrame + 4800);
    EXPECT_LT(first, 21 * kFrame + 4800);
    const size_t second = mixed.Onset(first + kClick);
    ASSERT_LT(second, mixed.frames) << "no second clip heard";
    EXPECT_EQ(second - first, 24000u) << "the delays' half second apart";
    float peak = 0.0f, worst = 0.0f;
    for (size_t k = 0; k < kClick; ++k)
        for (size_t side = 0; side < 2; ++side)
        {
            const float whole = mixed.samples[2 * (first + k) + side];
            peak = std::max(peak, std::fabs(whole));
            worst = std::max(worst, std::fabs(mixed.samples[2 * (second + k) + side] - 0.5f * whole));
        }
    EXPECT_GT(peak, 0.1f) << "the first clip is heard at its own level";
    EXPECT_LT(worst, 1e-6f) << "the second clip is the first at half its level";
    EXPECT_EQ(mixed.Onset(second + kClick), mixed.frames) << "two clips only";
}

// A graph stopped before its second clip's start never starts it: the first clip sounds whole, and nothing after.
TEST(AudioPlayablesProcess, AGraphStoppedBeforeTheSecondClipsStartPlaysOnlyTheFirst)
{
    const Mixed mixed = RunGraph("20:32");
    ASSERT_EQ(mixed.run.status, 0) << mixed.run.output;
    const size_t first = mixed.Onset(15 * kFrame);
    ASSERT_LT(first, mixed.frames) << "no clip heard";
    EXPECT_EQ(mixed.Onset(first + kClick), mixed.frames) << mixed.run.output;
}

// The player's pause stops every clip playable's channel, and the graph starts it again from the clip's place when the
// pause ends. Paused from before tick 21 to before tick 30, the first clip (due 0.1 s after the graph's first frame) is
// not heard while the player is paused, nor after it, since its place is then past its end; a pause that ends inside
// the first clip's delay stops its channel and starts it again, so it is heard once, after the pause. Either way the
// second clip sounds at its own place, half a second after the first's.
TEST(AudioPlayablesProcess, ThePlayersPauseSilencesTheGraphsClipsForThePausedFrames)
{
    struct Case
    {
        const char* lines;
        size_t pausedTo;  // the tick the pause ends before
        size_t clips;     // clips heard
    };
    for (const Case& c : {Case{"frame 21 app resign\nframe 30 app activate\n", 30, 1}, Case{"frame 21 app resign\nframe 22 app activate\n", 22, 2}})
    {
        const Mixed mixed = RunGraph("20:80", "", c.lines);
        ASSERT_EQ(mixed.run.status, 0) << mixed.run.output;
        EXPECT_EQ(LinesWith(mixed.run.output, "OnApplicationPause(true)").size(), 1u) << mixed.run.output;
        EXPECT_TRUE(tests_scene_run::ErrorLines(mixed.run.output).empty()) << mixed.run.output;
        ASSERT_GE(mixed.frames, 80u * kFrame);
        std::vector<size_t> onsets;
        for (size_t at = mixed.Onset(15 * kFrame); at < mixed.frames; at = mixed.Onset(at + kClick))
            onsets.push_back(at);
        ASSERT_EQ(onsets.size(), c.clips) << c.lines;
        EXPECT_GE(onsets.front(), c.pausedTo * kFrame) << c.lines << "a clip sounds while the player is paused";
        EXPECT_GE(onsets.back(), 19 * kFrame + 4800 + 24000) << c.lines << "the second clip at its place";
        EXPECT_LT(onsets.back(), 21 * kFrame + 4800 + 24000) << c.lines << "the second clip at its place";
    }
}

// Managed code builds the graph: the probe's "Graph 0.25" line makes a graph with an audio output on the probe source
// and a clip playable 0.25 s late, and plays it; its clip is heard a quarter second after the line's frame, once.
// A graph stopped within the delay stays silent; a destroyed graph refuses to play with the managed exception that
// says so, and the run goes on.
TEST(AudioPlayablesProcess, AGraphThatManagedCodeBuildsPlaysTheProbesClipAfterItsDelay)
{
    const Mixed mixed = RunGraph("", "", "frame 20 message Sound Probe Graph 0.25\n");
    ASSERT_EQ(mixed.run.status, 0) << mixed.run.output;
    const std::vector<std::string> built = LinesWith(mixed.run.output, "sound probe graph 0.25 at frame ");
    ASSERT_EQ(built.size(), 1u) << mixed.run.output;
    EXPECT_TRUE(tests_scene_run::ErrorLines(mixed.run.output).empty()) << mixed.run.output;
    const size_t heard = mixed.Onset(15 * kFrame);
    ASSERT_LT(heard, mixed.frames) << "no clip heard\n" << mixed.run.output;
    EXPECT_GE(heard, 19 * kFrame + 12000) << mixed.run.output;
    EXPECT_LT(heard, 22 * kFrame + 12000) << mixed.run.output;
    EXPECT_EQ(mixed.Onset(heard + kClick), mixed.frames) << "one clip only";

    const Mixed stopped = RunGraph("", "",
                                   "frame 20 message Sound Probe Graph 0.25\nframe 22 message Sound Probe GraphStop\n"
                                   "frame 24 message Sound Probe GraphDestroy\nframe 26 message Sound Probe GraphPlay\n");
    ASSERT_EQ(stopped.run.status, 0) << stopped.run.output;
    EXPECT_EQ(stopped.Onset(15 * kFrame), stopped.frames) << stopped.run.output;
    EXPECT_EQ(LinesWith(stopped.run.output, "sound probe GraphDestroy at frame ").size(), 1u) << stopped.run.output;
    EXPECT_EQ(LinesWith(stopped.run.output, "InvalidOperationException: This PlayableGraph is invalid. It may have been deleted.").size(), 1u)
        << stopped.run.output;
    EXPECT_TRUE(LinesWith(stopped.run.output, "sound probe GraphPlay at frame ").empty()) << stopped.run.output;
}

// Sign changes of the left side in frames [from, to): twice the pitch per second of a pure tone.
size_t SignChanges(const Mixed& mixed, size_t from, size_t to)
{
    size_t changes = 0;
    for (size_t frame = from + 1; frame < to && frame < mixed.frames; ++frame)
        if ((mixed.samples[2 * frame] >= 0.0f) != (mixed.samples[2 * (frame - 1)] >= 0.0f))
            ++changes;
    return changes;
}

// A clip that managed code makes at run time (AudioClip.Create with a reader and a position callback) is heard: the
// probe's "PcmClip <stream|whole> <hz>" line plays one second of the sine the reader gives, streamed (read on the
// mixing thread as it plays) or read whole when made, at the reader's pitch, and then nothing.
TEST(AudioPlayablesProcess, AClipMadeAtRunTimeIsHeardAtItsReadersPitchStreamedOrWhole)
{
    const struct
    {
        const char* kind;
        int hz;
    } cases[] = {{"stream", 1000}, {"whole", 440}};
    for (const auto& c : cases)
    {
        const std::string line = std::string(c.kind) + " " + std::to_string(c.hz);
        const Mixed mixed = RunGraph("", "", "frame 20 message Sound Probe PcmClip " + line + "\n");
        ASSERT_EQ(mixed.run.status, 0) << mixed.run.output;
        EXPECT_EQ(LinesWith(mixed.run.output, "sound probe pcm clip " + line + " Hz at frame ").size(), 1u) << mixed.run.output;
        EXPECT_TRUE(tests_scene_run::ErrorLines(mixed.run.output).empty()) << mixed.run.output;
        const size_t heard = mixed.Onset(15 * kFrame);
        ASSERT_LT(heard, mixed.frames) << line << ": nothing heard\n" << mixed.run.output;
        EXPECT_GE(heard, 19 * kFrame) << line;
        EXPECT_LT(heard, 23 * kFrame) << line;
        // Half a second from a tenth of a second in: the pitch within 1%.
        const double changes = static_cast<double>(SignChanges(mixed, heard + 4800, heard + 4800 + 24000));
        EXPECT_NEAR(changes, c.hz, c.hz * 0.01) << line;
        // One second at 44.1 kHz is 48,000 output frames; then the clip has ended.
        ASSERT_LT(heard + 49000, mixed.frames) << line;
        EXPECT_EQ(mixed.Onset(heard + 49000), mixed.frames) << line << ": the clip went on";
    }
}

// A reader that raises is heard as silence: its first exception and the clip's one line say so, however many
// blocks it raised on, and the run goes on.
TEST(AudioPlayablesProcess, AClipWhoseReaderRaisesIsSilentAndSaidSoOnce)
{
    const Mixed mixed = RunGraph("", "", "frame 20 message Sound Probe PcmClip raising 1000\n");
    ASSERT_EQ(mixed.run.status, 0) << mixed.run.output;
    EXPECT_EQ(LinesWith(mixed.run.output, "sound probe pcm clip raising 1000 Hz at frame ").size(), 1u) << mixed.run.output;
    EXPECT_EQ(mixed.Onset(15 * kFrame), mixed.frames) << mixed.run.output;
    EXPECT_EQ(LinesWith(mixed.run.output, "The PCM reader of AudioClip 'Probe Tone' raised an exception: its samples are played as silence.").size(), 1u)
        << mixed.run.output;
    EXPECT_EQ(LinesWith(mixed.run.output, "NullReferenceException").size(), 1u) << mixed.run.output;
}

// Without an idle source the graph is not built: the run says why and goes on; a bad tick pair is a bad command line.
TEST(AudioPlayablesProcess, ASceneWithoutAnIdleSourceBuildsNoGraphAndBadTicksAreRefused)
{
    const Mixed none = RunGraph("20:80", " --scene Java");
    EXPECT_EQ(none.run.status, 0) << none.run.output;
    EXPECT_EQ(LinesWith(none.run.output, "--audio-playables: the graph needs the director and an AudioSource with a clip that is not playing.").size(), 1u)
        << none.run.output;
    EXPECT_TRUE(LinesWith(none.run.output, "velmo-player: audio playable graph").empty()) << none.run.output;

    for (const char* ticks : {"9", "5:5", "0:4", "3:2x"})
    {
        const auto bad = RunCommandWithStatus(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH + " --audio-playables " + ticks);
        EXPECT_EQ(bad.status, 2) << ticks << "\n" << bad.output;
        EXPECT_EQ(LinesWith(bad.output, std::string("--audio-playables needs FIRST:LAST, two ticks with 1 <= FIRST < LAST, not \"") + ticks + "\"").size(), 1u)
            << bad.output;
    }
}
} // namespace
