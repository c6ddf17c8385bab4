/*
 * Exercises the node queue first from one thread and then under contention. The fixture owns the
 * queue and a list of nodes to free. Tests build nodes with Make, hand them to the queue, and put
 * each node that Dequeue returns into that list. Dequeue gives back a different node from the one
 * enqueued, so the tests identify items by payload and not by address.
 */
#include "Runtime/Foundation/Threads/LockFreeNodeQueue.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
struct QueueFixture : testing::Test
{
    LockFreeNodeQueue* queue = LockFreeNodeQueue::Create(kMemThread);
    std::vector<LockFreeQueueNode*> owned;
    ~QueueFixture() override
    {
        // Draining first moves the remaining nodes into owned. The node the queue still holds as
        // its dummy never gets there, so it is not freed by the loop below.
        while (LockFreeQueueNode* node = queue->Dequeue())
            owned.push_back(node);
        for (LockFreeQueueNode* node : owned)
            VELMO_FREE(kMemThread, node);
        LockFreeNodeQueue::Destroy(queue, kMemThread);
    }
    LockFreeQueueNode* Make(uintptr_t value)
    {
        LockFreeQueueNode* node = static_cast<LockFreeQueueNode*>(VELMO_MALLOC_ALIGNED(kMemThread, sizeof(LockFreeQueueNode), 16));
        // The payloads are small integers cast to pointers and are only compared, never
        // dereferenced. The node's next is not set here.
        node->payload[0] = reinterpret_cast<void*>(value);
        node->payload[1] = reinterpret_cast<void*>(value + 1);
        node->payload[2] = reinterpret_cast<void*>(value + 2);
        return node;
    }
};

TEST_F(QueueFixture, OnlyTheDummyMeansEmptyAndADequeuedNodeCarriesTheEnqueuedPayload)
{
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);
    LockFreeQueueNode* in = Make(100);
    queue->Enqueue(in);
    EXPECT_FALSE(queue->IsEmpty());
    LockFreeQueueNode* out = queue->Dequeue();
    ASSERT_NE(out, nullptr);
    // Record out, not in: the queue still holds in as its dummy, and freeing it here would leave
    // the queue pointing at freed memory.
    owned.push_back(out);
    // The node handed back is the former dummy; the enqueued one is the dummy now.
    EXPECT_NE(out, in);
    EXPECT_EQ(out->payload[0], reinterpret_cast<void*>(100));
    EXPECT_EQ(out->payload[1], reinterpret_cast<void*>(101));
    EXPECT_EQ(out->payload[2], reinterpret_cast<void*>(102));
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);
}

TEST_F(QueueFixture, KeepsFirstInFirstOutAcrossChains)
{
    LockFreeQueueNode* a = Make(1);
    LockFreeQueueNode* b = Make(2);
    LockFreeQueueNode* c = Make(3);
    queue->Enqueue(a);
    // The caller links the inside of a chain before handing over its first and last node. The
    // expected order is then 1 from the single node, and 2 and 3 from the chain.
    b->next = c;
    queue->EnqueueChain(b, c);
    for (uintptr_t expected = 1; expected <= 3; ++expected)
    {
        LockFreeQueueNode* out = queue->Dequeue();
        ASSERT_NE(out, nullptr);
        owned.push_back(out);
        EXPECT_EQ(out->payload[0], reinterpret_cast<void*>(expected));
    }
    EXPECT_EQ(queue->Dequeue(), nullptr);
}

TEST_F(QueueFixture, ManyProducersAndConsumersDeliverEveryPayloadOnceInPerProducerOrder)
{
    enum { kProducers = 3, kConsumers = 3, kPerProducer = 5000 };
    std::vector<std::vector<LockFreeQueueNode*>> nodes(kProducers);
    // Each payload packs the producer into the upper 32 bits and the index into the lower 32, so
    // producer 2, index 5 becomes 0x200000005. This needs a 64-bit uintptr_t.
    for (int p = 0; p < kProducers; ++p)
        for (int i = 0; i < kPerProducer; ++i)
            nodes[p].push_back(Make(static_cast<uintptr_t>(p) << 32 | static_cast<uintptr_t>(i)));

    std::atomic<int> consumed{0};
    std::vector<std::vector<uintptr_t>> received(kConsumers);
    std::vector<std::vector<LockFreeQueueNode*>> returned(kConsumers);
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            for (LockFreeQueueNode* node : nodes[p])
                queue->Enqueue(node);
        });
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back([&, c] {
            // Consumers stop on the total of 15000, not on a null Dequeue, because the queue can
            // be empty for a moment while producers are still running.
            while (consumed.load() < kProducers * kPerProducer)
            {
                if (LockFreeQueueNode* node = queue->Dequeue())
                {
                    received[c].push_back(reinterpret_cast<uintptr_t>(node->payload[0]));
                    returned[c].push_back(node);
                    consumed.fetch_add(1);
                }
            }
        });
    // The per-consumer vectors have no lock, so they may be read only after the joins.
    for (std::thread& thread : threads)
        thread.join();

    std::vector<std::vector<int>> seen(kProducers, std::vector<int>(kPerProducer, 0));
    for (int c = 0; c < kConsumers; ++c)
    {
        // Starting at -1 lets index 0 pass the first comparison.
        std::vector<int> lastIndex(kProducers, -1);
        for (uintptr_t value : received[c])
        {
            const int p = static_cast<int>(value >> 32);
            const int i = static_cast<int>(value & 0xFFFFFFFFu);
            ++seen[p][i];
            EXPECT_GT(i, lastIndex[p]);  // one consumer sees each producer's items in order
            lastIndex[p] = i;
        }
        owned.insert(owned.end(), returned[c].begin(), returned[c].end());
    }
    // A count of 0 means a lost payload, 2 a duplicated one.
    for (int p = 0; p < kProducers; ++p)
        for (int i = 0; i < kPerProducer; ++i)
            ASSERT_EQ(seen[p][i], 1);
}
}
