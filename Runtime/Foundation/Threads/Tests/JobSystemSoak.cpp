// Long randomized run of the job system: random groups (single, array, parallel-for with and
// without combine), random dependencies on earlier handles, both scheduling modes, batches,
// fence lists (whose job waits inside a worker), and waits from the main thread.
#include "Runtime/Foundation/Threads/JobBatchDispatcher.h"
#include "Runtime/Foundation/Threads/JobFenceList.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include <gtest/gtest.h>
#include <atomic>
#include <random>
#include <vector>

namespace
{
// What the test knows about one scheduled group. The pending count starts at the number of jobs
// and each job lowers it by one, so 0 means that all have run.
struct Node
{
    std::atomic<int> pending{0};      // jobs of this group not yet finished
    std::atomic<int> combines{0};
    std::atomic<bool> orderBroken{false};
    Node* dependency = nullptr;
    int jobs = 0;
};

// Runs inside a job, so a violation is only noted in the flag; the test asserts on it after
// waiting.
void CheckDependency(Node* node)
{
    if (node->dependency != nullptr && node->dependency->pending.load() != 0)
        node->orderBroken = true;
}

void RunSingle(void* userData)
{
    Node* node = static_cast<Node*>(userData);
    CheckDependency(node);
    node->pending.fetch_sub(1);
}

// Adapts the single job to the parallel-for signature: each index counts as one job, whichever
// index it is.
void RunIndexed(void* userData, unsigned)
{
    RunSingle(userData);
}

void Combine(void* userData)
{
    Node* node = static_cast<Node*>(userData);
    if (node->pending.load() != 0)
        node->orderBroken = true;
    node->combines.fetch_add(1);
}

TEST(JobSystemSoak, RandomGraphsCompleteInDependencyOrder)
{
    InitializeJobSystem();
    // The fixed seed repeats the same sequence of graphs in each run; only the thread timing
    // differs.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round)
    {
        const int count = 64;
        std::vector<Node> nodes(count);
        std::vector<JobWaitHandle> handles(count);
        std::vector<JobDescription> array;
        JobBatchDispatcher batch(JobBatchDispatcher::kBatchSizeManual);
        for (int i = 0; i < count; ++i)
        {
            Node& node = nodes[i];
            JobWaitHandle dependency;
            // A dependency is picked among earlier nodes only, so the graph has no cycles. For i =
            // 5 the choice is 0 to 4; the test for i > 0 also avoids a modulo by zero.
            if (i > 0 && random() % 2)
            {
                const int on = static_cast<int>(random() % i);
                node.dependency = &nodes[on];
                dependency = handles[on];
            }
            const int flags = static_cast<int>(random() % 2);
            switch (random() % 4)
            {
                case 0:
                    node.jobs = 1;
                    // Set before submitting, in each case, because the job may run before the
                    // submit call returns.
                    node.pending = 1;
                    SubmitJobAfter(handles[i], &RunSingle, &node, dependency, flags);
                    break;
                case 1:
                    node.jobs = 1 + static_cast<int>(random() % 5);
                    node.pending = node.jobs;
                    // Later nodes refill this vector while earlier jobs may still be waiting, so
                    // the test relies on the submit call not needing the descriptions afterwards.
                    array.assign(static_cast<size_t>(node.jobs), JobDescription{&RunSingle, &node});
                    SubmitJobArray(handles[i], array.data(), node.jobs, dependency, flags);
                    break;
                case 2:
                    node.jobs = 1 + static_cast<int>(random() % 40);
                    node.pending = node.jobs;
                    SubmitJobForEachAfter(handles[i], &RunIndexed, &node, node.jobs, random() % 2 ? &Combine : nullptr, dependency, flags);
                    break;
                default:
                    node.jobs = 1;
                    node.pending = 1;
                    // The group is only collected here, yet later nodes may already depend on its
                    // handle.
                    handles[i] = batch.ScheduleJob(&RunSingle, &node, dependency);
                    break;
            }
        }
        batch.Flush();

        // Parallel-fors gathered behind one fence, its job waiting for them on a worker.
        Node fenced[4];
        // The fenced nodes have no dependency, so only their pending and combine counts are
        // checked.
        JobFenceList fence;
        fence.Open(4);
        for (Node& node : fenced)
        {
            node.jobs = 1 + static_cast<int>(random() % 20);
            node.pending = node.jobs;
            fence.SubmitJobForEach(&RunIndexed, &node, node.jobs, &Combine);
        }
        fence.Close();

        // Waiting newest first makes the waiter meet groups whose dependencies may themselves be
        // unfinished.
        for (int i = count - 1; i >= 0; --i)
            WaitForJobCompletion(handles[i]);
        fence.Wait();
        for (Node& node : fenced)
        {
            ASSERT_EQ(node.pending.load(), 0);
            ASSERT_EQ(node.combines.load(), 1);
        }
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ(nodes[i].pending.load(), 0) << "round " << round << " node " << i;
            ASSERT_FALSE(nodes[i].orderBroken.load()) << "round " << round << " node " << i;
            // At most one, since single, array and batch nodes have no combine and a parallel-for
            // may be given none.
            ASSERT_LE(nodes[i].combines.load(), 1);
        }
    }
    CleanupJobSystem();
}
}
