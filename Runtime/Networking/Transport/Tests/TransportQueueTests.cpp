/*
 * Exercises the pointer queue, alone and between two threads, and the start, pause and shutdown
 * calls of the transport. The transport's state is global, so these tests leave it shut down.
 */
#include <gtest/gtest.h>
#include <thread>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Networking/Transport/TransportManager.h"
#include "Runtime/Networking/Transport/TransportQueue.h"

TEST(TransportQueueTest, PopsInOrderAndEmptyPopChangesNothing)
{
    TransportQueue queue;
    int values[3];
    EXPECT_EQ(nullptr, queue.Pop());
    EXPECT_EQ(0, queue.ItemCount());
    for (int& v : values)
        ASSERT_TRUE(queue.Push(&v));
    EXPECT_EQ(3, queue.ItemCount());
    for (int& v : values)
        EXPECT_EQ(&v, queue.Pop());
    EXPECT_EQ(nullptr, queue.Pop());
    EXPECT_EQ(0, queue.ItemCount());
}

// Popped nodes must be reused: once n items have passed through, n more pushes may not raise the
// node count.
TEST(TransportQueueTest, AfterNPushesAndPopsNMorePushesAllocateNoNode)
{
    for (int n : {1, 5, 64})
    {
        TransportQueue queue;
        int value = 0;
        for (int i = 0; i < n; ++i)
            queue.Push(&value);
        for (int i = 0; i < n; ++i)
            queue.Pop();
        const int32_t nodes = queue.NodeCount();
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(queue.Push(&value));
        EXPECT_EQ(nodes, queue.NodeCount()) << n;
    }
}

TEST(TransportQueueTest, OneProducerAndOneConsumerPassEveryValueInOrder)
{
    TransportQueue queue;
    const uintptr_t count = 200000;
    std::thread producer([&] {
        // The numbers travel as pointers that are never dereferenced. They start at 1 because 0
        // would be a null pointer, which Pop returns for an empty queue.
        for (uintptr_t i = 1; i <= count; ++i)
            while (!queue.Push(reinterpret_cast<void*>(i)))
            {
            }
    });
    uintptr_t expected = 1;
    while (expected <= count)
    {
        if (void* value = queue.Pop())
        {
            ASSERT_EQ(expected++, reinterpret_cast<uintptr_t>(value));
        }
    }
    producer.join();
    // Fewer nodes than values shows that nodes were also reused while both threads ran.
    EXPECT_LT(queue.NodeCount(), 200000);
}

TEST(TransportGlueTest, ShutdownWithoutATransportDoesNothingAndRandomVaries)
{
    EXPECT_FALSE(TransportIsStarted());
    TransportShutdown();
    EXPECT_NE(TransportRandom(), TransportRandom());
}

namespace
{
// The pause notice is the started transport's: none before it starts or after its shutdown, one line per pause while
// it runs, nothing on resuming; a second start or shutdown changes nothing.
TEST(TransportGlueTest, APausedApplicationIsToldTheNetworkLayerGoesOnWhileTheTransportRuns)
{
    const char* notice = "Network layer will still work after application suspends";
    LogCapture log;
    GetEngineCallbacks().pauseChanged.Invoke(true);
    TransportStart();
    // Only the first start may register the pause callback, or the pause below would log twice.
    TransportStart();
    EXPECT_TRUE(TransportIsStarted());
    GetEngineCallbacks().pauseChanged.Invoke(true);
    GetEngineCallbacks().pauseChanged.Invoke(false);
    TransportShutdown();
    TransportShutdown();
    EXPECT_FALSE(TransportIsStarted());
    GetEngineCallbacks().pauseChanged.Invoke(true);
    const std::vector<CapturedLogEntry> entries = log.Take();
    // Of the four pause calls only the second logs: the first comes before the start, the third
    // resumes and the last follows the shutdown.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, notice);
    EXPECT_EQ(entries[0].mode, kLogModeLog);
}
}  // namespace
