// Writes the registration source: the type descriptors, field offsets, type sizes, usage slots and method pointers,
// the CodeRegistration / MetadataRegistration / CodeGenOptions records, and the static initialiser that puts their
// hand-over on the runtime's start-up callbacks.
#pragma once

#include "Tools/metagen/Program.h"

#include <string>
#include <vector>

namespace metagen
{
inline constexpr const char* kRegistrationSourceName = "CorvanRegistration.gen.cpp";

// `headers` are the assembly headers as BuildAssemblyHeader writes them (in assembly order): the registration
// defines the version symbol each one names. Without them it builds them itself. `entriesWithAssemblies`: the call
// entries of the bodies are compiled by their assemblies' entries sources (BuildAssemblyEntriesSource), which the
// program links; the registration then only names them.
std::string BuildRegistrationSource(const Program& program, const std::vector<std::string>& headers,
                                    bool entriesWithAssemblies = false);
std::string BuildRegistrationSource(const Program& program);
} // namespace metagen
