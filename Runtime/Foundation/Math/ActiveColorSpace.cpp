/*
 * Keeps one process-wide function pointer that supplies the colour space, and answers -1 while
 * none is installed.
 */
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include <atomic>

namespace
{
std::atomic<ActiveColorSpaceQuery> gActiveColorSpaceQuery{nullptr};
}

void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query)
{
    gActiveColorSpaceQuery.store(query, std::memory_order_release);
}

int32_t GetActiveColorSpace()
{
    // Loaded once, so the null check and the call use the same pointer even if another thread
    // replaces it.
    ActiveColorSpaceQuery query = gActiveColorSpaceQuery.load(std::memory_order_acquire);
    return query != nullptr ? query() : -1;
}
