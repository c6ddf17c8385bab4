// The allocations the calling thread has made through the engine's entry points (labelled allocations and
// reallocations, operator new), counted where they enter: exact for one thread's stretch of work whatever other
// threads do. Blocks the calling thread's temporary stack answers inline are not counted.
#pragma once
#include <cstdint>

uint64_t ThreadAllocationCount();
