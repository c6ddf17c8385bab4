#include <gtest/gtest.h>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include "Runtime/Audio/AudioSourceVideoFeed.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
using AudioSourceVideoFeedTest = AudioTest;

// Interleaved stereo: a tone on the left, its negation on the right.
std::vector<float> StereoOf(const std::vector<float>& mono)
{
    std::vector<float> stereo(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i)
    {
        stereo[2 * i] = mono[i];
        stereo[2 * i + 1] = -mono[i];
    }
    return stereo;
}

TEST_F(AudioSourceVideoFeedTest, SamplesWrittenToTheFeedPlayThroughTheSourceAndSilenceFollowsThem)
{
    AudioSource* source = NewSource(nullptr);
    ASSERT_NE(source, nullptr);
    AudioSourceVideoFeed* feed = source->AddVideoFeed(2, 48000);
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(source->GetVideoFeedCount(), 1u);
    EXPECT_EQ(feed->ring.capacity, 524288u);
    std::vector<float> tone = StereoOf(SineFrames(440.0f, 48000, 0.05f, 0.5f));  // 2400 frames
    ASSERT_EQ(VideoSampleRingWrite(feed->ring, tone.data(), static_cast<uint32_t>(tone.size()), 2), tone.size());
    std::vector<float> mix = Mix(4800);
    // Heard on both sides through the source's own panning and volume.
    for (int side = 0; side < 2; ++side)
    {
        float peak = Peak(std::vector<float>(mix.begin(), mix.begin() + 4800), side);
        EXPECT_GT(peak, 0.2f) << side;
        EXPECT_LT(peak, 0.75f) << side;
    }
    // Once the ring is empty, the rest is silence.
    EXPECT_EQ(Peak(std::vector<float>(mix.begin() + 2 * 2600, mix.end()), 0), 0.0f);

    source->ReleaseVideoFeeds();
    EXPECT_TRUE(feed->released.load());
    EXPECT_EQ(source->GetVideoFeedCount(), 0u);
    feed->Release();
}

TEST_F(AudioSourceVideoFeedTest, AMonoFeedFillsBothSidesOfTheBlockAndAnEmptyOneIsSilent)
{
    AudioSourceVideoFeed feed;
    std::vector<uint8_t> storage(4096);
    feed.ring.buffer = storage.data();
    feed.ring.capacity = 4096;
    feed.channels = 1;
    std::vector<float> scratch(64);
    feed.scratch = scratch.data();
    feed.scratchFrames = 64;
    std::vector<float> block(2 * 200, 7.0f);
    ReadVideoFeedBlock(feed, block.data(), 200, 2);
    EXPECT_EQ(block, std::vector<float>(400, 0.0f));
    std::vector<float> mono(100);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.01f * static_cast<float>(i + 1);
    VideoSampleRingWrite(feed.ring, mono.data(), 100, 1);
    ReadVideoFeedBlock(feed, block.data(), 200, 2);
    for (size_t i = 0; i < 100; ++i)
    {
        EXPECT_EQ(block[2 * i], mono[i]);
        EXPECT_EQ(block[2 * i + 1], mono[i]);
    }
    EXPECT_EQ(block[200], 0.0f);
    feed.ring.buffer = nullptr;  // the storage is the test's
    feed.scratch = nullptr;
}

