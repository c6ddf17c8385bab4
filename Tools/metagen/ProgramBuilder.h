// Turns the declarations of all assemblies into the resolved program: indexes, type uses, layouts, vtables,
// interface offsets, usage slots and lists. Everything wrong is reported; the result is usable only without errors.
#pragma once

#include "Tools/metagen/Diagnostics.h"
#include "Tools/metagen/Program.h"

#include <vector>

namespace metagen
{
bool BuildProgram(std::vector<AssemblyDecl> assemblies, Program* out, Diagnostics* diagnostics);

// Steps of BuildProgram that live in their own files.
void ComputeLayouts(Program& program, Diagnostics& diagnostics);
void BuildVTables(Program& program, Diagnostics& diagnostics);
// Closed generic instances of classes and structs, by the runtime's rule for generic instances.
void ComputeGenericInstanceLayouts(Program& program, Diagnostics& diagnostics);
} // namespace metagen
