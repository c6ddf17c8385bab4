// The low-level transport's lock-free queue between one producer thread and one consumer thread. The producer
// recycles the nodes the consumer has passed, so a queue in steady state allocates nothing.
#pragma once
#include <atomic>
#include <cstdint>

class TransportQueue
{
public:
    TransportQueue();
    ~TransportQueue();
    TransportQueue(const TransportQueue&) = delete;
    TransportQueue& operator=(const TransportQueue&) = delete;

    bool Push(void* value);  // false only when no node can be allocated
    void* Pop();             // null when empty
    int32_t ItemCount() const { return m_ItemCount.load(); }
    int32_t NodeCount() const { return m_NodeCount; }

private:
    struct alignas(16) Node
    {
        std::atomic<Node*> next;
        void* value;
    };
    Node* NewNode();

    // Producer side.
    Node* m_Tail;
    Node* m_ConsumerMark;
    Node* m_FirstFree;
    std::atomic<int32_t> m_ItemCount{0};
    int32_t m_NodeCount = 0;
    // Consumer side, on a cache line of its own.
    alignas(64) std::atomic<Node*> m_Head;
};

// The engine's real time since start-up in milliseconds, truncated.
uint32_t TransportTimeMs();
// Marsaglia's xorshift128, seeded once from the wall clock; not thread-safe after seeding.
uint32_t TransportRandom();
