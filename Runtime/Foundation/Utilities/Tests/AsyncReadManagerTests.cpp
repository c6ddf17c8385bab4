#include "Runtime/Foundation/Utilities/AsyncReadManager.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadName.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"

namespace
{
// The system call a thread of this process is blocked in, -1 while it runs (or when unknown).
long BlockedSystemCall(const std::string& tid)
{
    std::ifstream file("/proc/self/task/" + tid + "/syscall");
    long number = -1;
    if (!(file >> number))
        return -1;
    return number;
}

// Waits until a thread of this process for which the test holds is blocked in the system call.
template<class ThreadTest>
bool WaitUntilBlockedIn(ThreadTest isThread, long systemCall)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        {
            const std::string tid = task.path().filename().string();
            if (isThread(tid) && BlockedSystemCall(tid) == systemCall)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The system keeps 15 characters of the thread's name.
bool IsReaderThread(const std::string& tid)
{
    std::ifstream comm("/proc/self/task/" + tid + "/comm");
    std::string name;
    return std::getline(comm, name) && name == "AsyncReadManage";
}

class AsyncReadManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.IsValid());
        canonicalDir = std::filesystem::canonical(dir.Path()).string();
        manager = &CreateAsyncReadManager();
    }
    void TearDown() override
    {
        // A test that stopped early may have left the reader thread at a closed gate.
        if (!gate.empty())
        {
            const int writer = open(gate.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
        }
        if (GetAsyncReadManager() != nullptr)
            DestroyAsyncReadManager();
    }

    core::string P(const std::string& name) const { return core::string((dir / name).c_str()); }

    // Queues a read and waits for it; the bytes read land in out.
    int32_t Read(const std::string& name, uint64_t offset, uint64_t size, std::string* out = nullptr)
    {
        std::string buffer(size, '\0');
        AsyncReadRequest request;
        request.path = P(name);
        request.offset = offset;
        request.size = size;
        request.buffer = buffer.data();
        manager->Request(&request);
        manager->WaitForCompletion(&request);
        if (out != nullptr)
            *out = buffer;
        return request.GetStatus();
    }

    // How many descriptors of this process are open on each file of the scratch directory.
    std::map<std::string, int> OpenFiles() const
    {
        std::map<std::string, int> open;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            std::error_code error;
            const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), error);
            if (!error && target.parent_path() == canonicalDir)
                ++open[target.filename().string()];
        }
        return open;
    }

    // Queues a read of a named pipe: opening it holds the reader thread until the gate is opened.
    // Returns once the reader thread is held there, with the queue empty.
    void CloseGate(AsyncReadRequest& blocker, char* byte)
    {
        gate = dir / "gate";
        ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
        blocker.path = core::string(gate.c_str());
        blocker.size = 1;
        blocker.buffer = byte;
        manager->Request(&blocker);
        ASSERT_TRUE(WaitUntilBlockedIn(&IsReaderThread, SYS_openat));
    }
    void OpenGate()
    {
        const int writer = open(gate.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        close(writer);
    }

    std::string gate;

    ScratchDirectory dir;
    std::string canonicalDir;
    AsyncReadManager* manager = nullptr;
};

TEST_F(AsyncReadManagerTest, ReadsARangeAndReturnsAtOnceWhenWaitingAgain)
{
    dir.WriteFile("data", "0123456789");
    std::string bytes;
    ASSERT_EQ(Read("data", 3, 4, &bytes), kAsyncReadDone);
    EXPECT_EQ(bytes, "3456");

    AsyncReadRequest request;
    char buffer[2] = {};
    request.path = P("data");
    request.size = 2;
    request.buffer = buffer;
    manager->Request(&request);
    manager->WaitForCompletion(&request);
    ASSERT_EQ(request.GetStatus(), kAsyncReadDone);
    // Completed (and never-queued) requests do not block.
    manager->WaitForCompletion(&request);
    AsyncReadRequest fresh;
    manager->WaitForCompletion(&fresh);
    EXPECT_EQ(std::string(buffer, 2), "01");
}

