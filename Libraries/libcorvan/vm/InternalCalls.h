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

// An internal call whose engine function the program's declarations name: metagen writes the table, the
// program's start-up hands it over, and the engine registers it before the runtime starts.
struct DeclaredInternalCall
{
    const char* shortName;  // "Ns.Type::Method", the name registered
    const char* longName;   // with the parameter signature, the name the wrapper looks up
    InternalCallFunction function;
};
// Keeps the program's table (one per program; a second call replaces the first).
void SetDeclaredInternalCalls(const DeclaredInternalCall* calls, unsigned count);
unsigned DeclaredInternalCallCount();
// Null past the end.
const DeclaredInternalCall* DeclaredInternalCallAt(unsigned index);
// Registers every declared call under its short name.
void AddDeclaredInternalCalls();

// Number of registered names.
unsigned InternalCallCount();

// Empties the table (runtime tear-down in tests; the engine registers once per process).
void ClearInternalCalls();
} // namespace corvan::vm
