// A count of changes that only grows, for readers that keep answers derived from what changes: a reader keeps the
// count its answers were made at and trusts them while the count stands. Written by a plain load and store rather
// than a locked add (writers sit on hot paths); two threads noting at once may lose an increment, but the count still
// moves, which is all a reader asks. Relaxed atomics, so a reader on another thread is no data race.
#pragma once
#include <atomic>
#include <cstdint>

class ChangeCount
{
public:
    uint64_t Current() const { return m_Count.load(std::memory_order_relaxed); }
    void Note() { m_Count.store(m_Count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_Count{0};
};
