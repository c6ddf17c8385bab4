/*
 * Queries the online cores on first use and caches the answer, 1 on failure; racing first callers
 * merely repeat the query.
 */
#include "Runtime/Foundation/Threads/CpuCoreCount.h"
#include <atomic>
#include <unistd.h>

int CpuCoreCount()
{
    static std::atomic<int> s_Cached{0};
    int count = s_Cached.load(std::memory_order_relaxed);
    if (count == 0)
    {
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online > 0 ? static_cast<int>(online) : 1;
        s_Cached.store(count, std::memory_order_relaxed);
    }
    return count;
}