TEST_F(AsyncReadManagerTest, FailsRangesPastTheEndAndSkippedRequests)
{
    dir.WriteFile("data", "0123456789");
    struct Case
    {
        uint64_t offset;
        uint64_t size;
        int32_t skip;
        int32_t status;
    };
    const Case cases[] = {
        {0, 10, 0, kAsyncReadDone},     // the whole file
        {10, 0, 0, kAsyncReadDone},     // an empty range at the end
        {8, 4, 0, kAsyncReadFailed},    // reaches past the end
        {11, 1, 0, kAsyncReadFailed},   // starts past the end
        {uint64_t(1) << 63, 1, 0, kAsyncReadFailed},
        {0, 4, 1, kAsyncReadFailed},    // skipped
    };
    for (const Case& c : cases)
    {
        std::string buffer(c.size, 'x');
        AsyncReadRequest request;
        request.path = P("data");
        request.offset = c.offset;
        request.size = c.size;
        request.buffer = buffer.data();
        request.skip = c.skip;
        manager->Request(&request);
        manager->WaitForCompletion(&request);
        EXPECT_EQ(request.GetStatus(), c.status) << "offset " << c.offset << " size " << c.size;
        if (c.skip != 0)
        {
            EXPECT_EQ(buffer, std::string(c.size, 'x'));
        }
    }
}

TEST_F(AsyncReadManagerTest, KeepsTheTenMostRecentlyUsedFilesOpen)
{
    std::vector<std::string> names;
    for (int i = 0; i < 11; ++i)
    {
        names.push_back("file" + std::to_string(i));
        dir.WriteFile(names.back(), "content " + std::to_string(i));
    }
    for (const std::string& name : names)
        ASSERT_EQ(Read(name, 0, 4), kAsyncReadDone);

    std::map<std::string, int> expected;
    for (int i = 1; i < 11; ++i)
        expected[names[i]] = 1;
    EXPECT_EQ(OpenFiles(), expected);

    // The first file is opened again in place of the least recently used one.
    std::string bytes;
    ASSERT_EQ(Read(names[0], 8, 1, &bytes), kAsyncReadDone);
    EXPECT_EQ(bytes, "0");
    expected.erase(names[1]);
    expected[names[0]] = 1;
    EXPECT_EQ(OpenFiles(), expected);

    manager->CloseCachedFile(P(names[5]));
    expected.erase(names[5]);
    EXPECT_EQ(OpenFiles(), expected);

    DestroyAsyncReadManager();
    EXPECT_TRUE(OpenFiles().empty());
}

TEST_F(AsyncReadManagerTest, ReportsAnUnopenableFileOnTheReaderThreadAndFreesTheSlot)
{
    for (int i = 0; i < 10; ++i)
    {
        dir.WriteFile("file" + std::to_string(i), "data");
        ASSERT_EQ(Read("file" + std::to_string(i), 0, 4), kAsyncReadDone);
    }

    RecordedLogEntries log;
    EXPECT_EQ(Read("missing", 0, 1), kAsyncReadFailed);
    EXPECT_EQ(Read("missing", 0, 1), kAsyncReadFailed);
    const std::vector<RecordedLogEntries::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);  // once per attempt
    for (const RecordedLogEntries::Entry& entry : entries)
    {
        EXPECT_EQ(entry.message, "Could not open file " + (dir / "missing") + " for read");
        EXPECT_EQ(entry.mode, 1);
        EXPECT_EQ(entry.line, 56);
        EXPECT_EQ(entry.file, "");
        EXPECT_EQ(entry.thread, "AsyncReadManager");
    }

    // The attempt took the least recently used slot and left it free: the next new file goes
    // there instead of pushing out another open file.
    std::map<std::string, int> open = OpenFiles();
    EXPECT_EQ(open.count("file0"), 0u);
    EXPECT_EQ(open.size(), 9u);
    dir.WriteFile("missing", "now here");
    EXPECT_EQ(Read("missing", 0, 3), kAsyncReadDone);
    open = OpenFiles();
    EXPECT_EQ(open.size(), 10u);
    EXPECT_EQ(open.count("file1"), 1u);
}

TEST_F(AsyncReadManagerTest, ReadsRequestsForOneFileInQueueOrderThroughOneOpenFile)
{
    dir.WriteFile("data", "abcdefgh");
    AsyncReadRequest blocker;
    char gateByte = 0;
    ASSERT_NO_FATAL_FAILURE(CloseGate(blocker, &gateByte));

    // Both wait in the queue and are taken together once the gate opens.
    char first[4] = {};
    char second[4] = {};
    AsyncReadRequest a;
    a.path = P("data");
    a.size = 4;
    a.buffer = first;
    AsyncReadRequest b;
    b.path = P("data");
    b.offset = 4;
    b.size = 4;
    b.buffer = second;
    manager->Request(&a);
    manager->Request(&b);
    EXPECT_EQ(a.GetStatus(), kAsyncReadQueued);
    EXPECT_EQ(b.GetStatus(), kAsyncReadQueued);
    ASSERT_NO_FATAL_FAILURE(OpenGate());

    while (b.GetStatus() == kAsyncReadQueued)
        std::this_thread::yield();
    EXPECT_NE(a.GetStatus(), kAsyncReadQueued);  // finished before the later request
    manager->WaitForCompletion(&blocker);
    EXPECT_EQ(a.GetStatus(), kAsyncReadDone);
    EXPECT_EQ(b.GetStatus(), kAsyncReadDone);
    EXPECT_EQ(std::string(first, 4), "abcd");
    EXPECT_EQ(std::string(second, 4), "efgh");
    EXPECT_EQ(OpenFiles()["data"], 1);
}

