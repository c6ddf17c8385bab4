// How many "EnlightenWorker" threads the solver gets from the tier's CPU budget.
#pragma once
#include <cstdint>

// cores × clamp(usagePercent / 100, 0, 1), truncated, at most the cores and at least 1.
int32_t GetWorkerThreadCount(int32_t cores, int32_t usagePercent);
