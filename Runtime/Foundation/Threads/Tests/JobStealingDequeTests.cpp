/*
 * Tests the work-stealing deque alone and then as part of the running job system. The owner pushes
 * and takes at one end while other threads steal from the other, and a fixture gives each deque
 * test a new deque. Ownership has to be claimed by the main thread before it pushes. The burst
 * tests submit more jobs than the deque can hold, from two threads at once, and count the runs of
 * each job.
 */
#include "Runtime/Foundation/Threads/JobStealingDeque.h"
#include "Runtime/Foundation/Threads/JobGroup.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/WorkerJobQueue.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct JobSystemStealingDeque : testing::Test
{
    JobStealingDeque* deque = JobStealingDeque::Create();
    ~JobSystemStealingDeque() override { JobStealingDeque::Destroy(deque); }
};

TEST_F(JobSystemStealingDeque, TheOwnerTakesNewestFirstAndThievesTakeOldestFirst)
{
    ASSERT_NE(deque, nullptr);
    // The test runs on the main thread, which claims the deque; another thread cannot.
    ASSERT_TRUE(deque->IsOwnedByCurrentThread());
    // A plain bool is enough here because the join comes before it is read.
    bool otherOwns = true;
    std::thread([&] { otherOwns = deque->IsOwnedByCurrentThread() || deque->IsOwner(); }).join();
    EXPECT_FALSE(otherOwns);

    JobNode nodes[4];
    EXPECT_EQ(deque->Take(), nullptr);
    EXPECT_EQ(deque->Steal(), nullptr);
    // With nodes 0 to 3 pushed, the calls below return 3 (take), 0 (steal), 2 (take) and 1
    // (steal), which empties the deque from both ends.
    for (JobNode& node : nodes)
        ASSERT_TRUE(deque->Push(&node));
    EXPECT_EQ(deque->ApproximateCount(), 4);
    EXPECT_EQ(deque->Take(), &nodes[3]);
    EXPECT_EQ(deque->Steal(), &nodes[0]);
    EXPECT_EQ(deque->Take(), &nodes[2]);
    EXPECT_EQ(deque->Steal(), &nodes[1]);
    EXPECT_EQ(deque->Take(), nullptr);
    EXPECT_EQ(deque->Steal(), nullptr);
    EXPECT_FALSE(deque->MayHaveJobs());
}

TEST_F(JobSystemStealingDeque, AFullDequeRefusesAPushUntilAJobLeavesIt)
{
    ASSERT_TRUE(deque->IsOwnedByCurrentThread());
    // One node more than fits, so the last push meets a full deque.
    std::vector<JobNode> nodes(JobStealingDeque::kCapacity + 1);
    for (int i = 0; i < JobStealingDeque::kCapacity; ++i)
        ASSERT_TRUE(deque->Push(&nodes[i]));
    EXPECT_FALSE(deque->Push(&nodes.back()));
    EXPECT_EQ(deque->Steal(), &nodes[0]);
    EXPECT_TRUE(deque->Push(&nodes.back()));
    // The slot the thief freed holds the new job; the order of the rest is unchanged.
    EXPECT_EQ(deque->Take(), &nodes.back());
    EXPECT_EQ(deque->Steal(), &nodes[1]);
}

