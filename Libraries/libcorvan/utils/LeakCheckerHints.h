// What the leak checker of AddressSanitizer builds cannot find out for itself; nothing in other builds.
#pragma once

#if defined(VELMO_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace corvan::utils
{
// A native block whose only pointer lies in collector memory (a managed object or fixed memory). The leak checker
// does not read that memory, so the block would look lost while its owner still holds it; the owner frees it (its
// finalizer, a detach, shutdown), and a process that ends first leaves it as it leaves the owner.
inline void HeldByCollectorMemory(const void* block)
{
#if defined(VELMO_ADDRESS_SANITIZER)
    if (block != nullptr)
        __lsan_ignore_object(block);
#else
    (void)block;
#endif
}
} // namespace corvan::utils
