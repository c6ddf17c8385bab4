// Run-time instance identifiers: negative even numbers from one process-wide atomic counter
// (-12, -14, -16, ...). Scene handles are drawn from the same counter.
#pragma once
#include <cstddef>
#include <cstdint>

// A new run-time identifier; registers nothing and takes no lock.
int32_t AllocateInstanceID();
// The identifiers of count objects made in a row, taken at once: the first of them; the others follow it down by 2
// (first - 2, first - 4, ...), as count calls of AllocateInstanceID on one thread would give them. count must be 1
// or more.
int32_t AllocateInstanceIDRun(size_t count);