// A full-screen movie pauses the engine: the player's pause mutes the master, so the game's sources and a feed
// through a source go quiet, while a video's own sound on "Video_Direct" beside the master plays on.
TEST_F(AudioSourceVideoFeedTest, ADirectFeedStaysAudibleWhileThePlayersPauseSilencesTheSources)
{
    AudioSource* source = NewSource(nullptr);
    ASSERT_NE(source, nullptr);
    AudioSourceVideoFeed* throughSource = source->AddVideoFeed(2, 48000);
    AudioSourceVideoFeed* direct = CreateDirectVideoFeed(2, 48000);
    ASSERT_NE(throughSource, nullptr);
    ASSERT_NE(direct, nullptr);
    AudioKit::ChannelGroup* parent = nullptr;
    ASSERT_EQ(m_Manager->GetChannelGroupVideoDirect()->getParentGroup(&parent), AudioKit::kOk);
    EXPECT_EQ(parent, nullptr);
    m_Manager->SetPausedByPlayer(true);
    std::vector<float> left(2 * 2400, 0.0f);
    std::vector<float> right(2 * 2400, 0.0f);
    const std::vector<float> tone = SineFrames(440.0f, 48000, 0.05f, 0.5f);
    for (size_t i = 0; i < tone.size(); ++i)
    {
        left[2 * i] = tone[i];
        right[2 * i + 1] = tone[i];
    }
    VideoSampleRingWrite(throughSource->ring, left.data(), static_cast<uint32_t>(left.size()), 2);
    VideoSampleRingWrite(direct->ring, right.data(), static_cast<uint32_t>(right.size()), 2);
    std::vector<float> mix = Mix(2048);
    EXPECT_EQ(Peak(mix, 0), 0.0f);
    EXPECT_NEAR(Peak(mix, 1), 0.5f, 0.01f);
    m_Manager->SetPausedByPlayer(false);
    ReleaseVideoFeed(direct);
    source->ReleaseVideoFeeds();
    throughSource->Release();
}

TEST_F(AudioSourceVideoFeedTest, FeedsOfMoreChannelsThanTheVideoSideHandsOnAreRefusedWithAnErrorAndAHugeRateIsBounded)
{
    AudioSource* source = NewSource(nullptr);
    ASSERT_NE(source, nullptr);
    for (int32_t channels : {9, 12, 65535, 0x7FFFFFFF})
    {
        LogCapture log;
        EXPECT_EQ(source->AddVideoFeed(channels, 48000), nullptr) << channels;
        EXPECT_EQ(CreateDirectVideoFeed(channels, 48000), nullptr) << channels;
        const std::string refusal = "Video audio feed refused: " + std::to_string(channels) + " channels at 48000 Hz (a feed takes 1 to 8 channels).";
        EXPECT_EQ(log.Count(refusal), 2u) << channels;
    }
    EXPECT_EQ(source->GetVideoFeedCount(), 0u);
    // The most channels at a rate no clip has: a ring of two seconds at the most rate a feed takes, not gigabytes.
    AudioSourceVideoFeed* feed = source->AddVideoFeed(8, 2000000000);
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->ring.capacity, 16777216u);
    source->ReleaseVideoFeeds();
    feed->Release();
}

#if !defined(VELMO_ADDRESS_SANITIZER)
// The address space the process holds, in bytes (the first field of /proc/self/statm, in pages).
size_t AddressSpaceInUse()
{
    size_t pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%zu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * 4096;
}

bool FeedIsRefusedWithoutRoomForItsRing(AudioSource& source)
{
    const rlimit limit{AddressSpaceInUse() + 4 * 1024 * 1024, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    LogCapture log;
    AudioSourceVideoFeed* feed = source.AddVideoFeed(8, 384000);
    return feed == nullptr && source.GetVideoFeedCount() == 0 &&
           log.Count("Video audio feed refused: its 16777216-byte sample ring could not be allocated.") == 1;
}
#endif

TEST_F(AudioSourceVideoFeedTest, AFeedWhoseRingCannotBeAllocatedIsRefusedWithAnErrorAndNothingStays)
{
#if defined(VELMO_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer's allocator stops the process when its address space runs out";
#else
    AudioSource* source = NewSource(nullptr);
    ASSERT_NE(source, nullptr);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child process whose address space has room for small blocks but none for the 16 MiB ring of eight
    // channels at 384 kHz: the feed is refused and said so, and the source holds none.
    EXPECT_EXIT(
        {
            const bool refused = FeedIsRefusedWithoutRoomForItsRing(*source);
            std::fprintf(stderr, refused ? "the feed was refused\n" : "the feed was made\n");
            std::_Exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "the feed was refused");
#endif
}

TEST_F(AudioSourceVideoFeedTest, WithoutAStartedKitNoFeedIsMadeAndNothingStays)
{
    AudioSource* source = NewSource(nullptr);
    ASSERT_NE(source, nullptr);
    m_Manager->ShutdownAudio();
    EXPECT_EQ(source->AddVideoFeed(2, 48000), nullptr);
    EXPECT_EQ(source->GetVideoFeedCount(), 0u);
    EXPECT_EQ(source->AddVideoFeed(0, 48000), nullptr);
}
}  // namespace
