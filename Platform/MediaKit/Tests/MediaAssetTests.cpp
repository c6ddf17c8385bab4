#include <gtest/gtest.h>
#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>
#include "Platform/MediaKit/MediaAsset.h"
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
        const uint8_t* bgra = picture.Pixel(MediaWriter::CentreColumnOfBar(bar, picture.width), picture.height / 2);
        EXPECT_NEAR(bgra[2], want.r, 12) << "bar " << bar << " frame " << frame;
        EXPECT_NEAR(bgra[1], want.g, 12) << "bar " << bar << " frame " << frame;
        EXPECT_NEAR(bgra[0], want.b, 12) << "bar " << bar << " frame " << frame;
    }
}
// Serves a URL of its own scheme from bytes in memory, as a resource loader serves a file region.
class BytesDelegate : public MediaResourceLoaderDelegate
{
public:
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
    GetMediaFaultHook().failTracksLoads = 2;
    MediaAsset asset(path);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        asset.LoadValuesForKeys({"tracks", "playable"});
        EXPECT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusFailed);
    }
    asset.LoadValuesForKeys({"tracks", "playable"});
    EXPECT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusLoaded);
    ResetMediaFaultHook();
    std::remove(path.c_str());
}

TEST(MediaAssetTest, MissingAndEmptyFilesFailTheirKeys)
{
    std::string empty = ::testing::TempDir() + std::to_string(getpid()) + "-media-asset-empty.mp4";
    std::fclose(std::fopen(empty.c_str(), "wb"));
    for (const std::string& url : {empty, std::string("/nonexistent/clip.mp4"), std::string("zedovaduvu:///x.mp4")})
    {
        MediaAsset asset(url);
        asset.LoadValuesForKeys({"tracks"});
        EXPECT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusFailed) << url;
        EXPECT_TRUE(asset.TracksWithMediaType(MediaType::kVideo).empty()) << url;
    }
    std::remove(empty.c_str());
}

TEST(MediaAssetTest, RefusedContainersServedThroughADelegateLeaveNothingBehind)
{
    MediaWriter::ClipOptions options;
    options.frameCount = 3;
    const std::string path = WriteClip("media-asset-refused.mp4", options);
    std::ifstream file(path, std::ios::binary);
    const std::string clip((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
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
                MediaAsset asset("velmotest:///refused.mp4");
                asset.SetResourceLoaderDelegate(&delegate);
                asset.LoadValuesForKeys({"tracks", "playable"});
                EXPECT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusFailed) << bytes.size() << " bytes";
                EXPECT_FALSE(asset.LoadError().empty());
            }
    };
    loadAll(1);  // FFmpeg's own one-time tables
    const size_t before = HeapBytesInUse();
    loadAll(10);
    // A refusal that kept its I/O context, buffer and source held about 360 KB: 14 MB over these rounds.
    EXPECT_LT(HeapBytesInUse(), before + 512 * 1024) << "in use before: " << before;
    std::remove(path.c_str());
}
