/*
 * Exercises asset loading and the video and audio readers on generated clips, checking decoded
 * colours and tones against the pattern the clips were written from. A case that decodes writes
 * its clip, loads keys on a MediaAsset, asserts the load status before using the tracks, then
 * hands a track to a reader and deletes the clip at its end. Failure paths come from a scripted
 * fault hook, from missing or empty files, and from broken bytes served out of memory by
 * BytesDelegate. The fault hook outlives a case, so the one that sets it also resets it.
 */
#include <gtest/gtest.h>
#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>
#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaAudioReader.h"
#include "Platform/MediaKit/MediaFaultHook.h"
#include "Platform/MediaKit/MediaLoadingRequest.h"
#include "Platform/MediaKit/MediaVideoReader.h"
#include "Tools/MediaWriter/TestClipPattern.h"
#include "Tools/MediaWriter/TestClipWriter.h"

using namespace MediaKit;

namespace
{
std::string WriteClip(const std::string& name, const MediaWriter::ClipOptions& options)
{
    // Cases run as parallel processes: each writes its own copy.
    std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
    // EXPECT is used because ASSERT needs a void function; after a failed write the path is still
    // returned.
    std::string error;
    EXPECT_TRUE(MediaWriter::WriteTestClip(path, options, &error)) << error;
    return path;
}

// Within what H.264 at a low quantiser keeps of the flat bars.
void ExpectBarsOfFrame(const MediaPixelBuffer& picture, int frame, int fps)
{
    for (int bar = 0; bar < MediaWriter::kBarCount; ++bar)
    {
        MediaWriter::BarColour want = MediaWriter::ColourOfBar(bar, frame, fps);
        // One pixel at the bar's centre, halfway down, stays clear of the edges where coding
        // blends neighbouring colours. Bytes run blue, green, red, so red is at index 2.
        const uint8_t* bgra = picture.Pixel(MediaWriter::CentreColumnOfBar(bar, picture.width), picture.height / 2);
        EXPECT_NEAR(bgra[2], want.r, 12) << "bar " << bar << " frame " << frame;
        EXPECT_NEAR(bgra[1], want.g, 12) << "bar " << bar << " frame " << frame;
        EXPECT_NEAR(bgra[0], want.b, 12) << "bar " << bar << " frame " << frame;
    }
}
// The amplitude of one frequency in a run of samples (a pure tone of amplitude a answers about a / 2).
double Strength(const std::vector<float>& samples, size_t first, size_t count, double hz, int rate)
{
    std::complex<double> sum;
    // Each sample is multiplied by a unit vector turning backwards at hz: the wanted tone adds up
    // in one direction while other tones turn and largely cancel. A run of 3072 samples at 48000
    // Hz lasts 64 ms, so tones less than about 16 Hz apart would blur together.
    for (size_t i = 0; i < count; ++i)
        sum += std::polar(static_cast<double>(samples[first + i]), -2.0 * M_PI * hz * static_cast<double>(i) / rate);
    return std::abs(sum) / static_cast<double>(count);
}

// Serves a URL of its own scheme from bytes in memory, as a resource loader serves a file region.
class BytesDelegate : public MediaResourceLoaderDelegate
{
public:
    // Responses point into this string, so it must stay unchanged while an asset is loading from
    // it.
    std::string bytes;
    bool ShouldWaitForLoadingOfRequestedResource(MediaLoadingRequest& request) override
    {
        if (MediaContentInformation* info = request.ContentInformationRequest())
        {
            info->contentType = "public.mpeg-4";
            info->contentLength = static_cast<int64_t>(bytes.size());
            info->byteRangeAccessSupported = true;
        }
        if (request.HasDataRequest() && request.RequestedOffset() < static_cast<int64_t>(bytes.size()))
        {
            // Cut to what is left: with 600 bytes, 4096 asked at offset 500 gets 100. A request at
            // or past the end gets no data but is still finished below.
            size_t length = std::min<size_t>(static_cast<size_t>(request.RequestedLength()), bytes.size() - static_cast<size_t>(request.RequestedOffset()));
            request.RespondWithData(MediaData::WithBytesNoCopy(&bytes[static_cast<size_t>(request.RequestedOffset())], length, nullptr));
        }
        request.FinishLoading();
        return true;
    }
};

size_t HeapBytesInUse()
{
    struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps on their own are counted in hblkhd, not uordblks; leaving them
    // out would hide a leaked big buffer.
    return info.uordblks + info.hblkhd;
}
}  // namespace

