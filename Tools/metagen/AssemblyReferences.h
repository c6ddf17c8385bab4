// Which assemblies an assembly's declarations name: the types of its parents, interfaces, fields, signatures, usage
// lists, context entries, attributes and generic code. An assembly's generated header may depend only on the
// assembly and what it references, so that its bodies compile once whichever program they end up in.
#pragma once

#include "Tools/metagen/Diagnostics.h"
#include "Tools/metagen/Program.h"

#include <cstdint>
#include <set>
#include <vector>

namespace metagen
{
// Per assembly (by position), the other assemblies its declarations name directly.
std::vector<std::set<int32_t>> DirectAssemblyReferences(const Program& program);
// The assemblies `assembly` references, directly or through those it references (itself left out).
std::set<int32_t> ReferencedAssemblyClosure(const std::vector<std::set<int32_t>>& direct, int32_t assembly);
// An assembly may name only assemblies listed before it: each one that names a later one is an error naming both.
void CheckAssemblyOrder(const Program& program, const std::vector<std::set<int32_t>>& direct, Diagnostics* diagnostics);
} // namespace metagen
