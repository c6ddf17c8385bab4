// The writer's clips cut short and bit-flipped, through the media layer and the loader: each either plays or fails
// with a report, never crashes, and never leaves the loader claiming a picture it cannot give.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>
#include "Classes/VideoLoader/Tests/MediaLoaderTestSupport.h"
#include "Platform/MediaKit/MediaAudioOutput.h"
#include "Platform/MediaKit/MediaAudioReader.h"
#include "Platform/MediaKit/MediaVideoReader.h"

using namespace MediaLoaderTesting;

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Decodes every frame and slice the damaged file still gives; answers whether anything decoded.
bool DrainThroughTheLayer(const std::string& path)
{
    MediaKit::MediaAsset asset(path);
    asset.LoadValuesForKeys({"tracks", "playable", "duration"});
    bool any = false;
    for (const MediaKit::MediaAssetTrack* track : asset.TracksWithMediaType(MediaKit::MediaType::kVideo))
    {
        MediaKit::MediaVideoReader reader;
        if (!reader.Open(asset, *track, nullptr))
            continue;
        for (double t = 0; t < 2.1; t += 0.25)
            if (MediaKit::MediaPixelBufferRef frame = reader.CopyFrameForTime(MediaKit::MediaTimeMakeWithSeconds(t, 600)))
            {
                EXPECT_LE(frame->width, MediaKit::kMediaMaxPictureSide);
                EXPECT_EQ(frame->bytes.size(), static_cast<size_t>(frame->stride) * frame->height);
                any = true;
            }
    }
    for (const MediaKit::MediaAssetTrack* track : asset.TracksWithMediaType(MediaKit::MediaType::kAudio))
    {
        MediaKit::MediaAudioReader reader;
        if (!reader.Open(asset, *track, nullptr))
            continue;
        std::vector<std::vector<float>> planes(static_cast<size_t>(reader.Channels()), std::vector<float>(4096));
        std::vector<float*> pointers;
        for (auto& plane : planes)
            pointers.push_back(plane.data());
        for (int slice = 0; slice < 40 && reader.Read(pointers.data(), 4096) > 0; ++slice)
            any = true;
    }
    return any;
}

TEST_F(MediaLoaderTest, CutAndFlippedClipsPlayOrFailWithoutHarm)
{
    std::mt19937 random(1234);
    const std::string path = ::testing::TempDir() + "media-loader-damaged-" + std::to_string(getpid()) + ".mp4";
    std::vector<std::string> damaged;
    // The stereo bars clip, and clips of other channel counts: a flip in a sample description may change the count
    // a track declares to any value.
    struct Original
    {
        int channels;
        int rounds;
    };
    for (const Original& source : {Original{2, 24}, Original{1, 8}, Original{6, 8}, Original{12, 8}, Original{24, 8}})
    {
        MediaWriter::ClipOptions options;
        options.audioChannels = source.channels;
        if (source.channels != 2)
            options.frameCount = 30;
        const std::string original = ReadAll(source.channels == 2 ? BarsClip()
                                                                  : ClipPath("damaged-" + std::to_string(source.channels) + ".mov", options));
        ASSERT_GT(original.size(), 1000u);
        for (size_t cut : {size_t(0), size_t(7), size_t(100), original.size() / 3, original.size() / 2, original.size() - 1})
            damaged.push_back(original.substr(0, cut));
        for (int round = 0; round < source.rounds; ++round)
        {
            std::string flipped = original;
            for (int flip = 0; flip < 1 + round; ++flip)
                flipped[random() % flipped.size()] ^= static_cast<char>(1u << (random() % 8));
            damaged.push_back(flipped);
        }
    }
    // The sound goes to the owner's tap or to the direct output, at rates that stretch it or not.
    size_t directFrames = 0;
    struct CountingStream : MediaKit::MediaAudioOutputStream
    {
        size_t& frames;
        explicit CountingStream(size_t& counted) : frames(counted) {}
        bool Write(const float*, int count) override
        {
            frames += size_t(count);
            return true;
        }
    };
    MediaKit::SetMediaAudioOutputFactory([&](int, int) { return std::make_unique<CountingStream>(directFrames); });
    const float rates[] = {1.0f, 2.0f, 0.5f};
    int failed = 0;
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        WriteAll(path, damaged[i]);
        DrainThroughTheLayer(path);
        m_Owner = RecordingOwner();
        m_Owner.enabled = {true};
        m_Owner.targets = {i % 4 < 2};

        std::vector<std::string> errors;
        AVFoundationMediaLoader loader(&m_Priv, false);
        const bool opened = i % 2 == 0 ? loader.OpenWithURL(core::string(path.c_str()))
                                       : loader.OpenWithFile(core::string(path.c_str()), 0, 0);
        if (!opened)
        {
            EXPECT_EQ(loader.GetStatus(), 2) << i;
            ++failed;
            continue;
        }
        loader.SetErrorCallback(&RecordError, &errors);
        if (PumpUntilReady(loader, 20))
        {
            loader.SetPlaybackRate(rates[i % 3]);
            loader.Play();
            for (int pass = 0; pass < 70; ++pass)
            {
                loader.Update();
                loader.CopyPixelBufferForItemTime(loader.GetCurrentTime());
                HostRunLoop::RunOnce();
            }
        }
        else
        {
            // Not ready means reported: a failed load, a decoding error or a missing video track.
            EXPECT_FALSE(errors.empty()) << "case " << i;
            ++failed;
        }
    }
    MediaKit::SetMediaAudioOutputFactory(nullptr);
    // The cut-short ones at least cannot play; the sound of those that play stays bounded by the time played.
    EXPECT_GE(failed, 4 * 5);
    EXPECT_GT(directFrames, 0u);
    EXPECT_LT(directFrames, damaged.size() * 48000 * 3);
    EXPECT_LT(m_Owner.framesWritten, 48000u * 3);
    std::remove(path.c_str());
}
}  // namespace
