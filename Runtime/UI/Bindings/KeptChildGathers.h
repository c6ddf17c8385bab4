// The last few answers of the layout's child gather (LayoutComponentRecord.GatherChildren), each kept with the count
// of game object structure changes it was made at: while that count stands, nothing the gather reads can differ (the
// parent's child list and order, each child's type, activity, child count, component list, script classes and
// instances, behaviours' enabled state), so the answer is copied out instead of asking every child again. The
// wrappers kept are those the engine objects hold strongly, and every way such an object goes (destroyed, removed,
// its instance released) moves the count first. Main thread.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class Object;

namespace UI
{
// Where a gather writes: wrappers of the children, three facts each, perChild component wrappers and bits each.
struct ChildGatherBuffers
{
    ScriptingObjectPtr* children;
    int32_t* facts;
    ScriptingObjectPtr* components;
    uint8_t* bits;
    int32_t perChild;
    int32_t capacity;
};

// The kept answer for the parent written into the buffers, answering how many children it has; -1 when none
// stands (then the caller gathers and keeps).
int32_t AnswerKeptChildGather(const Object& parent, const ChildGatherBuffers& out);
// Keeps what a gather wrote for the parent (found children, all of them written), when the count still stands at
// changesBefore, the count when the gather began.
void KeepChildGather(const Object& parent, const ChildGatherBuffers& written, int32_t found, uint64_t changesBefore);
// Forgets every kept answer (the layout's classes changed, say), and every answer kept against KeptLayoutStamp.
void ForgetKeptChildGathers();
// The structure change count plus the count of forgets: both only grow, so the sum moves whenever either does
// (LayoutComponentRecord.StructureChanges answers it).
uint64_t KeptLayoutStamp();
// How many gathers were answered from a kept answer (tests see the kept path taken).
uint64_t KeptChildGathersAnswered();
// How many gathers were asked for at all (tests see a kept table ask none).
uint64_t ChildGathersAsked();
}  // namespace UI
