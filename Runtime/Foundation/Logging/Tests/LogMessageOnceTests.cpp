/*
 * Checks that LogMessageOnce reports a given combination of text, mode and instance ID one time
 * until the set of logged messages is cleared. Reports are observed through an entry callback that
 * fills g_LogMessageOnceSeen, or through an atomic counter when several threads report together.
 * The set works only between the runtime initialize and cleanup passes, so the fixture runs the
 * first of these before it clears the set and registers its callback.
 */
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Record fills this by position, so the order of the fields must follow its initializer.
struct Seen
{
    std::string message, file;
    int errorNum, line, mode, instanceID, identifier;
};
std::vector<Seen> g_LogMessageOnceSeen;

void Record(const LogEntry& e, LogType, bool)
{
    g_LogMessageOnceSeen.push_back({e.message, e.file, e.errorNum, e.line, e.mode, e.instanceID, e.identifier});
}

class LogMessageOnceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The set lives from the initialize pass (idempotent) to the cleanup pass.
        RegisterRuntimeInitializeAndCleanup::InitializeAll();
        // The set outlives a single test. Without clearing it, a key logged by an earlier test
        // would be suppressed here.
        ClearLoggedMessages();
        g_LogMessageOnceSeen.clear();
        GetEngineCallbacks().logEntry.Register(&Record);
    }
    void TearDown() override { GetEngineCallbacks().logEntry.Unregister(&Record); }
    ConsoleCapture m_Capture;
};

TEST_F(LogMessageOnceTest, SuppressesTheSameKeyUntilCleared)
{
    LogMessageOnce("texture missing", kLogModeWarning, 5);
    LogMessageOnce("texture missing", kLogModeWarning, 5);
    LogMessageOnce("texture missing", kLogModeWarning, 6);  // another object
    LogMessageOnce("texture missing", kLogModeError, 5);    // another mode
    LogMessageOnce("texture gone", kLogModeWarning, 5);     // another text
    // Five calls, of which the second repeats the first and is dropped. Index 1 is therefore the
    // call with ID 6, not the repeat.
    ASSERT_EQ(g_LogMessageOnceSeen.size(), 4u);
    EXPECT_EQ(g_LogMessageOnceSeen[1].instanceID, 6);
    EXPECT_EQ(g_LogMessageOnceSeen[2].mode, kLogModeError);
    EXPECT_EQ(g_LogMessageOnceSeen[3].message, "texture gone");

    ClearLoggedMessages();
    LogMessageOnce("texture missing", kLogModeWarning, 5);
    LogMessageOnce("texture missing", kLogModeWarning, 5);
    // Clearing lets the first of the two calls through again and the second is dropped: 4 + 1 = 5.
    EXPECT_EQ(g_LogMessageOnceSeen.size(), 5u);
}

TEST_F(LogMessageOnceTest, ReportsWithoutLocationOrErrorNumber)
{
    LogMessageOnce("only text", kLogModeError, 3);
    ASSERT_EQ(g_LogMessageOnceSeen.size(), 1u);
    EXPECT_EQ(g_LogMessageOnceSeen[0].file, "");
    EXPECT_EQ(g_LogMessageOnceSeen[0].line, 0);
    EXPECT_EQ(g_LogMessageOnceSeen[0].errorNum, 0);
    EXPECT_EQ(g_LogMessageOnceSeen[0].identifier, 0);
    // An error prints in the long form even without a location, so the empty file leaves two
    // spaces and the line shows as 0.
    EXPECT_EQ(ConsoleCapture::Lines()[0].text, "only text\n \n(Filename:  Line: 0)\n\n");
}

// Runs in a fresh process, where no initialize pass has run yet.
TEST(LogMessageOnceDeathTest, NothingIsSuppressedBeforeTheInitializePassOrAfterTheCleanupPass)
{
    // The threadsafe style runs the test program again for the child instead of just forking, so
    // the child does not inherit an initialize pass made by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two reports before the initialize pass, one of two while the set exists and two after the
    // cleanup pass make 5. The child writes the count to stderr because that is the stream the
    // pattern is matched against. Clearing after the cleanup pass must also work, or the exit code
    // would not be 0.
    EXPECT_EXIT(
        {
            ConsoleCapture capture;
            GetEngineCallbacks().logEntry.Register(&Record);
            LogMessageOnce("early", kLogModeWarning, 1);
            LogMessageOnce("early", kLogModeWarning, 1);
            RegisterRuntimeInitializeAndCleanup::InitializeAll();
            LogMessageOnce("early", kLogModeWarning, 1);
            LogMessageOnce("early", kLogModeWarning, 1);
            RegisterRuntimeInitializeAndCleanup::CleanupAll();
            LogMessageOnce("early", kLogModeWarning, 1);
            LogMessageOnce("early", kLogModeWarning, 1);
            ClearLoggedMessages();
            fprintf(stderr, "reported %d\n", static_cast<int>(g_LogMessageOnceSeen.size()));
            exit(0);
        },
        testing::ExitedWithCode(0), "reported 5\n");
}

// Atomic because the callback can run on several worker threads at once.
std::atomic<int> g_Count{0};
void Count(const LogEntry&, LogType, bool) { ++g_Count; }

TEST_F(LogMessageOnceTest, ConcurrentCallersReportOnce)
{
    g_Count = 0;
    // The recording callback and console capture are not thread-safe: count, and print nothing.
    GetEngineCallbacks().logEntry.Unregister(&Record);
    SetConsoleOutputHandler([](int, const char*, va_list) { return false; });
    GetEngineCallbacks().logEntry.Register(&Count);
    std::vector<std::thread> threads;
    // 8 threads make 200 calls each, 1600 in all, but i % 10 yields just ten different texts, so
    // ten reports are expected however the threads interleave.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                LogMessageOnce(("shared " + std::to_string(i % 10)).c_str(), kLogModeLog, 0);
        });
    // All workers must have ended before the callback is unregistered and the count is read.
    for (std::thread& thread : threads)
        thread.join();
    GetEngineCallbacks().logEntry.Unregister(&Count);
    EXPECT_EQ(g_Count.load(), 10);
}
}
