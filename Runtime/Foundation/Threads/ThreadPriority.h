// Engine thread priorities and their mapping onto a scheduling policy's priority range.
#pragma once

enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

// The scheduling priority for an engine priority: high -> max, normal -> the priority the
// thread started with, below normal -> halfway from min to the start priority, anything else -> min.
int ComputeSchedulingPriority(int priority, int minPriority, int maxPriority, int startPriority);
