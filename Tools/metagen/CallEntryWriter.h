// The call entries of the bodies (include/codegen/CallShape.h): which bodies' entries are compiled once with their
// assembly, and the source that compiles them.
#pragma once

#include "Tools/metagen/Program.h"

#include <string>

namespace metagen
{
// The body a method pointer or generic method pointer names: its adjustor, or the symbol cast to its prototype.
std::string CodeOfMethod(const Program& program, const ResolvedMethod& method);
std::string CodeOfInstance(const Program& program, const GenericMethodInstance& instance);

// Adjustors are local to the registration source, so their entries are made there; every other body's entry is
// compiled once, by its assembly's entries source.
bool EntryCompiledWithAssembly(const Program& program, const ResolvedMethod& method);
bool EntryCompiledWithAssembly(const Program& program, const GenericMethodInstance& instance);

// The name of the variable that holds a body's call entry (`symbol` is the body's, or its adjustor's).
std::string CallEntryVariableName(const std::string& symbol);

std::string AssemblyEntriesFileName(const AssemblyDecl& assembly);
// The call entries of `assembly`'s bodies and generic instances, each in a variable (CallEntryVariableName) that
// registrations name: a registration reads none of the thunks' templates, so it compiles as fast as without them.
std::string BuildAssemblyEntriesSource(const Program& program, int32_t assembly);
} // namespace metagen
