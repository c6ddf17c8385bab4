// Builds a program from declaration text written inline in a test.
#pragma once

#include "Tools/metagen/DeclarationReader.h"
#include "Tools/metagen/ProgramBuilder.h"

#include <string>
#include <vector>

namespace metagen
{
// When reading the text fails, building is skipped and the Program comes back as constructed, with
// the reason left in the diagnostics.
inline Program BuildTestProgram(const std::string& json, Diagnostics* diagnostics)
{
    std::vector<AssemblyDecl> assemblies(1);
    Program program;
    if (ReadDeclarationText(json, "test.decl.json", &assemblies[0], diagnostics))
        BuildProgram(std::move(assemblies), &program, diagnostics);
    return program;
}

// The result points into program.types, so it must not outlive the program; null means no exact
// match.
inline const ResolvedType* FindTestType(const Program& program, const std::string& fullName)
{
    for (const ResolvedType& type : program.types)
        if (type.fullName == fullName)
            return &type;
    return nullptr;
}
} // namespace metagen
