// SpookyHash V2: the engine's 128-bit content hash and the hash of fixed-size keys.
#pragma once
#include <cstddef>
#include <cstdint>

// The two seed words go in and the two result words come out in the same places. A hash over
// several pieces passes each result on as the seeds of the next piece; start with both at 0.
void ComputeSpookyHash128(const void* message, size_t length, uint64_t& seed1, uint64_t& seed2);
