// Run-time instance identifiers: negative even numbers from one process-wide atomic counter
// (-12, -14, -16, ...). Scene handles are drawn from the same counter.
#pragma once
#include <cstdint>

// A new run-time identifier; registers nothing and takes no lock.
int32_t AllocateInstanceID();
