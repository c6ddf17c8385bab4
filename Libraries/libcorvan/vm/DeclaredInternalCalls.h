// The internal calls whose engine functions the program's declarations name ("native"): metagen writes the table,
// the program's start-up hands it over, and the engine registers it before the runtime starts.
#pragma once

namespace corvan::vm
{
struct DeclaredInternalCall
{
    const char* shortName;  // "Ns.Type::Method", the name registered
    const char* longName;   // with the parameter signature, the name the wrapper looks up
    const void* function;
};

// Keeps the program's table (one per program; a second call replaces the first).
void SetDeclaredInternalCalls(const DeclaredInternalCall* calls, unsigned count);
unsigned DeclaredInternalCallCount();
// Null past the end.
const DeclaredInternalCall* DeclaredInternalCallAt(unsigned index);
} // namespace corvan::vm

// Registers every declared call under its short name (the engine's side of the embedding interface).
void EmbedApiAddDeclaredInternalCalls();
