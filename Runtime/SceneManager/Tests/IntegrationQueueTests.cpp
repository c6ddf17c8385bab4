// The loading thread's hand-over queue: order, chunk growth, entries that do not straddle chunks,
// freed chunks, and one producer thread against one consumer.
#include <gtest/gtest.h>
#include <thread>
#include "Runtime/SceneManager/IntegrationQueue.h"

namespace
{
struct Upload
{
    void* record;
    uint64_t fence;
    int32_t instanceID;
};
}  // namespace

TEST(IntegrationQueue, GrowsByItsLiveSizeInPowersOfTwoAndFreesReadChunks)
{
    IntegrationQueue<int32_t> queue(4096, kMemTempAlloc);
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.LiveChunkBytes(), 0u);
    queue.Push(1);
    EXPECT_EQ(queue.LiveChunkBytes(), 4096u);
    int32_t pushed = 1;
    while (queue.LiveChunkBytes() == 4096u)
        queue.Push(++pushed);
    // The second chunk is as large as the first: 4 KB more.
    EXPECT_EQ(queue.LiveChunkBytes(), 8192u);
    while (queue.LiveChunkBytes() == 8192u)
        queue.Push(++pushed);
    EXPECT_EQ(queue.LiveChunkBytes(), 16384u);
    for (int32_t expected = 1; expected <= pushed; ++expected)
    {
        ASSERT_NE(queue.Front(), nullptr);
        ASSERT_EQ(*queue.Front(), expected);
        queue.Pop();
    }
    EXPECT_TRUE(queue.Empty());
    // Every chunk read through and followed by another is gone; the last stays for the producer.
    EXPECT_EQ(queue.LiveChunkBytes(), 8192u);
    EXPECT_EQ(queue.PushedBytes(), queue.PoppedBytes());
    queue.FreeChunks();
    EXPECT_EQ(queue.LiveChunkBytes(), 0u);
}

TEST(IntegrationQueue, EntriesThatDoNotFitTheRestOfAChunkGoToTheNext)
{
    // 24-byte entries in 64-byte chunks: one entry fits beside the chunk header, then the rest is
    // left unused; a chunk never holds part of an entry.
    IntegrationQueue<Upload> queue(64, kMemTempAlloc);
    for (int32_t i = 0; i < 40; ++i)
        queue.Push(Upload{nullptr, uint64_t(i) * 3, i});
    for (int32_t i = 0; i < 40; ++i)
    {
        Upload* front = queue.Front();
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->instanceID, i);
        EXPECT_EQ(front->fence, uint64_t(i) * 3);
        queue.Pop();
    }
    EXPECT_EQ(queue.Front(), nullptr);
}

TEST(IntegrationQueue, OneProducerThreadAndOneConsumerKeepEveryEntryInOrder)
{
    IntegrationQueue<int32_t> queue(4096, kMemTempAlloc);
    const int32_t count = 200000;
    std::thread producer([&] {
        for (int32_t i = 0; i < count; ++i)
            queue.Push(i);
    });
    int32_t next = 0;
    while (next < count)
    {
        if (int32_t* front = queue.Front())
        {
            ASSERT_EQ(*front, next);
            queue.Pop();
            ++next;
        }
    }
    producer.join();
    EXPECT_TRUE(queue.Empty());
}
