// The table of engine functions that managed methods bind to by name on their first call
// ("Namespace.Class::Method", optionally followed by the parameter signature in parentheses).
#pragma once

#include "Libraries/libcorvan/include/codegen/InternalCallShape.h"

namespace corvan::vm
{
using InternalCallFunction = const void*;

// Registers `function` under `name` (made by InternalCallOf: of the shape the wrappers call it with); a later
// registration of the same name replaces the earlier one.
// Registration happens on the main thread before any managed code runs; a null name is ignored.
void AddInternalCall(const char* name, InternalCallFunction function);

// The function registered under the whole name; failing that, the one registered under the part before the first
// '(' (so a name registered without a signature serves every overload). Null when neither is registered.
InternalCallFunction LookupInternalCall(const char* name);

// LookupInternalCall for a generated wrapper's cache cell: a hit is also stored into the cell (release order) and the
// cell remembered under the name, so that a
// later registration that would change the answer for the name (the same name, or the name without its signature)
// empties the cell and the wrapper looks again on its next call. Without it a wrapper kept the function it found
// first for the whole process, whatever was registered after.
InternalCallFunction LookupInternalCallForCell(const char* name, void** cell);

// A generated wrapper's call with an empty cell (its first, or its first since a registration emptied the cell):
// LookupInternalCallForCell, and on a miss System.MissingMethodException with the name raised (the cell stays
// empty, so the next call looks again).
InternalCallFunction ResolveInternalCallOrRaise(const char* name, void** cell);

// That call made out of line, so that the wrapper's own path for a filled cell is a load, a test and a jump to the
// function (no frame, no saved arguments): the wrappers are on every managed call into the engine.
template<class Result, class... Arguments>
[[gnu::noinline, gnu::cold]] Result CallInternalCallFirst(const char* name, void** cell, Arguments... arguments)
{
    using Target = InternalCallTarget<Result, Arguments...>;
    return CallInternalCallTarget<Result, Arguments...>(
        reinterpret_cast<Target>(const_cast<void*>(ResolveInternalCallOrRaise(name, cell))), arguments...);
}

// Keeps a copy of the table as it is now, in place of any copy kept before: a test suite's start, before it
// registers fakes of its own.
void SaveInternalCalls();
// Puts the kept copy back (and drops it) and empties every remembered cell, so that a suite's fakes do not reach the
// suites after it; nothing happens when no copy is kept.
void RestoreInternalCalls();
// Copies the table as it is now into the kept copy (names registered since the save stay after the restore): the
// engine's own calls, registered when the first suite starts the runtime. Nothing when no copy is kept.
void KeepInternalCallsOnRestore();

// Number of registered names.
unsigned InternalCallCount();

// Empties the table and every remembered cell (runtime tear-down in tests; the engine registers once per process).
void ClearInternalCalls();
} // namespace corvan::vm
