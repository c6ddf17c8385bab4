// Fetching a cache line ahead of a write to it: for lines another core wrote last, so that the
// write does not wait for the line to be taken over at the moment it is made.
#pragma once

inline void PrefetchForWrite(const void* address)
{
#if defined(__x86_64__)
    // prefetchw takes the line in exclusive state (a plain prefetch would still leave the write an
    // ownership request); processors without it treat it as a no-op.
    __asm__ volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address, 1);
#endif
}
