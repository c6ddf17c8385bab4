/*
 * Drives the shared read buffer pool without a real timer. The fixture swaps in hooks that count
 * starts and stops, and the tests call PurgeReadBuffers themselves, one call per tick. Pool and
 * hooks are global state, so each test begins with an empty pool and puts default hooks back
 * afterwards.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Classes/VideoLoader/VideoReadBufferPool.h"

namespace
{
int g_Starts = 0;
int g_Stops = 0;

// Ticks by hand: the timer's start and stop are only recorded.
class VideoReadBufferPoolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FreeAllReadBuffers();
        ReadBufferPurgeTimerHooks hooks;
        hooks.start = [] { ++g_Starts; };
        hooks.stop = [] { ++g_Stops; };
        SetReadBufferPurgeTimerHooks(hooks);
        // Reset last, so nothing done during the setup is counted.
        g_Starts = g_Stops = 0;
    }
    void TearDown() override
    {
        FreeAllReadBuffers();
        SetReadBufferPurgeTimerHooks(ReadBufferPurgeTimerHooks());
    }
    // Returns n fresh buffers together and answers the tick (1-based, the first at once) that empties the pool.
    static int TicksToFree(int n)
    {
        // All n are taken before the first goes back; returning each at once would hand out the
        // same buffer again and pool only one.
        std::vector<void*> buffers;
        for (int i = 0; i < n; ++i)
            buffers.push_back(AcquireReadBuffer());
        for (void* buffer : buffers)
            ReleaseReadBuffer(buffer);
        for (int tick = 1; tick <= 20; ++tick)
        {
            PurgeReadBuffers();
            if (PooledReadBufferCount() == 0)
                return tick;
        }
        // Still not empty after 20 ticks: -1 matches no expected tick, so the test fails instead
        // of looping.
        return -1;
    }
};

TEST_F(VideoReadBufferPoolTest, BuffersComeBackLastInFirstOut)
{
    void* a = AcquireReadBuffer();
    void* b = AcquireReadBuffer();
    ReleaseReadBuffer(a);
    ReleaseReadBuffer(b);
    EXPECT_EQ(AcquireReadBuffer(), b);
    EXPECT_EQ(AcquireReadBuffer(), a);
    ReleaseReadBuffer(a);
    ReleaseReadBuffer(b);
}

TEST_F(VideoReadBufferPoolTest, IdleBuffersAreFreedSoonerTheMoreArePooled)
{
    struct Case
    {
        int buffers;
        int tick;
    };
    // One buffer lasts until tick 10, while eleven are gone at the first. Each case leaves the
    // pool empty for the next.
    for (Case c : {Case{1, 10}, Case{5, 6}, Case{10, 2}, Case{11, 1}})
        EXPECT_EQ(TicksToFree(c.buffers), c.tick) << c.buffers << " buffers";
}

TEST_F(VideoReadBufferPoolTest, TheTimerRunsFromTheFirstReturnUntilATickEmptiesThePool)
{
    void* buffer = AcquireReadBuffer();
    EXPECT_FALSE(IsReadBufferPurgeTimerRunning());
    ReleaseReadBuffer(buffer);
    EXPECT_TRUE(IsReadBufferPurgeTimerRunning());
    EXPECT_EQ(g_Starts, 1);
    PurgeReadBuffers();
    PurgeReadBuffers();
    // Taken out and returned again, the buffer starts over at age 0; taking every buffer leaves the timer on.
    buffer = AcquireReadBuffer();
    // This tick finds the pool already empty, which does not stop the timer; hence there is still
    // one start after the next return.
    PurgeReadBuffers();
    EXPECT_TRUE(IsReadBufferPurgeTimerRunning());
    ReleaseReadBuffer(buffer);
    EXPECT_EQ(g_Starts, 1);
    // Nine ticks leave the buffer pooled and the tenth frees it. Had it kept its two earlier
    // ticks, it would have gone at the eighth.
    for (int tick = 1; tick < 10; ++tick)
        PurgeReadBuffers();
    EXPECT_EQ(PooledReadBufferCount(), 1u);
    PurgeReadBuffers();
    EXPECT_EQ(PooledReadBufferCount(), 0u);
    EXPECT_FALSE(IsReadBufferPurgeTimerRunning());
    EXPECT_EQ(g_Stops, 1);
}
}  // namespace
