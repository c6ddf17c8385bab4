/*
 * Passes pointers from one producer thread to one consumer thread through a linked list headed by
 * a stub, with a millisecond clock and a random source beside it. Push links a node behind m_Tail,
 * Pop moves m_Head one node on, and later Pushes reuse the nodes m_Head has left. The release
 * stores to next and m_Head pair with acquire loads on the other side.
 */
#include "Runtime/Networking/Transport/TransportQueue.h"
#include <ctime>
#include <mutex>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Player/RealtimeClock.h"

TransportQueue::TransportQueue()
{
    Node* stub = NewNode();
    if (stub == nullptr)
        DynamicArrayOutOfMemory();
    stub->next.store(nullptr);
    stub->value = nullptr;
    m_Tail = m_ConsumerMark = m_FirstFree = stub;
    m_Head.store(stub);
}

TransportQueue::~TransportQueue()
{
    // m_FirstFree is the oldest node, so one walk frees the spent nodes, the stub and the nodes
    // still queued.
    Node* node = m_FirstFree;
    while (node != nullptr)
    {
        Node* next = node->next.load();
        node->~Node();
        VELMO_FREE(kMemWirelane, node);
        node = next;
    }
}

TransportQueue::Node* TransportQueue::NewNode()
{
    void* memory = AllocateWithLabel(sizeof(Node), 16, kMemWirelane, kAllocateOptionReturnNullIfOutOfMemory,
                                     __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    ++m_NodeCount;
    return new (memory) Node();
}

bool TransportQueue::Push(void* value)
{
    Node* node = nullptr;
    if (m_FirstFree == m_ConsumerMark)
        m_ConsumerMark = m_Head.load(std::memory_order_acquire);
    if (m_FirstFree == m_ConsumerMark)
    {
        node = NewNode();
        if (node == nullptr)
            return false;
    }
    else
    {
        node = m_FirstFree;
        m_FirstFree = m_FirstFree->next.load(std::memory_order_relaxed);
    }
    node->next.store(nullptr, std::memory_order_relaxed);
    node->value = value;
    // Counted before the node is published, so that a Pop on the other thread cannot take the
    // count below zero.
    m_ItemCount.fetch_add(1);
    m_Tail->next.store(node, std::memory_order_release);
    m_Tail = node;
    return true;
}

void* TransportQueue::Pop()
{
    Node* head = m_Head.load(std::memory_order_relaxed);
    Node* next = head->next.load(std::memory_order_acquire);
    if (next == nullptr)
        return nullptr;
    // The value lies in the node after the head; that node becomes the new stub and the old one is
    // left to the producer.
    void* value = next->value;
    m_Head.store(next, std::memory_order_release);
    m_ItemCount.fetch_sub(1);
    return value;
}

uint32_t TransportTimeMs()
{
    return static_cast<uint32_t>(RealtimeSinceFirstQuery() * 1000.0);
}

namespace
{
uint32_t s_X, s_Y, s_Z, s_W;
}

uint32_t TransportRandom()
{
    static std::once_flag seeded;
    std::call_once(seeded, [] {
        const uint32_t t = static_cast<uint32_t>(time(nullptr));
        // The state cannot be all zero, which would yield zeros for good: a t of 0 still gives s_Y
        // = 1.
        s_X = t;
        s_Y = t * 1812433253u + 1u;
        s_Z = t * 88293849u + 1812433254u;
        s_W = t * 1790253981u + 1900727103u;
    });
    const uint32_t s = s_X ^ (s_X << 11);
    s_X = s_Y;
    s_Y = s_Z;
    s_Z = s_W;
    s_W = s_W ^ (s_W >> 19) ^ s ^ (s >> 8);
    return s_W;
}