// Seven thieves against an owner that pushes and takes: every job comes out exactly once, also
// for the last job, which the owner and the thieves race for.
TEST_F(JobSystemStealingDeque, EightThreadsTakeEveryJobExactlyOnce)
{
    ASSERT_TRUE(deque->IsOwnedByCurrentThread());
    const int total = 200000;
    std::vector<JobNode> nodes(total);
    std::vector<std::atomic<int>> taken(total);
    for (int i = 0; i < total; ++i)
    {
        // The flags field carries the node's index here, so whichever thread gets the job knows
        // which counter to raise.
        nodes[i].flags = uint32_t(i);
        taken[i].store(0);
    }
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    // Shared by the owner and the thieves. Relaxed increments suffice because the totals are
    // checked only after the thieves are joined.
    auto count = [&](JobNode* job) {
        taken[job->flags].fetch_add(1, std::memory_order_relaxed);
        done.fetch_add(1, std::memory_order_relaxed);
    };
    std::vector<std::thread> thieves;
    for (int t = 0; t < 7; ++t)
        thieves.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed))
                if (JobNode* job = deque->Steal())
                    count(job);
        });
    for (int i = 0; i < total; ++i)
    {
        // On a full deque the owner makes room by taking a job itself; if Take returns null, the
        // thieves have emptied it and the push is tried again.
        while (!deque->Push(&nodes[i]))
            if (JobNode* job = deque->Take())
                count(job);
        // Taking after each third push sets the owner against the thieves while the deque is still
        // being filled.
        if (i % 3 == 0)
            if (JobNode* job = deque->Take())
                count(job);
    }
    while (JobNode* job = deque->Take())
        count(job);
    // A thief may have removed a job without having counted it yet. The loop can therefore end
    // before the total is reached, and the joins below let such a thief finish counting.
    while (done.load() < total && deque->MayHaveJobs())
        std::this_thread::yield();
    stop.store(true);
    for (std::thread& thief : thieves)
        thief.join();
    EXPECT_EQ(done.load(), total);
    int wrong = 0;
    // Catches lost jobs (0 runs) as well as repeated ones (2 or more) in a single number, instead
    // of asserting 200000 times.
    for (std::atomic<int>& t : taken)
        wrong += t.load() != 1;
    EXPECT_EQ(wrong, 0);
}

struct JobSystemBurst : testing::Test
{
    void SetUp() override { InitializeJobSystem(8); }
    void TearDown() override { CleanupJobSystem(); }
};

struct BurstSlot
{
    std::atomic<int> runs{0};
    const std::atomic<bool>* gate = nullptr;
};

// A slot without a gate runs at once. One with a gate holds its thread until the gate opens; the
// acquire load pairs with the release store in the test.
void RunBurstSlot(void* userData)
{
    BurstSlot* slot = static_cast<BurstSlot*>(userData);
    while (slot->gate != nullptr && !slot->gate->load(std::memory_order_acquire))
        std::this_thread::yield();
    slot->runs.fetch_add(1, std::memory_order_relaxed);
}

// The main thread's jobs go to its deque, another thread's through the shared stack; held back,
// the main thread's burst overflows the deque onto the stack. Every job runs once and every
// handle completes.
TEST_F(JobSystemBurst, BurstsFromTheMainThreadAndAnotherThreadRunEveryJobOnce)
{
    const int count = JobStealingDeque::kCapacity + 3000;
    std::atomic<bool> gate{false};
    std::vector<BurstSlot> mainSlots(count), otherSlots(count);
    for (BurstSlot& slot : mainSlots)
        slot.gate = &gate;
    std::vector<JobWaitHandle> mainHandles(count), otherHandles(count);
    // These slots have no gate, and this thread waits for its own handles while the main thread is
    // still submitting.
    std::thread other([&] {
        for (int i = 0; i < count; ++i)
            SubmitJob(otherHandles[i], &RunBurstSlot, &otherSlots[i], kJobSubmitDirectlyReady);
        for (JobWaitHandle& handle : otherHandles)
            WaitForJobCompletion(handle);
    });
    for (int i = 0; i < count; ++i)
        SubmitJob(mainHandles[i], &RunBurstSlot, &mainSlots[i], kJobSubmitDirectlyReady);
    // No gated job can finish yet and there are thousands more than workers, so some must still be
    // queued.
    EXPECT_GT(GetMainJobQueue()->GetQueuedJobCount(), 0);
    // The gate has to open before the main thread waits or joins, because a gated job spins until
    // then.
    gate.store(true, std::memory_order_release);
    for (JobWaitHandle& handle : mainHandles)
        WaitForJobCompletion(handle);
    other.join();
    int wrong = 0;
    for (int i = 0; i < count; ++i)
        wrong += (mainSlots[i].runs.load() != 1) + (otherSlots[i].runs.load() != 1);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(GetMainJobQueue()->GetQueuedJobCount(), 0);
}
}  // namespace
