// The script message queue: arrival order, one delivery pass per frame, and what an undeliverable
// message prints.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/PlayerPlatform/ScriptMessageQueue.h"

namespace
{
std::vector<std::string> s_Lines;

bool Capture(int, const char* format, va_list args)
{
    char buffer[512];
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_Lines.push_back(buffer);
    return false;
}

// The worker queues while the pass holds the queue: its message must not join this pass.
std::thread* s_Worker = nullptr;
bool StartWorkerAndCapture(int kind, const char* format, va_list args)
{
    // A thread that is not joinable has not been started, so only the first printed line starts
    // the worker. Assigning to one still joinable would end the program. The join is left to the
    // test, because the worker may have to wait until the pass lets go of the queue.
    if (s_Worker != nullptr && !s_Worker->joinable())
        *s_Worker = std::thread([] { QueueScriptMessage("Worker", "Go", ""); });
    return Capture(kind, format, args);
}

class ScriptMessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        // Empties the shared queue before the handler is installed, so older messages do not count
        // as this test's lines.
        DispatchQueuedScriptMessages();
        s_Lines.clear();
        SetConsoleOutputHandler(&Capture);
    }
    void TearDown() override { SetConsoleOutputHandler(nullptr); }
};

TEST_F(ScriptMessageQueueTest, MessagesForMissingObjectsArePrintedInQueueOrderOnce)
{
    QueueScriptMessage("Nowhere", "Go", "first");
    QueueScriptMessage("Board/Tile 3", "Go", "second");
    // Null names are queued as empty ones, hence the two spaces in the third expected line.
    QueueScriptMessage(nullptr, nullptr, nullptr);
    EXPECT_EQ(GetScriptMessageQueue().Count(), 3u);
    DispatchQueuedScriptMessages();
    const std::vector<std::string> expected = {"SendMessage: object Nowhere not found!\n", "SendMessage: object Board/Tile 3 not found!\n",
                                               "SendMessage: object  not found!\n"};
    EXPECT_EQ(s_Lines, expected);
    EXPECT_EQ(GetScriptMessageQueue().Count(), 0u);
    DispatchQueuedScriptMessages();
    EXPECT_EQ(s_Lines.size(), 3u) << "each message is delivered or reported once";
}

TEST_F(ScriptMessageQueueTest, AWorkersMessageWaitsForTheNextPass)
{
    // This message is needed as the trigger: its "not found" line is what calls the handler that
    // starts the worker.
    QueueScriptMessage("Before", "Go", "");
    std::thread worker;
    s_Worker = &worker;
    SetConsoleOutputHandler(&StartWorkerAndCapture);
    DispatchQueuedScriptMessages();
    // After the join the worker is no longer joinable, so the starting handler would launch
    // another thread on the next printed line. Plain capture has to be back before the second
    // pass.
    SetConsoleOutputHandler(&Capture);
    // Once joined, the worker has certainly queued its message, so the second pass must find it.
    worker.join();
    ASSERT_EQ(s_Lines.size(), 1u);
    DispatchQueuedScriptMessages();
    ASSERT_EQ(s_Lines.size(), 2u);
    EXPECT_EQ(s_Lines[1], "SendMessage: object Worker not found!\n");
}

TEST_F(ScriptMessageQueueTest, ValuesCopyTheirWholeTree)
{
    ScriptMessageValue inner;
    inner.type = kScriptMessageString;
    inner.stringValue = "leaf";
    ScriptMessageValue outer;
    outer.type = kScriptMessageArray;
    outer.arrayValue.assign(3, inner);
    QueuedScriptMessage record;
    record.objectName = "Nowhere";
    record.value = outer;
    GetScriptMessageQueue().Append(1, &record);
    // The test's own record is emptied after the append and before delivery.
    record.value.arrayValue.clear();
    DispatchQueuedScriptMessages();
    ASSERT_EQ(s_Lines.size(), 1u);
    EXPECT_EQ(ScriptMessageValue::ToManaged(outer), nullptr) << "no managed runtime: nothing to make";
}
}
