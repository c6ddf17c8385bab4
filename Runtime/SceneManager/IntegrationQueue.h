// A first-in first-out queue without locks between one producer (the loading thread) and one
// consumer (the main thread), of fixed-size entries in chunks whose sizes are powers of two. A full
// queue gets a chunk as large as its live chunks together (rounded up to a power of two); an entry
// never straddles two chunks (the rest of a chunk too small for one is left unused). A chunk is
// freed once the consumer has read it completely and a later chunk exists.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"

template<class Entry>
class IntegrationQueue
{
public:
    IntegrationQueue(size_t firstChunkBytes, MemoryLabel label) : m_FirstChunkBytes(firstChunkBytes), m_Label(label) {}
    ~IntegrationQueue() { FreeChunks(); }
    IntegrationQueue(const IntegrationQueue&) = delete;
    IntegrationQueue& operator=(const IntegrationQueue&) = delete;

    // Producer side.
    void Push(const Entry& entry)
    {
        Chunk* tail = m_Tail;
        if (tail == nullptr || tail->written.load(std::memory_order_relaxed) == tail->capacity)
        {
            Chunk* chunk = MakeChunk(tail == nullptr ? m_FirstChunkBytes : RoundUpToPowerOfTwo(m_LiveBytes.load(std::memory_order_relaxed)));
            if (tail == nullptr)
                m_Head.store(chunk, std::memory_order_release);
            else
                tail->next.store(chunk, std::memory_order_release);
            m_Tail = tail = chunk;
        }
        const size_t slot = tail->written.load(std::memory_order_relaxed);
        new (&tail->Entries()[slot]) Entry(entry);
        tail->written.store(slot + 1, std::memory_order_release);
        m_PushedBytes.fetch_add(sizeof(Entry), std::memory_order_relaxed);
    }

    // Consumer side.
    bool Empty()
    {
        return Front() == nullptr;
    }
    // The front entry, null when none is published.
    Entry* Front()
    {
        Chunk* head = m_Head.load(std::memory_order_acquire);
        while (head != nullptr)
        {
            if (head->read < head->written.load(std::memory_order_acquire))
                return &head->Entries()[head->read];
            Chunk* next = head->next.load(std::memory_order_acquire);
            if (head->read < head->capacity || next == nullptr)
                return nullptr;
            m_Head.store(next, std::memory_order_release);
            FreeChunk(head);
            head = next;
        }
        return nullptr;
    }
    void Pop()
    {
        Chunk* head = m_Head.load(std::memory_order_acquire);
        head->Entries()[head->read].~Entry();
        ++head->read;
        m_PoppedBytes.fetch_add(sizeof(Entry), std::memory_order_relaxed);
    }

    // Frees every chunk; neither side may use the queue meanwhile.
    void FreeChunks()
    {
        Chunk* chunk = m_Head.load(std::memory_order_acquire);
        while (chunk != nullptr)
        {
            Chunk* next = chunk->next.load(std::memory_order_relaxed);
            FreeChunk(chunk);
            chunk = next;
        }
        m_Head.store(nullptr, std::memory_order_release);
        m_Tail = nullptr;
    }

    size_t LiveChunkBytes() const { return m_LiveBytes.load(std::memory_order_relaxed); }
    uint64_t PushedBytes() const { return m_PushedBytes.load(std::memory_order_relaxed); }
    uint64_t PoppedBytes() const { return m_PoppedBytes.load(std::memory_order_relaxed); }

private:
    struct Chunk
    {
        std::atomic<Chunk*> next;
        std::atomic<size_t> written;
        size_t read;
        size_t capacity;
        size_t bytes;
        Entry* Entries() { return reinterpret_cast<Entry*>(reinterpret_cast<char*>(this) + HeaderBytes()); }
    };
    static constexpr size_t HeaderBytes() { return (sizeof(Chunk) + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry); }
    static size_t RoundUpToPowerOfTwo(size_t value)
    {
        size_t power = 1;
        while (power < value)
            power <<= 1;
        return power;
    }

    Chunk* MakeChunk(size_t bytes)
    {
        if (bytes < HeaderBytes() + sizeof(Entry))
            bytes = RoundUpToPowerOfTwo(HeaderBytes() + sizeof(Entry));
        void* memory = NewWithLabel(bytes, m_Label, 16, __FILE__, __LINE__);
        Chunk* chunk = new (memory) Chunk{};
        chunk->capacity = (bytes - HeaderBytes()) / sizeof(Entry);
        chunk->bytes = bytes;
        m_LiveBytes.fetch_add(bytes, std::memory_order_relaxed);
        return chunk;
    }
    void FreeChunk(Chunk* chunk)
    {
        const size_t written = chunk->written.load(std::memory_order_relaxed);
        for (size_t i = chunk->read; i < written; ++i)
            chunk->Entries()[i].~Entry();
        m_LiveBytes.fetch_sub(chunk->bytes, std::memory_order_relaxed);
        chunk->~Chunk();
        FreeWithLabel(chunk, m_Label);
    }

    std::atomic<Chunk*> m_Head{nullptr};
    Chunk* m_Tail = nullptr;
    std::atomic<size_t> m_LiveBytes{0};
    std::atomic<uint64_t> m_PushedBytes{0};
    std::atomic<uint64_t> m_PoppedBytes{0};
    size_t m_FirstChunkBytes;
    MemoryLabel m_Label;
};
