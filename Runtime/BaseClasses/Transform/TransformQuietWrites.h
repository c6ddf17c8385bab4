// A process-wide count of the transform writes that send no change message at the time: poses written silently (the
// message follows later, or never for a rectangle's own refresh) and rectangles whose size or place changed. Readers
// that keep answers derived from poses and rectangles (the UI raycast's kept boxes) compare it with the count their
// answers were made at: an unchanged count means no such write happened since. The count only ever grows; two
// threads writing at once may lose an increment, but the count still moves, which is all a reader asks.
#pragma once
#include <atomic>
#include <cstdint>

namespace TransformQuietWrites
{
extern std::atomic<uint64_t> g_Count;

inline uint64_t Current()
{
    return g_Count.load(std::memory_order_relaxed);
}

// A plain load and store rather than a locked add: this sits on the layout's per-child path.
inline void Note()
{
    g_Count.store(g_Count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
}  // namespace TransformQuietWrites
