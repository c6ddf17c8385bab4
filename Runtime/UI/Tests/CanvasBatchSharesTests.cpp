#include <gtest/gtest.h>
#include <atomic>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/UI/CanvasBatchShares.h"

using namespace UI;

namespace
{
TEST(CanvasBatchSharesTest, WithoutAJobSystemTheThreadHasSlotZero)
{
    EXPECT_EQ(0, CanvasShareSlot());
    CanvasShareClaims claims;
    claims.Reset();
    EXPECT_EQ(0, claims.Claim(3));
    EXPECT_EQ(1, claims.Claim(3));
    EXPECT_EQ(2, claims.Claim(3));
}

// The main thread comes after the workers: with 3 workers its own share of 4 is 3, of 2 it is 1; once its own is
// gone it takes the next free ones in turn.
TEST(CanvasBatchSharesTest, AThreadTakesItsOwnShareFirstThenTheNextFreeOnes)
{
    InitializeJobSystem(3);
    EXPECT_EQ(3, CanvasShareSlot());
    const struct
    {
        int count;
        int order[4];
    } cases[] = {{4, {3, 0, 1, 2}}, {2, {1, 0}}, {1, {0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        CanvasShareClaims claims;
        claims.Reset();
        for (int k = 0; k < c.count; ++k)
            EXPECT_EQ(c.order[k], claims.Claim(c.count));
    }
    CleanupJobSystem();
}

struct ClaimRecord
{
    CanvasShareClaims claims;
    int count = 0;
    std::atomic<int> taken[16];
};

void ClaimOne(void* userData, unsigned)
{
    ClaimRecord& record = *static_cast<ClaimRecord*>(userData);
    record.taken[record.claims.Claim(record.count)].fetch_add(1);
}

// Jobs on the workers and the waiting thread, as many as shares: every share is taken exactly once, however the
// threads meet the jobs.
TEST(CanvasBatchSharesTest, EveryShareIsTakenOnceByTheJobsOfAStage)
{
    InitializeJobSystem(8);
    for (int count : {1, 2, 5, 9})
        for (int round = 0; round < 20; ++round)
        {
            SCOPED_TRACE(count);
            ClaimRecord record;
            record.claims.Reset();
            record.count = count;
            for (std::atomic<int>& t : record.taken)
                t.store(0);
            JobWaitHandle handle;
            SubmitJobForEach(handle, &ClaimOne, &record, count, nullptr);
            WaitForJobCompletion(handle);
            for (int s = 0; s < 16; ++s)
                EXPECT_EQ(s < count ? 1 : 0, record.taken[s].load()) << s;
        }
    CleanupJobSystem();
}
}  // namespace
