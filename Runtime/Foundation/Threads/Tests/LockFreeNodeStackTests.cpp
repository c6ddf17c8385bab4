/*
 * Tests the intrusive stack and the tagged pointer, first step by step and then with several
 * threads pushing and popping. The nodes belong to the tests, and the stack only links them
 * through next. Each test therefore empties the stack before its nodes go out of scope, ahead of
 * the fixture destroying the stack.
 */
#include "Runtime/Foundation/Threads/LockFreeNodeStack.h"
#include "Runtime/Foundation/Threads/AtomicTaggedPointer.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Deriving from LockFreeNode lets the stack link the node directly, and a static_cast of a popped
// node gets back to value.
struct TestNode : LockFreeNode
{
    int value;
};

struct StackFixture : testing::Test
{
    LockFreeNodeStack* stack = LockFreeNodeStack::Create();
    ~StackFixture() override { LockFreeNodeStack::Destroy(stack); }
};

TEST_F(StackFixture, PopsLastInFirstOutAndNullWhenEmpty)
{
    TestNode nodes[3];
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->Pop(), nullptr);
    for (TestNode& node : nodes)
        stack->Push(&node);
    EXPECT_FALSE(stack->IsEmpty());
    EXPECT_EQ(stack->Pop(), &nodes[2]);
    EXPECT_EQ(stack->Pop(), &nodes[1]);
    EXPECT_EQ(stack->Pop(), &nodes[0]);
    EXPECT_EQ(stack->Pop(), nullptr);
    EXPECT_TRUE(stack->IsEmpty());
}

TEST_F(StackFixture, PushesAndTakesWholeChains)
{
    TestNode a, b, c, d;
    stack->Push(&d);
    a.next = &b;
    b.next = &c;
    // Only a and b are linked by hand. PushChain has to join c to the old top d, which the PopAll
    // list b, c, d confirms below.
    stack->PushChain(&a, &c);
    EXPECT_EQ(stack->Pop(), &a);
    LockFreeNode* all = stack->PopAll();
    ASSERT_EQ(all, &b);
    ASSERT_EQ(all->next, &c);
    EXPECT_EQ(all->next->next, &d);
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->PopAll(), nullptr);
}

TEST_F(StackFixture, EveryChangeBumpsTheTagSoAStaleSwapFails)
{
    TestNode a, b;
    stack->Push(&b);
    stack->Push(&a);
    // Another thread has read the head {a, tag} and a.next == b, and is about to swap in b ...
    const TaggedPointer seen = stack->LoadHead();
    ASSERT_EQ(seen.pointer, &a);
    // ... meanwhile a is popped, b is popped, and a is pushed again: the top pointer is a again.
    EXPECT_EQ(stack->Pop(), &a);
    EXPECT_EQ(stack->Pop(), &b);
    stack->Push(&a);
    const TaggedPointer now = stack->LoadHead();
    EXPECT_EQ(now.pointer, seen.pointer);
    // Two pops and one push make three changes, so the tag differs although the pointer is the
    // same again.
    EXPECT_EQ(now.tag, seen.tag + 3);
    // The stale swap must fail, or b (no longer on the stack) would become its top.
    AtomicTaggedPointer head;
    // The swap is tried on a separate copy of the head, so the real stack still holds just a for
    // the pops at the end.
    head.Store(now.pointer, now.tag);
    TaggedPointer expected = seen;
    EXPECT_FALSE(head.CompareExchange(expected, &b, seen.tag + 1));
    // A failed exchange writes the current value into expected, which is how a retry loop would
    // get the fresh tag.
    EXPECT_EQ(expected.tag, now.tag);
    EXPECT_EQ(stack->Pop(), &a);
    EXPECT_EQ(stack->Pop(), nullptr);
}

TEST_F(StackFixture, ConcurrentPushAndPopLoseAndDuplicateNothing)
{
    enum { kThreads = 4, kNodesPerThread = 2000, kRounds = 50 };
    // The vector is filled before the threads start and never resized, so node addresses stay
    // valid even while a thread reads a node another one has popped.
    std::vector<TestNode> nodes(kThreads * kNodesPerThread);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i].value = static_cast<int>(i);
        stack->Push(&nodes[i]);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([this] {
            std::vector<LockFreeNode*> held;
            for (int round = 0; round < kRounds; ++round)
            {
                // Four threads hold at most 4 * 64 = 256 of the 8000 nodes at once. Pushing them
                // back brings the same addresses to the top again and again, the case the tag
                // guards.
                for (int i = 0; i < 64; ++i)
                    if (LockFreeNode* node = stack->Pop())
                        held.push_back(node);
                for (LockFreeNode* node : held)
                    stack->Push(node);
                held.clear();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<int> seen(nodes.size(), 0);
    while (LockFreeNode* node = stack->Pop())
        ++seen[static_cast<TestNode*>(node)->value];
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], 1) << i;
}

TEST(AtomicTaggedPointer, TaggedOperations)
{
    int x = 0, y = 0;
    AtomicTaggedPointer pair;
    pair.Store(&x, 7);
    EXPECT_EQ(pair.LoadPointer(), &x);
    EXPECT_EQ(pair.LoadTag(), 7u);

    // Replacing the pointer only while the tag is the expected one.
    void* old = nullptr;
    EXPECT_TRUE(pair.ExchangeIfTagMatches(&y, old, 7));
    EXPECT_EQ(old, &x);
    EXPECT_EQ(pair.LoadTag(), 7u);
    EXPECT_FALSE(pair.ExchangeIfTagMatches(&x, old, 6));
    EXPECT_EQ(pair.LoadPointer(), &y);

    // Take-if-unchanged clears the pointer and bumps the tag, once.
    EXPECT_EQ(pair.TakeIfUnchanged(&x, 7), nullptr);
    EXPECT_EQ(pair.TakeIfUnchanged(&y, 7), &y);
    EXPECT_EQ(pair.Load().pointer, nullptr);
    EXPECT_EQ(pair.LoadTag(), 8u);

    pair.Store(&x, 8);
    // Sets the given tag, returns the old pointer and leaves null in its place.
    EXPECT_EQ(pair.ExchangeTag(9), &x);
    EXPECT_EQ(pair.LoadPointer(), nullptr);
    EXPECT_EQ(pair.LoadTag(), 9u);
    pair.Clear();
    EXPECT_EQ(pair.LoadTag(), 0u);
}
}
