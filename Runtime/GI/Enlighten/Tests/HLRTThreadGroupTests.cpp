/*
 * Checks how many workers a CPU budget allows, and the life of a thread group from creation
 * through start, execution and stop to release. The group reports its threads on the console, so
 * the tests swap in a capturing output handler and count the lines. One worker object is shared by
 * all tasks of a group and notes calls and thread ids under its own mutex; the test reads them
 * once ExecuteTasks has returned.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/GI/Enlighten/WorkerThreadCount.h"

namespace
{
// Records console lines while it exists, instead of printing them.
class ConsoleCapture
{
public:
    // The handler is a plain function without an object, so the lines live in static storage and
    // only one capture may exist at a time. Clearing them first drops what an earlier capture left
    // behind.
    ConsoleCapture() : m_Previous(GetConsoleOutputHandler())
    {
        Lines().clear();
        SetConsoleOutputHandler(&Record);
    }
    ~ConsoleCapture() { SetConsoleOutputHandler(m_Previous); }
    // Returns a copy and leaves the lines in place, so a later call gives the earlier lines again.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Lines();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static bool Record(int, const char* format, va_list args)
    {
        // Longer lines are cut to 255 characters.
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().push_back(text);
        return false;
    }
    ConsoleOutputHandler m_Previous;
};

// Runs `runs` times per task, noting which thread ran each index.
struct CountingWorker : Enlighten::ITaskWorker
{
    bool RunTask(int32_t threadIndex) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ranOn[threadIndex] = std::this_thread::get_id();
        // The count goes up before the comparison: with runs = 3 the calls return true, true,
        // false. Counts are never reset, so `runs` is a total over all phases.
        return ++calls[threadIndex] < runs;
    }
    std::mutex mutex;
    int runs = 3;
    // Room for eight thread indices; a larger group would write past both arrays.
    std::thread::id ranOn[8];
    int calls[8] = {};
};

struct StopAtOnce : Enlighten::ITaskLimiter
{
    bool ShouldStop() override { return true; }
};
} // namespace

TEST(GIWorkerThreadCount, FollowsTheCpuBudget)
{
    // The count is cores * usage / 100 rounded down, with usage held to 0..100 and at least one
    // worker: 8 cores at 60 give 4.8, so 4; 2 at 25 give 0.5, so 1; 4 at 150 give 4.
    const struct
    {
        int32_t cores;
        int32_t usage;
        int32_t count;
    } cases[] = {{4, 25, 1}, {4, 100, 4}, {4, 0, 1}, {4, 150, 4}, {4, -20, 1}, {4, 50, 2}, {2, 25, 1}, {8, 60, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(GetWorkerThreadCount(c.cores, c.usage), c.count) << c.cores << " cores at " << c.usage;
}

TEST(HLRTThreadGroup, RunsTaskIOnWorkerIAndReturnsWhenAllAreDone)
{
    ConsoleCapture console;
    HLRTThreadGroup* group = HLRTThreadGroup::Create(3);
    // Creating the group prints nothing; the lines come with StartThreads.
    EXPECT_TRUE(console.Take().empty());
    group->StartThreads();
    CountingWorker worker;
    StopAtOnce limiter;
    Enlighten::TaskProcessor tasks[3] = {{&worker, nullptr, 0}, {&worker, nullptr, 1}, {&worker, &limiter, 2}};
    for (int phase = 1; phase <= 2; ++phase)
    {
        // Blocks until all tasks are done, which is why the counts can be read, and `runs`
        // changed, without the lock.
        group->ExecuteTasks(tasks, "Enlighten Solvers");
        EXPECT_EQ(worker.calls[0], 3 * phase);
        EXPECT_EQ(worker.calls[1], 3 * phase);
        EXPECT_EQ(worker.calls[2], phase);  // the limiter stops it after one run
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(worker.ranOn[i], std::this_thread::get_id());
        EXPECT_NE(worker.ranOn[0], worker.ranOn[1]);
        // Raising the total to 6 lets tasks 0 and 1 run three more times in the second phase.
        worker.runs = 6;
    }
    group->StopThreads();
    const std::vector<std::string> lines = console.Take();
    // One heading and one line for each of the three threads.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Setting up 3 worker threads for Enlighten.\n");
    for (size_t i = 1; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i].rfind("  Thread -> id: ", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find(" -> priority: 1 \n"), std::string::npos) << lines[i];
    }
    group->Release();
}

TEST(HLRTThreadGroup, IdleStopAndRestartJoinEveryWorker)
{
    ConsoleCapture console;
    HLRTThreadGroup* group = HLRTThreadGroup::Create(2);
    group->StartThreads();
    group->StartThreads();  // stops and frees the first workers before making new ones
    CountingWorker worker;
    worker.runs = 1;
    Enlighten::TaskProcessor tasks[2] = {{&worker, nullptr, 0}, {&worker, nullptr, 1}};
    group->ExecuteTasks(tasks, "Enlighten Input Lighting");
    EXPECT_EQ(worker.calls[0], 1);
    EXPECT_EQ(worker.calls[1], 1);
    group->StopThreads();
    // Stopping a stopped group must do nothing.
    group->StopThreads();
    // Two starts, each with a heading and two thread lines; the stops print nothing.
    EXPECT_EQ(console.Take().size(), 6u);
    group->Release();  // with no threads left
    HLRTThreadGroup::Create(1)->Release();  // never started
}