TEST(MediaAssetTest, TheWritersClipLoadsItsTracksAndDecodesTheBarsOfTheFrameAtATime)
{
    MediaWriter::ClipOptions options;
    options.frameCount = 60;
    std::string path = WriteClip("media-asset-bars.mp4", options);
    MediaAsset asset("file://" + path);
    asset.LoadValuesForKeys({"tracks", "playable", "duration"});
    ASSERT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusLoaded) << asset.LoadError();
    EXPECT_TRUE(asset.IsPlayable());
    auto video = asset.TracksWithMediaType(MediaType::kVideo);
    auto audio = asset.TracksWithMediaType(MediaType::kAudio);
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(video[0]->naturalWidth, 320);
    EXPECT_EQ(video[0]->naturalHeight, 180);
    EXPECT_NEAR(video[0]->nominalFrameRate, 30.0f, 0.01f);
    EXPECT_NEAR(MediaTimeGetSeconds(video[0]->duration), 2.0, 0.05);
    EXPECT_EQ(audio[0]->formatDescriptions[0].channelsPerFrame, 2);
    EXPECT_EQ(audio[0]->formatDescriptions[0].sampleRate, 48000);

    MediaVideoReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(asset, *video[0], &error)) << error;
    // Forwards, then back across the one-second change of the bars' order.
    for (double seconds : {0.0, 0.5, 1.2, 1.9, 0.4})
    {
        MediaPixelBufferRef picture = reader.CopyFrameForTime(MediaTimeMakeWithSeconds(seconds, 600));
        ASSERT_TRUE(picture) << seconds;
        EXPECT_EQ(picture->width, 320);
        // The five times fall on frames 0, 15, 36, 57 and 12; the last lies behind the one before
        // it and makes the reader seek back.
        ExpectBarsOfFrame(*picture, static_cast<int>(seconds * 30), 30);
        EXPECT_NEAR(reader.LastFrameSeconds(), std::floor(seconds * 30) / 30, 0.002) << seconds;
    }
    // The same time again holds no new frame.
    EXPECT_FALSE(reader.HasNewFrameForTime(MediaTimeMakeWithSeconds(0.4, 600)));
    std::remove(path.c_str());
}

TEST(MediaAssetTest, ScriptedTracksFailuresFailTheKeyThenLoadsSucceed)
{
    MediaWriter::ClipOptions options;
    options.frameCount = 3;
    options.withAudio = false;
    std::string path = WriteClip("media-asset-fault.mp4", options);
    // Set before the asset loads anything: the two loads in the loop must fail and the third, on
    // the same asset, must succeed, which shows that a failed key is tried again.
    GetMediaFaultHook().failTracksLoads = 2;
    MediaAsset asset(path);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        asset.LoadValuesForKeys({"tracks", "playable"});
        EXPECT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusFailed);
    }
    asset.LoadValuesForKeys({"tracks", "playable"});
    // A non-fatal check, so the reset below runs even when this one fails and no scripted failure
    // is left for another case.
    EXPECT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusLoaded);
    ResetMediaFaultHook();
    std::remove(path.c_str());
}

TEST(MediaAssetTest, MissingAndEmptyFilesFailTheirKeys)
{
    std::string empty = ::testing::TempDir() + std::to_string(getpid()) + "-media-asset-empty.mp4";
    std::fclose(std::fopen(empty.c_str(), "wb"));
    // An empty file, a missing one, and a scheme for which no delegate is set.
    for (const std::string& url : {empty, std::string("/nonexistent/clip.mp4"), std::string("zedovaduvu:///x.mp4")})
    {
        MediaAsset asset(url);
        asset.LoadValuesForKeys({"tracks"});
        EXPECT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusFailed) << url;
        EXPECT_TRUE(asset.TracksWithMediaType(MediaType::kVideo).empty()) << url;
    }
    std::remove(empty.c_str());
}

