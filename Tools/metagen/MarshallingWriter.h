// Records and delegate types declared "marshalled": a record's native form (booleans as 32-bit integers, delegates as
// native function pointers) with its pair of conversions and a cleanup, and a delegate type's native invoke, which
// calls the native function a delegate wraps. All of them are listed in the code registration's interop records.
#pragma once

#include "Tools/metagen/Diagnostics.h"
#include "Tools/metagen/Program.h"

#include <ostream>

namespace metagen
{
// Into the assembly's header: each marshalled record's `<Type>_Native` struct and the prototypes of
// `<Type>_ToNative`, `<Type>_FromNative` and `<Type>_CleanupNative`. Reports what cannot be marshalled.
void WriteMarshallingDeclarations(const Program& program, int32_t assembly, std::ostream& out, Diagnostics* diagnostics);

// Into the registration source, inside its unnamed namespace and before the code registration: the interop
// records' table, declared (it is defined by WriteMarshallingDefinitions). Returns the table's expression for the
// code registration ("0, nullptr" without marshalled types).
std::string WriteInteropRecordsDeclaration(const Program& program, std::ostream& out);

// A type's native size as the registration source writes it: a marshalled record that can cross is the size of its
// `<Type>_Native` struct (declared in its assembly's header), any other type what NativeSizeOf gives.
std::string NativeSizeExpression(const Program& program, const ResolvedType& type);

// At the end of the registration source: the conversions, the native invokes and the interop records.
void WriteMarshallingDefinitions(const Program& program, std::ostream& out);
} // namespace metagen
