/*
 * Checks the size, the write and the read of the video sample ring on one thread. Some tests set
 * the byte counters by hand to put the ring in a given state, such as half full or close to the
 * buffer's end, then compare the answered sample counts, the counters and the data with values
 * worked out from the frame size.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Audio/VideoSampleRing.h"

namespace
{
// Ties a ring to storage of its own. The capacity must be a power of two, because the ring turns
// counters into positions with a mask.
struct Ring
{
    explicit Ring(uint32_t capacity) : storage(capacity)
    {
        ring.buffer = storage.data();
        ring.capacity = capacity;
    }
    std::vector<uint8_t> storage;
    VideoSampleRing ring;
};

// Counts up from start, so a lost or shifted sample shows, and with the default start no value
// equals the -1 that fills the output buffers.
std::vector<float> Counting(size_t n, float start = 1.0f)
{
    std::vector<float> samples(n);
    for (size_t i = 0; i < n; ++i)
        samples[i] = start + static_cast<float>(i);
    return samples;
}

TEST(VideoSampleRingTest, CapacityIsTheLargestPowerOfTwoBelowTwoSeconds)
{
    // 8 x 2 x 48000 is 768000 bytes. 524288 fits below that and its double, 1048576, does not.
    EXPECT_EQ(VideoSampleRingCapacity(2, 48000), 524288u);
    EXPECT_EQ(VideoSampleRingCapacity(6, 48000), 2097152u);
    EXPECT_EQ(VideoSampleRingCapacity(1, 8000), 32768u);
    EXPECT_EQ(VideoSampleRingCapacity(0, 48000), 0u);
}

TEST(VideoSampleRingTest, ACapacityIsBoundedByTwoSecondsOfTheMostAFeedTakes)
{
    // A container's rate or channel count, however large, sizes at most two seconds of eight channels at 384 kHz.
    struct Case
    {
        uint32_t channels, rate, capacity;
    };
    // 65535 channels count as 8, so at 48000 Hz the limit is 3072000 and the capacity 2097152. Two
    // channels at the largest rate count as 384000 Hz: 6144000 bytes, so 4194304.
    const Case cases[] = {
        {8, 48000, 2097152},        {8, 192000, 8388608},         {8, 384000, 16777216},       {8, 2000000000, 16777216},
        {2, 0xFFFFFFFFu, 4194304}, {65535, 48000, 2097152},      {0xFFFFFFFFu, 0xFFFFFFFFu, 16777216}, {1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoSampleRingCapacity(c.channels, c.rate), c.capacity) << c.channels << " channels at " << c.rate << " Hz";
}

TEST(VideoSampleRingTest, AFullRingTakesOnlyTheWholeFramesThatFit)
{
    Ring r(8192);
    // read stays 0, so the difference of the counters is the 4096 bytes in use.
    r.ring.written = 4096;  // 4096 bytes in use, 4096 free
    std::vector<float> slice = Counting(2000);  // 1000 stereo frames, 8000 bytes
    EXPECT_EQ(VideoSampleRingWrite(r.ring, slice.data(), 2000, 2), 1024u);  // 512 frames
    EXPECT_EQ(r.ring.written.load(), 8192u);
}

TEST(VideoSampleRingTest, SixChannelFramesSkipTheBuffersTailAndContinueAtItsStart)
{
    // Room to the end: 10 frames of 24 bytes plus 8 bytes.
    const uint32_t capacity = 1024;
    Ring r(capacity);
    // Position 776 of 1024. Both counters are set to it, which makes the ring empty but close to
    // its end.
    const uint32_t start = capacity - (10 * 24 + 8);
    r.ring.written = start;
    r.ring.read = start;
    std::vector<float> slice = Counting(6 * 12);  // 12 frames
    EXPECT_EQ(VideoSampleRingWrite(r.ring, slice.data(), 72, 6), 72u);
    // The counter moves over the whole 248-byte tail, including the 8 bytes that hold no frame,
    // and then over the two frames (48 bytes) at the start: 776 + 248 + 48 = 1072.
    EXPECT_EQ(r.ring.written.load(), start + 248 + 48);
    const float* wrapped = reinterpret_cast<const float*>(r.storage.data());
    EXPECT_EQ(wrapped[0], slice[60]);  // frame 10 starts the buffer

    std::vector<float> out(72, -1.0f);
    // The reader skips the same 8 bytes, so the 72 samples come back without a gap although the
    // ring counts 296 bytes in use for 288 bytes of samples.
    EXPECT_EQ(VideoSampleRingRead(r.ring, out.data(), 72, 6), 72u);
    EXPECT_EQ(out, slice);
    EXPECT_EQ(r.ring.read.load(), r.ring.written.load());
}

TEST(VideoSampleRingTest, AnEmptyOrHalfFilledRingReadsWhatItHolds)
{
    Ring r(4096);
    std::vector<float> block(512, -1.0f);
    EXPECT_EQ(VideoSampleRingRead(r.ring, block.data(), 512, 2), 0u);
    std::vector<float> half = Counting(256);
    ASSERT_EQ(VideoSampleRingWrite(r.ring, half.data(), 256, 2), 256u);
    // 512 samples are wanted and 256 are held: the answer is the smaller number, not a failure.
    EXPECT_EQ(VideoSampleRingRead(r.ring, block.data(), 512, 2), 256u);
    EXPECT_EQ(std::vector<float>(block.begin(), block.begin() + 256), half);
}
}  // namespace
