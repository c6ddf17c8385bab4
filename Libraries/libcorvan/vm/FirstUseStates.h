// The first-use state generated code keeps for the process: each method's usage flag, each call site's first-use
// flag, each interface call site's cache of the class it met last. They hold what one runtime run resolved (class
// and method records, a class's address), and a restarted runtime makes its records anew, so every such flag or cache
// is noted here once it is set and is cleared when the runtime shuts down: the next run resolves them again instead
// of reading the records of the last one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace corvan::vm
{
// Notes a flag byte or a cache word that is being set for the first time (racing first uses may note it twice).
void NoteFirstUseState(uint8_t* flag);
void NoteFirstUseState(std::atomic<uint64_t>* cache);
// Clears every noted flag and cache and forgets them; only while no managed code runs (the runtime's shutdown).
void ClearFirstUseStates();
// How many are noted (for tests).
size_t NotedFirstUseStateCount();
} // namespace corvan::vm
