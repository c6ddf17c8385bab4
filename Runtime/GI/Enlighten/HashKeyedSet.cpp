#include "Runtime/GI/Enlighten/HashKeyedSet.h"
#include "Runtime/Foundation/Utilities/SpookyHash.h"

Hash128 HashKeysInOrder(const void* elements, size_t count, size_t stride)
{
    uint64_t seed1 = 0;
    uint64_t seed2 = 0;
    const uint8_t* element = static_cast<const uint8_t*>(elements);
    for (size_t i = 0; i < count; ++i, element += stride)
        ComputeSpookyHash128(element, sizeof(Hash128), seed1, seed2);
    return Hash128(seed1, seed2);
}