TEST_F(AsyncReadManagerTest, AWithdrawnRequestLeavesTheQueueAndIsReadByItsCaller)
{
    dir.WriteFile("data", "abcdefgh");
    AsyncReadRequest blocker;
    char gateByte = 0;
    ASSERT_NO_FATAL_FAILURE(CloseGate(blocker, &gateByte));

    char bytes[4] = {};
    AsyncReadRequest request;
    request.path = P("data");
    request.offset = 2;
    request.size = 4;
    request.buffer = bytes;
    manager->Request(&request);
    EXPECT_TRUE(manager->Withdraw(&request));
    EXPECT_FALSE(manager->Withdraw(&request));
    EXPECT_FALSE(manager->Withdraw(&blocker));  // already taken by the reader thread
    ASSERT_NO_FATAL_FAILURE(OpenGate());
    manager->WaitForCompletion(&blocker);

    // The reader thread never reads it: it stays queued until its caller reads it.
    EXPECT_EQ(request.GetStatus(), kAsyncReadQueued);
    EXPECT_EQ(bytes[0], 0);
    manager->ReadSynchronously(&request);
    EXPECT_EQ(request.GetStatus(), kAsyncReadDone);
    EXPECT_EQ(std::string(bytes, 4), "cdef");
}

TEST_F(AsyncReadManagerTest, DestroyFailsQueuedRequestsAndWakesTheirWaiters)
{
    dir.WriteFile("data", "abcdefgh");
    AsyncReadRequest blocker;
    char gateByte = 0;
    ASSERT_NO_FATAL_FAILURE(CloseGate(blocker, &gateByte));

    char buffers[2][4] = {};
    AsyncReadRequest queued[2];
    for (int i = 0; i < 2; ++i)
    {
        queued[i].path = P("data");
        queued[i].size = 4;
        queued[i].buffer = buffers[i];
        manager->Request(&queued[i]);
    }

    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        manager->WaitForCompletion(&queued[0]);
        woken = true;
    });
    while (__atomic_load_n(&queued[0].waiting, __ATOMIC_ACQUIRE) == 0)
        std::this_thread::yield();

    // Once the destroying thread sits in the join, the quit flag is up: only then is the reader
    // thread let go, so it finds the two requests still queued.
    std::atomic<long> destroyerId{0};
    std::thread destroyer([&] {
        destroyerId = static_cast<long>(syscall(SYS_gettid));
        DestroyAsyncReadManager();
    });
    while (destroyerId == 0)
        std::this_thread::yield();
    const std::string destroyerTid = std::to_string(destroyerId.load());
    ASSERT_TRUE(WaitUntilBlockedIn([&](const std::string& tid) { return tid == destroyerTid; }, SYS_futex));
    OpenGate();
    destroyer.join();

    // A waiter left hanging is a failure, not a hung test: release it by hand after a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!woken && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(woken);
    if (!woken)
        PlatformSemaphore::Signal(queued[0].semaphore);
    waiter.join();

    EXPECT_EQ(queued[0].GetStatus(), kAsyncReadFailed);
    EXPECT_EQ(queued[1].GetStatus(), kAsyncReadFailed);
    EXPECT_NE(blocker.GetStatus(), kAsyncReadQueued);
    EXPECT_EQ(std::string(buffers[1], 4), std::string(4, '\0'));  // never read
}

TEST_F(AsyncReadManagerTest, ReadsSynchronouslyThroughTheSameCache)
{
    dir.WriteFile("data", "0123456789");
    char buffer[3] = {};
    AsyncReadRequest request;
    request.path = P("data");
    request.offset = 7;
    request.size = 3;
    request.buffer = buffer;
    manager->ReadSynchronously(&request);
    EXPECT_EQ(request.GetStatus(), kAsyncReadDone);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(OpenFiles()["data"], 1);

    request.size = 4;  // one byte past the end
    manager->ReadSynchronously(&request);
    EXPECT_EQ(request.GetStatus(), kAsyncReadFailed);

    RecordedLogEntries log;
    request.path = P("missing");
    manager->ReadSynchronously(&request);
    EXPECT_EQ(request.GetStatus(), kAsyncReadFailed);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].thread, "AsyncReadManager");
}
} // namespace
