/*
 * Turns a core count and a percentage into a thread count: 8 cores at 30% give 2.4, truncated to
 * 2.
 */
#include "Runtime/GI/Enlighten/WorkerThreadCount.h"
#include <algorithm>

int32_t GetWorkerThreadCount(int32_t cores, int32_t usagePercent)
{
    const float fraction = std::clamp(static_cast<float>(usagePercent) / 100.0f, 0.0f, 1.0f);
    const int32_t count = std::min(static_cast<int32_t>(static_cast<float>(cores) * fraction), cores);
    return std::max(count, 1);
}
