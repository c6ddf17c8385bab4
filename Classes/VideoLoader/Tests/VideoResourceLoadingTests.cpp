/*
 * Tests the path from a media loading request to the bytes of a video region.
 * ServeVideoLoadingRequest reads from a provider into pooled buffers and attaches them to the
 * request as responses; the tests inspect their lengths, their contents and whether the request
 * was finished. Most use a synthetic provider, while the last one decodes a real clip embedded in
 * a larger file, with a delegate passing the asset's requests on. The gate that lets a closing
 * side wait for requests still inside is tested with a second thread.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include "Classes/VideoLoader/VideoDataProvider.h"
#include "Classes/VideoLoader/VideoReadBufferPool.h"
#include "Classes/VideoLoader/VideoResourceLoading.h"
#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaLoadingRequest.h"
#include "Platform/MediaKit/MediaVideoReader.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include "Tools/MediaWriter/TestClipPattern.h"
#include "Tools/MediaWriter/TestClipWriter.h"

using MediaKit::MediaLoadingRequest;

namespace
{
// A region of any size without a file behind it: every byte is its position's low byte.
class PatternProvider : public VideoDataProvider
{
public:
    explicit PatternProvider(uint64_t size, bool failing = false) : m_Size(size), m_Failing(failing) {}
    bool Init(const char*, uint64_t, uint64_t) override { return true; }
    // Read, Seek and GetPosition are stubs: only ReadAt delivers bytes, so serving has to use
    // positioned reads.
    uint64_t Read(uint64_t, void*) override { return 0; }
    uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) override
    {
        // Checked before the subtraction below, which would wrap round for a position past the
        // end.
        if (m_Failing || position >= m_Size)
            return 0;
        uint64_t n = std::min(count, m_Size - position);
        for (uint64_t i = 0; i < n; ++i)
            static_cast<uint8_t*>(buffer)[i] = static_cast<uint8_t>(position + i);
        return n;
    }
    bool Seek(uint64_t) override { return true; }
    uint64_t GetSize() const override { return m_Size; }
    uint64_t GetPosition() const override { return 0; }

private:
    uint64_t m_Size;
    bool m_Failing;
};

// The timer hooks do nothing, so no tick frees a buffer behind a test's back and the pool counts
// depend only on what the test does.
class VideoResourceLoadingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ReadBufferPurgeTimerHooks hooks;
        hooks.start = [] {};
        hooks.stop = [] {};
        SetReadBufferPurgeTimerHooks(hooks);
        FreeAllReadBuffers();
    }
    void TearDown() override
    {
        FreeAllReadBuffers();
        SetReadBufferPurgeTimerHooks(ReadBufferPurgeTimerHooks());
    }
};

// Takes the responses out of the request, so a second call on the same request would not see them
// again.
std::vector<size_t> ChunkLengths(MediaLoadingRequest& request)
{
    std::vector<size_t> lengths;
    for (auto& data : request.TakeResponses())
        lengths.push_back(data->Length());
    return lengths;
}

TEST_F(VideoResourceLoadingTest, RequestsAreServedInPoolChunksUpToTheLimitOfOneCall)
{
    const uint64_t kMiB = 1048576;
    struct Case
    {
        const char* name;
        int64_t length;
        bool tracksReady;
        std::vector<size_t> chunks;
    };
    // 64 chunks of 131,072 bytes make 8 MiB, the most one call serves; the 20 MiB request below
    // would need 160.
    std::vector<size_t> sixtyFour(64, 131072);
    // 300,000 bytes are two full chunks and 37,856 more. Once the tracks are ready a call sends a
    // single chunk, and a request for 0 bytes still gets one empty response.
    Case cases[] = {
        {"300,000 before the tracks", 300000, false, {131072, 131072, 37856}},
        {"300,000 after the tracks", 300000, true, {131072}},
        {"0 bytes", 0, false, {0}},
        {"20 MiB before the tracks", static_cast<int64_t>(20 * kMiB), false, sixtyFour},
    };
    // Large enough that even 20 MiB from position 1000 stays inside the region, so only the limit
    // of a call can shorten an answer.
    PatternProvider provider(64 * kMiB);
    for (const Case& c : cases)
    {
        MediaLoadingRequest request("zedovaduvu:///clip.mp4", false, true, 1000, c.length);
        EXPECT_TRUE(ServeVideoLoadingRequest(&provider, c.tracksReady, request)) << c.name;
        // Finished even when fewer bytes were sent than asked for.
        EXPECT_TRUE(request.IsFinished()) << c.name;
        EXPECT_EQ(ChunkLengths(request), c.chunks) << c.name;
    }
}

TEST_F(VideoResourceLoadingTest, ServedBytesAreTheRegionsAndTheirBuffersReturnToThePool)
{
    PatternProvider provider(1000);
    // Bytes 990 to 999, ending exactly at the region's end, so the request can be served in full.
    MediaLoadingRequest request("zedovaduvu:///clip.mp4", true, true, 990, 10);
    ASSERT_TRUE(ServeVideoLoadingRequest(&provider, false, request));
    EXPECT_EQ(request.ContentInformation().contentType, "public.mpeg-4");
    EXPECT_EQ(request.ContentInformation().contentLength, 1000);
    EXPECT_TRUE(request.ContentInformation().byteRangeAccessSupported);
    auto responses = request.TakeResponses();
    ASSERT_EQ(responses.size(), 1u);
    ASSERT_EQ(responses[0]->Length(), 10u);
    EXPECT_EQ(responses[0]->Bytes()[0], static_cast<uint8_t>(990));
    // The response still holds the buffer, so it is not back in the pool yet.
    EXPECT_EQ(PooledReadBufferCount(), 0u);
    responses.clear();  // the platform lets go: the buffer goes back
    EXPECT_EQ(PooledReadBufferCount(), 1u);
}

TEST_F(VideoResourceLoadingTest, OtherSchemesFailedReadsAndBareInformationRequests)
{
    PatternProvider provider(1000);
    // The scheme is compared with regard to case: capitals are turned down and the request is left
    // untouched.
    MediaLoadingRequest capitals("ZEDOVADUVU:///clip.mp4", false, true, 0, 10);
    EXPECT_FALSE(ServeVideoLoadingRequest(&provider, false, capitals));
    EXPECT_FALSE(capitals.IsFinished());

    PatternProvider failing(1000, true);
    MediaLoadingRequest unread("zedovaduvu:///clip.mp4", false, true, 0, 10);
    EXPECT_FALSE(ServeVideoLoadingRequest(&failing, false, unread));
    EXPECT_FALSE(unread.IsFinished());
    // A failed read adds no response at all, unlike a request for 0 bytes, which gets an empty
    // one.
    EXPECT_TRUE(unread.TakeResponses().empty());

    // Past the region's end: what lies inside is sent, the rest fails the call and leaves the request open.
    MediaLoadingRequest beyond("zedovaduvu:///clip.mp4", false, true, 990, 100);
    EXPECT_FALSE(ServeVideoLoadingRequest(&provider, false, beyond));
    EXPECT_FALSE(beyond.IsFinished());
    EXPECT_EQ(ChunkLengths(beyond), std::vector<size_t>{10});

    // Finished, so the asset does not wait for it for ever.
    MediaLoadingRequest information("zedovaduvu:///clip.mp4", true, false, 0, 0);
    EXPECT_TRUE(ServeVideoLoadingRequest(&provider, false, information));
    EXPECT_TRUE(information.IsFinished());
    EXPECT_EQ(information.ContentInformation().contentLength, 1000);
}

TEST_F(VideoResourceLoadingTest, AClosingGateWaitsForTheRequestInsideAndRefusesNewOnes)
{
    VideoRequestGate gate;
    // This entry stays open until the Leave near the end, so the closer has something to wait for.
    ASSERT_TRUE(gate.Enter());
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        gate.CloseAndWait();
        closed = true;
    });
    // Each successful Enter is paired with a Leave, so when the loop ends only the first entry is
    // still counted.
    while (gate.Enter())
        gate.Leave();  // spins until the closer has raised the flag
    // Gives a closer that does not wait the time to return early and be caught by the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(closed.load());
    // The last request leaves, which lets CloseAndWait return; without it the join would hang.
    gate.Leave();
    closer.join();
    EXPECT_TRUE(closed.load());
    EXPECT_EQ(gate.InFlight(), 0);
}

// The delegate a loader installs for a file region, as the layer sees it.
class RegionDelegate : public MediaKit::MediaResourceLoaderDelegate
{
public:
    explicit RegionDelegate(VideoDataProvider* provider) : m_Provider(provider) {}
    bool ShouldWaitForLoadingOfRequestedResource(MediaLoadingRequest& request) override
    {
        return ServeVideoLoadingRequest(m_Provider, false, request);
    }

private:
    // Not owned: the provider has to outlive the delegate.
    VideoDataProvider* m_Provider;
};

TEST_F(VideoResourceLoadingTest, AClipInsideAnotherFileDecodesThroughThePrivateScheme)
{
    ScratchDirectory dir;
    std::string clip = (dir / "clip.mp4").c_str();
    MediaWriter::ClipOptions options;
    options.frameCount = 30;
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, options, &error)) << error;
    // The clip sits 4,096 bytes into a bigger file, with more bytes after it.
    std::string container = (dir / "bundle.bin").c_str();
    FILE* in = std::fopen(clip.c_str(), "rb");
    FILE* out = std::fopen(container.c_str(), "wb");
    std::vector<char> padding(4096, 'x');
    std::fwrite(padding.data(), 1, padding.size(), out);
    // Counts the clip's bytes alone, so the region given to Init ends before the trailing padding.
    uint64_t size = 0;
    int byte;
    while ((byte = std::fgetc(in)) != EOF)
    {
        std::fputc(byte, out);
        ++size;
    }
    std::fwrite(padding.data(), 1, padding.size(), out);
    std::fclose(in);
    // Closing writes out what is still buffered, so it has to come before the provider opens the
    // file.
    std::fclose(out);

    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(container.c_str(), 4096, size));
    RegionDelegate delegate(&provider);
    MediaKit::MediaAsset asset(std::string("zedovaduvu://") + container);
    // Set before the load, since the clip's bytes are reached through the delegate.
    asset.SetResourceLoaderDelegate(&delegate);
    asset.LoadValuesForKeys({"tracks", "playable", "duration"});
    ASSERT_EQ(asset.StatusOfValueForKey("tracks"), MediaKit::kMediaKeyStatusLoaded) << asset.LoadError();
    auto video = asset.TracksWithMediaType(MediaKit::MediaType::kVideo);
    ASSERT_EQ(video.size(), 1u);
    MediaKit::MediaVideoReader reader;
    ASSERT_TRUE(reader.Open(asset, *video[0], &error)) << error;
    MediaKit::MediaPixelBufferRef picture = reader.CopyFrameForTime(MediaKit::MediaTimeMakeWithSeconds(0.5, 600));
    ASSERT_TRUE(picture);
    MediaWriter::BarColour want = MediaWriter::ColourOfBar(2, 15, 30);
    const uint8_t* bgra = picture->Pixel(MediaWriter::CentreColumnOfBar(2, picture->width), picture->height / 2);
    // Pixels are stored blue, green, red, so red is at index 2. The tolerance of 12 allows for
    // small shifts from coding and colour conversion.
    EXPECT_NEAR(bgra[2], want.r, 12);
    EXPECT_NEAR(bgra[1], want.g, 12);
    EXPECT_NEAR(bgra[0], want.b, 12);
}
}  // namespace
