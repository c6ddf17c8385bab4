// A count of changes that only grows, for readers that keep answers derived from what changes: a reader keeps the
// count its answers were made at and trusts them while the count stands. Each change is an atomic increment: with a
// plain load and store, two threads noting at once (the loading thread and the main thread) could both store the
// same value, and a reader that kept the count after the first change would trust its answers past the second.
// Reads stay a relaxed load; relaxed order is enough, as a reader only asks whether the count moved.
#pragma once
#include <atomic>
#include <cstdint>

class ChangeCount
{
public:
    uint64_t Current() const { return m_Count.load(std::memory_order_relaxed); }
    void Note() { m_Count.fetch_add(1, std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_Count{0};
};
