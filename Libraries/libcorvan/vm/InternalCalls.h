// The table of engine functions that managed methods bind to by name on their first call
// ("Namespace.Class::Method", optionally followed by the parameter signature in parentheses).
#pragma once

namespace corvan::vm
{
using InternalCallFunction = const void*;

// Registers `function` under `name`; a later registration of the same name replaces the earlier one.
// Registration happens on the main thread before any managed code runs; a null name is ignored.
void AddInternalCall(const char* name, InternalCallFunction function);

// The function registered under the whole name; failing that, the one registered under the part before the first
// '(' (so a name registered without a signature serves every overload). Null when neither is registered.
InternalCallFunction LookupInternalCall(const char* name);

// LookupInternalCall for a generated wrapper's cache cell: a hit also remembers the cell under the name, so that a
// later registration that would change the answer for the name (the same name, or the name without its signature)
// empties the cell and the wrapper looks again on its next call. Without it a wrapper kept the function it found
// first for the whole process, whatever was registered after.
InternalCallFunction LookupInternalCallForCell(const char* name, void** cell);

// Number of registered names.
unsigned InternalCallCount();

// Empties the table and every remembered cell (runtime tear-down in tests; the engine registers once per process).
void ClearInternalCalls();
} // namespace corvan::vm
