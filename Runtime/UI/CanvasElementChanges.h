// A process-wide count of the changes to canvases' element lists: renderer changes applied into elements, elements
// attached, detached or cleared (an element list rebuild clears first, and renumbers depths after). Readers that keep
// answers derived from the elements (the raycast's kept runs) compare it with the count their answers were made at.
// Main-thread writes; a relaxed atomic so that a reader on another thread is no data race.
#pragma once
#include <atomic>
#include <cstdint>

namespace UI
{
extern std::atomic<uint64_t> g_CanvasElementChanges;

inline uint64_t CanvasElementChangeCount()
{
    return g_CanvasElementChanges.load(std::memory_order_relaxed);
}

inline void NoteCanvasElementsChanged()
{
    g_CanvasElementChanges.store(g_CanvasElementChanges.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
}  // namespace UI
