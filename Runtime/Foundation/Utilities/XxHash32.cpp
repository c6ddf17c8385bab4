/*
 * Forwards to XXH32, so equal bytes, length and seed give equal hashes.
 */
#include "Runtime/Foundation/Utilities/XxHash32.h"
#include <xxhash.h>

uint32_t ComputeXxHash32(const void* data, size_t length, uint32_t seed)
{
    return XXH32(data, length, seed);
}
