#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Bindings/Player/DownloadTimeEstimate.h"
#include "Runtime/Player/RealtimeClock.h"

namespace
{
TEST(DownloadTimeEstimate, RemainingBytesOverTheMeanRate)
{
    struct Case
    {
        int32_t done;
        int32_t total;
        double elapsed;
        double seconds;
    };
    const Case cases[] = {
        {500, 1000, 2.0, 2.0},
        {500, 1000, 0.0, 0.1},     // under 0.1 s counts as 0.1 s
        {500, 1000, -3.0, 0.1},    // a start after now as well
        {500, 1000, 0.05, 0.1},
        {1500, 1000, 2.0, 0.0},    // more done than the total
        {1000, 1000, 4.0, 0.0},
        {250, 1000, 1.0, 3.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.done);
        EXPECT_DOUBLE_EQ(EstimateDownloadSecondsRemainingAt(c.done, c.total, 10.0 - c.elapsed, 10.0), c.seconds);
    }
    EXPECT_EQ(EstimateDownloadSecondsRemainingAt(0, 1000, 8.0, 10.0), INFINITY);
    EXPECT_TRUE(std::isnan(EstimateDownloadSecondsRemainingAt(0, 0, 8.0, 10.0)));
    // Counts past 2 GiB wrap: a 3 GiB total reads as negative and the estimate says nothing is left.
    EXPECT_EQ(EstimateDownloadSecondsRemainingAt(1000, int32_t(0xC0000000u), 8.0, 10.0), 0.0);
}

TEST(DownloadTimeEstimate, ReadsTheRealTimeClock)
{
    // Half done, started two seconds ago: as long again as has passed, which is two seconds and the time since.
    const double start = RealtimeSinceFirstQuery() - 2.0;
    const double seconds = EstimateDownloadSecondsRemaining(500, 1000, start);
    EXPECT_GE(seconds, 2.0 - 1e-9);
    EXPECT_LT(seconds, 3.0);
}
} // namespace
