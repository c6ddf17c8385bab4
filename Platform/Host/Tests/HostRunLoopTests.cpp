// The main queue under posts from many threads while the main thread runs its passes.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include "Platform/Host/HostRunLoop.h"

TEST(HostRunLoop, WorkPostedFromManyThreadsWhileThePassesRunRunsOnceEachInEachThreadsOrder)
{
    HostRunLoop::Reset();
    constexpr int kThreads = 8;
    constexpr int kPostsPerThread = 2000;
    // Written only by the work, which runs on this thread; each thread's items must arrive in posting order.
    std::vector<int> nextExpected(kThreads, 0);
    int outOfOrder = 0;
    int ran = 0;
    std::atomic<int> posting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPostsPerThread; ++i)
                HostRunLoop::DispatchAsyncMain([&, t, i] {
                    if (nextExpected[size_t(t)] != i)
                        ++outOfOrder;
                    nextExpected[size_t(t)] = i + 1;
                    ++ran;
                });
            posting.fetch_sub(1, std::memory_order_relaxed);
        });
    while (posting.load(std::memory_order_relaxed) > 0)
    {
        HostRunLoop::RunOnce();
        (void)HostRunLoop::PendingWorkCount();
    }
    for (std::thread& thread : threads)
        thread.join();
    while (HostRunLoop::PendingWorkCount() > 0)
        HostRunLoop::RunOnce();
    EXPECT_EQ(ran, kThreads * kPostsPerThread);
    EXPECT_EQ(outOfOrder, 0);
    HostRunLoop::Reset();
}
