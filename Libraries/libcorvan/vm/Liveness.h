// The heap liveness walk: with the world stopped, the objects reachable from a root object or from the static fields
// of all classes, optionally only those of one class and its subclasses, reported to a callback in batches of at
// most 64. Reached through the embedding interface by memory profiling.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>

namespace corvan::vm
{
using LivenessReportCallback = void (*)(CorvanObject** objects, int32_t count, void* userData);
using LivenessWorldCallback = void (*)();

struct LivenessObjectList
{
    CorvanObject** items;
    uint32_t count;
    uint32_t capacity;
};

struct LivenessState
{
    uint32_t firstReported;  // all-objects entries before the current walk; reporting starts here
    LivenessObjectList allObjects;
    VmClassRecord* filter;
    LivenessObjectList work;
    void* userData;
    LivenessReportCallback report;
    LivenessWorldCallback afterStart;  // right after the world is restarted
    LivenessWorldCallback beforeStop;  // right before the world is stopped
};

// Stops the world until EndLivenessCalculation (it runs again only around the growth of a list). Null when the
// lists cannot be allocated; the world then keeps running.
LivenessState* BeginLivenessCalculation(VmClassRecord* filter, int32_t maxCount, LivenessReportCallback report,
                                        void* userData, LivenessWorldCallback afterStart,
                                        LivenessWorldCallback beforeStop);
// The root itself is followed but neither recorded nor reported. Objects found by an earlier walk of the same state
// are not reported again.
void LivenessFromRoot(CorvanObject* root, LivenessState* state);
// Static fields of every class with static storage outside the core library.
void LivenessFromStatics(LivenessState* state);
// Clears the marks, restarts the world and frees the state.
void EndLivenessCalculation(LivenessState* state);
// True from a successful BeginLivenessCalculation to its End: the world is stopped (a managed allocation would wait
// for the collector for ever) and reached objects carry the mark in their class word.
bool IsLivenessCalculationActive();
} // namespace corvan::vm