TEST(MediaAssetTest, EveryChannelCountPlaysWithAtMostEightChannelsThatKeepEverySourceChannelsTone)
{
    // Counts below, at and above the limit of eight; 9 and 12 share the extra channels unevenly,
    // 24 gives each played channel three.
    for (int channels : {1, 2, 6, 8, 9, 12, 24})
    {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        MediaWriter::ClipOptions options;
        options.frameCount = 15;
        options.audioChannels = channels;
        const std::string path = WriteClip("media-asset-channels-" + std::to_string(channels) + ".mov", options);
        MediaAsset asset(path);
        asset.LoadValuesForKeys({"tracks", "playable", "duration"});
        ASSERT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusLoaded) << asset.LoadError();
        auto audio = asset.TracksWithMediaType(MediaType::kAudio);
        ASSERT_EQ(audio.size(), 1u);
        const int played = std::min(channels, kMediaAudioMaxChannels);
        EXPECT_EQ(audio[0]->formatDescriptions[0].channelsPerFrame, played);
        EXPECT_EQ(audio[0]->formatDescriptions[0].sourceChannelsPerFrame, channels);
        // A down-mixed track is told, with its count; no other is.
        ASSERT_EQ(asset.Notes().size(), channels > kMediaAudioMaxChannels ? 1u : 0u);
        if (!asset.Notes().empty())
        {
            EXPECT_FALSE(asset.Notes()[0].refused);
            EXPECT_NE(asset.Notes()[0].text.find(std::to_string(channels) + " channels"), std::string::npos) << asset.Notes()[0].text;
        }

        MediaAudioReader reader;
        std::string error;
        ASSERT_TRUE(reader.Open(asset, *audio[0], &error)) << error;
        EXPECT_EQ(reader.Channels(), played);
        EXPECT_EQ(reader.SourceChannels(), channels);
        // One plane more than the reader's count, marked: the reader writes its own count of planes and no more.
        const int frames = 4096;
        // 7.0 lies far outside the tones' level, so a write to the last plane shows in the count
        // below.
        std::vector<std::vector<float>> planes(static_cast<size_t>(played) + 1, std::vector<float>(frames, 7.0f));
        std::vector<float*> pointers;
        for (auto& plane : planes)
            pointers.push_back(plane.data());
        ASSERT_EQ(reader.Read(pointers.data(), frames), frames);
        EXPECT_EQ(std::count(planes.back().begin(), planes.back().end(), 7.0f), frames);
        // Channel o holds the tones of source channels o, o + 8, ... at an equal share of the level, and no other.
        for (int o = 0; o < played; ++o)
            for (int source = 0; source < std::max(channels, played); ++source)
            {
                const bool mixed = source % played == o;
                // The number of source channels folded into channel o, rounded up: 12 into 8 gives
                // (12 - 0 + 7) / 8 = 2 for channel 0 and (12 - 4 + 7) / 8 = 1 for channel 4.
                const int shares = (channels - o + played - 1) / played;
                const double strength = Strength(planes[static_cast<size_t>(o)], 1024, 3072, MediaWriter::ToneFrequency(source), MediaWriter::kToneSampleRate);
                // Shares of one, two and three expect 0.25, 0.125 and 0.083, further apart than
                // the tolerance, so a wrong divisor is caught.
                if (mixed)
                    EXPECT_NEAR(strength, 0.25 / shares, 0.03) << "channel " << o << ", tone of source channel " << source;
                else
                    EXPECT_LT(strength, 0.02) << "channel " << o << ", tone of source channel " << source;
            }
        std::remove(path.c_str());
    }
}

TEST(MediaAssetTest, RefusedContainersServedThroughADelegateLeaveNothingBehind)
{
    MediaWriter::ClipOptions options;
    options.frameCount = 3;
    const std::string path = WriteClip("media-asset-refused.mp4", options);
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string clip((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Makes sure the cuts to 40 and 600 bytes below really shorten the clip.
    ASSERT_GT(clip.size(), 1000u);
    std::mt19937 random(7);
    std::string noise(300000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    // Bytes no demuxer takes, and a clip cut before its streams are known.
    const std::string refused[] = {noise, std::string(70000, '\0'), clip.substr(0, 40), clip.substr(0, 600)};
    BytesDelegate delegate;
    auto loadAll = [&](int rounds) {
        for (int round = 0; round < rounds; ++round)
            for (const std::string& bytes : refused)
            {
                delegate.bytes = bytes;
                // The asset dies at the end of each pass, before the delegate's bytes are
                // replaced, so memory that keeps growing over the rounds was left behind by the
                // loads.
                MediaAsset asset("velmotest:///refused.mp4");
                asset.SetResourceLoaderDelegate(&delegate);
                asset.LoadValuesForKeys({"tracks", "playable"});
                EXPECT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusFailed) << bytes.size() << " bytes";
                EXPECT_FALSE(asset.LoadError().empty());
            }
    };
    loadAll(1);  // FFmpeg's own one-time tables
    const size_t before = HeapBytesInUse();
    // Forty more refused loads. The allowance of 512 KB is less than two leaks of the size given
    // below, so even a rare one shows.
    loadAll(10);
    // A refusal that kept its I/O context, buffer and source held about 360 KB: 14 MB over these rounds.
    EXPECT_LT(HeapBytesInUse(), before + 512 * 1024) << "in use before: " << before;
    std::remove(path.c_str());
}

TEST(MediaAssetTest, ATrackOfMoreChannelsThanAMixerTakesIsRefusedWithANoteAndThePicturesStay)
{
    MediaWriter::ClipOptions options;
    options.frameCount = 3;
    // One above the limit, 65 channels, as the note's text is checked to say.
    options.audioChannels = kMediaAudioMaxSourceChannels + 1;
    const std::string path = WriteClip("media-asset-refused-channels.mov", options);
    MediaAsset asset(path);
    asset.LoadValuesForKeys({"tracks", "playable", "duration"});
    // The refusal concerns the audio track alone: the key still loads and the video track remains.
    ASSERT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusLoaded) << asset.LoadError();
    EXPECT_EQ(asset.TracksWithMediaType(MediaType::kVideo).size(), 1u);
    EXPECT_TRUE(asset.TracksWithMediaType(MediaType::kAudio).empty());
    ASSERT_EQ(asset.Notes().size(), 1u);
    EXPECT_TRUE(asset.Notes()[0].refused);
    EXPECT_NE(asset.Notes()[0].text.find("65 channels"), std::string::npos) << asset.Notes()[0].text;
    std::remove(path.c_str());
}
