/*
 * Picks a scheduling priority from the caller's range for an engine priority.
 */
#include "Runtime/Foundation/Threads/ThreadPriority.h"

int ComputeSchedulingPriority(int priority, int minPriority, int maxPriority, int startPriority)
{
    switch (priority)
    {
        case kHighPriority: return maxPriority;
        case kNormalPriority: return startPriority;
        // Integer halving rounds down: 15 and 32 give 15 + 17 / 2 = 23.
        case kBelowNormalPriority: return minPriority + (startPriority - minPriority) / 2;
        default: return minPriority;
    }
}
