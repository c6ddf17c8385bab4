#include "Runtime/BaseClasses/InstanceID.h"
#include <atomic>

namespace
{
// -1 and -2 mark free buckets of the instance map, so the counter starts below them.
std::atomic<int64_t> s_InstanceIDCounter{-10};
}

int32_t AllocateInstanceID()
{
    return static_cast<int32_t>(s_InstanceIDCounter.fetch_sub(2, std::memory_order_relaxed) - 2);
}

int32_t AllocateInstanceIDRun(size_t count)
{
    return static_cast<int32_t>(s_InstanceIDCounter.fetch_sub(2 * static_cast<int64_t>(count), std::memory_order_relaxed) - 2);
}
